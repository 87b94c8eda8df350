#pragma once
// Advisory lock "<name>.lock" in the data folder, shared by the main program and the
// removal tool. The main program holds the lock of the branch database it has open for
// the whole run; the removal tool deletes a database only while it holds its lock, and
// list files are rewritten only under the lock of the list (DbListLock).
//
// The lock is a HeldLockFile (platform/core/heldlockfile.h): the kernel lets it go when
// its holder ends, however it ends, so a lock file that no running program holds is taken
// over whatever it contains; the file is removed on unlock. Locks are not recursive: a
// second DbFileLock on the same name fails in the same process as in any other.
#include <QString>
#include <memory>

class HeldLockFile;

class DbFileLock {
public:
    // `fileName` is a plain file name of the data folder ("baza2.mdb", "bazy.lst").
    explicit DbFileLock(const QString &fileName);
    ~DbFileLock();
    DbFileLock(const DbFileLock &) = delete;
    DbFileLock &operator=(const DbFileLock &) = delete;

    // Takes the lock, waiting up to `waitMs` for another holder to let go.
    bool tryLock(int waitMs = 0);
    void unlock();
    bool isLocked() const;
    // After a failed tryLock: true when another holder has the lock (rather than the
    // lock file being impossible to create).
    bool heldElsewhere() const;
    // Why the last tryLock failed: another holder, or the lock file that could not be
    // made, with the table's reason (a full disk, a folder that cannot be written ...).
    QString errorMessage() const;

    // Removes the lock files of the data folder's databases and lists that no running
    // program holds (what a run killed while it held one leaves, whatever is in it); a
    // lock that a running program holds stays.
    static void removeStale();

private:
    QString m_fileName;
    std::unique_ptr<HeldLockFile> m_lock;
    QString m_error;
};

// The lock of one read-modify-write of a list file ("bazy.lst", "dbbackup.dat"): taken
// when constructed (waiting a few seconds for the other program), released when destroyed.
class DbListLock {
public:
    static constexpr int DefaultWaitMs = 5000;
    explicit DbListLock(const QString &listFileName, int waitMs = DefaultWaitMs);
    bool isLocked() const { return m_lock.isLocked(); }
    // Not taken because the other program holds it (rather than for want of a lock file).
    bool heldElsewhere() const { return m_lock.heldElsewhere(); }
    QString errorMessage() const { return m_lock.errorMessage(); }

private:
    DbFileLock m_lock;
};
