#include "shell/ui/databaseui.h"

#include "platform/core/clock.h"
#include "platform/ui/messageservice.h"
#include "shell/files/database.h"
#include "shell/functions_log.h"
#include "shell/functions_util.h"
#include "shell/msgbox.h"
#include "shell/ui/dlgbackupdb.h"
#include <QDateTime>

bool dataBaseUi::BackupDB(const QString &dbName, QString &backupName, QWidget *owner)
{
    const QDateTime czas = dzclock::now();
    dlgBackupDB dialog(owner);
    if (!dialog.Init(dbName, czas) || dialog.Cancel())
        return false;
    const QString target = dialog.fileName();
    QString refusal;
    if (!dataBase::IsAllowedBackupTarget(target, refusal)) {
        Functions::ShowMsg(refusal, ui::MsgWarning, owner);
        return false;
    }
    if (Functions::FileExists(target)
        && Functions::ShowMsg(target + QStringLiteral(" już istnieje.\nCzy chcesz go zastąpić?"),
                              ui::MsgQuestionYesNo, owner)
               != ui::MsgYes) {
        return false;
    }
    QString error;
    QString notice;
    bool copied = false;
    if (dataBase::BackupDB(dbName, target, czas, backupName, &error, &copied, &notice)) {
        if (notice.isEmpty())
            return true;
        // One box says it all: the copy, where the damaged list went, the new list.
        Functions::ShowMsg(notice, ui::MsgWarning, owner);
        return false;
    }
    // A copy that was made is no failure of the backup; what failed after it is told.
    if (copied)
        Functions::ShowMsg(error, ui::MsgWarning, owner);
    else
        Functions::ShowMsg(QStringLiteral("Wystąpił błąd podczas tworzenia kopii zapasowej bazy danych!\n[%1]").arg(error),
                           ui::MsgWarning, owner);
    return false;
}
