/*
 * Runs the product list of a contract headless: the columns, the order by id, searching, the empty
 * list and the view of a single product. Each test queues a script for the list and then calls
 * Init, which returns once the script has closed the dialog. search types the text and presses F3
 * on the grid, the way the list starts a search.
 */
#include "contracts/ui/frmumowaprodukty.h"
#include "contracts/ui/tests/contractsuitest.h"
#include "controls/ui/innumeric.h"
#include "testsupport/scripted.h"
#include "testsupport/uitest.h"
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using contractstest::ContractsDb;
using contractstest::Kwl;
using testsupport::child;
using contractsuitest::column;
using testsupport::shownCaptions;

namespace {

class FrmUmowaProduktyTest : public ::testing::Test {
protected:
    ContractsDb db;
    testsupport::Scripted s;

    void SetUp() override
    {
        Kwl k;
        // The two extra products, ids 7 and 250, join id 101 from the message, which gives the
        // three rows the tests expect.
        k.extraDictionary = QStringLiteral(
            "<produkt-handlowy id-prod-handl=\"7\" kod-prod-handl=\"PH-7\" kod-srodka=\"N.01.01\" "
            "nazwa-handl=\"Naprawa ortezy\" nazwa-prod=\"Ortopedia 101\" model=\"N-7\"/>\n"
            "<produkt-handlowy id-prod-handl=\"250\" kod-prod-handl=\"PH-250\" kod-srodka=\"P.07.01\" "
            "nazwa-handl=\"Kula pachowa\" nazwa-prod=\"Vitea\" model=\"KP-2\"/>\n");
        contractsuitest::importKwl(db, k);
    }
    static QTableView *grid(QDialog &d) { return child<QTableView>(d, "dgProdukty"); }
    static void search(QDialog &d, const QString &text)
    {
        child<QLineEdit>(d, "txtSearch")->setText(text);
        QTest::keyClick(grid(d), Qt::Key_F3);
    }
};

}  // namespace

TEST_F(FrmUmowaProduktyTest, TheListIsSortedByIdAndSearchedByWords)
{
    s.expectDialog([](QDialog &d) {
        EXPECT_EQ(d.windowTitle(), "Lista produktów handlowych");
        EXPECT_EQ(shownCaptions(*grid(d)), QStringList({"Id produktu", "Kod środka", "Nazwa handlowa", "Model", "Producent"}));
        // 7, 101, 250 is numeric order; sorted as text, 101 would come first.
        EXPECT_EQ(column(*grid(d), "Id produktu"), QStringList({"7", "101", "250"}));
        search(d, QStringLiteral("vitea kula"));
        EXPECT_EQ(column(*grid(d), "Id produktu"), QStringList({"101", "250"}));
        // A number finds the product id; every search starts from the whole list.
        search(d, QStringLiteral("101"));
        // 7 is found too, because its producer Ortopedia 101 contains the number.
        EXPECT_EQ(column(*grid(d), "Id produktu"), QStringList({"7", "101"}));
        search(d, QStringLiteral("brak"));
        EXPECT_TRUE(column(*grid(d), "Id produktu").isEmpty());
        child<QPushButton>(d, "btnPokazProdukt")->click();  // nothing to show
        // A search of spaces alone brings the whole list back.
        search(d, QStringLiteral("   "));
        EXPECT_EQ(column(*grid(d), "Id produktu").size(), 3);
        QTest::keyClick(child<QLineEdit>(d, "txtSearch"), Qt::Key_Escape);
        EXPECT_FALSE(d.isVisible());
    });
    frmUmowaProdukty w;
    w.Init(1);
    // Leaving with Escape reports a cancel and hands back no product.
    EXPECT_TRUE(w.Cancel());
    EXPECT_FALSE(w.ProduktHandlProps());
}

TEST_F(FrmUmowaProduktyTest, TheProductViewShowsTheCurrentProduct)
{
    s.expectDialog([this](QDialog &d) {
        contractsuitest::goTo(*grid(d), QStringLiteral("Id produktu"), QStringLiteral("250"));
        s.expectDialog([](QDialog &v) {
            EXPECT_EQ(v.windowTitle(), "Produkt handlowy");
            EXPECT_EQ(child<InNumeric>(v, "inIdProdHandl")->text(), "250");
            // The id box is locked, so the view does not let the id be changed.
            EXPECT_TRUE(child<InNumeric>(v, "inIdProdHandl")->Locked());
            EXPECT_EQ(child<QLineEdit>(v, "txtKodProduktu")->text(), "PH-250");
            EXPECT_EQ(child<QLineEdit>(v, "txtKodSrodka")->text(), "P.07.01");
            EXPECT_EQ(child<QPlainTextEdit>(v, "txtNazwa")->toPlainText(), "Kula pachowa");
            EXPECT_EQ(child<QLineEdit>(v, "txtProducent")->text(), "Vitea");
            EXPECT_EQ(child<QLineEdit>(v, "txtModel")->text(), "KP-2");
            child<QPushButton>(v, "btnExit")->click();
        });
        child<QPushButton>(d, "btnPokazProdukt")->click();
        d.close();
    });
    frmUmowaProdukty w;
    w.Init(1);
}

TEST_F(FrmUmowaProduktyTest, AContractWithoutProductsShowsAnEmptyList)
{
    s.expectDialog([](QDialog &d) {
        EXPECT_EQ(grid(d)->model()->rowCount(), 0);
        search(d, QStringLiteral("kula"));
        child<QPushButton>(d, "btnPokazProdukt")->click();
        d.close();
    });
    frmUmowaProdukty w;
    // For 77 no products are stored, so the grid starts empty, and neither a search nor the show
    // button changes anything.
    w.Init(77);
}

// Enter in the search box searches for what was typed, as F3 does.
TEST_F(FrmUmowaProduktyTest, EnterInTheSearchBoxSearches)
{
    s.expectDialog([](QDialog &d) {
        ASSERT_TRUE(testsupport::activate(d));
        QLineEdit *box = child<QLineEdit>(d, "txtSearch");
        ASSERT_TRUE(testsupport::enter(box));
        testsupport::type(box, QStringLiteral("kula"));
        EXPECT_EQ(column(*grid(d), "Id produktu").size(), 3);  // typed, not yet searched
        QTest::keyClick(box, Qt::Key_Return);
        EXPECT_EQ(column(*grid(d), "Id produktu"), QStringList({"101", "250"}));
        // Return searches but does not close the dialog.
        EXPECT_TRUE(d.isVisible());
        d.reject();
    });
    frmUmowaProdukty w;
    w.Init(1);
}
