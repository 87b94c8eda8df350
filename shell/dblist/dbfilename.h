#pragma once
// Names of the branch database files and where they may lie. A name read from a list
// file is used only when it has the form the program gives its databases and stays
// inside the data folder, so a damaged or foreign list can never point the program or
// the removal tool at another file.
#include <QString>
#include <QStringList>
#include <optional>

namespace DbFileName {

// "baza.mdb", the default database.
QString defaultName();
// "baza<n>.mdb" for n >= 1.
QString numbered(int n);
// The largest number whose name still fits the list's 15 characters.
constexpr int MaxNumber = 9999999;

// True for "baza.mdb" and "baza<n>.mdb" (n from 1 to MaxNumber, no leading zero).
bool isDatabaseName(const QString &name);

// Absolute path of a database file in the data folder; nullopt when the name is not a
// database name or the file resolves (through a symbolic link) outside the folder.
std::optional<QString> resolve(const QString &name);

// Absolute path of a plain file name inside `folder`, with the same symbolic-link rule.
std::optional<QString> resolveIn(const QString &folder, const QString &name);

// SQLite's companion files of a database ("-journal", "-wal", "-shm" appended).
QStringList companionPaths(const QString &databasePath);

// True when `path` is (or, through a symbolic link or "..", reaches) a file the main
// program or the removal tool keeps in the data folder: a branch database, "user.dat",
// a list, the configuration, the log, a lock, a template, a work file, or a copy of
// "user.dat" in "Backup". Such a file is never the target of a copy the user chooses.
bool isProgramFile(const QString &path);

}  // namespace DbFileName
