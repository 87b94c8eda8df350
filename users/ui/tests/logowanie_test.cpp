// The start-up login step against a migrated branch database and its settings.
#include "platform/crypt/secrethash.h"
#include "platform/db/connection.h"
#include "schema/testing/migrateddb.h"
#include "settings/ustawienia.h"
#include "shell/global.h"
#include "testsupport/scripted.h"
#include "users/haslodigest.h"
#include "users/logeduserprops.h"
#include "users/ui/dlghaslo.h"
#include "users/ui/dlglogin.h"
#include "users/ui/logowanie.h"
#include "users/userdbfiles.h"
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

// Each test gets a migrated branch database and a scripted UI. SetUp makes hashing cheap and
// removes the retry wait. TearDown restores both and clears the global logged user, so no test
// sees another test's state.
class StartupLogin : public ::testing::Test {
protected:
    schematesting::MigratedDb branch;
    testsupport::Scripted script;

    void SetUp() override
    {
        // A low iteration count keeps HasloDigest::make fast in tests. TearDown puts back
        // SecretHash::DefaultIterations.
        HasloDigest::setIterations(1000);
        // The policy returns a zero delay for every attempt count, so failed logins do not slow
        // the tests.
        Logowanie::setThrottlePolicy([](int) { return std::chrono::milliseconds(0); });
    }

    void TearDown() override
    {
        // LogowanieOK() sets this global, so it has to be cleared between tests.
        Global::gLogedUser.reset();
        Logowanie::setThrottlePolicy({});
        HasloDigest::setIterations(SecretHash::DefaultIterations);
    }

    // The settings row as the program would have stored it.
    void settings(quint8 systemUzytkownikow, quint8 createUserDat)
    {
        // Loads the settings and saves once with a code set, then marks the row non-empty and
        // saves the two flags the start-up reads. Each failure stops the helper with the returned
        // message.
        std::shared_ptr<ustawieniaProps> s;
        QString msg;
        ASSERT_TRUE(ustawienia::Load(s, msg)) << msg.toStdString();
        s->setKodDuzedavivaa(QStringLiteral("123"));
        ASSERT_TRUE(ustawienia::Save(s, msg)) << msg.toStdString();
        s->setIsEmpty(false);
        s->setSystemUzytkownikow(systemUzytkownikow);
        s->setCreateUserDAT(createUserDat);
        ASSERT_TRUE(ustawienia::Save(s, msg)) << msg.toStdString();
    }

    Value setting(const QString &column) const
    {
        // The column name is pasted into the SQL, so callers pass only fixed names.
        return Global::gDBConnection->scalar(QStringLiteral("Select ") + column + QStringLiteral(" From T_Ustawienia"));
    }

    std::shared_ptr<db::Connection> users() const { return branch.open(QStringLiteral("user.dat")); }

    void freshUsersDb() { branch.addUsersDb(); }

    static void logIn(QDialog &d, const QString &haslo)
    {
        // The cast holds only when the script delivers the login dialog here, so the queued dialog
        // order must match the start-up's order.
        auto &dlg = static_cast<dlgLogin &>(d);
        dlg.txtHaslo->setText(haslo);
        dlg.btnOk->click();
    }
};

TEST_F(StartupLogin, AccountsOffStartWithoutALogin)
{
    // With accounts off, the start succeeds with no dialog, the user is not an administrator, and
    // no user.dat is created even though CreateUserDAT is 1.
    settings(0, 1);
    EXPECT_TRUE(Logowanie::LogowanieOK());
    ASSERT_TRUE(Global::gLogedUser);
    EXPECT_FALSE(Global::gLogedUser->SystemUzytkownikow());
    EXPECT_FALSE(Global::gLogedUser->IsAdmin());
    EXPECT_FALSE(QFile::exists(branch.file(QStringLiteral("user.dat"))));
}

TEST_F(StartupLogin, AFreshUsersDatabaseKeepsTheOldOneAndAdminMustSetAPassword)
{
    freshUsersDb();
    // jan goes into the old database to show that the fresh one replaces it.
    users()->execute(QStringLiteral("Insert Into T_User (Login, Haslo, ZmianaHasla, ZmianaHaslaIleDni) "
                                    "Values ('jan', 'x', '2099-12-31 00:00:00', 0)"));
    settings(1, 1);
    // On a fresh database the login dialog proposes Admin and takes an empty password. The
    // password dialog that follows must then set a new one.
    script.expectDialog([](QDialog &d) {
        EXPECT_EQ(static_cast<dlgLogin &>(d).txtLogin->text(), QStringLiteral("Admin"));
        logIn(d, QString());
    });
    script.expectDialog([](QDialog &d) {
        auto &dlg = static_cast<dlgHaslo &>(d);
        EXPECT_TRUE(dlg.txtHaslo->isEnabled());
        dlg.txtNoweHaslo1->setText(QStringLiteral("Mocne1"));
        dlg.txtNoweHaslo2->setText(QStringLiteral("Mocne1"));
        dlg.cmdZapisz->click();
    });
    script.expectMessage(QStringLiteral("Hasło zostało zmienione."));
    EXPECT_TRUE(Logowanie::LogowanieOK());
    EXPECT_TRUE(Global::gLogedUser->IsAdmin());
    EXPECT_TRUE(Global::gLogedUser->SystemUzytkownikow());
    // CreateUserDAT is reset to 0, so the next start does not replace the database again.
    EXPECT_EQ(setting(QStringLiteral("CreateUserDAT")).toInt64(), 0);
    EXPECT_EQ(users()->scalar(QStringLiteral("Select Count(*) From T_User Where Login = 'jan'")).toInt64(), 0);

    // The old user.dat survives as exactly one copy in Backup, and the backup list records its
    // name.
    const QStringList copies = QDir(branch.file(QStringLiteral("Backup"))).entryList(QDir::Files);
    ASSERT_EQ(copies.size(), 1);
    EXPECT_TRUE(copies.first().startsWith(QStringLiteral("user.dat_")));
    auto list = UserDbFiles::readList();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->value(QStringLiteral("NazwaDBBackup")).text(), copies.first());
}

TEST_F(StartupLogin, AMissingUsersDatabaseRefusesTheStart)
{
    // Accounts are on, no database is to be created and no user.dat exists, so the start is
    // refused with a message.
    settings(1, 0);
    script.expectMessage(QStringLiteral("Nie można zalogować się do programu.\nNie odnaleziono pliku user.dat.\n"
                                        "Proszę skontaktować się z administratorem lub dostawcą oprogramowania."),
                         ui::MsgOk, 64);
    EXPECT_FALSE(Logowanie::LogowanieOK());
}

TEST_F(StartupLogin, AnExpiredPasswordMustBeChangedOrTheStartEnds)
{
    freshUsersDb();
    // A past change date with a 30-day period makes the password expired at login.
    users()->execute(QStringLiteral("Insert Into T_User (Login, Haslo, ZmianaHasla, ZmianaHaslaIleDni) "
                                    "Values ('jan', ?, '2001-01-01 00:00:00', 30)"),
                     {Value(HasloDigest::make(QStringLiteral("Kot")))});
    // The last user is read from here, which is why the login dialog proposes jan.
    users()->execute(QStringLiteral("Update T_Ustawienia Set OstatniUzytkownik = 'jan'"));
    settings(1, 0);
    script.expectDialog([](QDialog &d) {
        EXPECT_EQ(static_cast<dlgLogin &>(d).txtLogin->text(), QStringLiteral("jan"));
        logIn(d, QStringLiteral("Kot"));
    });
    // Cancelling the forced password change ends the start.
    script.expectDialog([](QDialog &d) { static_cast<dlgHaslo &>(d).cmdAnuluj->click(); });
    EXPECT_FALSE(Logowanie::LogowanieOK());

    // A second start where the login dialog is simply closed must fail as well.
    script.expectDialog([](QDialog &d) { d.close(); });
    EXPECT_FALSE(Logowanie::LogowanieOK()) << "giving up the login ends the start too";
}
