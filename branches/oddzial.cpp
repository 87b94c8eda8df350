#include "branches/oddzial.h"
#include "branches/oddzialpersist.h"
#include "shell/functions.h"
#include "shell/global.h"
#include "shell/logged.h"

namespace {

// A failure of the rules themselves (the storage catches its own) is logged and
// answers false.
const QString kOwner = QStringLiteral("oddzial");

}  // namespace

bool oddzial::Load(std::shared_ptr<oddzialProps> &props, QString &msg)
{
    msg.clear();
    return Functions::Logged(kOwner, "Load", [&] {
        if (Global::gUIVersion == 0)
            return oddzialPersist::Load(props, msg);
        return oddzialPersist::LoadFromUmowa(props, msg);
    });
}

bool oddzial::Save(const oddzialProps &props, QString &msg)
{
    msg.clear();
    return Functions::Logged(kOwner, "Save", [&] {
        if (!props.IsDirty())
            return true;
        // The record's own contract id decides, not the work mode: a branch added while
        // no contract is known goes to the own table.
        if (props.idUmowa() != 0)
            return oddzialPersist::SaveInUFZ(props, msg);
        if (props.IsNew())
            return oddzialPersist::Insert(props, msg);
        return oddzialPersist::Update(props, msg);
    });
}

bool oddzial::Delete(const QString &kod, QString &msg)
{
    msg.clear();
    return Functions::Logged(kOwner, "Delete", [&] { return oddzialPersist::Delete(kod, msg); });
}

bool oddzial::UnDelete(const QString &kod, QString &msg)
{
    msg.clear();
    return Functions::Logged(kOwner, "UnDelete", [&] { return oddzialPersist::UnDelete(kod, msg); });
}

bool oddzial::ValidOddzial(const oddzialProps &props, std::int32_t &invalidProperty, QString &msg)
{
    return Functions::Logged(kOwner, "ValidOddzial", [&] {
        // A failed look-up counts as a code not yet present; the insert itself still
        // refuses a duplicate.
        if (props.IsNew() && oddzialPersist::ExistKod(props.Kod(), msg)) {
            invalidProperty = PoleKod;
            return false;
        }
        if (props.Kod().isEmpty()) {
            invalidProperty = PoleKod;
            msg = QStringLiteral("Proszę wprowadzić kod oddziału!!");
            return false;
        }
        if (props.Nazwa().isEmpty()) {
            invalidProperty = PoleNazwa;
            msg = QStringLiteral("Proszę wprowadzić nazwę oddziału!!");
            return false;
        }
        const Decimal od = props.LpWnioskuOd();
        const Decimal doo = props.LpWnioskuDo();
        if (!od.isZero() && !doo.isZero() && od >= doo) {
            invalidProperty = PoleLpWnioskuDo;
            msg = QStringLiteral("Niepoprawnie określono zakres dla numeru porządkowego wniosków na sprawozdaniu.\n"
                                 "Numer porządkowy OD musi być mniejszy od numeru porządkowego DO.");
            return false;
        }
        return true;
    });
}

bool oddzial::LoadDomyslny(std::shared_ptr<oddzialProps> &props, QString &msg)
{
    msg.clear();
    return Functions::Logged(kOwner, "LoadDomyslny", [&] { return oddzialPersist::LoadDomyslny(props, msg); });
}

bool oddzial::SetAsDefault(int idUmowa, QString &msg)
{
    msg.clear();
    return Functions::Logged(kOwner, "SetAsDefault", [&] { return oddzialPersist::SetAsDefault(idUmowa, msg); });
}
