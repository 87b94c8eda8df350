#pragma once
// What the postcode and PESEL boxes of the dialogs let in, in one place: the cleaning
// when the box is left and the check of a typed key. The key codes are the characters a
// key press types: Backspace 8, Ctrl+C 3, Ctrl+V 22.
#include <QChar>
#include <QString>

namespace inputrules {

// A digit 0-9 (no other script's digits: the codes are stored and sent as ASCII).
bool isAsciiDigit(QChar c);

// The postcode as kept: its digits and dashes, a dash only where no dash stands since
// the last digit ("12--3x4" gives "12-34").
QString cleanPostcode(const QString &text);
// Whether a dash may be typed at the caret: never right beside another dash.
bool postcodeDashAllowed(const QString &text, int caret);
// Whether a key typed at the caret is taken: a digit, a dash where postcodeDashAllowed,
// Backspace, copy or paste.
bool postcodeKeyAllowed(const QString &text, int caret, QChar typed);

// The PESEL as kept: its digits alone.
QString cleanPesel(const QString &text);

}  // namespace inputrules
