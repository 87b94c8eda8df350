/*
 * Makes a new database file from a shipped template. The template is looked up beside the
 * executable, then in the build tree, and copied byte for byte into a work file that AtomicFile
 * renames into place. The copy is rekeyed when the installation's password differs from the build
 * key. Failures come back as false with a Polish message in the optional `error`, and a db::Error
 * from rekeying becomes its logged reason.
 */
#include "schema/templates.h"
#include "platform/core/appconfig.h"
#include "platform/core/atomicfile.h"
#include "platform/core/reasons.h"
#include "platform/db/connection.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

namespace Templates {
namespace {

// Always false, so a caller can write `return fail(error, text)`; with a null `error` the text is
// simply dropped.
bool fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

// Gives the copy the installation's key; the connection is closed before returning.
void rekey(const QString &file, const QString &key)
{
    // The copy still carries the build key, so it is opened with that key before sqlite3_rekey
    // re-encrypts it under the new one.
    const auto conn = db::Connection::open(file, buildKey());
    QByteArray k = key.toUtf8();
    const int rc = sqlite3_rekey(conn->handle(), k.constData(), int(k.size()));
    // The UTF-8 copy of the password is overwritten before any throw, so it does not stay behind
    // in the array's buffer.
    k.fill('\0');
    if (rc != SQLITE_OK)
        throw db::Error::last(conn->handle());
}

// Copies the file byte for byte; 0, or the C library's error number of the step that
// failed (no space, no permission ...), which QFile::copy does not give.
int copyFile(const QString &from, const QString &to)
{
    const int in = ::open(QFile::encodeName(from).constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return errno;
    const int out = ::open(QFile::encodeName(to).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (out < 0) {
        const int why = errno;
        ::close(in);
        return why;
    }
    int why = 0;
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        // A read cut short by a signal is retried; a result of zero means end of file and leaves
        // the loop with 0.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            why = n < 0 ? errno : 0;
            break;
        }
        // write may take fewer bytes than asked, so the loop goes on from `done` until the whole
        // chunk is out, retrying after EINTR.
        for (ssize_t done = 0; done < n && why == 0;) {
            const ssize_t w = ::write(out, buffer + done, size_t(n - done));
            if (w < 0 && errno != EINTR)
                why = errno;
            else if (w > 0)
                done += w;
        }
        if (why != 0)
            break;
    }
    ::close(in);
    // A deferred write error can first show at close, so its failure counts unless an earlier
    // error is already kept.
    if (::close(out) != 0 && why == 0)
        why = errno;
    return why;
}

}  // namespace

QString buildKey()
{
    return QStringLiteral(DZ_TEMPLATE_KEY);
}

QString path(const QString &name)
{
    const QStringList folders = {QCoreApplication::applicationDirPath(), QStringLiteral(DZ_TEMPLATE_BUILD_DIR)};
    for (const QString &folder : folders) {
        // An empty folder would make QDir resolve the name against the working directory, so it is
        // skipped.
        if (folder.isEmpty())
            continue;
        const QString candidate = QDir(folder).filePath(name);
        if (QFileInfo(candidate).isFile())
            return candidate;
    }
    return {};
}

bool copyTo(const QString &name, const QString &targetPath, QString *error)
{
    const QString source = path(name);
    if (source.isEmpty())
        return fail(error, QStringLiteral("Nie odnaleziono szablonu bazy danych %1.").arg(name));
    if (QFileInfo::exists(targetPath))
        return fail(error, QStringLiteral("Plik %1 już istnieje.").arg(targetPath));

    // Built beside the target and renamed into place, so a failure leaves nothing half
    // made; a file that appears meanwhile is never replaced.
    QString failure;
    const bool made = AtomicFile::produce(
        targetPath,
        [&](const QString &work, QString &why) {
            QFile::remove(work);
            if (const int failed = copyFile(source, work); failed != 0) {
                QFile::remove(work);
                why = QStringLiteral("Nie można skopiować szablonu %1 do %2.\n[%3]")
                          .arg(name, targetPath, reasons::ofSystem(failed, targetPath));
                return false;
            }
            QFile::setPermissions(work, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            try {
                const QString key = AppConfig::databasePassword();
                if (key != buildKey())
                    rekey(work, key);
            } catch (const db::Error &e) {
                why = e.loggedReason();
                return false;
            }
            return true;
        },
        &failure, AtomicFile::Mode::KeepExisting);
    return made || fail(error, failure);
}

}  // namespace Templates
