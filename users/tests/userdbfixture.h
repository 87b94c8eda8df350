#pragma once
// A data folder with a fresh "user.dat" made from the shipped template (the account
// "Admin" with the older fixed digest of its empty password), and the administrator as
// the logged-in user. New hashes use few iterations so the tests stay quick.
#include "platform/core/appconfig.h"
#include "platform/crypt/secrethash.h"
#include "platform/db/connection.h"
#include "schema/templates.h"
#include "shell/global.h"
#include "testsupport/tempdatafolder.h"
#include "users/haslodigest.h"
#include "users/logeduserprops.h"
#include "users/userdbfiles.h"
#include <QDir>
#include <gtest/gtest.h>
#include <memory>

class UserDbTest : public ::testing::Test {
protected:
    testsupport::TempDataFolder folder;

    void SetUp() override
    {
        HasloDigest::setIterations(1000);
        QString error;
        ASSERT_TRUE(Templates::copyTo(Templates::UsersTemplate, folder.file(QStringLiteral("user.dat")), &error))
            << error.toStdString();
        loginAs(QStringLiteral("Admin"));
    }

    void TearDown() override
    {
        Global::gLogedUser.reset();
        UserDbFiles::setClock({});
        HasloDigest::setIterations(SecretHash::DefaultIterations);
    }

    static void loginAs(const QString &login, bool systemOn = true)
    {
        auto u = std::make_shared<LogedUserProps>(QStringLiteral("jkowalski"));
        u->setSystemUzytkownikow(systemOn);
        u->setUzytkownik(login);
        Global::gLogedUser = u;
    }

    std::shared_ptr<db::Connection> openUserDb() const
    {
        return db::Connection::open(folder.file(QStringLiteral("user.dat")), AppConfig::databasePassword());
    }

    // Writes a row directly, as an older program or a damaged file left it.
    void putRow(const QString &login, const QString &haslo, const Value &zmianaHasla, int days = 0,
                const QString &pelnaNazwa = QString()) const
    {
        openUserDb()->execute(QStringLiteral("Insert Into T_User (Login, Haslo, PelnaNazwa, ZmianaHasla, "
                                             "ZmianaHaslaIleDni) Values (?,?,?,?,?)"),
                              {Value(login), Value(haslo), pelnaNazwa.isEmpty() ? Value::null() : Value(pelnaNazwa),
                               zmianaHasla, Value(days)});
    }

    Value column(const QString &login, const QString &name) const
    {
        return openUserDb()->scalar(QStringLiteral("Select ") + name
                                        + QStringLiteral(" From T_User Where Login = ? COLLATE CODE"),
                                    {Value(login)});
    }

    QString storedHaslo(const QString &login) const { return column(login, QStringLiteral("Haslo")).text(); }

    QString lastUser() const
    {
        return openUserDb()->scalar(QStringLiteral("Select OstatniUzytkownik From T_Ustawienia Where Id = 1")).text();
    }

    void makeBackupFolder() const { ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("Backup"))); }

    static QDateTime today(int plusDays = 0) { return QDateTime(QDate::currentDate().addDays(plusDays), QTime(0, 0)); }
};
