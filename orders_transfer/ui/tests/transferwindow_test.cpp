/*
 * Drives the export dialog and the orders window's transfer commands through scripted keys and
 * clicks. ExportDialog tests dlgWnioskiEksport on its own, while TransferWindow opens frmWnioski
 * with WnioskiTransferActions installed and presses its buttons. Every dialog, file question and
 * message that a step will raise is queued on the Scripted object before that step, because each
 * is modal and is answered from inside the click that opens it. The pinned clock (2 April 2009)
 * decides which year a year of 0 means and supplies the time written to the logs. TransferDb's
 * settings give the code "P" and the branch "01" that appear in file names and in the dialog.
 */
#include "controls/ui/innumeric.h"
#include "orders_transfer/tests/monthfixture.h"
#include "orders_transfer/tests/transferdb.h"
#include "orders_transfer/ui/dlgwnioskieksport.h"
#include "orders_transfer/ui/wnioskitransferactions.h"
#include "orders_ui/frmwnioski.h"
#include "platform/core/clock.h"
#include "testsupport/scripted.h"
#include "testsupport/uitest.h"
#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace transfertest;
using testsupport::child;

namespace {

// Picks the month in the dialog's month list by keys and confirms with Enter.
void chooseMonthAndConfirm(QDialog &d, int downPresses)
{
    // Focus comes first so the key clicks reach the month list. Each Down moves one entry from
    // where the list starts; in the window tests three presses end on March, as the expected
    // "_2009_3" file names show.
    auto *miesiac = child<QComboBox>(d, "dcMiesiac");
    miesiac->setFocus();
    for (int i = 0; i < downPresses; ++i)
        QTest::keyClick(miesiac, Qt::Key_Down);
    // Return has to close the dialog as accepted, because the callers go on to expect the export
    // to run.
    QTest::keyClick(miesiac, Qt::Key_Return);
}

// The settings name branch "01" and there is no contract, so the branch list falls back to that
// code unless a test adds a contract.
class ExportDialog : public ::testing::Test {
protected:
    ExportDialog() { db.setSettings(QStringLiteral("P"), QStringLiteral("01"), QStringLiteral("{INST-A}")); }
    GlobalState state;
    TransferDb db;
    testsupport::Scripted s;
    // Pinned to 2009 so that year 0 passed to Init becomes 2009.
    dzclock::Pin clock{QDateTime(QDate(2009, 4, 2), QTime(9, 30))};
};

TEST_F(ExportDialog, RefusesAMissingMonthThenTakesTheChoiceByKeys)
{
    dlgWnioskiEksport dlg;
    s.expectDialog([&](QDialog &d) {
        auto *rok = child<InNumeric>(d, "txtRok");
        EXPECT_EQ(rok->text(), QStringLiteral("2009"));  // year 0: the current year
        EXPECT_EQ(child<QComboBox>(d, "dcMiesiac")->currentText(), QStringLiteral("----------"));
        s.expectMessage(QStringLiteral("Proszę wybrać okres rozliczeniowy!\r\nNie wybrano miesiąca."), ui::MsgOk,
                        ui::MsgWarning);
        // The refusal message is queued before the click because the warning is modal and must be
        // answered inside it. The dialog stays open afterwards, and focus returns to the month
        // list, control code 0.
        QTest::keyClick(child<QPushButton>(d, "cmdEksport"), Qt::Key_Space);
        EXPECT_EQ(d.focusWidget(), child<QComboBox>(d, "dcMiesiac"));
        // Month by keys, then Tab to the year and type another one.
        auto *miesiac = child<QComboBox>(d, "dcMiesiac");
        // Starting from "----------", two Downs reach February.
        for (int i = 0; i < 2; ++i)
            QTest::keyClick(miesiac, Qt::Key_Down);
        // Without selecting first, the typed digits would be added to "2009" instead of replacing
        // it.
        rok->selectAll();
        QTest::keyClicks(rok, QStringLiteral("2008"));
        QTest::keyClick(child<QPushButton>(d, "cmdEksport"), Qt::Key_Space);
    });
    dlg.Init(0, 0);
    EXPECT_FALSE(dlg.Cancel());
    // February 2008 is a leap month, so the period ends on the 29th; a non-leap year would end on
    // the 28th.
    EXPECT_EQ(dlg.DataOd(), QDate(2008, 2, 1));
    EXPECT_EQ(dlg.DataDo(), QDate(2008, 2, 29));
    EXPECT_EQ(dlg.KodFilii(), QStringLiteral("01"));  // no contract: the settings' branch
}

TEST_F(ExportDialog, TheYearStaysAWholeYearWhenTheFocusLeavesItsBox)
{
    dlgWnioskiEksport dlg;
    s.expectDialog([&](QDialog &d) {
        // The focus checks below need the dialog to be the active window, so the test stops if it
        // cannot be activated.
        ASSERT_TRUE(testsupport::activate(d));
        auto *rok = child<InNumeric>(d, "txtRok");
        testsupport::retype(rok, QStringLiteral("2008"));
        testsupport::tabOut(rok);
        EXPECT_FALSE(rok->hasFocus());
        EXPECT_EQ(rok->text(), QStringLiteral("2008"));
        // reject closes the dialog as cancelled, which Cancel then reports as true.
        d.reject();
    });
    dlg.Init(3, 2009);
    EXPECT_TRUE(dlg.Cancel());
}

TEST_F(ExportDialog, EscapeInTheMonthListCancels)
{
    dlgWnioskiEksport dlg;
    s.expectDialog([&](QDialog &d) {
        auto *miesiac = child<QComboBox>(d, "dcMiesiac");
        // Init(3, ...) preselects the third month.
        EXPECT_EQ(miesiac->currentText(), QStringLiteral("Marzec"));
        // Escape in the list must close the whole dialog, not just the drop-down, for Cancel to be
        // true.
        QTest::keyClick(miesiac, Qt::Key_Escape);
    });
    dlg.Init(3, 2009);
    EXPECT_TRUE(dlg.Cancel());
}

TEST_F(ExportDialog, WithAContractTheBranchComesFromItsCells)
{
    // Work mode 1 makes the branch list come from the contract's cells instead of the settings.
    state.setWorkMode(1);
    db.addUmowa(5, 2009, {QStringLiteral("05"), QStringLiteral("06")});  // 05 is the default cell
    dlgWnioskiEksport dlg;
    s.expectDialog([&](QDialog &d) {
        auto *filie = child<QComboBox>(d, "dcFilie");
        EXPECT_EQ(filie->count(), 2);
        // The contract's default cell is the one selected first.
        EXPECT_EQ(filie->currentData().toString(), QStringLiteral("05"));
        filie->setFocus();
        QTest::keyClick(filie, Qt::Key_Up);  // listed by code descending: 06 above 05
        QTest::keyClick(child<QPushButton>(d, "cmdEksport"), Qt::Key_Space);
    });
    dlg.Init(3, 2009);
    EXPECT_FALSE(dlg.Cancel());
    EXPECT_EQ(dlg.KodFilii(), QStringLiteral("06"));
}

class TransferWindow : public ::testing::Test {
protected:
    TransferWindow()
    {
        db.setSettings(QStringLiteral("P"), QStringLiteral("01"), QStringLiteral("{INST-A}"));
        state.setWorkMode(1);  // the list shows 2009; branches are the contract's cells
        db.addUmowa(7, 2009, {QStringLiteral("01"), QStringLiteral("03")});
        fillMonth(db);
        // The window takes its transfer commands from what is installed here; the destructor
        // uninstalls them so no later test sees this fixture's object.
        frmWnioski::setTransfer(std::make_shared<WnioskiTransferActions>());
    }
    ~TransferWindow() override { frmWnioski::setTransfer(nullptr); }

    // Opens the window and runs `script` in it.
    void inWindow(const std::function<void(QDialog &)> &script)
    {
        frmWnioski w;
        // Queued before Show because Show blocks until the window closes. The script runs with the
        // window open, and reject then ends it.
        s.expectDialog([&](QDialog &d) {
            script(d);
            d.reject();
        });
        w.Show();
    }
    static void expectCommandsEnabled(QDialog &d, bool enabled)
    {
        // The list includes commands that are not transfer actions: all of them must be disabled
        // while an action's dialog is open.
        for (const char *name : {"cmdExport", "cmdImport", "btnExport2Excel", "cmdExit", "cmdAdd"})
            EXPECT_EQ(child<QPushButton>(d, name)->isEnabled(), enabled) << name;
    }
    // LogExport writes one row here for each saved message.
    qint64 logRows() { return db.count(QStringLiteral("EKSPORT_REAL_LOG")); }

    GlobalState state;
    TransferDb db;
    testsupport::Scripted s;
    QTemporaryDir dir;
    dzclock::Pin clock{QDateTime(QDate(2009, 4, 2), QTime(9, 30))};
};

TEST_F(TransferWindow, ExportSavesTheMessageAndOnlyThenLogsIt)
{
    const QString target = dir.filePath(QStringLiteral("wysylka.xml"));
    inWindow([&](QDialog &w) {
        expectCommandsEnabled(w, true);
        s.expectDialog([&](QDialog &d) {
            expectCommandsEnabled(w, false);  // nothing of the window runs meanwhile
            EXPECT_EQ(d.windowTitle(), QStringLiteral("Funkcja eksportu wniosków w formacie XML do filii duzedavivaa"));
            chooseMonthAndConfirm(d, 3);
        });
        // The file question is answered with target, and the success message is queued before the
        // click that raises it.
        s.expectFile({true, target, 1});
        s.expectMessage(QStringLiteral("Eksport wniosków za wybrany okres został wykonany poprawnie. \r\n"
                                       "Wnioski zostały zapisane do pliku: ") + target,
                        ui::MsgOk, ui::MsgInformation);
        QTest::mouseClick(child<QPushButton>(w, "cmdExport"), Qt::LeftButton);
        // Once the action has ended, the commands come back and the progress frame "frm_pb" is
        // hidden again.
        expectCommandsEnabled(w, true);
        EXPECT_FALSE(child<QWidget>(w, "frm_pb")->isVisible());
    });
    // ASSERT, because back() on an empty list is undefined.
    ASSERT_FALSE(s.fileQuestions().empty());
    // The proposed name joins settings code P, branch 01, year 2009, month 3 and sending number 1,
    // the first number for a month whose log is empty.
    EXPECT_EQ(s.fileQuestions().back().fileName, QStringLiteral("P_01_2009_3_1.xml"));
    EXPECT_EQ(s.fileQuestions().back().filter, QStringLiteral("Pliki raportów (*.xml)|*.xml"));
    QFile saved(target);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // The saved bytes carry the same sending number.
    EXPECT_TRUE(saved.readAll().contains("nr-przeslania=\"1\""));
    // The row appears only because the save succeeded.
    EXPECT_EQ(logRows(), 1);
}

TEST_F(TransferWindow, ACancelledSaveLeavesNoLogRowAndTheNumberIsOfferedAgain)
{
    // Two cancelled rounds each offer number 1 again: the number is the log's maximum plus one,
    // and a cancelled save writes no row.
    for (int round = 0; round < 2; ++round) {
        inWindow([&](QDialog &w) {
            s.expectDialog([&](QDialog &d) { chooseMonthAndConfirm(d, 3); });
            s.expectFile({false, QString(), 1});
            QTest::mouseClick(child<QPushButton>(w, "cmdExport"), Qt::LeftButton);
        });
        EXPECT_EQ(s.fileQuestions().back().fileName, QStringLiteral("P_01_2009_3_1.xml"));
        EXPECT_EQ(logRows(), 0);
    }
    // A file that cannot be written: a warning, no log row.
    inWindow([&](QDialog &w) {
        s.expectDialog([&](QDialog &d) { chooseMonthAndConfirm(d, 3); });
        // The "brak" directory does not exist in the fresh temporary directory, so the write
        // fails.
        s.expectFile({true, dir.filePath(QStringLiteral("brak/wysylka.xml")), 1});
        s.expectMessage(QStringLiteral("Wystąpił błąd podczas zapisu pliku: "), ui::MsgOk, ui::MsgWarning);
        QTest::mouseClick(child<QPushButton>(w, "cmdExport"), Qt::LeftButton);
    });
    EXPECT_EQ(logRows(), 0);
}

TEST_F(TransferWindow, ImportAsksAboutTheSenderAndRefreshesTheList)
{
    const QString path = dir.filePath(QStringLiteral("z03.xml"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // One order of branch "03" for March 2009, sending 1; the header names the sender that the
    // question below shows.
    f.write("<?xml version=\"1.0\" encoding=\"Windows-1250\"?><komunikat><naglowek kod-oddzialu=\"03\" "
            "id-inst=\"{INST-C}\" okres-rok=\"2009\" okres-nr=\"3\" nr-przeslania=\"1\" data-gen=\"2009-04-01 08:00\">"
            "<wniosek id=\"0399\" nazwisko=\"Z FILII TRZY\" pesel=\"80010112345\" dok-rodz=\"Z\" dok-nr=\"T/1\" "
            "data-real=\"2009-03-11\" aktywny=\"A\"><srodek kod=\"P01\" ilosc-szt=\"1\" rzecz-wart=\"1.00\" "
            "kwota-ref=\"1.00\" doplata-pac=\"0.00\" limit=\"1.00\"/></wniosek></naglowek></komunikat>");
    f.close();
    inWindow([&](QDialog &w) {
        const int before = child<QTableView>(w, "dgWnioski")->model()->rowCount();
        s.expectFile({true, path, 1});
        // Answering Yes to the sender question lets the import go on.
        s.expectMessage(QStringLiteral("Wnioski zostały wyeksportowane przez filie: Komórka 03\r\nKontynuować import?"),
                        ui::MsgYes, ui::MsgQuestionYesNo);
        s.expectMessage(QStringLiteral("Import został zakończony pomyślnie"), ui::MsgOk, ui::MsgInformation);
        QTest::mouseClick(child<QPushButton>(w, "cmdImport"), Qt::LeftButton);
        // The list is refreshed before the success message, so the new order is already counted
        // here.
        EXPECT_EQ(child<QTableView>(w, "dgWnioski")->model()->rowCount(), before + 1);
    });
    // The import writes one row to its own log.
    EXPECT_EQ(db.count(QStringLiteral("IMPORT_REAL_LOG")), 1);
}

TEST_F(TransferWindow, ListingAppendsTheExtensionAndAsksBeforeReplacing)
{
    const QString typed = dir.filePath(QStringLiteral("lista"));
    const QString target = typed + QStringLiteral(".csv");
    {
        // A stale file already sits at the final name, so the listing has to ask before replacing
        // it.
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("stary");
    }
    const auto read = [&] {
        QFile f(target);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    // The first round answers No, which must leave "stary" in place; the second answers Yes, and
    // the file then starts with the listing's header.
    for (const int answer : {int(ui::MsgNo), int(ui::MsgYes)}) {
        inWindow([&](QDialog &w) {
            s.expectDialog([&](QDialog &d) {
                // The listing writes no XML: its window says what it writes.
                EXPECT_EQ(d.windowTitle(),
                          QStringLiteral("Eksport wniosków do pliku w formacie CSV lub XLS (Microsoft Excel)"));
                chooseMonthAndConfirm(d, 3);
            });
            // The typed name has no extension; the code appends ".csv", so the replace question
            // names target.
            s.expectFile({true, typed, 1});
            s.expectMessage(target + QStringLiteral(" już istnieje.\r\nCzy chcesz go zastąpić?"), answer,
                            ui::MsgQuestionYesNo);
            if (answer == ui::MsgYes)
                s.expectMessage(QStringLiteral("Zapis wniosków do pliku CSV za wybrany okres został wykonany "
                                               "poprawnie. \r\nWnioski zostały zapisane do pliku: ") + target,
                                ui::MsgOk, ui::MsgInformation);
            QTest::mouseClick(child<QPushButton>(w, "btnExport2Excel"), Qt::LeftButton);
        });
        // The proposed listing name has the same parts as the message name but no sending number
        // and no extension.
        EXPECT_EQ(s.fileQuestions().back().fileName, QStringLiteral("P_01_2009_3"));
        EXPECT_EQ(read().startsWith("Nr dokumentu;"), answer == ui::MsgYes);
    }
}

}  // namespace
