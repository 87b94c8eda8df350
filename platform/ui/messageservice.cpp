#include "platform/ui/messageservice.h"
#include "platform/ui/qtfiledialogservice.h"
#include "platform/ui/qtmessageservice.h"
#include <utility>

namespace ui {

namespace {

std::unique_ptr<MessageService> &installedMessages()
{
    static std::unique_ptr<MessageService> service;
    return service;
}

std::unique_ptr<FileDialogService> &installedFileDialogs()
{
    static std::unique_ptr<FileDialogService> service;
    return service;
}

// "*.a;*.b" and "*.a *.b" both give "*.a *.b".
QString normalizedPatterns(const QString &patterns)
{
    QString spaced = patterns;
    spaced.replace(QLatin1Char(';'), QLatin1Char(' '));
    return spaced.simplified();
}

}  // namespace

MessageService &messages()
{
    auto &service = installedMessages();
    if (!service)
        service = std::make_unique<QtMessageService>();
    return *service;
}

FileDialogService &fileDialogs()
{
    auto &service = installedFileDialogs();
    if (!service)
        service = std::make_unique<QtFileDialogService>();
    return *service;
}

std::unique_ptr<MessageService> setMessageService(std::unique_ptr<MessageService> s)
{
    return std::exchange(installedMessages(), std::move(s));
}

std::unique_ptr<FileDialogService> setFileDialogService(std::unique_ptr<FileDialogService> s)
{
    return std::exchange(installedFileDialogs(), std::move(s));
}

QStringList qtNameFilters(const QString &filter)
{
    QStringList result;
    const QStringList parts = filter.split(QLatin1Char('|'));
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString patterns = normalizedPatterns(parts[i + 1]);
        if (patterns.isEmpty())
            continue;
        // Descriptions often repeat their patterns in brackets already ("CSV (*.csv)");
        // Qt reads the patterns from the last bracket, so that one must not appear twice.
        QString desc = parts[i].trimmed();
        if (desc.endsWith(QLatin1Char(')'))) {
            const qsizetype open = desc.lastIndexOf(QLatin1Char('('));
            if (open >= 0 && normalizedPatterns(desc.mid(open + 1, desc.size() - open - 2)) == patterns)
                desc = desc.left(open).trimmed();
        }
        const QString bracket = QLatin1Char('(') + patterns + QLatin1Char(')');
        result << (desc.isEmpty() ? bracket : desc + QLatin1Char(' ') + bracket);
    }
    return result;
}

}  // namespace ui
