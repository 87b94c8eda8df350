#pragma once
// The error log "Error.Log" in the data folder and the program's one message box.
// The log routines never fail towards their caller and never show anything.
#include "platform/core/version.h"
#include "platform/ui/messageservice.h"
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

// The reason logged for a failure that is not a std::exception.
inline const QString UnexpectedFailure = QStringLiteral("Nieoczekiwany błąd");

// Location text of a log line: "Duzedaviva.<owner>.<operation>".
QString Location(const QString &owner, const QString &operation);

// Error line: time, version, location, error number and description.
void LogErr(long number, const QString &description, const QString &location, bool = false);
// Message line: time, version, location and the text.
void LogMsg(const QString &text, const QString &location);

// Shows the message box titled "Duzedaviva" in one of the named styles (ui::MsgWarning,
// ui::MsgQuestionYesNo ...); gives the answer as a ui::MsgResult (ui::MsgOk, ui::MsgYes,
// ui::MsgNo, ui::MsgCancel), or ui::MsgNone when no box could be shown. Resets the owner's
// busy cursor first.
int ShowMsg(const QString &prompt, ui::MsgStyle style, QWidget *owner = nullptr);
// The same for a style computed as the sum of a button set, an icon and a default button
// (see ui::MsgStyle); call sites with a fixed style use the names above.
int ShowMsg(const QString &prompt, int style, QWidget *owner = nullptr);

// The log lines read the program's clock (dzclock::now); this pins it as
// dzclock::setSource does (an empty function puts the system clock back).
void SetLogClock(std::function<QDateTime()> clock);

}  // namespace Functions
