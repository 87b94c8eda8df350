#include "app/tests/windowfit/framewatch.h"
#include "testsupport/wait.h"
#include <QCoreApplication>
#include <QMoveEvent>
#include <QResizeEvent>
#include <QWidget>
#include <QWindow>

namespace windowfit {

FrameWatch::FrameWatch() { QCoreApplication::instance()->installEventFilter(this); }

FrameWatch::~FrameWatch() { QCoreApplication::instance()->removeEventFilter(this); }

bool FrameWatch::eventFilter(QObject *watched, QEvent *event)
{
    // What the window system tells comes to the window, as events of its own (spontaneous);
    // a window mapped stands where it asked to be until it is told otherwise.
    auto *window = qobject_cast<QWindow *>(watched);
    if (!window || !event->spontaneous())
        return false;
    switch (event->type()) {
    case QEvent::Expose:
        if (!m_told.contains(window))
            m_told.insert(window, window->geometry());
        break;
    case QEvent::Move:
        m_told[window].moveTopLeft(static_cast<QMoveEvent *>(event)->pos());
        break;
    case QEvent::Resize:
        m_told[window].setSize(static_cast<QResizeEvent *>(event)->size());
        break;
    default:
        break;
    }
    return false;
}

bool FrameWatch::settled(const QWidget &window) const
{
    const QWindow *handle = window.windowHandle();
    if (!handle || !handle->isExposed())
        return false;
    if (!(window.windowFlags() & Qt::FramelessWindowHint) && handle->frameMargins().isNull())
        return false;
    const auto told = m_told.constFind(handle);
    return told != m_told.constEnd() && *told == handle->geometry();
}

bool FrameWatch::settle(const QWidget &window) const
{
    // Only a wait for an answer that never comes ends on the clock, at the hang guard.
    return testsupport::waitFor([&] { return settled(window); });
}

}  // namespace windowfit
