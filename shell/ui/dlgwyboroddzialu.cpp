/*
 * Lets the user pick which branch database to open. Init walks a clone of the given recordset,
 * fills the combo with NazwaOddz as text and NazwaDB as item data, chooses the row of dbName and
 * runs the dialog modally. Otwórz stores the chosen pair, marks that database active through
 * dataBase::SetAsActivate and accepts. Anuluj or an exception in Init leaves Cancel true and both
 * names empty.
 */
#include "shell/ui/dlgwyboroddzialu.h"

#include "platform/core/reasons.h"
#include "platform/ui/dialogrunner.h"
#include "platform/ui/titlewidth.h"
#include "shell/files/database.h"
#include "shell/functions_log.h"
#include "shell/functions_sql.h"
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

dlgWyborOddzialu::dlgWyborOddzialu(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Otwórz bazę dla oddziału"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto *frame = new QGroupBox(QStringLiteral("Wybierz oddział JUV:"), this);
    m_dblDBList = new QComboBox(frame);
    m_dblDBList->setObjectName(QStringLiteral("dblDBList"));
    m_dblDBList->setMinimumWidth(260);
    auto *frameLayout = new QVBoxLayout(frame);
    frameLayout->addWidget(m_dblDBList);

    auto *buttons = new QDialogButtonBox(this);
    m_cmdOtworz = buttons->addButton(QStringLiteral("&Otwórz"), QDialogButtonBox::AcceptRole);
    m_cmdOtworz->setObjectName(QStringLiteral("cmdOtworz"));
    m_cmdOtworz->setDefault(true);
    m_cmdAnuluj = buttons->addButton(QStringLiteral("&Anuluj"), QDialogButtonBox::RejectRole);
    m_cmdAnuluj->setObjectName(QStringLiteral("cmdAnuluj"));
    // Drops any connection from the box to this dialog, so only the handlers below act on the
    // buttons.
    disconnect(buttons, nullptr, this, nullptr);
    connect(m_cmdOtworz, &QPushButton::clicked, this, &dlgWyborOddzialu::cmdOtworz_Click);
    connect(m_cmdAnuluj, &QPushButton::clicked, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // The title is read whole at any font size.
    const QMargins margins = layout->contentsMargins();
    // The strut sets the layout's least width; the margins come off because the layout adds them
    // around its contents again.
    layout->addStrut(titleWidth(*this) - margins.left() - margins.right());
}

void dlgWyborOddzialu::Init(const Recordset &rsDB, const QString &dbName)
{
    // Cleared before anything can fail, so a cancelled or failed run reports empty names.
    m_cancel = true;
    m_dbName.clear();
    m_oddzial.clear();
    try {
        // The walk runs over the clone rather than over the const rsDB.
        Recordset rows = rsDB.clone();
        m_dblDBList->clear();
        for (rows.moveFirst(); !rows.eof(); rows.moveNext()) {
            m_dblDBList->addItem(Functions::NzStr(rows.value(QStringLiteral("NazwaOddz"))),
                                 Functions::NzStr(rows.value(QStringLiteral("NazwaDB"))));
        }
        // A dbName that no row holds gives index -1 and nothing chosen; Otwórz then reads empty
        // data and text.
        m_dblDBList->setCurrentIndex(m_dblDBList->findData(dbName));
    } catch (const std::exception &) {
        // An exception is logged and the dialog is not shown.
        Functions::LogErr(0, reasons::caught().logText,
                          Functions::Location(QStringLiteral("dlgWyborOddzialu"), QStringLiteral("Init")));
        return;
    }
    ui::execDialog(*this);
}

void dlgWyborOddzialu::cmdOtworz_Click()
{
    // Set before SetAsActivate, so the choice counts as made whatever that call does.
    m_cancel = false;
    m_dbName = Functions::NzStr(Value(m_dblDBList->currentData().toString()));
    m_oddzial = Functions::NzStr(Value(m_dblDBList->currentText()));
    dataBase::SetAsActivate(m_dbName);
    accept();
}
