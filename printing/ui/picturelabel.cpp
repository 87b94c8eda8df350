/*
 * PictureLabel emits clicked on a left-button release inside it and doubleClicked on a left
 * double-click, each after QLabel's own handling. orientationPicture and collatePicture paint
 * transparent pixmaps of white, black-outlined sheets through sheet.
 */
#include "printing/ui/picturelabel.h"
#include <QMouseEvent>
#include <QPainter>

namespace printing {

void PictureLabel::mouseReleaseEvent(QMouseEvent *e)
{
    QLabel::mouseReleaseEvent(e);
    // A release outside the label, after dragging out of it, gives no click.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        emit clicked();
}

void PictureLabel::mouseDoubleClickEvent(QMouseEvent *e)
{
    QLabel::mouseDoubleClickEvent(e);
    if (e->button() == Qt::LeftButton)
        emit doubleClicked();
}

namespace {

void sheet(QPainter &p, const QRectF &r, const QString &label)
{
    p.setBrush(Qt::white);
    p.setPen(QPen(Qt::black, 1));
    p.drawRect(r);
    if (!label.isEmpty())
        p.drawText(r, Qt::AlignCenter, label);
}

}  // namespace

QPixmap orientationPicture(int orientation)
{
    QPixmap pm(48, 48);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    // Orientation 2 draws a wide sheet, 40 by 28; any other value draws a tall one, 28 by 40.
    const QRectF r = orientation == 2 ? QRectF(4, 12, 40, 28) : QRectF(10, 4, 28, 40);
    sheet(p, r, QString());
    p.setPen(QPen(Qt::darkGray, 1));
    // Lines every 5 pixels; for the tall sheet (top 4, bottom 44) y runs 10, 15, ... 35, six
    // lines.
    for (double y = r.top() + 6; y < r.bottom() - 4; y += 5)
        p.drawLine(QPointF(r.left() + 4, y), QPointF(r.right() - 4, y));
    return pm;
}

QPixmap collatePicture(bool collated)
{
    QPixmap pm(72, 40);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    // Two stacks of three sheets: each a whole copy when collated, each one page repeated when not.
    for (int stack = 0; stack < 2; ++stack)
        for (int i = 2; i >= 0; --i)
            sheet(p, QRectF(4 + stack * 36 + i * 6, 4 + i * 6, 18, 22), QString::number(collated ? 3 - i : stack + 1));
    return pm;
}

}  // namespace printing
