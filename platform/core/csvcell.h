#pragma once
// A text cell of the program's ";"-separated listings. The texts come from outside files
// (transfer messages, the payer's dictionaries), and a spreadsheet opening the listing
// must neither split a row at a line break inside a name nor run a name as a formula.
#include <QString>

namespace csvCell {

// Each line break (CR LF, a lone CR or a lone LF) becomes one blank; a text that then
// begins with "=", "+", "-" or "@" gets a leading apostrophe, which the spreadsheet shows
// as text. Only for text cells: numbers and dates are written as they are.
QString tekst(const QString &text);

}  // namespace csvCell
