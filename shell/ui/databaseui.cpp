#include "shell/ui/databaseui.h"

#include "platform/ui/messageservice.h"
#include "shell/files/database.h"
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
    if (Functions::FileExists(target)
        && Functions::ShowMsg(target + QStringLiteral(" już istnieje.\nCzy chcesz go zastąpić?"), StyleYesNoQuestion,
                              owner)
               != ui::MsgYes) {
        return false;
    }
    QString error;
    if (dataBase::BackupDB(dbName, target, czas, backupName, &error))
        return true;
    Functions::ShowMsg(QStringLiteral("Wystąpił błąd podczas tworzenia kopii zapasowej bazy danych!\n[%1]").arg(error),
                       StyleExclamation, owner);
    return false;
}
