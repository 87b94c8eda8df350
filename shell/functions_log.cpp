#include "shell/functions_log.h"
#include "platform/core/clock.h"
#include "platform/core/datafolder.h"
#include <QFile>

namespace Functions {

namespace {

QString timeText()
{
    return dzclock::now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// One line per call, the file opened and closed around it, so that a crash never
// leaves a line half buffered. UTF-8 rather than a code page: Polish texts stay
// readable on any Linux system. Nothing here may throw or show anything.
void appendLine(const QString &line) noexcept
{
    try {
        QFile log(DataFolder::file(QStringLiteral("Error.Log")));
        // A new log is readable by its owner only: descriptions may name patients' files.
        if (!log.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered,
                      QFileDevice::ReadOwner | QFileDevice::WriteOwner))
            return;
        log.write((line + QStringLiteral("\r\n")).toUtf8());
    } catch (...) {
        // The line is lost; the caller goes on with its own handling.
    }
}

}  // namespace

QString Location(const QString &owner, const QString &operation)
{
    return AppTitle + QLatin1Char('.') + owner + QLatin1Char('.') + operation;
}

void LogErr(long number, const QString &description, const QString &location, bool)
{
    try {
        appendLine(timeText() + QStringLiteral(" [") + AppVersion + QStringLiteral("] [") + location
                   + QStringLiteral("] [") + QString::number(number) + QStringLiteral("] :: ")
                   + description);
    } catch (...) {
    }
}

void LogMsg(const QString &text, const QString &location)
{
    try {
        appendLine(timeText() + QStringLiteral(" [") + AppVersion + QStringLiteral("] [") + location
                   + QStringLiteral("] ") + text);
    } catch (...) {
    }
}

void SetLogClock(std::function<QDateTime()> clock)
{
    dzclock::setSource(std::move(clock));
}

}  // namespace Functions
