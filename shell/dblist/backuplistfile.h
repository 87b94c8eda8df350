#pragma once
// The list of database backups "dbbackup.dat" in the data folder: a saved recordset with
//   NazwaDB        Text(50)     file name of the backed-up database
//   NazwaDBBackup  Text(5000)   full path of the backup; a bare name stands for a file
//                               in the folder "Backup" of the data folder
//   Czas           Date         local time of the backup, whole seconds
// One row per backup; rows are only ever appended. Rewritten under
// DbListLock(BackupListFile::FileName), always atomically.
#include "platform/recordset/recordset.h"
#include <QString>
#include <optional>
#include <vector>

class BackupListFile {
public:
    static inline const QString FileName = QStringLiteral("dbbackup.dat");
    static inline const QString BackupFolder = QStringLiteral("Backup");
    static constexpr int PathSize = 5000;

    static std::vector<Field> fields();
    static QString path();
    static bool exists();
    // nullopt when the file is missing, damaged or lacks one of the three fields.
    static std::optional<Recordset> open(QString *error = nullptr);
    static bool save(const Recordset &rs, QString *error = nullptr);
    // Saves only where no file of that name exists (the caller holds the list lock).
    static bool saveNew(const Recordset &rs, QString *error = nullptr);
};
