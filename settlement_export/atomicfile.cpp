/*
 * Writes a whole byte array to a path by way of a temporary file in the same folder. TempFile
 * creates and owns that file, and replaceFile fills, syncs, closes and renames it. On any early
 * return, TempFile's destructor removes the file, unless keep() was called after a successful
 * rename.
 */
#include "settlement_export/atomicfile.h"
#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace eksport {

namespace {

QString systemError(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

// The temporary file: closed and, unless kept, removed when it goes out of scope.
class TempFile {
public:
    // mkstemp replaces the trailing XXXXXX in the buffer itself, so m_path holds the real name
    // afterwards. It gives -1 on failure.
    explicit TempFile(QByteArray pattern) : m_path(std::move(pattern))
    {
        m_fd = ::mkstemp(m_path.data());  // created 0600
    }
    ~TempFile()
    {
        // m_fd is an open descriptor when it is 0 or more, -1 when creation failed and there is
        // nothing to remove, and -2 after close().
        if (m_fd >= 0)
            ::close(m_fd);
        if (!m_kept && m_fd != -1)
            ::unlink(m_path.constData());
    }
    TempFile(const TempFile &) = delete;
    TempFile &operator=(const TempFile &) = delete;

    int fd() const { return m_fd; }
    const QByteArray &path() const { return m_path; }
    // Marks the file closed before closing it, so the destructor never closes it twice, even when
    // close fails.
    bool close()
    {
        const int fd = m_fd;
        m_fd = -2;  // closed, still to be removed unless kept
        return ::close(fd) == 0;
    }
    void keep() { m_kept = true; }

private:
    QByteArray m_path;
    int m_fd = -1;
    bool m_kept = false;
};

}  // namespace

bool replaceFile(const QString &path, const QByteArray &bytes, QString *error)
{
    auto fail = [&](const QString &reason) {
        if (error)
            *error = reason;
        return false;
    };
    const QFileInfo target(path);
    if (target.isDir())
        return fail(QStringLiteral("Wskazana ścieżka jest folderem."));
    const QString folder = target.absolutePath();
    TempFile tmp(QFile::encodeName(QDir(folder).filePath(QStringLiteral(".") + target.fileName() + QStringLiteral(".XXXXXX"))));
    if (tmp.fd() < 0)
        return fail(systemError(errno));
    const char *p = bytes.constData();
    qsizetype left = bytes.size();
    // write may take fewer bytes than asked. The loop advances by what it took and retries after
    // EINTR.
    while (left > 0) {
        const ssize_t n = ::write(tmp.fd(), p, size_t(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return fail(systemError(errno));
        }
        p += n;
        left -= n;
    }
    // The bytes reach the disk before the name switches, so the renamed file is never shorter than
    // what was written.
    if (::fsync(tmp.fd()) != 0)
        return fail(systemError(errno));
    if (!tmp.close())
        return fail(systemError(errno));
    if (::rename(tmp.path().constData(), QFile::encodeName(target.absoluteFilePath()).constData()) != 0)
        return fail(systemError(errno));
    // After the rename the temporary name no longer exists, so the destructor must not unlink it.
    tmp.keep();
    return true;
}

}  // namespace eksport
