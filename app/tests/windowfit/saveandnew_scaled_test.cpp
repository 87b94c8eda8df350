// The order dialog on the smallest screen at 120 dots per inch, where its fields scroll: its
// buttons stay in sight beside them, and after "Zapisz i Nowy" the blank order shows from its
// top, the cursor in its first field (the period the hint asks for first), PESEL in view.
#include "orders/wniosek.h"
#include "orders/wniosekprops.h"
#include "orders_ui/dlgwniosek.h"
#include "orders_ui/tests/handentry.h"
#include "orders_ui/tests/orderslistdb.h"
#include "schema/testing/migrateddb.h"
#include "shell/global.h"
#include "shell/okresbiezacyprops.h"
#include "testsupport/scripted.h"
#include "testsupport/uitest.h"
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// A branch with a patient and an item of the catalogue, the operator logged in.
class OrderOnSmallScreen : public ::testing::Test {
protected:
    ordersuitest::OrderPeriod period;
    schematesting::MigratedDb db;
    Scripted s;

    void SetUp() override
    {
        Global::gOkresBiezacy->setRok(2007);
        Global::gOkresBiezacy->setMiesiac(9);
        ordersuitest::prepareHandEntry(db);
    }
};

TEST_F(OrderOnSmallScreen, SaveAndNewStartsTheBlankOrderAtItsTop)
{
    auto first = std::make_shared<wniosekProps>();
    QString msg;
    ASSERT_TRUE(wniosek::GetLp4Wniosek(*first, msg)) << msg.toStdString();
    bool shown = false;
    s.expectDialog([&](QDialog &d) {
        shown = true;
        ASSERT_TRUE(activate(d));
        auto *area = d.findChild<QScrollArea *>();
        ASSERT_NE(area, nullptr) << "the order fits the screen: nothing scrolls";
        const QRect screen = d.screen()->availableGeometry();
        EXPECT_TRUE(screen.contains(d.frameGeometry()));
        for (const char *name : {"cmdAnuluj", "cmdZapisz", "cmdSaveAndNew"}) {
            auto *b = child<QPushButton>(d, name);
            EXPECT_TRUE(b->isVisible()) << name;
            EXPECT_FALSE(area->isAncestorOf(b)) << name << " scrolls with the fields";
            const QRect at(b->mapToGlobal(QPoint(0, 0)), b->size());
            EXPECT_TRUE(screen.contains(at)) << name << " at " << at.y() << ".." << at.bottom() << " of "
                                             << screen.bottom();
        }
        ordersuitest::enterOrder(d, s, QStringLiteral("A/1"));
        auto *pesel = child<QLineEdit>(d, "txtPesel");
        auto *nr = child<QLineEdit>(d, "txtNrDokumentu");
        // Tab on down to the positions, and the wheel turned down over the fields to their end.
        auto *grid = child<QTableView>(d, "dgPozycje");
        ASSERT_TRUE(enter(nr));
        for (int i = 0; i < 40 && QApplication::focusWidget() != grid; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), grid);
        const QPoint over = area->viewport()->rect().center();
        QWheelEvent wheel(over, area->viewport()->mapToGlobal(over), QPoint(), QPoint(0, -120 * 10), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(area->viewport(), &wheel);
        ASSERT_EQ(area->verticalScrollBar()->value(), area->verticalScrollBar()->maximum());
        ASSERT_GT(area->verticalScrollBar()->value(), 0);
        accelerator(grid, Qt::Key_N, child<QPushButton>(d, "cmdSaveAndNew"));
        ASSERT_TRUE(d.isVisible());
        EXPECT_EQ(db.conn().scalar(QStringLiteral("Select Count(*) From T_WNIOSKI Where ZlecNumer = 'A/1'")).toDisplayString(),
                  QStringLiteral("1"));
        EXPECT_TRUE(pesel->text().isEmpty());  // a fresh order
        EXPECT_EQ(area->verticalScrollBar()->value(), area->verticalScrollBar()->minimum());
        QWidget *focus = QApplication::focusWidget();
        EXPECT_EQ(focus, child<QComboBox>(d, "dcMiesiac")) << (focus ? focus->objectName().toStdString() : "none");
        const QRect seen(pesel->mapTo(area->viewport(), QPoint(0, 0)), pesel->size());
        EXPECT_TRUE(area->viewport()->rect().contains(seen)) << seen.y() << " in " << area->viewport()->height();
        accelerator(focus ? focus : &d, Qt::Key_A, child<QPushButton>(d, "cmdAnuluj"));
    });
    dlgWniosek dlg;
    dlg.Init(first, dlgWniosek::AddEdit, nullptr, {});
    EXPECT_TRUE(shown);
}

}  // namespace
