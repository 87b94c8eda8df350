/*
 * Builds the parts both user dialogs share: the full name, the two expiry options with the days
 * box, and the buttons. Box edits are written into m_props, and m_filling suppresses those writes
 * while the code itself fills the boxes. Every way of closing (Zapisz, Anuluj, Esc through reject)
 * goes through requestClose. requestClose uses the record's dirty mark and m_Cancel to choose
 * between closing, asking, validating and saving. Subclasses add fieldOf entries for their own
 * boxes and react to the first insert through onInserted.
 */
#include "users/ui/dlguzytkownikbase.h"
#include "controls/ui/innumeric.h"
#include "platform/ui/messageservice.h"
#include "shell/functions.h"
#include "shell/msgbox.h"
#include "users/ui/userwidgets.h"
#include "users/user.h"
#include "users/userwidths.h"
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

InNumeric::Settings daysBoxSettings()
{
    InNumeric::Settings s;
    s.Alignment_ = 1;
    s.IntegerPart = 3;
    s.DecimalPart = 0;
    s.AutoFormat = 1;
    return s;
}

}  // namespace

dlgUzytkownikBase::dlgUzytkownikBase(bool isNew, QWidget *parent)
    : QDialog(parent, UserWidgets::fixedDialogFlags()),
      m_isNew(isNew)
{
    Label4 = new QLabel(QStringLiteral("&Pełna nazwa : "), this);
    txtPelnaNazwa = UserWidgets::textBox(QStringLiteral("txtPelnaNazwa"), userWidths::PelnaNazwa, this);
    Label4->setBuddy(txtPelnaNazwa);
    optHasloWygasa[0] = new QRadioButton(QStringLiteral("Hasło nigdy nie wygasa"), this);
    optHasloWygasa[0]->setObjectName(QStringLiteral("optHasloWygasa0"));
    optHasloWygasa[1] = new QRadioButton(QStringLiteral("Hasło wygasa co"), this);
    optHasloWygasa[1]->setObjectName(QStringLiteral("optHasloWygasa1"));
    txtLiczbaDni = new InNumeric(daysBoxSettings(), this);
    txtLiczbaDni->setObjectName(QStringLiteral("txtLiczbaDni"));
    Label6 = new QLabel(QStringLiteral("dni"), this);
    cmdAnuluj = UserWidgets::button(QStringLiteral("&Anuluj"), QStringLiteral("cmdAnuluj"), this);
    cmdZapisz = UserWidgets::button(QStringLiteral("&Zapisz"), QStringLiteral("cmdZapisz"), this);
    cmdZapisz->setDefault(true);

    bindText(txtPelnaNazwa, &userProps::setPelnaNazwa);
    selectOnFocus(txtLiczbaDni);
    // toggled fires for the option turned off as well as the one turned on; only the newly checked
    // one reaches optHasloWygasa_Click, so each switch is handled once.
    for (int i = 0; i < 2; ++i)
        connect(optHasloWygasa[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                optHasloWygasa_Click(i);
        });
    connect(txtLiczbaDni, &QLineEdit::textChanged, this, &dlgUzytkownikBase::txtLiczbaDni_Change);
    // m_Cancel is cleared before requestClose so that the confirmed path runs; requestClose sets
    // it back to true when validation or the save fails.
    connect(cmdZapisz, &QPushButton::clicked, this, [this] {
        m_Cancel = false;
        requestClose();
    });
    connect(cmdAnuluj, &QPushButton::clicked, this, &dlgUzytkownikBase::requestClose);
}

QWidget *dlgUzytkownikBase::expiryRow()
{
    auto *row = new QWidget(this);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(optHasloWygasa[0]);
    layout->addWidget(optHasloWygasa[1]);
    layout->addWidget(txtLiczbaDni);
    layout->addWidget(Label6);
    layout->addStretch();
    txtLiczbaDni->setMaximumWidth(60);
    return row;
}

void dlgUzytkownikBase::showExpiry()
{
    // Only the value 1 means the password expires; any other value shows "never expires" with an
    // empty, disabled days box.
    const bool expires = m_props->ObowiazekZmianyHasla() == 1;
    optHasloWygasa[expires ? 1 : 0]->setChecked(true);
    txtLiczbaDni->setText(expires ? QString::number(m_props->ZmianaHaslaIle()) : QString());
    txtLiczbaDni->setEnabled(expires);
}

QWidget *dlgUzytkownikBase::fieldOf(int code)
{
    switch (code) {
    case user::PropPelnaNazwa:
        return txtPelnaNazwa;
    case user::PropLiczbaDni:
        return txtLiczbaDni;
    default:
        return nullptr;
    }
}

// The filter is installed by selectOnFocus; the event is always passed on, so the boxes' own focus
// handling is unchanged.
bool dlgUzytkownikBase::eventFilter(QObject *watched, QEvent *e)
{
    if (e->type() == QEvent::FocusIn)
        Functions::TextSel(qobject_cast<QWidget *>(watched));
    return QDialog::eventFilter(watched, e);
}

void dlgUzytkownikBase::selectOnFocus(QWidget *box)
{
    box->installEventFilter(this);
}

void dlgUzytkownikBase::bindText(QLineEdit *box, void (userProps::*setter)(const QString &))
{
    selectOnFocus(box);
    // The lambda reads m_props when it runs, so after Init replaces the record, typing writes into
    // the new one.
    connect(box, &QLineEdit::textChanged, this, [this, setter](const QString &text) {
        if (!m_filling)
            ((*m_props).*setter)(Functions::NzStr(Value(text)));
    });
}

void dlgUzytkownikBase::optHasloWygasa_Click(int index)
{
    if (m_filling)
        return;
    // The flag stops txtLiczbaDni_Change from writing the box's text back over the value set here.
    m_filling = true;
    if (index == 1) {
        txtLiczbaDni->setEnabled(true);
        // Choosing "expires" proposes user::MinLiczbaDni days; "never" stores 0 and clears and
        // disables the box.
        m_props->setZmianaHaslaIle(user::MinLiczbaDni);
        txtLiczbaDni->setText(QString::number(user::MinLiczbaDni));
    } else {
        m_props->setZmianaHaslaIle(0);
        txtLiczbaDni->clear();
        txtLiczbaDni->setEnabled(false);
    }
    m_filling = false;
    // The option index itself is stored as the change obligation: 0 for never, 1 for expiring.
    m_props->setObowiazekZmianyHasla(index);
}

void dlgUzytkownikBase::txtLiczbaDni_Change()
{
    if (m_filling)
        return;
    // An empty or unreadable box stores 0 through the Value(0) default and value_or(0); typing
    // "45" stores 45.
    const Value n = txtLiczbaDni->GetNumber(Value(0));
    m_props->setZmianaHaslaIle(qint32(n.toInt64().value_or(0)));
}

// Esc and the close box come here, so they get the same save question as Anuluj instead of closing
// at once.
void dlgUzytkownikBase::reject()
{
    requestClose();
}

void dlgUzytkownikBase::finish()
{
    // Accepted only when m_Cancel is false, that is after Zapisz, or after a Yes-save followed by
    // a later close.
    QDialog::done(m_Cancel ? QDialog::Rejected : QDialog::Accepted);
}

bool dlgUzytkownikBase::validate()
{
    int code = -1;
    QString msg;
    if (user::ValidUser(*m_props, code, msg))
        return true;
    // An empty message shows no box, but the focus still moves to the finding's field.
    if (!msg.isEmpty())
        Functions::ShowMsg(msg, ui::MsgWarning, this);
    UserWidgets::focusBox(fieldOf(code));
    return false;
}

bool dlgUzytkownikBase::save()
{
    QString msg;
    if (!user::Save(*m_props, m_isNew, msg)) {
        if (!msg.isEmpty())
            Functions::ShowMsg(msg, ui::MsgWarning, this);
        return false;
    }
    // With the dirty mark cleared, the next close finishes directly, so the same edits are not
    // saved twice.
    m_props->setIsDirty(false);
    // Only the first save of a new account inserts it; m_isNew is then false, so later saves
    // update.
    if (m_isNew) {
        m_isNew = false;
        onInserted();
    }
    return true;
}

void dlgUzytkownikBase::requestClose()
{
    // An unchanged record closes at once whatever m_Cancel holds; for example, Zapisz on an
    // untouched record closes as Accepted.
    if (!m_props->IsDirty()) {
        finish();
        return;
    }
    if (m_Cancel) {
        const int answer = Functions::ShowMsg(QStringLiteral("Czy chcesz zapisać zmiany?"),
                                              ui::MsgQuestionYesNoCancel, this);
        if (answer == ui::MsgNo) {
            finish();
            return;
        }
        // Cancel, or closing the question box, keeps the dialog open with nothing changed.
        if (answer != ui::MsgYes)
            return;
        // After a Yes-save the dialog stays open; the cleared dirty mark and m_Cancel false make
        // the next close finish as Accepted.
        if (validate() && save())
            m_Cancel = false;
        return;
    }
    // On a failure m_Cancel goes back to true, so a later Anuluj asks again, and the dialog stays
    // open with everything typed.
    if (!validate() || !save()) {
        m_Cancel = true;
        return;
    }
    finish();
}
