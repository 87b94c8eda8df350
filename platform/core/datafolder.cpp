#include "platform/core/datafolder.h"
#include "platform/core/reasons.h"

#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QStandardPaths>
#include <QtGlobal>
#include <cerrno>
#include <cstdlib>
#include <unistd.h>

namespace {

QMutex g_mutex;
QString g_path;  // guarded by g_mutex; empty until first use

QString locate()
{
    const QString home = qEnvironmentVariable("DUZEDAVIVA_HOME");
    if (!home.isEmpty())
        return QDir(home).absolutePath();
    // The application data folder of "Duzedaviva", whichever of the two executables asks
    // (the removal tool shares the folder but has a name of its own).
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
        .absoluteFilePath(QStringLiteral("Duzedaviva"));
}

void create(const QString &path)
{
    if (QFileInfo(path).isDir())
        return;
    const QFileInfo info(path);
    if (!QDir().mkpath(info.absolutePath())
        || !QDir().mkdir(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)) {
        qWarning("Cannot create the data folder %s", qUtf8Printable(path));
    }
}

}  // namespace

namespace DataFolder {

QString path()
{
    QMutexLocker lock(&g_mutex);
    if (g_path.isEmpty()) {
        g_path = locate();
        create(g_path);
    }
    return g_path;
}

QString file(const QString &name)
{
    if (!isPlainFileName(name)) {
        // An empty path opens nothing, so a bad name can never reach outside the folder.
        qWarning("Refused a file name that is not plain: %s", qUtf8Printable(name));
        return QString();
    }
    return path() + QLatin1Char('/') + name;
}

bool isPlainFileName(const QString &name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
        && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'))
        && !name.contains(QChar(0));
}

bool checkWritable(QString &why)
{
    const QString folder = path();
    const QFileInfo info(folder);
    if (!info.isDir()) {
        why = QStringLiteral("Folder danych programu %1 nie istnieje i nie można go utworzyć.")
                  .arg(QDir::toNativeSeparators(folder));
        return false;
    }
    // Permissions alone do not tell (a read-only mount, another owner): a file is made.
    QByteArray probe = QFile::encodeName(folder + QStringLiteral("/.zapis.XXXXXX"));
    const int fd = ::mkstemp(probe.data());
    if (fd < 0) {
        why = QStringLiteral("W folderze danych programu %1 nie można zapisywać plików (%2).")
                  .arg(QDir::toNativeSeparators(folder), reasons::ofSystem(errno, folder));
        return false;
    }
    ::close(fd);
    ::unlink(probe.constData());
    return true;
}

void reset()
{
    QMutexLocker lock(&g_mutex);
    g_path.clear();
}

}  // namespace DataFolder
