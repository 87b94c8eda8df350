#include "shell/ui/dlgbackupdb.h"

#include "platform/ui/dialogrunner.h"
#include "platform/ui/messageservice.h"
#include "shell/database.h"
#include "shell/functions_log.h"
#include "shell/functions_util.h"
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

dlgBackupDB::dlgBackupDB(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Kopia zapasowa"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto *frame = new QGroupBox(QStringLiteral("Tworzenie kopi zapasowaj bazy danych"), this);
    m_txtDBName = new QLineEdit(frame);
    m_txtDBName->setObjectName(QStringLiteral("txtDBName"));
    m_txtDBName->setReadOnly(true);
    m_txtBackupPath = new QPlainTextEdit(frame);
    m_txtBackupPath->setObjectName(QStringLiteral("txtBackupPath"));
    m_txtBackupPath->setReadOnly(true);
    m_txtBackupPath->setFixedHeight(60);
    m_txtBackupPath->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    m_txtBackupPath->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_btnChangePath = new QPushButton(QStringLiteral("Zmień lokalizację"), frame);
    m_btnChangePath->setObjectName(QStringLiteral("btnChangePath"));
    m_btnChangePath->setAutoDefault(false);
    auto *grid = new QGridLayout(frame);
    grid->addWidget(new QLabel(QStringLiteral("Nazwa bazy : "), frame), 0, 0);
    grid->addWidget(m_txtDBName, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Miejsce gdzie zostanie zapisana kopia : "), frame), 1, 0, 1, 2);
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

    connect(m_btnChangePath, &QPushButton::clicked, this, &dlgBackupDB::btnChangePath_Click);
    connect(m_btnOk, &QPushButton::clicked, this, &dlgBackupDB::btnOk_Click);
    connect(m_btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

bool dlgBackupDB::Init(const QString &dbName, const QDateTime &now)
{
    m_cancel = true;
    m_file = dataBase::BackupFileName(dbName, now);
    if (m_file.isEmpty()) {
        Functions::LogErr(0, QStringLiteral("Nie można utworzyć nazwy kopii dla pliku \"%1\".").arg(dbName),
                          Functions::Location(QStringLiteral("dlgBackupDB"), QStringLiteral("Init")));
        return false;
    }
    m_folder = dataBase::BackupFolder() + QLatin1Char('/');
    m_path = m_folder + m_file;
    m_txtDBName->setText(dbName);
    showPath();
    ui::execDialog(*this);
    return true;
}

void dlgBackupDB::showPath()
{
    m_txtBackupPath->setPlainText(m_path);
    m_txtBackupPath->setToolTip(m_path);
}

void dlgBackupDB::btnChangePath_Click()
{
    ui::FileQuestion q;
    q.save = true;
    q.initialDir = m_folder;
    q.fileName = m_file;
    const ui::FileAnswer answer = ui::fileDialogs().ask(q, this);
    QString chosen = answer.accepted ? answer.fileName.trimmed() : QString();
    if (chosen.isEmpty() || chosen == m_file)
        return;
    // The dialog's default extension.
    if (QFileInfo(chosen).suffix().isEmpty())
        chosen += QStringLiteral(".bak");
    m_path = chosen;
    Functions::SplitPath(chosen, m_folder, m_file);
    m_folder += QLatin1Char('/');
    showPath();
}

void dlgBackupDB::btnOk_Click()
{
    m_cancel = false;
    accept();
}
