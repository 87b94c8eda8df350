#pragma once
// What the contract windows share: handlers that end their own failures, the measure of
// the windows as they were designed, the hourglass of a reload and the plain buttons.
#include "shell/functions.h"
#include <QDateTime>
#include <QPushButton>
#include <QRect>
#include <QWidget>
#include <exception>

namespace contractsui {

// A failure inside a handler is written to the error log under the window's name and
// the handler's name; the window stays as it is.
template <typename F> void logged(const QString &window, const char *handler, F &&body)
{
    try {
        body();
    } catch (const std::exception &e) {
        Functions::LogErr(0, QString::fromUtf8(e.what()), Functions::Location(window, QLatin1String(handler)));
    }
}

// The windows are laid out in twips (1440 to the inch); 15 twips make one pixel at 96
// dots per inch.
constexpr int px(int twips)
{
    return twips / 15;
}

constexpr QRect geom(int left, int top, int width, int height)
{
    return QRect(px(left), px(top), px(width), px(height));
}

// A date in the short form of the Polish regional settings.
inline QString shortDate(const QDateTime &d)
{
    return d.date().toString(QStringLiteral("dd.MM.yyyy"));
}

// A button that Enter does not press unless the window makes it the default one.
inline QPushButton *button(QWidget *parent, const char *name, const QString &caption, QRect geometry)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(geometry);
    b->setAutoDefault(false);
    return b;
}

// The hourglass for the span of a reload; the message routine puts the arrow back too.
class BusyCursor {
public:
    explicit BusyCursor(QWidget *w) : m_w(w) { m_w->setCursor(Qt::WaitCursor); }
    ~BusyCursor() { m_w->unsetCursor(); }
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;

private:
    QWidget *m_w;
};

}  // namespace contractsui
