#pragma once
// The list of database backups "dbbackup.dat" in the data folder: a saved recordset with
//   NazwaDB        Text(50)     file name of the backed-up database
//   NazwaDBBackup  Text(5000)   full path of the backup; a bare name stands for a file
//                               in the folder "Backup" of the data folder
//   Czas           Date         local time of the backup, whole seconds
// One row per backup; rows are only ever appended. Rewritten under
// DbListLock(BackupListFile::FileName), always atomically.
//
// A list whose content is damaged is never simply overwritten: its bytes are first kept
// aside in the data folder as "dbbackup.dat.uszkodzona-<yyyyMMdd-HHmmss>" (setAside), so
// that the copies it names can still be found by hand.
#include "platform/recordset/recordset.h"
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class BackupListFile {
public:
    static inline const QString FileName = QStringLiteral("dbbackup.dat");
    static inline const QString BackupFolder = QStringLiteral("Backup");
    static constexpr int PathSize = 5000;

    // What a read of the list found.
    struct Reading {
        enum class State {
            Read,        // the list, in `list`
            Missing,     // there is no list file
            Damaged,     // the file was read, but what it holds is no backup list
            Unreadable,  // the file could not be read (refused by the system, a failing disk)
        };
        State state = State::Missing;
        std::optional<Recordset> list;  // Read: cursor on the first row
        QString error;                  // Damaged, Unreadable: why, naming the file
    };

    static std::vector<Field> fields();
    static QString path();
    static bool exists();
    static Reading read();
    // nullopt when the file is missing, damaged or lacks one of the three fields.
    static std::optional<Recordset> open(QString *error = nullptr);
    static bool save(const Recordset &rs, QString *error = nullptr);
    // Saves only where no file of that name exists (the caller holds the list lock).
    static bool saveNew(const Recordset &rs, QString *error = nullptr);

    // Copies the list file as it is to a new file of the data folder named for the time
    // `when` (a "-2", "-3" ... after the time where that name is taken: an earlier one is
    // never replaced); `keptAs` receives its path. The caller holds the list lock.
    static bool setAside(const QDateTime &when, QString &keptAs, QString *error = nullptr);
    // The paths of the lists kept aside so far, oldest first.
    static QStringList keptAside();
};
