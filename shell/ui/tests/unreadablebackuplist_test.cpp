// A backup list "dbbackup.dat" that cannot be read is the user's only index of the copies
// made so far: it is left as it is, a new backup is still made and told, and the restore
// dialog says that it cannot show the list and lets the user point to a copy.
#include "shell/ui/databaseui.h"
#include "shell/ui/dlgbackuprestore.h"

#include "shell/dblist/backuplistfile.h"
#include "shell/files/database.h"
#include "shell/files/tests/databasefixture.h"
#include "testsupport/accelerators.h"
#include "testsupport/scripted.h"
#include "testsupport/uitest.h"
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace {

using namespace databasetest;

class UnreadableBackupList : public DatabaseFixture {
protected:
    // Two backups of the open database, listed: 10 rows (older), then 15 rows (newer);
    // then two bytes of the list are changed, as a failing disk would.
    void SetUp() override
    {
        DatabaseFixture::SetUp();
        makeDb(QStringLiteral("baza.mdb"), 10);
        openAsCurrent(QStringLiteral("baza.mdb"));
        QString name;
        ASSERT_TRUE(
            dataBase::BackupDB(QStringLiteral("baza.mdb"), m_older, QDateTime(QDate(2024, 1, 2), QTime(8, 0)), name));
        addRows(*Global::gDBConnection, 10, 5);
        ASSERT_TRUE(dataBase::BackupDB(QStringLiteral("baza.mdb"), m_newer,
                                       QDateTime(QDate(2024, 2, 3), QTime(9, 30, 15)), name));
        addRows(*Global::gDBConnection, 15, 5);
        Recordset listed;
        ASSERT_TRUE(dataBase::LoadBackupDBList(listed, QString()));
        ASSERT_EQ(listed.recordCount(), 2);

        QFile list(BackupListFile::path());
        ASSERT_TRUE(list.open(QIODevice::ReadWrite));
        QByteArray content = list.readAll();
        const qsizetype middle = content.size() / 2;
        content[middle] = char(content[middle] ^ 0x5A);
        content[middle + 1] = char(content[middle + 1] ^ 0x5A);
        list.seek(0);
        list.write(content);
        list.close();
        m_damaged = bytes(BackupListFile::path());
    }

    // Where a key pressed in the dialog goes.
    static QWidget *focused(QDialog &d) { return d.focusWidget() ? d.focusWidget() : &d; }
    // Tabs to the button and presses the space bar, as a user does.
    static void pressWithKeys(QDialog &d, QPushButton *b)
    {
        for (int i = 0; i < 20 && focused(d) != b; ++i)
            QTest::keyClick(focused(d), Qt::Key_Tab);
        ASSERT_EQ(focused(d), b);
        QTest::keyClick(b, Qt::Key_Space);
    }

    QString listUnreadable() const
    {
        return QStringLiteral("Nie można odczytać pliku %1: plik jest uszkodzony (niezgodna suma kontrolna)")
            .arg(QDir::toNativeSeparators(BackupListFile::path()));
    }

    const QString m_older = folder.file(QStringLiteral("starsza.bak"));
    const QString m_newer = folder.file(QStringLiteral("nowsza.bak"));
    QByteArray m_damaged;
};

// A third backup over the damaged list: the copy is made, whole, and the user reads that it
// was made, where, and why it is not on the list, which stays byte for byte as it was.
TEST_F(UnreadableBackupList, ABackupIsMadeAndToldAndTheListLeftAsItIs)
{
    ASSERT_TRUE(QDir().mkpath(dataBase::BackupFolder()));
    QString proposed;
    testsupport::Scripted s;
    s.expectDialog([&proposed](QDialog &d) {
        proposed = d.findChild<QPlainTextEdit *>(QStringLiteral("txtBackupPath"))->toPlainText();
        ASSERT_TRUE(testsupport::activate(d));
        QTest::keyClick(focused(d), Qt::Key_Return);  // "OK" is the default button
    });
    s.expectMessage(QStringLiteral("Kopia zapasowa została utworzona: "), ui::MsgOk, ui::MsgWarning);
    QString backupName;
    EXPECT_FALSE(dataBaseUi::BackupDB(QStringLiteral("baza.mdb"), backupName));

    EXPECT_EQ(bytes(BackupListFile::path()), m_damaged);
    ASSERT_EQ(s.messages().size(), 1u);
    EXPECT_EQ(s.messages()[0].prompt.toStdString(),
              (QStringLiteral("Kopia zapasowa została utworzona: %1\nNie udało się jednak zapisać jej na liście kopii, "
                              "ponieważ nie można odczytać tej listy (%2). Lista kopii pozostała bez zmian.")
                   .arg(QDir::toNativeSeparators(proposed), listUnreadable()))
                  .toStdString());
    EXPECT_EQ(bytes(proposed), bytes(folder.file(QStringLiteral("baza.mdb"))));
    const auto copy = db::Connection::open(proposed, AppConfig::databasePassword());
    EXPECT_EQ(copy->scalar(QStringLiteral("PRAGMA quick_check")).text().toStdString(), "ok");
    EXPECT_EQ(copy->scalar(QStringLiteral("SELECT count(*) FROM T_PROBA")).toInt64(), 20);
    EXPECT_TRUE(QFileInfo::exists(m_older));
    EXPECT_TRUE(QFileInfo::exists(m_newer));
    ASSERT_TRUE(Global::gDBConnection);
    EXPECT_EQ(Global::gDBConnection->scalar(QStringLiteral("SELECT count(*) FROM T_PROBA")).toInt64(), 20);
}

// The restore dialog over the damaged list says why it shows no copies; "Odtwórz" asks for
// the copy to restore from, and the confirmation names the time the chosen file was written.
TEST_F(UnreadableBackupList, TheRestoreDialogSaysSoAndTakesTheCopyTheUserPointsTo)
{
    // Told as the rows' times are, to the second.
    const QDateTime modified = QFileInfo(m_older).lastModified();
    const QString written =
        Value(QDateTime(modified.date(),
                        QTime(modified.time().hour(), modified.time().minute(), modified.time().second())))
            .toDisplayString();
    testsupport::Scripted s;
    s.expectDialog([this](QDialog &d) {
        ASSERT_TRUE(testsupport::activate(d));
        auto *told = d.findChild<QLabel *>(QStringLiteral("lblListError"));
        ASSERT_TRUE(told);
        EXPECT_TRUE(told->isVisible());
        EXPECT_EQ(told->text().toStdString(),
                  (QStringLiteral("Nie można odczytać listy kopii zapasowych (%1).\nKopię, z której ma zostać "
                                  "odtworzona baza, można wskazać po naciśnięciu przycisku „Odtwórz”.")
                       .arg(listUnreadable()))
                      .toStdString());
        EXPECT_EQ(d.findChild<QTableView *>(QStringLiteral("dbBackup"))->model()->rowCount(), 0);
        testsupport::pressAccelerator(d, Qt::Key_O);  // "&Odtwórz"
        EXPECT_FALSE(d.isVisible());
    });
    s.expectDialog([](QDialog &d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Odtwarzanie bazy danych"));
        ASSERT_TRUE(testsupport::activate(d));
        EXPECT_EQ(d.findChild<QPlainTextEdit *>(QStringLiteral("txtBackupPath"))->toPlainText(),
                  dataBase::BackupFolder() + QLatin1Char('/'));
        pressWithKeys(d, d.findChild<QPushButton *>(QStringLiteral("btnChangePath")));
        QTest::keyClick(focused(d), Qt::Key_Return);  // "OK" is the default button
    });
    s.expectFile({true, m_older, 1});
    s.expectMessage(QStringLiteral("Zostanie odtworzona kopia bazy z %1\n").arg(written), ui::MsgYes,
                    ui::MsgQuestionYesNoDefaultNo);
    s.expectMessage(QStringLiteral("Operacja odtworzenia bazy zakończyła się powodzeniem."), ui::MsgOk, ui::MsgWarning);
    dlgBackupRestore dlg;
    dlg.Init(QStringLiteral("baza.mdb"));

    ASSERT_EQ(s.fileQuestions().size(), 1u);
    EXPECT_FALSE(s.fileQuestions()[0].save);
    EXPECT_EQ(s.fileQuestions()[0].initialDir, dataBase::BackupFolder());
    ASSERT_TRUE(Global::gDBConnection);
    EXPECT_EQ(Global::gDBConnection->scalar(QStringLiteral("SELECT count(*) FROM T_PROBA")).toInt64(), 10);
    EXPECT_EQ(bytes(BackupListFile::path()), m_damaged);
}

}  // namespace
