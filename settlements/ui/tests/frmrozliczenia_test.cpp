// The report list window driven as a person drives it: keys from any control, the
// filters, and the report kept after an approval.
#include "controls/ui/innumeric.h"
#include "platform/recordset/recordsetmodel.h"
#include "settlements/tests/raportdb.h"
#include "settlements/ui/frmrozliczenia.h"
#include "shell/global.h"
#include "shell/okresbiezacyprops.h"
#include "testsupport/accelerators.h"
#include "testsupport/scripted.h"
#include "testsupport/uitest.h"
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using namespace raporttest;
using testsupport::child;
using testsupport::column;

namespace {

// Fixture with April 2009 as the current period and four reports: an approved S report with one
// position and a confirmation, an S and a K report in preparation for April, and a K report for
// March that the April list leaves out.
class ReportWindow : public ::testing::Test {
protected:
    RaportDb db;
    testsupport::Scripted s;
    // Saved so TearDown can restore the global period after each test.
    std::shared_ptr<okresBiezacyProps> m_okres = Global::gOkresBiezacy;
    // Ids of the fixture reports, compared against the window's current row.
    std::int64_t approved = 0, supplies = 0, cards = 0, march = 0;

    void SetUp() override
    {
        auto okres = std::make_shared<okresBiezacyProps>();
        okres->setRok(2009);
        okres->setMiesiac(4);
        Global::gOkresBiezacy = okres;
        db.addUmowa(1, QStringLiteral("UM"), 2009);
        auto &c = db.conn();
        const int order = db.addOrder(QDateTime(QDate(2009, 4, 1), QTime(9, 0)), QStringLiteral("S"),
                                      QStringLiteral("Z"), {{"A1", "1.00", "1.00"}});
        approved = addReport(c, 2009, 4, "S", 1, 1);
        addPosition(c, approved, order, "1.00");
        // The description holds markup on purpose; the opening test checks it is shown literally
        // rather than rendered.
        c.execute(QStringLiteral("Insert Into T_RAPORT_POTWIERDZENIE (IdRaport, NrPrzeslania, Uzytkownik, Waga, Opis) "
                                 "Values (?, 1, 'operator', 'O', '<b>Uwaga</b> z O.W.')"),
                  {approved});
        supplies = addReport(c, 2009, 4, "S", 0, 1, 2);
        cards = addReport(c, 2009, 4, "K", 0, 1);
        // March sits outside the April list, so the window opens on three rows.
        march = addReport(c, 2009, 3, "K", 0, 1);
    }
    void TearDown() override { Global::gOkresBiezacy = m_okres; }

    static QTableView *list(QDialog &d) { return child<QTableView>(d, "dgRozliczenia"); }
    // The grid's model is the window's RecordsetModel, so the cast gives access to its recordset.
    static RecordsetModel *model(QDialog &d) { return static_cast<RecordsetModel *>(list(d)->model()); }
    static std::int64_t currentId(QDialog &d)
    {
        const auto &rs = model(d)->recordset();
        // Reads Id at the recordset's current position, -1 when there is no recordset or the Id is
        // null; it tracks the grid because moving the grid's row moves the recordset.
        return rs ? rs->value(QStringLiteral("Id")).toInt64().value_or(-1) : -1;
    }
    static QStringList ids(QDialog &d) { return column(*list(d), QStringLiteral("Nr dokumentu")); }
    static void goToRow(QDialog &d, int row)
    {
        list(d)->setFocus();
        // Focus first, then the current index; column 1 is used, and the row change is what makes
        // the window reload positions and the confirmation line.
        list(d)->setCurrentIndex(model(d)->index(row, 1));
    }

    // Show() is modal, so the script is registered before it and runs from inside the open window;
    // the window is rejected afterwards when the script left it open, so Show() returns.
    void run(std::function<void(QDialog &)> script)
    {
        s.expectDialog([script](QDialog &d) {
            script(d);
            if (d.isVisible())
                d.reject();
        });
        frmRozliczenia w;
        w.Show();
    }
};

TEST_F(ReportWindow, OpensOnTodaysMonthWithTheReportOfTheCurrentRow)
{
    run([&](QDialog &d) {
        EXPECT_EQ(d.windowTitle(), "Rozliczenia");
        EXPECT_EQ(child<QComboBox>(d, "dcMiesiac")->currentText(), "Kwiecień");
        EXPECT_EQ(child<InNumeric>(d, "txtRok")->text(), "2009");
        // The three April reports, the March one excluded.
        EXPECT_EQ(model(d)->rowCount(), 3);
        // Newest first; moving onto the approved report shows its confirmation as plain text.
        goToRow(d, 2);
        EXPECT_EQ(currentId(d), approved);
        auto *info = child<QLabel>(d, "lblSprInfo");
        EXPECT_EQ(info->text(), "<b>Uwaga</b> z O.W.");
        EXPECT_EQ(info->textFormat(), Qt::PlainText);
        // The weight picture is shown for a report with a confirmation and hidden for row 0, which
        // has none.
        EXPECT_TRUE(child<QLabel>(d, "picInfo")->isVisibleTo(&d));
        // Approval is disabled for the approved report and enabled again on row 0, a report in
        // preparation.
        EXPECT_FALSE(child<QPushButton>(d, "cmdZatwierdz")->isEnabled());
        EXPECT_EQ(child<QTableView>(d, "dgPozycje")->model()->rowCount(), 1);
        goToRow(d, 0);
        EXPECT_EQ(info->text(), "Brak potwierdzenia");
        EXPECT_FALSE(child<QLabel>(d, "picInfo")->isVisibleTo(&d));
        EXPECT_TRUE(child<QPushButton>(d, "cmdZatwierdz")->isEnabled());
        // The buttons of actions this build does not carry say so.
        EXPECT_FALSE(child<QPushButton>(d, "cmdExport")->isEnabled());
        // With no export hook set, the button is disabled and its tooltip says the action is
        // unavailable.
        EXPECT_TRUE(child<QPushButton>(d, "cmdExport")->toolTip().contains(QStringLiteral("niedostępna")));
    });
}

// Hooks are static and outlive the window, so both are cleared at the end; otherwise later tests
// would find their buttons enabled.
TEST_F(ReportWindow, HooksReceiveTheWindowAndDriveItsProgressFrame)
{
    std::vector<std::int64_t> exported;
    frmRozliczenia::setHook(frmRozliczenia::Akcja::Eksport, [&](frmRozliczenia &w) {
        exported.push_back(w.currentRow()->Id);
        auto *frame = w.findChild<QWidget *>(QStringLiteral("frm_pb"));
        // A maximum of zero still shows the frame; ChangeProgresBar and EndProgressBar then run on
        // it, and the end hides it.
        w.InitProgresBar(0);  // a report without positions
        EXPECT_TRUE(frame->isVisibleTo(&w));
        w.ChangeProgresBar();
        w.EndProgressBar();
        EXPECT_FALSE(frame->isVisibleTo(&w));
    });
    frmRozliczenia::setHook(frmRozliczenia::Akcja::Szczegoly, [](frmRozliczenia &) {});
    run([&](QDialog &d) {
        goToRow(d, 2);
        // Details follow the current row: enabled on the approved report, disabled on row 0.
        EXPECT_TRUE(child<QPushButton>(d, "btnSzczegoly")->isEnabled());
        auto *exportButton = child<QPushButton>(d, "cmdExport");
        ASSERT_TRUE(exportButton->isEnabled());
        QTest::keyClick(exportButton, Qt::Key_Space);
        goToRow(d, 0);
        EXPECT_FALSE(child<QPushButton>(d, "btnSzczegoly")->isEnabled());
    });
    frmRozliczenia::setHook(frmRozliczenia::Akcja::Eksport, {});
    frmRozliczenia::setHook(frmRozliczenia::Akcja::Szczegoly, {});
    // The export hook ran once, on the report of the current row at the time.
    EXPECT_EQ(exported, std::vector<std::int64_t>{approved});
}

TEST_F(ReportWindow, FiltersNarrowTheListAndAnEmptyListDisablesApproval)
{
    run([&](QDialog &d) {
        auto *typ = child<QComboBox>(d, "dcTypSprawozdania");
        typ->setFocus();
        // setCurrentIndex does not emit activated, and the window reloads on activated, so the
        // signal is emitted by hand.
        typ->setCurrentIndex(typ->findData(QStringLiteral("K")));
        emit typ->activated(typ->currentIndex());
        // Only the K report is of that type among April's reports.
        EXPECT_EQ(model(d)->rowCount(), 1);
        EXPECT_EQ(currentId(d), cards);
        // No K report of April passes the error-weight filter, so the list empties, approval is
        // disabled and the confirmation line is cleared.
        QTest::keyClick(child<QPushButton>(d, "chkBlad"), Qt::Key_Space);
        EXPECT_EQ(model(d)->rowCount(), 0);
        EXPECT_FALSE(child<QPushButton>(d, "cmdZatwierdz")->isEnabled());
        EXPECT_TRUE(child<QLabel>(d, "lblSprInfo")->text().isEmpty());
        // A second press turns the filter off again, bringing the K report back.
        QTest::keyClick(child<QPushButton>(d, "chkBlad"), Qt::Key_Space);
        auto *rok = child<InNumeric>(d, "txtRok");
        QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
        // The field gets a FocusIn as on Tab entry, and its text is selected so the typing
        // replaces the year.
        QApplication::sendEvent(rok, &in);
        rok->selectAll();
        QTest::keyClicks(rok, QStringLiteral("1789"));
        // Leaving the field rejects 1789: the year returns to 2009 and the list still holds the
        // one K report.
        testsupport::leave(rok);
        EXPECT_EQ(rok->text(), "2009");
        EXPECT_EQ(model(d)->rowCount(), 1);
    });
}

TEST_F(ReportWindow, EscapeClosesFromAnyControl)
{
    // Each control gets its own window, so one Escape closing the window does not affect the next
    // name.
    for (const char *name : {"dgRozliczenia", "dcMiesiac", "dcTypSprawozdania", "dcStatusSprawozdania", "txtRok",
                             "dgPozycje", "cmbSortBy", "cmdAdd"}) {
        SCOPED_TRACE(name);
        run([&](QDialog &d) {
            auto *w = child<QWidget>(d, name);
            w->setFocus();
            QTest::keyClick(w, Qt::Key_Escape);
            EXPECT_FALSE(d.isVisible());
        });
    }
}

// F7 opens the creation dialog from each listed control; even when it is closed by Escape without
// creating, the window reloads and shows a report added directly beforehand, growing the list from
// 3 to 4 rows.
TEST_F(ReportWindow, F7OpensTheCreationDialogFromAnyControlAndReloads)
{
    for (const char *name : {"dgRozliczenia", "dcStatusSprawozdania", "txtRok"}) {
        SCOPED_TRACE(name);
        run([&](QDialog &d) {
            s.expectDialog([](QDialog &dialog) {
                EXPECT_EQ(dialog.windowTitle(), "Wybierz ...");
                QTest::keyClick(child<QComboBox>(dialog, "dcMiesiac"), Qt::Key_Escape);
            });
            // Made meanwhile elsewhere: the reload after the dialog shows it.
            addReport(db.conn(), 2009, 4, "N", 0, 1);
            auto *w = child<QWidget>(d, name);
            w->setFocus();
            QTest::keyClick(w, Qt::Key_F7);
            EXPECT_EQ(model(d)->rowCount(), 4);
            EXPECT_TRUE(d.isVisible());
        });
        // Removes the N report so the next control starts again from three rows.
        db.conn().execute(QStringLiteral("Delete From T_RAPORTY Where RozliczTyp = 'N'"));
    }
}

TEST_F(ReportWindow, AReportCreatedForAnotherMonthIsShownAsTheCurrentRow)
{
    db.setSettings(Ustawienia{0, 0, QDate(2008, 1, 1), 1});
    db.addOrder(QDateTime(QDate(2009, 2, 10), QTime(9, 0)), QStringLiteral("S"), QStringLiteral("Z"),
                {{"A1", "4.00", "4.00"}});
    // The window opens on this date's month, December, rather than on the global period's April.
    db.setNow(QDateTime(QDate(2009, 12, 3), QTime(10, 0)));
    // A report of that month that the weight filter keeps: the window stands on it first.
    const std::int64_t kept = addReport(db.conn(), 2009, 2, "K", 1, 1);
    db.conn().execute(QStringLiteral("Insert Into T_RAPORT_POTWIERDZENIE (IdRaport, NrPrzeslania, Uzytkownik, Waga, "
                                     "Opis) Values (?, 1, 'operator', 'I', 'Informacja z O.W.')"),
                      {kept});
    run([&](QDialog &d) {
        auto *miesiac = child<QComboBox>(d, "dcMiesiac");
        ASSERT_EQ(miesiac->currentText(), "Grudzień");
        EXPECT_EQ(model(d)->rowCount(), 0);
        // A weight filter that a report in preparation never passes.
        auto *info = child<QPushButton>(d, "chkInfo");
        info->setFocus();
        QTest::keyClick(info, Qt::Key_Space);
        // With the information filter on, the February report in preparation would be hidden, so
        // the window must clear it when showing that report.
        ASSERT_TRUE(info->isChecked());
        s.expectDialog([](QDialog &dialog) {
            auto *month = child<QComboBox>(dialog, "dcMiesiac");
            ASSERT_EQ(month->currentText(), "Grudzień");
            month->setFocus();
            QTest::keyClick(month, Qt::Key_Home);
            // Home then Down moves from the first month to February, checked before Return
            // confirms it.
            QTest::keyClick(month, Qt::Key_Down);
            ASSERT_EQ(month->currentText(), "Luty");
            QTest::keyClick(month, Qt::Key_Return);
        });
        // The month's approved report makes the new one a correction.
        s.expectMessage(QStringLiteral("Wybrano funkcję generacji korekty do sprawozdania."), ui::MsgYes);
        QTest::keyClick(info, Qt::Key_F7);
        // The new February report is found as any February report other than the kept one; 0 when
        // none was created.
        const std::int64_t created =
            db.scalar(QStringLiteral(
                          "Select Id From T_RAPORTY Where OkresRok = '2009' And Cast(OkresNumer As Integer) = 2 "
                          "And Id <> ?"),
                      {kept})
                .toInt64()
                .value_or(0);
        ASSERT_NE(created, 0);
        EXPECT_EQ(miesiac->currentText(), "Luty");
        EXPECT_EQ(child<InNumeric>(d, "txtRok")->text(), "2009");
        // The window switches to February 2009, drops the weight filter, lists the kept and the
        // created report, and makes the created one current.
        EXPECT_FALSE(info->isChecked());
        EXPECT_EQ(model(d)->rowCount(), 2);
        EXPECT_EQ(currentId(d), created);
        // The grid row and the recordset position agree, so actions read the same report the grid
        // shows.
        EXPECT_EQ(list(d)->currentIndex().row(), model(d)->recordset()->absolutePosition());
        EXPECT_EQ(child<QTableView>(d, "dgPozycje")->model()->rowCount(), 1);
    });
}

// F8 asks first; No keeps all three reports, and Yes deletes the report of the current row even
// when the list changed in the database meanwhile.
TEST_F(ReportWindow, F8DeletesTheReportOfTheCurrentRowOnlyAfterYes)
{
    run([&](QDialog &d) {
        goToRow(d, 1);
        const std::int64_t chosen = currentId(d);
        ASSERT_EQ(chosen, supplies);
        s.expectMessage(QStringLiteral("Czy usunąć wybrane rozliczenie?"), ui::MsgNo, ui::MsgQuestionYesNoDefaultNo);
        QTest::keyClick(list(d), Qt::Key_F8);
        EXPECT_EQ(model(d)->rowCount(), 3);
        // The list changed under the window: the same report is still the one deleted.
        db.conn().execute(QStringLiteral("Delete From T_RAPORTY Where Id = ?"), {cards});
        auto *status = child<QComboBox>(d, "dcStatusSprawozdania");
        status->setFocus();
        status->setCurrentIndex(0);
        s.expectMessage(QStringLiteral("Czy usunąć wybrane rozliczenie?"), ui::MsgYes, ui::MsgQuestionYesNoDefaultNo);
        // F8 from the status filter acts on the current report, supplies; afterwards only the
        // approved report of April remains listed.
        QTest::keyClick(status, Qt::Key_F8);
        EXPECT_EQ(db.count(QStringLiteral("Select Count(*) From T_RAPORTY Where Id = ?"), {supplies}), 0);
        EXPECT_EQ(db.count(QStringLiteral("Select Count(*) From T_RAPORTY Where Id = ?"), {approved}), 1);
        EXPECT_EQ(model(d)->rowCount(), 1);
    });
}

// Approval asks for a financial document number; the typed value, padded with spaces, is stored
// trimmed with status 1, the window stays on the same report, and approval becomes disabled.
TEST_F(ReportWindow, ApprovalKeepsTheSameReport)
{
    run([&](QDialog &d) {
        goToRow(d, 1);
        ASSERT_EQ(currentId(d), supplies);
        s.expectDialog([](QDialog &prompt) {
            EXPECT_EQ(prompt.windowTitle(), "Numer dokumentu finansowego");
            auto *nr = child<QLineEdit>(prompt, "txtNrDokFin");
            nr->setFocus();
            QTest::keyClicks(nr, QStringLiteral(" FV/2009/04/0001 "));
            QTest::keyClick(nr, Qt::Key_Return);
        });
        auto *approve = child<QPushButton>(d, "cmdZatwierdz");
        approve->setFocus();
        QTest::keyClick(approve, Qt::Key_Space);
        EXPECT_EQ(db.scalar(QStringLiteral("Select Status || NrDokFin From T_RAPORTY Where Id = ?"), {supplies})
                      .toDisplayString(),
                  "1FV/2009/04/0001");
        EXPECT_EQ(currentId(d), supplies);
        EXPECT_FALSE(approve->isEnabled());
    });
}

}  // namespace

namespace {

// The statement and verification buttons hand the chosen report, the statement kind, the
// sort choice and the year to what the program wires in.
class ReportWindowStatements : public ReportWindow {
protected:
    // The statement hook's arguments without the owner widget.
    struct Call {
        std::int64_t id;
        int kind, sortBy, rok;
    };
    std::vector<Call> calls;
    int verifications = 0;

    // Hooks are installed after the base setup and removed in TearDown before the base one, since
    // they are static and would reach later tests.
    void SetUp() override
    {
        ReportWindow::SetUp();
        frmRozliczenia::setStatementHook([this](std::int64_t id, int kind, int sortBy, int rok, QWidget *) {
            calls.push_back({id, kind, sortBy, rok});
        });
        frmRozliczenia::setHook(frmRozliczenia::Akcja::Weryfikacja, [this](frmRozliczenia &) { ++verifications; });
    }
    void TearDown() override
    {
        frmRozliczenia::setStatementHook({});
        frmRozliczenia::setHook(frmRozliczenia::Akcja::Weryfikacja, {});
        ReportWindow::TearDown();
    }
};

TEST_F(ReportWindowStatements, ButtonsPassTheReportAndRefuseAnIncrementalOneInPreparation)
{
    s.expectMessage(QStringLiteral("raport zbiorczy można wykonać tylko dla zatwierdzonego sprawozdania."), ui::MsgOk,
                    ui::MsgWarning);
    s.expectMessage(QStringLiteral("raport szczegółowy można wykonać tylko dla zatwierdzonego sprawozdania."), ui::MsgOk,
                    ui::MsgWarning);
    run([&](QDialog &d) {
        // The window is made active so pressAccelerator's Alt keys reach its buttons.
        QApplication::setActiveWindow(&d);
        goToRow(d, 2);
        ASSERT_EQ(currentId(d), approved);
        auto *sort = child<QComboBox>(d, "cmbSortBy");
        sort->setFocus();
        QTest::keyClick(sort, Qt::Key_Up);
        QTest::keyClick(sort, Qt::Key_Up);
        // Two Up presses must land on sort index 1, which the first call's sortBy must echo.
        ASSERT_EQ(sort->currentIndex(), 1);
        // Alt+Z runs the summary statement: the first call, of kind 0.
        testsupport::pressAccelerator(d, Qt::Key_Z);
        // Alt+S is shared with the status filter's label: the detail button is reached
        // from the sort choice with Tab.
        sort->setFocus();
        // Tab from the sort choice reaches the detail button, checked on the next line; its call
        // comes second with kind 2.
        QTest::keyClick(sort, Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), child<QPushButton>(d, "cmdSzczegolowy"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        // A report still in preparation of the incremental regime is refused.
        goToRow(d, 0);
        testsupport::pressAccelerator(d, Qt::Key_Z);
        sort->setFocus();
        QTest::keyClick(sort, Qt::Key_Tab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        // Alt+K runs the verification, which is not refused for a report in preparation.
        testsupport::pressAccelerator(d, Qt::Key_K);
    });
    // Only the approved row produced calls; the refused ones added none.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].id, approved);
    EXPECT_EQ(calls[0].kind, 0);
    EXPECT_EQ(calls[0].sortBy, 1);
    EXPECT_EQ(calls[0].rok, 2009);
    EXPECT_EQ(calls[1].kind, 2);
    EXPECT_EQ(verifications, 1);
}

// With the list emptied by the error filter, both statement buttons pass nothing to the hook and
// raise no message, while the verification hook still runs once.
TEST_F(ReportWindowStatements, EmptyListLeavesTheStatementsButNotTheVerification)
{
    run([&](QDialog &d) {
        QApplication::setActiveWindow(&d);
        QTest::keyClick(child<QPushButton>(d, "chkBlad"), Qt::Key_Space);
        ASSERT_EQ(model(d)->rowCount(), 0);
        testsupport::pressAccelerator(d, Qt::Key_Z);
        auto *sort = child<QComboBox>(d, "cmbSortBy");
        sort->setFocus();
        QTest::keyClick(sort, Qt::Key_Tab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        testsupport::pressAccelerator(d, Qt::Key_K);
    });
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(verifications, 1);
}

}  // namespace
