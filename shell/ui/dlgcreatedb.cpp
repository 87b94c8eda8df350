/*
 * Lets the user pick a branch from the list of oddzialyJUV::Load and has dataBase::CreateDB make
 * its database. Init fills the combo with each row's Opis as text and Kod as item data, then runs
 * the dialog modally. Utwórz passes the code and the shown name to CreateDB; only a success
 * accepts the dialog, while a failure shows the reason and leaves it open for another choice or
 * Anuluj.
 */
#include "shell/ui/dlgcreatedb.h"

#include "platform/core/reasons.h"
#include "platform/ui/dialogrunner.h"
#include "settings/oddzialyjuv.h"
#include "shell/files/database.h"
#include "shell/functions_log.h"
#include "shell/functions_sql.h"
#include "shell/msgbox.h"
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

dlgCreateDB::dlgCreateDB(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Nowy oddział"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto *frame = new QGroupBox(QStringLiteral("Utwórz nową bazę dla oddziału :"), this);
    m_dcOddzialJUV = new QComboBox(frame);
    m_dcOddzialJUV->setObjectName(QStringLiteral("dcOddzialJUV"));
    m_dcOddzialJUV->setMinimumWidth(260);
    auto *frameLayout = new QVBoxLayout(frame);
    frameLayout->addWidget(m_dcOddzialJUV);

    auto *buttons = new QDialogButtonBox(this);
    m_cmdUtworz = buttons->addButton(QStringLiteral("&Utwórz"), QDialogButtonBox::AcceptRole);
    m_cmdUtworz->setObjectName(QStringLiteral("cmdUtworz"));
    m_cmdUtworz->setDefault(true);
    m_cmdAnuluj = buttons->addButton(QStringLiteral("&Anuluj"), QDialogButtonBox::RejectRole);
    m_cmdAnuluj->setObjectName(QStringLiteral("cmdAnuluj"));
    // Drops any connection from the box to this dialog, so Utwórz does not accept it before
    // CreateDB has succeeded.
    disconnect(buttons, nullptr, this, nullptr);
    connect(m_cmdUtworz, &QPushButton::clicked, this, &dlgCreateDB::cmdUtworz_Click);
    connect(m_cmdAnuluj, &QPushButton::clicked, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void dlgCreateDB::Init()
{
    // Reset on each call, so a reused dialog starts as cancelled.
    m_cancel = true;
    try {
        std::optional<Recordset> branches;
        oddzialyJUV::Load(branches);
        m_dcOddzialJUV->clear();
        // With no branches loaded the combo stays empty, and Utwórz then passes empty data and
        // text to CreateDB.
        if (branches) {
            for (branches->moveFirst(); !branches->eof(); branches->moveNext()) {
                m_dcOddzialJUV->addItem(Functions::NzStr(branches->value(QStringLiteral("Opis"))),
                                        Functions::NzStr(branches->value(QStringLiteral("Kod"))));
            }
        }
        // Index -1 leaves an empty combo with nothing chosen.
        m_dcOddzialJUV->setCurrentIndex(m_dcOddzialJUV->count() > 0 ? 0 : -1);
    } catch (const std::exception &) {
        // An exception is logged and the dialog is not shown.
        Functions::LogErr(0, reasons::caught().logText,
                          Functions::Location(QStringLiteral("dlgCreateDB"), QStringLiteral("Init")));
        return;
    }
    ui::execDialog(*this);
}

void dlgCreateDB::cmdUtworz_Click()
{
    // Set before the attempt, so a failed CreateDB still leaves Cancel false.
    m_cancel = false;
    const QString kod = Functions::NzDec(Value(m_dcOddzialJUV->currentData().toString())).toDisplayString();
    const QString oddzial = Functions::NzStr(Value(m_dcOddzialJUV->currentText()));
    QString msg;
    // msg carries CreateDB's reason on failure; an empty one is replaced by the general message.
    if (!dataBase::CreateDB(kod, oddzial, msg)) {
        // The dialog stays for another choice or Anuluj; nothing was made.
        Functions::ShowMsg(msg.isEmpty() ? QStringLiteral("Wystąpił błąd podczas tworzenia bazy danych dla oddziału!")
                                         : msg,
                           ui::MsgWarning, this);
        return;
    }
    accept();
}
