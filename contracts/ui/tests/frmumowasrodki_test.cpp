/*
 * Runs the list of items of the imported contract headless: the columns, one row for each item
 * period, the search, and the detail dialog of the current row. Each test queues a script and then
 * calls Init(1), which returns once the script has closed the list.
 */
#include "contracts/ui/frmumowasrodki.h"
#include "contracts/ui/tests/contractsuitest.h"
#include "testsupport/scripted.h"
#include "testsupport/uitest.h"
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using contractstest::ContractsDb;
using contractstest::Kwl;
using testsupport::child;
using contractsuitest::column;
using testsupport::shownCaptions;

namespace {

class FrmUmowaSrodkiTest : public ::testing::Test {
protected:
    ContractsDb db;
    testsupport::Scripted s;

    void SetUp() override { contractsuitest::importKwl(db, Kwl()); }
    static QTableView *grid(QDialog &d) { return child<QTableView>(d, "dgSrodki"); }
};

}  // namespace

TEST_F(FrmUmowaSrodkiTest, TheItemsAreListedByCodeWithTheirLimits)
{
    s.expectDialog([](QDialog &d) {
        EXPECT_EQ(d.windowTitle(), "Lista środków");
        EXPECT_EQ(shownCaptions(*grid(d)), QStringList({"Kod", "Opis", "Limit cenowy", "% refundacji", "Limit ilościowy",
                                                        "Kod wg rozp.", "Kod świadcz."}));
        // One row per period: the first item has two.
        EXPECT_EQ(column(*grid(d), "Kod"), QStringList({"N.01.01", "P.07.01", "P.07.01"}));
        // Prices are shown with a decimal comma and zł, and the refund share with two decimals.
        EXPECT_TRUE(column(*grid(d), "Limit cenowy").contains(QStringLiteral("120,50 zł")));
        EXPECT_TRUE(column(*grid(d), "% refundacji").contains(QStringLiteral("100,00")));

        // The lower-case text finds the upper-case code, and F3 on the grid starts the search.
        child<QLineEdit>(d, "txtSearch")->setText(QStringLiteral("n.01"));
        QTest::keyClick(grid(d), Qt::Key_F3);
        EXPECT_EQ(column(*grid(d), "Kod"), QStringList({"N.01.01"}));
        child<QLineEdit>(d, "txtSearch")->setText(QStringLiteral("nic takiego"));
        child<QPushButton>(d, "cmdSearch")->click();
        EXPECT_TRUE(column(*grid(d), "Kod").isEmpty());
        child<QPushButton>(d, "btnPokazSrodek")->click();  // nothing to show
        child<QLineEdit>(d, "txtSearch")->clear();
        // An empty search started with F3 in the box brings back all three rows.
        QTest::keyClick(child<QLineEdit>(d, "txtSearch"), Qt::Key_F3);
        EXPECT_EQ(column(*grid(d), "Kod").size(), 3);
        QTest::keyClick(child<QLineEdit>(d, "txtSearch"), Qt::Key_Escape);
        EXPECT_FALSE(d.isVisible());
    });
    frmUmowaSrodki w;
    w.Init(1);
}

TEST_F(FrmUmowaSrodkiTest, TheDetailButtonOpensTheItemOfTheCurrentRow)
{
    s.expectDialog([this](QDialog &d) {
        // goTo stands on the first of the two P.07.01 rows, because indexOf stops at the first
        // match.
        contractsuitest::goTo(*grid(d), QStringLiteral("Kod"), QStringLiteral("P.07.01"));
        s.expectDialog([](QDialog &item) {
            const auto *kod = item.findChild<QLineEdit *>(QStringLiteral("txtKod"));
            ASSERT_TRUE(kod);
            EXPECT_EQ(kod->text(), "P.07.01");
            item.reject();
        });
        child<QPushButton>(d, "btnPokazSrodek")->click();
        d.close();
    });
    frmUmowaSrodki w;
    w.Init(1);
}
