#include "app/tests/windowfit/tabchain.h"
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <QTextEdit>
#include <algorithm>
#include <vector>

namespace windowfit {

namespace {

// Fields a person fills in; buttons and the radio buttons of a group (only the chosen one
// takes the focus) are not asked for.
bool isInput(const QWidget &w)
{
    return qobject_cast<const QLineEdit *>(&w) || qobject_cast<const QAbstractSpinBox *>(&w)
        || qobject_cast<const QComboBox *>(&w) || qobject_cast<const QPlainTextEdit *>(&w)
        || qobject_cast<const QTextEdit *>(&w) || qobject_cast<const QCheckBox *>(&w)
        || qobject_cast<const QAbstractItemView *>(&w);
}

// A part of a compound control (the line edit of a combo or spin box) stands for its owner.
QWidget *owner(QWidget *w)
{
    while (w && w->focusProxy())
        w = w->focusProxy();
    for (QWidget *p = w ? w->parentWidget() : nullptr; p; p = p->parentWidget())
        if (qobject_cast<QComboBox *>(p) || qobject_cast<QAbstractSpinBox *>(p))
            w = p;
    return w;
}

bool reachable(const QWidget &window, const QWidget &w)
{
    return w.isVisibleTo(&window) && w.isEnabled() && (w.focusPolicy() & Qt::TabFocus) && isInput(w) && !w.focusProxy()
        && owner(const_cast<QWidget *>(&w)) == &w;
}

QString describe(const QWidget &w)
{
    return QStringLiteral("%1 %2").arg(QLatin1String(w.metaObject()->className()), w.objectName());
}

QRect place(const QWidget &window, const QWidget &w) { return QRect(w.mapTo(&window, QPoint(0, 0)), w.size()); }

// Reading order: a row is the band of the upper box; a box starting below it is on a later row.
bool before(const QRect &a, const QRect &b)
{
    const bool sameRow = b.top() < a.bottom() && a.top() < b.bottom();
    return sameRow ? a.left() < b.left() : a.top() < b.top();
}

}  // namespace

QStringList tabChainFaults(QWidget &window)
{
    QStringList faults;
    std::vector<QWidget *> inputs;
    for (QWidget *w : window.findChildren<QWidget *>())
        if (reachable(window, *w))
            inputs.push_back(w);
    if (inputs.empty())
        return faults;

    // Tab until the focus comes back to where it started; a grid moves its cursor from cell
    // to cell first, so the same widget may hold the focus for several presses.
    std::vector<QPointer<QWidget>> visited;
    QWidget *start = owner(QApplication::focusWidget());
    if (!start) {
        QTest::keyClick(&window, Qt::Key_Tab);
        start = owner(QApplication::focusWidget());
    }
    if (!start)
        return {QStringLiteral("no widget takes the focus")};
    visited.push_back(start);
    // A widget that keeps the focus for this many presses in a row holds on to Tab.
    constexpr int kTrapped = 200;
    int held = 0;
    for (int press = 0; press < 2000 && held < kTrapped; ++press) {
        QWidget *from = QApplication::focusWidget();
        if (!from)
            break;
        QTest::keyClick(from, Qt::Key_Tab);
        QWidget *now = owner(QApplication::focusWidget());
        if (!now || now == start)
            break;
        if (now != visited.back()) {
            visited.push_back(now);
            held = 0;
        } else {
            ++held;
        }
    }
    if (held >= kTrapped)
        faults << QStringLiteral("Tab stays in %1").arg(describe(*visited.back()));

    std::vector<QWidget *> chain;
    for (const QPointer<QWidget> &w : visited)
        if (w && std::find(inputs.begin(), inputs.end(), w.data()) != inputs.end()
            && std::find(chain.begin(), chain.end(), w.data()) == chain.end())
            chain.push_back(w.data());
    for (QWidget *w : inputs)
        if (std::find(chain.begin(), chain.end(), w) == chain.end())
            faults << QStringLiteral("Tab never reaches %1").arg(describe(*w));
    if (chain.size() < 2)
        return faults;

    // The chain is a ring: read it from the input first in reading order.
    const auto first = std::min_element(chain.begin(), chain.end(), [&window](QWidget *a, QWidget *b) {
        return before(place(window, *a), place(window, *b));
    });
    std::rotate(chain.begin(), first, chain.end());
    // Within one box the next input must not come before the one just left.
    for (std::size_t i = 0; i < chain.size(); ++i)
        for (std::size_t j = i + 1; j < chain.size(); ++j) {
            if (chain[i]->parentWidget() != chain[j]->parentWidget())
                continue;
            if (before(place(window, *chain[j]), place(window, *chain[i])))
                faults << QStringLiteral("Tab goes from %1 to %2, which stands before it")
                              .arg(describe(*chain[i]), describe(*chain[j]));
            break;
        }
    return faults;
}

}  // namespace windowfit
