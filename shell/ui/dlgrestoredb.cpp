#include "shell/ui/dlgrestoredb.h"

#include "platform/ui/dialogrunner.h"
#include "platform/ui/messageservice.h"
#include "shell/functions_sql.h"
#include "shell/functions_util.h"
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

dlgRestoreDB::dlgRestoreDB(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Odtwarzanie bazy danych"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto *frame = new QGroupBox(QStringLiteral("Odtwarzanie bazy danych na podstawie wskazanej kopii zapasowej"), this);
    m_txtDBName = new QLineEdit(frame);
    m_txtDBName->setObjectName(QStringLiteral("txtDBName"));
    m_txtDBName->setReadOnly(true);
    m_txtBackupPath = new QPlainTextEdit(frame);
    m_txtBackupPath->setObjectName(QStringLiteral("txtBackupPath"));
    m_txtBackupPath->setReadOnly(true);
    m_txtBackupPath->setFixedHeight(60);
    m_txtBackupPath->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    m_txtBackupPath->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_btnChangePath = new QPushButton(QStringLiteral("Szukaj ..."), frame);
    m_btnChangePath->setObjectName(QStringLiteral("btnChangePath"));
    m_btnChangePath->setAutoDefault(false);
    auto *grid = new QGridLayout(frame);
    grid->addWidget(new QLabel(QStringLiteral("Nazwa odtwarzanej bazy : "), frame), 0, 0);
    grid->addWidget(m_txtDBName, 0, 1);
    auto *pathLabel =
        new QLabel(QStringLiteral("Miejsce gdzie znajduje się kopia na podstawie której zostanie odtworzona baza "), frame);
    pathLabel->setWordWrap(true);
    grid->addWidget(pathLabel, 1, 0, 1, 2);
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
    layout->setSizeConstraint(QLayout::SetFixedSize);
    setMinimumWidth(420);

    connect(m_btnChangePath, &QPushButton::clicked, this, &dlgRestoreDB::btnChangePath_Click);
    connect(m_btnOk, &QPushButton::clicked, this, &dlgRestoreDB::btnOk_Click);
    connect(m_btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

QString dlgRestoreDB::backupName() const
{
    return Functions::NzStr(Value(m_txtBackupPath->toPlainText()));
}

void dlgRestoreDB::Init(const QString &p_dbName, const QString &p_backupName)
{
    m_start = p_backupName;
    m_cancel = true;
    m_txtDBName->setText(p_dbName);
    m_txtBackupPath->setPlainText(p_backupName);
    m_txtBackupPath->setToolTip(p_backupName);
    ui::execDialog(*this);
}

void dlgRestoreDB::btnChangePath_Click()
{
    QString folder, file;
    Functions::SplitPath(m_start, folder, file);
    ui::FileQuestion q;
    q.save = false;
    q.initialDir = folder;
    q.fileName = m_start;
    q.filter = QStringLiteral("Kopie bazy danych (*.bak)|*.bak");
    const ui::FileAnswer answer = ui::fileDialogs().ask(q, this);
    const QString chosen = answer.accepted ? answer.fileName.trimmed() : QString();
    if (chosen.isEmpty() || chosen == m_start)
        return;
    m_txtBackupPath->setPlainText(chosen);
    m_txtBackupPath->setToolTip(chosen);
}

void dlgRestoreDB::btnOk_Click()
{
    m_cancel = false;
    accept();
}
