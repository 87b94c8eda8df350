/*
 * Checks the remarks dialog of one order. Each test adds positions and remarks through
 * OrdersListDb and registers with Scripted what the dialog or a message box must show. It then
 * calls Init, which opens the dialog so that the registered script runs against it.
 */
#include "orders_ui/tests/orderslistdb.h"
#include "orders_ui/dlgwniosekkomunikat.h"
#include "testsupport/scripted.h"
#include "testsupport/uitest.h"
#include <QLabel>
#include <QTableView>
#include <gtest/gtest.h>

using testsupport::child;
using testsupport::column;
using testsupport::shownCaptions;
using namespace ordersuitest;

namespace {

class WniosekUwagiTest : public ::testing::Test {
protected:
    OrdersListDb db;
    testsupport::Scripted s;
    int id = 0;

    // Every test starts from this one order. Its id is what positions are attached to and what
    // Init receives.
    void SetUp() override { id = db.addOrder({"44051401359", "NOWAK", {2007, 3, 12}, "S", "Z", "DOC-1", "1", 1, 0, 0, 1}); }
    static QTableView *grid(QDialog &d) { return child<QTableView>(d, "dgPozycje"); }
    static QString opis(QDialog &d) { return child<QLabel>(d, "lblOpis")->text(); }
};

TEST_F(WniosekUwagiTest, ListsEachDistinctRemarkAndFollowsTheRow)
{
    // Two positions of the same item with the same remark make one row.
    for (int i = 0; i < 2; ++i)
        db.addRemark(db.addPosition(id, QStringLiteral("P.01"), 1), QStringLiteral("B"), QStringLiteral("E1"),
                     QStringLiteral("Przekroczony limit"));
    db.addRemark(db.addPosition(id, QStringLiteral("P.02"), 1), QStringLiteral("I"), QStringLiteral("I7"),
                 QStringLiteral("  Uwaga do pozycji  "));
    s.expectDialog([](QDialog &d) {
        EXPECT_EQ(d.windowTitle(), "Komunikat zwrotny");
        // The leading caption is a single space, so the first column has no visible header text.
        EXPECT_EQ(shownCaptions(*grid(d)), QStringList({" ", "Kod przedmiotu", "Kod", "Opis problemu"}));
        const QStringList kody = column(*grid(d), QStringLiteral("Kod przedmiotu"));
        // Three remarks were added, but the two identical P.01 ones make a single row, so P.01 and
        // P.02 leave two rows.
        ASSERT_EQ(kody.size(), 2);
        for (int row = 0; row < 2; ++row) {
            grid(d)->setCurrentIndex(grid(d)->model()->index(row, 0));
            // Row order is not assumed: the expected text is picked from each row's item code. The
            // padded P.02 remark must be shown trimmed.
            EXPECT_EQ(opis(d), kody[row] == "P.01" ? "Przekroczony limit" : "Uwaga do pozycji");
        }
        d.reject();
    });
    dlgWniosekKomunikat view;
    view.Init(id);
}

TEST_F(WniosekUwagiTest, OrderWithoutRemarksShowsAnEmptyView)
{
    s.expectDialog([](QDialog &d) {
        EXPECT_EQ(grid(d)->model()->rowCount(), 0);
        EXPECT_TRUE(opis(d).isEmpty());
        d.reject();
    });
    dlgWniosekKomunikat view;
    view.Init(id);
}

TEST_F(WniosekUwagiTest, UnreadableRemarksAreReportedOnceWithoutTheView)
{
    // Dropping the table makes reading the remarks fail, so Init reports the error in a message
    // box and the dialog never opens; that is why no expectDialog is registered.
    db.conn().execute(QStringLiteral("Drop Table T_WNIOSEK_POTWIERDZENIE"));
    s.expectMessage(QStringLiteral("Wystąpił błąd podczas odczytywania informacji o potwierdzeniu!"));
    dlgWniosekKomunikat view;
    view.Init(id);
}

}  // namespace
