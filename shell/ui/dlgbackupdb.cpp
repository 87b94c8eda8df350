#include "shell/ui/dlgbackupdb.h"

#include "platform/core/atomicfile.h"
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
    // The question starts where the copy would go, which must be there for the dialog to
    // open in it: a save dialog shown a folder that does not exist opens wherever the
    // program was started, with the path as a name relative to that. The folder "Backup"
    // of the data folder is made for it, as the backup makes it; a folder that is gone
    // leaves the name alone, for the question to start where the next one would.
    if (m_folder == dataBase::BackupFolder() + QLatin1Char('/')) {
        QString why;
        if (!AtomicFile::makeFolder(dataBase::BackupFolder(), &why))
            Functions::LogMsg(why,
                              Functions::Location(QStringLiteral("dlgBackupDB"),
                                                  QStringLiteral("btnChangePath_Click")));
    }
    ui::FileQuestion q;
    q.save = true;
    q.fileName = QFileInfo(m_folder).isDir() ? m_path : m_file;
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
