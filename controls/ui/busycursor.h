#pragma once
// The hourglass over a window for the span of a reload or an import; the message
// routine puts the arrow back too.
#include <QWidget>

class BusyCursor {
public:
    explicit BusyCursor(QWidget *w) : m_w(w) { m_w->setCursor(Qt::WaitCursor); }
    ~BusyCursor() { m_w->unsetCursor(); }
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;

private:
    QWidget *m_w;
};
