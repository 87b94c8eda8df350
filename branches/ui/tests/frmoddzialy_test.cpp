// The branch list window in both roles and both work modes.
#include "branches/tests/branchesdb.h"
#include "branches/ui/frmoddzialy.h"
#include "platform/recordset/recordsetmodel.h"
#include "platform/ui/messageservice.h"
#include "testsupport/scripted.h"
#include "testsupport/uitest.h"
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <functional>

using testsupport::child;
using testsupport::column;
using testsupport::shownCaptions;
using testsupport::type;

namespace {

// Three branches: F1 with a full address, F2 with a name and town only, and F3 stored inactive by
// the last argument 0, so the list with deleted rows differs from the plain one.
class FrmOddzialyTest : public branchestest::BranchesDb {
protected:
    void SetUp() override
    {
        BranchesDb::SetUp();
        addBranch({QStringLiteral("F1"), QStringLiteral("Filia północna"), QStringLiteral("GDAŃSK"),
                   QStringLiteral("DŁUGA 1"), QStringLiteral("80-001")});
        addBranch({QStringLiteral("F2"), QStringLiteral("Filia południowa"), QStringLiteral("KRAKÓW")});
        addBranch({QStringLiteral("F3"), QStringLiteral("Filia zamknięta"), QStringLiteral("SOPOT"), {}, {}, 0});
    }

    // Manage mode, as the main window opens it; the script plays the user.
    void manage(const std::function<void(QDialog &)> &script)
    {
        // Show returns only once the window has closed, so the script is registered before it.
        s.expectDialog(script);
        frmOddzialy w;
        w.setworkMode(1);
        w.Show();
    }
    // Picker mode; the window is kept for reading its result.
    void pick(frmOddzialy &w, const QString &kod, int idUmowa, const std::function<void(QDialog &)> &script)
    {
        // The window belongs to the caller, so the test can read Cancel and oddzialProps after
        // Init has returned.
        s.expectDialog(script);
        w.Init(kod, 0, idUmowa);
    }

    static QTableView *grid(QDialog &d) { return child<QTableView>(d, "dgOddzialy"); }
    // The codes in the grid's row order, as shown.
    static QStringList kody(QDialog &d) { return column(*grid(d), QStringLiteral("Kod")); }
    static QPushButton *button(QDialog &d, const char *name) { return child<QPushButton>(d, name); }
    static bool offered(QDialog &d, const char *name)
    {
        QWidget *w = child<QWidget>(d, name);
        // The same condition under which the window lets a key act: the control is shown and
        // enabled.
        return !w->isHidden() && w->isEnabled();
    }
    static void goTo(QDialog &d, const QString &kod)
    {
        const int row = int(kody(d).indexOf(kod));
        // A code missing from the grid fails the test and ends only this helper.
        ASSERT_GE(row, 0) << kod.toStdString();
        grid(d)->setCurrentIndex(grid(d)->model()->index(row, 1));
    }
    static QString current(QDialog &d)
    {
        // Reads the code from the recordset behind the model, so it checks that the recordset's
        // position follows the grid.
        return static_cast<RecordsetModel *>(grid(d)->model())->recordset()->value(QStringLiteral("Kod")).toDisplayString();
    }

    testsupport::Scripted s;
};

TEST_F(FrmOddzialyTest, ManageModeListsTheBranchesAndRestoresDeletedOnes)
{
    manage([this](QDialog &d) {
        EXPECT_EQ(d.windowTitle(), "Filie");
        EXPECT_EQ(shownCaptions(*grid(d)), QStringList({"Usun.", "Kod", "Nazwa", "Miasto", "Ulica", "Kod poczt."}));
        // F3 is inactive and stays out until Usunięte is checked.
        EXPECT_EQ(kody(d), QStringList({"F1", "F2"}));
        EXPECT_TRUE(button(d, "cmdSelect")->isHidden());
        EXPECT_TRUE(offered(d, "cmdExit"));
        EXPECT_TRUE(offered(d, "cmdAdd"));

        // Checking Usunięte reloads the list with deleted rows, which carry an X in the "Usun."
        // column.
        child<QCheckBox>(d, "chUsuniete")->click();
        EXPECT_EQ(kody(d), QStringList({"F1", "F2", "F3"}));
        EXPECT_EQ(column(*grid(d), QStringLiteral("Usun.")), QStringList({"", "", "X"}));
        goTo(d, QStringLiteral("F3"));
        // On a deleted row Przywróć takes the place of Usuń, and editing is off.
        EXPECT_TRUE(offered(d, "cmdPrzywroc"));
        EXPECT_TRUE(button(d, "cmdDelete")->isHidden());
        EXPECT_FALSE(button(d, "cmdEdit")->isEnabled());
        // Neither edit nor delete act on a deleted row: no dialog, no question.
        for (Qt::Key k : {Qt::Key_F6, Qt::Key_F8, Qt::Key_Return})
            QTest::keyClick(grid(d), k);
        QTest::keyClick(grid(d), Qt::Key_Delete);

        // Yes restores F3; the reloaded list stays on F3, no row is marked any more, and Usuń is
        // offered again.
        s.expectMessage(QStringLiteral("Czy przywrócić wybraną pozycję?"), ui::MsgYes, 292);
        button(d, "cmdPrzywroc")->click();
        EXPECT_EQ(aktywny(QStringLiteral("F3")), 1);
        EXPECT_EQ(column(*grid(d), QStringLiteral("Usun.")), QStringList({"", "", ""}));
        EXPECT_EQ(current(d), "F3");  // the same row again
        EXPECT_TRUE(offered(d, "cmdDelete"));

        // In manage mode Esc closes the window.
        QTest::keyClick(grid(d), Qt::Key_Escape);
        EXPECT_FALSE(d.isVisible());
    });
}

TEST_F(FrmOddzialyTest, DeletingABranchWithOrdersAsksTwice)
{
    // An order for F1 is what makes deleting F1 ask a second question.
    addOrder(QStringLiteral("F1"), QStringLiteral("0"));
    const struct {
        const char *kod;
        std::vector<int> answers;
        bool deleted;
    } cases[] = {
        {"F2", {ui::MsgNo}, false},
        {"F2", {ui::MsgYes}, true},
        {"F1", {ui::MsgYes, ui::MsgNo}, false},
        {"F1", {ui::MsgYes, ui::MsgYes}, true},
    };
    for (const auto &c : cases) {
        // Every case starts with F1 and F2 active, since the case before may have deleted one.
        conn->execute(QStringLiteral("UPDATE T_ODDZIALY SET Aktywny = 1 WHERE Kod <> 'F3'"));
        const QString kod = QString::fromLatin1(c.kod);
        manage([&](QDialog &d) {
            goTo(d, kod);
            s.expectMessage(QStringLiteral("Czy usunąć wybraną pozycję?"), c.answers[0], 292);
            if (c.answers.size() > 1)
                s.expectMessage(QStringLiteral("Dla oddziału są zarejestrowane wnioski w systemie. "
                                               "Czy mimo wszystko chcesz go usunąć ?"),
                                c.answers[1], 292);
            QTest::keyClick(grid(d), Qt::Key_Delete);
            // Without Usunięte checked, a deleted branch drops out of the reloaded list.
            EXPECT_EQ(kody(d).contains(kod), !c.deleted) << c.kod;
            d.reject();
        });
        EXPECT_EQ(aktywny(kod), c.deleted ? 0 : 1) << c.kod;
    }
}

TEST_F(FrmOddzialyTest, AddAndEditGoThroughTheDialogAndTheListFollows)
{
    manage([this](QDialog &d) {
        goTo(d, QStringLiteral("F2"));
        s.expectDialog([](QDialog &dlg) {
            EXPECT_EQ(dlg.windowTitle(), "Filia");
            EXPECT_TRUE(child<QLineEdit>(dlg, "txtKod")->isEnabled());
            type(child<QLineEdit>(dlg, "txtKod"), QStringLiteral("F0"));
            type(child<QLineEdit>(dlg, "txtNazwa"), QStringLiteral("Nowa"));
            child<QPushButton>(dlg, "cmdZapisz")->click();
        });
        // F7 adds even with the focus in the search box.
        QTest::keyClick(child<QLineEdit>(d, "txtSearch"), Qt::Key_F7);
        // The new F0 shows after the existing rows, and the current row stays on F2.
        EXPECT_EQ(kody(d), QStringList({"F1", "F2", "F0"}));
        EXPECT_EQ(current(d), "F2");

        s.expectDialog([](QDialog &dlg) {
            EXPECT_EQ(child<QLineEdit>(dlg, "txtKod")->text(), "F2");
            EXPECT_FALSE(child<QLineEdit>(dlg, "txtKod")->isEnabled());
            child<QLineEdit>(dlg, "txtMiasto")->setText(QStringLiteral("TARNÓW"));
            child<QPushButton>(dlg, "cmdZapisz")->click();
        });
        // The reloaded list shows F2's new town and F0's empty one, and stays on F2.
        QTest::keyClick(grid(d), Qt::Key_Return);  // Enter edits in manage mode
        EXPECT_EQ(column(*grid(d), QStringLiteral("Miasto")), QStringList({"GDAŃSK", "TARNÓW", ""}));
        EXPECT_EQ(current(d), "F2");
        d.reject();
    });
}

TEST_F(FrmOddzialyTest, PickerStartsWithTheCodeAsSearchAndHandsBackTheChosenBranch)
{
    frmOddzialy w;
    pick(w, QStringLiteral("f2"), 0, [this](QDialog &d) {
        // The code handed to Init becomes the search text, and "f2" finds F2 regardless of case.
        EXPECT_EQ(child<QLineEdit>(d, "txtSearch")->text(), "f2");
        EXPECT_EQ(kody(d), QStringList({"F2"}));
        EXPECT_TRUE(offered(d, "cmdSelect"));
        EXPECT_TRUE(button(d, "cmdExit")->isHidden());
        child<QLineEdit>(d, "txtSearch")->clear();
        // An empty search lists every active branch.
        QTest::keyClick(child<QLineEdit>(d, "txtSearch"), Qt::Key_F3);
        EXPECT_EQ(kody(d), QStringList({"F1", "F2"}));
        child<QLineEdit>(d, "txtSearch")->setText(QStringLiteral("kraków"));
        // "kraków" finds F2 through its town, so the search covers the town as well as the code.
        QTest::keyClick(child<QLineEdit>(d, "txtSearch"), Qt::Key_F3);
        EXPECT_EQ(kody(d), QStringList({"F2"}));
        // Enter in the search box searches for text typed and not yet searched for; once the
        // list shows what the box holds, Enter chooses.
        child<QLineEdit>(d, "txtSearch")->setText(QStringLiteral("F1"));
        QTest::keyClick(child<QLineEdit>(d, "txtSearch"), Qt::Key_Return);
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(kody(d), QStringList({"F1"}));
        QTest::keyClick(child<QLineEdit>(d, "txtSearch"), Qt::Key_Return);
        EXPECT_FALSE(d.isVisible());
    });
    // Choosing a row closes with Cancel false and a loaded, not new, copy of the branch.
    EXPECT_FALSE(w.Cancel());
    ASSERT_TRUE(w.oddzialProps());
    EXPECT_EQ(w.oddzialProps()->Kod(), "F1");
    EXPECT_EQ(w.oddzialProps()->Nazwa(), "Filia północna");
    EXPECT_FALSE(w.oddzialProps()->IsNew());
}

TEST_F(FrmOddzialyTest, PickerOnAnEmptyListClosesWithoutABranch)
{
    conn->execute(QStringLiteral("DELETE FROM T_ODDZIALY"));
    frmOddzialy w;
    pick(w, QString(), 0, [](QDialog &d) {
        EXPECT_TRUE(kody(d).isEmpty());
        // In picker mode Esc presses W&ybierz; with no rows the window closes without a branch,
        // but Cancel is still false.
        QTest::keyClick(grid(d), Qt::Key_Escape);  // presses "W&ybierz"
        EXPECT_FALSE(d.isVisible());
    });
    EXPECT_FALSE(w.Cancel());
    EXPECT_FALSE(w.oddzialProps());

    frmOddzialy closed;
    // Closing the window in another way leaves Cancel true.
    pick(closed, QString(), 0, [](QDialog &d) { d.close(); });
    EXPECT_TRUE(closed.Cancel());
}

TEST_F(FrmOddzialyTest, ContractCellsAreOnlySearchedAndChosen)
{
    Global::gUIVersion = 1;
    addCell(7, QStringLiteral("K1"), QStringLiteral("Komórka 1"), QStringLiteral("ŁÓDŹ"));
    addCell(7, QStringLiteral("K2"), QStringLiteral("Komórka 2"));
    addCell(8, QStringLiteral("K9"), QStringLiteral("Obca"));
    frmOddzialy w;
    pick(w, QString(), 7, [this](QDialog &d) {
        // Only the cells of contract 7 are listed, K2 before K1; contract 8's K9 is left out.
        EXPECT_EQ(kody(d), QStringList({"K2", "K1"}));
        // Contract cells can only be searched and chosen: none of the editing controls is offered.
        for (const char *off : {"cmdAdd", "cmdEdit", "cmdDelete", "cmdPrzywroc", "chUsuniete"})
            EXPECT_FALSE(offered(d, off)) << off;
        for (Qt::Key k : {Qt::Key_F6, Qt::Key_F7, Qt::Key_F8, Qt::Key_Delete})
            QTest::keyClick(grid(d), k);  // nothing is opened or asked
        goTo(d, QStringLiteral("K1"));
        // A double click on a row chooses it.
        QTest::mouseDClick(grid(d)->viewport(), Qt::LeftButton, {},
                           grid(d)->visualRect(grid(d)->currentIndex()).center());
        EXPECT_FALSE(d.isVisible());
    });
    ASSERT_TRUE(w.oddzialProps());
    EXPECT_EQ(w.oddzialProps()->Kod(), "K1");
    // The chosen cell carries its contract's id and its own town.
    EXPECT_EQ(w.oddzialProps()->idUmowa(), 7);
    EXPECT_EQ(w.oddzialProps()->Miasto(), "ŁÓDŹ");

    // A contract without cells offers delete (which has nothing to act on) but no adding;
    // without a contract the own table can be added to.
    const struct {
        int idUmowa;
        bool add;
    } cases[] = {{42, false}, {0, true}};
    for (const auto &c : cases) {
        frmOddzialy empty;
        pick(empty, QString(), c.idUmowa, [&](QDialog &d) {
            EXPECT_TRUE(kody(d).isEmpty());
            EXPECT_TRUE(offered(d, "cmdDelete"));
            EXPECT_EQ(offered(d, "cmdAdd"), c.add);
            EXPECT_EQ(offered(d, "chUsuniete"), c.add);
            // F8 on an empty list opens no question, since there is no row to delete.
            QTest::keyClick(grid(d), Qt::Key_F8);
            d.close();
        });
    }
}

TEST_F(FrmOddzialyTest, AListThatCannotBeLoadedIsShownEmptyWithTheReason)
{
    conn->exec(QStringLiteral("DROP TABLE T_ODDZIALY"));
    // The error is reported before the window is shown; the window then opens with an empty grid.
    s.expectMessage(QStringLiteral("Wystąpił błąd podczas wczytywania listy oddziałów!\n["), ui::MsgOk, 48);
    manage([](QDialog &d) {
        EXPECT_TRUE(kody(d).isEmpty());
        EXPECT_EQ(grid(d)->model()->rowCount(), 0);
        d.reject();
    });
}

}  // namespace
