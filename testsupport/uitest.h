#pragma once
// Small helpers for driving the windows headless: finding a control, typing, leaving a
// field and reading a grid.
#include "testsupport/wait.h"
#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QApplication>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeySequence>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace testsupport {

template <typename T> T *child(const QWidget &w, const char *name)
{
    T *c = w.findChild<T *>(QLatin1String(name));
    if (!c)
        ADD_FAILURE() << "no control " << name;
    return c;
}

// Types the text key by key, Polish letters included (QTest::keyClicks knows ASCII only).
inline void type(QWidget *w, const QString &text)
{
    for (QChar c : text)
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key(c.toUpper().unicode()), QString(c), Qt::NoModifier);
}

// Makes the shown window the active one, as the user's click on it would: only the
// active window gets the focus, keys and accelerators.
inline bool activate(QWidget &window)
{
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window, kHangGuardMs);
}

// Waits until the shown window is on the screen (the window system has exposed it), as a
// person sees it before they click into it.
inline bool exposed(QWidget &window) { return QTest::qWaitForWindowExposed(&window, kHangGuardMs); }

// Puts the cursor into the control as reaching it with Tab does.
inline bool enter(QWidget *w)
{
    w->setFocus(Qt::TabFocusReason);
    return w->hasFocus();
}

// Replaces the control's text as the user does: into the control, select everything,
// type the new text (nothing: delete it).
inline void retype(QWidget *w, const QString &text)
{
    enter(w);
    QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
    if (text.isEmpty())
        QTest::keyClick(w, Qt::Key_Delete);
    else
        type(w, text);
}

// Leaves the control with Tab.
inline void tabOut(QWidget *w)
{
    QTest::keyClick(w, Qt::Key_Tab);
}

// Waits until a button an accelerator pressed has been clicked and done its work: it is
// clicked when its short press animation ends. A focus that moves in the meantime (a window
// activated a moment late, on a busy machine) lifts the button before that without
// cancelling the click, so the wait is for the click itself, or for the button to be gone
// with its window. A button the key did not press (disabled, or not named) is not waited for.
inline bool waitForClick(QAbstractButton *button)
{
    if (!button || !button->isDown())
        return true;
    const QPointer<QAbstractButton> alive(button);
    bool clicked = false;
    const QMetaObject::Connection c =
        QObject::connect(button, &QAbstractButton::clicked, [&clicked] { clicked = true; });
    const bool done = waitFor([&] { return clicked || !alive; });
    QObject::disconnect(c);
    return done;
}

// Presses Alt and the accelerator's letter while the focus stays where it is, and waits
// until the button it names has done its work.
inline void accelerator(QWidget *focused, Qt::Key letter, QAbstractButton *button)
{
    QTest::keyClick(focused, letter, Qt::AltModifier);
    EXPECT_TRUE(waitForClick(button)) << "the button pressed with Alt+"
                                      << QKeySequence(letter).toString().toStdString() << " was never clicked";
}

// What the window does when the focus leaves the control.
inline void leave(QWidget *w)
{
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(w, &out);
}

// The captions of the shown columns, left to right.
inline QStringList shownCaptions(const QTableView &grid)
{
    QStringList out;
    const QHeaderView *h = grid.horizontalHeader();
    for (int visual = 0; visual < h->count(); ++visual) {
        const int logical = h->logicalIndex(visual);
        if (!h->isSectionHidden(logical))
            out << grid.model()->headerData(logical, Qt::Horizontal).toString();
    }
    return out;
}

// The text the grid draws in a cell: what its delegate puts into the cell's style option,
// formats included.
inline QString drawnText(const QTableView &grid, const QModelIndex &index)
{
    struct Drawn : QStyledItemDelegate {
        static QString of(QStyledItemDelegate &delegate, const QModelIndex &index)
        {
            QStyleOptionViewItem option;
            // Named through this class, called on the grid's own delegate.
            const auto init = &Drawn::initStyleOption;
            (delegate.*init)(&option, index);
            return option.text;
        }
    };
    auto *delegate = qobject_cast<QStyledItemDelegate *>(grid.itemDelegateForIndex(index));
    return delegate ? Drawn::of(*delegate, index) : index.data().toString();
}

// The texts of the column with the caption for every row the grid shows, top to bottom.
inline QStringList column(const QTableView &grid, const QString &caption)
{
    QStringList out;
    const QAbstractItemModel *m = grid.model();
    for (int c = 0; c < m->columnCount(); ++c) {
        if (m->headerData(c, Qt::Horizontal).toString() != caption)
            continue;
        for (int r = 0; r < m->rowCount(); ++r)
            out << m->index(r, c).data().toString();
    }
    return out;
}

}  // namespace testsupport
