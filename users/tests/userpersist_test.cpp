// Accounts in "user.dat": round trips, the login check with both stored forms, rights.
#include "schema/tablerebuild.h"
#include "users/tests/userdbfixture.h"
#include "users/user.h"
#include "users/userpersist.h"
#include "users/users.h"
#include <gtest/gtest.h>

namespace {

// Builds a record for user::Save. The expiry obligation is set exactly when days is nonzero, so
// account(login, haslo, name, 45) carries ObowiazekZmianyHasla 1 and account(login, haslo) carries
// 0.
userProps account(const QString &login, const QString &haslo, const QString &pelnaNazwa = QStringLiteral("Jan K"),
                  int days = 0)
{
    userProps p;
    p.setLogin(login);
    p.setHaslo(haslo);
    p.setPelnaNazwa(pelnaNazwa);
    p.setZmianaHaslaIle(days);
    p.setObowiazekZmianyHasla(days != 0 ? 1 : 0);
    return p;
}

// Fills a fresh record with only the login and the plain password and runs user::IsLoged on it.
// The record is copied to out after the call, so tests can read what IsLoged put there, such as
// the login and the due flag.
bool logIn(const QString &login, const QString &haslo, QString &msg, userProps *out = nullptr)
{
    userProps p;
    p.setLogin(login);
    p.setHaslo(haslo);
    const bool ok = user::IsLoged(p, msg);
    if (out)
        *out = p;
    return ok;
}

}  // namespace

class Accounts : public UserDbTest {};

TEST_F(Accounts, InsertLoadUpdateDeleteRoundTrip)
{
    QString msg;
    // Passing true adds a new row; the stored Haslo must be a pbkdf2-sha256 string that does not
    // contain the plain password.
    ASSERT_TRUE(user::Save(account(QStringLiteral("O'Brien"), QStringLiteral("Kot1"), QStringLiteral("Jan O'Brien"), 45),
                           true, msg))
        << msg.toStdString();
    const QString stored = storedHaslo(QStringLiteral("O'Brien"));
    EXPECT_TRUE(stored.startsWith(QStringLiteral("pbkdf2-sha256$")));
    EXPECT_FALSE(stored.contains(QStringLiteral("Kot1")));

    auto p = std::make_shared<userProps>();
    // The lower-case login finds the row, and Load hands back the login with the case it was
    // stored in.
    p->setLogin(QStringLiteral("o'brien"));
    ASSERT_TRUE(user::Load(p, msg));
    EXPECT_EQ(p->login(), QStringLiteral("O'Brien")) << "stored as typed, found in any case";
    EXPECT_EQ(p->PelnaNazwa(), QStringLiteral("Jan O'Brien"));
    EXPECT_EQ(p->ZmianaHaslaIle(), 45);
    EXPECT_EQ(p->ObowiazekZmianyHasla(), 1);
    EXPECT_FALSE(p->IsHasloDoZmiany());
    // A loaded record carries no password, so a later Save without a new password must leave the
    // stored digest alone, as checked below.
    EXPECT_TRUE(p->Haslo().isEmpty());

    // Editing keeps the password and restarts the expiry from today.
    openUserDb()->execute(QStringLiteral("Update T_User Set ZmianaHasla = '2001-01-01 00:00:00'"));
    p->setPelnaNazwa(QStringLiteral("Jan Nowy"));
    ASSERT_TRUE(user::Save(*p, false, msg)) << msg.toStdString();
    EXPECT_EQ(storedHaslo(QStringLiteral("O'Brien")), stored);
    EXPECT_EQ(column(QStringLiteral("O'Brien"), QStringLiteral("PelnaNazwa")).text(), QStringLiteral("Jan Nowy"));
    // ZmianaHaslaIle came back as 45 from Load, so the saved expiry is midnight today plus 45
    // days, replacing the 2001 value written just above.
    EXPECT_EQ(column(QStringLiteral("O'Brien"), QStringLiteral("ZmianaHasla")).dateTime(), today(45));

    // Deleting in upper case removes the row; the column read then finds nothing and returns null.
    ASSERT_TRUE(user::Delete(QStringLiteral("O'BRIEN"), msg));
    EXPECT_TRUE(column(QStringLiteral("O'Brien"), QStringLiteral("Login")).isNull());
}

TEST_F(Accounts, MissingLoginsAndDuplicates)
{
    // Preset text shows that Load clears msg when the login is simply unknown.
    QString msg = QStringLiteral("stare");
    auto p = std::make_shared<userProps>();
    p->setLogin(QStringLiteral("nikt"));
    EXPECT_FALSE(user::Load(p, msg));
    EXPECT_TRUE(msg.isEmpty()) << "an unknown login is no error";
    // Saving with false updates a row that does not exist, and this still counts as success.
    EXPECT_TRUE(user::Save(account(QStringLiteral("nikt"), QString()), false, msg)) << "update of no row";
    EXPECT_TRUE(user::Delete(QStringLiteral("nikt"), msg));

    // "ADMIN" clashes with the template's "Admin" in another case; the message names the login as
    // typed and the table keeps its one row.
    EXPECT_FALSE(user::Save(account(QStringLiteral("ADMIN"), QStringLiteral("x")), true, msg));
    EXPECT_EQ(msg, QStringLiteral("W systemie istnieje już użytkownik o takiej nazwie: ADMIN\n"
                                  "Proszę zmienić nazwę użytkownika."));
    EXPECT_EQ(openUserDb()->scalar(QStringLiteral("Select Count(*) From T_User")).toInt64(), 1);

    userProps missing;
    missing.setLogin(QStringLiteral("nikt"));
    missing.setHasloNowe1(QStringLiteral("x"));
    // A password change for a missing login fails with the general change error, its details
    // following the opening bracket.
    EXPECT_FALSE(user::UpdatePass(missing, msg));
    EXPECT_TRUE(msg.startsWith(QStringLiteral("Wystąpił błąd podczas zmiany hasła!\n[")));
}

TEST_F(Accounts, ALoginLongerThanItsColumnIsRefused)
{
    QString msg;
    // A 31-character login: Save fails with the adding error, its details in brackets.
    EXPECT_FALSE(user::Save(account(QString(31, QLatin1Char('a')), QStringLiteral("x")), true, msg));
    EXPECT_TRUE(msg.startsWith(QStringLiteral("Wystąpił błąd podczas dodawania nowego użytkownika!\n[")));
}

TEST_F(Accounts, ARowWithoutExpiryDateCannotLoadOrLogIn)
{
    // The row has a null ZmianaHasla; Load and IsLoged both fail, each with its own error prefix.
    putRow(QStringLiteral("jan"), HasloDigest::make(QStringLiteral("kot")), Value::null());
    auto p = std::make_shared<userProps>();
    p->setLogin(QStringLiteral("jan"));
    QString msg;
    EXPECT_FALSE(user::Load(p, msg));
    EXPECT_TRUE(msg.startsWith(QStringLiteral("Wystąpił błąd podczas odczytu danych użytkownika!\n[")));
    EXPECT_FALSE(logIn(QStringLiteral("jan"), QStringLiteral("kot"), msg));
    EXPECT_TRUE(msg.startsWith(QStringLiteral("Wystąpił błąd podczas logowania!\n[")));
}

TEST_F(Accounts, ListForTheAdministratorOnly)
{
    // Adds a second row next to the template's Admin, so the administrator's list holds 2 rows
    // with Login and PelnaNazwa among its fields.
    putRow(QStringLiteral("jan"), HasloDigest::make(QStringLiteral("kot")), Value(today(1)), 0, QStringLiteral("Jan"));
    std::shared_ptr<Recordset> list;
    QString msg;
    ASSERT_TRUE(users::Load(list, msg));
    ASSERT_TRUE(list);
    EXPECT_EQ(list->recordCount(), 2);
    EXPECT_GE(list->fieldIndex(QStringLiteral("Login")), 0);
    EXPECT_GE(list->fieldIndex(QStringLiteral("PelnaNazwa")), 0);

    // For a user who is not the administrator, Load still returns true but leaves the list null.
    loginAs(QStringLiteral("jan"));
    ASSERT_TRUE(users::Load(list, msg));
    EXPECT_FALSE(list);

    loginAs(QStringLiteral("Admin"));
    // With "user.dat" removed, Load returns true and gives no list.
    QFile::remove(folder.file(QStringLiteral("user.dat")));
    std::shared_ptr<Recordset> none;
    EXPECT_TRUE(users::Load(none, msg)) << "a missing users database gives no list and no error";
    EXPECT_FALSE(none);
}

TEST_F(Accounts, OperationsCheckTheAdministratorThemselves)
{
    putRow(QStringLiteral("jan"), HasloDigest::make(QStringLiteral("Kot")), Value(today(10)));
    putRow(QStringLiteral("ewa"), HasloDigest::make(QStringLiteral("Mysz")), Value(today(10)));
    loginAs(QStringLiteral("jan"));
    QString msg;
    // Logged in as jan, adding and deleting accounts are refused with NoRightsMessage.
    EXPECT_FALSE(user::Save(account(QStringLiteral("nowy"), QStringLiteral("x")), true, msg));
    EXPECT_EQ(msg, user::NoRightsMessage);
    EXPECT_FALSE(user::Delete(QStringLiteral("ewa"), msg));
    EXPECT_EQ(msg, user::NoRightsMessage);
    // The Backup folder is made first, so a refused backup cannot be put down to a missing folder;
    // no usrbackup.dat may appear.
    makeBackupFolder();
    QString name;
    EXPECT_FALSE(user::BackupUserDB(name));
    EXPECT_FALSE(QFile::exists(folder.file(QStringLiteral("usrbackup.dat"))));

    userProps other;
    other.setLogin(QStringLiteral("ewa"));
    other.setHaslo(QStringLiteral("Mysz"));
    other.setHasloNowe1(QStringLiteral("Nowe"));
    EXPECT_FALSE(user::UpdatePass(other, msg));
    EXPECT_EQ(msg, user::NoRightsMessage);

    userProps own;
    // jan may change their own password, even with the login in upper case, but only if the old
    // password matches; with "Kot" it succeeds and "Nowe" then logs in.
    own.setLogin(QStringLiteral("JAN"));
    own.setHaslo(QStringLiteral("zle"));
    own.setHasloNowe1(QStringLiteral("Nowe"));
    EXPECT_FALSE(user::UpdatePass(own, msg)) << "own password, but the old one is wrong";
    EXPECT_EQ(msg, QStringLiteral("Podano niepoprawne hasło."));
    own.setHaslo(QStringLiteral("Kot"));
    ASSERT_TRUE(user::UpdatePass(own, msg)) << msg.toStdString();
    EXPECT_TRUE(logIn(QStringLiteral("jan"), QStringLiteral("Nowe"), msg));
    // Three rows, Admin, jan and ewa, show that none of the refused calls added or removed an
    // account.
    EXPECT_EQ(openUserDb()->scalar(QStringLiteral("Select Count(*) From T_User")).toInt64(), 3);
}

TEST_F(Accounts, AdministratorSetsAnotherPasswordWithNewExpiry)
{
    // jan's expiry was yesterday and the interval is 40 days. The administrator sets "Pies"
    // without giving the old password, and the expiry moves to midnight today plus 40.
    putRow(QStringLiteral("jan"), HasloDigest::make(QStringLiteral("Kot")), Value(today(-1)), 40);
    userProps p;
    p.setLogin(QStringLiteral("jan"));
    p.setHasloNowe1(QStringLiteral("Pies"));
    QString msg;
    ASSERT_TRUE(user::UpdatePass(p, msg)) << msg.toStdString();
    EXPECT_EQ(column(QStringLiteral("jan"), QStringLiteral("ZmianaHasla")).dateTime(), today(40));
    EXPECT_FALSE(logIn(QStringLiteral("jan"), QStringLiteral("Kot"), msg));
    EXPECT_TRUE(logIn(QStringLiteral("jan"), QStringLiteral("Pies"), msg));
}

class Login : public UserDbTest {};

TEST_F(Login, GoodWrongUnknownAndExpired)
{
    // Jan expires in 5 days and ewa today; the last case shows that a password on its expiry day
    // still logs in but is marked due.
    putRow(QStringLiteral("Jan"), HasloDigest::make(QStringLiteral("Kot")), Value(today(5)), 30, QStringLiteral("Jan K"));
    putRow(QStringLiteral("ewa"), HasloDigest::make(QStringLiteral("Mysz")), Value(today(0)), 30);
    const struct {
        const char *name;
        QString login, haslo;
        bool ok;
        QString msg;
        bool due;
    } cases[] = {
        {"good password, login in other case", "JAN", "Kot", true, QString(), false},
        {"wrong password", "Jan", "kot", false, QStringLiteral("Niepoprawny użytkownik lub hasło"), false},
        {"unknown login", "nikt", "Kot", false, QStringLiteral("Niepoprawny użytkownik lub hasło"), false},
        {"empty login", "", "", false, QStringLiteral("Niepoprawny użytkownik lub hasło"), false},
        {"expired password logs in and is due", "ewa", "Mysz", true, QString(), true},
    };
    // On success msg stays empty, the record keeps the login as typed (for example "JAN", not
    // "Jan"), and that typed login is written as the last user.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        userProps p;
        QString msg;
        EXPECT_EQ(logIn(c.login, c.haslo, msg, &p), c.ok);
        EXPECT_EQ(msg, c.msg);
        if (c.ok) {
            EXPECT_EQ(p.login(), c.login) << "the login stays as typed";
            EXPECT_EQ(p.IsHasloDoZmiany(), c.due);
            EXPECT_EQ(lastUser(), c.login) << "recorded as the last user";
        }
    }
}

TEST_F(Login, AFailedLastUserWriteFailsTheLogin)
{
    putRow(QStringLiteral("jan"), HasloDigest::make(QStringLiteral("Kot")), Value(today(5)));
    // Without T_Ustawienia the last user cannot be recorded, so a correct password still fails
    // with the settings error.
    openUserDb()->exec(QStringLiteral("Drop Table T_Ustawienia"));
    QString msg;
    EXPECT_FALSE(logIn(QStringLiteral("jan"), QStringLiteral("Kot"), msg));
    EXPECT_TRUE(msg.startsWith(QStringLiteral("Wystąpił błąd podczas modyfikowania ustawień programu!\n[")));
}

TEST_F(Login, OlderDigestVerifiesOnceAndIsReplaced)
{
    // The older digest is built from the lower-case login and the password. The stored row uses
    // "Łucja" with a capital letter, so the check must fold the case of the login as well.
    const QString legacy = HasloDigest::legacy(QStringLiteral("łucja"), QStringLiteral("żółw"));
    putRow(QStringLiteral("Łucja"), legacy, Value(today(5)));
    QString msg;
    // "zolw" without the Polish letters does not match the older form, and the stored digest stays
    // as it was.
    EXPECT_FALSE(logIn(QStringLiteral("łucja"), QStringLiteral("zolw"), msg));
    EXPECT_EQ(storedHaslo(QStringLiteral("Łucja")), legacy) << "a failed login changes nothing";

    // The older form ignored letter case: the capitals still match it, once.
    ASSERT_TRUE(logIn(QStringLiteral("ŁUCJA"), QStringLiteral("ŻÓŁW"), msg)) << msg.toStdString();
    // After that one success the row holds the pbkdf2-sha256 form of the password exactly as it
    // was typed, "ŻÓŁW"; verify accepts it even when given an empty login.
    const QString upgraded = storedHaslo(QStringLiteral("Łucja"));
    EXPECT_TRUE(upgraded.startsWith(QStringLiteral("pbkdf2-sha256$")));
    EXPECT_EQ(HasloDigest::verify(QString(), QStringLiteral("ŻÓŁW"), upgraded), HasloDigest::Match::Yes);

    // From now on only "ŻÓŁW" logs in, and repeated logins leave the new digest untouched.
    EXPECT_FALSE(logIn(QStringLiteral("łucja"), QStringLiteral("żółw"), msg)) << "now the password as typed counts";
    EXPECT_TRUE(logIn(QStringLiteral("łucja"), QStringLiteral("ŻÓŁW"), msg));
    EXPECT_EQ(storedHaslo(QStringLiteral("Łucja")), upgraded) << "the new form is not rewritten";
}

TEST_F(Login, BuiltInAdminMustSetAPasswordAtFirstLogin)
{
    // The template stores the literal "Admin" as Haslo, the fixed older digest of the empty
    // password.
    ASSERT_EQ(storedHaslo(QStringLiteral("Admin")), QStringLiteral("Admin"));
    QString msg;
    EXPECT_FALSE(logIn(QStringLiteral("admin"), QString(), msg)) << "the fixed form needs \"Admin\" exactly";
    userProps p;
    // Exact "Admin" with an empty password logs in and is due, and the stored value is replaced by
    // a hash.
    ASSERT_TRUE(logIn(QStringLiteral("Admin"), QString(), msg, &p)) << msg.toStdString();
    EXPECT_TRUE(p.IsHasloDoZmiany()) << "the template's far expiry does not spare the empty password";
    EXPECT_TRUE(SecretHash::isHash(storedHaslo(QStringLiteral("Admin"))));

    // Until a password is set, every login of the empty password is due again.
    ASSERT_TRUE(logIn(QStringLiteral("admin"), QString(), msg, &p));
    EXPECT_TRUE(p.IsHasloDoZmiany());

    userProps change;
    change.setLogin(QStringLiteral("Admin"));
    change.setHasloNowe1(QStringLiteral("Mocne!1"));
    // UpdatePass is given no old password here and succeeds for Admin, whose current password is
    // empty; afterwards the new password is not due and the empty one is refused.
    ASSERT_TRUE(user::UpdatePass(change, msg)) << msg.toStdString();
    ASSERT_TRUE(logIn(QStringLiteral("Admin"), QStringLiteral("Mocne!1"), msg, &p));
    EXPECT_FALSE(p.IsHasloDoZmiany());
    EXPECT_FALSE(logIn(QStringLiteral("Admin"), QString(), msg));
}

TEST_F(Login, MissingUsersDatabaseFailsWithTheLoginMessage)
{
    // With no users database the login fails with the general login error prefix.
    QFile::remove(folder.file(QStringLiteral("user.dat")));
    QString msg;
    EXPECT_FALSE(logIn(QStringLiteral("Admin"), QString(), msg));
    EXPECT_TRUE(msg.startsWith(QStringLiteral("Wystąpił błąd podczas logowania!\n[")));
}

TEST_F(Accounts, AnOlderUsersFileLosesTheProgramsOwnCollationAndKeepsItsAccounts)
{
    // "user.dat" as earlier releases made it: the login declared with the program's CODE.
    {
        const auto c = openUserDb();
        // Rewrites T_User so that its login is declared with CODE instead of NOCASE, as an older
        // file has it.
        ASSERT_TRUE(schema::replaceCollation(*c, QStringLiteral("T_User"), QStringLiteral("NOCASE"),
                                             QStringLiteral("CODE")));
    }
    putRow(QStringLiteral("Łukasz"), QStringLiteral("x"), Value(QDateTime(QDate(2099, 1, 1), QTime(0, 0))));
    QString msg;
    auto p = std::make_shared<userProps>();
    p->setLogin(QStringLiteral("łukasz"));  // Polish letters still fold in the program's look-up
    // After one Load through the program, no schema text may still name COLLATE CODE, and both
    // accounts must remain.
    ASSERT_TRUE(user::Load(p, msg)) << msg.toStdString();
    const auto c = openUserDb();
    EXPECT_EQ(c->scalar(QStringLiteral("Select Count(*) From sqlite_master Where sql Like '%COLLATE CODE%'")).toInt64(),
              0);
    EXPECT_EQ(c->scalar(QStringLiteral("Select Count(*) From T_User")).toInt64(), 2);
    // The unique login still refuses another letter case of an existing one.
    EXPECT_THROW(c->execute(QStringLiteral("Insert Into T_User (Login) Values ('admin')")), db::Error);
    // Saving "ŁUKASZ" must be refused because "Łukasz" already exists.
    EXPECT_FALSE(user::Save(account(QStringLiteral("ŁUKASZ"), QStringLiteral("x")), true, msg));
}
