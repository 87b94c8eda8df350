#include "shell/dblist/dbfilename.h"

#include "platform/core/datafolder.h"
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace DbFileName {

QString defaultName()
{
    return QStringLiteral("baza.mdb");
}

QString numbered(int n)
{
    return QStringLiteral("baza%1.mdb").arg(n);
}

bool isDatabaseName(const QString &name)
{
    static const QRegularExpression pattern(QStringLiteral("^baza(?:[1-9][0-9]{0,6})?\\.mdb$"));
    return pattern.match(name).hasMatch();
}

std::optional<QString> resolveIn(const QString &folder, const QString &name)
{
    if (!DataFolder::isPlainFileName(name))
        return std::nullopt;
    const QDir dir(folder);
    const QString path = dir.absoluteFilePath(name);
    const QFileInfo info(path);
    if (info.isSymLink() || info.exists()) {
        const QString target = info.canonicalFilePath();  // empty for a dangling link
        if (target.isEmpty() || QFileInfo(target).absolutePath() != dir.canonicalPath())
            return std::nullopt;
    }
    return path;
}

std::optional<QString> resolve(const QString &name)
{
    if (!isDatabaseName(name))
        return std::nullopt;
    return resolveIn(DataFolder::path(), name);
}

QStringList companionPaths(const QString &databasePath)
{
    return {databasePath + QStringLiteral("-journal"), databasePath + QStringLiteral("-wal"),
            databasePath + QStringLiteral("-shm")};
}

}  // namespace DbFileName
