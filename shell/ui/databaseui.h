#pragma once
// The backup of a branch database with its questions: the target in dlgBackupDB, the
// question before a file is replaced, and the report of a failure. The main window's
// and the settings dialog's backup buttons call it.
#include <QString>

class QWidget;

class dataBaseUi {
public:
    // True when the copy was made and recorded; backupName then holds its path. False
    // after a cancel or a "No" (nothing shown), a failure, or a copy made with more to
    // tell (a copy that could not be recorded, one recorded on a new list in the place of
    // a damaged one): all reported here.
    static bool BackupDB(const QString &dbName, QString &backupName, QWidget *owner = nullptr);
};
