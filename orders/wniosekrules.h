#pragma once
// The order rules: waiting-period dates of the positions, the refund recalculation after
// an entitlement change, the whole-order validation before a save, the verification
// check of a saved order, the existence checks of numbers and origin, and the rules on
// the positions that these run. Stateless; every call reads the catalogue, the contract
// and the settings afresh. Nothing here shows a message: the callers word and show what
// the rules hand back.
//
// A rule that fails at run time logs the failure under "wniosek.<rule>" and answers its
// default (False), so a rule whose finding is False then reports its finding, and one
// whose finding is True reports none.
#include "platform/value/currency.h"
#include "platform/value/decimal.h"
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

class wniosekProps;
class ustawieniaProps;

class wniosekRules {
public:
    // Field codes of ValidWniosek. The hard failures and the confirmable findings never
    // share a code, so the caller tells them apart by the code alone (IsPotwierdzenie).
    enum Pole : std::int32_t {
        PolePesel = 0,
        PoleKodOddzialu = 8,
        PoleNaprawaNaKarte = 9,
        PoleNrDokumentu = 10,
        PoleZeroweWartosci = 12,
        PolePozycje = 15,
        PoleLimitIlosci = 17,
        PoleTypZlecenia = 18,
        PoleTypPozycji = 19,
        PoleNieaktywnyNrDokumentu = 20,
        PoleRodzajZlecenia = 21,
        PoleDataZlecenia = 23,
        PoleKodSchorzenia = 24,
        PoleOkresVivedizirade = 25,
        PoleDataOd = 26,
        PoleLpWniosku = 27,
        PoleZakresLp = 28,
        // No entitlement chosen: the order cannot be stored without one.
        PoleUprawnienie = 29,
    };
    // True for the codes of findings the user may accept.
    static bool IsPotwierdzenie(std::int32_t invalidProperty);

    // --- waiting periods

    // Fills the waiting-period end (Karencja) of every position of the order; when the
    // order has positions it stores a new positions set in the order. Positions whose
    // date cannot be computed keep the date they had; never stops a save.
    static void WyznaczDatyKarencjiDlaPrzedmiotow(wniosekProps &props);
    // The end of the waiting period of `liczbaSztuk` pieces of the item issued on
    // DataWniosku (the contract's item when idUmowa is set). True when the item was found
    // and has a period: dataKarencji is then the end, or invalid for a period "as the
    // doctor indicates". False, with the reason in msg or none, when no date follows.
    static bool CalculateDataKarencji(const QDate &DataWniosku, const QString &KodSrodka, std::int32_t idUmowa,
                                      const Decimal &liczbaSztuk, QDateTime &dataKarencji, QString &msg,
                                      const QString &Umiejscowienie);

    // --- refunds after a change of the patient's entitlement

    // Recomputes the refund and co-payment of every position at the catalogue terms for
    // the order's entitlement, then the order totals. The set is stored back only after
    // the last position, so a failure leaves the order as it was.
    static void PrzeliczKwotyRefundacji(wniosekProps &props);

    // --- whole-order checks

    // Before a save: the hard rules stop at the first failure (False, its code and
    // message); then every confirmable finding is gathered (False, the code of the last
    // one, the texts and the closing question). True when nothing was found. The
    // waiting-period dates are recomputed into the order first.
    static bool ValidWniosek(wniosekProps &props, std::int32_t &invalidProperty, QString &msg);
    // The verification report's check of a saved order: every finding is appended to
    // strMsg on a line of its own. True when nothing was found.
    static bool ValidWniosekWeryfikacjaRpt(wniosekProps &props, QString &strMsg);

    // --- existence checks (storage failures count as "no such order")

    static bool ExistNrDocumentu(const QString &NrDokumentu, std::int32_t id, QString &msg,
                                 const std::optional<QDateTime> &dataGraniczna);
    static bool ExistDeactivateNrDocumentu(const QString &NrDokumentu, std::int32_t id, QString &msg);
    static bool ExistLpWniosku(const wniosekProps &props, const ustawieniaProps &settings, QString &msg);
    // The guard of the restore action: True (with the refusal text) when an active
    // confirmed order carries the number; a supply card ("K") is never refused.
    static bool checkNrDocumentu(const QString &NrDokumentu, const QString &Rodzaj, QString &msg);
    // An order imported earlier from the same originating order: its id and IdRaport
    // are copied into the record.
    static bool ExistIdOryg(wniosekProps &props);

    // --- rules on the positions (the validations word their findings)

    // Codes handed back as one text, joined by ", ".
    static bool WszystkiePozycjeToNaprawa(const wniosekProps &props, QString &kody);
    static bool SaPozycjeNaprawy(const wniosekProps &props, QString &kody);
    static bool SaPozycjeZaopatrzenieComiesieczne(const wniosekProps &props, QString &kody);
    static bool JednakoweOkresyVivedizirade(const wniosekProps &props);

    // On a supply card: the pieces of one item code per side must fit the supply period.
    static bool PoprawneLimityIlosciowe(const wniosekProps &props, QString &KodSrodka, QString &msg);
    // Quantities per code and side allowed by the catalogue within the waiting period;
    // failing codes listed as "code [waiting-period end]".
    static bool PoprawneLimityIlosci(const wniosekProps &props, QStringList &lista);

    // Refunds summed per code and side against the refund allowed for the sums.
    static bool PoprawneKwotyRefundacji(const wniosekProps &props, QString &KodSrodka,
                                        std::optional<Currency> &kwota);
    // The refund allowed for one position with these values; nothing after a failure.
    static std::optional<Currency> wyznaczKwoteRefundacjiDlaWybranegoSrodka(const wniosekProps &props,
                                                                            const QString &KodSrodka,
                                                                            const Decimal &ilosc,
                                                                            const Decimal &dlugoscOkresu,
                                                                            const QString &Umiejscowienie,
                                                                            Currency brutto);
    // Each stored refund against the refund allowed now; one line per offending position.
    static bool PoprawneKwotyRefundacjiWeryfikacja(const wniosekProps &props, QStringList &lista);

    static bool ZeroweWartosci(const wniosekProps &props, QStringList &lista);
    static bool SaPokrywajaceSieOkresyVivedizirade(const wniosekProps &props, QStringList &lista);
    static bool BrakOkresuObowiazywania(const wniosekProps &props, QStringList &lista);
    static bool BrakSrodkaNaUmowie(const wniosekProps &props, QStringList &lista);
    static bool NiepoprawnyKoduSwiadczenia(const wniosekProps &props, QStringList &lista);
    static bool BrakIdProduktuHandlowego(const wniosekProps &props, QStringList &lista);
    static bool BrakKoduSwiadczenia(const wniosekProps &props, QStringList &lista);
    // The item's benefit code ("Empty" when it has none or is not found).
    static QString GetKodSwiadczeniaSrodka(const QString &KodSrodka, const wniosekProps &props);
};
