#include "platform/ui/framestyle.h"
#include <QApplication>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOption>

namespace ui {

namespace {

class FramesInside final : public QProxyStyle {
public:
    explicit FramesInside(const QString &base) : QProxyStyle(base) {}

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget) const override
    {
        // A combo box's list has a frame of a kind of its own.
        if (element != PE_Frame || !fusion() || (widget && widget->inherits("QComboBoxPrivateContainer"))) {
            QProxyStyle::drawPrimitive(element, option, painter, widget);
            return;
        }
        // Fusion's colour for the line, each side filled a pixel deep from the edge inwards:
        // a fill of a whole pixel covers the centre of at least one of the screen's pixels
        // at any scale, wherever the edge falls.
        const QColor line = option->palette.window().color().darker(140).lighter(108);
        const QRect r = option->rect;
        painter->fillRect(QRect(r.left(), r.top(), r.width(), 1), line);
        painter->fillRect(QRect(r.left(), r.bottom(), r.width(), 1), line);
        painter->fillRect(QRect(r.left(), r.top(), 1, r.height()), line);
        painter->fillRect(QRect(r.right(), r.top(), 1, r.height()), line);
    }

private:
    // Another style (a desktop's own) keeps its frames as they are.
    bool fusion() const { return baseStyle()->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) == 0; }
};

}  // namespace

void installStyle()
{
    QApplication::setStyle(new FramesInside(QApplication::style()->name()));  // owned by the application
}

}  // namespace ui
