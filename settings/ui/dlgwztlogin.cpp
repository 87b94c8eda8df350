/*
 * Builds a modal service-password prompt whose Ok handler checks the typed code once and leaves
 * the outcome in two flags that the caller reads after Init returns. Init resets both flags and
 * the field before showing the dialog, so each opening starts as a cancel. Only the Ok button
 * clears the cancel flag; Anuluj or closing the window leaves it set.
 */
#include "settings/ui/dlgwztlogin.h"
#include "platform/ui/dialogrunner.h"
#include "settings/ustawienia.h"
#include "shell/functions_sql.h"
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

dlgWZTLogin::dlgWZTLogin(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Hasło serwisowe"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto *Label1 = new QLabel(QStringLiteral("Podaj hasło serwisowe"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    txtHaslo = new QLineEdit(this);
    txtHaslo->setObjectName(QStringLiteral("txtHaslo"));
    txtHaslo->setEchoMode(QLineEdit::Password);
    Label1->setBuddy(txtHaslo);

    auto *buttons = new QDialogButtonBox(this);
    btnOk = buttons->addButton(QStringLiteral("&Ok"), QDialogButtonBox::AcceptRole);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    btnAnuluj = buttons->addButton(QStringLiteral("&Anuluj"), QDialogButtonBox::RejectRole);
    btnAnuluj->setObjectName(QStringLiteral("btnAnuluj"));
    // Removes every connection from the box to this dialog, so Ok can close the dialog only
    // through btnOk_Click, after the check has run.
    disconnect(buttons, nullptr, this, nullptr);
    connect(btnOk, &QPushButton::clicked, this, &dlgWZTLogin::btnOk_Click);
    connect(btnAnuluj, &QPushButton::clicked, this, &QDialog::reject);

    auto *row = new QHBoxLayout;
    row->addWidget(Label1);
    row->addWidget(txtHaslo, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void dlgWZTLogin::Init()
{
    m_hasloOK = false;
    m_cancel = true;
    txtHaslo->clear();
    ui::execDialog(*this);
}

void dlgWZTLogin::btnOk_Click()
{
    // Cleared before the check, so a wrong code still reads as Ok pressed: Cancel() false with
    // HasloOK() false.
    m_cancel = false;
    // The check logs the attempt (never the code); the code leaves the box at once.
    m_hasloOK = ustawienia::SprawdzHasloSerwisowe(Functions::NzStr(Value(txtHaslo->text())));
    txtHaslo->clear();
    // Closes after one attempt whatever the result; the caller tells a wrong code from a cancel
    // only by the two flags.
    accept();
}
