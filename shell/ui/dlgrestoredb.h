#pragma once
// Points to another backup file when the listed one is gone.
#include "shell/ui/dlgbackupfile.h"

class dlgRestoreDB : public dlgBackupFile {
    Q_OBJECT
public:
    explicit dlgRestoreDB(QWidget *parent = nullptr);

    QString backupName() const;

    // Shows the database and the starting path, modally.
    void Init(const QString &p_dbName, const QString &p_backupName);

protected:
    void btnChangePath_Click() override;

private:
    QString m_start;  // the path given to Init; every search starts from it
};
