/*
 * Runs the cell list of a contract and the dialog of one cell headless, on a database where a KWL
 * message with three cells has been imported. run queues the user's script and then calls Init(1),
 * which shows the list and returns once the script has closed it. openCell moves the list to a
 * cell and opens that cell's dialog under a second script. range reads T_UMOWA_FILIA_ZAKRESY_LP
 * back, so each check is on what was saved rather than on what the dialog shows.
 */
#include "contracts/ui/frmumowafilie.h"
#include "contracts/ui/tests/contractsuitest.h"
#include "controls/ui/innumeric.h"
#include "testsupport/scripted.h"
#include "testsupport/uitest.h"
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using contractstest::ContractsDb;
using contractstest::Kwl;
using testsupport::child;
using contractsuitest::column;
using testsupport::shownCaptions;

namespace {

class FrmUmowaFilieTest : public ::testing::Test {
protected:
    ContractsDb db;
    testsupport::Scripted s;

    void SetUp() override
    {
        Kwl k;
        // secondCell and the extra dictionary entry give three cells, K1, K2 (city SOPOT) and K3
        // (street DŁUGA 5), and every test below looks them up by code.
        k.secondCell = true;
        k.extraDictionary = QStringLiteral("<komorka kod-kom=\"K3\" nazwa=\"Gdańsk\" miejscowosc=\"GDAŃSK\" "
                                           "ulica=\"DŁUGA 5\" kod-poczt=\"80001\"/>\n");
        contractsuitest::importKwl(db, k);
    }
    static QTableView *grid(QDialog &d) { return child<QTableView>(d, "dgOddzialy"); }
    static InNumeric *od(QDialog &dlg) { return child<InNumeric>(dlg, "txtLpWnioskuOd"); }
    static InNumeric *doo(QDialog &dlg) { return child<InNumeric>(dlg, "txtLpWnioskuDo"); }
    // Opens the cell's dialog from the list and hands it to the script.
    void openCell(QDialog &list, const char *kod, std::function<void(QDialog &)> script)
    {
        contractsuitest::goTo(*grid(list), QStringLiteral("Kod"), QString::fromLatin1(kod));
        // The script is queued before the click because the cell dialog is shown modally from
        // inside click(), and the click returns only after the script has closed it.
        s.expectDialog(std::move(script));
        child<QPushButton>(list, "btnPokazFilie")->click();
    }
    void run(std::function<void(QDialog &)> script)
    {
        s.expectDialog(std::move(script));
        frmUmowaFilie w;
        w.Init(1);
    }
    QString range(const char *kod)
    {
        // Only the first row found for the cell is read.
        const Recordset rs = db.conn().query(
            QStringLiteral("SELECT LpWnioskuOd, LpWnioskuDo, Domyslny FROM T_UMOWA_FILIA_ZAKRESY_LP WHERE KodKomorki = ?"),
            {QString::fromLatin1(kod)});
        if (rs.recordCount() == 0)
            return QStringLiteral("none");
        // For example, From 99, To 100 with the default ticked gives 99-100/1, and a cell with no
        // row gives none.
        return QStringLiteral("%1-%2/%3")
            .arg(rs.valueAt(0, 0).toDisplayString(), rs.valueAt(0, 1).toDisplayString(), rs.valueAt(0, 2).toDisplayString());
    }
};

}  // namespace

TEST_F(FrmUmowaFilieTest, TheCellsAreListedByCodeWithTheDefaultMarked)
{
    // A stored default range for K2 is what puts the X in the unnamed first column of its row; K1
    // and K3 have no range and stay blank.
    db.addRange(QStringLiteral("K2"), 1, 50, 1);
    run([](QDialog &d) {
        EXPECT_EQ(d.windowTitle(), "Lista filii");
        EXPECT_EQ(shownCaptions(*grid(d)), QStringList({" ", "Kod", "Nazwa", "Miasto", "Ulica", "Kod poczt."}));
        EXPECT_EQ(column(*grid(d), "Kod"), QStringList({"K1", "K2", "K3"}));
        EXPECT_EQ(column(*grid(d), " "), QStringList({"", "X", ""}));
        // The lower-case text finds K3 through its upper-case street DŁUGA 5, so the search
        // ignores case; F3 on the grid starts it.
        child<QLineEdit>(d, "txtSearch")->setText(QStringLiteral("długa"));
        QTest::keyClick(grid(d), Qt::Key_F3);
        EXPECT_EQ(column(*grid(d), "Kod"), QStringList({"K3"}));
        child<QLineEdit>(d, "txtSearch")->clear();
        child<QPushButton>(d, "cmdSearch")->click();
        EXPECT_EQ(column(*grid(d), "Kod"), QStringList({"K1", "K2", "K3"}));
        QTest::keyClick(grid(d), Qt::Key_Escape);
        EXPECT_FALSE(d.isVisible());
    });
}

TEST_F(FrmUmowaFilieTest, ARangeIsCheckedSavedAndTheListStaysOnTheCell)
{
    run([this](QDialog &d) {
        openCell(d, "K2", [this](QDialog &dlg) {
            EXPECT_EQ(dlg.windowTitle(), "Filia");
            EXPECT_EQ(child<QLabel>(dlg, "lblKod")->text(), "K2");
            EXPECT_EQ(child<QLabel>(dlg, "lblMiasto")->text(), "SOPOT");
            EXPECT_EQ(od(dlg)->text(), "0");
            EXPECT_FALSE(child<QCheckBox>(dlg, "chbDomyslny")->isChecked());
            EXPECT_FALSE(child<QPushButton>(dlg, "cmdZapisz")->isEnabled());
            od(dlg)->setText(QStringLiteral("100"));
            doo(dlg)->setText(QStringLiteral("100"));
            EXPECT_TRUE(child<QPushButton>(dlg, "cmdZapisz")->isEnabled());
            // From equal to To is refused: the warning is answered, the dialog stays open with the
            // focus on the To box, and no row is written.
            s.expectMessage(QStringLiteral("Niepoprawnie określono zakres dla numeru porządkowego wniosków na "
                                           "sprawozdaniu.\nNumer porządkowy OD musi być mniejszy od numeru porządkowego DO."),
                            ui::MsgOk, 48);
            child<QPushButton>(dlg, "cmdZapisz")->click();
            EXPECT_TRUE(dlg.isVisible());
            EXPECT_EQ(dlg.focusWidget(), doo(dlg));
            EXPECT_EQ(range("K2"), "none");
            od(dlg)->setText(QStringLiteral("99"));
            child<QCheckBox>(dlg, "chbDomyslny")->click();
            child<QPushButton>(dlg, "cmdZapisz")->click();
            EXPECT_FALSE(dlg.isVisible());
        });
        EXPECT_EQ(range("K2"), "99-100/1");
        EXPECT_EQ(column(*grid(d), " "), QStringList({"", "X", ""}));
        // After the save the list reloads on the same row, the second one, which is K2.
        EXPECT_EQ(grid(d)->currentIndex().row(), 1);

        // Another cell made the default takes the mark; unticking it leaves none.
        openCell(d, "K3", [](QDialog &dlg) {
            child<QCheckBox>(dlg, "chbDomyslny")->click();
            // Return in the dialog saves, as the save button does, and the mark moves from K2 to
            // K3.
            QTest::keyClick(&dlg, Qt::Key_Return);
        });
        EXPECT_EQ(column(*grid(d), " "), QStringList({"", "", "X"}));
        openCell(d, "K3", [](QDialog &dlg) {
            EXPECT_TRUE(child<QCheckBox>(dlg, "chbDomyslny")->isChecked());
            child<QCheckBox>(dlg, "chbDomyslny")->click();
            child<QPushButton>(dlg, "cmdZapisz")->click();
        });
        EXPECT_EQ(column(*grid(d), " "), QStringList({"", "", ""}));
        d.close();
    });
}

TEST_F(FrmUmowaFilieTest, OneEndOfTheRangeIsEnoughAndEmptyBoxesStoreZero)
{
    // Each case answers yes to the save question and expects the stored text; an empty box is
    // stored as 0, and so is the unticked default.
    const struct {
        const char *od;
        const char *doo;
        const char *stored;
    } cases[] = {{"500", "", "500-0/0"}, {"", "500", "0-500/0"}, {"", "", "0-0/0"}};
    run([&](QDialog &d) {
        for (const auto &c : cases) {
            SCOPED_TRACE(c.stored);
            // Emptying the table first makes each case start with no range for K3, so the stored
            // text comes from that case alone.
            db.conn().execute(QStringLiteral("DELETE FROM T_UMOWA_FILIA_ZAKRESY_LP"));
            openCell(d, "K3", [&](QDialog &dlg) {
                // A value typed and taken back still counts as a change.
                od(dlg)->setText(QStringLiteral("7"));
                od(dlg)->setText(QString::fromLatin1(c.od));
                doo(dlg)->setText(QString::fromLatin1(c.doo));
                s.expectMessage(QStringLiteral("Czy chcesz zapisać zmiany?"), ui::MsgYes, 35);
                // Cancel after a change asks whether to save, and yes stores the range even when
                // only one end, or neither, was given.
                child<QPushButton>(dlg, "cmdAnuluj")->click();
                EXPECT_FALSE(dlg.isVisible());
            });
            EXPECT_EQ(range("K3"), QString::fromLatin1(c.stored));
        }
        d.close();
    });
}

TEST_F(FrmUmowaFilieTest, ClosingAsksOnlyAfterAChange)
{
    run([this](QDialog &d) {
        // Nothing changed: nothing asked, nothing stored.
        openCell(d, "K1", [](QDialog &dlg) { QTest::keyClick(&dlg, Qt::Key_Escape); });
        EXPECT_EQ(range("K1"), "none");

        openCell(d, "K1", [this](QDialog &dlg) {
            od(dlg)->setText(QStringLiteral("5"));
            // Cancel as the answer keeps the dialog open, with the typed value still in its box.
            s.expectMessage(QStringLiteral("Czy chcesz zapisać zmiany?"), ui::MsgCancel, 35);
            QTest::keyClick(&dlg, Qt::Key_Escape);
            EXPECT_TRUE(dlg.isVisible());
            EXPECT_EQ(od(dlg)->text(), "5");

            // Yes with a wrong range keeps the dialog open on the faulty box.
            doo(dlg)->setText(QStringLiteral("3"));
            s.expectMessage(QStringLiteral("Czy chcesz zapisać zmiany?"), ui::MsgYes, 35);
            s.expectMessage(QStringLiteral("Numer porządkowy OD musi być mniejszy"), ui::MsgOk, 48);
            // Closing the window goes through the same question as Escape and the cancel button.
            dlg.close();
            EXPECT_TRUE(dlg.isVisible());
            EXPECT_EQ(dlg.focusWidget(), doo(dlg));

            // No discards the change and closes the dialog, so K1 still has no row.
            s.expectMessage(QStringLiteral("Czy chcesz zapisać zmiany?"), ui::MsgNo, 35);
            child<QPushButton>(dlg, "cmdAnuluj")->click();
            EXPECT_FALSE(dlg.isVisible());
        });
        EXPECT_EQ(range("K1"), "none");
        d.close();
    });
}
