#pragma once
// Small helpers for driving the catalogue windows headless.
#include <QApplication>
#include <QFocusEvent>
#include <QHeaderView>
#include <QString>
#include <QStringList>
#include <QTableView>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace catalogueuitest {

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

// The texts of one field for every row the grid shows, top to bottom.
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

}  // namespace catalogueuitest
