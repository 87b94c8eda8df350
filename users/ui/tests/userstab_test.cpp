// The users tab as the settings dialog hosts it, headless.
#include "platform/recordset/recordsetmodel.h"
#include "shell/functions.h"
#include "testsupport/scripted.h"
#include "users/tests/userdbfixture.h"
#include "users/ui/dlguzytkownik.h"
#include "users/ui/userstab.h"
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

// Each test gets a users tab on UserDbTest's database. SetUp adds jan, so the grid has two
// accounts beside Admin, as the delete test expects.
class UsersTabTest : public UserDbTest {
protected:
    testsupport::Scripted script;
    UsersTab tab;

    void SetUp() override
    {
        UserDbTest::SetUp();
        putRow(QStringLiteral("jan"), HasloDigest::make(QStringLiteral("Kot")), Value(today(5)), 0,
               QStringLiteral("Jan Kowalski"));
    }

    // Reads column 0 of the grid in its displayed order.
    QStringList logins() const
    {
        QStringList out;
        auto *m = tab.dgUsers->model();
        for (int r = 0; r < m->rowCount(); ++r)
            out << m->index(r, 0).data().toString();
        return out;
    }

    void select(const QString &login)
    {
        // The ASSERT returns only from this helper, so a missing login is reported while the test
        // goes on.
        const int row = logins().indexOf(login);
        ASSERT_GE(row, 0);
        tab.dgUsers->selectRow(row);
    }
};

TEST_F(UsersTabTest, WhatEachKindOfUserSees)
{
    // Each case gives first-run state, logged login and accounts switch, plus which widgets must
    // be visible and the user name the own-account panel shows.
    const struct {
        const char *name;
        bool firstRun;
        QString login;
        bool systemOn;
        bool grid, own, backups, box, ownPassword;
        QString shownUser;
    } cases[] = {
        {"first run", true, "jkowalski", false, false, true, false, true, false,
         Functions::NzStr(Value(Functions::GetWindowsUserName()))},
        {"administrator", false, "admin", true, true, false, true, true, false, QString()},
        {"user, accounts on", false, "jan", true, false, true, false, false, true, "jan"},
        {"user, accounts off", false, "jkowalski", false, false, true, false, true, false, "jkowalski"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        loginAs(c.login, c.systemOn);
        UsersTab t;
        // The second argument sets the switch's starting state, as prepare(false, 0) below leaves
        // it unchecked.
        t.prepare(c.firstRun, 1);
        EXPECT_EQ(t.dgUsers->isVisibleTo(&t), c.grid);
        EXPECT_EQ(t.Picture3->isVisibleTo(&t), c.grid);
        EXPECT_EQ(t.Picture5->isVisibleTo(&t), c.own);
        EXPECT_EQ(t.btnUserBackup->isVisibleTo(&t), c.backups);
        EXPECT_EQ(t.btnUserRestore->isVisibleTo(&t), c.backups);
        EXPECT_EQ(t.cbSystemUzytkownikow->isVisibleTo(&t), c.box);
        // The accounts switch is enabled in every case except the first run.
        EXPECT_EQ(t.cbSystemUzytkownikow->isEnabled(), !c.firstRun);
        // The own-account controls are checked only where that panel is visible.
        if (c.own) {
            EXPECT_EQ(t.btnZmianaHaslaUser->isVisibleTo(&t), c.ownPassword);
            EXPECT_EQ(t.lblUserNotAdmin->text(), c.shownUser);
        }
        // list() is non-null only for the administrator.
        EXPECT_EQ(t.list() != nullptr, c.login == QStringLiteral("admin")) << "only the administrator gets the list";
    }
}

TEST_F(UsersTabTest, TheSwitchEnablesTheAdministrationAtOnce)
{
    tab.prepare(false, 0);
    EXPECT_FALSE(tab.cbSystemUzytkownikow->isChecked());
    EXPECT_FALSE(tab.dgUsers->isEnabled());
    EXPECT_FALSE(tab.btnDodaj->isEnabled());
    // The spy records each switch change with the new value as a quint8.
    QSignalSpy spy(&tab, &UsersTab::systemUzytkownikowClicked);
    tab.cbSystemUzytkownikow->click();
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).value<quint8>(), 1);
    // Switching on enables the frame, the grid and all four buttons at once, before anything is
    // saved.
    for (QWidget *w : std::initializer_list<QWidget *>{tab.Frame7, tab.dgUsers, tab.btnDodaj, tab.btnEdytuj,
                                                       tab.btnKasuj, tab.btnZmianaHasla})
        EXPECT_TRUE(w->isEnabled());
    // The grid's text colour is kept to show that switching off greys the grid.
    const QColor enabledText = tab.dgUsers->palette().color(QPalette::Text);
    tab.cbSystemUzytkownikow->click();
    EXPECT_EQ(spy.at(1).at(0).value<quint8>(), 0);
    EXPECT_FALSE(tab.btnKasuj->isEnabled());
    EXPECT_NE(tab.dgUsers->palette().color(QPalette::Text), enabledText) << "greyed text";
}

TEST_F(UsersTabTest, DeletingAskesFirstAndProtectsAdmin)
{
    tab.prepare(false, 1);
    ASSERT_EQ(logins().size(), 2);
    // The answers are used in order: No to the first jan delete, Yes plus the protection notice
    // for Admin, then Yes for jan.
    script.expectMessage(QStringLiteral("Czy usunąć wybraną pozycję?"), ui::MsgNo, 292);
    script.expectMessage(QStringLiteral("Czy usunąć wybraną pozycję?"), ui::MsgYes, 292);
    script.expectMessage(QStringLiteral("Uwaga. Nie można usunąć użytkownika: Admin"), ui::MsgOk, 64);
    script.expectMessage(QStringLiteral("Czy usunąć wybraną pozycję?"), ui::MsgYes, 292);
    select(QStringLiteral("jan"));
    tab.btnKasuj->click();
    EXPECT_EQ(logins().size(), 2);
    select(QStringLiteral("Admin"));
    // Admin stays in the grid even after the Yes answer.
    tab.btnKasuj->click();
    EXPECT_EQ(logins().size(), 2);
    select(QStringLiteral("jan"));
    tab.btnKasuj->click();
    EXPECT_EQ(logins(), QStringList{QStringLiteral("Admin")});
    EXPECT_TRUE(column(QStringLiteral("jan"), QStringLiteral("Login")).isNull());
}

TEST_F(UsersTabTest, AddingReloadsTheGridAndBackupNamesTheCopy)
{
    tab.prepare(false, 1);
    // Adding opens the new-user dialog. After it saves, the tab reloads the grid.
    script.expectDialog([](QDialog &d) {
        auto &dlg = static_cast<dlgUzytkownik &>(d);
        dlg.txtLogin->setText(QStringLiteral("ewa"));
        dlg.txtPelnaNazwa->setText(QStringLiteral("Ewa"));
        dlg.cmdZapisz->click();
    });
    tab.btnDodaj->click();
    EXPECT_TRUE(logins().contains(QStringLiteral("ewa")));

    // The fixed clock makes the copy name predictable: "user.dat_" followed by the clock's digits.
    UserDbFiles::setClock([] { return QDateTime(QDate(2008, 3, 11), QTime(14, 30, 5)); });
    makeBackupFolder();
    script.expectMessage(QStringLiteral("Utworzono kopię zapasową listy użytkowników: user.dat_20080311143005"),
                         ui::MsgOk, 64);
    tab.btnUserBackup->click();
}

// On a fresh installation the first backup makes "Backup"; a backup that fails says why.
TEST_F(UsersTabTest, TheBackupButtonMakesTheFolderAndShowsAFailure)
{
    tab.prepare(false, 1);
    UserDbFiles::setClock([] { return QDateTime(QDate(2008, 3, 11), QTime(14, 30, 5)); });
    ASSERT_FALSE(QFileInfo::exists(folder.file(QStringLiteral("Backup"))));
    script.expectMessage(QStringLiteral("Utworzono kopię zapasową listy użytkowników: user.dat_20080311143005"),
                         ui::MsgOk, 64);
    // Pressing Space on the button triggers it the way a keyboard user would.
    QTest::keyClick(tab.btnUserBackup, Qt::Key_Space);
    EXPECT_TRUE(QFileInfo::exists(folder.file(QStringLiteral("Backup/user.dat_20080311143005"))));

    // With user.dat gone, the next backup fails. Its warning shows the underlying error in
    // brackets.
    QFile::remove(folder.file(QStringLiteral("user.dat")));
    script.expectMessage(QStringLiteral("Wystąpił błąd podczas tworzenia kopii zapasowej listy użytkowników!\n"
                                        "[Nie odnaleziono pliku user.dat.]"),
                         ui::MsgOk, ui::MsgWarning);
    QTest::keyClick(tab.btnUserBackup, Qt::Key_Space);
}

TEST_F(UsersTabTest, AMissingUsersDatabaseGivesAnEmptyGridAndIdleButtons)
{
    // With no user.dat the grid is empty, and the edit, delete and password buttons do nothing and
    // show no message.
    QFile::remove(folder.file(QStringLiteral("user.dat")));
    tab.prepare(false, 1);
    EXPECT_EQ(tab.dgUsers->model()->rowCount(), 0);
    tab.btnEdytuj->click();
    tab.btnKasuj->click();
    tab.btnZmianaHasla->click();
    EXPECT_TRUE(script.messages().empty());
}
