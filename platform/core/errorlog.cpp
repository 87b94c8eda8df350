#include "platform/core/errorlog.h"

#include "platform/core/clock.h"
#include "platform/core/datafolder.h"
#include "platform/core/version.h"
#include <QFile>

namespace ErrorLog {

namespace {

QString head(const QString &location)
{
    return dzclock::now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QStringLiteral(" [")
        + QString::fromLatin1(BuildInfo::Version) + QStringLiteral("] [") + location + QLatin1Char(']');
}

// One line per call, the file opened and closed around it, so that a crash never
// leaves a line half buffered. UTF-8 rather than a code page: Polish texts stay
// readable on any Linux system.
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

void message(const QString &text, const QString &location)
{
    try {
        appendLine(head(location) + QLatin1Char(' ') + text);
    } catch (...) {
    }
}

void error(long number, const QString &text, const QString &location)
{
    try {
        appendLine(head(location) + QStringLiteral(" [") + QString::number(number) + QStringLiteral("] :: ") + text);
    } catch (...) {
    }
}

}  // namespace ErrorLog
