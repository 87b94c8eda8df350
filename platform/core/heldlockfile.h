#pragma once
// A lock held on a lock file for as long as the object holds it: an open-file-description
// write lock (fcntl F_OFD_SETLK) on the open file, which the kernel lets go however the
// holder ends (a normal end, a kill, a crash, a power cut), so a lock file that no running
// program holds is taken over whatever it holds: empty, cut short, foreign bytes, or the
// number of a process that has ended or of an unrelated one. The holder's process id is
// written into the file for a person who looks; nothing reads it.
//
// Locks are not recursive: a second HeldLockFile on the same path fails in the same
// process as in any other. The file is removed when the lock is let go, while it is still
// held; a waiter that meanwhile locked the removed file sees that the path no longer
// names it and starts again.
#include <QString>

class HeldLockFile {
public:
    explicit HeldLockFile(const QString &path);
    ~HeldLockFile();
    HeldLockFile(const HeldLockFile &) = delete;
    HeldLockFile &operator=(const HeldLockFile &) = delete;

    // Takes the lock, waiting up to `waitMs` for another holder to let go.
    bool tryLock(int waitMs = 0);
    void unlock();
    bool isLocked() const { return m_fd >= 0; }
    // After a failed tryLock: true when another holder has the lock, false when the lock
    // file could not be made or locked (errorMessage() says why).
    bool heldElsewhere() const { return m_heldElsewhere; }
    // "Nie można utworzyć pliku blokady <path>: <the table's reason>" after a tryLock that
    // failed for want of a lock file; empty otherwise.
    QString errorMessage() const { return m_error; }
    QString path() const { return m_path; }

private:
    enum class Attempt { Locked, Held, Failed };
    Attempt attempt();
    Attempt failed(int errnum);

    QString m_path;
    int m_fd = -1;
    bool m_heldElsewhere = false;
    QString m_error;
};
