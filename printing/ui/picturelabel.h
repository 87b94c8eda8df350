#pragma once
// A picture that answers clicks and double-clicks (the orientation and collate pictures
// of the print dialog).
#include <QLabel>
#include <QPixmap>

namespace printing {

class PictureLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

signals:
    void clicked();
    void doubleClicked();

protected:
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
};

// The dialog's pictures, drawn rather than shipped: 1 portrait, 2 landscape; copies
// collated or not.
QPixmap orientationPicture(int orientation);
QPixmap collatePicture(bool collated);

}  // namespace printing
