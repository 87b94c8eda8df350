#pragma once
// Finds the texts a window cuts off: every visible label, button, check box, radio button and
// grid header section whose width is smaller than its text needs in the font it is drawn with.
#include <QString>
#include <QStringList>

class QWidget;

namespace windowfit {

// The text as drawn: a single '&' marks the accelerator and is not shown, "&&" shows one '&'.
QString shownText(const QString &caption);

// One line per control that is too narrow: its kind, object name, text, width and need.
QStringList cutTexts(const QWidget &window);

// One line per visible grid that shows no column captions, or captions of mixed weight.
QStringList gridHeaderFaults(const QWidget &window);

}  // namespace windowfit
