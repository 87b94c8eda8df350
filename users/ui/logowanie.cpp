/*
 * Creates the logged-user record, reads the settings and either rebuilds the users database from
 * its template or checks that it exists. It then runs the login dialog and, when the password must
 * be changed, the change-password dialog. Every refusal shows its message (unless blank) and
 * returns false. The wait policy given to each login dialog lives in a function-local static that
 * setThrottlePolicy replaces.
 */
#include "users/ui/logowanie.h"
#include "settings/ustawienia.h"
#include "shell/functions.h"
#include "shell/global.h"
#include "shell/msgbox.h"
#include "users/logeduserprops.h"
#include "users/ui/dlghaslo.h"
#include "users/ui/dlglogin.h"
#include "users/userdbfiles.h"
#include "users/userprops.h"

namespace Logowanie {

namespace {

LoginThrottle::Policy &throttlePolicy()
{
    // Initialised on first use and kept for the rest of the run, shared by every call of
    // LogowanieOK.
    static LoginThrottle::Policy policy = LoginThrottle::growingDelay;
    return policy;
}

bool refuse(const QString &msg, ui::MsgStyle style)
{
    // Blank or whitespace-only messages are not shown; false is returned either way, so callers
    // can return the result directly.
    if (!msg.trimmed().isEmpty())
        Functions::ShowMsg(msg, style);
    return false;
}

}  // namespace

void setThrottlePolicy(LoginThrottle::Policy policy)
{
    // An empty policy falls back to growingDelay, so the dialog never receives an empty callable
    // from here.
    throttlePolicy() = policy ? std::move(policy) : LoginThrottle::Policy(LoginThrottle::growingDelay);
}

bool LogowanieOK()
{
    // Created before anything can fail, so even a start with the accounts off has a logged-user
    // record.
    Global::gLogedUser = std::make_shared<LogedUserProps>();
    std::shared_ptr<ustawieniaProps> settings;
    QString msg;
    if (!ustawienia::Load(settings, msg))
        return refuse(msg, ui::MsgWarning);
    if (settings->SystemUzytkownikow() == 0)
        return true;

    // For example, SystemUzytkownikow 2, or 1 with CreateUserDAT 1, rebuilds the file; only 1 with
    // CreateUserDAT 0 keeps the existing one.
    if (settings->SystemUzytkownikow() != 1 || settings->CreateUserDAT() != 0) {
        QString copyName;
        QString error;
        if (!UserDbFiles::replaceFromTemplate(copyName, error)) {
            Functions::LogMsg(error, Functions::Location(QStringLiteral("Global"), QStringLiteral("LogowanieOK")));
            return refuse(QStringLiteral("Wystąpił błąd podczas tworzenia bazy z użytkownikami systemu!\n[") + error
                              + QStringLiteral("]"),
                          ui::MsgWarning);
        }
        // Cleared and saved so the next start does not rebuild the file again.
        settings->setCreateUserDAT(0);
        if (!ustawienia::Save(settings, msg))
            return refuse(msg, ui::MsgWarning);
    } else if (!Functions::FileExists(UserDbFiles::userDbPath())) {
        return refuse(QStringLiteral("Nie można zalogować się do programu.\nNie odnaleziono pliku user.dat.\n"
                                     "Proszę skontaktować się z administratorem lub dostawcą oprogramowania."),
                      ui::MsgInformation);
    }

    Global::gLogedUser->setSystemUzytkownikow(true);
    const QString last = settings->OstatniUzytkownik();
    Global::gLogedUser->setUzytkownik(last.isEmpty() ? QStringLiteral("Admin") : last);
    auto props = std::make_shared<userProps>();
    props->setLogin(Global::gLogedUser->Uzytkownik());

    dlgLogin login;
    login.setThrottlePolicy(throttlePolicy());
    login.Init(props);
    if (!login.IsLoged())
        return false;
    // After a good login the record holds the account's expiry; cancelling the change dialog
    // refuses the start.
    if (!props->IsHasloDoZmiany())
        return true;
    dlgHaslo haslo;
    haslo.Init(props->login());
    return !haslo.Cancel();
}

}  // namespace Logowanie
