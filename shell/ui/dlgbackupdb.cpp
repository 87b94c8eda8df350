#include "shell/ui/dlgbackupdb.h"

#include "platform/ui/dialogrunner.h"
#include "platform/ui/messageservice.h"
#include "shell/files/database.h"
#include "shell/functions_log.h"
#include "shell/functions_util.h"
#include <QFileInfo>
#include <QLineEdit>

dlgBackupDB::dlgBackupDB(QWidget *parent)
    : dlgBackupFile({QStringLiteral("Kopia zapasowa"), QStringLiteral("Tworzenie kopi zapasowaj bazy danych"),
                     QStringLiteral("Nazwa bazy : "), QStringLiteral("Miejsce gdzie zostanie zapisana kopia : "),
                     QStringLiteral("Zmień lokalizację")},
                    parent)
{
}

bool dlgBackupDB::Init(const QString &dbName, const QDateTime &now)
{
    m_cancel = true;
    m_file = dataBase::BackupFileName(dbName, now);
    if (m_file.isEmpty()) {
        Functions::LogErr(0, QStringLiteral("Nie można utworzyć nazwy kopii dla pliku \"%1\".").arg(dbName),
                          Functions::Location(QStringLiteral("dlgBackupDB"), QStringLiteral("Init")));
        return false;
    }
    m_folder = dataBase::BackupFolder() + QLatin1Char('/');
    m_path = m_folder + m_file;
    m_txtDBName->setText(dbName);
    showPath(m_path);
    ui::execDialog(*this);
    return true;
}

void dlgBackupDB::btnChangePath_Click()
{
    ui::FileQuestion q;
    q.save = true;
    q.fileName = m_path;  // starts where the copy would go
    const ui::FileAnswer answer = ui::fileDialogs().ask(q, this);
    QString chosen = answer.accepted ? answer.fileName.trimmed() : QString();
    if (chosen.isEmpty() || chosen == m_path)
        return;
    // The dialog's default extension.
    if (QFileInfo(chosen).suffix().isEmpty())
        chosen += QStringLiteral(".bak");
    m_path = chosen;
    Functions::SplitPath(chosen, m_folder, m_file);
    m_folder += QLatin1Char('/');
    showPath(m_path);
}
