#include "platform/core/heldlockfile.h"
#include "platform/core/descriptor.h"
#include "platform/core/reasons.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace {

// How often a waiter looks again: the holder gives no sign when it lets go.
constexpr int PollMs = 50;

using posix::Descriptor;
using posix::sameFile;

bool lockWhole(int fd)
{
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    whole.l_start = 0;
    whole.l_len = 0;  // to the end, however long the file grows
    int rc;
    do {
        rc = ::fcntl(fd, F_OFD_SETLK, &whole);
    } while (rc != 0 && errno == EINTR);
    return rc == 0;
}

// The holder's number, replacing whatever an earlier holder left; false with errno set.
bool writeHolder(int fd)
{
    if (::ftruncate(fd, 0) != 0)
        return false;
    const QByteArray pid = QByteArray::number(qint64(::getpid())) + '\n';
    const ssize_t written = ::pwrite(fd, pid.constData(), size_t(pid.size()), 0);
    if (written == pid.size())
        return true;
    if (written >= 0)
        errno = ENOSPC;
    return false;
}

// Removes the file at `path` only while it is the one `fd` has open (and holds locked).
void removeIfHeld(const QByteArray &path, int fd)
{
    struct stat held {}, named {};
    if (::fstat(fd, &held) == 0 && ::lstat(path.constData(), &named) == 0 && sameFile(held, named))
        ::unlink(path.constData());
}

}  // namespace

HeldLockFile::HeldLockFile(const QString &path) : m_path(path) {}

HeldLockFile::~HeldLockFile()
{
    unlock();
}

bool HeldLockFile::tryLock(int waitMs)
{
    m_heldElsewhere = false;
    m_error.clear();
    if (isLocked())
        return true;
    const QDeadlineTimer deadline(std::max(waitMs, 0));
    for (;;) {
        switch (attempt()) {
        case Attempt::Locked:
            return true;
        case Attempt::Failed:
            return false;
        case Attempt::Held:
            break;
        }
        const qint64 left = deadline.remainingTime();
        if (left <= 0) {
            m_heldElsewhere = true;
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min<qint64>(left, PollMs)));
    }
}

HeldLockFile::Attempt HeldLockFile::attempt()
{
    const QByteArray path = QFile::encodeName(m_path);
    // Another holder may remove the file between the open and the lock; the inode locked
    // is then no longer the one the path names, and the next round opens the new one.
    for (;;) {
        Descriptor fd(::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, S_IRUSR | S_IWUSR));
        if (fd.get() < 0) {
            if (errno == EINTR)
                continue;
            return failed(errno);
        }
        if (!lockWhole(fd.get()))
            return errno == EAGAIN || errno == EACCES ? Attempt::Held : failed(errno);
        struct stat held {}, named {};
        if (::fstat(fd.get(), &held) != 0)
            return failed(errno);
        if (::lstat(path.constData(), &named) != 0) {
            if (errno == ENOENT)
                continue;
            return failed(errno);
        }
        if (!sameFile(held, named))
            continue;
        // A disk that takes not even the holder's number (full, a file-size limit) is told
        // here by its reason, before the work under the lock meets it halfway.
        if (!writeHolder(fd.get())) {
            const int why = errno;
            removeIfHeld(path, fd.get());
            return failed(why);
        }
        m_fd = fd.release();
        return Attempt::Locked;
    }
}

HeldLockFile::Attempt HeldLockFile::failed(int errnum)
{
    m_error = QStringLiteral("Nie można utworzyć pliku blokady %1: %2")
                  .arg(QDir::toNativeSeparators(m_path), reasons::ofSystem(errnum, m_path));
    return Attempt::Failed;
}

void HeldLockFile::unlock()
{
    if (m_fd < 0)
        return;
    // Removed while still held: a waiter that then takes the lock of the removed file finds
    // that the path no longer names it, and opens the path anew.
    removeIfHeld(QFile::encodeName(m_path), m_fd);
    ::close(m_fd);
    m_fd = -1;
}
