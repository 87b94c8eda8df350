/*
 * Drives the branch-database, backup and restore dialogs through scripted answers and checks what
 * each leaves behind. Each test queues, on a testsupport::Scripted, the modal dialogs, message
 * boxes and file questions it expects, in the order they come. A queued dialog callback runs while
 * that dialog is modal, and clicks or keys inside it may open further queued dialogs, which then
 * run nested inside that click. DatabaseFixture supplies the data folder, the branch list
 * (writeList, storedList) and test databases. BackupUi adds an open current baza.mdb, and
 * RestoreUi adds two dated backups of it. The assertions read the stored list, the files on disk
 * and the row count of T_PROBA.
 */
#include "shell/ui/databaseui.h"
#include "shell/ui/dlgbackuprestore.h"
#include "shell/ui/dlgcreatedb.h"
#include "shell/ui/dlgwyboroddzialu.h"

#include "platform/core/clock.h"
#include "platform/core/reasons.h"
#include "platform/ui/qtfiledialogservice.h"
#include "shell/files/database.h"
#include "shell/files/tests/databasefixture.h"
#include "testsupport/fileops.h"
#include "testsupport/scripted.h"
#include "testsupport/uitest.h"
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTest>

namespace {

using namespace databasetest;

// Fails the test when the dialog has no push button with that object name. ASSERT_TRUE returns
// only from this helper, so the caller's script goes on after the failure.
void click(QDialog &d, const char *button)
{
    auto *b = d.findChild<QPushButton *>(QString::fromLatin1(button));
    ASSERT_TRUE(b) << button;
    b->click();
}

// Reads a box by object name, whether it is a single-line or a multi-line edit. A name that
// matches neither records a failure and yields an empty string.
QString text(QDialog &d, const char *box)
{
    if (auto *line = d.findChild<QLineEdit *>(QString::fromLatin1(box)))
        return line->text();
    if (auto *plain = d.findChild<QPlainTextEdit *>(QString::fromLatin1(box)))
        return plain->toPlainText();
    ADD_FAILURE() << "no box " << box;
    return {};
}

class DatabaseUi : public DatabaseFixture {};

TEST_F(DatabaseUi, ChooserOpensTheChosenDatabaseAndMarksIt)
{
    // Lublin is the marked row, and the chooser is expected to start on it. Choosing index 2 must
    // move the mark to Slask and leave the order of the list alone.
    writeList({Lodz, marked(Lublin), Slask});
    Recordset rs;
    QString aktywna, oddzial;
    ASSERT_TRUE(dataBase::LoadDBList(rs, aktywna, oddzial));

    dlgWyborOddzialu dlg;
    testsupport::Scripted s;
    s.expectDialog([](QDialog &d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Otwórz bazę dla oddziału"));
        auto *combo = d.findChild<QComboBox *>(QStringLiteral("dblDBList"));
        ASSERT_TRUE(combo);
        EXPECT_EQ(combo->count(), 3);
        EXPECT_EQ(combo->currentText(), QStringLiteral("03 - Lubelski"));
        combo->setCurrentIndex(2);
        click(d, "cmdOtworz");
    });
    // Init runs the dialog modally, so the script above has already acted when it returns. After
    // that, dbName and oddzial describe the chosen row.
    dlg.Init(rs, aktywna);
    EXPECT_FALSE(dlg.Cancel());
    EXPECT_EQ(dlg.dbName(), QStringLiteral("baza3.mdb"));
    EXPECT_EQ(dlg.oddzial(), QStringLiteral("12 - Śląski"));
    EXPECT_EQ(storedList(), (std::vector<ListRow>{Lodz, Lublin, marked(Slask)}));
}

TEST_F(DatabaseUi, CancellingTheChooserChangesNothing)
{
    writeList({Lodz, marked(Lublin), Slask});
    Recordset rs;
    QString aktywna, oddzial;
    ASSERT_TRUE(dataBase::LoadDBList(rs, aktywna, oddzial));
    // Both ways of closing without Otwórz must report Cancel and keep the mark on Lublin, even
    // though the combo was first moved to another row.
    const std::vector<std::function<void(QDialog &)>> ways{
        [](QDialog &d) { click(d, "cmdAnuluj"); },
        [](QDialog &d) { d.reject(); },  // Esc or the close box
    };
    for (const auto &way : ways) {
        dlgWyborOddzialu dlg;
        testsupport::Scripted s;
        s.expectDialog([&way](QDialog &d) {
            d.findChild<QComboBox *>(QStringLiteral("dblDBList"))->setCurrentIndex(0);
            way(d);
        });
        dlg.Init(rs, aktywna);
        EXPECT_TRUE(dlg.Cancel());
        EXPECT_EQ(storedList(), (std::vector<ListRow>{Lodz, marked(Lublin), Slask}));
    }
}

TEST_F(DatabaseUi, NewBranchDialogCreatesAndRefuses)
{
    makeDb(QStringLiteral("baza.mdb"));
    writeList({marked(Lodz)});
    {
        dlgCreateDB dlg;
        testsupport::Scripted s;
        s.expectDialog([](QDialog &d) {
            EXPECT_EQ(d.windowTitle(), QStringLiteral("Nowy oddział"));
            auto *combo = d.findChild<QComboBox *>(QStringLiteral("dcOddzialJUV"));
            ASSERT_TRUE(combo);
            // The combo is expected to offer 16 entries with the first one selected, including the
            // 05 - Łódzki branch that is already listed.
            EXPECT_EQ(combo->count(), 16);
            EXPECT_EQ(combo->currentText(), QStringLiteral("01 - Dolnośląski"));
            click(d, "cmdUtworz");
        });
        dlg.Init();
        EXPECT_FALSE(dlg.Cancel());
    }
    // The new branch is appended unmarked, with the file name baza2.mdb, and the existing row
    // keeps its mark.
    const ListRow dolny{Value(1), QStringLiteral("01 - Dolnośląski"), QStringLiteral("baza2.mdb"), 0};
    EXPECT_EQ(storedList(), (std::vector<ListRow>{marked(Lodz), dolny}));
    EXPECT_TRUE(exists(QStringLiteral("baza2.mdb")));

    // A listed branch: the refusal is shown, the dialog stays for another choice, and
    // cancelling it afterwards still reads as not cancelled.
    dlgCreateDB again;
    testsupport::Scripted s;
    s.expectDialog([](QDialog &d) {
        d.findChild<QComboBox *>(QStringLiteral("dcOddzialJUV"))->setCurrentIndex(4);  // 05 - Łódzki
        click(d, "cmdUtworz");
        // The refusal does not close the dialog.
        EXPECT_TRUE(d.isVisible());
        click(d, "cmdAnuluj");
    });
    s.expectMessage(QStringLiteral("Nie można utworzyć bazy dla tego oddziału!\n"
                                   "Oddział ten jest już na liście oddziałów obsługiwanych."),
                    ui::MsgOk, 48);
    again.Init();
    EXPECT_FALSE(again.Cancel());
    // No file was made for the refused branch, and the list still holds its two rows.
    EXPECT_FALSE(exists(QStringLiteral("baza3.mdb")));
    EXPECT_EQ(storedList().size(), 2u);
}

// "Utwórz" that cannot make the database or cannot list it shows why and stays open;
// neither the list nor the folder keeps anything of the attempt.
TEST_F(DatabaseUi, NewBranchDialogShowsAFailureWithItsReason)
{
    makeDb(QStringLiteral("baza.mdb"));
    writeList({marked(Lodz)});
    // Each case arms the file operations so that a different stage of Utwórz fails.
    struct Case {
        const char *name;
        std::function<void(testsupport::RecordingFileOps &)> arrange;
    };
    const Case cases[] = {
        {"the template copy fails", [](testsupport::RecordingFileOps &ops) { ops.failOn = QStringLiteral("rename"); }},
        {"the list cannot be written",
         [](testsupport::RecordingFileOps &ops) {
             // The copy is in place once its folder is synced; what follows is the list.
             ops.hookOn = QStringLiteral("syncdir");
             // The hook arms the rename failure only once a syncdir has happened. The template
             // copy therefore completes, and the later rename that writes the list fails.
             ops.hook = [&ops] { ops.failOn = QStringLiteral("rename"); };
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // FileOpsGuard gives this iteration its own RecordingFileOps, which the case then arms.
        testsupport::FileOpsGuard fileOps;
        c.arrange(fileOps.ops());
        dlgCreateDB dlg;
        testsupport::Scripted s;
        s.expectDialog([](QDialog &d) {
            auto *combo = d.findChild<QComboBox *>(QStringLiteral("dcOddzialJUV"));
            QTest::keyClick(combo, Qt::Key_Return);  // "Utwórz" is the default button
            EXPECT_TRUE(d.isVisible());
            // Escape closes the dialog, so Init returns.
            QTest::keyClick(&d, Qt::Key_Escape);
        });
        // Only the start of the prompt is given here. Its end, the reason inside the opened
        // bracket, is checked after Init.
        s.expectMessage(QStringLiteral("Wystąpił błąd podczas tworzenia bazy danych dla oddziału!\n["), ui::MsgOk, 48);
        dlg.Init();
        ASSERT_FALSE(s.messages().empty());
        EXPECT_TRUE(s.messages().back().prompt.endsWith(QStringLiteral("injected failure]")))
            << qPrintable(s.messages().back().prompt);
        // In both cases nothing of the attempt is kept: the list is back to its single marked row
        // and baza2.mdb is gone. This holds even in the second case, where the copy had been
        // completed.
        EXPECT_EQ(storedList(), (std::vector<ListRow>{marked(Lodz)}));
        EXPECT_FALSE(exists(QStringLiteral("baza2.mdb")));
    }
}

class BackupUi : public DatabaseFixture {
protected:
    // Each backup test starts with baza.mdb holding 10 rows and opened as the current database, so
    // BackupDB copies a database that is in use.
    void SetUp() override
    {
        DatabaseFixture::SetUp();
        makeDb(QStringLiteral("baza.mdb"), 10);
        openAsCurrent(QStringLiteral("baza.mdb"));
    }
    // Counts the rows that LoadBackupDBList yields, that is, the backups recorded in the list
    // rather than the files on disk.
    static size_t backupCount()
    {
        Recordset rs;
        dataBase::LoadBackupDBList(rs, QString());
        return size_t(rs.recordCount());
    }
};

TEST_F(BackupUi, ProposedTargetInTheBackupFolder)
{
    QString proposed;
    testsupport::Scripted s;
    s.expectDialog([&proposed](QDialog &d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Kopia zapasowa"));
        EXPECT_EQ(text(d, "txtDBName"), QStringLiteral("baza.mdb"));
        proposed = text(d, "txtBackupPath");
        click(d, "btnOk");
    });
    QString backupName;
    ASSERT_TRUE(dataBaseUi::BackupDB(QStringLiteral("baza.mdb"), backupName));
    EXPECT_EQ(backupName, proposed);
    // The proposed name is Backup/baza_ in the data folder, followed by a 14-digit stamp and .bak.
    // For example, a clock pinned at 2024-03-05 14:07:09 gives baza_20240305140709.bak, as the
    // next test shows.
    EXPECT_TRUE(QRegularExpression(QRegularExpression::escape(folder.file(QStringLiteral("Backup/baza_")))
                                   + QStringLiteral("\\d{14}\\.bak$"))
                    .match(backupName)
                    .hasMatch())
        << qPrintable(backupName);
    // The backup is a byte-for-byte copy of the open database, and the connection stays open after
    // it.
    EXPECT_EQ(bytes(backupName), bytes(folder.file(QStringLiteral("baza.mdb"))));
    EXPECT_EQ(backupCount(), 1u);
    ASSERT_TRUE(Global::gDBConnection);
}

// The first backup's save dialog, the program's own, opens in the folder "Backup" of the
// data folder, not yet made, with the proposed file's own name: not wherever the program
// was started, with the whole path as a name relative to that.
TEST_F(BackupUi, TheSaveDialogOpensInTheBackupFolderWithTheFilesName)
{
    // The backup folder does not exist yet, and the save dialog must still open there.
    ASSERT_FALSE(QFileInfo::exists(dataBase::BackupFolder()));
    // Pinning the clock fixes the stamp in the proposed name.
    dzclock::Pin now(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)));
    testsupport::Scripted s;
    // The dialog of the program, run by the script as it runs every modal dialog.
    auto scripted = ui::setFileDialogService(std::make_unique<ui::QtFileDialogService>());
    s.expectDialog([](QDialog &d) {
        ASSERT_TRUE(testsupport::activate(d));
        auto *change = d.findChild<QPushButton *>(QStringLiteral("btnChangePath"));
        // Reaches btnChangePath through keyboard focus, with at most 20 Tabs. The assertion below
        // stops the script if focus never arrives there.
        for (int i = 0; i < 20 && QApplication::focusWidget() != change; ++i)
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &d, Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), change);
        // Space opens the Qt save dialog modally, so the second script step runs inside this
        // keystroke. The Escape that follows then closes the backup window.
        QTest::keyClick(change, Qt::Key_Space);
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &d, Qt::Key_Escape);
    });
    s.expectDialog([](QDialog &d) {
        auto *dialog = qobject_cast<QFileDialog *>(&d);
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
        EXPECT_EQ(dialog->directory().absolutePath().toStdString(), dataBase::BackupFolder().toStdString());
        auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        ASSERT_TRUE(name);
        // The name box holds the bare file name, stamped with the pinned clock.
        EXPECT_EQ(name->text().toStdString(), "baza_20240305140709.bak");
        QTest::keyClick(name, Qt::Key_Escape);
    });
    QString backupName;
    EXPECT_FALSE(dataBaseUi::BackupDB(QStringLiteral("baza.mdb"), backupName));
    ui::setFileDialogService(std::move(scripted));
    EXPECT_EQ(backupCount(), 0u);
}

TEST_F(BackupUi, CancelCopiesNothing)
{
    testsupport::Scripted s;
    // Cancel leaves even the backup folder uncreated.
    s.expectDialog([](QDialog &d) { click(d, "btnCancel"); });
    QString backupName;
    EXPECT_FALSE(dataBaseUi::BackupDB(QStringLiteral("baza.mdb"), backupName));
    EXPECT_FALSE(QDir(dataBase::BackupFolder()).exists());
    EXPECT_EQ(backupCount(), 0u);
}

TEST_F(BackupUi, ChosenTargetAndTheQuestionBeforeReplacingIt)
{
    const QString chosen = folder.file(QStringLiteral("moja"));
    // chosen has no extension; it is answered with filter 1, and BackupDB appends .bak to it.
    auto chooseAndOk = [&chosen](testsupport::Scripted &s) {
        s.expectDialog([](QDialog &d) {
            click(d, "btnChangePath");
            click(d, "btnOk");
        });
        s.expectFile({true, chosen, 1});
    };
    {
        testsupport::Scripted s;
        chooseAndOk(s);
        QString backupName;
        ASSERT_TRUE(dataBaseUi::BackupDB(QStringLiteral("baza.mdb"), backupName));
        EXPECT_EQ(backupName, chosen + QStringLiteral(".bak"));
        ASSERT_EQ(s.fileQuestions().size(), 1u);
        EXPECT_TRUE(s.fileQuestions()[0].save);
        // The question starts at the copy the window shows, in the backup folder.
        EXPECT_EQ(s.fileQuestions()[0].initialDir, dataBase::BackupFolder());
        EXPECT_TRUE(s.fileQuestions()[0].fileName.startsWith(dataBase::BackupFolder() + QStringLiteral("/baza_")));
    }
    // Five more rows make the next copy differ from the first, so an unchanged file proves that
    // the declined replacement wrote nothing.
    addRows(*Global::gDBConnection, 10, 5);
    const QByteArray first = bytes(chosen + QStringLiteral(".bak"));
    {
        testsupport::Scripted s;
        chooseAndOk(s);
        // Answering No to the replacement question ends the backup with false and adds no list
        // entry.
        s.expectMessage(chosen + QStringLiteral(".bak już istnieje.\nCzy chcesz go zastąpić?"), ui::MsgNo, 36);
        QString backupName;
        EXPECT_FALSE(dataBaseUi::BackupDB(QStringLiteral("baza.mdb"), backupName));
        EXPECT_EQ(bytes(chosen + QStringLiteral(".bak")), first);
        EXPECT_EQ(backupCount(), 1u);
    }
    {
        testsupport::Scripted s;
        chooseAndOk(s);
        // Yes replaces the file with the current database, and the list gains a second entry.
        s.expectMessage(QStringLiteral("już istnieje."), ui::MsgYes, 36);
        QString backupName;
        EXPECT_TRUE(dataBaseUi::BackupDB(QStringLiteral("baza.mdb"), backupName));
        EXPECT_EQ(bytes(chosen + QStringLiteral(".bak")), bytes(folder.file(QStringLiteral("baza.mdb"))));
        EXPECT_EQ(backupCount(), 2u);
    }
}

TEST_F(BackupUi, AFailedBackupIsShown)
{
    // A non-empty folder named zajete.bak stands where the copy must go, so writing the copy
    // fails.
    ASSERT_TRUE(QDir().mkpath(folder.file(QStringLiteral("zajete.bak/w_srodku"))));
    testsupport::Scripted s;
    s.expectDialog([](QDialog &d) {
        click(d, "btnChangePath");
        click(d, "btnOk");
    });
    s.expectFile({true, folder.file(QStringLiteral("zajete.bak")), 1});
    s.expectMessage(QStringLiteral("Wystąpił błąd podczas tworzenia kopii zapasowej bazy danych!"), ui::MsgOk, 48);
    QString backupName;
    EXPECT_FALSE(dataBaseUi::BackupDB(QStringLiteral("baza.mdb"), backupName));
    // The failure is shown, but the connection to baza.mdb stays open and nothing is listed.
    ASSERT_TRUE(Global::gDBConnection);
    EXPECT_EQ(backupCount(), 0u);
}

// Choosing one of the program's own files is refused before any question about
// replacing it; a copy made although it could not be recorded is reported as made, with
// what failed.
TEST_F(BackupUi, AFileOfTheProgramIsRefusedAndAMadeCopyIsToldSo)
{
    // A second database file in the data folder, used to check that a refused backup leaves it
    // untouched.
    makeDb(QStringLiteral("baza2.mdb"), 3);
    const QByteArray before = bytes(folder.file(QStringLiteral("baza2.mdb")));
    auto choose = [](testsupport::Scripted &s, const QString &file) {
        s.expectDialog([](QDialog &d) {
            click(d, "btnChangePath");
            click(d, "btnOk");
        });
        s.expectFile({true, file, 1});
    };
    for (const char *name : {"baza2.mdb", "baza.mdb"}) {
        testsupport::Scripted s;
        choose(s, folder.file(QString::fromLatin1(name)));
        s.expectMessage(QStringLiteral("należy do programu i nie może zostać zastąpiony kopią zapasową"), ui::MsgOk,
                        ui::MsgWarning);
        QString backupName;
        EXPECT_FALSE(dataBaseUi::BackupDB(QStringLiteral("baza.mdb"), backupName)) << name;
    }
    EXPECT_EQ(bytes(folder.file(QStringLiteral("baza2.mdb"))), before);
    EXPECT_EQ(backupCount(), 0u);

    // The Backup folder is made by hand, so the folder of the chosen target exists.
    ASSERT_TRUE(QDir().mkpath(dataBase::BackupFolder()));
    testsupport::FileOpsGuard fileOps;
    // The copy is in place when its folder is synced; the list then cannot be written.
    fileOps.ops().hookOn = QStringLiteral("syncdir");
    // As in the new-branch test, the rename fails only after the folder sync of the copy. The copy
    // therefore stays on disk, but the list cannot be written.
    fileOps.ops().hook = [&fileOps] { fileOps.ops().failOn = QStringLiteral("rename"); };
    const QString target = folder.file(QStringLiteral("Backup/kopia.bak"));
    testsupport::Scripted s;
    choose(s, target);
    s.expectMessage(QStringLiteral("Kopia zapasowa została utworzona: ") + target
                        + QStringLiteral("\nNie udało się jednak zapisać jej na liście kopii ("),
                    ui::MsgOk, ui::MsgWarning);
    QString backupName;
    // BackupDB answers false although the copy exists, and the warning names the copy instead of
    // giving the general failure message.
    EXPECT_FALSE(dataBaseUi::BackupDB(QStringLiteral("baza.mdb"), backupName));
    EXPECT_EQ(bytes(target), bytes(folder.file(QStringLiteral("baza.mdb"))));
    EXPECT_EQ(backupCount(), 0u);
    EXPECT_FALSE(s.messages().back().prompt.contains(QStringLiteral("Wystąpił błąd podczas tworzenia kopii")));
}

class RestoreUi : public BackupUi {
protected:
    // Two backups of baza.mdb: 10 rows (older), then 15 rows (newer).
    void SetUp() override
    {
        BackupUi::SetUp();
        QString name;
        // The recorded times of the two backups are the ones the restore grid must show. The rows
        // added between and after them leave 20 rows in the live database.
        ASSERT_TRUE(dataBase::BackupDB(QStringLiteral("baza.mdb"), m_older, QDateTime(QDate(2024, 1, 2), QTime(0, 0)), name));
        addRows(*Global::gDBConnection, 10, 5);
        ASSERT_TRUE(dataBase::BackupDB(QStringLiteral("baza.mdb"), m_newer, QDateTime(QDate(2024, 2, 3), QTime(9, 30, 15)), name));
        addRows(*Global::gDBConnection, 15, 5);
    }
    // Initialised when the fixture is constructed, so before SetUp uses them. Both files lie in
    // the data folder itself, not in the Backup folder.
    const QString m_older = folder.file(QStringLiteral("starsza.bak"));
    const QString m_newer = folder.file(QStringLiteral("nowsza.bak"));
};

TEST_F(RestoreUi, ListsTheBackupsNewestFirstAndRestoresTheChosenOne)
{
    testsupport::Scripted s;
    s.expectDialog([this](QDialog &d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Odtwarzenie bazy danych"));
        auto *grid = d.findChild<QTableView *>(QStringLiteral("dbBackup"));
        ASSERT_TRUE(grid);
        EXPECT_EQ(grid->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Nazwa kopii"));
        // Newest first: row 0 is the 2024-02-03 backup.
        EXPECT_EQ(grid->model()->index(0, 1).data().toString(), m_newer);
        EXPECT_EQ(grid->model()->index(1, 1).data().toString(), m_older);
        EXPECT_EQ(grid->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Czas utworzenia"));
        EXPECT_EQ(grid->model()->index(0, 2).data().toString(), QStringLiteral("2024-02-03 09:30:15"));
        EXPECT_EQ(grid->model()->index(1, 2).data().toString(), QStringLiteral("2024-01-02 00:00:00"));
        // The first column is present but hidden.
        EXPECT_TRUE(grid->isColumnHidden(0));
        // A click on the time column sorts ascending, a second click turns it round.
        grid->horizontalHeader()->sectionClicked(2);
        EXPECT_EQ(grid->model()->index(0, 1).data().toString(), m_older);
        grid->horizontalHeader()->sectionClicked(2);
        EXPECT_EQ(grid->model()->index(0, 1).data().toString(), m_newer);
        // After the two clicks, row 1 is the older backup, so restoring it brings back 10 rows.
        grid->setCurrentIndex(grid->model()->index(1, 1));
        click(d, "cmdRestore");
        // A successful restore closes the dialog.
        EXPECT_FALSE(d.isVisible());
    });
    s.expectMessage(QStringLiteral("Zostanie odtworzona kopia bazy z 2024-01-02\nOperacja ta pociąga za sobą utratę "
                                   "wszystkich danych jakie zostały wprowadzone do bazy od 2024-01-02 do teraz.\n"
                                   "Czy kontynuować?"),
                    ui::MsgYes, 292);
    s.expectMessage(QStringLiteral("Operacja odtworzenia bazy zakończyła się powodzeniem."), ui::MsgOk, 48);
    dlgBackupRestore dlg;
    dlg.Init(QStringLiteral("baza.mdb"));
    ASSERT_TRUE(Global::gDBConnection);
    // 20 rows before and 10 after: the older backup replaced the live data, and a connection is
    // open again.
    EXPECT_EQ(Global::gDBConnection->scalar(QStringLiteral("SELECT count(*) FROM T_PROBA")).toInt64(), 10);
}

TEST_F(RestoreUi, AMissingBackupAsksForAnotherFile)
{
    // The newer backup is moved away, so its list entry points at a file that is not there.
    ASSERT_TRUE(QFile::rename(m_newer, folder.file(QStringLiteral("przeniesiona.bak"))));
    testsupport::Scripted s;
    s.expectDialog([](QDialog &d) { click(d, "cmdRestore"); });
    s.expectMessage(QStringLiteral("Uwaga! Nie można odtworzyć bazy z wybranej kopii. \nPilk: ") + m_newer
                        + QStringLiteral(" nie został odnaleziony!"),
                    ui::MsgOk, 48);
    // The first choice points nowhere either and is asked again; the second is used.
    s.expectDialog([this](QDialog &d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Odtwarzanie bazy danych"));
        EXPECT_EQ(text(d, "txtDBName"), QStringLiteral("baza.mdb"));
        // The file-choice window starts from the missing path.
        EXPECT_EQ(text(d, "txtBackupPath"), m_newer);
        click(d, "btnChangePath");
        click(d, "btnOk");
    });
    // gdzies.bak does not exist, so the same not-found message comes and the window is shown
    // again.
    s.expectFile({true, folder.file(QStringLiteral("gdzies.bak")), 1});
    s.expectMessage(QStringLiteral("nie został odnaleziony!"), ui::MsgOk, 48);
    s.expectDialog([](QDialog &d) {
        click(d, "btnChangePath");
        click(d, "btnOk");
    });
    s.expectFile({true, folder.file(QStringLiteral("przeniesiona.bak")), 1});
    s.expectMessage(QStringLiteral("Zostanie odtworzona kopia bazy z 2024-02-03 09:30:15"), ui::MsgYes, 292);
    s.expectMessage(QStringLiteral("Operacja odtworzenia bazy zakończyła się powodzeniem."), ui::MsgOk, 48);
    dlgBackupRestore dlg;
    dlg.Init(QStringLiteral("baza.mdb"));
    EXPECT_EQ(Global::gDBConnection->scalar(QStringLiteral("SELECT count(*) FROM T_PROBA")).toInt64(), 15);
    ASSERT_GE(s.fileQuestions().size(), 1u);
    // The first file question is an open question, with the backups' filter, starting at the
    // missing file.
    EXPECT_FALSE(s.fileQuestions()[0].save);
    EXPECT_EQ(s.fileQuestions()[0].filter, QStringLiteral("Kopie bazy danych (*.bak)|*.bak"));
    EXPECT_EQ(s.fileQuestions()[0].fileName, m_newer);
}

TEST_F(RestoreUi, ARefusedOrDeclinedRestoreKeepsTheDialogOpen)
{
    // The newer backup is overwritten with 4096 bytes that are not a database.
    QFile damaged(m_newer);
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
    damaged.write(QByteArray(4096, 'x'));
    damaged.close();
    testsupport::Scripted s;
    s.expectDialog([](QDialog &d) {
        click(d, "cmdRestore");  // answered No
        click(d, "cmdRestore");  // a file that is no database
        EXPECT_TRUE(d.isVisible());
        click(d, "cmdAnuluj");
    });
    s.expectMessage(QStringLiteral("Zostanie odtworzona kopia bazy z"), ui::MsgNo, 292);
    s.expectMessage(QStringLiteral("Zostanie odtworzona kopia bazy z"), ui::MsgYes, 292);
    s.expectMessage(QStringLiteral("Uwaga! Operacja odtworzenia bazy nie powiodła się. \n["), ui::MsgOk, 48);
    dlgBackupRestore dlg;
    dlg.Init(QStringLiteral("baza.mdb"));
    // The user reads why.
    EXPECT_TRUE(s.messages().back().prompt.contains(reasons::database(reasons::Database::NotADatabase)))
        << s.messages().back().prompt.toStdString();
    ASSERT_TRUE(Global::gDBConnection);
    // The failed restore leaves the live database with its 20 rows and an open connection.
    EXPECT_EQ(Global::gDBConnection->scalar(QStringLiteral("SELECT count(*) FROM T_PROBA")).toInt64(), 20);
}

TEST_F(RestoreUi, CancellingTheChoiceEndsTheRestore)
{
    // With the newer backup gone, Restore leads to the not-found message and then to the
    // file-choice window. Cancelling that window returns to the list dialog.
    ASSERT_TRUE(QFile::remove(m_newer));
    testsupport::Scripted s;
    s.expectDialog([](QDialog &d) {
        click(d, "cmdRestore");
        EXPECT_TRUE(d.isVisible());
        click(d, "cmdAnuluj");
    });
    s.expectMessage(QStringLiteral("nie został odnaleziony!"), ui::MsgOk, 48);
    // Cancelling the file-choice window restores nothing.
    s.expectDialog([](QDialog &d) { click(d, "btnCancel"); });
    dlgBackupRestore dlg;
    dlg.Init(QStringLiteral("baza.mdb"));
    EXPECT_EQ(Global::gDBConnection->scalar(QStringLiteral("SELECT count(*) FROM T_PROBA")).toInt64(), 20);
}

}  // namespace
