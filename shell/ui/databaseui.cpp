#include "shell/ui/databaseui.h"

#include "platform/ui/messageservice.h"
#include "shell/database.h"
#include "shell/functions_log.h"
#include "shell/functions_util.h"
#include "shell/ui/dlgbackupdb.h"
#include <QDateTime>

namespace {
constexpr int StyleYesNoQuestion = 36;
constexpr int StyleExclamation = 48;
}  // namespace

bool dataBaseUi::BackupDB(const QString &dbName, QString &backupName, QWidget *owner)
{
    const QDateTime czas = QDateTime::currentDateTime();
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
        && Functions::ShowMsg(target + QStringLiteral(" już istnieje.\nCzy chcesz go zastąpić?"), StyleYesNoQuestion,
                              owner)
               != ui::MsgYes) {
        return false;
    }
    QString error;
    bool copied = false;
    if (dataBase::BackupDB(dbName, target, czas, backupName, &error, &copied))
        return true;
    // A copy that was made is no failure of the backup; what failed after it is told.
    if (copied)
        Functions::ShowMsg(error, ui::MsgWarning, owner);
    else
        Functions::ShowMsg(QStringLiteral("Wystąpił błąd podczas tworzenia kopii zapasowej bazy danych!\n[%1]").arg(error),
                           StyleExclamation, owner);
    return false;
}
