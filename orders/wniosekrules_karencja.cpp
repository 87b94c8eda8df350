// Waiting-period dates of the positions and the refund recalculation after a change of
// the patient's entitlement.
#include "catalogue/srodek.h"
#include "orders/pozycjakwoty.h"
#include "orders/wniosek.h"
#include "orders/wniosekokresy.h"
#include "orders/wniosekpozycja.h"
#include "orders/wniosekpozycjaprops.h"
#include "orders/wniosekprops.h"
#include "orders/wniosekrules.h"
#include "orders/wniosekrulesdetail.h"
#include "platform/core/reasons.h"
#include <algorithm>
#include <stdexcept>

using namespace wniosekRulesDetail;

bool wniosekRules::CalculateDataKarencji(const QDate &DataWniosku, const QString &KodSrodka, std::int32_t idUmowa,
                                         const Decimal &liczbaSztuk, QDateTime &dataKarencji, QString &msg,
                                         const QString &Umiejscowienie)
{
    // Cleared before the logged call, so an early return or a thrown failure leaves the date
    // invalid. WyznaczDatyKarencjiDlaPrzedmiotow relies on this: an invalid date keeps the date
    // the position already had.
    dataKarencji = QDateTime();
    return Functions::Logged(RulesOwner, "CalculateDataKarencji", [&] {
        srodekProps item;
        item.setKod(KodSrodka);
        item.setidUmowa(idUmowa);
        item.setdataWydania(DataWniosku);
        // The catalogue entry is looked up by code, contract and issue date; a failed lookup
        // returns False with whatever reason Load put in msg.
        if (!srodek::Load(item, msg))
            return false;
        // An item of type "N" gives no date and no message of its own.
        if (item.Typ() == QLatin1String("N"))
            return false;
        const QString kod = KodSrodka.trimmed();
        if (liczbaSztuk.isZero()) {
            msg = QStringLiteral("Nieokreślona liczba sztuk dla przedmiotu: ") + kod;
            return false;
        }
        Decimal sztuki = liczbaSztuk;
        // An item that requires a side, ordered for both sides ("O"), counts half its pieces per
        // side. For example, 4 pieces for both sides are counted as 2 before the periods are
        // worked out.
        if (item.WymaganeUmiejscowienie() == 1 && Umiejscowienie == QLatin1String("O")) {
            const auto pol = Decimal::divide(sztuki, Decimal(2));
            if (!pol)
                throw std::overflow_error("liczba sztuk poza zakresem");
            sztuki = *pol;
        }
        // Checked before the per-period quantity is handed to LiczbaOkresow, with a message naming
        // the item.
        if (item.IloscSztuk().isZero()) {
            msg = QStringLiteral("Limit ilościowy w słowniku przedmiotów ortopedycznych/środków pomocniczych/napraw "
                                 "jest równy 0.") +
                  QStringLiteral("\r\n") + QStringLiteral("Nie można wyliczyć daty karencji przedmiotu: ") + kod;
            return false;
        }
        // The number of periods LiczbaOkresow derives, times the item's period length, gives the
        // units added to the issue date. For example, 2 periods of an item with okres 6 give 12
        // units of OkresJednostka.
        const auto okresy = wniosekOkresy::LiczbaOkresow(sztuki, item.IloscSztuk());
        if (!okresy)
            throw std::domain_error("liczba sztuk w okresie nie daje pełnej sztuki");
        // Multiplied in 64 bits, so a product beyond the 32-bit range is caught below rather than
        // wrapping.
        const std::int64_t jednostki = std::int64_t(*okresy) * item.okres();
        if (jednostki > INT32_MAX || jednostki < INT32_MIN)
            throw std::overflow_error("liczba jednostek okresu poza zakresem");
        const auto koniec =
            wniosekOkresy::DataKoncaKarencji(QDateTime(DataWniosku, QTime(0, 0)), item.OkresJednostka(), jednostki);
        if (!koniec)
            throw std::out_of_range("data karencji poza kalendarzem");
        dataKarencji = *koniec;
        return true;
    });
}

void wniosekRules::WyznaczDatyKarencjiDlaPrzedmiotow(wniosekProps &props)
{
    Functions::Logged(RulesOwner, "WyznaczDatyKarencjiDlaPrzedmiotow", [&] {
        auto rs = props.Pozycje();
        if (!rs || rs->isEmpty())
            return;
        for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
            QDateTime koniec;
            QString msg;
            // The returned flag and msg are ignored. Only a valid end date is written, so a
            // failure or an "as the doctor indicates" period leaves Karencja unchanged.
            CalculateDataKarencji(props.Data(), str(*rs, "KodSrodka"), props.idUmowa(), dec(*rs, "Ilosc"), koniec, msg,
                                  str(*rs, "Umiejscowienie"));
            if (koniec.isValid() && !rs->setValue(QStringLiteral("Karencja"), Value(koniec)))
                throw reasons::Failure(QStringLiteral("nie można zapisać daty karencji pozycji"));
            // Each row is updated, whether or not a date was set.
            rs->update();
        }
        // Written back only after every row was handled; a throw inside the loop skips this store.
        props.setPozycje(rs->copy());
    });
}

void wniosekRules::PrzeliczKwotyRefundacji(wniosekProps &props)
{
    Functions::Logged(RulesOwner, "PrzeliczKwotyRefundacji", [&] {
        auto rs = props.Pozycje();
        if (!rs || rs->isEmpty())
            return;
        // On a supply card ("K") the price limit is computed for the card.
        const bool karta = props.Rodzaj() == QLatin1String("K");
        for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
            // The item is read with contract 0 and an invalid date, i.e. at the general catalogue
            // terms, not the contract's.
            const auto item = wczytajSrodek(str(*rs, "KodSrodka"), 0, QDate());
            wniosekPozycjaProps poz;
            // A missing gross price and an amount outside the Currency range both count as zero.
            poz.setBrutto(rs->value(QStringLiteral("Brutto")).isNothing()
                              ? Currency()
                              : Currency::fromDecimal(dec(*rs, "Brutto")).value_or(Currency()));
            poz.setUprawnienie(props.Uprawnienie());
            // 100% when the position reports Refundacja100Procent for the entitlement set above;
            // otherwise the item's refund percentage.
            poz.setRefundacjaProcent(poz.Refundacja100Procent() ? Decimal(100) : item->Refundacja().toDecimal());
            const Value dlugosc = rs->value(QStringLiteral("OkresVivediziradeDlugosc"));
            poz.setOkresVivediziradeDlugosc(dlugosc.isNothing() ? std::nullopt
                                                                : std::optional<int>(int(whole(*rs, "OkresVivediziradeDlugosc"))));
            poz.setKartaVivedizirade(karta);
            const std::int64_t miesiace = whole(*rs, "OkresVivediziradeDlugosc");
            // The length is passed to CalculateLimitCenowy as an 8-bit value, so anything outside
            // 0..255 throws instead of being truncated.
            if (miesiace < 0 || miesiace > 255)
                throw std::out_of_range("długość okresu zaopatrzenia poza zakresem");
            const Decimal max = srodek::CalculateLimitCenowy(*item, std::uint8_t(miesiace), karta);
            const auto limit = Currency::fromDecimal(max);
            if (!limit)
                throw std::overflow_error("limit ceny poza zakresem");
            poz.setLimitCenowy(*limit);
            // The refund and co-payment are computed with the order passed in, then copied into
            // the row.
            wniosekPozycja::CalculateRefundacja(poz, true, &props);
            if (!rs->setValue(QStringLiteral("Refundacja"), poz.Refundacja()) ||
                !rs->setValue(QStringLiteral("Doplata"), poz.Doplata()))
                throw reasons::Failure(QStringLiteral("nie można zapisać kwot pozycji"));
            rs->update();
        }
        props.setPozycje(rs->copy());
        // The order totals are recomputed from the stored positions, so they match the new
        // refunds.
        wniosek::PrzeliczPozycje(props);
    });
}
