/*
 * Checks, copies and swaps database files, turning every failure into a DbFileError. checkDatabase
 * opens a file with the database password and runs SQLite's quick check. copyDatabase streams the
 * stored file of an open connection into AtomicFile::fill. Once the copy is made, it passes the
 * copy to the hook and then to checkDatabase, before fill puts it in place. replace installs a new
 * file and then clears the old database's companions through removeCompanions. The copy-made hook
 * is one process-wide value that setCopyMadeHook writes and copyMade reads.
 */
#include "shell/files/dbfilework.h"

#include "platform/core/appconfig.h"
#include "platform/core/atomicfile.h"
#include "platform/db/connection.h"
#include "shell/dblist/dbfilename.h"
#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <exception>
#include <unistd.h>

namespace DbFileWork {

namespace {
// The hook lives as a function-local static, so it starts empty until setCopyMadeHook gives it a
// value.
std::function<void(const QString &)> &copyMadeHook()
{
    static std::function<void(const QString &)> hook;
    return hook;
}
}  // namespace

void setCopyMadeHook(std::function<void(const QString &copy)> hook) { copyMadeHook() = std::move(hook); }

void copyMade(const QString &copy)
{
    // An empty hook is skipped, so copies go straight to their check when nothing was installed.
    if (copyMadeHook())
        copyMadeHook()(copy);
}

void checkDatabase(const QString &path, bool needWersja)
{
    try {
        auto c = db::Connection::open(path, AppConfig::databasePassword());
        // The quick check answers the single text "ok" for a sound file; any other answer lists
        // its findings, which go into the message.
        const QString check = c->scalar(QStringLiteral("PRAGMA quick_check")).text();
        if (check != QLatin1String("ok"))
            throw DbFileError(QStringLiteral("Plik %1 jest uszkodzony: %2").arg(path, check));
        if (needWersja && !c->tableExists(QStringLiteral("T_WERSJA")))
            throw DbFileError(QStringLiteral("Plik %1 nie jest bazą danych programu (brak tabeli T_WERSJA).").arg(path));
    } catch (const db::Error &e) {
        throw DbFileError(QStringLiteral("Nie można sprawdzić pliku %1: %2").arg(path, e.loggedReason()));
    }
}

void copyNew(const QString &from, const QString &to)
{
    QString error;
    // With KeepExisting the copy fails rather than overwrite a file already at `to`.
    if (!AtomicFile::copy(from, to, &error, AtomicFile::Mode::KeepExisting))
        throw DbFileError(error);
}

void copyDatabase(db::Connection &source, const QString &to)
{
    // What failed inside the copy or its check, to be thrown as it is (a held database
    // keeps the table's reason it came with).
    std::exception_ptr failure;
    // The fill callbacks answer only true or false, so each step's exception is stored here and
    // rethrown once fill returns, keeping its own type and reason.
    const auto keepFailure = [&failure](const std::function<void()> &step) {
        try {
            step();
            return true;
        } catch (...) {
            failure = std::current_exception();
            return false;
        }
    };
    QString error;
    const bool made = AtomicFile::fill(
        to,
        [&](int fd, QString &) {
            return keepFailure([&] {
                source.readStoredFile([&](QByteArrayView block) {
                    const char *data = block.data();
                    qsizetype left = block.size();
                    // A write may take only part of a block: for 4096 bytes a return of 1000
                    // leaves 3096, written from the advanced pointer; EINTR retries with nothing
                    // written.
                    while (left > 0) {
                        const ssize_t n = ::write(fd, data, size_t(left));
                        if (n < 0 && errno == EINTR)
                            continue;
                        if (n < 0)
                            throw DbFileError(QStringLiteral("Nie można zapisać pliku %1: %2")
                                                  .arg(QDir::toNativeSeparators(to), reasons::ofSystem(errno, to)));
                        data += n;
                        left -= n;
                    }
                });
            });
        },
        [&](const QString &copy, QString &) {
            return keepFailure([&] {
                copyMade(copy);
                try {
                    checkDatabase(copy, true);
                } catch (const std::exception &) {
                    // The check's own words (the engine's among them) are for the log.
                    throw reasons::Failure(QStringLiteral("sprawdzenie kopii wykazało, że nie można byłoby z niej "
                                                          "odtworzyć bazy danych; kopia została usunięta"),
                                           reasons::caught().logText);
                }
            });
        },
        &error);
    // A stored step failure wins over fill's own error text, which then only covers fill's work.
    if (failure)
        std::rethrow_exception(failure);
    if (!made)
        throw DbFileError(error);
}

void replace(const QString &newFile, const QString &target)
{
    QString error;
    const bool ok = AtomicFile::install(newFile, target, &error);
    // Once the rename is done (even when the folder could not be synced) the new file
    // is in place, and the old database's companions must not be applied to it.
    if (ok || !QFileInfo::exists(newFile))
        removeCompanions(target);
    if (!ok)
        throw DbFileError(error);
}

void removeCompanions(const QString &target)
{
    // The first companion that cannot be removed throws, and the ones after it are left in place.
    for (const QString &companion : DbFileName::companionPaths(target))
        removeIfExists(companion);
}

void removeIfExists(const QString &path)
{
    QString why;
    if (!AtomicFile::removeIfThere(path, &why))
        throw DbFileError(QStringLiteral("Nie można usunąć pliku %1: %2").arg(path, why));
}

}  // namespace DbFileWork
