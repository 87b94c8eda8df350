#pragma once
// Why writing a file failed, in Polish, for the brackets of a message: the C library's
// reasons a user can act on (a full disk, no permission, a read-only medium, a missing
// folder), from the program's one table (reasons::system). The library's own words go to
// the error log (reasons::ofSystem) with the name of the file.
#include <QString>

namespace report {

QString polishReason(int errnum, const QString &file);
// The same for a reason handed on as the table's reason for one of those codes (as the
// file work below gives it), alone or at the end of a sentence after a colon; a text that
// names none of them comes back as a general sentence.
QString polishReason(const QString &systemText);

}  // namespace report
