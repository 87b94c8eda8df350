#pragma once
// The branch database files of the data folder: the list "bazy.lst" with the start-up
// choice, creation from the template, compaction, backups with their list
// "dbbackup.dat", and restores. Stateless: every operation reads its list afresh and
// writes it whole, atomically and under the list's lock (the removal tool rewrites the
// same file).
//
// Operations catch their own failures, log them and answer false; they show nothing.
// The questions of a backup (its target, replacing a file) belong to the window layer
// (dataBaseUi::BackupDB), which then calls BackupDB here.
#include "platform/recordset/recordset.h"
#include <QDateTime>
#include <QString>

class dataBase {
public:
    // The list in file order in `rsDB` (always a new set, with the list's fields also on
    // failure), the marked row's NazwaDB and NazwaOddz in the two strings. Writes the
    // default list when there is no list file; marks the first row in the file when none
    // is marked (the set handed back shows the rows as read). Rows whose NazwaDB is not a
    // database name of the data folder are left out. False when no row is left or the
    // list cannot be read (the strings then keep what the caller passed); `error` (when
    // given) then receives the reason, naming the list file. A list file that cannot be
    // read is left as it is.
    static bool LoadDBList(Recordset &rsDB, QString &aktywnaDB, QString &OddzialJuv, QString *error = nullptr);
    // The backup list, newest first, in `rsBackup`; with a non-empty NazwaDB only that
    // database's rows are visible. Creates an empty list when there is none. A list that
    // is there but cannot be read is left as it is: false, with no rows, and `error`
    // (when given) receives why.
    static bool LoadBackupDBList(Recordset &rsBackup, const QString &NazwaDB, QString *error = nullptr);
    // Marks the row of NazwaDB as the database opened last (and no other).
    static void SetAsActivate(const QString &NazwaDB);
    // Writes the payer branch `Kod` (1-16) with its description into the marked row when
    // the row's description differs; OddzialJuv then receives the description.
    static void SetNazwaOddzJUV(int Kod, QString &OddzialJuv);
    // Replaces the database dbName by the backup file backupDBName, which must be a
    // database of this program (it opens with the database password and has T_WERSJA).
    // The open database is closed for the replacement, opened again and migrated. A
    // database another program holds is left as it is. `error` (when given) receives
    // the reason of a failure.
    static bool RestoreBackupDB(const QString &backupDBName, const QString &dbName, QString *error = nullptr);
    // True when the database file exists and can be read; an empty dbName stands for
    // Global::gNazwaDB and receives it.
    static bool ExistDB(QString &dbName);
    // Makes the database Global::gNazwaDB from the template; never replaces a file. On
    // failure `error` (when given) receives why.
    static bool RestoreDB(QString *error = nullptr);
    // Rewrites the database into a fresh keyed file through "tmpdb.mdb", which then takes
    // the database's place. On failure the database file is as it was, and `error` (when
    // given) receives the reason.
    static bool CompactDB(const QString &dbName, QString *error = nullptr);
    // Removes the work copies a compaction or restore that was killed midway left in the
    // data folder ("tmpdb.mdb", "tmprestore.mdb" and their SQLite companions): whole
    // copies of a branch's patients that nothing else would remove until the next such
    // operation; and the lock files the killed run held. For the folder's one running
    // program only, at its start: another run holding the folder may be writing them. A
    // file that cannot be removed is logged.
    static void RemoveLeftoverWork();
    // Copies the database to `target` (replacing a file there) and records the backup
    // with the time `czas`; backupName receives the path written. The copy is taken
    // under a read lock of the engine through the database's connection (the open
    // database's stays open) and checked as a restore checks it before it is put in
    // place and recorded; a database another program is writing is waited for as long
    // as the engine's busy timeout, then refused. `error` (when given) receives what went
    // wrong; `copied` (when given) whether the copy was made, which it may be although it
    // could not be recorded (a backup list that cannot be read because it is held or
    // refused is left as it is, and the copy is not added to it). A list whose content is
    // damaged is kept aside (BackupListFile::setAside) and a new one begins with the copy;
    // `notice` (when given) then receives what the user is to read of it, and is empty
    // otherwise. A target that is one of the program's own files is refused.
    static bool BackupDB(const QString &dbName, const QString &target, const QDateTime &czas, QString &backupName,
                         QString *error = nullptr, bool *copied = nullptr, QString *notice = nullptr);
    // False, with the reason for the user in `why`, for a backup target that is one of
    // the files the program or the removal tool keeps in the data folder.
    static bool IsAllowedBackupTarget(const QString &target, QString &why);
    // The time of the newest backup of dbName (empty: the open database); 1900-01-01 when
    // it has none, the settings' DateLastBackup when the list has no rows at all.
    static void GetTime4LastBackup(QDateTime &backupTime, const QString &dbName);
    // Creates a database for the payer branch `Kod` (its number as text) and lists it.
    // False with msg set when the branch is listed already, and after a failure (logged)
    // with the reason in brackets; nothing is left of a database that could not be
    // listed.
    static bool CreateDB(const QString &Kod, const QString &oddzial, QString &msg);
    // True (with msg set) when the list has a row of the payer branch `code`.
    static bool OddzialIstnieje(int code, QString &msg);

    // The proposed file name of a backup: the database name without its extension, "_",
    // the time as yyyyMMddhhmmss and ".bak" ("baza2_20240305140709.bak"); empty when the
    // name has no extension.
    static QString BackupFileName(const QString &dbName, const QDateTime &time);
    // The folder "Backup" of the data folder.
    static QString BackupFolder();
    // Where a backup list row's NazwaDBBackup points: an absolute path as it is, a plain
    // name inside the folder "Backup"; empty for anything else.
    static QString BackupPath(const QString &nazwaDBBackup);

private:
    // The parts that run while the caller holds the list's lock; they throw on failure.
    static bool LoadDBListLocked(Recordset &rsDB, QString &aktywnaDB, QString &OddzialJuv);
    // The list file as stored after such a load has made it or marked its active row.
    static Recordset ListFileLocked();
    static void LoadBackupListLocked(Recordset &rs);
    static void CreateDBList(Recordset &rsDB);
    static void CreateBackupDBList(Recordset &rs);
    // Adds the backup to the list. Over a list whose content is damaged it keeps the list
    // aside and begins a new one: the answer is then where the old one went, and `damage`
    // why it could not be read; empty otherwise.
    static QString RecordBackup(const QString &dbName, const QString &backupName, const QDateTime &czas,
                                QString &damage);
};
