#pragma once
// Removes one branch database: its file (with SQLite's companion files) and its row of
// "bazy.lst". The list is rewritten under the same lock as the main program takes, and a
// database is deleted only while its own lock is free, that is while the main program
// does not have it open.
#include "platform/recordset/recordset.h"
#include <QString>
#include <optional>

class DbRemover {
public:
    enum class Outcome {
        Removed,       // file (or its absence) and row are gone
        NotFound,      // no row has that branch name; the list was saved again
        BadName,       // the row names no database of the data folder; nothing deleted
        InUse,         // the main program has the database open; nothing deleted
        DeleteFailed,  // the file could not be deleted; the row stays
        ListBusy,      // the list is being rewritten by the other program
        ListFailed,    // the list (or its lock file) could not be read or written; nothing deleted
        RowKept,       // the file is gone, but the list could not be written: the row stays
    };
    struct Result {
        Outcome outcome = Outcome::ListFailed;
        QString dbName;  // the row's NazwaDB
        QString error;   // the system's description of a failure
    };

    // The list as stored; nullopt when it is missing or cannot be read.
    static std::optional<Recordset> LoadDBList();
    // Removes the first row (in stored order) whose NazwaOddz is `nazwaOddz`, with its
    // database file. `rs` receives the list as it stands afterwards, in stored order
    // (nullopt when there is none). What Message tells of the result is written to the
    // error log.
    static Result DeleteDB(const QString &nazwaOddz, std::optional<Recordset> &rs);
    // The message for the user, "" when there is nothing to say.
    static QString Message(const Result &result);
    // From now on the libraries' own words behind a reason the user reads in Polish go to
    // the error log "Error.Log", as the program's do; DeleteDB logs what it tells.
    static void LogLibraryWords();

private:
    static Result deleteDB(const QString &nazwaOddz, std::optional<Recordset> &rs);
};
