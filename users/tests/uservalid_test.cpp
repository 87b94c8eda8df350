// The account and password-change rules with their messages and field codes.
#include "users/tests/userdbfixture.h"
#include "users/user.h"
#include "users/userpersist.h"
#include <gtest/gtest.h>

namespace {

// Shared by both tests: the confirmation must match the new password exactly.
const QString kNotConfirmed = QStringLiteral(
    "Hasło nie zostało dokładnie potwierdzone.\n"
    "Upewnij się, że hasło i jego potwierdzenie dokładnie do siebie pasują.");

// One row of the account rules table. code -1 means no field is named, which is what ValidUser
// leaves when every rule passes.
struct AccountCase {
    const char *name;
    QString login, pelnaNazwa, nowe1, nowe2;
    int obowiazek, dni;
    bool valid;
    int code;
    QString msg;
};

}  // namespace

TEST(ValidUser, RulesInOrderWithTheirCodesAndMessages)
{
    const QString minDays = QStringLiteral("Minimalna liczba dni co ile użytkownik powinien zmieniać hasło to : 30 dni.");
    const std::vector<AccountCase> cases = {
        {"all empty: only the login is reported", "", "", "a", "b", 1, 0, false, 0,
         QStringLiteral("Nie podano nazwy użytkownika.")},
        {"blank login counts as empty", "   ", "Jan", "", "", 0, 0, false, 0,
         QStringLiteral("Nie podano nazwy użytkownika.")},
        {"no full name", "jan", "", "", "", 0, 0, false, 1, QStringLiteral("Nie podano pełnego opisu użytkownika.")},
        {"confirmation differs", "jan", "Jan", "tajne", "tajnE", 0, 0, false, 3, kNotConfirmed},
        {"29 days with expiry on", "jan", "Jan", "x", "x", 1, 29, false, 4, minDays},
        {"30 days with expiry on", "jan", "Jan", "x", "x", 1, 30, true, -1, QString()},
        {"expiry off: days do not matter", "jan", "Jan", "x", "x", 0, 5, true, -1, QString()},
        {"two empty password boxes", "jan", "Jan", "", "", 0, 0, true, -1, QString()},
        {"blanks around the password do not count", "jan", "Jan", " x ", "x", 0, 0, true, -1, QString()},
    };
    for (const AccountCase &c : cases) {
        SCOPED_TRACE(c.name);
        userProps p;
        p.setLogin(c.login);
        p.setPelnaNazwa(c.pelnaNazwa);
        // Haslo is preset to "stare" so the test can see whether a valid account copies the new
        // password over it, as checked after the call.
        p.setHaslo(QStringLiteral("stare"));
        p.setHasloNowe1(c.nowe1);
        p.setHasloNowe2(c.nowe2);
        p.setObowiazekZmianyHasla(c.obowiazek);
        p.setZmianaHaslaIle(c.dni);
        int code = -1;
        QString msg;
        EXPECT_EQ(user::ValidUser(p, code, msg), c.valid);
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(msg, c.msg);
        if (c.valid)
            EXPECT_EQ(p.Haslo(), p.HasloNowe1()) << "a valid account takes the new password";
        else
            EXPECT_EQ(p.Haslo(), QStringLiteral("stare"));
    }
}

class ValidHaslo : public UserDbTest {};

TEST_F(ValidHaslo, RulesInOrderWithTheirCodesAndMessages)
{
    // jan's current password is "Stare1"; each case looks the login up as "JAN", so the look-up
    // ignores case.
    putRow(QStringLiteral("jan"), HasloDigest::make(QStringLiteral("Stare1")), Value(today(100)));
    const struct {
        const char *name;
        bool checkOld;
        QString stare, nowe1, nowe2;
        bool valid;
        int code;
        QString msg;
    } cases[] = {
        {"wrong old password", true, "stare1", "n", "n", false, 2, QStringLiteral("Podano niepoprawne hasło.")},
        {"old password not asked: not read", false, "", "n", "n", true, -1, QString()},
        {"empty new password", false, "", "", "", false, 3, QStringLiteral("Hasło nie może być puste.")},
        {"right old password, empty new one", true, "Stare1", "", "", false, 3,
         QStringLiteral("Hasło nie może być puste.")},
        {"confirmation differs in case only", true, "Stare1", "Nowe", "nowe", false, 3, kNotConfirmed},
        {"all good", true, " Stare1 ", "Nowe", "Nowe", true, -1, QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        userProps p;
        p.setLogin(QStringLiteral("JAN"));
        p.setHaslo(c.stare);
        p.setHasloNowe1(c.nowe1);
        p.setHasloNowe2(c.nowe2);
        int code = -1;
        QString msg;
        EXPECT_EQ(user::ValidHaslo(p, c.checkOld, code, msg), c.valid);
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(msg, c.msg);
    }
}
