/*
 * Computes, on plain values, the usage periods of a quantity, the end of a waiting period and the
 * overlap of two supply periods. Three local helpers support this: one rounds a Decimal to a whole
 * number, one keeps a date within years 100 to 9999, and one turns a "YYYYMM" text into the first
 * day of that month. Each public function gives nothing, or false, rather than a value it cannot
 * represent.
 */
#include "orders/wniosekokresy.h"
#include <limits>

namespace {

std::optional<std::int64_t> wholeHalfEven(const Decimal &d)
{
    // Gives nothing when toInt64 cannot represent the rounded value, which LiczbaOkresow treats as
    // having no result.
    return d.rounded(0).toInt64();
}

bool inCalendar(const QDate &d)
{
    // QDate accepts years outside this band, so the band is checked here.
    return d.isValid() && d.year() >= 100 && d.year() <= 9999;
}

// First day of the month of a "YYYYMM" text; a month outside 1..12 rolls over into
// the neighbouring years, as a date built from year and month does.
std::optional<QDate> pierwszyMiesiac(const QString &od)
{
    if (od.size() != 6)
        return std::nullopt;
    bool okRok = false;
    bool okMiesiac = false;
    const int rok = od.left(4).toInt(&okRok);
    const int miesiac = od.right(2).toInt(&okMiesiac);
    if (!okRok || !okMiesiac)
        return std::nullopt;
    // Building from January and adding months lets a month outside 1 to 12 roll over. For example,
    // month 13 of year Y gives January of Y+1, and month 00 gives December of Y-1.
    const QDate d = QDate(rok, 1, 1).addMonths(miesiac - 1);
    if (!d.isValid())
        return std::nullopt;
    return d;
}

}  // namespace

std::optional<std::int32_t> wniosekOkresy::LiczbaOkresow(const Decimal &ilosc, const Decimal &iloscSztuk)
{
    // This check runs before any rounding, so a zero quantity gives 1 even when the allowance is
    // 0.
    if (ilosc.isZero() || ilosc == iloscSztuk)
        return 1;
    // Worked examples: ilosc 7 with 3 per period gives 6 / 3 + 1 = 3, and ilosc 6 gives 5 / 3 + 1
    // = 2, because the integer division truncates.
    const auto licznik = wholeHalfEven(ilosc - Decimal(1));
    const auto dzielnik = wholeHalfEven(iloscSztuk);
    if (!licznik || !dzielnik || *dzielnik == 0)
        return std::nullopt;
    const std::int64_t n = *licznik / *dzielnik + 1;
    if (n > std::numeric_limits<std::int32_t>::max() || n < std::numeric_limits<std::int32_t>::min())
        return std::nullopt;
    return static_cast<std::int32_t>(n);
}

std::optional<QDateTime> wniosekOkresy::DataKoncaKarencji(const QDateTime &dataWydania, const QString &okresJednostka,
                                                           std::int64_t jednostki)
{
    // An invalid issue date gives nothing before the unit is checked, so even an unknown unit then
    // yields nothing rather than "no end".
    if (!dataWydania.isValid())
        return std::nullopt;
    // Far beyond any calendar date; keeps the additions below inside int range.
    constexpr std::int64_t kZakres = 4'000'000;
    const QDate data = dataWydania.date();
    if (okresJednostka == QLatin1String("R")) {
        if (jednostki > kZakres || jednostki < -kZakres)
            return std::nullopt;
        // The start's month and day are dropped. For example, any issue in year Y with 2 units
        // ends on 1 January of Y+2.
        const QDate koniec(data.year() + static_cast<int>(jednostki), 1, 1);
        if (!inCalendar(koniec))
            return std::nullopt;
        return QDateTime(koniec, QTime(0, 0));
    }
    if (okresJednostka == QLatin1String("M")) {
        if (jednostki > kZakres || jednostki < -kZakres)
            return std::nullopt;
        // The count starts from the first of the issue month. For example, an issue on the 20th
        // with 3 units ends on the first of the month three months later.
        const QDate pierwszy(data.year(), data.month(), 1);
        const QDate koniec = pierwszy.addMonths(static_cast<int>(jednostki));
        if (!inCalendar(koniec))
            return std::nullopt;
        return QDateTime(koniec, QTime(0, 0));
    }
    if (okresJednostka == QLatin1String("D")) {
        if (jednostki > kZakres || jednostki < -kZakres)
            return std::nullopt;
        // Only day units keep the issue's time of day.
        const QDateTime koniec = dataWydania.addDays(jednostki);
        if (!inCalendar(koniec.date()))
            return std::nullopt;
        return koniec;
    }
    // This invalid value is returned inside the optional. Callers must therefore tell an engaged
    // invalid value, meaning no end, apart from nothing, meaning the end falls outside the
    // calendar.
    return QDateTime();
}

bool wniosekOkresy::PokrywajaSieOkresy(const QString &od1, std::int32_t dlugosc1, const QString &od2,
                                       std::int32_t dlugosc2)
{
    const auto poczatek1 = pierwszyMiesiac(od1);
    const auto poczatek2 = pierwszyMiesiac(od2);
    if (!poczatek1 || !poczatek2)
        return false;
    // The last month is the start plus length minus 1. For example, length 3 from month M ends in
    // month M+2. A length of 0 puts the end before the start, so no date lies within the first
    // period.
    const QDate koniec1 = poczatek1->addMonths(dlugosc1 - 1);
    const QDate koniec2 = poczatek2->addMonths(dlugosc2 - 1);
    auto wPierwszym = [&](const QDate &d) { return d >= *poczatek1 && d <= koniec1; };
    if (wPierwszym(*poczatek2) || wPierwszym(koniec2))
        return true;
    // An earlier issue that began before this period and ends after it covers all of it.
    return *poczatek1 <= koniec1 && *poczatek2 <= *poczatek1 && koniec2 >= koniec1;
}
