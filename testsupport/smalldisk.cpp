/*
 * Mounts a tmpfs of the given size on a test folder and unmounts it lazily on destruction;
 * whenever a step fails, m_why gets the system's error text. fill() uses up the space through one
 * file. makeReadOnly() remounts the same mount point read-only. Both act on the mount the
 * constructor made.
 */
#include "testsupport/smalldisk.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

namespace testsupport {

namespace {

QString systemWords(int errnum) { return QString::fromLocal8Bit(std::strerror(errnum)); }

}  // namespace

SmallDisk::SmallDisk(const QString &folder, qint64 bytes) : m_folder(QDir(folder).absolutePath())
{
    if (!QDir().mkpath(m_folder)) {
        m_why = QStringLiteral("cannot create %1").arg(m_folder);
        return;
    }
    const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0700";
    // The size option is in bytes (4 << 20, 4 MiB, by default), and mode=0700 sets the permissions
    // of the mounted root. A failure leaves m_mounted false.
    if (::mount("dz-test", QFile::encodeName(m_folder).constData(), "tmpfs", MS_NOSUID | MS_NODEV, options.constData())
        != 0) {
        m_why = QStringLiteral("no disk of its own can be mounted here: %1").arg(systemWords(errno));
        return;
    }
    m_mounted = true;
}

SmallDisk::~SmallDisk()
{
    // Lazily: a file a test still has open must not keep the disk mounted for ever.
    if (m_mounted)
        ::umount2(QFile::encodeName(m_folder).constData(), MNT_DETACH);
}

bool SmallDisk::fill()
{
    const QByteArray path = QFile::encodeName(m_folder + QStringLiteral("/.zapelnienie"));
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        m_why = QStringLiteral("cannot create the filler: %1").arg(systemWords(errno));
        return false;
    }
    // Large blocks first, then single bytes for what a page still takes.
    const QByteArray block(64 * 1024, 'x');
    bool full = false;
    // After the 64 KiB writes stop, one-byte writes take what remains. A partial write still
    // counts as progress, and only an ENOSPC ending the one-byte pass makes full true.
    for (const qsizetype size : {block.size(), qsizetype(1)}) {
        for (;;) {
            const ssize_t n = ::write(fd, block.constData(), size_t(size));
            if (n > 0)
                continue;
            full = n < 0 && errno == ENOSPC;
            break;
        }
    }
    ::close(fd);
    if (!full)
        m_why = QStringLiteral("the disk could not be filled: %1").arg(systemWords(errno));
    return full;
}

bool SmallDisk::makeReadOnly()
{
    // A remount keeps the existing tmpfs and its files and changes only its flags.
    if (::mount(nullptr, QFile::encodeName(m_folder).constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0)
        return true;
    m_why = QStringLiteral("the disk cannot be made read-only: %1").arg(systemWords(errno));
    return false;
}

}  // namespace testsupport
