/*
 * Builds the shared body of the backup and restore dialogs: a read-only name box, a read-only
 * wrapping path box, a change button answered by the derived class's btnChangePath_Click, and OK /
 * Anuluj. OK clears m_cancel before accepting, so Cancel() reads false only after OK. Anuluj and
 * the window's close button reject and leave it true.
 */
#include "shell/ui/dlgbackupfile.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

dlgBackupFile::dlgBackupFile(const Captions &captions, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(captions.window);
    // Title and close button only, with the fixed-size hint: the dialog has no resize grip and no
    // minimise or maximise buttons.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto *frame = new QGroupBox(captions.frame, this);
    m_txtDBName = new QLineEdit(frame);
    m_txtDBName->setObjectName(QStringLiteral("txtDBName"));
    m_txtDBName->setReadOnly(true);
    m_txtBackupPath = new QPlainTextEdit(frame);
    m_txtBackupPath->setObjectName(QStringLiteral("txtBackupPath"));
    m_txtBackupPath->setReadOnly(true);
    // The fixed height and wrapping at words or anywhere show a long path over several lines with
    // no horizontal scroll bar, even a path with no blanks in it.
    m_txtBackupPath->setFixedHeight(60);
    m_txtBackupPath->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    m_txtBackupPath->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_btnChangePath = new QPushButton(captions.changePath, frame);
    m_btnChangePath->setObjectName(QStringLiteral("btnChangePath"));
    // Not auto-default, so Enter goes to OK, the default button, and not to this one.
    m_btnChangePath->setAutoDefault(false);
    m_lblPath = new QLabel(captions.path, frame);
    auto *grid = new QGridLayout(frame);
    grid->addWidget(new QLabel(captions.dbName, frame), 0, 0);
    grid->addWidget(m_txtDBName, 0, 1);
    grid->addWidget(m_lblPath, 1, 0, 1, 2);
    grid->addWidget(m_txtBackupPath, 2, 0, 1, 2);
    grid->addWidget(m_btnChangePath, 3, 1, Qt::AlignRight);

    m_btnOk = new QPushButton(QStringLiteral("OK"), this);
    m_btnOk->setObjectName(QStringLiteral("btnOk"));
    m_btnOk->setDefault(true);
    m_btnCancel = new QPushButton(QStringLiteral("Anuluj"), this);
    m_btnCancel->setObjectName(QStringLiteral("btnCancel"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_btnOk);
    buttons->addWidget(m_btnCancel);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addLayout(buttons);
    // The fixed-size constraint holds the dialog at its layout's size hint.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    setMinimumWidth(420);

    // The lambda calls the pure virtual through this, so the derived dialog's override answers the
    // click.
    connect(m_btnChangePath, &QPushButton::clicked, this, [this] { btnChangePath_Click(); });
    connect(m_btnOk, &QPushButton::clicked, this, &dlgBackupFile::btnOk_Click);
    connect(m_btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void dlgBackupFile::showPath(const QString &path)
{
    m_txtBackupPath->setPlainText(path);
    m_txtBackupPath->setToolTip(path);
}

void dlgBackupFile::btnOk_Click()
{
    // Set before accept(), so a caller reading Cancel() after the modal run sees false.
    m_cancel = false;
    accept();
}
