/*
 * Extends dlgUzytkownikBase with isNew true, adding a login box and two password boxes, each bound
 * to a setter of the shared userProps record. It lays them out around the base's full name and
 * expiry rows. Init starts from an empty record and shows its expiry option with the filling flag
 * set, so no binding fires. It then clears the dirty mark and runs the dialog modally. fieldOf
 * sends the validator's login and password codes to these boxes, and onInserted locks them once
 * the account has been added.
 */
#include "users/ui/dlguzytkownik.h"
#include "controls/ui/innumeric.h"
#include "platform/ui/dialogrunner.h"
#include "users/ui/userwidgets.h"
#include "users/user.h"
#include "users/userwidths.h"
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

dlgUzytkownik::dlgUzytkownik(QWidget *parent)
    : dlgUzytkownikBase(true, parent)
{
    setWindowTitle(QStringLiteral("Nowy użytkownik"));
    Label2 = new QLabel(QStringLiteral("&Użytkownik : "), this);
    txtLogin = UserWidgets::textBox(QStringLiteral("txtLogin"), userWidths::Login, this);
    Label2->setBuddy(txtLogin);
    Label1 = new QLabel(QStringLiteral("&Nowe hasło : "), this);
    txtHasloNew1 = UserWidgets::passwordBox(QStringLiteral("txtHasloNew1"), this);
    Label1->setBuddy(txtHasloNew1);
    Label3 = new QLabel(QStringLiteral("&Potwierdź hasło : "), this);
    txtHasloNew2 = UserWidgets::passwordBox(QStringLiteral("txtHasloNew2"), this);
    Label3->setBuddy(txtHasloNew2);
    auto *Line1 = new QFrame(this);
    Line1->setFrameShape(QFrame::HLine);
    Line1->setFrameShadow(QFrame::Sunken);

    // Each box writes into m_props on every change, except while m_filling is set.
    bindText(txtLogin, &userProps::setLogin);
    bindText(txtHasloNew1, &userProps::setHasloNowe1);
    bindText(txtHasloNew2, &userProps::setHasloNowe2);

    auto *grid = new QGridLayout;
    grid->addWidget(Label2, 0, 0);
    grid->addWidget(txtLogin, 0, 1);
    grid->addWidget(Label4, 1, 0);
    grid->addWidget(txtPelnaNazwa, 1, 1);
    grid->addWidget(Line1, 2, 0, 1, 2);
    grid->addWidget(Label1, 3, 0);
    grid->addWidget(txtHasloNew1, 3, 1);
    grid->addWidget(Label3, 4, 0);
    grid->addWidget(txtHasloNew2, 4, 1);
    grid->addWidget(expiryRow(), 5, 0, 1, 2);
    UserWidgets::layOutBesideButtons(this, grid, cmdAnuluj, cmdZapisz, QSize(510, 155));
    // The full name row sits between login and passwords but is made by the base class first.
    UserWidgets::tabChain({txtLogin, txtPelnaNazwa, txtHasloNew1, txtHasloNew2, optHasloWygasa[0], optHasloWygasa[1],
                           txtLiczbaDni, cmdAnuluj, cmdZapisz});
}

void dlgUzytkownik::Init()
{
    // m_Cancel starts true, so leaving without Zapisz reports a cancel.
    m_Cancel = true;
    m_isNew = true;
    m_props = std::make_shared<userProps>();
    m_filling = true;
    showExpiry();
    // Clearing the dirty mark lets an untouched dialog close without the save question.
    m_props->setIsDirty(false);
    m_filling = false;
    txtLogin->setFocus();
    ui::execDialog(*this);
}

QWidget *dlgUzytkownik::fieldOf(int code)
{
    switch (code) {
    // Codes this class does not know fall through to the base, which maps the full name and the
    // days box.
    case user::PropLogin:
        return txtLogin;
    case user::PropHasloNowe:
        return txtHasloNew1;
    default:
        return dlgUzytkownikBase::fieldOf(code);
    }
}

// The account exists now under this login; later saves update it.
void dlgUzytkownik::onInserted()
{
    // Once the account is added, later saves are updates, and locking these boxes keeps what they
    // show equal to what was inserted.
    txtLogin->setEnabled(false);
    txtHasloNew1->setEnabled(false);
    txtHasloNew2->setEnabled(false);
}
