#include "platform/core/reasons.h"
#include "platform/db/connection.h"
#include <cerrno>
#include <sqlite3.h>

namespace db {

Error::Error(const QString &message, int code) : reasons::Failure(message), m_code(code) {}

Error::Error(const QString &reason, const QString &said, int code) : reasons::Failure(reason, said), m_code(code) {}

Error Error::engine(int code, const QString &said)
{
    // A trigger's RAISE speaks in the words the schema gave it, not in SQLite's.
    if (code == SQLITE_CONSTRAINT_TRIGGER)
        return Error(said, code);
    return Error(reasonOf(code), said, code);
}

Error Error::engine(int code) { return engine(code, QString::fromUtf8(sqlite3_errstr(code))); }

Error Error::last(sqlite3 *db)
{
    const int code = sqlite3_extended_errcode(db);
    const QString said = QString::fromUtf8(sqlite3_errmsg(db));
    switch (code & 0xff) {
    case SQLITE_CANTOPEN:
    case SQLITE_IOERR:
        // The engine keeps the C library's number of the file operation that failed.
        if (const int sys = sqlite3_system_errno(db); sys != 0 && code != SQLITE_IOERR_NOMEM)
            return Error(reasons::system(sys), said, code);
        break;
    default: break;
    }
    return engine(code, said);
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
