#pragma once
// The file work under the database operations: copies that never leave a partial file,
// the check that a file is a database of this program, and the replacement of a
// database by a new file in one rename. Every function throws DbFileError with a
// description for the log when it fails.
#include "platform/core/reasons.h"
#include <QString>
#include <functional>

namespace db {
class Connection;
}  // namespace db

// Its message is in Polish, a library's words only through its reasons.
class DbFileError : public reasons::Failure {
public:
    explicit DbFileError(const QString &message) : reasons::Failure(message) {}
    QString message() const { return reason(); }
};

namespace DbFileWork {

// The file opens with the database password and passes SQLite's quick check; with
// `needWersja` it also has the schema version table T_WERSJA.
void checkDatabase(const QString &path, bool needWersja);
// Copies to a path where no file exists; nothing is left at `to` when it fails.
void copyNew(const QString &from, const QString &to);
// Copies the database open on `source` to `to` (replacing a file there) byte for byte,
// read within one read transaction of that connection (db::Connection::readStoredFile),
// so that no writer changes the file while it is read, and checks the copy as a restore
// checks it (checkDatabase with T_WERSJA) before it takes its place: a copy that fails
// the check is removed and `to` stays as it was. The copy is an unnamed file until it
// is whole and checked (AtomicFile::fill), so that a process ended midway leaves
// nothing of it in the folder the user chose. The engine's online backup would copy
// the pages as well, but into a file of its own making, no longer the byte-for-byte copy
// a backup is; and a plain copy of the file (AtomicFile::copy) has no lock of the engine,
// so that a writer of another program may be halfway through the file it reads.
void copyDatabase(db::Connection &source, const QString &to);
// Puts `newFile` in the place of `target` in one rename, synced to the disk
// (AtomicFile::install; the old file stays untouched when that fails), then removes
// SQLite's companion files of the old database, which would otherwise be applied to
// the new one.
void replace(const QString &newFile, const QString &target);
void removeCompanions(const QString &target);
// Removes a file when it is there.
void removeIfExists(const QString &path);

// Called with every working copy of a database once it is made and before it is
// checked. The program installs nothing; a test damages the copy here to see that the
// check stops it before it takes the place of a database.
void setCopyMadeHook(std::function<void(const QString &copy)> hook);
void copyMade(const QString &copy);

}  // namespace DbFileWork
