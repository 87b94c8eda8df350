/*
 * Builds the rows of the orders listing. From the current row of the loaded positions and the
 * item's description, Zbuduj makes each column twice, as a text cell and as a workbook value,
 * through the small converters here. A period comes in as a "YYYYMM" start plus a length in
 * months. The text file shows start and end as year-month text, while the workbook names the
 * month. Amounts carry the decimal comma in the text and are plain numbers in the workbook; dates
 * come out as "yyyy-MM-dd" or empty.
 */
#include "orders_transfer/wnioskilista.h"
#include "platform/core/csvcell.h"
#include "shell/functions.h"
#include <stdexcept>

namespace wnioskiLista {

const std::array<QString, Kolumny> &Tytuly()
{
    // Built on the first call and shared afterwards; its order must match the cells Zbuduj fills.
    static const std::array<QString, Kolumny> t = {
        QStringLiteral("Nr dokumentu"), QStringLiteral("Lp wniosku"), QStringLiteral("PESEL"),
        QStringLiteral("Imię"), QStringLiteral("Nazwisko"), QStringLiteral("Adres"),
        QStringLiteral("Data przyjęcia do realizacji"), QStringLiteral("Data wydania przedmotów/środków"),
        QStringLiteral("Data zlecenia"), QStringLiteral("Kod schorzenia"), QStringLiteral("Kod filii"),
        QStringLiteral("Typ wniosku"), QStringLiteral("Rodzaj zlecenia"), QStringLiteral("Kod środka"),
        QStringLiteral("Nazwa"), QStringLiteral("Kod świadczenia"), QStringLiteral("Ilość"),
        QStringLiteral("Wartość brutto"), QStringLiteral("Kwota refundacji"), QStringLiteral("Dopłata pacjenta"),
        QStringLiteral("Umiejscowienie"), QStringLiteral("Początek okresu"), QStringLiteral("Koniec okresu"),
        QStringLiteral("Data karencji")};
    return t;
}

namespace {

QString semicolons(QString s)
{
    // Every semicolon becomes a comma: "a;b" gives "a,b".
    return s.replace(QLatin1Char(';'), QLatin1Char(','));
}

// First day of the start month; the month may run outside 1..12.
QDate startMonth(const QString &yyyymm)
{
    bool okRok = false, okMies = false;
    const int rok = yyyymm.left(4).toInt(&okRok);
    const int mies = yyyymm.right(2).toInt(&okMies);
    if (!okRok || !okMies)
        throw std::invalid_argument("okres zaopatrzenia nie jest liczbą");
    // Counts from January: "202403" gives 1 March 2024, "202413" gives 1 January 2025 and "202400"
    // gives 1 December 2023.
    return QDate(rok, 1, 1).addMonths(mies - 1);
}

QString dayText(const Value &v)
{
    const Value d = Functions::DateOrNull(v);
    // Anything that is not a date gives the empty text.
    return d.kind() == Value::Kind::Date ? d.dateTime().toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

Value dayValue(const Value &v)
{
    const Value d = Functions::DateOrNull(v);
    return d.kind() == Value::Kind::Date ? Value(d.dateTime().date()) : Value::null();
}

}  // namespace

QString Adres(const QString &ulica, const QString &kod, const QString &miasto)
{
    QString out = semicolons(ulica);
    // Example: "Polna 1", "" and "" give "Polna 1 " with no comma, while "Polna 1", "00-001" and
    // "Warszawa" give "Polna 1, 00-001 Warszawa".
    if (!(kod + QLatin1Char(' ') + miasto).trimmed().isEmpty())
        out += QStringLiteral(", ");
    return out + kod + QLatin1Char(' ') + semicolons(miasto);
}

QString NazwaSrodka(const QString &opis)
{
    QString out;
    int removed = 0;
    for (const QChar c : opis) {
        // Only the first three hyphens go: "a-b-c-d-e" gives "abcd-e".
        if (c == QLatin1Char('-') && removed < 3) {
            ++removed;
            continue;
        }
        out += c;
    }
    return semicolons(out);
}

QString RodzajWniosku(const QString &zlecRodzaj)
{
    // Only "Z" is a confirmed order; any other text, the empty one included, gives the card.
    return zlecRodzaj == QLatin1String("Z") ? QStringLiteral("Wniosek potwierdzony")
                                            : QStringLiteral("Karta vivedizirade");
}

QString TypZlecenia(const QString &zlecTyp)
{
    // Only "S" is supply; any other text, the empty one included, gives repair.
    return zlecTyp == QLatin1String("S") ? QStringLiteral("Zaopatrzenie") : QStringLiteral("Naprawa");
}

QString Umiejscowienie(const QString &strona)
{
    if (strona == QLatin1String("L"))
        return QStringLiteral("Lewa strona");
    if (strona == QLatin1String("P"))
        return QStringLiteral("Prawa strona");
    if (strona == QLatin1String("O"))
        return QStringLiteral("Obie strony");
    return {};
}

QString GetOkresOd(const QString &yyyymm)
{
    if (yyyymm.size() != 6)
        return {};
    const QDate d = startMonth(yyyymm);
    // Example: "202403" gives "2024-3".
    return QString::number(d.year()) + QLatin1Char('-') + QString::number(d.month());
}

QString GetOkresDo(const QString &yyyymm, int n)
{
    if (yyyymm.size() != 6 || n == 0)
        return {};
    // The n months include the start: "202403" with 3 gives "2024-05", and a negative n counts
    // back from the start.
    return startMonth(yyyymm).addMonths(n - 1).toString(QStringLiteral("yyyy-MM"));
}

QString GetNazwaOkresu(const QString &yyyyMM)
{
    static const char *const nazwy[] = {"Styczeń ", "Luty ", "Marzec ", "Kwiecień ", "Maj ", "Czerwiec ", "Lipiec ",
                                        "Sierpień ", "Wrzesień ", "Październik ", "Listopad ", "Grudzień "};
    if (yyyyMM.trimmed().isEmpty())
        return {};
    const QString mm = yyyyMM.right(2);
    // The month must be written with two digits: "2024-03" gives "Marzec 2024", while "2024-3"
    // gives the empty text.
    for (int m = 1; m <= 12; ++m)
        if (mm == QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0')))
            return QString::fromUtf8(nazwy[m - 1]) + yyyyMM.left(4);
    return {};
}

QString Kwota(const Value &v)
{
    const auto d = Functions::NzDec(v).toDecimal();
    // When no decimal comes out of the value, zero is written; 12.5 gives "12,50".
    return (d ? *d : Decimal()).toFixed(2, QLatin1Char(','));
}

namespace {
// The workbook's period text: the start or end read as a month and named.
QString nazwaOkresu(const QString &okres)
{
    if (okres.isEmpty())
        return {};
    // The month after the dash is padded to two digits: "2024-3" becomes "2024-03" and is named
    // "Marzec 2024".
    const int dash = okres.indexOf(QLatin1Char('-'));
    const QString yyyyMM = okres.left(dash) + QLatin1Char('-') +
                           QStringLiteral("%1").arg(okres.mid(dash + 1).toInt(), 2, 10, QLatin1Char('0'));
    return GetNazwaOkresu(yyyyMM);
}

Value number(const Value &v)
{
    const auto d = Functions::NzDec(v).toDecimal();
    // As in Kwota, zero stands in when no decimal comes out of the value.
    return Value(d ? *d : Decimal());
}

QString digits(const Value &v)
{
    // An empty value, or one with no whole number, gives the empty text.
    if (v.isNothing())
        return {};
    const auto n = Functions::NzDec(v).toInt64();
    return n ? QString::number(*n) : QString();
}
}  // namespace

Wiersz Zbuduj(const Recordset &rs, const QString &opis)
{
    auto v = [&](const char *f) { return rs.value(QString::fromLatin1(f)); };
    auto t = [&](const char *f) { return Functions::NzStr(v(f)); };
    Wiersz w;
    // The address, periods and side are worked out once and shared by both forms of the row.
    const QString adres = Adres(t("AdrUlica"), t("AdrKod"), t("AdrMiasto"));
    const QString okresOd = GetOkresOd(t("OkresVivediziradeOd"));
    const QString okresDo = GetOkresDo(
        t("OkresVivediziradeOd"), int(Functions::NzDec(v("OkresVivediziradeDlugosc")).toInt64().value_or(0)));
    const QString strona = Umiejscowienie(t("Umiejscowienie"));
    // The sequence number goes into the text file as bare digits, not through csvCell::pole.
    const QString lp = digits(v("LpWniosku"));
    const QString nazwa = NazwaSrodka(Functions::NzStr(Value(opis)));
    auto c = [](const QString &text) { return csvCell::pole(text); };
    // The text cells keep start and end as "2024-3" and "2024-05". An unknown side is one blank
    // here but the empty text in the workbook.
    w.csv = {c(t("ZlecNumer")),
             lp,
             c(t("Pesel")),
             c(t("Imie")),
             c(t("Nazwisko")),
             c(adres),
             dayText(v("DataOd")),
             dayText(v("Data")),
             dayText(v("DataZlecenia")),
             c(t("KodSchorzenia")),
             c(t("KodOddzialu")),
             c(RodzajWniosku(t("ZlecRodzaj"))),
             c(TypZlecenia(t("ZlecTyp"))),
             c(t("Kod")),
             c(nazwa),
             c(t("KodSwiadczenia")),
             Kwota(v("Ilosc")),
             Kwota(v("Brutto")),
             Kwota(v("Refundacja")),
             Kwota(v("Doplata")),
             c(strona.isEmpty() ? QStringLiteral(" ") : strona),
             okresOd,
             okresDo,
             dayText(v("Karencja"))};
    // In the workbook, numbers are Decimal values, dates are dates or null, and periods are month
    // names such as "Marzec 2024".
    w.arkusz = {Value(t("ZlecNumer")),
                number((v("LpWniosku"))),
                Value(t("Pesel")),
                Value(t("Imie")),
                Value(t("Nazwisko")),
                Value(adres),
                dayValue(v("DataOd")),
                dayValue(v("Data")),
                dayValue(v("DataZlecenia")),
                Value(t("KodSchorzenia")),
                Value(t("KodOddzialu")),
                Value(RodzajWniosku(t("ZlecRodzaj"))),
                Value(TypZlecenia(t("ZlecTyp"))),
                Value(t("Kod")),
                Value(nazwa),
                Value(t("KodSwiadczenia")),
                number((v("Ilosc"))),
                number((v("Brutto"))),
                number((v("Refundacja"))),
                number((v("Doplata"))),
                Value(strona),
                Value(nazwaOkresu(okresOd)),
                Value(nazwaOkresu(okresDo)),
                dayValue(v("Karencja"))};
    return w;
}

}  // namespace wnioskiLista
