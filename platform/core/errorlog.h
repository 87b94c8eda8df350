#pragma once
// The error log "Error.Log" in the data folder, which the program (through
// Functions::LogErr and LogMsg) and the removal tool both write, one line per entry.
// Writing never fails towards its caller and never shows anything.
#include <QString>

namespace ErrorLog {

// Message line: "<time> [<version>] [<location>] <text>".
void message(const QString &text, const QString &location);
// Error line: "<time> [<version>] [<location>] [<number>] :: <text>".
void error(long number, const QString &text, const QString &location);

}  // namespace ErrorLog
