#include "shell/dblist/dbfilelock.h"

#include "platform/core/datafolder.h"
#include "platform/core/reasons.h"
#include "shell/dblist/backuplistfile.h"
#include "shell/dblist/dbfilename.h"
#include "shell/dblist/dblistfile.h"
#include <QDir>
#include <QLockFile>
#include <cerrno>

DbFileLock::DbFileLock(const QString &fileName) : m_fileName(fileName)
{
    const QString path = DataFolder::file(fileName + QStringLiteral(".lock"));
    if (path.isEmpty()) {
        m_error = QStringLiteral("Nieprawidłowa nazwa pliku: %1").arg(fileName);
        return;
    }
    m_lock = std::make_unique<QLockFile>(path);
    // A database stays locked for the whole run of the program, so the age of the lock
    // file must not make it look abandoned; only a holder that no longer runs does.
    m_lock->setStaleLockTime(0);
}

DbFileLock::~DbFileLock() = default;  // QLockFile unlocks when destroyed

bool DbFileLock::tryLock(int waitMs)
{
    m_heldElsewhere = false;
    if (!m_lock)
        return false;
    if (m_lock->isLocked())
        return true;
    errno = 0;
    if (m_lock->tryLock(waitMs)) {
        m_error.clear();
        return true;
    }
    // QLockFile ends at the call that failed (the creation of the file, or the write of
    // the holder's number into it) and keeps no number of its own: the C library's is
    // the one that tells why.
    const int failed = errno;
    if (m_lock->error() == QLockFile::LockFailedError) {
        m_heldElsewhere = true;
        m_error = QStringLiteral("Plik %1 jest używany przez inny program.").arg(m_fileName);
        return false;
    }
    QString why;
    if (failed != 0)
        why = reasons::ofSystem(failed);
    else
        why = reasons::system(m_lock->error() == QLockFile::PermissionError ? EACCES : 0);
    m_error = QStringLiteral("Nie można utworzyć pliku blokady %1: %2")
                  .arg(QDir::toNativeSeparators(m_lock->fileName()), why);
    return false;
}

void DbFileLock::unlock()
{
    if (m_lock)
        m_lock->unlock();
}

bool DbFileLock::isLocked() const
{
    return m_lock && m_lock->isLocked();
}

bool DbFileLock::heldElsewhere() const
{
    return m_heldElsewhere;
}

QString DbFileLock::errorMessage() const { return m_error; }

void DbFileLock::removeStale()
{
    const QString suffix = QStringLiteral(".lock");
    for (const QString &name : QDir(DataFolder::path()).entryList({QStringLiteral("*.lock")}, QDir::Files)) {
        const QString locked = name.chopped(suffix.size());
        if (!DbFileName::isDatabaseName(locked) && locked != DbListFile::FileName && locked != BackupListFile::FileName)
            continue;
        // Taken over only from a holder that has ended, and let go at once: the file goes.
        DbFileLock lock(locked);
        if (lock.tryLock())
            lock.unlock();
    }
}

DbListLock::DbListLock(const QString &listFileName, int waitMs) : m_lock(listFileName)
{
    m_lock.tryLock(waitMs);
}
