// The order dialog's totals when a changed position would take them out of their range:
// the change is refused, and the dialog keeps showing the order as it still is.
#include "controls/ui/innumeric.h"
#include "orders/wniosek.h"
#include "orders/wniosekpozycjaprops.h"
#include "orders/wniosekprops.h"
#include "orders_ui/dlgwniosek.h"
#include "orders_ui/tests/orderslistdb.h"
#include "schema/testing/migrateddb.h"
#include "shell/global.h"
#include "shell/okresbiezacyprops.h"
#include "testsupport/scripted.h"
#include "testsupport/uitest.h"
#include <QAbstractButton>
#include <QLabel>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// A migrated branch database with one catalogue item, work mode 0 and the current period
// 2007-03, put back when the test ends.
class OrderTotals : public ::testing::Test {
protected:
    schematesting::MigratedDb db;
    Scripted s;
    ordersuitest::OrderPeriod workPeriod;

    void SetUp() override
    {
        const QString msg = ordersuitest::addCatalogueItem(QStringLiteral("P100"), QStringLiteral("Opis P100"),
                                                           Currency::fromWhole(100), Decimal(2));
        ASSERT_TRUE(msg.isEmpty()) << msg.toStdString();
    }

    static QString label(QDialog &d, const char *name) { return child<QLabel>(d, name)->text(); }
    // The text the grid shows in the row under the column of the caption.
    static QString cell(QTableView &grid, int row, const QString &caption)
    {
        for (int c = 0; c < grid.model()->columnCount(); ++c)
            if (grid.model()->headerData(c, Qt::Horizontal).toString() == caption)
                return drawnText(grid, grid.model()->index(row, c));
        ADD_FAILURE() << "no column " << caption.toStdString();
        return {};
    }
};

// Two positions of the item, the first of two billion pieces: raising the second one's
// quantity by keys past the whole numbers of the order's total is refused, and the
// dialog's totals and grid still show the order as it was, not a wrapped total.
TEST_F(OrderTotals, AChangedPositionThatTakesTheTotalsOutOfRangeIsRefused)
{
    auto w = std::make_shared<wniosekProps>();
    w->setData(QDate(2007, 3, 10));
    w->setDataOd(QDate(2007, 3, 10));
    for (int ilosc : {2000000000, 1}) {
        wniosekPozycjaProps poz;
        poz.setKodSrodka(QStringLiteral("P100"));
        poz.setIlosc(ilosc);
        poz.setBrutto(Currency::fromWhole(50));
        poz.setRefundacja(Currency::fromWhole(35));
        ASSERT_TRUE(wniosek::AddPozycja(*w, poz));
    }
    ASSERT_EQ(w->Ilosc(), 2000000001);

    s.expectDialog([&](QDialog &d) {
        ASSERT_TRUE(activate(d));
        auto *grid = child<QTableView>(d, "dgPozycje");
        ASSERT_EQ(grid->model()->rowCount(), 2);
        EXPECT_EQ(label(d, "lbIlosc"), QStringLiteral("2000000001"));
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(grid, Qt::Key_F6);
        EXPECT_EQ(label(d, "lbIlosc"), QStringLiteral("2000000001"));
        EXPECT_EQ(label(d, "lbBrutto"), QStringLiteral("100,00 zł"));
        EXPECT_EQ(cell(*grid, 1, QStringLiteral("Ilość")), QStringLiteral("1"));
        EXPECT_EQ(w->Ilosc(), 2000000001);
        QTest::keyClick(&d, Qt::Key_Escape);
    });
    s.expectDialog([&](QDialog &d) {
        ASSERT_TRUE(activate(d));
        auto *box = child<InNumeric>(d, "txtIlosc");
        EXPECT_EQ(box->GetNumber().toDecimal(), Decimal(1));  // the second position
        retype(box, QStringLiteral("999999999"));
        tabOut(box);
        EXPECT_EQ(box->GetNumber().toDecimal(), Decimal(999999999));
        QTest::mouseClick(child<QAbstractButton>(d, "cmdZapisz"), Qt::LeftButton);
    });
    // The order was put together in memory, so leaving it asks about saving.
    s.expectMessage(QStringLiteral("Czy chcesz zapisać zmiany?"), ui::MsgNo);
    dlgWniosek dlg;
    dlg.Init(w, dlgWniosek::Copy, nullptr, {});
}

}  // namespace
