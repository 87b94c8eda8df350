/*
 * Builds a read-only, single-selection table over the recordset of database copies, with a DGSort
 * on its header and Restore/Cancel buttons. Init loads the list, names the visible columns, hides
 * NazwaDB, selects the first row and runs the dialog modally. A Restore click moves the
 * recordset's cursor to the selected row, asks a Yes/No question whose default is No, and checks
 * that the copy's file still exists. It then restores the copy and reports the outcome, and the
 * dialog stays open in every case.
 */
#include "users/ui/dlguserbackuprestore.h"
#include "controls/ui/dgsort.h"
#include "platform/recordset/recordsetmodel.h"
#include "platform/ui/dialogrunner.h"
#include "platform/ui/messageservice.h"
#include "shell/functions.h"
#include "shell/msgbox.h"
#include "users/ui/userwidgets.h"
#include "users/user.h"
#include "users/userdbfiles.h"
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

dlgUserBackupRestore::dlgUserBackupRestore(QWidget *parent)
    : QDialog(parent, UserWidgets::fixedDialogFlags())
{
    setWindowTitle(QStringLiteral("Odtwarzanie listy użytkowników"));
    dbBackup = new QTableView(this);
    dbBackup->setObjectName(QStringLiteral("dbBackup"));
    dbBackup->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Tab goes on to the next control; the arrow keys move within the list.
    dbBackup->setTabKeyNavigation(false);
    dbBackup->setSelectionMode(QAbstractItemView::SingleSelection);
    dbBackup->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbBackup->verticalHeader()->hide();
    dbBackup->horizontalHeader()->setStretchLastSection(true);
    // The model starts with no recordset; Init supplies it, so captions and hidden columns can
    // only be set after the list is loaded.
    m_model = new RecordsetModel({}, this);
    dbBackup->setModel(m_model);
    m_sort = new DGSort(this);
    m_sort->setDataGrid(dbBackup);

    cmdRestore = UserWidgets::button(QStringLiteral("&Odtwórz"), QStringLiteral("cmdRestore"), this);
    cmdRestore->setDefault(true);
    cmdAnuluj = UserWidgets::button(QStringLiteral("&Anuluj"), QStringLiteral("cmdAnuluj"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdRestore);
    buttons->addWidget(cmdAnuluj);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(dbBackup, 1);
    layout->addLayout(buttons);
    setFixedSize(561, 248);

    connect(cmdRestore, &QPushButton::clicked, this, &dlgUserBackupRestore::cmdRestore_Click);
    connect(cmdAnuluj, &QPushButton::clicked, this, &QDialog::reject);
}

void dlgUserBackupRestore::Init()
{
    // The list may come back null; the model still receives it, and the captions, hiding and
    // first-row selection are then skipped.
    user::LoadUserBackupDBList(m_list);
    m_model->setRecordset(m_list);
    if (m_list) {
        m_model->setCaption(QStringLiteral("NazwaDBBackup"), QStringLiteral("Nazwa kopii"));
        m_model->setCaption(QStringLiteral("Czas"), QStringLiteral("Czas utworzenia"));
        // fieldIndex gives a negative index when the column is absent, and hiding is then skipped.
        const int nazwaDB = m_list->fieldIndex(QStringLiteral("NazwaDB"));
        if (nazwaDB >= 0)
            dbBackup->setColumnHidden(nazwaDB, true);
        // Selecting row 0 means a Restore click without any selection acts on the first copy in
        // the list.
        if (m_model->rowCount() > 0)
            dbBackup->selectRow(0);
    }
    ui::execDialog(*this);
}

void dlgUserBackupRestore::cmdRestore_Click()
{
    if (!m_list || m_list->isEmpty())
        return;
    // The view's current row is copied onto the recordset's cursor, so the value() reads below
    // come from the row the user chose.
    const QModelIndex current = dbBackup->currentIndex();
    if (current.isValid())
        m_model->setCurrentRow(current.row());
    // With no current index the cursor may sit before the first row or after the last; moveFirst
    // puts it on a real row so value() has data.
    if (m_list->bof() || m_list->eof())
        m_list->moveFirst();

    const QString czas = m_list->value(QStringLiteral("Czas")).toDisplayString();
    const QString question = QStringLiteral("Zostanie odtworzona lista użytkowników z kopii utworzonej ") + czas
        + QStringLiteral("\nOperacja ta pociąga za sobą utratę wszystkich użytkowników jacy zostali założeni od ")
        + czas + QStringLiteral(" do teraz.\nCzy kontynuować?");
    // Any answer other than Yes, closing the box included, leaves without changing anything.
    if (Functions::ShowMsg(question, ui::MsgQuestionYesNoDefaultNo, this) != ui::MsgYes)
        return;

    const QString name = Functions::NzStr(m_list->value(QStringLiteral("NazwaDBBackup")));
    const QString path = UserDbFiles::backupPath(name);
    // A listed copy can be gone from the backup directory, so its file is checked before the
    // restore; an empty path counts as missing.
    if (path.isEmpty() || !Functions::FileExists(path)) {
        Functions::ShowMsg(QStringLiteral("Uwaga! Nie można odtworzyć listy dlgUserBackupRestore z wybranej kopii. \n"
                                          "Kopia: ")
                               + name + QStringLiteral(" została skasowana z katalogu ‘backup’!"),
                           ui::MsgWarning, this);
        return;
    }
    // Success and failure are both shown in the warning style, and no result goes back to Init's
    // caller.
    if (user::RestoreBackupUserDB(name))
        Functions::ShowMsg(QStringLiteral("Operacja odtworzenia listy użytkowników zakończyła się powodzeniem."),
                           ui::MsgWarning, this);
    else
        Functions::ShowMsg(QStringLiteral("Uwaga! Operacja odtworzenia listy użytkowników nie powiodła się. \n"
                                          "Wystąpił niespodziewany błąd!"),
                           ui::MsgWarning, this);
}
