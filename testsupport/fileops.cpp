/*
 * Each override notes its call in calls, then asks before() whether to go on, and passes the call
 * to the real operations only when it may. The guard installs these for its lifetime.
 */
#include "testsupport/fileops.h"
#include <QDir>
#include <QFileInfo>

namespace testsupport {

bool RecordingFileOps::before(const QString &call, QString &error)
{
    if (hook && call == hookOn) {
        // The hook is moved out and cleared before it runs, so a hook that itself causes a call of
        // that kind does not run again.
        auto run = std::move(hook);
        hook = nullptr;
        run();
    }
    if (call != failOn)
        return true;
    error = QStringLiteral("injected failure");
    return false;
}

bool RecordingFileOps::syncFile(int fd, const QString &path, QString &error)
{
    // The call is noted before the check, so a failed call still shows in calls. The && keeps the
    // real operation from running when the call is made to fail.
    calls << QStringLiteral("sync ") + QFileInfo(path).fileName();
    return before(QStringLiteral("sync"), error) && Operations::syncFile(fd, path, error);
}

bool RecordingFileOps::rename(const QString &from, const QString &to, bool keepExisting, QString &error)
{
    calls << QStringLiteral("rename %1 -> %2").arg(QFileInfo(from).fileName(), QFileInfo(to).fileName());
    return before(QStringLiteral("rename"), error) && Operations::rename(from, to, keepExisting, error);
}

bool RecordingFileOps::syncFolder(const QString &folder, QString &error)
{
    calls << QStringLiteral("syncdir ") + QDir(folder).dirName();
    return before(QStringLiteral("syncdir"), error) && Operations::syncFolder(folder, error);
}

// m_ops is declared before m_previous, so it already exists when setOperations receives it.
FileOpsGuard::FileOpsGuard()
    : m_ops(std::make_shared<RecordingFileOps>()), m_previous(AtomicFile::setOperations(m_ops))
{
}

FileOpsGuard::~FileOpsGuard()
{
    AtomicFile::setOperations(m_previous);
}

}  // namespace testsupport
