#pragma once
// The files around the users database in the data folder:
//   "user.dat"        the users database
//   "Backup/"         copies named "user.dat_" + "yyyyMMddHHmmss" (local time, no extension)
//   "usrbackup.dat"   the list of copies, a saved recordset (platform/recordset format):
//                       NazwaDB        Text(15)  always "user.dat"
//                       NazwaDBBackup  Text(50)  the copy's file name, without folder
//                       Czas           Date      the moment of the copy, whole seconds
// Files are replaced by complete new ones only (written beside and renamed over), so a
// failure never leaves a half-written database or list behind.
#include "platform/recordset/recordset.h"
#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

class UserDbFiles {
public:
    static inline const QString UserDb = QStringLiteral("user.dat");
    static inline const QString ListFile = QStringLiteral("usrbackup.dat");
    static inline const QString BackupFolder = QStringLiteral("Backup");
    static inline const QString CopyPrefix = QStringLiteral("user.dat_");

    static QString userDbPath();
    static QString listPath();
    static QString backupDir();
    // Path of a copy in "Backup"; empty when the name is not a plain file name.
    static QString backupPath(const QString &copyName);

    static std::vector<Field> listFields();
    static QString copyName(const QDateTime &at);

    // The current time to the second; tests fix it.
    static QDateTime now();
    static void setClock(std::function<QDateTime()> clock);

    // Copies "user.dat" into "Backup" under `copyName`, replacing a copy of that name.
    // The folder is made only when `createFolder` is set.
    static bool copyToBackup(const QString &copyName, bool createFolder, QString &error);
    // The list as stored, or nullopt when it is missing, damaged or lacks a field.
    static std::optional<Recordset> readList(QString *error = nullptr);
    static bool writeList(const Recordset &list, QString &error);
    // Appends one row to `list` (a new empty list when none) and writes it.
    static bool appendToList(std::optional<Recordset> list, const QString &copyName, const QDateTime &at,
                             QString &error);

    // Copies `source` over `target`: the copy is written beside the target and renamed
    // over it, so the target is either the old file or the complete new one.
    static bool replaceFile(const QString &source, const QString &target, QString &error);
    // True when the file opens with the database password and holds T_User.
    static bool isUsersDatabase(const QString &path, QString &error);

    // Makes "user.dat" anew from the template "defsu.bin". An existing "user.dat" is first
    // copied into "Backup" (made when missing) and listed in "usrbackup.dat", so it can be
    // restored; without that copy nothing is replaced. `copyName` gets the copy's name
    // (empty when there was no file to keep).
    static bool replaceFromTemplate(QString &copyName, QString &error);
};
