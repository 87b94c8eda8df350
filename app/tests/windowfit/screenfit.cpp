#include "app/tests/windowfit/screenfit.h"
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTextEdit>
#include <QWidget>
#include <cmath>

namespace windowfit {

namespace {

QString rectText(const QRect &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// What a person clicks, types into or picks from.
bool reached(const QWidget &w)
{
    return qobject_cast<const QAbstractButton *>(&w) || qobject_cast<const QLineEdit *>(&w)
        || qobject_cast<const QComboBox *>(&w) || qobject_cast<const QAbstractSpinBox *>(&w)
        || qobject_cast<const QAbstractItemView *>(&w) || qobject_cast<const QTextEdit *>(&w)
        || qobject_cast<const QPlainTextEdit *>(&w);
}

// Content of a scrolled area is brought into view by scrolling, not by the window's size:
// the viewport it is seen through, the outermost one.
const QWidget *scrolledBy(const QWidget &w, const QWidget &window)
{
    const QWidget *viewport = nullptr;
    for (const QWidget *p = w.parentWidget(); p && p != &window; p = p->parentWidget())
        if (isScrollViewport(*p))
            viewport = p;
    return viewport;
}

QString label(const QWidget &w)
{
    if (auto *b = qobject_cast<const QAbstractButton *>(&w))
        return QStringLiteral(" \"%1\"").arg(b->text());
    return {};
}

// A rectangle of the windows' pixels in the screen's own, as the window system is asked for
// it: its place and its size each rounded to the nearest.
QRect devicePixels(const QRect &r, qreal scale)
{
    const auto device = [scale](int pixels) { return qRound(pixels * scale); };
    return {QPoint(device(r.x()), device(r.y())), QSize(device(r.width()), device(r.height()))};
}

// The window's frame in the screen's own pixels: the window as the window system is asked
// for it, and the manager's frame around.
QRect deviceFrame(const QWidget &window, qreal scale)
{
    const QRect inner = window.geometry(), outer = window.frameGeometry();
    const auto device = [scale](int pixels) { return qRound(pixels * scale); };
    return devicePixels(inner, scale)
        .marginsAdded(QMargins(device(inner.left() - outer.left()), device(inner.top() - outer.top()),
                               device(outer.right() - inner.right()), device(outer.bottom() - inner.bottom())));
}

}  // namespace

bool isScrollViewport(const QWidget &w)
{
    const auto *area = qobject_cast<const QAbstractScrollArea *>(w.parentWidget());
    return area && area->viewport() == &w;
}

bool scrolledOutOfView(const QWidget &w, const QWidget &window)
{
    for (const QWidget *p = w.parentWidget(); p && p != &window; p = p->parentWidget())
        if (isScrollViewport(*p) && !p->rect().contains(QRect(w.mapTo(p, QPoint(0, 0)), w.size())))
            return true;
    return false;
}

QImage rendered(QWidget &window, qreal ratio)
{
    QImage img((QSizeF(window.size()) * ratio).toSize(), QImage::Format_RGB32);
    img.setDevicePixelRatio(ratio);
    img.fill(window.palette().color(window.backgroundRole()).rgb());
    window.render(&img);
    return img;
}

QStringList offScreenParts(const QWidget &window)
{
    QStringList out;
    const QScreen *screen = window.screen();
    if (!screen)
        return {QStringLiteral("window %1 is on no screen").arg(window.objectName())};
    // The frame in the screen's own pixels, to the pixel: a screen that scales by a fraction
    // tells its area in the windows' pixels rounded to the nearest, part of one larger than
    // it may be. A maximised window is the platform's to place: the offscreen one puts its
    // frame of its own a pixel beyond the area.
    const qreal scale = screen->devicePixelRatio();
    const QRect frame = deviceFrame(window, scale);
    const QRect screenArea = devicePixels(screen->availableGeometry(), scale);
    const int maximised = window.isMaximized() ? int(std::ceil(scale)) : 0;
    if (!screenArea.adjusted(-maximised, -maximised, maximised, maximised).contains(frame))
        out << QStringLiteral("window %1 stands out of the screen's available area: frame %2 in %3 device pixels")
                   .arg(window.objectName(), rectText(frame), rectText(screenArea));
    // Controls are held within the window and the window within the area, in the windows'
    // pixels: a control's last part of a pixel is not told apart.
    const QRect area = screen->availableGeometry();
    const QRect inside = window.rect();
    for (const QWidget *w : window.findChildren<QWidget *>()) {
        if (!w->isVisibleTo(&window) || w->window() != &window || !reached(*w) || w->size().isEmpty())
            continue;
        if (const QWidget *viewport = scrolledBy(*w, window)) {
            // Fields scroll into view with Tab; the buttons that finish the window are there
            // to be seen from the start.
            const QRect seen(w->mapTo(viewport, QPoint(0, 0)), w->size());
            if (qobject_cast<const QPushButton *>(w) && !viewport->rect().contains(seen))
                out << QStringLiteral("%1 %2%3 scrolls out of sight with the fields: %4 in %5")
                           .arg(QLatin1String(w->metaObject()->className()), w->objectName(), label(*w),
                                rectText(seen), rectText(viewport->rect()));
            continue;
        }
        const QRect at(w->mapTo(&window, QPoint(0, 0)), w->size());
        const QRect global(w->mapToGlobal(QPoint(0, 0)), w->size());
        if (!inside.contains(at))
            out << QStringLiteral("%1 %2%3 is cut by the window's edge: %4 in %5")
                       .arg(QLatin1String(w->metaObject()->className()), w->objectName(), label(*w), rectText(at),
                            rectText(inside));
        else if (!area.contains(global))
            out << QStringLiteral("%1 %2%3 is beyond the screen: %4 in %5")
                       .arg(QLatin1String(w->metaObject()->className()), w->objectName(), label(*w), rectText(global),
                            rectText(area));
    }
    return out;
}

}  // namespace windowfit
