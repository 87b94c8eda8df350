#pragma once
// All SQL on the accounts of "user.dat" (table T_User). Every operation opens its own
// connection (Global::OpenUserDB) and lets it go before returning, also after a failure.
// Logins are bound as parameters and compared without regard to letter case (collation
// CODE); an empty login is bound as null and so matches no row. Passwords never appear
// in SQL: a row is read by its login and its stored form is checked in code.
//
// A failure is logged and comes back as false with the operation's sentence, a line
// break and the description in square brackets. The messages are cleared on entry,
// except by IsLoged, which leaves it alone on success.
#include "users/userprops.h"
#include <QString>
#include <memory>

class UserPersist {
public:
    // Fills the record (created when empty) from the row of its login: login, full name,
    // expiry date, days and the expiry flag. False with an empty message: no such login.
    static bool Load(std::shared_ptr<userProps> &props, QString &msg);
    // Refuses a login that exists in any letter case; otherwise adds the account with the
    // new form of the record's Haslo. One transaction.
    static bool Insert(const userProps &props, QString &msg);
    // Full name, expiry date and days; the stored password is not touched.
    static bool Update(const userProps &props, QString &msg);
    // Takes the account's stored days into the record, then stores the new form of the
    // record's Haslo and the expiry counted from today. Fails when the login has no row.
    static bool UpdatePass(userProps &props, QString &msg);
    static bool Delete(const QString &login, QString &msg);
    // True when the record's login has a row whose stored form matches its Haslo (either
    // form). Failures are logged only.
    static bool SprawdzHaslo(const userProps &props);
    // The login check: true when the row of the login matches the record's Haslo; the
    // record then gets the full name and expiry date of the row (its login and password
    // stay as the caller wrote them). A match of the older form is replaced by the new
    // form in the same step.
    static bool IsLoged(userProps &props, QString &msg);
};
