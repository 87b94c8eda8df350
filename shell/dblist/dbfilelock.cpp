/*
 * Wraps a HeldLockFile named after a data folder file plus ".lock" and turns its failures into a
 * message naming that file. DbListLock builds on it by taking the lock in its constructor, and
 * removeStale clears lock files that no running program holds. The HeldLockFile is made only when
 * DataFolder::file accepts the name; without it, every query reports not locked and tryLock fails
 * with the message set in the constructor.
 */
#include "shell/dblist/dbfilelock.h"

#include "platform/core/datafolder.h"
#include "platform/core/heldlockfile.h"
#include "shell/dblist/backuplistfile.h"
#include "shell/dblist/dbfilename.h"
#include "shell/dblist/dblistfile.h"
#include <QDir>

DbFileLock::DbFileLock(const QString &fileName) : m_fileName(fileName)
{
    const QString path = DataFolder::file(fileName + QStringLiteral(".lock"));
    // An empty path means DataFolder::file rejected the name; m_lock stays null.
    if (path.isEmpty()) {
        m_error = QStringLiteral("Nieprawidłowa nazwa pliku: %1").arg(fileName);
        return;
    }
    m_lock = std::make_unique<HeldLockFile>(path);
}

DbFileLock::~DbFileLock() = default;  // HeldLockFile unlocks when destroyed

bool DbFileLock::tryLock(int waitMs)
{
    if (!m_lock)
        return false;
    if (m_lock->tryLock(waitMs)) {
        m_error.clear();
        return true;
    }
    // When another holder has the lock, the message names the locked file; for any other failure,
    // the lock file's own reason is kept.
    m_error = m_lock->heldElsewhere() ? QStringLiteral("Plik %1 jest używany przez inny program.").arg(m_fileName)
                                      : m_lock->errorMessage();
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
    return m_lock && m_lock->heldElsewhere();
}

QString DbFileLock::errorMessage() const { return m_error; }

void DbFileLock::removeStale()
{
    const QString suffix = QStringLiteral(".lock");
    for (const QString &name : QDir(DataFolder::path()).entryList({QStringLiteral("*.lock")}, QDir::Files)) {
        const QString locked = name.chopped(suffix.size());
        // Only the lock files of database names and the two lists are touched; any other ".lock"
        // file in the folder is left alone.
        if (!DbFileName::isDatabaseName(locked) && locked != DbListFile::FileName && locked != BackupListFile::FileName)
            continue;
        // Taken only where no running program holds it, and let go at once: the file goes.
        DbFileLock lock(locked);
        // A lock still held elsewhere fails at once with no wait and stays; one taken here is
        // released again, and releasing removes its file.
        if (lock.tryLock())
            lock.unlock();
    }
}

DbListLock::DbListLock(const QString &listFileName, int waitMs) : m_lock(listFileName)
{
    // A failure is not thrown, so the caller must check isLocked before rewriting the list.
    m_lock.tryLock(waitMs);
}
