#pragma once
// The target of a backup: proposes "Backup/<name>_<yyyyMMddhhmmss>.bak" in the data
// folder and lets the user pick another file.
#include "platform/core/clock.h"
#include "shell/ui/dlgbackupfile.h"
#include <QDateTime>

class dlgBackupDB : public dlgBackupFile {
    Q_OBJECT
public:
    explicit dlgBackupDB(QWidget *parent = nullptr);

    QString fileName() const { return m_path; }

    // Fills the dialog for the database and shows it modally; `now` names the proposed
    // file. False (with nothing shown) when no name can be proposed for dbName.
    bool Init(const QString &dbName, const QDateTime &now = dzclock::now());

protected:
    void btnChangePath_Click() override;

private:
    QString m_folder;  // target folder, ending with "/"
    QString m_file;    // target file name alone
    QString m_path;    // full target path
};
