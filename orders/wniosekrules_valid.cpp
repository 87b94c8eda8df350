// The whole-order validation before a save, the verification check of a saved order and
// the order-level existence checks.
#include "branches/oddzial.h"
#include "orders/schorzenia.h"
#include "orders/wniosekexistpersist.h"
#include "orders/wniosekprops.h"
#include "orders/wniosekrules.h"
#include "orders/wniosekrulesdetail.h"
#include "patients/pacjent.h"
#include "settings/ustawienia.h"
#include "shell/functions.h"
#include "shell/global.h"
#include <memory>

using namespace wniosekRulesDetail;

namespace {

// Windows line break used between all message lines in this file.
const QString kCrLf = QStringLiteral("\r\n");
// Compared with the order's PESEL: when equal, the patient lookup and the quantity-limit checks
// are skipped.
const QString kBezPesel = QStringLiteral("00000000000");

std::shared_ptr<ustawieniaProps> wczytajUstawienia()
{
    std::shared_ptr<ustawieniaProps> settings;
    QString msg;
    ustawienia::Load(settings, msg);
    if (!settings)
        settings = std::make_shared<ustawieniaProps>();
    return settings;
}

// "Przedmioty : " and every code followed by "; ".
QString listaPrzedmiotow(const QStringList &lista)
{
    // ["A", "B"] gives "Przedmioty : A; B; " with a trailing separator; an empty list gives just
    // the prefix.
    QString text = QStringLiteral("Przedmioty : ");
    for (const QString &kod : lista)
        text += kod + QStringLiteral("; ");
    return text;
}

// A line break goes in front only when something stands before it.
void dopiszLinie(QString &msg, const QString &text)
{
    // A message holding only spaces counts as empty, so the first finding never starts with a line
    // break.
    if (!msg.trimmed().isEmpty())
        msg += kCrLf;
    msg += text;
}

QString liczba(const Decimal &d)
{
    // Rounds to whole units before printing; used for the lp range bounds in the range finding.
    return d.rounded(0).toString();
}

}  // namespace

bool wniosekRules::IsPotwierdzenie(std::int32_t code)
{
    // These are exactly the codes ValidWniosek sets through its confirmable findings, so a caller
    // can tell from invalidProperty whether a false result asks the user to confirm or is a hard
    // error.
    switch (code) {
    case PoleZeroweWartosci:
    case PoleLimitIlosci:
    case PoleTypPozycji:
    case PoleNieaktywnyNrDokumentu:
    case PoleRodzajZlecenia:
    case PoleOkresVivedizirade:
    case PoleZakresLp:
        return true;
    default:
        return false;
    }
}

bool wniosekRules::ExistNrDocumentu(const QString &NrDokumentu, std::int32_t id, QString &msg,
                                    const std::optional<QDateTime> &dataGraniczna)
{
    // msg is cleared before the lookup so no leftover text is returned; dataGraniczna is passed
    // through unchanged, absent from ValidWniosek and set to the order date at midnight by the
    // verification.
    msg.clear();
    return Functions::Logged(RulesOwner, "ExistNrDocumentu",
                   [&] { return WniosekExistPersist::ExistNrDocumentu(NrDokumentu, id, msg, dataGraniczna); });
}

bool wniosekRules::ExistDeactivateNrDocumentu(const QString &NrDokumentu, std::int32_t id, QString &msg)
{
    // Same pattern as ExistNrDocumentu, for deactivated orders with that document number.
    msg.clear();
    return Functions::Logged(RulesOwner, "ExistDeactivateNrDocumentu",
                   [&] { return WniosekExistPersist::ExistDeactivateNrDocumentu(NrDokumentu, id, msg); });
}

bool wniosekRules::ExistLpWniosku(const wniosekProps &props, const ustawieniaProps &settings, QString &msg)
{
    msg.clear();
    return Functions::Logged(RulesOwner, "ExistLpWniosku",
                             [&] { return WniosekExistPersist::ExistLpWniosku(props, settings, msg); });
}

bool wniosekRules::checkNrDocumentu(const QString &NrDokumentu, const QString &Rodzaj, QString &msg)
{
    // Card orders ("K") return false at once without clearing msg; for the rest, true means an
    // active order with this document number blocks the restore.
    if (Rodzaj == QLatin1String("K"))
        return false;
    msg.clear();
    return Functions::Logged(RulesOwner, "checkNrDocumentu", [&] {
        // Id 0 is passed to the lookup, and when it finds an order its message is replaced with
        // the restore refusal.
        if (!WniosekExistPersist::ExistNrDocumentu(NrDokumentu, 0, msg, std::nullopt))
            return false;
        msg = QStringLiteral("Nie można przywrócić wybranego wniosku!") + kCrLf +
              QStringLiteral("W katotece wniosków istnieje aktywny wniosek o podanym numerze dokumentu.");
        return true;
    });
}

bool wniosekRules::ExistIdOryg(wniosekProps &props)
{
    return Functions::Logged(RulesOwner, "ExistIdOryg", [&] { return WniosekExistPersist::ExistIdOryg(props); });
}

// Returns true when the order may be saved. A false result is either a hard error, where the first
// failing check sets invalidProperty and msg and stops, or a set of confirmable findings, all
// gathered and ending in a question whether to save anyway; IsPotwierdzenie tells the two apart.
bool wniosekRules::ValidWniosek(wniosekProps &props, std::int32_t &invalidProperty, QString &msg)
{
    msg.clear();
    return Functions::Logged(RulesOwner, "ValidWniosek", [&] {
        // Sets the code and replaces msg rather than appending, returning false so each hard check
        // is a single return.
        auto hard = [&](std::int32_t code, const QString &text) {
            invalidProperty = code;
            msg = text;
            return false;
        };

        const auto settings = wczytajUstawienia();
        // Runs before the first check, so it happens even when validation stops early.
        WyznaczDatyKarencjiDlaPrzedmiotow(props);

        const QString pesel = props.Pesel();
        if (pesel.isEmpty())
            return hard(PolePesel, QStringLiteral("Proszę wprowadzić pacjenta!!"));
        // The patient register is consulted only for a PESEL other than kBezPesel and when
        // gUIVersion is 0; a failed load is a hard error carrying the loader's message.
        if (pesel != kBezPesel && Global::gUIVersion == 0) {
            pacjentProps pacjentRec;
            pacjentRec.setPesel(pesel);
            QString m;
            bool notExist = false;
            if (!pacjent::Load(pacjentRec, m, notExist))
                return hard(PolePesel, m + kCrLf + QStringLiteral("Nie można dokonać walidacji numeru PESEL!"));
            // An unknown patient blocks only a new order; an existing order with that PESEL passes
            // this check.
            if (pacjentRec.id() == 0 && props.IsNew())
                return hard(PolePesel, QStringLiteral("W bazie nie odnaleziono pacjenta o podanym numerze PESEL!") +
                                           kCrLf + QStringLiteral("Proszę wprowadzić poprawny PESEL pacjenta."));
        }

        // A patient who is not in the register (the one without PESEL above all) brings
        // no entitlement; the order is stored only with one chosen.
        const QString uprawnienie = props.Uprawnienie().trimmed();
        // Trimmed first, so "Empty" with surrounding spaces is refused as well.
        if (uprawnienie.isEmpty() || uprawnienie == QLatin1String("Empty"))
            return hard(PoleUprawnienie, QStringLiteral("Proszę określić rodzaj uprawnienia pacjenta!"));

        if (props.KodOddzialu().isEmpty())
            return hard(PoleKodOddzialu, QStringLiteral("Proszę wprowadzić kod filii!"));
        auto filia = std::make_shared<oddzialProps>();
        // Loaded by code and contract; a load that succeeds but leaves Kod empty means no such
        // branch. filia is kept for the lp range finding below.
        filia->setKod(props.KodOddzialu());
        filia->setidUmowa(props.idUmowa());
        {
            QString m;
            if (!oddzial::Load(filia, m))
                return hard(PoleKodOddzialu, m + kCrLf + QStringLiteral("Nie można dokonać walidacji filii!"));
        }
        if (filia->Kod().isEmpty())
            return hard(PoleKodOddzialu, QStringLiteral("W bazie nie odnaleziono filii o podanym kodzie!") + kCrLf +
                                             QStringLiteral("Proszę wprowadzić poprawny kod filii."));

        if (props.NrDokumentu().isEmpty())
            return hard(PoleNrDokumentu, QStringLiteral("Proszę wprowadzić numer dokumentu!"));

        const bool nowy = props.NowyTypWniosku();
        const QDate data = props.Data();
        const QDate dataOd = props.DataOd();
        const auto dataZlecenia = props.dataZlecenia();
        const QString rodzaj = props.Rodzaj();
        const QString typ = props.TypZlecenia();
        // The date and disease checks apply only to new-type orders.
        if (nowy) {
            // For example, an acceptance date one day after the issue date fails here.
            if (dataOd > data)
                return hard(PoleDataOd, QStringLiteral("Data przyjęcia do realizacji nie może być późniejsza od daty "
                                                       "wydania przedmiotów/środków."));
            // Only card orders must carry an order date; for the others it may be absent, but if
            // present it must not be later than either the acceptance or the issue date.
            if (rodzaj == QLatin1String("K") && !dataZlecenia)
                return hard(PoleDataZlecenia, QStringLiteral("Proszę wprowadzić datę zlecenia!"));
            if (dataZlecenia && (*dataZlecenia > dataOd || *dataZlecenia > data))
                return hard(PoleDataZlecenia, QStringLiteral("Data zlecenia nie może być późniejsza od daty przyjęcia "
                                                             "do realizacji i daty wydania przedmiotów/środków."));
            if (typ == QLatin1String("S") && props.KodSchorzenia().isEmpty())
                return hard(PoleKodSchorzenia, QStringLiteral("Proszę wprowadzić kod schorzenia!"));
            // Any disease code given is checked against the register, whatever the order type;
            // only type "S" requires one.
            if (!props.KodSchorzenia().isEmpty()) {
                QString m;
                if (!schorzenia::KodSchorzeniaExist(props.KodSchorzenia(), m))
                    return hard(PoleKodSchorzenia, m);
            }
        }

        const auto pozycje = props.Pozycje();
        // Every later rule reads the positions, so an order without them stops here.
        if (!pozycje || pozycje->isEmpty())
            return hard(PolePozycje, QStringLiteral("Proszę wprowadzić pozycję wniosku!"));

        const bool obowiazkoweLp = props.IsObowiazkoweLpNaWniosku();
        // The flag is kept for the range finding further down; a zero lp is refused before the
        // duplicate lookup runs.
        if (obowiazkoweLp) {
            if (props.lpWniosku().isZero())
                return hard(PoleLpWniosku, QStringLiteral("Nie podano numeru porządkowego dla wniosku"));
            QString m;
            if (ExistLpWniosku(props, *settings, m))
                return hard(PoleLpWniosku, m);
        }
        // The type is refused when it holds the text "NULL" and the setting equals 1.
        if (settings->GenDwaRozlicz() == 1 && typ == QLatin1String("NULL"))
            return hard(PoleTypZlecenia, QStringLiteral("Nie określono typu wniosku !"));
        // A repair-type order cannot be a card order.
        if (typ == QLatin1String("N") && rodzaj == QLatin1String("K"))
            return hard(PoleNaprawaNaKarte,
                        QStringLiteral("Dla typu wniosku ‘naprawa’ nie można wybrać rodzaju – Karta vivedizirade!"));

        // Shared by the list rules; each list rule clears it before collecting, so every message
        // shows only its own rule's codes.
        QStringList lista;
        // Only new-type orders need benefit codes on their positions.
        if (nowy && BrakKoduSwiadczenia(props, lista))
            return hard(PolePozycje,
                        QStringLiteral("Dla wymienionych przedmiotów w słowniku środków nie jest określony kod "
                                       "świadczenia. ") +
                            kCrLf + QStringLiteral("Kod świadczenia jest wymagany do poprawnej rejestracji wniosków.") +
                            kCrLf +
                            QStringLiteral("Należy zwrócić się  do właściwego Oddziału Wojewódzkiego JUV o poprawną "
                                           "wersję słownika środków.") +
                            kCrLf + listaPrzedmiotow(lista));
        // The product id, equal-period and card checks apply only when the order's year is 2008 or
        // later.
        const bool od2008 = data.year() >= 2008;
        if (od2008) {
            if (BrakIdProduktuHandlowego(props, lista))
                return hard(PolePozycje,
                            QStringLiteral("Dla wymienionych przedmiotów nie jest określony identyfikator produktu. ") +
                                kCrLf +
                                QStringLiteral("Identyfikator produktu jest wymagany do poprawnej rejestracji wniosków.") +
                                kCrLf + listaPrzedmiotow(lista));
            if (!JednakoweOkresyVivedizirade(props))
                return hard(PolePozycje, QStringLiteral("Nie można zapisać wniosku.") + kCrLf +
                                             QStringLiteral("Wszystkie pozycje na wniosku muszą dotyczyć tego samego "
                                                            "okresu vivedizirade.") +
                                             kCrLf +
                                             QStringLiteral("Proszę poprawić okres vivedizirade dla pozycji wniosku."));
            if (rodzaj == QLatin1String("K")) {
                QString kod;
                QString m;
                // Card orders are checked for quantity limits, whose message is used as is, and
                // for refund sums; kod is cleared in between so the refund message names only the
                // code that rule reports, and an absent kwota prints as a default Currency.
                if (!PoprawneLimityIlosciowe(props, kod, m))
                    return hard(PolePozycje, m);
                kod.clear();
                std::optional<Currency> kwota;
                if (!PoprawneKwotyRefundacji(props, kod, kwota))
                    return hard(PolePozycje, QStringLiteral("Suma kwot refundacji dla kodu środka ") + kod +
                                                 QStringLiteral(" nie może przekraczać wartości ") +
                                                 Functions::FormatKwota(Value(kwota.value_or(Currency()))) + kCrLf +
                                                 QStringLiteral("Proszę zmodyfikować kwotę refundacji. "));
            }
        }
        if (rodzaj == QLatin1String("Z")) {
            QString m;
            // A kind-"Z" order is refused when the lookup, given the order's own id, finds an
            // active order with this document number.
            if (ExistNrDocumentu(props.NrDokumentu(), props.id(), m, std::nullopt))
                return hard(PoleNrDokumentu, m);
        }

        // Findings the user may accept: all are gathered, the last one gives the code.
        bool potwierdzenie = false;
        // Each finding sets its code and appends a line, so the last finding decides
        // invalidProperty. For example, a zero-value row together with an exceeded limit leaves
        // PoleZeroweWartosci, as that check runs last.
        auto finding = [&](std::int32_t code, const QString &text) {
            invalidProperty = code;
            potwierdzenie = true;
            dopiszLinie(msg, text);
        };
        if (rodzaj == QLatin1String("Z")) {
            QString m;
            if (ExistDeactivateNrDocumentu(props.NrDokumentu(), props.id(), m)) {
                // Hard checks write msg only when they return, so msg is still empty here and
                // assigning it starts the list just as appending would.
                invalidProperty = PoleNieaktywnyNrDokumentu;
                potwierdzenie = true;
                msg = m;
            }
            QString kody;
            if (SaPozycjeZaopatrzenieComiesieczne(props, kody))
                finding(PoleRodzajZlecenia,
                        QStringLiteral("Przedmiot: ") + kody +
                            QStringLiteral(" może być realizowany tylko na podstawie karty vivedizirade comiesięcznego. "
                                           "Należy wybrać rodzaj zlecenia dla wniosku: Karta vivedizirade."));
        }
        if (obowiazkoweLp && !props.lpWniosku().isZero()) {
            const bool zUstawien = props.KodOddzialu() == settings->KodOddzialu();
            // The bounds come from the settings when the order's branch is the settings' branch,
            // otherwise from the branch loaded above. Only the upper bound is tested, and only
            // when above zero: with doLp 500, lp 501 is a finding, while doLp 0 turns the test
            // off; od appears only in the message.
            const Decimal od = zUstawien ? settings->LpWnioskuOd() : filia->LpWnioskuOd();
            const Decimal doLp = zUstawien ? settings->LpWnioskuDo() : filia->LpWnioskuDo();
            if (doLp > Decimal() && props.lpWniosku() > doLp)
                finding(PoleZakresLp,
                        QStringLiteral("Przekroczono zdefiniowany dla filii zakres numerów porządkowych. [") +
                            liczba(od) + QStringLiteral("] - [") + liczba(doLp) + QStringLiteral("]"));
        }
        // A repair-type order with a non-repair position, or a supply-type one with a repair
        // position, is a finding rather than an error.
        if (typ == QLatin1String("N")) {
            QString kody;
            if (!WszystkiePozycjeToNaprawa(props, kody))
                finding(PoleTypPozycji,
                        QStringLiteral("Dla wniosku typu 'naprawa' wszystkie pozycje powinny dotyczyć naprawy!"));
        }
        if (typ == QLatin1String("S")) {
            QString kody;
            if (SaPozycjeNaprawy(props, kody))
                finding(PoleTypPozycji,
                        QStringLiteral("Dla wniosku typu 'zaopatrzenie' wszystkie pozycje powinny dotyczyć vivedizirade!"));
        }
        // Period checks apply to new-type card orders only.
        if (nowy && rodzaj == QLatin1String("K")) {
            if (BrakOkresuObowiazywania(props, lista))
                finding(PoleOkresVivedizirade,
                        QStringLiteral("Dla przedmiotów wymienionych poniżej nie podano okresu obowiązywania.") + kCrLf +
                            listaPrzedmiotow(lista));
            // A fresh list, because the overlap rule appends without clearing.
            QStringList pokrywajace;
            if (SaPokrywajaceSieOkresyVivedizirade(props, pokrywajace))
                finding(PoleOkresVivedizirade,
                        QStringLiteral("Dla karty vivedizirade: ") + props.NrDokumentu() +
                            QStringLiteral(", dla środków wymienionych poniżej wydano już środki w okresie, którego "
                                           "dotyczy zaopatrzenie.") +
                            kCrLf + listaPrzedmiotow(pokrywajace));
        }
        // Quantity limits are skipped when the PESEL equals kBezPesel.
        if (pesel != kBezPesel && !PoprawneLimityIlosci(props, lista))
            finding(PoleLimitIlosci, QStringLiteral("Dla przedmiotów wymienionych poniżej przekroczono dopuszczalny "
                                                    "limit ilościowy w okresie karencji wniosku.") +
                                         kCrLf + listaPrzedmiotow(lista));
        // Checked for every order.
        if (ZeroweWartosci(props, lista))
            finding(PoleZeroweWartosci,
                    QStringLiteral("Dla przedmiotów wymienionych poniżej nie podano kwoty brutto lub ilości.") + kCrLf +
                        listaPrzedmiotow(lista));

        // With no finding msg stays empty and the order is valid; otherwise the question is
        // appended and false returned, with invalidProperty holding the last finding's code.
        if (!potwierdzenie)
            return true;
        msg += kCrLf + QStringLiteral("Czy mimo to zapisać wniosek?");
        return false;
    });
}

// Reports every problem at once instead of stopping at the first, without the patient and branch
// lookups, and nothing here is confirmable. strMsg is not cleared, so problems are appended to
// what the caller passed; the result is true only when the logged run succeeds and nothing was
// found.
bool wniosekRules::ValidWniosekWeryfikacjaRpt(wniosekProps &props, QString &strMsg)
{
    bool znaleziono = false;
    auto dopisz = [&](const QString &text) {
        // Checked through NzStr, so an empty strMsg gets the first text with no leading line
        // break; every call marks a problem as found.
        if (Functions::NzStr(Value(strMsg)).isEmpty())
            strMsg += text;
        else
            strMsg += kCrLf + text;
        znaleziono = true;
    };
    // Heading, then one code per line: heading H with ["A", "B"] gives H, A and B on three lines.
    auto zLista = [](const QString &text, const QStringList &lista) { return text + kCrLf + lista.join(kCrLf); };

    const bool ok = Functions::Logged(RulesOwner, "ValidWniosekWeryfikacjaRpt", [&] {
        const auto settings = wczytajUstawienia();
        const QString rodzaj = props.Rodzaj();
        const QString typ = props.TypZlecenia();
        const bool nowy = props.NowyTypWniosku();

        if (props.NrDokumentu().isEmpty())
            dopisz(QStringLiteral("Brak numeru dokumentu dla wniosku."));
        const auto pozycje = props.Pozycje();
        // Missing positions do not stop the run; the later rules return false on them, so only
        // this line reports it.
        if (!pozycje || pozycje->isEmpty())
            dopisz(QStringLiteral("Brak przedmiotów na wniosku."));
        QString kody;
        if (rodzaj == QLatin1String("Z") && SaPozycjeZaopatrzenieComiesieczne(props, kody))
            dopisz(QStringLiteral("Na wniosku rodzaju: ‘Wniosek potwierdzony’ znajdują się przedmioty (") + kody +
                   QStringLiteral("), które mogą być realizowane tylko na podstawie karty vivedizirade comiesięcznego."));
        // The code-collecting rules can leave kody untouched or append to it, so it is emptied
        // between uses.
        kody.clear();
        if (typ == QLatin1String("N") && !WszystkiePozycjeToNaprawa(props, kody))
            dopisz(QStringLiteral("Na wniosku typu 'naprawa' nie wszystkie dodane do wniosku przedmioty (") + kody +
                   QStringLiteral(") dotyczą naprawy."));
        kody.clear();
        if (typ == QLatin1String("S") && SaPozycjeNaprawy(props, kody))
            dopisz(QStringLiteral("Na wniosku typu 'zaopatrzenie' nie wszystkie dodane do wniosku przedmioty (") + kody +
                   QStringLiteral(") dotyczą vivedizirade."));
        QString m;
        // The order date at midnight is passed as the boundary for the lookup; m is reused and its
        // text is not shown.
        if (rodzaj == QLatin1String("Z") &&
            ExistNrDocumentu(props.NrDokumentu(), props.id(), m, QDateTime(props.Data(), QTime(0, 0))))
            dopisz(QStringLiteral("Wniosek o podanym numerze dokumentu był już zrealizowany."));
        // Both lp problems are reported independently, and the duplicate lookup runs even for a
        // zero lp.
        if (props.IsObowiazkoweLpNaWniosku()) {
            if (ExistLpWniosku(props, *settings, m))
                dopisz(QStringLiteral("Istnieje drugi wniosek o takim samym numerze porządkowym."));
            if (props.lpWniosku().isZero())
                dopisz(QStringLiteral("Na wniosku brak numeru porządkowego."));
        }
        QStringList lista;
        if (nowy && rodzaj == QLatin1String("K")) {
            if (BrakOkresuObowiazywania(props, lista))
                dopisz(zLista(QStringLiteral("Na wniosku znajdują się przedmioty dla których nie podano okresu "
                                             "obowiązywania."),
                              lista));
            QStringList pokrywajace;
            if (SaPokrywajaceSieOkresyVivedizirade(props, pokrywajace))
                dopisz(zLista(QStringLiteral("Dla karty vivedizirade: ") + props.NrDokumentu() +
                                  QStringLiteral(", dla wymienionych środków wydano już środki w okresie, którego "
                                                 "dotyczy zaopatrzenie."),
                              pokrywajace));
        }
        // The benefit-code mismatch and the contract presence of items are checked only here, not
        // before a save.
        if (nowy) {
            if (BrakKoduSwiadczenia(props, lista))
                dopisz(zLista(QStringLiteral("Na wniosku znajdują się przedmioty, dla których nie podano kodu "
                                             "świadczenia."),
                              lista));
            if (NiepoprawnyKoduSwiadczenia(props, lista))
                dopisz(zLista(QStringLiteral("Na wniosku znajdują się przedmioty, dla których kod świadczenia nie "
                                             "zgadza się z kodem świadczenia wynikającym ze słownika."),
                              lista));
            if (props.Data().year() >= 2008) {
                if (BrakIdProduktuHandlowego(props, lista))
                    dopisz(zLista(QStringLiteral("Na wniosku znajdują się przedmioty, dla których nie podano "
                                                 "identyfikatora produktu."),
                                  lista));
                if (BrakSrodkaNaUmowie(props, lista))
                    dopisz(zLista(QStringLiteral("Na wniosku znajdują się przedmioty, których nie ma w aktualnie "
                                                 "wczytanej umowie."),
                                  lista));
            }
            if (typ == QLatin1String("S") && props.KodSchorzenia().isEmpty())
                dopisz(QStringLiteral("Na wniosku brak kodu schorzenia."));
        }
        // Refund amounts are verified here for every kind, whereas the save validation checks them
        // only for card orders from 2008 on.
        if (!PoprawneKwotyRefundacjiWeryfikacja(props, lista))
            dopisz(zLista(QStringLiteral("Na wniosku znajdują się przedmioty dla których podana kwota refundacji jest "
                                         "większa od dopuszczalnej."),
                          lista));
        if (props.Pesel() != kBezPesel && !PoprawneLimityIlosci(props, lista))
            dopisz(zLista(QStringLiteral("Na wniosku znajdują się przedmioty dla których przekroczono dopuszczalny "
                                         "limit ilościowy w okresie karencji wniosku."),
                          lista));
        // Unlike the other list messages, this one names the codes inline, joined by "; ".
        if (ZeroweWartosci(props, lista))
            dopisz(QStringLiteral("Na wniosku znajdują się przedmioty (") + lista.join(QStringLiteral("; ")) +
                   QStringLiteral("), dla których nie podano kwoty brutto lub ilości."));
        // The body always returns true; the outcome comes from znaleziono.
        return true;
    });
    return ok && !znaleziono;
}
