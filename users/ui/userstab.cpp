/*
 * The users page of the settings dialog: a grid of accounts with administrator buttons, a panel
 * for the logged-in user's own account, backup buttons and the switch of the users system. prepare
 * chooses which parts are seen and usable for the first-run lock, for the administrator or for
 * another user, and then fills the grid through LoadUsers. m_list is the recordset behind m_model.
 * currentLogin moves its cursor to the grid's selected row before reading Login, so the edit,
 * delete and password actions read the login through that method. After a dialog or a delete that
 * changes accounts, the grid is reloaded from the users subsystem.
 */
#include "users/ui/userstab.h"
#include "platform/recordset/recordsetmodel.h"
#include "platform/ui/messageservice.h"
#include "shell/functions.h"
#include "shell/global.h"
#include "shell/msgbox.h"
#include "users/logeduserprops.h"
#include "users/ui/dlghaslo.h"
#include "users/ui/dlguserbackuprestore.h"
#include "users/ui/dlguzytkownik.h"
#include "users/ui/dlguzytkownikedycja.h"
#include "users/ui/userwidgets.h"
#include "users/user.h"
#include "users/users.h"
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Makes the bold dark-red login label and renames it, so the two labels of the own-account panel
// get distinct object names instead of the one name loginLabel gives each label.
QLabel *boldRed(QWidget *parent, const QString &name)
{
    QLabel *label = UserWidgets::loginLabel(parent);
    label->setObjectName(name);
    return label;
}

}  // namespace

// Builds the whole widget tree at once and leaves every visibility decision to prepare. Frame7
// stacks the grid, the administrator buttons (Picture3) and the own-account panel (Picture5), with
// the backup buttons and the switch below the frame.
UsersTab::UsersTab(QWidget *parent)
    : QWidget(parent)
{
    Frame7 = new QFrame(this);
    Frame7->setObjectName(QStringLiteral("Frame7"));
    Frame7->setFrameShape(QFrame::StyledPanel);

    dgUsers = new QTableView(Frame7);
    dgUsers->setObjectName(QStringLiteral("dgUsers"));
    dgUsers->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Tab goes on to the next control; the arrow keys move within the list.
    dgUsers->setTabKeyNavigation(false);
    // One row at a time and no in-place editing: every change goes through a dialog, and
    // currentLogin works from a single current row.
    dgUsers->setSelectionMode(QAbstractItemView::SingleSelection);
    dgUsers->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dgUsers->verticalHeader()->hide();
    dgUsers->horizontalHeader()->setStretchLastSection(true);
    // The model starts with no recordset; LoadUsers hands it the list.
    m_model = new RecordsetModel({}, this);
    dgUsers->setModel(m_model);

    Picture3 = new QWidget(Frame7);
    // Picture3's buttons act on the row chosen in the grid, and setAdminControlsEnabled enables
    // and disables them together with it.
    btnDodaj = UserWidgets::button(QStringLiteral("&Dodaj"), QStringLiteral("btnDodaj"), Picture3);
    btnEdytuj = UserWidgets::button(QStringLiteral("&Edytuj"), QStringLiteral("btnEdytuj"), Picture3);
    btnKasuj = UserWidgets::button(QStringLiteral("&Kasuj"), QStringLiteral("btnKasuj"), Picture3);
    btnZmianaHasla = UserWidgets::button(QStringLiteral("&Zmiana hasła"), QStringLiteral("btnZmianaHasla"), Picture3);
    auto *adminButtons = new QHBoxLayout(Picture3);
    adminButtons->setContentsMargins(0, 0, 0, 0);
    for (QPushButton *b : {btnDodaj, btnEdytuj, btnKasuj, btnZmianaHasla})
        adminButtons->addWidget(b);
    adminButtons->addStretch();

    // Picture5 shows the account of a user who is not the administrator, or the Windows user name
    // in first-run mode.
    Picture5 = new QWidget(Frame7);
    lblUserNotAdmin = boldRed(Picture5, QStringLiteral("lblUserNotAdmin"));
    lblPelnyOpisNotAdmin = boldRed(Picture5, QStringLiteral("lblPelnyOpisNotAdmin"));
    btnZmianaHaslaUser =
        UserWidgets::button(QStringLiteral("&Zmiana hasła"), QStringLiteral("btnZmianaHaslaUser"), Picture5);
    auto *own = new QGridLayout(Picture5);
    own->addWidget(new QLabel(QStringLiteral("Użytkownik :"), Picture5), 0, 0);
    own->addWidget(lblUserNotAdmin, 0, 1);
    own->addWidget(new QLabel(QStringLiteral("Pełna nazwa : "), Picture5), 1, 0);
    own->addWidget(lblPelnyOpisNotAdmin, 1, 1);
    own->addWidget(btnZmianaHaslaUser, 2, 0);
    // Column 1 takes the spare width so that long names fit, and the empty row 3 absorbs spare
    // height so that the fields stay at the top.
    own->setColumnStretch(1, 1);
    own->setRowStretch(3, 1);

    auto *frame = new QVBoxLayout(Frame7);
    frame->addWidget(dgUsers, 1);
    frame->addWidget(Picture3);
    // The grid and Picture5 share the stretch; prepare shows exactly one of the two in each of its
    // cases.
    frame->addWidget(Picture5, 1);

    btnUserBackup = UserWidgets::button(QStringLiteral("Kopia zapasowa"), QStringLiteral("btnUserBackup"), this);
    btnUserRestore = UserWidgets::button(QStringLiteral("Odtworzenie kopii"), QStringLiteral("btnUserRestore"), this);
    cbSystemUzytkownikow = new QCheckBox(QStringLiteral("System użytkowników jest &aktywny"), this);
    cbSystemUzytkownikow->setObjectName(QStringLiteral("cbSystemUzytkownikow"));
    auto *backups = new QHBoxLayout;
    backups->addWidget(btnUserBackup);
    backups->addWidget(btnUserRestore);
    backups->addStretch();

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Frame7, 1);
    layout->addLayout(backups);
    layout->addWidget(cbSystemUzytkownikow);

    connect(btnDodaj, &QPushButton::clicked, this, &UsersTab::btnDodaj_Click);
    connect(btnEdytuj, &QPushButton::clicked, this, &UsersTab::btnEdytuj_Click);
    connect(btnKasuj, &QPushButton::clicked, this, &UsersTab::btnKasuj_Click);
    connect(btnZmianaHasla, &QPushButton::clicked, this, &UsersTab::btnZmianaHasla_Click);
    connect(btnZmianaHaslaUser, &QPushButton::clicked, this, &UsersTab::btnZmianaHaslaUser_Click);
    connect(btnUserBackup, &QPushButton::clicked, this, &UsersTab::btnUserBackup_Click);
    connect(btnUserRestore, &QPushButton::clicked, this, &UsersTab::btnUserRestore_Click);
    // clicked, not toggled: setChecked in prepare does not emit clicked, so only a user's click
    // reaches the host.
    connect(cbSystemUzytkownikow, &QCheckBox::clicked, this, &UsersTab::cbSystemUzytkownikow_Click);
}

// Enabling follows the stored setting and the lock, while visibility follows the logged-in user.
// Example: lockAddDB false and systemUzytkownikow 0 leave the switch enabled and unticked but grey
// out the grid and the administrator buttons, so an administrator sees them disabled until ticking
// the switch.
void UsersTab::prepare(bool lockAddDB, quint8 systemUzytkownikow)
{
    setAdminControlsEnabled(systemUzytkownikow == 1 && !lockAddDB);
    cbSystemUzytkownikow->setEnabled(!lockAddDB);
    cbSystemUzytkownikow->setChecked(systemUzytkownikow == 1);
    // The grid is filled even when it stays hidden, so list() holds the loaded accounts whichever
    // parts are shown.
    LoadUsers();

    const auto &loged = Global::gLogedUser;
    const bool admin = user::IsAdminCaller();
    // This comes from the logged-in user's record, not from the systemUzytkownikow argument.
    const bool systemOn = loged && loged->SystemUzytkownikow();
    // First-run mode: no grid and no backups, only the Windows user name in both labels, with the
    // switch shown but disabled by the line above.
    if (lockAddDB) {
        const QString name = Functions::NzStr(Value(Functions::GetWindowsUserName()));
        dgUsers->setVisible(false);
        Picture3->setVisible(false);
        Picture5->setVisible(true);
        lblUserNotAdmin->setText(name);
        lblPelnyOpisNotAdmin->setText(name);
        btnZmianaHaslaUser->setVisible(false);
        btnUserBackup->setVisible(false);
        btnUserRestore->setVisible(false);
        cbSystemUzytkownikow->setVisible(true);
        return;
    }
    dgUsers->setVisible(admin);
    Picture3->setVisible(admin);
    btnUserBackup->setVisible(admin);
    btnUserRestore->setVisible(admin);
    // A non-administrator sees the switch only while the users system is off: systemOn false shows
    // it, systemOn true hides it.
    cbSystemUzytkownikow->setVisible(!systemOn || admin);
    Picture5->setVisible(!admin);
    if (!admin) {
        lblUserNotAdmin->setText(loged ? loged->Uzytkownik() : QString());
        lblPelnyOpisNotAdmin->setText(loged ? loged->UzytkownikOpis() : QString());
        // A user's own password change is offered only with the users system on, the same
        // condition under which user::UpdatePass accepts a non-administrator.
        btnZmianaHaslaUser->setVisible(systemOn);
    }
}

// Besides Frame7, each child is set directly, so no child keeps an explicit disabled state from an
// earlier call once Frame7 is enabled again.
void UsersTab::setAdminControlsEnabled(bool enabled)
{
    Frame7->setEnabled(enabled);
    SetUsersGridEnabled(enabled);
    for (QPushButton *b : {btnKasuj, btnEdytuj, btnDodaj, btnZmianaHasla})
        b->setEnabled(enabled);
}

void UsersTab::SetUsersGridEnabled(bool enabled)
{
    dgUsers->setEnabled(enabled);
    // The style's own colours of button text and greyed text.
    const QPalette standard = dgUsers->style()->standardPalette();
    // Only the Text role changes, on a copy of the grid's own palette, so every other role keeps
    // its colour.
    QPalette p = dgUsers->palette();
    p.setColor(QPalette::Text, enabled ? standard.color(QPalette::Active, QPalette::ButtonText)
                                       : standard.color(QPalette::Disabled, QPalette::Text));
    dgUsers->setPalette(p);
}

// On a failure m_list and the model keep their previous rows, and an empty or blank message shows
// nothing.
void UsersTab::LoadUsers()
{
    std::shared_ptr<Recordset> rs;
    QString msg;
    if (!users::Load(rs, msg)) {
        if (!msg.trimmed().isEmpty())
            Functions::ShowMsg(msg, ui::MsgWarning, window());
        return;
    }
    // currentLogin reads m_list after moving the model's current row, so the model and m_list are
    // given the same recordset here.
    m_list = rs;
    m_model->setRecordset(m_list);
    m_model->setCaption(QStringLiteral("Login"), QStringLiteral("Użytkownik"));
    m_model->setCaption(QStringLiteral("PelnaNazwa"), QStringLiteral("Pełna nazwa"));
    // The cursor and the grid's selection start on the first row, so edit and delete act on a
    // known account straight after a load.
    if (m_list && !m_list->isEmpty()) {
        m_list->moveFirst();
        dgUsers->selectRow(0);
    }
}

// The grid's current row is pushed into the recordset through the model. If the cursor then lies
// before the first row or after the last, it falls back to the first account. Example: with no
// valid index and the cursor past the end, row 0's login is returned.
QString UsersTab::currentLogin()
{
    if (!m_list || m_list->isEmpty())
        return {};
    const QModelIndex current = dgUsers->currentIndex();
    if (current.isValid())
        m_model->setCurrentRow(current.row());
    if (m_list->bof() || m_list->eof())
        m_list->moveFirst();
    return Functions::NzStr(m_list->value(QStringLiteral("Login")));
}

// The grid is reloaded only when the dialog was not cancelled. Reloading also puts the selection
// back on the first row.
void UsersTab::btnDodaj_Click()
{
    dlgUzytkownik dlg(window());
    dlg.Init();
    if (!dlg.Cancel())
        LoadUsers();
    dgUsers->viewport()->update();
}

void UsersTab::btnEdytuj_Click()
{
    if (!m_list || m_list->isEmpty())
        return;
    dlgUzytkownikEdycja dlg(window());
    // The login is read as the dialog opens, so the dialog edits the account that was selected at
    // the click.
    dlg.Init(currentLogin());
    if (!dlg.Cancel())
        LoadUsers();
    dgUsers->viewport()->update();
}

void UsersTab::btnKasuj_Click()
{
    if (!m_list || m_list->isEmpty())
        return;
    // The question defaults to No, and the login is read only after a Yes.
    if (Functions::ShowMsg(QStringLiteral("Czy usunąć wybraną pozycję?"), ui::MsgQuestionYesNoDefaultNo, window())
        != ui::MsgYes)
        return;
    const QString login = currentLogin();
    // The built-in administrator is never deleted here; user::Delete leaves that guard to its
    // caller.
    if (login == user::AdminLogin) {
        Functions::ShowMsg(QStringLiteral("Uwaga. Nie można usunąć użytkownika: ") + user::AdminLogin,
                           ui::MsgInformation, window());
        return;
    }
    QString msg;
    if (user::Delete(login, msg)) {
        LoadUsers();
        dgUsers->viewport()->update();
    } else {
        // On a failure the grid keeps its rows and its selection.
        Functions::ShowMsg(msg, ui::MsgInformation, window());
    }
}

void UsersTab::btnZmianaHasla_Click()
{
    if (!m_list || m_list->isEmpty())
        return;
    dlgHaslo dlg(window());
    // Whatever the dialog does, the grid is left as it is.
    dlg.Init(currentLogin());
}

void UsersTab::btnZmianaHaslaUser_Click()
{
    if (!Global::gLogedUser)
        return;
    dlgHaslo dlg(window());
    // The user's own account: for anyone but the administrator, user::UpdatePass then requires the
    // current password.
    dlg.Init(Global::gLogedUser->Uzytkownik());
}

void UsersTab::btnUserBackup_Click()
{
    QString backupName;
    QString error;
    // The page's window shows either the new copy's name or the reason for the failure.
    if (user::BackupUserDB(backupName, &error))
        Functions::ShowMsg(QStringLiteral("Utworzono kopię zapasową listy użytkowników: ") + backupName,
                           ui::MsgInformation, window());
    else
        Functions::ShowMsg(QStringLiteral("Wystąpił błąd podczas tworzenia kopii zapasowej listy użytkowników!\n[")
                               + error + QStringLiteral("]"),
                           ui::MsgWarning, window());
}

void UsersTab::btnUserRestore_Click()
{
    dlgUserBackupRestore dlg(window());
    dlg.Init();
}

void UsersTab::cbSystemUzytkownikow_Click()
{
    // The host is told first. The administrator controls follow the switch at once: unticking it
    // disables the grid and its four buttons before the setting is saved.
    const quint8 value = cbSystemUzytkownikow->isChecked() ? 1 : 0;
    emit systemUzytkownikowClicked(value);
    setAdminControlsEnabled(value == 1);
}
