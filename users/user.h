#pragma once
// The service of the user accounts: the rules of an account and of a password change,
// the login check, the reads and writes through UserPersist, and the backups of the
// users database. Stateless; every operation answers with a Boolean and hands a
// user-readable message back through `msg`.
//
// Rights: adding, saving and deleting accounts, backing up and restoring the users
// database, and setting another account's password are for the administrator
// (Global::gLogedUser->IsAdmin()) and are refused here for anyone else, whatever the
// windows show. Anyone may change the password of the account they are logged in with,
// giving its current password.
#include "platform/recordset/recordset.h"
#include "users/userprops.h"
#include <QString>
#include <memory>

class user {
public:
    // Field codes of ValidUser and ValidHaslo, for the dialogs to focus.
    enum InvalidProperty {
        PropLogin = 0,
        PropPelnaNazwa = 1,
        PropHaslo = 2,       // the old password
        PropHasloNowe = 3,   // the new password and its confirmation
        PropLiczbaDni = 4,   // days between forced changes
    };
    static constexpr int MinLiczbaDni = 30;

    static inline const QString AdminLogin = QStringLiteral("Admin");
    static inline const QString NoRightsMessage =
        QStringLiteral("Operacja dostępna jest tylko dla administratora systemu.");

    // True when the logged-in user of this run is the administrator.
    static bool IsAdminCaller();
    // Logins match without regard to letter case, as the users database compares them.
    static bool SameLogin(const QString &a, const QString &b);

    // Reads the account whose login is set in the record (created when empty); false
    // with an empty message when there is no such login.
    static bool Load(std::shared_ptr<userProps> &props, QString &msg);
    // A new account (IsNew) with the record's Haslo, or the full name and expiry of an
    // existing one (its password is kept). Administrator only.
    static bool Save(const userProps &props, bool IsNew, QString &msg);
    // Administrator only; protecting the account "Admin" is the caller's part.
    static bool Delete(const QString &login, QString &msg);
    // Stores HasloNowe1 as the account's password with a new expiry from its days. The
    // administrator may set any account's password; anyone else only their own, and only
    // when the record's Haslo is its current password.
    static bool UpdatePass(userProps &props, QString &msg);
    // The login check; on success records the login as the last user. The account
    // "Admin" logging in with an empty password is due for a change at once.
    static bool IsLoged(userProps &props, QString &msg);

    // The account rules: login, full name, the new password confirmed, at least 30 days
    // when the password expires. On success HasloNowe1 becomes the record's Haslo.
    static bool ValidUser(userProps &props, int &invalidProperty, QString &msg);
    // The password-change rules: the old password (only when `checkOldPass`), a new
    // password that is not empty and is confirmed exactly.
    static bool ValidHaslo(const userProps &props, bool checkOldPass, int &invalidProperty, QString &msg);

    // Copies "user.dat" into "Backup" (made when missing) and lists the copy in
    // "usrbackup.dat"; the copy's name comes back at once. False (logged, the reason in
    // `error` when given) on any failure, also when the list could not be written.
    // Administrator only.
    static bool BackupUserDB(QString &backupName, QString *error = nullptr);
    // Copies the named copy of "Backup" over "user.dat", after checking that it is a
    // users database. The list keeps its rows. Administrator only.
    static bool RestoreBackupUserDB(const QString &backupName);
    // The list of copies, newest first. A missing or unusable list is replaced by a new
    // empty one (only once that one is written); false when that fails.
    static bool LoadUserBackupDBList(std::shared_ptr<Recordset> &list);

private:
    static bool CreateUserBackupDBList(std::shared_ptr<Recordset> &list);
};
