#include "platform/core/atomicfile.h"
#include "platform/core/descriptor.h"
#include "platform/core/reasons.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace AtomicFile {

namespace {

using posix::Descriptor;
using posix::sameFile;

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

constexpr char WorkSuffix[] = ".dz-tmp";
constexpr int WorkSuffixLength = int(sizeof WorkSuffix) - 1;

QString folderOf(const QString &path)
{
    return QFileInfo(path).absolutePath();
}

// ".<name>.p<process>.XXXXXX.dz-tmp" beside `path`, the six characters given or left
// for mkstemps. The process id tells a clean-up whose file it is.
QString workName(const QString &path, const QString &six = QStringLiteral("XXXXXX"))
{
    const QFileInfo info(path);
    return info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".p")
           + QString::number(::getpid()) + QLatin1Char('.') + six + QLatin1String(WorkSuffix);
}

// The process that made a work file of that name, or 0 for any other name.
pid_t workFileOwner(const QByteArray &name)
{
    static const QRegularExpression re(QStringLiteral("^\\..+\\.p([0-9]{1,10})\\.[A-Za-z0-9]{6}\\.dz-tmp$"));
    if (!name.endsWith(WorkSuffix))
        return 0;
    const QRegularExpressionMatch m = re.match(QFile::decodeName(name));
    return m.hasMatch() ? pid_t(m.captured(1).toLongLong()) : 0;
}

bool lockFile(int fd)
{
    while (::flock(fd, LOCK_EX) != 0) {
        if (errno != EINTR)
            return false;
    }
    return true;
}

// A new, empty, owner-only work file beside `path`, locked before anyone may remove it:
// a clean-up that got in between the creation and the lock has unlinked the name, which
// the check after the lock sees, and the file is made again.
int createLocked(const QString &path, QString &name, QString &error)
{
    for (int attempt = 0; attempt < 8; ++attempt) {
        QByteArray pattern = encoded(workName(path));
        // mkostemps creates the file with mode 0600 whatever the umask.
        Descriptor fd(::mkostemps(pattern.data(), WorkSuffixLength, O_CLOEXEC));
        if (fd.get() < 0) {
            error = reasons::ofSystem(errno, path);
            return -1;
        }
        struct stat held {}, named {};
        if (!lockFile(fd.get()) || ::fstat(fd.get(), &held) != 0) {
            error = reasons::ofSystem(errno, path);
            ::unlink(pattern.constData());
            return -1;
        }
        if (::stat(pattern.constData(), &named) == 0 && sameFile(held, named)) {
            name = QFile::decodeName(pattern);
            return fd.release();
        }
    }
    error = QStringLiteral("nie można utworzyć pliku tymczasowego");
    return -1;
}

// Six random letters and digits for a work name given to an unnamed file.
QString randomSix()
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString six;
    for (int i = 0; i < 6; ++i)
        six += QLatin1Char(letters[QRandomGenerator::system()->bounded(int(sizeof letters) - 1)]);
    return six;
}

// Writes the bytes of the file `path` is to become.
bool writeAll(int fd, const char *data, qint64 size, const QString &path, QString &error)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(size));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            error = reasons::ofSystem(errno, path);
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

bool Operations::syncFile(int fd, const QString &name, QString &error)
{
    if (::fsync(fd) == 0)
        return true;
    error = reasons::ofSystem(errno, name);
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
            error = reasons::ofSystem(errno, to);
            return false;
        }
        if (::link(src.constData(), dst.constData()) != 0) {
            error = reasons::ofSystem(errno, to);
            return false;
        }
        ::unlink(src.constData());
        return true;
    }
    if (::rename(src.constData(), dst.constData()) != 0) {
        error = reasons::ofSystem(errno, to);
        return false;
    }
    return true;
}

int Operations::openUnnamed(const QString &folder)
{
    return ::open(encoded(folder).constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, S_IRUSR | S_IWUSR);
}

bool Operations::syncFolder(const QString &folder, QString &error)
{
    Descriptor fd(::open(encoded(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() < 0 || ::fsync(fd.get()) != 0) {
        error = reasons::ofSystem(errno, folder);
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
        return fail(error,
                    QStringLiteral("Nie można utworzyć folderu %1: %2")
                        .arg(QDir::toNativeSeparators(absolute), reasons::ofSystem(errno, absolute)));
    syncFolder(parent);
    return true;
}

bool install(const QString &workFile, const QString &path, QString *error, Mode mode)
{
    if (targetTaken(path, mode, error))
        return false;
    removeLeftovers(folderOf(path));
    const QByteArray work = encoded(workFile);
    ::chmod(work.constData(), S_IRUSR | S_IWUSR);
    {
        Descriptor fd(::open(work.constData(), O_RDONLY | O_CLOEXEC));
        QString why;
        if (fd.get() < 0)
            return fail(error, writeFailed(path, reasons::ofSystem(errno, workFile)));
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

bool removeIfThere(const QString &path, QString *why)
{
    QFile file(path);
    if (!QFileInfo(path).isSymLink() && !file.exists())
        return true;
    errno = 0;
    if (file.remove())
        return true;
    const QString reason = reasons::ofFile(file, errno);
    if (why)
        *why = reason;
    return false;
}

void removeLeftovers(const QString &folder)
{
    DIR *dir = ::opendir(encoded(folder).constData());
    if (!dir)
        return;
    const int dfd = ::dirfd(dir);
    while (const dirent *entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        // Only the work files of processes that have ended: a live one (this process, or
        // another run of the program) may still be writing, even into a file its library
        // made anew under the same name, which holds no lock.
        const pid_t owner = workFileOwner(name);
        if (owner <= 0 || owner == ::getpid() || ::kill(owner, 0) == 0 || errno != ESRCH)
            continue;
        Descriptor fd(::openat(dfd, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        struct stat held {}, named {};
        if (fd.get() < 0 || ::fstat(fd.get(), &held) != 0 || !S_ISREG(held.st_mode) || held.st_uid != ::geteuid())
            continue;
        // A work file in use is locked by its writer (should the number belong to a new process).
        if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0)
            continue;
        if (::fstatat(dfd, name.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0 && sameFile(held, named))
            ::unlinkat(dfd, name.constData(), 0);
    }
    ::closedir(dir);
}

WorkFile::WorkFile(const QString &path) : m_target(path)
{
    removeLeftovers(folderOf(path));
    m_fd = createLocked(path, m_path, m_error);
    if (m_fd < 0)
        m_path.clear();
}

WorkFile::~WorkFile()
{
    // Removed while still locked, so that no clean-up meets a half-removed file.
    if (!m_path.isEmpty())
        ::unlink(encoded(m_path).constData());
    if (m_fd >= 0)
        ::close(m_fd);
}

bool WorkFile::install(QString *error, Mode mode)
{
    if (!ok())
        return fail(error, writeFailed(m_target, m_error));
    if (!AtomicFile::install(m_path, m_target, error, mode))
        return false;
    m_path.clear();
    ::close(std::exchange(m_fd, -1));
    return true;
}

namespace {

// Fills, checks, syncs and puts in place a named work file: where the folder takes no
// unnamed file.
bool putThroughWorkFile(const QString &path, const Filler &fill, const Check &check, QString *error, Mode mode)
{
    WorkFile work(path);
    if (!work.ok())
        return fail(error, writeFailed(path, work.error()));
    Descriptor out(::open(encoded(work.path()).constData(), O_WRONLY | O_TRUNC | O_CLOEXEC));
    QString why;
    if (out.get() < 0)
        return fail(error, writeFailed(path, reasons::ofSystem(errno, work.path())));
    if (!fill(out.get(), why))
        return fail(error, why);
    if (!out.close())
        return fail(error, writeFailed(path, reasons::ofSystem(errno, path)));
    if (check && !check(work.path(), why))
        return fail(error, why);
    return work.install(error, mode);
}

// Fills an unnamed file in the target's folder, checks and syncs it, and only then gives
// it a work name and renames it over the target, so that a process ending before that
// leaves nothing behind. Where the file system refuses unnamed files (or they cannot be
// named without /proc), a named work file does the same.
bool put(const QString &path, const Filler &fill, const Check &check, QString *error, Mode mode)
{
    if (targetTaken(path, mode, error))
        return false;
    const QString folder = folderOf(path);
    removeLeftovers(folder);
    Descriptor fd(ops()->openUnnamed(folder));
    if (fd.get() < 0)
        return putThroughWorkFile(path, fill, check, error, mode);
    QString why;
    if (!fill(fd.get(), why))
        return fail(error, why);
    const QByteArray link = QByteArray("/proc/self/fd/") + QByteArray::number(fd.get());
    if (check && !check(QString::fromLatin1(link), why))
        return fail(error, why);
    // Locked before it has a name: a clean-up elsewhere never takes it for a leftover.
    const QString name = workName(path, randomSix());
    if (!ops()->syncFile(fd.get(), name, why) || !lockFile(fd.get()))
        return fail(error, writeFailed(path, why.isEmpty() ? reasons::ofSystem(errno, path) : why));
    QString named = name;
    int linked = -1;
    for (int attempt = 0; attempt < 8 && linked != 0; ++attempt) {
        if (attempt > 0)
            named = workName(path, randomSix());
        linked = ::linkat(AT_FDCWD, link.constData(), AT_FDCWD, encoded(named).constData(), AT_SYMLINK_FOLLOW);
        if (linked != 0 && errno != EEXIST)
            break;
    }
    if (linked != 0)
        return putThroughWorkFile(path, fill, check, error, mode);
    if (!ops()->rename(named, path, mode == Mode::KeepExisting, why)) {
        ::unlink(encoded(named).constData());
        return fail(error, QStringLiteral("Nie można zastąpić pliku %1: %2").arg(QDir::toNativeSeparators(path), why));
    }
    fd.close();
    return syncFolderOf(path, error);
}

}  // namespace

bool write(const QString &path, const QByteArray &bytes, QString *error, Mode mode)
{
    return put(
        path,
        [&](int fd, QString &why) {
            QString sysWhy;
            if (writeAll(fd, bytes.constData(), bytes.size(), path, sysWhy))
                return true;
            why = writeFailed(path, sysWhy);
            return false;
        },
        {}, error, mode);
}

bool fill(const QString &path, const Filler &filler, const Check &check, QString *error, Mode mode)
{
    return put(path, filler, check, error, mode);
}

bool produce(const QString &path, const Producer &producer, QString *error, Mode mode)
{
    if (targetTaken(path, mode, error))
        return false;
    WorkFile work(path);
    if (!work.ok())
        return fail(error, writeFailed(path, work.error()));
    QString why;
    if (!producer(work.path(), why))
        return fail(error, why.isEmpty() ? writeFailed(path, QStringLiteral("nieznany błąd")) : why);
    return work.install(error, mode);
}

bool copy(const QString &source, const QString &path, QString *error, Mode mode)
{
    QFile in(source);
    errno = 0;
    if (!QFileInfo(source).isFile() || !in.open(QIODevice::ReadOnly))
        return fail(error,
                    QStringLiteral("Nie można otworzyć pliku %1: %2")
                        .arg(QDir::toNativeSeparators(source), reasons::ofFile(in, errno)));
    return put(
        path,
        [&](int out, QString &why) {
            // From the start each time: a fallback to a named work file fills it anew.
            errno = 0;
            if (!in.seek(0)) {
                why = QStringLiteral("Nie można odczytać pliku %1: %2")
                          .arg(QDir::toNativeSeparators(source), reasons::ofFile(in, errno));
                return false;
            }
            constexpr qint64 Chunk = 1 << 20;
            while (!in.atEnd()) {
                errno = 0;
                const QByteArray block = in.read(Chunk);
                if (block.isEmpty() && in.error() != QFileDevice::NoError) {
                    why = QStringLiteral("Nie można odczytać pliku %1: %2")
                              .arg(QDir::toNativeSeparators(source), reasons::ofFile(in, errno));
                    return false;
                }
                QString sysWhy;
                if (!writeAll(out, block.constData(), block.size(), path, sysWhy)) {
                    why = writeFailed(path, sysWhy);
                    return false;
                }
            }
            return true;
        },
        {}, error, mode);
}

}  // namespace AtomicFile
