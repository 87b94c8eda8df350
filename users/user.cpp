/*
 * The account service on top of UserPersist and UserDbFiles. Each operation checks the caller's
 * rights against Global::gLogedUser and runs its work wrapped in Functions::Logged under the owner
 * "user". A refusal is logged and answers with NoRightsMessage. A backup copies the users file,
 * loads the list of copies (making an empty one when needed) and appends the new entry. A restore
 * confirms that the copy is a users database before it replaces the live file.
 */
#include "users/user.h"
#include "platform/core/clock.h"
#include "settings/ustawieniapersist.h"
#include "shell/functions.h"
#include "shell/global.h"
#include "shell/logged.h"
#include "users/logeduserprops.h"
#include "users/userdbfiles.h"
#include "users/userpersist.h"
#include <exception>

namespace {

const QString kOwner = QStringLiteral("user");
const QString kNotConfirmed = QStringLiteral(
    "Hasło nie zostało dokładnie potwierdzone.\n"
    "Upewnij się, że hasło i jego potwierdzenie dokładnie do siebie pasują.");
const QString kWrongPassword = QStringLiteral("Podano niepoprawne hasło.");

// The log location of every message here is the owner name joined with the operation.
QString where(const char *operation)
{
    return Functions::Location(kOwner, QLatin1String(operation));
}

// Always false, so a caller can return its result directly.
bool refused(const char *operation, QString &msg)
{
    Functions::LogMsg(QStringLiteral("Odmowa: operacja wymaga uprawnień administratora."), where(operation));
    msg = user::NoRightsMessage;
    return false;
}

// Always false; logs the description with code 0.
bool failed(const char *operation, const QString &description)
{
    Functions::LogErr(0, description, where(operation));
    return false;
}

}  // namespace

bool user::IsAdminCaller()
{
    return Global::gLogedUser && Global::gLogedUser->IsAdmin();
}

bool user::SameLogin(const QString &a, const QString &b)
{
    // Case folding, so "ADMIN" and "admin" match.
    return a.toCaseFolded() == b.toCaseFolded();
}

bool user::Load(std::shared_ptr<userProps> &props, QString &msg)
{
    return Functions::Logged(kOwner, "Load", [&] { return UserPersist::Load(props, msg); });
}

bool user::Save(const userProps &props, bool IsNew, QString &msg)
{
    if (!IsAdminCaller())
        return refused("Save", msg);
    return Functions::Logged(kOwner, "Save",
                             [&] { return IsNew ? UserPersist::Insert(props, msg) : UserPersist::Update(props, msg); });
}

bool user::Delete(const QString &login, QString &msg)
{
    if (!IsAdminCaller())
        return refused("Delete", msg);
    return Functions::Logged(kOwner, "Delete", [&] { return UserPersist::Delete(login, msg); });
}

bool user::UpdatePass(userProps &props, QString &msg)
{
    // Cleared first, so a success leaves no stale text behind.
    msg.clear();
    if (!IsAdminCaller()) {
        // A non-administrator qualifies only with the users system on and the record's login equal
        // to their own, ignoring case. Example: logged in as "user1", a record for "USER1" passes
        // and one for "user2" is refused.
        const bool own = Global::gLogedUser && Global::gLogedUser->SystemUzytkownikow()
                         && SameLogin(Global::gLogedUser->Uzytkownik(), props.login());
        if (!own)
            return refused("UpdatePass", msg);
        // The record's Haslo must be the current password; the administrator skips this check.
        if (!UserPersist::SprawdzHaslo(props)) {
            msg = kWrongPassword;
            return false;
        }
    }
    return Functions::Logged(kOwner, "UpdatePass", [&] {
        // HasloNowe1 is copied into Haslo inside the logged work, just before the write.
        props.setHaslo(props.HasloNowe1());
        return UserPersist::UpdatePass(props, msg);
    });
}

bool user::IsLoged(userProps &props, QString &msg)
{
    return Functions::Logged(kOwner, "IsLoged", [&] {
        if (!UserPersist::IsLoged(props, msg))
            return false;
        // The built-in administrator starts with an empty password: it must be set now.
        if (SameLogin(props.login(), AdminLogin) && props.Haslo().isEmpty())
            props.setZmianaHasla(QDateTime(dzclock::today(), QTime(0, 0)));
        // The login counts only if the last user is also recorded; a failure there fails the whole
        // check.
        return UstawieniaPersist::SaveOstatniUzytkownik(props.login(), msg);
    });
}

// Rules are checked in a fixed order, and the first broken one reports its field: an empty login
// with mismatched passwords reports PropLogin. The days rule applies only when a change is
// compulsory: with ObowiazekZmianyHasla 1, 29 days fails and 30 passes.
bool user::ValidUser(userProps &props, int &invalidProperty, QString &msg)
{
    if (props.login().isEmpty()) {
        invalidProperty = PropLogin;
        msg = QStringLiteral("Nie podano nazwy użytkownika.");
        return false;
    }
    if (props.PelnaNazwa().isEmpty()) {
        invalidProperty = PropPelnaNazwa;
        msg = QStringLiteral("Nie podano pełnego opisu użytkownika.");
        return false;
    }
    // Two empty fields count as confirmed; unlike ValidHaslo, there is no emptiness check here.
    if (props.HasloNowe1() != props.HasloNowe2()) {
        invalidProperty = PropHasloNowe;
        msg = kNotConfirmed;
        return false;
    }
    if (props.ObowiazekZmianyHasla() == 1 && props.ZmianaHaslaIle() < MinLiczbaDni) {
        invalidProperty = PropLiczbaDni;
        msg = QStringLiteral("Minimalna liczba dni co ile użytkownik powinien zmieniać hasło to : ")
            + QString::number(MinLiczbaDni) + QStringLiteral(" dni.");
        return false;
    }
    // The record's Haslo is replaced only once every rule has passed.
    props.setHaslo(props.HasloNowe1());
    return true;
}

bool user::ValidHaslo(const userProps &props, bool checkOldPass, int &invalidProperty, QString &msg)
{
    // The old password comes first, so a wrong one is reported even when the new ones do not
    // match.
    if (checkOldPass && !UserPersist::SprawdzHaslo(props)) {
        invalidProperty = PropHaslo;
        msg = kWrongPassword;
        return false;
    }
    if (props.HasloNowe1().isEmpty()) {
        invalidProperty = PropHasloNowe;
        msg = QStringLiteral("Hasło nie może być puste.");
        return false;
    }
    if (props.HasloNowe1() != props.HasloNowe2()) {
        invalidProperty = PropHasloNowe;
        msg = kNotConfirmed;
        return false;
    }
    return true;
}

bool user::BackupUserDB(QString &backupName, QString *error)
{
    // why carries the reason out of the logged work, so it can reach `error` afterwards.
    QString why;
    const bool ok = Functions::Logged(kOwner, "BackupUserDB", [&] {
        if (!IsAdminCaller()) {
            why = NoRightsMessage;
            return failed("BackupUserDB", NoRightsMessage);
        }
        const QDateTime at = UserDbFiles::now();
        backupName = UserDbFiles::copyName(at);
        if (!UserDbFiles::copyToBackup(backupName, true, why))
            return failed("BackupUserDB", why);
        std::shared_ptr<Recordset> list;
        // If no list could be loaded, rows stays empty and appendToList starts a new list with the
        // standard fields.
        LoadUserBackupDBList(list);
        std::optional<Recordset> rows;
        if (list)
            rows = *list;
        if (!UserDbFiles::appendToList(rows, backupName, at, why))
            return failed("BackupUserDB", why);
        return true;
    });
    if (!ok && error)
        *error = why.isEmpty() ? QStringLiteral("Nieznany błąd.") : why;
    return ok;
}

bool user::RestoreBackupUserDB(const QString &backupName)
{
    // Checks run in order: rights, a name the backup folder accepts, a file holding the users
    // table. Only then is the copy made, so any earlier failure leaves the live users file as it
    // was.
    return Functions::Logged(kOwner, "RestoreBackupUserDB", [&] {
        if (!IsAdminCaller())
            return failed("RestoreBackupUserDB", NoRightsMessage);
        const QString source = UserDbFiles::backupPath(backupName);
        if (source.isEmpty())
            return failed("RestoreBackupUserDB", QStringLiteral("Nieprawidłowa nazwa kopii: \"%1\".").arg(backupName));
        QString error;
        if (!UserDbFiles::isUsersDatabase(source, error))
            return failed("RestoreBackupUserDB", error);
        if (!UserDbFiles::replaceFile(source, UserDbFiles::userDbPath(), error))
            return failed("RestoreBackupUserDB", error);
        return true;
    });
}

bool user::LoadUserBackupDBList(std::shared_ptr<Recordset> &list)
{
    // The rows are sorted on Czas and the cursor is put on the first.
    if (auto rows = UserDbFiles::readList()) {
        auto sorted = std::make_shared<Recordset>(std::move(*rows));
        sorted->sort({{QStringLiteral("Czas"), true}});
        sorted->moveFirst();
        list = std::move(sorted);
        return true;
    }
    // A missing list, or one lacking a required field, is replaced by a new empty one.
    return CreateUserBackupDBList(list);
}

bool user::CreateUserBackupDBList(std::shared_ptr<Recordset> &list)
{
    QString error;
    // The empty list is written and then read back, so the caller gets what is now on disk; a
    // failed write or read leaves `list` untouched.
    if (!UserDbFiles::writeList(Recordset(UserDbFiles::listFields()), error))
        return failed("LoadUserBackupDBList", error);
    auto rows = UserDbFiles::readList(&error);
    if (!rows)
        return failed("LoadUserBackupDBList", error);
    list = std::make_shared<Recordset>(std::move(*rows));
    return true;
}
