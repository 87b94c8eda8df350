// A window kept on screen, shown on a screen too small for it: it ends within the screen's
// available area with every control reachable, its grids keeping a few rows; on a screen
// with room it stays as designed.
#include "platform/ui/onscreen.h"
#include "testsupport/uitest.h"
#include <QDialog>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace {

int screenHeight() { return QGuiApplication::primaryScreen()->availableGeometry().height(); }

// The window's frame inside the screen's available area, and the control inside the
// window: a person can reach it.
void expectWithinScreen(const QWidget &window, const QWidget &control)
{
    const auto text = [](const QRect &r) {
        return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
    };
    const QRect area = window.screen()->availableGeometry();
    EXPECT_TRUE(area.contains(window.frameGeometry())) << text(window.frameGeometry()) << " in " << text(area);
    const QRect at(control.mapTo(&window, QPoint(0, 0)), control.size());
    EXPECT_TRUE(window.rect().contains(at)) << text(at) << " in " << text(window.rect());
}

struct Listing {
    QTableView *grid;
    QPushButton *exit;
};

// A list window: a grid asking for `least` pixels of height, the exit button below it.
Listing listWindow(QDialog &d, int least, bool fixed)
{
    auto *layout = new QVBoxLayout(&d);
    auto *grid = new QTableView(&d);
    grid->setModel(new QStandardItemModel(40, 3, grid));
    grid->setMinimumHeight(least);
    layout->addWidget(grid, 1);
    auto *exit = new QPushButton(QStringLiteral("&Wyjście"), &d);
    layout->addWidget(exit);
    if (fixed)
        layout->setSizeConstraint(QLayout::SetFixedSize);
    else
        d.resize(500, least + 60);
    return {grid, exit};
}

TEST(OnScreen, AGridTallerThanTheScreenGivesUpRowsAndTheButtonStays)
{
    for (const bool fixed : {false, true}) {
        SCOPED_TRACE(fixed ? "fixed size" : "resizable");
        QDialog d;
        const Listing l = listWindow(d, screenHeight() + 200, fixed);
        ui::keepOnScreen(d);
        d.show();
        ASSERT_TRUE(testsupport::activate(d));
        expectWithinScreen(d, *l.exit);
        EXPECT_TRUE(l.exit->isVisible());
        EXPECT_GE(l.grid->viewport()->height(), ui::kLeastRows * l.grid->verticalHeader()->sectionSize(0));
        // The grid gave up only what the screen lacked.
        EXPECT_GT(l.grid->height(), screenHeight() / 2);
    }
}

TEST(OnScreen, AWindowWithRoomStaysAsDesigned)
{
    QDialog d;
    const Listing l = listWindow(d, 300, false);
    const QSize designed = d.size();
    ui::keepOnScreen(d);
    d.show();
    ASSERT_TRUE(testsupport::activate(d));
    EXPECT_EQ(d.size(), designed);
    EXPECT_EQ(l.grid->minimumHeight(), 300);
    EXPECT_EQ(d.findChild<QScrollArea *>(), nullptr);
}

// Fields alone taller than the screen: they scroll, and Tab brings the last one into view.
TEST(OnScreen, FieldsTallerThanTheScreenScrollIntoViewWithTab)
{
    QDialog d;
    auto *layout = new QVBoxLayout(&d);
    std::vector<QLineEdit *> fields;
    while (int(fields.size()) * 30 < screenHeight() + 300) {
        fields.push_back(new QLineEdit(&d));
        fields.back()->setMinimumHeight(30);
        layout->addWidget(fields.back());
    }
    auto *save = new QPushButton(QStringLiteral("&Zapisz"), &d);
    layout->addWidget(save);
    ui::keepOnScreen(d);
    d.show();
    ASSERT_TRUE(testsupport::activate(d));
    EXPECT_TRUE(d.screen()->availableGeometry().contains(d.frameGeometry()));
    auto *area = d.findChild<QScrollArea *>();
    ASSERT_NE(area, nullptr);
    ASSERT_TRUE(testsupport::enter(fields.front()));
    for (std::size_t i = 1; i <= fields.size(); ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), save);
    const QRect seen(save->mapTo(area->viewport(), QPoint(0, 0)), save->size());
    EXPECT_TRUE(area->viewport()->rect().contains(seen)) << seen.bottom() << " in " << area->viewport()->height();
}

// A window put partly beyond the screen's edge comes back inside when shown.
TEST(OnScreen, AWindowPlacedBeyondTheEdgeIsMovedInside)
{
    QWidget w(nullptr, Qt::Window);
    auto *layout = new QVBoxLayout(&w);
    auto *exit = new QPushButton(QStringLiteral("&Koniec"), &w);
    layout->addWidget(exit);
    w.resize(300, 200);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    w.move(area.right() - 100, area.bottom() - 50);
    ui::keepOnScreen(w);
    w.show();
    ASSERT_TRUE(testsupport::activate(w));
    expectWithinScreen(w, *exit);
    EXPECT_EQ(w.size(), QSize(300, 200));
}

}  // namespace
