/*
 * Asks for the financial document number of an approved report in a small modal dialog. Ok copies
 * the edit text into m_NrDokFin before accepting, and Anuluj only rejects. Zapytaj creates the
 * dialog, runs it with ui::execDialog and returns NrDokFin only when the result is Accepted.
 */
#include "settlements/ui/dlgnrdokfinansowego.h"
#include "platform/ui/dialogrunner.h"
#include "shell/functions.h"
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

dlgNrDokFinansowego::dlgNrDokFinansowego(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgNrDokFinansowego"));
    setWindowTitle(QStringLiteral("Numer dokumentu finansowego"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto *frame = new QGroupBox(this);
    auto *label = new QLabel(QStringLiteral("Nr dok. finansowego : "), frame);
    txtNrDokFin = new QLineEdit(frame);
    txtNrDokFin->setObjectName(QStringLiteral("txtNrDokFin"));
    // The limit of 24 characters keeps the number within what approval accepts; the approval test
    // shows 25 characters failing.
    txtNrDokFin->setMaxLength(24);
    txtNrDokFin->setMinimumWidth(200);
    label->setBuddy(txtNrDokFin);
    auto *row = new QHBoxLayout(frame);
    row->addWidget(label);
    row->addWidget(txtNrDokFin, 1);
    auto *btnOk = new QPushButton(QStringLiteral("&Ok"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    auto *btnAnuluj = new QPushButton(QStringLiteral("&Anuluj"), this);
    btnAnuluj->setObjectName(QStringLiteral("btnAnuluj"));
    // Without auto-default on Anuluj, Enter always triggers Ok.
    btnAnuluj->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnAnuluj);
    auto *main = new QVBoxLayout(this);
    main->addWidget(frame);
    main->addLayout(buttons);
    setTabOrder(txtNrDokFin, btnOk);
    setTabOrder(btnOk, btnAnuluj);
    // The text is copied only here, so a cancelled dialog leaves m_NrDokFin empty.
    connect(btnOk, &QPushButton::clicked, this, [this] {
        m_NrDokFin = txtNrDokFin->text();
        accept();
    });
    connect(btnAnuluj, &QPushButton::clicked, this, &QDialog::reject);
}

QString dlgNrDokFinansowego::NrDokFin() const
{
    // The stored text is passed through Functions::NzStr before being handed back.
    return Functions::NzStr(Value(m_NrDokFin));
}

std::optional<QString> dlgNrDokFinansowego::Zapytaj(QWidget *owner)
{
    dlgNrDokFinansowego dialog(owner);
    // Anuluj, Escape and the close button all give something other than Accepted, so they return
    // nullopt.
    if (ui::execDialog(dialog) != QDialog::Accepted)
        return std::nullopt;
    return dialog.NrDokFin();
}
