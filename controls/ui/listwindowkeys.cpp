/*
 * Gives a list window its keyboard and mouse shortcuts by filtering the events of the window and
 * of each child that exists at construction. Focus on the search box selects its text, and
 * activation of a picker window moves focus to the grid. A double click in the grid and the
 * function keys, Return/Enter, Escape and Delete run their matching handlers. Each handler runs
 * through the Runner under a name: the double click's own name or "Form_KeyDown".
 */
#include "controls/ui/listwindowkeys.h"
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableView>

ListWindowKeys::ListWindowKeys(QWidget *window, QLineEdit *search, QTableView *grid, const char *doubleClickName,
                               Handlers handlers, Runner run, std::function<void(QLineEdit *)> selectText)
    : QObject(window), m_window(window), m_search(search), m_grid(grid), m_doubleClickName(doubleClickName),
      m_on(std::move(handlers)), m_run(std::move(run)), m_selectText(std::move(selectText))
{
    window->installEventFilter(this);
    // Children created after this constructor are not filtered.
    for (QWidget *w : window->findChildren<QWidget *>())
        w->installEventFilter(this);
}

bool ListWindowKeys::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn && watched == m_search) {
        m_selectText(m_search);
        return false;
    }
    if (event->type() == QEvent::WindowActivate && watched == m_window && m_on.picker && m_on.picker()) {
        m_grid->setFocus();
        return false;
    }
    if (event->type() == QEvent::MouseButtonDblClick && watched == m_grid->viewport()) {
        m_run(m_doubleClickName, m_on.doubleClick ? m_on.doubleClick : Action([] {}));
        // The double click is always consumed; without a handler, an empty action is passed in its
        // place.
        return true;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<QKeyEvent *>(event)->key();
    bool handled = false;
    m_run("Form_KeyDown", [&] {
        const Action *action = nullptr;
        switch (key) {
        case Qt::Key_F3: action = &m_on.search; break;
        case Qt::Key_F6: action = &m_on.edit; break;
        case Qt::Key_F7: action = &m_on.add; break;
        case Qt::Key_F8: action = &m_on.remove; break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // In the search box, Return runs the search handler when searchTyped returns true;
            // elsewhere it runs enter.
            action = watched == m_search && m_on.searchTyped && m_on.searchTyped() ? &m_on.search : &m_on.enter;
            break;
        case Qt::Key_Escape: action = &m_on.escape; break;
        case Qt::Key_Delete:
            if (watched == m_grid)
                action = &m_on.remove;
            break;
        default: break;
        }
        // A key is consumed only when its handler is set; every other key goes on to the widget.
        handled = action && *action;
        if (handled)
            (*action)();
    });
    return handled;
}
