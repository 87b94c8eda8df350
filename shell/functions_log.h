#pragma once
// The error log "Error.Log" in the data folder and the program's one message box.
// The log routines never fail towards their caller and never show anything.
#include "platform/core/version.h"
#include <QDateTime>
#include <QString>
#include <functional>

class QWidget;

namespace Functions {

// The application title that begins every log location and titles every message box.
inline const QString AppTitle = QStringLiteral("Duzedaviva");
// The program's version from the build, written into every log line and the main
// window's caption. The schema version the migrations reach is the schema's own.
inline const QString AppVersion = QString::fromLatin1(BuildInfo::Version);

// Location text of a log line: "Duzedaviva.<owner>.<operation>".
QString Location(const QString &owner, const QString &operation);

// Error line: time, version, location, error number and description.
void LogErr(long number, const QString &description, const QString &location, bool = false);
// Message line: time, version, location and the text.
void LogMsg(const QString &text, const QString &location);

// Shows the message box titled "Duzedaviva" with the style (16, 48, 64, 36, 292, 35 ...);
// gives 1 OK, 2 Cancel, 6 Yes, 7 No, or 0 when no box could be shown. Resets the owner's
// busy cursor first.
int ShowMsg(const QString &prompt, int style, QWidget *owner = nullptr);

// Tests fix the clock of the log lines.
void SetLogClock(std::function<QDateTime()> clock);

}  // namespace Functions
