#pragma once
// What the contract windows share: the frame of a fixed-size dialog, the short date, the
// hourglass of a reload, the plain buttons and the read-only boxes with their captions. (Handlers end their failures through Functions::Logged; the windows
// are measured in twips.)
#include "controls/ui/busycursor.h"
#include "controls/ui/twips.h"
#include <QDateTime>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRect>
#include <QWidget>

namespace contractsui {

// A dialog of the designed size (in twips) that cannot be resized, with a close button
// but no minimise or maximise.
inline void fixedDialog(QDialog &d, const QString &name, const QString &title, int widthTwips, int heightTwips)
{
    d.setObjectName(name);
    d.setWindowTitle(title);
    d.setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    d.setFixedSize(twips::px(widthTwips), twips::px(heightTwips));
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

// A caption standing right-aligned before the box it names.
inline QLabel *caption(QWidget *parent, const char *text, QRect geometry)
{
    auto *l = new QLabel(QString::fromUtf8(text), parent);
    l->setGeometry(geometry);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

// A box that shows a value and takes no typing.
inline QLineEdit *shownValue(QWidget *parent, const char *name, QRect geometry)
{
    auto *t = new QLineEdit(parent);
    t->setObjectName(QLatin1String(name));
    t->setGeometry(geometry);
    t->setReadOnly(true);
    return t;
}

using ::BusyCursor;

}  // namespace contractsui
