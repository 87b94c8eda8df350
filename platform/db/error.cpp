#include "platform/core/reasons.h"
#include "platform/db/connection.h"
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace db {

namespace {

// A function of the engine that fails (sqlcipher_export, which runs statements of its own
// into the copy) reports what stopped those statements as a plain error in their words,
// and their code is lost on the way. The engine's own words for a code tell that code.
int reportedCode(int code, const QString &said)
{
    if (code != SQLITE_ERROR)
        return code;
    for (const int told : {SQLITE_FULL, SQLITE_IOERR, SQLITE_CORRUPT, SQLITE_NOTADB, SQLITE_READONLY, SQLITE_CANTOPEN,
                           SQLITE_PERM, SQLITE_NOMEM, SQLITE_BUSY, SQLITE_LOCKED}) {
        if (said == QLatin1String(sqlite3_errstr(told)))
            return told;
    }
    return code;
}

// The engine creates a journal beside its database by opening it with O_CREAT, and when
// that is refused it tries once more to open an existing one for reading only: the number
// it keeps is then that of the second try (no such file), not the refusal. A database that
// is there, in a folder that takes no new file, was refused by the folder, for its reason.
int refusedByFolder(sqlite3 *db)
{
    const char *name = sqlite3_db_filename(db, "main");
    struct stat st {};
    if (!name || !*name || ::stat(name, &st) != 0)
        return 0;
    const QByteArray folder = QFile::encodeName(QFileInfo(QFile::decodeName(name)).absolutePath());
    return ::access(folder.constData(), W_OK) == 0 ? 0 : errno;
}

}  // namespace

Error::Error(const QString &message, int code) : reasons::Failure(message), m_code(code) {}

Error::Error(const QString &reason, const QString &said, int code) : reasons::Failure(reason, said), m_code(code) {}

Error Error::engine(int code, const QString &said)
{
    // A trigger's RAISE speaks in the words the schema gave it, not in SQLite's.
    if (code == SQLITE_CONSTRAINT_TRIGGER)
        return Error(said, code);
    const int reported = reportedCode(code, said);
    return Error(reasonOf(reported), said, reported);
}

Error Error::engine(int code) { return engine(code, QString::fromUtf8(sqlite3_errstr(code))); }

Error Error::last(sqlite3 *db)
{
    const QString said = QString::fromUtf8(sqlite3_errmsg(db));
    const int code = reportedCode(sqlite3_extended_errcode(db), said);
    // A trigger's RAISE speaks in the words the schema gave it, which the user reads.
    if (code == SQLITE_CONSTRAINT_TRIGGER)
        return engine(code, said);
    // The engine's words go to the log after the database they are about, as every file's do.
    const char *name = sqlite3_db_filename(db, "main");
    const QString logged = name && *name ? QFile::decodeName(name) + QStringLiteral(": ") + said : said;
    switch (code & 0xff) {
    case SQLITE_CANTOPEN:
    case SQLITE_IOERR:
        // The engine keeps the C library's number of the file operation that failed.
        if (int sys = sqlite3_system_errno(db); sys != 0 && code != SQLITE_IOERR_NOMEM) {
            if (sys == ENOENT && (code & 0xff) == SQLITE_CANTOPEN)
                if (const int folder = refusedByFolder(db); folder != 0)
                    sys = folder;
            return Error(reasons::system(sys), logged, code);
        }
        break;
    default: break;
    }
    return Error(reasonOf(code), logged, code);
}

QString Error::message() const { return original().isEmpty() ? reason() : original(); }

QString Error::logText() const { return reasons::withOriginal(reason(), message()); }

QString Error::loggedReason() const { return reasons::logOriginal(reason(), message()); }

QString reasonOf(int code)
{
    using reasons::Database;
    if (code == SQLITE_CONSTRAINT_UNIQUE || code == SQLITE_CONSTRAINT_PRIMARYKEY)
        return reasons::database(Database::Duplicate);
    switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return reasons::database(Database::Busy);
    case SQLITE_CORRUPT: return reasons::database(Database::Damaged);
    case SQLITE_NOTADB: return reasons::database(Database::NotADatabase);
    case SQLITE_READONLY: return reasons::database(Database::ReadOnly);
    case SQLITE_CANTOPEN: return reasons::database(Database::CannotOpen);
    case SQLITE_FULL: return reasons::system(ENOSPC);
    case SQLITE_PERM: return reasons::system(EACCES);
    case SQLITE_NOMEM: return reasons::system(ENOMEM);
    case SQLITE_IOERR: return reasons::system(code == SQLITE_IOERR_NOMEM ? ENOMEM : EIO);
    default: return reasons::database(Database::Other);
    }
}

}  // namespace db
