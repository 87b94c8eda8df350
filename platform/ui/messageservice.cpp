#include "platform/ui/messageservice.h"
#include "platform/ui/qtfiledialogservice.h"
#include "platform/ui/qtmessageservice.h"
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <map>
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

FileDialogService &installedOrQt()
{
    auto &service = installedFileDialogs();
    if (!service)
        service = std::make_unique<QtFileDialogService>();
    return *service;
}

// The folders the user chose in this run, by kind of file.
std::map<QString, QString> &chosenFolders()
{
    static std::map<QString, QString> folders;
    return folders;
}

// The kind of file a question is about: the patterns of its filter ("*.csv *.xlsx"), or
// the extension of the proposed name when it has no filter.
QString kindOf(const FileQuestion &q)
{
    QStringList patterns;
    const QStringList parts = q.filter.split(QLatin1Char('|'));
    for (qsizetype i = 1; i < parts.size(); i += 2)
        patterns << normalizedPatterns(parts[i]);
    patterns.removeAll(QString());
    if (!patterns.isEmpty())
        return patterns.join(QLatin1Char(' ')).toLower();
    const QString suffix = QFileInfo(q.fileName).suffix().toLower();
    return suffix.isEmpty() ? QString() : QStringLiteral("*.") + suffix;
}

// Before the user has chosen anything: the documents folder, or home when there is none.
QString firstFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir())
        return documents;
    return QDir::homePath();
}

QString startFolder(const QString &kind)
{
    const auto &folders = chosenFolders();
    const auto found = folders.find(kind);
    return found != folders.end() && QFileInfo(found->second).isDir() ? found->second : firstFolder();
}

// Every question of the program goes through here on its way to the service in use.
class StartFolderRule final : public FileDialogService {
public:
    FileAnswer ask(const FileQuestion &question, QWidget *owner) override
    {
        FileQuestion q = question;
        const QString kind = kindOf(q);
        const QFileInfo proposed(q.fileName);
        q.initialDir = !q.fileName.isEmpty() && proposed.isAbsolute() ? proposed.absolutePath() : startFolder(kind);
        const FileAnswer answer = installedOrQt().ask(q, owner);
        if (answer.accepted && !answer.fileName.trimmed().isEmpty())
            chosenFolders()[kind] = QFileInfo(answer.fileName.trimmed()).absolutePath();
        return answer;
    }
    QString askFolder(const QString &title, const QString &, QWidget *owner) override
    {
        const QString kind = QStringLiteral("folder:") + title;
        const QString chosen = installedOrQt().askFolder(title, startFolder(kind), owner);
        if (!chosen.trimmed().isEmpty())
            chosenFolders()[kind] = QFileInfo(chosen.trimmed()).absoluteFilePath();
        return chosen;
    }
};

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
    static StartFolderRule rule;
    return rule;
}

std::unique_ptr<MessageService> setMessageService(std::unique_ptr<MessageService> s)
{
    return std::exchange(installedMessages(), std::move(s));
}

std::unique_ptr<FileDialogService> setFileDialogService(std::unique_ptr<FileDialogService> s)
{
    chosenFolders().clear();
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
