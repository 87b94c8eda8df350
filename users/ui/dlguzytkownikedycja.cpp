/*
 * Builds the edit dialog on dlgUzytkownikBase with isNew false, so its saves update an existing
 * account, and shows the login as a label above the base's full name and expiry rows. Init loads
 * the account into a fresh record and fills the boxes with the filling flag set. It then clears
 * the dirty mark and shows the dialog modally; a failed load returns before anything is shown.
 */
#include "users/ui/dlguzytkownikedycja.h"
#include "controls/ui/innumeric.h"
#include "platform/ui/dialogrunner.h"
#include "shell/functions.h"
#include "shell/msgbox.h"
#include "users/ui/userwidgets.h"
#include "users/user.h"
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {
}

dlgUzytkownikEdycja::dlgUzytkownikEdycja(QWidget *parent)
    : dlgUzytkownikBase(false, parent)
{
    setWindowTitle(QStringLiteral("Użytkownik"));
    Label2 = new QLabel(QStringLiteral("Użytkownik : "), this);
    lblUser = UserWidgets::loginLabel(this);
    auto *Line1 = new QFrame(this);
    Line1->setFrameShape(QFrame::HLine);
    Line1->setFrameShadow(QFrame::Sunken);

    auto *grid = new QGridLayout;
    grid->addWidget(Label2, 0, 0);
    grid->addWidget(lblUser, 0, 1);
    grid->addWidget(Label4, 1, 0);
    grid->addWidget(txtPelnaNazwa, 1, 1);
    grid->addWidget(Line1, 2, 0, 1, 2);
    grid->addWidget(expiryRow(), 3, 0, 1, 2);
    UserWidgets::layOutBesideButtons(this, grid, cmdAnuluj, cmdZapisz, QSize(509, 111));
    UserWidgets::tabChain({txtPelnaNazwa, optHasloWygasa[0], optHasloWygasa[1], txtLiczbaDni, cmdAnuluj, cmdZapisz});
}

void dlgUzytkownikEdycja::Init(const QString &login)
{
    m_Cancel = true;
    m_isNew = false;
    lblUser->setText(login);
    // The comparison is exact, so "admin" in another case keeps the full name editable.
    txtPelnaNazwa->setEnabled(login != user::AdminLogin);

    // A fresh record for each Init keeps a reused dialog from carrying over the previous account's
    // edits.
    m_props = std::make_shared<userProps>();
    m_props->setLogin(login);
    QString msg;
    if (!user::Load(m_props, msg)) {
        if (!msg.isEmpty())
            Functions::ShowMsg(msg, ui::MsgWarning, this);
        // Returns with m_Cancel still true, so the caller sees a cancel.
        return;
    }
    // With m_filling set, the setText below does not write back into the record, and
    // setIsDirty(false) then marks the loaded values as unchanged.
    m_filling = true;
    txtPelnaNazwa->setText(m_props->PelnaNazwa());
    showExpiry();
    m_props->setIsDirty(false);
    m_filling = false;
    txtPelnaNazwa->setFocus();
    ui::execDialog(*this);
}
