/*
 * Creates the three controls of the search row under fixed object names, and places them at their
 * designed coordinates for windows that keep a fixed layout.
 */
#include "controls/ui/searchrow.h"
#include "controls/ui/twips.h"
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

SearchRow SearchRow::make(QWidget *parent, const char *buttonName)
{
    SearchRow row;
    row.label = new QLabel(QStringLiteral("Wpisz szukany ciąg znaków :"), parent);
    row.label->setObjectName(QStringLiteral("Label1"));
    row.box = new QLineEdit(parent);
    row.box->setObjectName(QStringLiteral("txtSearch"));
    row.button = new QPushButton(QStringLiteral("&Szukaj (F3)"), parent);
    row.button->setObjectName(QLatin1String(buttonName));
    // With auto-default on, the button would become the default whenever it took the focus, and
    // would then take Enter in the dialog.
    row.button->setAutoDefault(false);
    return row;
}

void SearchRow::placeDesigned() const
{
    label->move(twips::px(150), twips::px(180));
    label->adjustSize();
    box->setGeometry(twips::rect(2580, 150, 3345, 315));
    button->setGeometry(twips::rect(5970, 150, 1395, 345));
}
