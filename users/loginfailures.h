#pragma once
// Failed logins in a row, per login, kept in "user.dat" so that closing and starting the
// program again does not reset the wait that guards the login against guessing. The
// row holds the count and the moment before which no new attempt is taken; a good login
// removes it. Logins compare without regard to letter case.
//
// The table T_LoginFailures is added to "user.dat" (whichever version made it) on first
// use. A users database that cannot be read or
// written leaves the count in the dialog alone (the failure is logged): the login
// itself reports such a database.
#include <QDateTime>
#include <QString>

class LoginFailures {
public:
    struct State {
        int failures = 0;
        QDateTime waitUntil;  // invalid when there is nothing to wait for
    };

    static State Load(const QString &login);
    static void Save(const QString &login, const State &state);
    static void Clear(const QString &login);

    // The statement that makes the table, shared by the template and the upgrade.
    static QString CreateTableSql();
};
