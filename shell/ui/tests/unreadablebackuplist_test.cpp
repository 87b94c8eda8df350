// A backup list "dbbackup.dat" whose content is damaged is the user's only index of the
// copies made so far: reading it changes nothing, and the restore dialog says that it
// cannot show the list and lets the user point to a copy. The next backup keeps the
// damaged list's bytes aside and begins a new list with its copy, and says both; later
// backups are listed as usual, and the restore dialog still offers a copy by file.
#include "shell/ui/databaseui.h"
#include "shell/ui/dlgbackuprestore.h"

#include "platform/core/clock.h"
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
#include <ostream>
#include <vector>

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

        damageList();
        m_damaged = bytes(BackupListFile::path());
    }

    // Changes two bytes of the list, as a failing disk would.
    static void damageList()
    {
        QFile list(BackupListFile::path());
        ASSERT_TRUE(list.open(QIODevice::ReadWrite));
        QByteArray content = list.readAll();
        const qsizetype middle = content.size() / 2;
        content[middle] = char(content[middle] ^ 0x5A);
        content[middle + 1] = char(content[middle + 1] ^ 0x5A);
        list.seek(0);
        list.write(content);
        list.close();
    }

    // The backup's target dialog, answered with its proposed file by the Return key.
    static void acceptProposedTarget(testsupport::Scripted &s, QString *proposed)
    {
        s.expectDialog([proposed](QDialog &d) {
            *proposed = d.findChild<QPlainTextEdit *>(QStringLiteral("txtBackupPath"))->toPlainText();
            ASSERT_TRUE(testsupport::activate(d));
            QTest::keyClick(focused(d), Qt::Key_Return);  // "OK" is the default button
        });
    }

    struct Listed {
        QString nazwaDB;
        QString nazwaDBBackup;
        QDateTime czas;
        bool operator==(const Listed &) const = default;
        friend void PrintTo(const Listed &l, std::ostream *os)
        {
            *os << "{" << l.nazwaDB.toStdString() << ", " << l.nazwaDBBackup.toStdString() << ", "
                << l.czas.toString(Qt::ISODate).toStdString() << "}";
        }
    };
    // The rows of the backup list as the program reads them, newest first.
    static std::vector<Listed> listed()
    {
        Recordset rs;
        QString error;
        EXPECT_TRUE(dataBase::LoadBackupDBList(rs, QString(), &error)) << error.toStdString();
        std::vector<Listed> rows;
        for (rs.moveFirst(); !rs.eof(); rs.moveNext())
            rows.push_back({rs.value(QStringLiteral("NazwaDB")).text(),
                            rs.value(QStringLiteral("NazwaDBBackup")).text(),
                            rs.value(QStringLiteral("Czas")).dateTime()});
        return rows;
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

    // The restore from a copy the user points to, once the list's dialog has handed over:
    // the file question, the confirmation naming the time the file was written (told as the
    // rows' times are, to the second) and the notice of success.
    void expectRestoreOfTheOlderCopy(testsupport::Scripted &s) const
    {
        const QDateTime modified = QFileInfo(m_older).lastModified();
        const QString written =
            Value(QDateTime(modified.date(),
                            QTime(modified.time().hour(), modified.time().minute(), modified.time().second())))
                .toDisplayString();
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
        s.expectMessage(QStringLiteral("Operacja odtworzenia bazy zakończyła się powodzeniem."), ui::MsgOk,
                        ui::MsgWarning);
    }

    const QString m_older = folder.file(QStringLiteral("starsza.bak"));
    const QString m_newer = folder.file(QStringLiteral("nowsza.bak"));
    QByteArray m_damaged;
};

// A third backup over the damaged list: the copy is made, whole, the damaged list's bytes go
// aside under a name of the time, a new list begins with the copy, and the user reads all
// of it in one box. The next backup is listed as usual; a list damaged again later goes
// aside under its own name, the first one kept as it was.
TEST_F(UnreadableBackupList, ABackupKeepsTheDamagedListAsideAndBeginsANewOne)
{
    ASSERT_TRUE(QDir().mkpath(dataBase::BackupFolder()));
    const QDateTime first(QDate(2024, 3, 5), QTime(14, 7, 9));
    const QString kept = folder.file(QStringLiteral("dbbackup.dat.uszkodzona-20240305-140709"));
    QString proposed;
    {
        dzclock::Pin now(first);
        testsupport::Scripted s;
        acceptProposedTarget(s, &proposed);
        s.expectMessage(QStringLiteral("Kopia zapasowa została utworzona: "), ui::MsgOk, ui::MsgWarning);
        QString backupName;
        EXPECT_FALSE(dataBaseUi::BackupDB(QStringLiteral("baza.mdb"), backupName));
        ASSERT_EQ(s.messages().size(), 1u);
        EXPECT_EQ(s.messages()[0].prompt.toStdString(),
                  (QStringLiteral("Kopia zapasowa została utworzona: %1\nLista kopii była uszkodzona i nie można było "
                                  "jej odczytać (%2). Uszkodzoną listę zachowano w pliku %3, a kopię zapisano na nowej "
                                  "liście kopii.")
                       .arg(QDir::toNativeSeparators(proposed), listUnreadable(), QDir::toNativeSeparators(kept)))
                      .toStdString());
    }
    EXPECT_EQ(proposed, dataBase::BackupFolder() + QStringLiteral("/baza_20240305140709.bak"));
    EXPECT_EQ(bytes(kept), m_damaged);
    EXPECT_EQ(BackupListFile::keptAside(), QStringList{kept});
    EXPECT_EQ(listed(), (std::vector<Listed>{{QStringLiteral("baza.mdb"), proposed, first}}));
    EXPECT_TRUE(errorLog().contains(
        QStringLiteral("Uszkodzoną listę kopii zapasowych (%1) zachowano w pliku %2 i założono nową.")
            .arg(listUnreadable(), QDir::toNativeSeparators(kept))))
        << errorLog().toStdString();
    EXPECT_EQ(bytes(proposed), bytes(folder.file(QStringLiteral("baza.mdb"))));
    const auto copy = db::Connection::open(proposed, AppConfig::databasePassword());
    EXPECT_EQ(copy->scalar(QStringLiteral("PRAGMA quick_check")).text().toStdString(), "ok");
    EXPECT_EQ(copy->scalar(QStringLiteral("SELECT count(*) FROM T_PROBA")).toInt64(), 20);
    EXPECT_TRUE(QFileInfo::exists(m_older));
    EXPECT_TRUE(QFileInfo::exists(m_newer));
    ASSERT_TRUE(Global::gDBConnection);
    EXPECT_EQ(Global::gDBConnection->scalar(QStringLiteral("SELECT count(*) FROM T_PROBA")).toInt64(), 20);

    // The next backup is listed as usual, with nothing more to tell.
    const QDateTime second(QDate(2024, 3, 5), QTime(15, 0, 0));
    QString next;
    {
        dzclock::Pin now(second);
        testsupport::Scripted s;
        acceptProposedTarget(s, &next);
        QString backupName;
        EXPECT_TRUE(dataBaseUi::BackupDB(QStringLiteral("baza.mdb"), backupName));
        EXPECT_EQ(backupName, next);
        EXPECT_TRUE(s.messages().empty());
    }
    EXPECT_EQ(listed(),
              (std::vector<Listed>{{QStringLiteral("baza.mdb"), next, second},
                                   {QStringLiteral("baza.mdb"), proposed, first}}));
    EXPECT_EQ(BackupListFile::keptAside(), QStringList{kept});

    // Damaged once more: that list goes aside under its own time, the first one stays.
    damageList();
    const QByteArray damagedAgain = bytes(BackupListFile::path());
    const QDateTime third(QDate(2024, 3, 6), QTime(9, 0, 0));
    QString last;
    {
        dzclock::Pin now(third);
        testsupport::Scripted s;
        acceptProposedTarget(s, &last);
        s.expectMessage(QStringLiteral("Uszkodzoną listę zachowano w pliku %1, a kopię zapisano na nowej liście kopii.")
                            .arg(QDir::toNativeSeparators(
                                folder.file(QStringLiteral("dbbackup.dat.uszkodzona-20240306-090000")))),
                        ui::MsgOk, ui::MsgWarning);
        QString backupName;
        EXPECT_FALSE(dataBaseUi::BackupDB(QStringLiteral("baza.mdb"), backupName));
    }
    EXPECT_EQ(BackupListFile::keptAside(),
              (QStringList{kept, folder.file(QStringLiteral("dbbackup.dat.uszkodzona-20240306-090000"))}));
    EXPECT_EQ(bytes(kept), m_damaged);
    EXPECT_EQ(bytes(folder.file(QStringLiteral("dbbackup.dat.uszkodzona-20240306-090000"))), damagedAgain);
    EXPECT_EQ(listed(), (std::vector<Listed>{{QStringLiteral("baza.mdb"), last, third}}));
}

// The restore dialog over the damaged list says why it shows no copies; "Odtwórz" asks for
// the copy to restore from, and the confirmation names the time the chosen file was written.
TEST_F(UnreadableBackupList, TheRestoreDialogSaysSoAndTakesTheCopyTheUserPointsTo)
{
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
        // No list was kept aside: "Odtwórz" is the way to a copy.
        const auto *wskaz = d.findChild<QPushButton *>(QStringLiteral("cmdWskaz"));
        EXPECT_TRUE(!wskaz || !wskaz->isVisible());
        testsupport::pressAccelerator(d, Qt::Key_O);  // "&Odtwórz"
        EXPECT_FALSE(d.isVisible());
    });
    expectRestoreOfTheOlderCopy(s);
    dlgBackupRestore dlg;
    dlg.Init(QStringLiteral("baza.mdb"));

    ASSERT_EQ(s.fileQuestions().size(), 1u);
    EXPECT_FALSE(s.fileQuestions()[0].save);
    EXPECT_EQ(s.fileQuestions()[0].initialDir, dataBase::BackupFolder());
    ASSERT_TRUE(Global::gDBConnection);
    EXPECT_EQ(Global::gDBConnection->scalar(QStringLiteral("SELECT count(*) FROM T_PROBA")).toInt64(), 10);
    EXPECT_EQ(bytes(BackupListFile::path()), m_damaged);
}

// Over the damaged list, a copy the user points to that is not there is told as not found,
// and the user is asked again; leaving that question restores nothing.
TEST_F(UnreadableBackupList, ACopyPointedToThatIsNotThereIsToldAndAskedForAgain)
{
    const QString missing = dataBase::BackupFolder() + QStringLiteral("/nie_ma.bak");
    testsupport::Scripted s;
    s.expectDialog([](QDialog &d) {
        ASSERT_TRUE(testsupport::activate(d));
        testsupport::pressAccelerator(d, Qt::Key_O);  // "&Odtwórz"
        EXPECT_TRUE(d.isVisible());                   // nothing was restored
        QTest::keyClick(focused(d), Qt::Key_Escape);
    });
    s.expectDialog([](QDialog &d) {
        ASSERT_TRUE(testsupport::activate(d));
        pressWithKeys(d, d.findChild<QPushButton *>(QStringLiteral("btnChangePath")));
        QTest::keyClick(focused(d), Qt::Key_Return);  // "OK" is the default button
    });
    s.expectFile({true, missing, 1});
    s.expectMessage(QStringLiteral(
                        "Uwaga! Nie można odtworzyć bazy z wybranej kopii. \nPilk: %1 nie został odnaleziony!")
                        .arg(missing),
                    ui::MsgOk, ui::MsgWarning);
    s.expectDialog([&missing](QDialog &d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Odtwarzanie bazy danych"));
        EXPECT_EQ(d.findChild<QPlainTextEdit *>(QStringLiteral("txtBackupPath"))->toPlainText(), missing);
        ASSERT_TRUE(testsupport::activate(d));
        QTest::keyClick(focused(d), Qt::Key_Escape);
    });
    dlgBackupRestore dlg;
    dlg.Init(QStringLiteral("baza.mdb"));

    ASSERT_EQ(s.messages().size(), 1u);
    EXPECT_EQ(s.messages()[0].prompt.toStdString(),
              (QStringLiteral("Uwaga! Nie można odtworzyć bazy z wybranej kopii. \nPilk: %1 nie został odnaleziony!")
                   .arg(missing))
                  .toStdString());
    ASSERT_TRUE(Global::gDBConnection);
    EXPECT_EQ(Global::gDBConnection->scalar(QStringLiteral("SELECT count(*) FROM T_PROBA")).toInt64(), 20);
    EXPECT_EQ(bytes(BackupListFile::path()), m_damaged);
}

// Once the damaged list is kept aside, the new list holds only the copies made since: the
// restore dialog says where the old list went, and "Wskaż kopię" takes a copy the user
// points to, as over the damaged list.
TEST_F(UnreadableBackupList, AfterTheListIsKeptAsideTheRestoreStillTakesACopyByFile)
{
    const QString since = folder.file(QStringLiteral("od_teraz.bak"));
    const QString kept = folder.file(QStringLiteral("dbbackup.dat.uszkodzona-20240305-140709"));
    {
        dzclock::Pin now(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)));
        QString name, notice;
        ASSERT_TRUE(
            dataBase::BackupDB(QStringLiteral("baza.mdb"), since, dzclock::now(), name, nullptr, nullptr, &notice));
        ASSERT_FALSE(notice.isEmpty());
    }
    ASSERT_EQ(BackupListFile::keptAside(), QStringList{kept});
    testsupport::Scripted s;
    s.expectDialog([&kept](QDialog &d) {
        ASSERT_TRUE(testsupport::activate(d));
        auto *told = d.findChild<QLabel *>(QStringLiteral("lblListError"));
        ASSERT_TRUE(told);
        EXPECT_TRUE(told->isVisible());
        EXPECT_EQ(told->text().toStdString(),
                  (QStringLiteral("Wcześniejsza lista kopii zapasowych była uszkodzona i została zachowana w pliku "
                                  "%1; zapisanych na niej kopii tu nie ma.\nKopię spoza tej listy można wskazać po "
                                  "naciśnięciu przycisku „Wskaż kopię”.")
                       .arg(QDir::toNativeSeparators(kept)))
                      .toStdString());
        EXPECT_EQ(d.findChild<QTableView *>(QStringLiteral("dbBackup"))->model()->rowCount(), 1);
        testsupport::pressAccelerator(d, Qt::Key_W);  // "&Wskaż kopię"
        EXPECT_FALSE(d.isVisible());
    });
    expectRestoreOfTheOlderCopy(s);
    dlgBackupRestore dlg;
    dlg.Init(QStringLiteral("baza.mdb"));

    ASSERT_EQ(s.messages().size(), 2u);
    ASSERT_TRUE(Global::gDBConnection);
    EXPECT_EQ(Global::gDBConnection->scalar(QStringLiteral("SELECT count(*) FROM T_PROBA")).toInt64(), 10);
    EXPECT_EQ(bytes(kept), m_damaged);
}

}  // namespace
