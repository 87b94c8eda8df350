/*
 * Tests that ListWindowKeys sends keys from the search box or the grid to the handler each one
 * names, lets keys pass on when no handler is given, and reports double clicks, focus in the
 * search box and window activation. The fixture builds a dialog holding the three controls.
 * install() must run before any event is sent: it hands ListWindowKeys handlers that only append
 * their own name to `ran`, a runner that writes the handler name into `under` before running the
 * body, and a selector that writes the box it was given into `selected`. The `picker` and `typed`
 * flags are read by lambdas when an event arrives, so a test can change them between events.
 */
#include "controls/ui/listwindowkeys.h"

#include "testsupport/uitest.h"
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// A list window with a search box, a button and a grid; every handler records its name,
// and the runner records the handler name the body ran under.
class ListWindowKeysTest : public ::testing::Test {
protected:
    // Each control below is made with the window as its Qt parent, so the window deletes them.
    QDialog window;
    QLineEdit *search = new QLineEdit(&window);
    QPushButton *button = new QPushButton(QStringLiteral("x"), &window);
    QTableView *grid = new QTableView(&window);
    // `ran` says which handler ran; `under` says which handler name the runner was given for it.
    std::vector<std::string> ran;
    std::vector<std::string> under;
    std::vector<QLineEdit *> selected;
    // Read at each window activation through the `.picker` lambda; no reinstall is needed after
    // changing it.
    bool picker = false;
    bool typed = false;  // the search box holds text not yet searched for

    // `name` is kept as a pointer, so it must outlive the action; every caller passes a string
    // literal.
    ListWindowKeys::Action record(const char *name)
    {
        return [this, name] { ran.emplace_back(name); };
    }

    // With `withEdits` false the edit, add and remove slots hold empty actions, and their keys
    // must reach the control.
    void install(bool withEdits)
    {
        ListWindowKeys::Handlers on{.search = record("search"),
                                    .edit = withEdits ? record("edit") : ListWindowKeys::Action(),
                                    .add = withEdits ? record("add") : ListWindowKeys::Action(),
                                    .remove = withEdits ? record("remove") : ListWindowKeys::Action(),
                                    .enter = record("enter"),
                                    .escape = record("escape"),
                                    .doubleClick = record("double"),
                                    .picker = [this] { return picker; },
                                    .searchTyped = [this] { return typed; }};
        // The runner logs before it calls `body`, so `under` is filled even if a handler does
        // nothing.
        new ListWindowKeys(
            &window, search, grid, "grid_DblClick", std::move(on),
            [this](const char *handler, const ListWindowKeys::Action &body) {
                under.emplace_back(handler);
                body();
            },
            [this](QLineEdit *box) { selected.push_back(box); });
    }
};

TEST_F(ListWindowKeysTest, KeysReachTheirHandlersFromAnyControl)
{
    install(true);
    struct Case {
        int key;
        bool onGrid;
        const char *handler;  // nullptr: the key passes on to the control
    };
    const Case cases[] = {
        {Qt::Key_F3, false, "search"},   {Qt::Key_F6, true, "edit"},      {Qt::Key_F7, false, "add"},
        {Qt::Key_F8, true, "remove"},    {Qt::Key_Return, true, "enter"}, {Qt::Key_Enter, false, "enter"},
        {Qt::Key_Escape, false, "escape"}, {Qt::Key_Delete, true, "remove"}, {Qt::Key_Delete, false, nullptr},
        {Qt::Key_A, true, nullptr},
    };
    for (const Case &c : cases) {
        ran.clear();
        under.clear();
        QWidget *target = c.onGrid ? static_cast<QWidget *>(grid) : search;
        QKeyEvent press(QEvent::KeyPress, c.key, Qt::NoModifier);
        // Counted as used only when the event was delivered, stayed accepted and some handler
        // actually ran.
        const bool used = QCoreApplication::sendEvent(target, &press) && press.isAccepted() && !ran.empty();
        SCOPED_TRACE(c.key);
        if (c.handler) {
            EXPECT_TRUE(used);
            EXPECT_EQ(ran, std::vector<std::string>{c.handler});
            // Every key handler runs under the same runner name, whichever control had the key.
            EXPECT_EQ(under, std::vector<std::string>{"Form_KeyDown"});
        } else {
            // Only checks that no handler ran; Delete in the search box and a plain letter on the
            // grid must stay with the control.
            EXPECT_TRUE(ran.empty());
        }
    }
}

// Enter in the search box searches while the box holds text not yet searched for, and acts on
// the current row otherwise; on the grid it always acts on the row.
TEST_F(ListWindowKeysTest, EnterInTheSearchBoxSearchesForTypedText)
{
    install(true);
    const struct {
        int key;
        bool onGrid, typed;
        const char *handler;
    } cases[] = {
        {Qt::Key_Return, false, true, "search"},
        {Qt::Key_Enter, false, true, "search"},
        {Qt::Key_Return, false, false, "enter"},
        {Qt::Key_Return, true, true, "enter"},
    };
    for (const auto &c : cases) {
        ran.clear();
        // Set before each press, because Enter consults `searchTyped` at the moment it arrives.
        typed = c.typed;
        QWidget *target = c.onGrid ? static_cast<QWidget *>(grid) : search;
        QKeyEvent press(QEvent::KeyPress, c.key, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &press);
        // For example, Return in the box with typed true gives "search", but the same Return on
        // the grid gives "enter".
        EXPECT_EQ(ran, std::vector<std::string>{c.handler}) << c.key << " grid " << c.onGrid << " typed " << c.typed;
    }
}

TEST_F(ListWindowKeysTest, KeysWithoutHandlerPassOn)
{
    install(false);
    // The cursor goes to the end so that Backspace removes the "b" and leaves "a".
    search->setText(QStringLiteral("ab"));
    search->setFocus();
    search->setCursorPosition(2);
    // F8 has no handler here, so it must not swallow the key or break the Backspace that follows.
    QTest::keyClick(search, Qt::Key_F8);
    QTest::keyClick(search, Qt::Key_Backspace);
    EXPECT_TRUE(ran.empty());
    EXPECT_EQ(search->text(), QStringLiteral("a"));
    // F3 still searches, because the search handler is given even without edits.
    QTest::keyClick(search, Qt::Key_F3);
    EXPECT_EQ(ran, std::vector<std::string>{"search"});
}

TEST_F(ListWindowKeysTest, DoubleClickFocusAndActivation)
{
    install(true);
    window.show();
    // The window must be on screen before the grid viewport can take a mouse double click.
    ASSERT_TRUE(testsupport::exposed(window));
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton);
    EXPECT_EQ(ran, std::vector<std::string>{"double"});
    EXPECT_EQ(under, std::vector<std::string>{"grid_DblClick"});

    selected.clear();
    QFocusEvent focus(QEvent::FocusIn);
    QCoreApplication::sendEvent(search, &focus);
    EXPECT_EQ(selected, std::vector<QLineEdit *>{search});

    // The button takes focus first, so the grid can only have focus afterwards if activation moved
    // it there, which happens only in picker mode.
    for (const bool isPicker : {false, true}) {
        picker = isPicker;
        button->setFocus();
        QEvent activate(QEvent::WindowActivate);
        QCoreApplication::sendEvent(&window, &activate);
        EXPECT_EQ(grid->hasFocus(), isPicker);
    }
}

}  // namespace
