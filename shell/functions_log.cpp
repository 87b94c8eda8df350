/*
 * Thin wrappers over ErrorLog and dzclock: log lines go to ErrorLog, the log clock to dzclock, and
 * Location joins the title, owner and operation with dots.
 */
#include "shell/functions_log.h"
#include "platform/core/clock.h"
#include "platform/core/errorlog.h"

namespace Functions {

QString Location(const QString &owner, const QString &operation)
{
    return AppTitle + QLatin1Char('.') + owner + QLatin1Char('.') + operation;
}

// The trailing flag is accepted but ignored.
void LogErr(long number, const QString &description, const QString &location, bool)
{
    ErrorLog::error(number, description, location);
}

void LogMsg(const QString &text, const QString &location) { ErrorLog::message(text, location); }

void SetLogClock(std::function<QDateTime()> clock)
{
    dzclock::setSource(std::move(clock));
}

}  // namespace Functions
