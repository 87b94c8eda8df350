#include "platform/core/atomicfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace AtomicFile {

namespace {

QMutex g_opsMutex;

std::shared_ptr<Operations> &currentOps()
{
    static std::shared_ptr<Operations> ops = std::make_shared<Operations>();
    return ops;
}

std::shared_ptr<Operations> ops()
{
    QMutexLocker lock(&g_opsMutex);
    return currentOps();
}

QString systemError(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

QByteArray encoded(const QString &path)
{
    return QFile::encodeName(path);
}

bool fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

QString writeFailed(const QString &path, const QString &why)
{
    return QStringLiteral("Nie można zapisać pliku %1: %2").arg(QDir::toNativeSeparators(path), why);
}

// Closes the descriptor it holds on every way out.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : m_fd(fd) {}
    ~Descriptor() { close(); }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int get() const { return m_fd; }
    bool close()
    {
        if (m_fd < 0)
            return true;
        const int rc = ::close(m_fd);
        m_fd = -1;
        return rc == 0;
    }

private:
    int m_fd;
};

// An owner-only temporary file beside `path`, removed unless released.
class TempFile {
public:
    explicit TempFile(const QString &path)
    {
        const QFileInfo info(path);
        QByteArray pattern =
            encoded(info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".XXXXXX"));
        // mkstemp creates the file with mode 0600 whatever the umask.
        const int fd = ::mkstemp(pattern.data());
        if (fd < 0) {
            m_error = systemError(errno);
            return;
        }
        m_fd = std::make_unique<Descriptor>(fd);
        m_path = QFile::decodeName(pattern);
    }
    ~TempFile()
    {
        m_fd.reset();
        if (!m_path.isEmpty())
            ::unlink(encoded(m_path).constData());
    }
    TempFile(const TempFile &) = delete;
    TempFile &operator=(const TempFile &) = delete;

    bool ok() const { return !m_path.isEmpty(); }
    QString error() const { return m_error; }
    QString path() const { return m_path; }
    int fd() const { return m_fd ? m_fd->get() : -1; }
    bool closeFd() { return m_fd ? m_fd->close() : true; }
    // The file has been renamed away: nothing to remove.
    void release() { m_path.clear(); }

private:
    std::unique_ptr<Descriptor> m_fd;
    QString m_path;
    QString m_error;
};

bool writeAll(int fd, const char *data, qint64 size, QString &error)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(size));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            error = systemError(errno);
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}

bool targetTaken(const QString &path, Mode mode, QString *error)
{
    if (mode == Mode::KeepExisting && QFileInfo(path).exists())
        return !fail(error, QStringLiteral("Plik %1 już istnieje.").arg(QDir::toNativeSeparators(path)));
    return false;
}

// The folder of a file just renamed into place is synced; a failure names the file.
bool syncFolderOf(const QString &path, QString *error);

}  // namespace

bool Operations::syncFile(int fd, const QString &, QString &error)
{
    if (::fsync(fd) == 0)
        return true;
    error = systemError(errno);
    return false;
}

bool Operations::rename(const QString &from, const QString &to, bool keepExisting, QString &error)
{
    const QByteArray src = encoded(from);
    const QByteArray dst = encoded(to);
    if (keepExisting) {
        // Never over what is there: the rename refuses an existing target itself, or,
        // where the file system cannot do that, a hard link does and the work name goes.
        if (::renameat2(AT_FDCWD, src.constData(), AT_FDCWD, dst.constData(), RENAME_NOREPLACE) == 0)
            return true;
        if (errno != EINVAL && errno != ENOSYS) {
            error = systemError(errno);
            return false;
        }
        if (::link(src.constData(), dst.constData()) != 0) {
            error = systemError(errno);
            return false;
        }
        ::unlink(src.constData());
        return true;
    }
    if (::rename(src.constData(), dst.constData()) != 0) {
        error = systemError(errno);
        return false;
    }
    return true;
}

bool Operations::syncFolder(const QString &folder, QString &error)
{
    Descriptor fd(::open(encoded(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() < 0 || ::fsync(fd.get()) != 0) {
        error = systemError(errno);
        return false;
    }
    return true;
}

std::shared_ptr<Operations> setOperations(std::shared_ptr<Operations> next)
{
    QMutexLocker lock(&g_opsMutex);
    std::shared_ptr<Operations> previous = currentOps();
    currentOps() = next ? std::move(next) : std::make_shared<Operations>();
    return previous;
}

bool syncFolder(const QString &folder, QString *error)
{
    QString why;
    if (ops()->syncFolder(folder, why))
        return true;
    return fail(error, QStringLiteral("Nie można zapisać zmian w folderze %1: %2").arg(QDir::toNativeSeparators(folder), why));
}

namespace {

bool syncFolderOf(const QString &path, QString *error)
{
    const QString folder = QFileInfo(path).absolutePath();
    QString why;
    if (ops()->syncFolder(folder, why))
        return true;
    return fail(error, QStringLiteral("Plik %1 został zapisany, ale nie można utrwalić zmian w folderze %2: %3")
                           .arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(folder), why));
}

}  // namespace

bool makeFolder(const QString &folder, QString *error)
{
    if (QFileInfo(folder).isDir())
        return true;
    const QString absolute = QDir(folder).absolutePath();
    const QString parent = QFileInfo(absolute).absolutePath();
    if (parent != absolute && !makeFolder(parent, error))
        return false;
    if (::mkdir(encoded(absolute).constData(), S_IRWXU) != 0 && errno != EEXIST)
        return fail(error, QStringLiteral("Nie można utworzyć folderu %1: %2")
                               .arg(QDir::toNativeSeparators(absolute), systemError(errno)));
    syncFolder(parent);
    return true;
}

bool install(const QString &workFile, const QString &path, QString *error, Mode mode)
{
    if (targetTaken(path, mode, error))
        return false;
    const QByteArray work = encoded(workFile);
    ::chmod(work.constData(), S_IRUSR | S_IWUSR);
    {
        Descriptor fd(::open(work.constData(), O_RDONLY | O_CLOEXEC));
        QString why;
        if (fd.get() < 0)
            return fail(error, writeFailed(path, systemError(errno)));
        if (!ops()->syncFile(fd.get(), workFile, why))
            return fail(error, writeFailed(path, why));
    }
    QString why;
    if (!ops()->rename(workFile, path, mode == Mode::KeepExisting, why))
        return fail(error, QStringLiteral("Nie można zastąpić pliku %1: %2").arg(QDir::toNativeSeparators(path), why));
    // The new file is in place; a folder that cannot be synced only loses durability,
    // but the caller is told so that nothing is reported as safe that is not.
    return syncFolderOf(path, error);
}

bool write(const QString &path, const QByteArray &bytes, QString *error, Mode mode)
{
    if (targetTaken(path, mode, error))
        return false;
    TempFile tmp(path);
    if (!tmp.ok())
        return fail(error, writeFailed(path, tmp.error()));
    QString why;
    if (!writeAll(tmp.fd(), bytes.constData(), bytes.size(), why) || !ops()->syncFile(tmp.fd(), tmp.path(), why))
        return fail(error, writeFailed(path, why));
    if (!tmp.closeFd())
        return fail(error, writeFailed(path, systemError(errno)));
    if (!ops()->rename(tmp.path(), path, mode == Mode::KeepExisting, why))
        return fail(error, QStringLiteral("Nie można zastąpić pliku %1: %2").arg(QDir::toNativeSeparators(path), why));
    tmp.release();
    return syncFolderOf(path, error);
}

bool produce(const QString &path, const Producer &producer, QString *error, Mode mode)
{
    if (targetTaken(path, mode, error))
        return false;
    TempFile tmp(path);
    if (!tmp.ok())
        return fail(error, writeFailed(path, tmp.error()));
    tmp.closeFd();
    QString why;
    if (!producer(tmp.path(), why))
        return fail(error, why.isEmpty() ? writeFailed(path, QStringLiteral("nieznany błąd")) : why);
    if (!install(tmp.path(), path, error, mode))
        return false;
    tmp.release();
    return true;
}

bool copy(const QString &source, const QString &path, QString *error, Mode mode)
{
    QFile in(source);
    if (!QFileInfo(source).isFile() || !in.open(QIODevice::ReadOnly))
        return fail(error, QStringLiteral("Nie można otworzyć pliku %1: %2")
                               .arg(QDir::toNativeSeparators(source), in.errorString()));
    return produce(
        path,
        [&](const QString &tmp, QString &why) {
            Descriptor out(::open(encoded(tmp).constData(), O_WRONLY | O_TRUNC | O_CLOEXEC));
            if (out.get() < 0) {
                why = writeFailed(path, systemError(errno));
                return false;
            }
            constexpr qint64 Chunk = 1 << 20;
            while (!in.atEnd()) {
                const QByteArray block = in.read(Chunk);
                if (block.isEmpty() && in.error() != QFileDevice::NoError) {
                    why = QStringLiteral("Nie można odczytać pliku %1: %2")
                              .arg(QDir::toNativeSeparators(source), in.errorString());
                    return false;
                }
                QString sysWhy;
                if (!writeAll(out.get(), block.constData(), block.size(), sysWhy)) {
                    why = writeFailed(path, sysWhy);
                    return false;
                }
            }
            if (!out.close()) {
                why = writeFailed(path, systemError(errno));
                return false;
            }
            return true;
        },
        error, mode);
}

}  // namespace AtomicFile
