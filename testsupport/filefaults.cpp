/*
 * Makes real file failures for tests and then undoes them. Unreadable and Unwritable change a
 * path's mode, its immutable attribute or the thread's capabilities in their constructors, and
 * record what they changed. Their destructors put back only what was recorded. noLibraryWords
 * checks a message for wording taken from the C library or other libraries.
 */
#include "testsupport/filefaults.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/capability.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace testsupport {

namespace {

bool setImmutable(const QString &path, bool on, QString &why)
{
    // A read-only descriptor is enough, because the flag ioctls need only an open descriptor and
    // not write access.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        why = QStringLiteral("cannot open %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        // The current flags are read first, so only the immutable bit changes and every other
        // attribute is kept.
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    // errno here comes from whichever ioctl failed, and it is read before close can change it.
    if (!done)
        why = QStringLiteral("the immutable attribute cannot be set on %1 here: %2")
                  .arg(path, QString::fromLocal8Bit(std::strerror(errno)));
    ::close(fd);
    return done;
}

// Raises or lowers, in this thread's effective set, the capabilities that let root read
// and search whatever its permissions say.
bool setPastPermissions(bool on, QString &why)
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
    if (::syscall(SYS_capget, &header, data) != 0) {
        why = QStringLiteral("the capabilities cannot be read: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    // Both capabilities are numbered below 32, so they sit in data[0]. When raising, only those
    // still in the permitted set are added, since capset refuses an effective bit that is not
    // permitted.
    const __u32 past = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);
    data[0].effective = on ? (data[0].effective | (data[0].permitted & past)) : (data[0].effective & ~past);
    if (::syscall(SYS_capset, &header, data) != 0) {
        why =
            QStringLiteral("the capabilities cannot be changed: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    return true;
}

}  // namespace

Unreadable::Unreadable(const QString &path) : m_path(path)
{
    struct stat st {};
    // stat runs first to record the mode to restore. If either call fails, m_mode stays -1 and the
    // destructor leaves the mode alone.
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || ::chmod(QFile::encodeName(path).constData(), 0) != 0) {
        m_why = QStringLiteral("cannot take the permissions of %1 away").arg(path);
        return;
    }
    // The mode is recorded before the capabilities are dropped, so the destructor restores it even
    // when the drop fails and ok() is false.
    m_mode = int(st.st_mode & 07777);
    // As root the mode alone refuses nothing, so the thread also drops the capabilities that let
    // it past the mode.
    if (::geteuid() == 0) {
        if (!setPastPermissions(false, m_why))
            return;
        m_capsDropped = true;
    }
    m_ok = true;
}

Unreadable::~Unreadable()
{
    QString ignored;
    // Capabilities are raised again only if this object dropped them, and then the saved mode is
    // put back. Failures here are ignored.
    if (m_capsDropped)
        setPastPermissions(true, ignored);
    if (m_mode >= 0)
        ::chmod(QFile::encodeName(m_path).constData(), mode_t(m_mode));
}

Unwritable::Unwritable(const QString &path, Kind kind)
{
    if (::geteuid() == 0) {
        m_path = path;
        // The attribute refuses root too, so m_mode stays -1 and the destructor only clears the
        // attribute.
        m_ok = m_immutable = setImmutable(path, true, m_why);
        return;
    }
    // Without root the permission of the folder decides what may be created or deleted in it.
    m_path = kind == Kind::Folder ? path : QFileInfo(path).absolutePath();
    struct stat st {};
    if (::stat(QFile::encodeName(m_path).constData(), &st) != 0
        || ::chmod(QFile::encodeName(m_path).constData(), 0555) != 0) {
        m_why = QStringLiteral("cannot take the write permission of %1 away").arg(m_path);
        return;
    }
    // Only the permission, setuid, setgid and sticky bits are kept, for chmod to put back.
    m_mode = int(st.st_mode & 07777);
    m_ok = true;
}

Unwritable::~Unwritable()
{
    QString ignored;
    if (m_immutable)
        setImmutable(m_path, false, ignored);
    if (m_mode >= 0)
        ::chmod(QFile::encodeName(m_path).constData(), mode_t(m_mode));
}

::testing::AssertionResult noLibraryWords(const QString &text)
{
    // The numbers the C library knows; past them it says "Unknown error N".
    for (int code = 1; code < 134; ++code) {
        // This is each error number's text as this system's C library words it, decoded as Qt
        // would show it.
        const QString words = QString::fromLocal8Bit(std::strerror(code));
        if (text.contains(words, Qt::CaseInsensitive))
            return ::testing::AssertionFailure()
                << "the C library's \"" << words.toStdString() << "\" in: " << text.toStdString();
    }
    // The match ignores case, so "directory" also catches "Is a directory" and "Not a directory".
    for (const char *words : {"error:", "Unknown error", "database disk image", "file is not a database",
                              "unable to open", "disk I/O error", "is a directory", "directory"}) {
        if (text.contains(QLatin1String(words), Qt::CaseInsensitive))
            return ::testing::AssertionFailure() << "a library's \"" << words << "\" in: " << text.toStdString();
    }
    return ::testing::AssertionSuccess();
}

}  // namespace testsupport
