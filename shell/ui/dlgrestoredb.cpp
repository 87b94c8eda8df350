/*
 * The restore variant of dlgBackupFile: Init shows the database and a starting path and runs the
 * dialog modally. The search button asks for a .bak file starting at that path and shows the
 * choice in the path box. backupName reads back whatever the box holds when OK has closed the
 * dialog.
 */
#include "shell/ui/dlgrestoredb.h"

#include "platform/ui/dialogrunner.h"
#include "platform/ui/messageservice.h"
#include "shell/functions_sql.h"
#include "shell/functions_util.h"
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

dlgRestoreDB::dlgRestoreDB(QWidget *parent)
    : dlgBackupFile({QStringLiteral("Odtwarzanie bazy danych"),
                     QStringLiteral("Odtwarzanie bazy danych na podstawie wskazanej kopii zapasowej"),
                     QStringLiteral("Nazwa odtwarzanej bazy : "),
                     QStringLiteral("Miejsce gdzie znajduje się kopia na podstawie której zostanie odtworzona baza "),
                     QStringLiteral("Szukaj ...")},
                    parent)
{
    // The long path caption wraps instead of widening the fixed-size dialog.
    m_lblPath->setWordWrap(true);
}

QString dlgRestoreDB::backupName() const
{
    // Read from the box, so without a new choice it gives the path passed to Init.
    return Functions::NzStr(Value(m_txtBackupPath->toPlainText()));
}

void dlgRestoreDB::Init(const QString &p_dbName, const QString &p_backupName)
{
    m_start = p_backupName;
    // Reset on each call, so a reused dialog reads as cancelled until OK.
    m_cancel = true;
    m_txtDBName->setText(p_dbName);
    showPath(p_backupName);
    ui::execDialog(*this);
}

void dlgRestoreDB::btnChangePath_Click()
{
    ui::FileQuestion q;
    q.save = false;
    q.fileName = m_start;  // a full path: starts in the copy's folder
    q.filter = QStringLiteral("Kopie bazy danych (*.bak)|*.bak");
    const ui::FileAnswer answer = ui::fileDialogs().ask(q, this);
    // A cancelled, blank or unchanged answer leaves the box as it is.
    const QString chosen = answer.accepted ? answer.fileName.trimmed() : QString();
    if (chosen.isEmpty() || chosen == m_start)
        return;
    showPath(chosen);
}
