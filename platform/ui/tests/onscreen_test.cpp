// A window kept on screen, shown on a screen too small for it: it ends within the screen's
// available area with every control reachable, its grids keeping a few rows; on a screen
// with room it stays as designed.
#include "platform/ui/onscreen.h"
#include "testsupport/uitest.h"
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLayout>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace {

int screenHeight() { return QGuiApplication::primaryScreen()->availableGeometry().height(); }

std::string text(const QRect &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
}

// The window's frame in the screen's own pixels: the window as the window system is asked
// for it, its place and its size each rounded to the nearest, and the manager's frame around.
QRect deviceFrame(const QWidget &window, qreal scale)
{
    const QRect inner = window.geometry(), outer = window.frameGeometry();
    const auto device = [scale](int pixels) { return qRound(pixels * scale); };
    return QRect(QPoint(device(inner.x()), device(inner.y())), QSize(device(inner.width()), device(inner.height())))
        .marginsAdded(QMargins(device(inner.left() - outer.left()), device(inner.top() - outer.top()),
                               device(outer.right() - inner.right()), device(outer.bottom() - inner.bottom())));
}

// The window's frame inside the screen's available area, to the screen's own pixel: on a
// screen that scales by a fraction the area is told in the windows' pixels rounded to the
// nearest, part of one larger than the screen.
::testing::AssertionResult standsWithinScreen(const QWidget &window)
{
    const qreal scale = window.screen()->devicePixelRatio();
    const QRect told = window.screen()->availableGeometry();
    const QRect area(QPoint(qRound(told.x() * scale), qRound(told.y() * scale)),
                     QSize(qRound(told.width() * scale), qRound(told.height() * scale)));
    const QRect frame = deviceFrame(window, scale);
    if (area.contains(frame))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "frame " << text(frame) << " in " << text(area) << " device pixels";
}

// The window's frame inside the screen, and the control inside the window: a person can
// reach it.
void expectWithinScreen(const QWidget &window, const QWidget &control)
{
    EXPECT_TRUE(standsWithinScreen(window));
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
    EXPECT_TRUE(standsWithinScreen(d));
    auto *area = d.findChild<QScrollArea *>();
    ASSERT_NE(area, nullptr);
    ASSERT_TRUE(testsupport::enter(fields.front()));
    for (std::size_t i = 1; i <= fields.size(); ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), save);
    const QRect seen(save->mapTo(area->viewport(), QPoint(0, 0)), save->size());
    EXPECT_TRUE(area->viewport()->rect().contains(seen)) << seen.bottom() << " in " << area->viewport()->height();
}

// A form of fields taller than the screen, and its buttons as the window lays them out: a row
// under the fields, a column beside a list in a frame of its own, or a button box.
enum class Buttons { Row, Column, Box };

struct Form {
    std::vector<QLineEdit *> fields;
    std::vector<QPushButton *> buttons;
};

Form tallForm(QDialog &d, Buttons kind)
{
    Form f;
    auto *root = new QVBoxLayout(&d);
    while (int(f.fields.size()) * 30 < screenHeight() + 300) {
        f.fields.push_back(new QLineEdit(&d));
        f.fields.back()->setMinimumHeight(30);
        root->addWidget(f.fields.back());
    }
    const char *const texts[] = {"&Zapisz", "Zapisz i &Nowy", "&Anuluj"};
    if (kind == Buttons::Box) {
        auto *box = new QDialogButtonBox(&d);
        for (const char *text : texts)
            f.buttons.push_back(box->addButton(QString::fromUtf8(text), QDialogButtonBox::ActionRole));
        root->addWidget(box);
        return f;
    }
    QBoxLayout *buttons = kind == Buttons::Column ? static_cast<QBoxLayout *>(new QVBoxLayout) : new QHBoxLayout;
    if (kind == Buttons::Column) {
        auto *frame = new QGroupBox(QStringLiteral("Pozycje"), &d);
        auto *beside = new QHBoxLayout(frame);
        beside->addWidget(new QTableView(frame), 1);
        beside->addLayout(buttons);
        root->addWidget(frame);
    } else {
        root->addLayout(buttons);
    }
    buttons->addStretch();
    for (const char *text : texts) {
        f.buttons.push_back(new QPushButton(QString::fromUtf8(text), &d));
        buttons->addWidget(f.buttons.back());
    }
    return f;
}

QRect inWindow(const QWidget &w) { return {w.mapTo(w.window(), QPoint(0, 0)), w.size()}; }

// The fields scroll; the buttons that finish the window stay in sight, beside the scrolled
// area and not in it, wherever the window lays them out.
TEST(OnScreen, ButtonsStayInSightWhileTheFieldsScroll)
{
    const std::pair<Buttons, const char *> kinds[] = {
        {Buttons::Row, "a row under the fields"}, {Buttons::Column, "a column in a frame"}, {Buttons::Box, "a box"}};
    for (const auto &[kind, name] : kinds) {
        SCOPED_TRACE(name);
        QDialog d;
        const Form f = tallForm(d, kind);
        ui::keepOnScreen(d);
        d.show();
        ASSERT_TRUE(testsupport::activate(d));
        auto *area = d.findChild<QScrollArea *>();
        ASSERT_NE(area, nullptr);
        for (QPushButton *b : f.buttons) {
            SCOPED_TRACE(b->text().toStdString());
            EXPECT_TRUE(b->isVisible());
            EXPECT_FALSE(area->isAncestorOf(b));
            EXPECT_TRUE(d.rect().contains(inWindow(*b)));
            expectWithinScreen(d, *b);
        }
        const QRect fields(area->mapTo(&d, QPoint(0, 0)), area->size());
        EXPECT_FALSE(fields.intersects(inWindow(*f.buttons.front())));
        // The fields still reach their last with Tab.
        ASSERT_TRUE(testsupport::enter(f.fields.front()));
        while (QApplication::focusWidget() != f.fields.back()) {
            QWidget *was = QApplication::focusWidget();
            QTest::keyClick(was, Qt::Key_Tab);
            ASSERT_NE(QApplication::focusWidget(), was);
        }
        const QRect seen(f.fields.back()->mapTo(area->viewport(), QPoint(0, 0)), f.fields.back()->size());
        // Qt brings the text cursor into view: the field is seen, to its last pixel or so.
        EXPECT_TRUE(area->viewport()->rect().contains(seen.center()))
            << seen.y() << ".." << seen.bottom() << " in " << area->viewport()->height();
        // A fresh start shows the fields from the top, the cursor in the first.
        ASSERT_GT(area->verticalScrollBar()->value(), 0);
        ui::showFromTop(d);
        EXPECT_EQ(area->verticalScrollBar()->value(), 0);
        EXPECT_EQ(QApplication::focusWidget(), f.fields.front())
            << QApplication::focusWidget()->metaObject()->className();
    }
}

// A list in a row beside a column of fields, at the top of fields taller than the screen:
// the view made shorter than the row, the list is held to end within it; the view grown
// again, the list has its whole row back.
TEST(OnScreen, AListHeldWithinAShorterViewGetsItsWholeRowBackAsTheViewGrows)
{
    QDialog d;
    auto *root = new QVBoxLayout(&d);
    auto *row = new QHBoxLayout;
    auto *list = new QListView(&d);
    list->setModel(new QStandardItemModel(40, 1, list));
    row->addWidget(list, 1);
    auto *column = new QVBoxLayout;
    for (int i = 0; i < 8; ++i) {
        auto *beside = new QLineEdit(&d);
        beside->setMinimumHeight(30);
        column->addWidget(beside);
    }
    row->addLayout(column);
    root->addLayout(row);
    for (int high = 0; high < screenHeight() + 300; high += 30) {
        auto *field = new QLineEdit(&d);
        field->setMinimumHeight(30);
        root->addWidget(field);
    }
    root->addWidget(new QPushButton(QStringLiteral("&Zapisz"), &d));
    ui::keepOnScreen(d);
    d.show();
    ASSERT_TRUE(testsupport::activate(d));
    auto *area = d.findChild<QScrollArea *>();
    ASSERT_NE(area, nullptr);
    const int place = row->geometry().height();
    // Laid out in a view still being sized, and then shown in one with room for its row.
    EXPECT_EQ(list->height(), place) << "shown with room for its row, the list fills it";
    const QSize fitted = d.size();

    d.resize(fitted.width(), fitted.height() - (area->viewport()->height() - place / 2));
    ASSERT_TRUE(testsupport::waitFor([&] { return area->viewport()->height() < place; }));
    const int bottom = list->mapTo(area->viewport(), QPoint(0, list->height())).y();
    EXPECT_LE(bottom, area->viewport()->height()) << "the list ends within the view";
    ASSERT_LT(list->height(), place) << "the list is held short of its row";

    d.resize(fitted);
    ASSERT_TRUE(testsupport::waitFor([&] { return area->viewport()->height() > place; }));
    EXPECT_EQ(row->geometry().height(), place);
    EXPECT_EQ(list->height(), place) << "the list has its whole row back";
}

// The first window of a run has no frame of another to go by: it leaves room for the title
// bar and borders a window manager puts around it, rather than taking the whole height. A
// window manager tells the frame only once the window is shown: the run under one (see
// app/CMakeLists.txt) sees the frame it puts; offscreen, Qt draws a frame of its own.
TEST(OnScreen, TheFirstWindowLeavesRoomForItsFrame)
{
    QDialog d;
    tallForm(d, Buttons::Row);
    ui::keepOnScreen(d);
    d.show();
    ASSERT_TRUE(testsupport::activate(d));
    EXPECT_TRUE(standsWithinScreen(d));
}

// A maximised window, whose frame has no side borders, shown and framed by the window system:
// the frame the next window is first sized for.
namespace {
void showThinFramed(QWidget &thin)
{
    thin.showMaximized();
    ASSERT_TRUE(testsupport::exposed(thin));
    ASSERT_TRUE(testsupport::waitFor([&thin] { return !thin.windowHandle()->frameMargins().isNull(); }))
        << "the window system tells no frame of the window shown";
}
}  // namespace

// A window sized for the frame of another window the manager shows, a maximised one without
// side borders, which then gets borders of its own: it is fitted again to the frame it has,
// and stands within the screen.
TEST(OnScreen, AWindowGivenALargerFrameThanAssumedIsFittedAgain)
{
    QWidget thin(nullptr, Qt::Window);
    showThinFramed(thin);
    if (HasFatalFailure())
        return;
    QDialog d;
    tallForm(d, Buttons::Row);
    ui::keepOnScreen(d);
    d.show();
    ASSERT_TRUE(testsupport::activate(d));
    const QMargins assumed = thin.windowHandle()->frameMargins(), given = d.windowHandle()->frameMargins();
    if (given.top() + given.bottom() <= assumed.top() + assumed.bottom())
        GTEST_SKIP() << "the platform frames both windows alike";
    // The manager answers the window's move with an event; the clock only ends a wait for
    // one that never comes.
    (void)testsupport::waitFor([&d] { return bool(standsWithinScreen(d)); });
    EXPECT_TRUE(standsWithinScreen(d));
}

// A window put against the screen's right edge for the frame of another window, which then
// gets borders of its own, is moved inside to the screen's last pixel: on a screen scaling
// by a quarter a window's place and width, each rounded to whole pixels of the screen, may
// reach a pixel further than they do in the windows' pixels.
TEST(OnScreen, AWindowFittedAgainstTheEdgeStaysWithinToThePixel)
{
    QWidget thin(nullptr, Qt::Window);
    showThinFramed(thin);
    if (HasFatalFailure())
        return;
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // Widths a half pixel of the screen past whole ones, at a quarter more, on either place.
    for (const int width : {402, 403, 404, 405}) {
        SCOPED_TRACE(width);
        QDialog d;
        d.setFixedSize(width, 200);
        d.move(area.right() + 1 - width, area.top() + 100);
        ui::keepOnScreen(d);
        d.show();
        ASSERT_TRUE(testsupport::activate(d));
        (void)testsupport::waitFor([&d] { return bool(standsWithinScreen(d)); });
        EXPECT_TRUE(standsWithinScreen(d));
    }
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
