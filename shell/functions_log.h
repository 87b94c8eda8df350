#pragma once
// The error log "Error.Log" in the data folder. The log routines never fail towards their
// caller and never show anything; the message box is the windows' (shell/msgbox.h).
#include "platform/core/version.h"
#include <QDateTime>
#include <QString>
#include <functional>

namespace Functions {

// The application title that begins every log location and titles every message box.
inline const QString AppTitle = QStringLiteral("Duzedaviva");
// The program's version from the build, written into every log line and the main
// window's caption. The schema version the migrations reach is the schema's own.
inline const QString AppVersion = QString::fromLatin1(BuildInfo::Version);

// The reason logged for a failure that is not a std::exception.
inline const QString UnexpectedFailure = QStringLiteral("Nieoczekiwany błąd");

// Location text of a log line: "Duzedaviva.<owner>.<operation>".
QString Location(const QString &owner, const QString &operation);

// Error line: time, version, location, error number and description.
void LogErr(long number, const QString &description, const QString &location, bool = false);
// Message line: time, version, location and the text.
void LogMsg(const QString &text, const QString &location);

// The log lines read the program's clock (dzclock::now); this pins it as
// dzclock::setSource does (an empty function puts the system clock back).
void SetLogClock(std::function<QDateTime()> clock);

}  // namespace Functions
