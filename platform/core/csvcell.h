#pragma once
// A text cell of the program's ";"-separated listings. The texts come from outside files
// (transfer messages, the payer's dictionaries), and a spreadsheet opening the listing
// must neither split a row at a line break or a ";" inside a name nor run a name as a
// formula. Both listings write every text cell through pole(), so they agree on all of it.
#include <QString>

namespace csvCell {

// Each line break (CR LF, a lone CR or a lone LF) becomes one blank; a text that then
// begins with "=", "+", "-" or "@", also after blanks, tabs, other spaces and invisible
// characters, gets a leading apostrophe, which the spreadsheet shows as text. A text
// holding the separator ";" or a double quote is then put in double quotes with each of
// its double quotes doubled, so it stays one field. Only for text cells: numbers and
// dates are written as they are.
QString pole(const QString &text);

}  // namespace csvCell
