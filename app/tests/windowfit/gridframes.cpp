#include "app/tests/windowfit/gridframes.h"
#include "app/tests/windowfit/screenfit.h"
#include <QAbstractItemView>
#include <QHeaderView>
#include <QImage>
#include <QWidget>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace windowfit {

namespace {

QString rectText(const QRect &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// The framed lists and grids a person sees in the window (not the headers within them).
std::vector<QAbstractItemView *> framedViews(const QWidget &window)
{
    std::vector<QAbstractItemView *> out;
    for (QAbstractItemView *v : window.findChildren<QAbstractItemView *>())
        if (!qobject_cast<const QHeaderView *>(v) && v->isVisibleTo(&window) && v->window() == &window
            && v->frameShape() != QFrame::NoFrame && v->frameWidth() > 0 && !v->size().isEmpty())
            out.push_back(v);
    return out;
}

QString name(const QWidget &w)
{
    return QStringLiteral("%1 %2").arg(QLatin1String(w.metaObject()->className()), w.objectName());
}

bool alike(QRgb a, QRgb b)
{
    const auto near = [](int x, int y) { return std::abs(x - y) <= 6; };
    return near(qRed(a), qRed(b)) && near(qGreen(a), qGreen(b)) && near(qBlue(a), qBlue(b));
}

}  // namespace

QStringList unseenGridFrames(QWidget &window, qreal ratio)
{
    const QImage img = rendered(window, ratio);
    const QRgb background = window.palette().color(window.backgroundRole()).rgb();
    QStringList out;
    for (QAbstractItemView *view : framedViews(window)) {
        if (scrolledOutOfView(*view, window))
            continue;
        // The list alone at one to one: its outermost pixels are its frame, in the colour
        // of each side.
        QImage plain(view->size(), QImage::Format_RGB32);
        plain.fill(background);
        view->render(&plain);
        const int w = view->width(), h = view->height();
        // The list's edges in device pixels, and the device pixels just inside each: a side
        // is seen when one of the three pixels across its edge, outer, edge or inner, has
        // its colour.
        const QRectF at(QPointF(view->mapTo(&window, QPoint(0, 0))) * ratio, QSizeF(view->size()) * ratio);
        const int left = int(std::floor(at.left())), top = int(std::floor(at.top()));
        const int right = int(std::ceil(at.right())) - 1, bottom = int(std::ceil(at.bottom())) - 1;
        const struct {
            const char *side;
            QRgb colour;
            bool across;
            int edge;
        } sides[] = {
            {"top", plain.pixel(w / 2, 0), true, top},
            {"bottom", plain.pixel(w / 2, h - 1), true, bottom},
            {"left", plain.pixel(0, h / 2), false, left},
            {"right", plain.pixel(w - 1, h / 2), false, right},
        };
        for (const auto &s : sides) {
            if (alike(s.colour, background)) {
                out << QStringLiteral("%1 shows no %2 border even at one to one").arg(name(*view), s.side);
                continue;
            }
            // Along the side, its corners left out, where the headers and scroll bars meet it.
            const int from = s.across ? left : top, length = s.across ? right - left + 1 : bottom - top + 1;
            int seen = 0, all = 0;
            for (int i = from + length / 10; i < from + length - length / 10; ++i, ++all) {
                bool any = false;
                for (int d = -1; d <= 1 && !any; ++d) {
                    const QPoint p = s.across ? QPoint(i, s.edge + d) : QPoint(s.edge + d, i);
                    any = img.rect().contains(p) && alike(img.pixel(p), s.colour);
                }
                seen += any ? 1 : 0;
            }
            if (2 * seen <= all)
                out << QStringLiteral("%1 shows no %2 border at %3 of the scale: %4 of %5 device pixels along it")
                           .arg(name(*view), QLatin1String(s.side))
                           .arg(ratio)
                           .arg(seen)
                           .arg(all);
        }
    }
    return out;
}

QStringList cutGridFrames(const QWidget &window)
{
    QStringList out;
    for (const QAbstractItemView *view : framedViews(window)) {
        // The room the frame may take, in the window: each holder's rectangle in turn; a
        // scrolled area's view holds what fits in it wherever it stands.
        QRect frame(view->mapTo(&window, QPoint(0, 0)), view->size());
        for (const QWidget *p = view->parentWidget(); p; p = p->parentWidget()) {
            const QRect room(p->mapTo(&window, QPoint(0, 0)), p->size());
            if (isScrollViewport(*p)) {
                if (frame.width() > room.width() || frame.height() > room.height())
                    out << QStringLiteral("%1 (%2) is larger than the view of its scrolled area (%3): no scrolling "
                                          "shows its whole frame")
                               .arg(name(*view), rectText(frame), rectText(room));
                else if (frame.intersects(room) && !room.contains(frame))
                    out << QStringLiteral("the frame of %1 (%2) is cut by the edge of the view of its scrolled area "
                                          "(%3)")
                               .arg(name(*view), rectText(frame), rectText(room));
                frame = room;
            } else if (!room.contains(frame)) {
                out << QStringLiteral("the frame of %1 (%2) is cut by %3 (%4)")
                           .arg(name(*view), rectText(frame), name(*p), rectText(room));
                frame &= room;
            }
            if (p == &window)
                break;
        }
    }
    return out;
}

}  // namespace windowfit
