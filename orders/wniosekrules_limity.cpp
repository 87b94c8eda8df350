// Quantity limits and refund sums of the positions of one order, per item code and side,
// and the refund of each stored position recomputed at today's terms.
#include "catalogue/srodek.h"
#include "orders/pozycjakwoty.h"
#include "orders/wniosekokresy.h"
#include "orders/wniosekpozycja.h"
#include "orders/wniosekpozycjaprops.h"
#include "orders/wniosekprops.h"
#include "orders/wniosekrules.h"
#include "orders/wniosekrulesdetail.h"
#include "platform/value/amount.h"
#include "shell/functions.h"
#include <QSet>
#include <array>
#include <stdexcept>

using namespace wniosekRulesDetail;

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// The sums of one side of one item code; a position for both sides counts half on the
// left and half on the right.
struct iloscKwota {
    // These are sums over the positions in the bucket; refund and gross stay zero when only
    // quantities are summed (PoprawneLimityIlosciowe).
    Decimal KwotaRefundacji;
    Decimal Brutto;
    Decimal Ilosc;
    // The side letter passed on to the refund computation; it is empty for the no-side bucket.
    QString Umiejscowienie;
};

// Buckets in the order they are visited: no side, left, right.
using Kubelki = std::array<iloscKwota, 3>;

// Bucket 0 keeps an empty side; buckets 1 and 2 are labelled left and right.
Kubelki noweKubelki()
{
    Kubelki k;
    k[1].Umiejscowienie = QStringLiteral("L");
    k[2].Umiejscowienie = QStringLiteral("P");
    return k;
}

// A failed division throws, and Logged turns the throw into the rule's default answer.
Decimal polowa(const Decimal &d)
{
    const auto p = Decimal::divide(d, Decimal(2));
    if (!p)
        throw std::overflow_error("kwota poza zakresem");
    return *p;
}

// Adds one position to the buckets by its side letter.
void dodaj(Kubelki &k, const QString &strona, const Decimal &refundacja, const Decimal &brutto, const Decimal &ilosc)
{
    auto do_ = [](iloscKwota &b, const Decimal &r, const Decimal &br, const Decimal &il) {
        b.KwotaRefundacji = b.KwotaRefundacji + r;
        b.Brutto = b.Brutto + br;
        b.Ilosc = b.Ilosc + il;
    };
    // For example, a position of 4 pieces for both sides ("O") adds 2 to the left and 2 to the
    // right. Any other letter, or none, goes to bucket 0.
    if (strona == QLatin1String("L")) {
        do_(k[1], refundacja, brutto, ilosc);
    } else if (strona == QLatin1String("P")) {
        do_(k[2], refundacja, brutto, ilosc);
    } else if (strona == QLatin1String("O")) {
        const Decimal r = polowa(refundacja), b = polowa(brutto), i = polowa(ilosc);
        do_(k[1], r, b, i);
        do_(k[2], r, b, i);
    } else {
        do_(k[0], refundacja, brutto, ilosc);
    }
}

// The rows of one item code, in the order of the given (sorted) positions.
Recordset grupa(const Recordset &wszystkie, const QString &kod)
{
    // The rows are walked on a copy, because the given set is const and stepping through it would
    // move its cursor.
    Recordset kopia = wszystkie.copy();
    // The result starts as an empty set with the same fields; each matching row is copied value by
    // value, by field index.
    Recordset wynik(kopia.fields());
    for (kopia.moveFirst(); !kopia.eof(); kopia.moveNext()) {
        if (str(kopia, "KodSrodka") != kod)
            continue;
        Recordset::Row row;
        for (int f = 0; f < kopia.fieldCount(); ++f)
            row.push_back(kopia.value(f));
        wynik.appendRow(std::move(row));
    }
    // The result is left on its first row.
    wynik.moveFirst();
    return wynik;
}

std::int32_t doInt32(const Decimal &d)
{
    // Both a value that does not convert and one outside the 32-bit range throw.
    const auto v = d.toInt64();
    if (!v || *v > INT32_MAX || *v < INT32_MIN)
        throw std::overflow_error("liczba poza zakresem");
    return std::int32_t(*v);
}

}  // namespace

bool wniosekRules::PoprawneLimityIlosciowe(const wniosekProps &props, QString &KodSrodka, QString &msg)
{
    // Only a supply card is checked; every other kind passes without reading positions.
    if (props.Rodzaj() != QLatin1String("K"))
        return true;
    return Functions::Logged(RulesOwner, "PoprawneLimityIlosciowe", [&] {
        auto rs = props.Pozycje();
        // With no positions the rule answers False and leaves msg untouched.
        if (!rs || rs->isEmpty())
            return false;
        // Sorting brings equal codes together. KodSrodka is also the last code visited: on False
        // it names the failing code, and a code equal to its incoming value is skipped.
        rs->sort(Recordset::parseSort(QStringLiteral("KodSrodka ASC")));
        // The outer walk uses its own copy, while grupa reads the sorted rs.
        Recordset przejscie = rs->copy();
        for (przejscie.moveFirst(); !przejscie.eof(); przejscie.moveNext()) {
            const QString kod = str(przejscie, "KodSrodka");
            // Each code is handled once, at its first row.
            if (kod == KodSrodka)
                continue;
            KodSrodka = kod;
            Kubelki k = noweKubelki();
            Recordset g = grupa(*rs, kod);
            // A code with one position leaves every bucket at zero, so the bucket loop finds
            // nothing. Only codes with several positions are checked.
            if (g.recordCount() > 1)
                for (g.moveFirst(); !g.eof(); g.moveNext())
                    dodaj(k, str(g, "Umiejscowienie"), Decimal(), Decimal(), dec(g, "Ilosc"));
            const auto item = wczytajSrodek(kod, props.idUmowa(), props.Data());
            if (item->Typ() == QLatin1String("N") || item->IloscSztuk().isZero())
                continue;
            // The capacity is the supply length of the code's first row times the pieces per
            // period. For example, 3 × 2 allows 6 pieces per side.
            const Decimal pojemnosc = dec(przejscie, "OkresVivediziradeDlugosc") * item->IloscSztuk();
            for (const iloscKwota &b : k) {
                // A bucket fails only when its pieces exceed the capacity; with a capacity of 6, a
                // left bucket of 8 fails.
                if (!(b.Ilosc > Decimal()) || !(b.Ilosc > pojemnosc))
                    continue;
                const auto n = wniosekOkresy::LiczbaOkresow(b.Ilosc, item->IloscSztuk());
                if (!n)
                    throw std::domain_error("liczba sztuk w okresie nie daje pełnej sztuki");
                const std::int64_t m =
                    item->OkresJednostka() == QLatin1String("M") ? std::int64_t(*n) * item->okres() : std::int64_t(*n);
                if (m > INT32_MAX || m < INT32_MIN)
                    throw std::overflow_error("liczba miesięcy poza zakresem");
                msg = QStringLiteral("Dla przedmiotów o kodzie ") + kod +
                      QStringLiteral(" okres obowiązywania powinien obejmować tyle miesięcy ile wynika z sumarycznej "
                                     "liczby sztuk. ") +
                      kCrLf + QStringLiteral("W danym przypadku okres vivedizirade nie może być inny jak ") +
                      QString::number(m) + QStringLiteral(" miesiąc(e).");
                // The first failing bucket ends the check, with the code and the required length
                // in msg.
                return false;
            }
        }
        return true;
    });
}

bool wniosekRules::PoprawneLimityIlosci(const wniosekProps &props, QStringList &lista)
{
    return Functions::Logged(RulesOwner, "PoprawneLimityIlosci", [&] {
        auto rs = props.Pozycje();
        // With no positions the rule answers False and lista keeps its earlier contents, since it
        // is cleared only after this check.
        if (!rs || rs->isEmpty())
            return false;
        rs->sort(Recordset::parseSort(QStringLiteral("KodSrodka Asc")));
        lista.clear();
        QSet<QString> klucze;
        QString biezacy;
        for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
            const QString kod = str(*rs, "KodSrodka");
            if (kod == biezacy)
                continue;
            const Value karencja = rs->value(QStringLiteral("Karencja"));
            // Karencja counts only when it is a valid date other than midnight of 30 Dec 1899.
            const bool maKarencje = karencja.kind() == Value::Kind::Date && karencja.dateTime().isValid() &&
                                    karencja.dateTime() != QDateTime(QDate(1899, 12, 30), QTime(0, 0));
            // biezacy is set only after these filters pass. A code whose first row is not type
            // "S", or has no date, is tried again at its next row.
            if (str(*rs, "Typ") != QLatin1String("S") || !maKarencje)
                continue;
            const auto item = wczytajSrodek(kod, props.idUmowa(), props.Data());
            if (item->LimitIlosciowy().isZero())
                continue;
            biezacy = kod;
            // The date of the first row that passes is the one shown when the code is listed.
            const QString karencjaTekst = karencja.toDisplayString();

            Recordset g = grupa(*rs, kod);
            // Sorting by side makes rows of the same side adjacent, so each run of one side is
            // summed and checked once.
            g.sort(Recordset::parseSort(QStringLiteral("Umiejscowienie Asc")));
            const bool polowki = item->WymaganeUmiejscowienie() == 1;
            Decimal ilosc;
            for (g.moveFirst(); !g.eof();) {
                const QString strona = str(g, "Umiejscowienie");
                Decimal dodawana = dec(g, "Ilosc");
                // Both-side positions are halved only for items that require a side. The run is
                // then checked as side "O", not split into left and right.
                if (polowki && strona == QLatin1String("O"))
                    dodawana = polowa(dodawana);
                // The running sum is rounded to whole pieces after each addition. For example, L 2
                // + L 1 checks 3 pieces for "L".
                ilosc = (ilosc + dodawana).rounded(0);
                g.moveNext();
                if (!g.eof() && str(g, "Umiejscowienie") == strona)
                    continue;
                if (!srodek::DopuszczalnaIlosc(kod, props.idUmowa(), doInt32(ilosc), props.Data(), props.Pesel(),
                                               props.id(), props.NrDokumentu(), strona)) {
                    // A code is listed once, even when several of its sides fail.
                    if (!klucze.contains(kod)) {
                        klucze.insert(kod);
                        lista.append(kod + QStringLiteral(" [") + karencjaTekst + QStringLiteral("]"));
                    }
                }
                // The sum is reset for the next side's run.
                ilosc = Decimal();
            }
        }
        return lista.isEmpty();
    });
}

std::optional<Currency> wniosekRules::wyznaczKwoteRefundacjiDlaWybranegoSrodka(const wniosekProps &props,
                                                                              const QString &KodSrodka,
                                                                              const Decimal &ilosc,
                                                                              const Decimal &dlugoscOkresu,
                                                                              const QString &Umiejscowienie,
                                                                              Currency brutto)
{
    return Functions::Logged(RulesOwner, "wyznaczKwoteRefundacjiDlaWybranegoSrodka", [&] {
        const auto item = wczytajSrodek(KodSrodka, props.idUmowa(), props.Data());
        wniosekPozycjaProps poz;
        poz.setKodSrodka(KodSrodka);
        // The quantity and the period length are rounded to whole numbers before they are set on
        // the position.
        poz.setIlosc(doInt32(ilosc.rounded(0)));
        poz.setUprawnienie(props.Uprawnienie());
        poz.setUmiejscowienieAsStr(Umiejscowienie);
        poz.setRefundacjaProcent(poz.Refundacja100Procent() ? Decimal(100) : item->Refundacja().toDecimal());
        poz.setBrutto(brutto);
        const std::int32_t miesiace = doInt32(dlugoscOkresu.rounded(0));
        poz.setOkresVivediziradeDlugosc(miesiace);
        poz.setKartaVivedizirade(props.Rodzaj() == QLatin1String("K"));
        // Under a contract, an item with zero pieces per period is treated as 1 piece before the
        // limits are computed.
        if (props.idUmowa() != 0 && item->IloscSztuk().isZero())
            item->setIloscSztuk(Decimal(1));
        if (miesiace < 0 || miesiace > 255)
            throw std::out_of_range("długość okresu zaopatrzenia poza zakresem");
        // The catalogue's price limit for the period length and card flag is narrowed per position
        // by wniosekPozycja::CalculateLimitCenowy.
        const Currency max =
            amount::fromDecimal(srodek::CalculateLimitCenowy(*item, std::uint8_t(miesiace), poz.KartaVivedizirade()));
        poz.setLimitCenowy(wniosekPozycja::CalculateLimitCenowy(poz, *item, max));
        // The refund is computed without an order (nullptr), so only the values set above are
        // used.
        wniosekPozycja::CalculateRefundacja(poz, false, nullptr);
        return std::optional<Currency>(poz.Refundacja());
    });
}

bool wniosekRules::PoprawneKwotyRefundacji(const wniosekProps &props, QString &KodSrodka,
                                           std::optional<Currency> &kwota)
{
    return Functions::Logged(RulesOwner, "PoprawneKwotyRefundacji", [&] {
        auto rs = props.Pozycje();
        if (!rs || rs->isEmpty())
            return false;
        rs->sort(Recordset::parseSort(QStringLiteral("KodSrodka ASC")));
        Recordset przejscie = rs->copy();
        for (przejscie.moveFirst(); !przejscie.eof(); przejscie.moveNext()) {
            const QString kod = str(przejscie, "KodSrodka");
            if (kod == KodSrodka)
                continue;
            KodSrodka = kod;
            Recordset g = grupa(*rs, kod);
            // Codes with a single position are skipped; only sums over several positions are
            // checked.
            if (g.recordCount() <= 1)
                continue;
            Kubelki k = noweKubelki();
            for (g.moveFirst(); !g.eof(); g.moveNext())
                dodaj(k, str(g, "Umiejscowienie"), dec(g, "Refundacja"), dec(g, "Brutto"), dec(g, "Ilosc"));
            // The period length comes from the code's first row and is used for every side.
            const Decimal dlugosc = dec(przejscie, "OkresVivediziradeDlugosc");
            for (const iloscKwota &b : k) {
                if (!(b.Ilosc > Decimal()))
                    continue;
                // kwota keeps the last amount computed; on False it is the allowed refund of the
                // failing bucket. When nothing comes back, the allowed refund counts as zero, so
                // any positive sum fails.
                kwota = wyznaczKwoteRefundacjiDlaWybranegoSrodka(props, kod, b.Ilosc, dlugosc, b.Umiejscowienie,
                                                                 amount::fromDecimal(b.Brutto));
                const Decimal dozwolona = kwota ? kwota->toDecimal() : Decimal();
                if (b.KwotaRefundacji > dozwolona)
                    return false;
            }
        }
        return true;
    });
}

bool wniosekRules::PoprawneKwotyRefundacjiWeryfikacja(const wniosekProps &props, QStringList &lista)
{
    // lista is cleared before the logged call, so a failure answers False with an empty list.
    lista.clear();
    return Functions::Logged(RulesOwner, "PoprawneKwotyRefundacjiWeryfikacja", [&] {
        auto rs = props.Pozycje();
        // Unlike the other rules, an order with no positions passes here.
        if (!rs || rs->isEmpty())
            return true;
        const bool karta = props.Rodzaj() == QLatin1String("K");
        for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
            const QString kod = str(*rs, "KodSrodka");
            const auto item = wczytajSrodek(kod, props.idUmowa(), props.Data());
            wniosekPozycjaProps poz;
            poz.setid(doInt32(dec(*rs, "Id")));
            poz.setIdWniosku(doInt32(dec(*rs, "IdWniosku")));
            poz.setKodSrodka(kod);
            poz.setIlosc(doInt32(dec(*rs, "Ilosc")));
            poz.setLimitCenowy(amount::fromDecimal(dec(*rs, "Limit")));
            poz.setBrutto(amount::fromDecimal(dec(*rs, "Brutto")));
            const Decimal zapisana = dec(*rs, "Refundacja");
            poz.setRefundacja(amount::fromDecimal(zapisana));
            poz.setUprawnienie(props.Uprawnienie());
            poz.setDoplata(amount::fromDecimal(dec(*rs, "Doplata")));
            poz.setUmiejscowienieAsStr(str(*rs, "Umiejscowienie"));
            poz.setRefundacjaProcent(poz.Refundacja100Procent() ? Decimal(100) : item->Refundacja().toDecimal());
            // The first four characters are read as the year (zero gives none) and the last two as
            // the month. The length is set only when this text is present; otherwise it stays
            // empty and 0 months are used.
            const QString od = str(*rs, "OkresVivediziradeOd");
            if (!od.isEmpty()) {
                const Decimal rok = Functions::NzDec(Value(od.left(4))).toDecimal().value_or(Decimal());
                poz.setOkresVivediziradeOdRok(rok.isZero() ? std::nullopt : std::optional<int>(doInt32(rok)));
                const std::int32_t miesiac =
                    doInt32(Functions::NzDec(Value(od.right(2))).toDecimal().value_or(Decimal()));
                if (miesiac < 0 || miesiac > 255)
                    throw std::out_of_range("miesiąc okresu zaopatrzenia poza zakresem");
                poz.setOkresVivediziradeOdMiesiac(quint8(miesiac));
                const Decimal dl = dec(*rs, "OkresVivediziradeDlugosc");
                poz.setOkresVivediziradeDlugosc(dl.isZero() ? std::nullopt : std::optional<int>(doInt32(dl)));
            }
            poz.setKartaVivedizirade(karta);
            if (props.idUmowa() != 0 && item->IloscSztuk().isZero())
                item->setIloscSztuk(Decimal(1));
            const int miesiace = poz.OkresVivediziradeDlugosc().value_or(0);
            if (miesiace < 0 || miesiace > 255)
                throw std::out_of_range("długość okresu zaopatrzenia poza zakresem");
            const Currency max =
                amount::fromDecimal(srodek::CalculateLimitCenowy(*item, std::uint8_t(miesiace), karta));
            poz.setLimitCenowy(wniosekPozycja::CalculateLimitCenowy(poz, *item, max));
            wniosekPozycja::CalculateRefundacja(poz, false, &props);
            // Only a stored refund above the recomputed one is listed; a lower stored refund
            // passes.
            if (zapisana > poz.Refundacja().toDecimal())
                lista.append(kod + QStringLiteral("; kwota refundacji: ") + Functions::FormatKwota(Value(zapisana)) +
                             QStringLiteral(" ; dopuszczalna kwota: ") + Functions::FormatKwota(Value(poz.Refundacja())));
        }
        // True when no position was listed.
        return lista.isEmpty();
    });
}
