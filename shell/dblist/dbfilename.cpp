/*
 * Decides which names count as branch databases and where a name may lead. resolve accepts only a
 * database name and passes it to resolveIn, which refuses names that are not plain and any
 * existing file or link whose real location is outside the folder. isProgramFile works in the
 * other direction: it resolves any path as far as it exists and reports whether it lands on the
 * data folder itself, on a name the programs keep there, or on certain files in its Backup folder.
 */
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
    // "baza7.mdb" and "baza9999999.mdb" match, while "baza0.mdb", "baza01.mdb" and
    // "baza10000000.mdb" do not.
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
    // A name with nothing behind it is accepted as is, so that a new file can be created; an
    // existing file or link must resolve to a file directly in the folder, and a dangling link is
    // refused.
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

namespace {

// The part of `path` that exists with its links resolved, and the rest appended.
QString resolvedPath(const QString &path)
{
    QFileInfo info(QDir::cleanPath(QDir(path).absolutePath()));
    QString rest;
    // Walks up from the path, collecting missing parts in rest, until a part exists or is a link,
    // or the root is reached; for "<folder>/x/y" where only the folder exists, base becomes the
    // canonical folder and rest becomes "x/y".
    while (!info.exists() && !info.isSymLink()) {
        rest = rest.isEmpty() ? info.fileName() : info.fileName() + QLatin1Char('/') + rest;
        const QString parent = info.absolutePath();
        if (parent == info.absoluteFilePath())
            break;
        info = QFileInfo(parent);
    }
    QString base = info.canonicalFilePath();
    if (base.isEmpty())  // a dangling link: where it points
        base = info.symLinkTarget();
    return rest.isEmpty() ? base : QDir::cleanPath(base + QLatin1Char('/') + rest);
}

bool isOwnedName(const QString &name)
{
    static const QStringList fixed{
        QStringLiteral("user.dat"),        QStringLiteral("bazy.lst"),       QStringLiteral("dbbackup.dat"),
        QStringLiteral("usrbackup.dat"),   QStringLiteral("duzedaviva.conf"), QStringLiteral("Error.Log"),
        QStringLiteral("defdb.bin"),       QStringLiteral("defsu.bin"),      QStringLiteral("tmpdb.mdb"),
        QStringLiteral("tmprestore.mdb"),  QStringLiteral("Backup")};
    QString base = name;
    // Each suffix is stripped at most once, in the order listed, so "baza2.mdb.lock" is checked as
    // "baza2.mdb".
    for (const QString &suffix : {QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm"),
                                  QStringLiteral(".lock"), QStringLiteral(".part"), QStringLiteral(".new")}) {
        if (base.endsWith(suffix, Qt::CaseInsensitive))
            base.chop(suffix.size());
    }
    // Any name starting with a dot counts. Database names are matched in lower case and the fixed
    // names without regard to case.
    return base.startsWith(QLatin1Char('.')) || isDatabaseName(base.toLower())
        || fixed.contains(base, Qt::CaseInsensitive);
}

}  // namespace

bool isProgramFile(const QString &path)
{
    const QString folder = QFileInfo(DataFolder::path()).canonicalFilePath();
    // Without a canonical folder path, for example when the folder does not exist, no path counts
    // as a program file.
    if (folder.isEmpty())
        return false;
    const QString resolved = resolvedPath(path);
    if (resolved == folder)
        return true;
    const QFileInfo info(resolved);
    const QString parent = info.absolutePath();
    const QString name = info.fileName();
    if (parent == folder)
        return isOwnedName(name);
    // In Backup, only files starting with a dot and names starting with "user.dat_" count.
    if (parent == folder + QStringLiteral("/Backup"))
        return name.startsWith(QLatin1Char('.')) || name.startsWith(QStringLiteral("user.dat_"), Qt::CaseInsensitive);
    return false;
}

}  // namespace DbFileName
