/*
 * Implements the settings front end. Load and Save delegate to UstawieniaPersist and add three
 * things: an installation identifier for a database without settings, the payer-key stamp after a
 * first insert, and the refresh of Global::gDataOdKomunikatQRTEK. The field checks compare lengths
 * with ustawieniaWidths, while ValidParamGen and ValidUstawienia consult settlement reports and
 * branches. The only state is the branch-listed callback in a function-local static, which
 * setBranchListedCheck replaces and ValidOddzialJUV calls. Save, ValidOddzialJUV, ValidParamGen
 * and ValidUstawienia run their bodies inside Functions::Logged under this file's owner name.
 */
#include "settings/ustawienia.h"
#include "branches/oddzial.h"
#include "platform/core/clock.h"
#include "platform/core/reasons.h"
#include "settings/klucz.h"
#include "settings/ustawieniapersist.h"
#include "settings/ustawieniawidths.h"
#include "settlements/lists/rozliczenia.h"
#include "settlements/lists/rozliczeniapersist.h"
#include "shell/functions.h"
#include "shell/global.h"
#include "shell/logged.h"
#include <stdexcept>

namespace {

const QString kOwner = QStringLiteral("ustawienia");

ustawienia::BranchListedCheck &branchListedCheck()
{
    // A function-local static exists on first use whatever the static-initialisation order; it
    // stays an empty std::function until setBranchListedCheck is called.
    static ustawienia::BranchListedCheck check;
    return check;
}

QString location(const char *operation)
{
    return Functions::Location(kOwner, QLatin1String(operation));
}

// Called while the failure is handled.
void logErr(const char *operation) { Functions::LogErr(0, reasons::caught().logText, location(operation)); }

bool fits(const QString &v, int most)
{
    // Counts UTF-16 code units of the untrimmed text, so "  AB" has size 4 and fails a width of 3,
    // while an empty text always fits.
    return v.size() <= most;
}

}  // namespace

bool ustawienia::Load(std::shared_ptr<ustawieniaProps> &props, QString &strMsg)
{
    strMsg.clear();
    bool result = false;
    try {
        // The persist result is kept as the return value before the identifier step, so a throw
        // after a successful load still returns true.
        result = UstawieniaPersist::Load(props, strMsg);
        // A database without settings gets its installation identifier now; it is stored
        // with the first save, so two loads of an empty database give two identifiers.
        if (props && props->IsEmpty())
            props->setidInstalacji(Functions::GetGloballyUniqueIdentifier());
    } catch (const std::exception &) {
        // The failure is only logged; strMsg stays as the persist load left it.
        logErr("Load");
    }
    return result;
}

void ustawienia::FirstRunDefaults(ustawieniaProps &props) { UstawieniaPersist::FirstRunDefaults(props); }

bool ustawienia::LoadOddzialJuv(std::optional<int> &oddzialJuv, QString &strMsg)
{
    return UstawieniaPersist::LoadOddzialJuv(oddzialJuv, strMsg);
}

bool ustawienia::Save(const std::shared_ptr<ustawieniaProps> &props, QString &strMsg)
{
    strMsg.clear();
    return Functions::Logged(kOwner, "Save", [&] {
        // A null record is turned into an exception so that Logged records it instead of the
        // pointer being dereferenced.
        if (!props)
            throw std::invalid_argument("no settings record to save");
        if (!props->IsDirty())
            return true;
        bool result;
        if (props->IsEmpty()) {
            // IsEmpty decides insert versus update, so a record loaded from an existing row never
            // inserts.
            result = UstawieniaPersist::Insert(props, strMsg);
            // The row exists now: saving the same record again must update it, not add
            // a second settings row.
            if (result)
                props->setIsEmpty(false);
            // The payer key in force when this installation first saved its settings
            // is stamped only when that save took place; its own failure is not ours.
            if (result) {
                QString keyMsg;
                // keyMsg is discarded: a failed stamp neither changes result nor reaches strMsg.
                klucz::SetDataInst4CurrentKey(keyMsg);
            }
        } else {
            result = UstawieniaPersist::Update(props, strMsg);
        }
        // Only settings that were actually saved become the process-wide copy.
        if (result)
            Global::gDataOdKomunikatQRTEK = props->DataOdKomunikatQRTEK().date();
        return result;
    });
}

bool ustawienia::ValidOddzialJUV(int kod, QString &strMsg)
{
    return Functions::Logged(kOwner, "ValidOddzialJUV", [&] {
        const BranchListedCheck &listed = branchListedCheck();
        // An empty std::function means setBranchListedCheck was never called; the throw is logged
        // by Logged.
        if (!listed)
            throw std::logic_error("Nie podłączono sprawdzania listy baz danych oddziałów.");
        // Inverted: the callback answers whether the code is already listed, and a listed code is
        // not valid. If it answers true for code 1, ValidOddzialJUV(1) gives false with the
        // callback's message.
        return !listed(kod, strMsg);
    });
}

void ustawienia::setBranchListedCheck(BranchListedCheck check)
{
    branchListedCheck() = std::move(check);
}

bool ustawienia::ValidKodDuzedavivaa(const QString &v) { return fits(v, ustawieniaWidths::KodDuzedavivaa); }
bool ustawienia::ValidNumerUmowy(const QString &v) { return fits(v, ustawieniaWidths::NumerUmowy); }
bool ustawienia::ValidKodOddzialu(const QString &v) { return fits(v, ustawieniaWidths::KodOddzialu); }
bool ustawienia::ValidJednostkaOrganizacyjna(const QString &v)
{
    return fits(v, ustawieniaWidths::JednostkaOrganizacyjna);
}
bool ustawienia::ValidKomorkaOrganizacyjna(const QString &v) { return fits(v, ustawieniaWidths::KomorkaOrganizacyjna); }
bool ustawienia::ValidNazwaSwiadcz(const QString &v) { return fits(v, ustawieniaWidths::NazwaSwiadcz); }
bool ustawienia::ValidKodPocztowy(const QString &v) { return fits(v, ustawieniaWidths::KodPocztowy); }
bool ustawienia::ValidUlica(const QString &v) { return fits(v, ustawieniaWidths::Ulica); }
bool ustawienia::ValidMiasto(const QString &v) { return fits(v, ustawieniaWidths::Miasto); }

bool ustawienia::ValidGenDwaRozlicz(quint8 newValue, quint8 oldValue)
{
    return ValidParamGen(newValue, oldValue);
}

bool ustawienia::ValidGenOsobRozliczDlaRodZlec(quint8 newValue, quint8 oldValue)
{
    return ValidParamGen(newValue, oldValue);
}

bool ustawienia::ValidParamGen(quint8 newValue, quint8 oldValue)
{
    // An unchanged value passes without touching the clock or the database.
    if (newValue == oldValue)
        return true;
    return Functions::Logged(kOwner, "ValidParamGen", [&] {
        // The calendar month of the computer's clock, not the working period.
        const QDate today = dzclock::today();
        std::optional<Recordset> reports;
        QString msg;
        // The month is passed without a leading zero, March as "3"; a failed load refuses the
        // change.
        if (!rozliczenia::Load(QString::number(today.year()), QString::number(today.month()), reports, msg))
            return false;
        // A null recordset counts as no reports, the same as an empty one.
        return !reports || reports->recordCount() == 0;
    });
}

bool ustawienia::ValidUstawienia(const std::shared_ptr<ustawieniaProps> &props, int &invalidProperty,
                                 QString &strMsg, bool DataOdKomunikatQRTEK)
{
    // Sets both outputs for the first failing check and returns false, so each branch below ends
    // the whole validation.
    const auto refuse = [&](int property, const QString &text) {
        invalidProperty = property;
        strMsg = text;
        return false;
    };
    return Functions::Logged(kOwner, "ValidUstawienia", [&] {
        if (!props)
            throw std::invalid_argument("no settings record to check");
        const ustawieniaProps &p = *props;
        if (p.KodDuzedavivaa().isEmpty())
            return refuse(PropKodDuzedavivaa, QStringLiteral("Proszę wprowadzić kod duzedavivaa!"));
        if (p.NumerUmowy().isEmpty())
            return refuse(PropNumerUmowy, QStringLiteral("Proszę wprowadzić numer umowy!"));
        // The supplier branch is the program's own only in the years before contracts.
        if (Global::gUIVersion == 0) {
            if (p.KodOddzialu().isEmpty())
                return refuse(PropKodOddzialu, QStringLiteral("Proszę wprowadzić kod filii!"));
            auto branch = std::make_shared<oddzialProps>();
            branch->setKod(p.KodOddzialu());
            // On a failed load the message from oddzial::Load comes first, followed by this
            // module's own line.
            if (!oddzial::Load(branch, strMsg))
                return refuse(PropKodOddzialu, strMsg + QStringLiteral("\nNie można dokonać walidacji filii!"));
            // A load that finds no branch leaves Kod empty rather than failing.
            if (branch->Kod().isEmpty())
                return refuse(PropKodOddzialu, QStringLiteral("W bazie nie odnaleziono filli o podanym kodzie!\n"
                                                              "Proszę wprowadzić poprawny kod filii."));
        }
        const Decimal od = p.LpWnioskuOd();
        const Decimal doo = p.LpWnioskuDo();
        // Zero at either end means the range is open. Od 10 with Do 5 is refused, and so is Od 5
        // with Do 5 (the test is >=), while Od 0 with Do 5 passes.
        if (!od.isZero() && !doo.isZero() && od >= doo)
            return refuse(PropZakresLpWniosku,
                          QStringLiteral("Niepoprawnie określono zakres dla numeru porządkowego wniosków na sprawozdaniu.\n"
                                         "Numer porządkowy OD musi być mniejszy od numeru porządkowego DO."));
        // Checked only when the record uses the newer format and the caller asked for the check;
        // the start-up passes false.
        if (p.IsKomunikatQRTEK() == 1 && DataOdKomunikatQRTEK) {
            // A failed look-up counts as no such report; its message is not ours to show.
            QString lookupMsg;
            if (RozliczeniaPersist().IstniejaRozliczeniaPoDataRozlicz(p.DataOdKomunikatQRTEK(), lookupMsg))
                return refuse(PropDataOdKomunikatQRTEK,
                              QStringLiteral("Prosze zmienić datę. Istnieją juz wygenerowane rozliczenia w okresach "
                                             "poźniejszych niż podana data."));
        }
        return true;
    });
}

bool ustawienia::SprawdzHasloSerwisowe(const QString &Haslo)
{
    return UstawieniaPersist::SprawdzHasloSerwisowe(Haslo);
}
