// The restore dialog of the users database, headless.
#include "platform/recordset/recordsetmodel.h"
#include "testsupport/scripted.h"
#include "users/tests/userdbfixture.h"
#include "users/ui/dlguserbackuprestore.h"
#include "users/user.h"
#include <QFile>
#include <QPushButton>
#include <QTableView>
#include <gtest/gtest.h>

// Each test gets the users database that UserDbTest prepares, plus a Scripted UI that answers
// message boxes and dialogs in the order they are queued. The restore dialog under test runs
// modally from Init(), and the expectDialog callback drives it while it is open.
class RestoreDialog : public UserDbTest {
protected:
    testsupport::Scripted script;
    dlgUserBackupRestore dlg;
    // The fixed time that UserDbFiles reads through the hook set in SetUp. Backup names and the
    // restore question both quote it, so a test moves it forward to give two copies different
    // times and a fixed order.
    QDateTime clockTime = QDateTime(QDate(2008, 3, 11), QTime(14, 30, 5));

    void SetUp() override
    {
        UserDbTest::SetUp();
        // The lambda captures this, so a later change to clockTime is seen by the next backup made
        // in the same test.
        UserDbFiles::setClock([this] { return clockTime; });
        // Copies are looked up under Backup/ in the fixture folder, as the deleted-copy test
        // relies on.
        makeBackupFolder();
    }

    // Makes a copy through user::BackupUserDB and returns the name it reports. A failed backup is
    // only recorded by EXPECT_TRUE, and the test goes on with an empty name.
    QString backup()
    {
        QString name;
        EXPECT_TRUE(user::BackupUserDB(name));
        return name;
    }

    // Column 1 of the backup grid holds the copy name, which the first test compares with what
    // backup() returned.
    QString cell(int row, int column) const { return dlg.dbBackup->model()->index(row, column).data().toString(); }
};

TEST_F(RestoreDialog, RestoresTheChosenCopyAfterTheQuestion)
{
    // The older copy holds neither jan nor ewa. The newer copy holds jan. ewa is added after both.
    const QString older = backup();
    putRow(QStringLiteral("jan"), HasloDigest::make(QStringLiteral("Kot")), Value(today(5)));
    // Moving the clock one minute on gives the second copy its own name and puts it first in the
    // grid.
    clockTime = clockTime.addSecs(60);
    const QString newer = backup();
    putRow(QStringLiteral("ewa"), HasloDigest::make(QStringLiteral("Mysz")), Value(today(5)));

    // The answers are used in queue order. The first restore click gets No, the second gets Yes,
    // then the success notice is confirmed. The question quotes the time of the chosen older copy.
    script.expectMessage(QStringLiteral("Zostanie odtworzona lista użytkowników z kopii utworzonej 2008-03-11 14:30:05\n"
                                        "Operacja ta pociąga za sobą utratę wszystkich użytkowników jacy zostali "
                                        "założeni od 2008-03-11 14:30:05 do teraz.\nCzy kontynuować?"),
                         ui::MsgNo, 292);
    script.expectMessage(QStringLiteral("Zostanie odtworzona"), ui::MsgYes, 292);
    script.expectMessage(QStringLiteral("Operacja odtworzenia listy użytkowników zakończyła się powodzeniem."),
                         ui::MsgOk, 48);
    script.expectDialog([&](QDialog &d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Odtwarzanie listy użytkowników"));
        EXPECT_EQ(cell(0, 1), newer) << "newest first";
        EXPECT_EQ(cell(1, 1), older);
        // Row 1 is the older copy, because the grid lists the newest copy first.
        dlg.dbBackup->selectRow(1);
        dlg.cmdRestore->click();  // No: nothing happens
        EXPECT_FALSE(column(QStringLiteral("ewa"), QStringLiteral("Login")).isNull());
        dlg.cmdRestore->click();
        EXPECT_TRUE(d.isVisible()) << "the dialog stays open after a restore";
        // Cancel ends the modal run, so Init() returns and the checks below run.
        dlg.cmdAnuluj->click();
    });
    dlg.Init();
    // jan and ewa were both added after the older copy, so restoring that copy removes both.
    EXPECT_TRUE(column(QStringLiteral("jan"), QStringLiteral("Login")).isNull()) << "the older copy came back";
    EXPECT_TRUE(column(QStringLiteral("ewa"), QStringLiteral("Login")).isNull());
}

TEST_F(RestoreDialog, ACopyDeletedFromTheFolderIsReported)
{
    const QString name = backup();
    // The copy's row stays in the list while its file is gone. After the Yes answer, the restore
    // reports the missing copy by name instead of replacing user.dat.
    ASSERT_TRUE(QFile::remove(folder.file(QStringLiteral("Backup/") + name)));
    putRow(QStringLiteral("jan"), HasloDigest::make(QStringLiteral("Kot")), Value(today(5)));
    script.expectMessage(QStringLiteral("Zostanie odtworzona"), ui::MsgYes, 292);
    script.expectMessage(QStringLiteral("Uwaga! Nie można odtworzyć listy dlgUserBackupRestore z wybranej kopii. \n"
                                        "Kopia: ")
                             + name + QStringLiteral(" została skasowana z katalogu ‘backup’!"),
                         ui::MsgOk, 48);
    script.expectDialog([&](QDialog &d) {
        dlg.cmdRestore->click();
        d.close();
    });
    dlg.Init();
    EXPECT_FALSE(column(QStringLiteral("jan"), QStringLiteral("Login")).isNull()) << "user.dat untouched";
}

TEST_F(RestoreDialog, AnEmptyListDoesNothing)
{
    // No backup was made, so the grid is empty. The restore click must raise no message, and none
    // is queued.
    script.expectDialog([&](QDialog &d) {
        EXPECT_EQ(dlg.dbBackup->model()->rowCount(), 0);
        dlg.cmdRestore->click();
        d.close();
    });
    dlg.Init();
    // Opening the dialog on an empty list still writes usrbackup.dat.
    EXPECT_TRUE(QFile::exists(folder.file(QStringLiteral("usrbackup.dat")))) << "an empty list was written";
}
