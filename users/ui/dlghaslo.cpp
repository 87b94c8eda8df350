/*
 * The password-change dialog. The constructor lays out the boxes, and each box's text is copied
 * into the shared userProps record as it changes. Init makes a fresh record for the login, decides
 * whether the old password is asked and runs the dialog modally. "Zapisz" first validates the
 * record, focusing the box that the returned code names, and then stores the password. m_Cancel is
 * true unless the password was saved.
 */
#include "users/ui/dlghaslo.h"
#include "platform/ui/dialogrunner.h"
#include "shell/functions.h"
#include "shell/msgbox.h"
#include "users/ui/userwidgets.h"
#include "users/user.h"
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

dlgHaslo::dlgHaslo(QWidget *parent)
    : QDialog(parent, UserWidgets::fixedDialogFlags())
{
    setWindowTitle(QStringLiteral("Zmiana hasła"));
    Label1 = new QLabel(QStringLiteral("Użytkownik"), this);
    lblUser = UserWidgets::loginLabel(this);
    Label2 = new QLabel(QStringLiteral("&Poprzednie hasło"), this);
    txtHaslo = UserWidgets::passwordBox(QStringLiteral("txtHaslo"), this);
    Label3 = new QLabel(QStringLiteral("&Nowe hasło"), this);
    txtNoweHaslo1 = UserWidgets::passwordBox(QStringLiteral("txtNoweHaslo1"), this);
    Label4 = new QLabel(QStringLiteral("Po&twierdź nowe hasło"), this);
    txtNoweHaslo2 = UserWidgets::passwordBox(QStringLiteral("txtNoweHaslo2"), this);
    Label2->setBuddy(txtHaslo);
    Label3->setBuddy(txtNoweHaslo1);
    Label4->setBuddy(txtNoweHaslo2);
    cmdAnuluj = UserWidgets::button(QStringLiteral("&Anuluj"), QStringLiteral("cmdAnuluj"), this);
    cmdZapisz = UserWidgets::button(QStringLiteral("&Zapisz"), QStringLiteral("cmdZapisz"), this);
    cmdZapisz->setDefault(true);

    auto *grid = new QGridLayout;
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(lblUser, 0, 1);
    grid->addWidget(Label2, 1, 0);
    grid->addWidget(txtHaslo, 1, 1);
    grid->addWidget(Label3, 2, 0);
    grid->addWidget(txtNoweHaslo1, 2, 1);
    grid->addWidget(Label4, 3, 0);
    grid->addWidget(txtNoweHaslo2, 3, 1);
    UserWidgets::layOutBesideButtons(this, grid, cmdAnuluj, cmdZapisz, QSize(470, 124));
    UserWidgets::tabChain({txtHaslo, txtNoweHaslo1, txtNoweHaslo2, cmdAnuluj, cmdZapisz});

    // Every password box selects all of its text on gaining focus, through eventFilter.
    for (QLineEdit *box : {txtHaslo, txtNoweHaslo1, txtNoweHaslo2})
        box->installEventFilter(this);
    connect(txtHaslo, &QLineEdit::textChanged, this,
            [this](const QString &t) { m_props->setHaslo(Functions::NzStr(Value(t))); });
    connect(txtNoweHaslo1, &QLineEdit::textChanged, this,
            [this](const QString &t) { m_props->setHasloNowe1(Functions::NzStr(Value(t))); });
    connect(txtNoweHaslo2, &QLineEdit::textChanged, this,
            [this](const QString &t) { m_props->setHasloNowe2(Functions::NzStr(Value(t))); });
    connect(cmdZapisz, &QPushButton::clicked, this, &dlgHaslo::cmdZapisz_Click);
    connect(cmdAnuluj, &QPushButton::clicked, this, &QDialog::reject);
}

void dlgHaslo::Init(const QString &login)
{
    // Reset first, so closing the dialog in any way other than a successful save reports a cancel.
    m_Cancel = true;
    lblUser->setText(login);
    m_props = std::make_shared<userProps>();
    m_props->setLogin(login);
    // The administrator sets other accounts' passwords without knowing them; their own
    // account, like everyone else's, needs the current password.
    m_askOld = !(user::IsAdminCaller() && !user::SameLogin(login, user::AdminLogin));
    Label2->setEnabled(m_askOld);
    txtHaslo->setEnabled(m_askOld);
    (m_askOld ? txtHaslo : txtNoweHaslo1)->setFocus();
    ui::execDialog(*this);
}

bool dlgHaslo::eventFilter(QObject *watched, QEvent *e)
{
    if (e->type() == QEvent::FocusIn)
        Functions::TextSel(qobject_cast<QWidget *>(watched));
    return QDialog::eventFilter(watched, e);
}

void dlgHaslo::cmdZapisz_Click()
{
    m_Cancel = false;
    int code = -1;
    QString msg;
    if (!user::ValidHaslo(*m_props, m_askOld, code, msg)) {
        if (!msg.isEmpty())
            Functions::ShowMsg(msg, ui::MsgWarning, this);
        // The code names the field at fault: PropHaslo goes back to the old password box and
        // PropHasloNowe to the new one. Other codes move no focus.
        if (code == user::PropHaslo)
            UserWidgets::focusBox(txtHaslo);
        else if (code == user::PropHasloNowe)
            UserWidgets::focusBox(txtNoweHaslo1);
        // Restored so that the dialog stays open after a failure and still reports a cancel if it
        // is then closed.
        m_Cancel = true;
        return;
    }
    if (!user::UpdatePass(*m_props, msg)) {
        if (!msg.isEmpty())
            Functions::ShowMsg(msg, ui::MsgWarning, this);
        m_Cancel = true;
        return;
    }
    Functions::ShowMsg(QStringLiteral("Hasło zostało zmienione."), ui::MsgInformation, this);
    accept();
}
