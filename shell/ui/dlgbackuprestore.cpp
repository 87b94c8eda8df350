/*
 * Lists the backups of one database in a table and restores the chosen one. Init loads the list
 * through dataBase::LoadBackupDBList, shows either why it could not be read or a note on lists
 * kept aside, leaves only the name and time columns visible and runs the dialog modally. Odtwórz
 * hands the current row's path and listed time to restoreFrom; with an unreadable list it asks for
 * a file instead. restoreFrom loops through dlgRestoreDB until the file exists, asks for
 * confirmation and calls dataBase::RestoreBackupDB, closing the dialog on success. Header clicks
 * sort the source model; the proxy only formats the time column.
 */
#include "shell/ui/dlgbackuprestore.h"
#include "controls/ui/listgrid.h"

#include "platform/core/reasons.h"
#include "platform/recordset/recordsetmodel.h"
#include "platform/ui/dialogrunner.h"
#include "platform/ui/messageservice.h"
#include "shell/dblist/backuplistfile.h"
#include "shell/files/database.h"
#include "shell/functions_log.h"
#include "shell/functions_sql.h"
#include "shell/functions_util.h"
#include "shell/msgbox.h"
#include "shell/ui/dlgrestoredb.h"
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <optional>
#include <utility>

namespace {

// Shows the backup time with its seconds, also at midnight.
class BackupTimeModel : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    // -1 until Init sets it; no column has that number, so until then every cell passes through
    // unchanged.
    int timeColumn = -1;

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role == Qt::DisplayRole && index.column() == timeColumn) {
            // Reads the raw value through RecordsetModel::ValueRole rather than the display text,
            // so this format decides; a value of another kind falls through to the source model's
            // own display.
            const Value v = QIdentityProxyModel::data(index, RecordsetModel::ValueRole).value<Value>();
            if (v.kind() == Value::Kind::Date)
                return v.dateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        }
        return QIdentityProxyModel::data(index, role);
    }
};

}  // namespace

dlgBackupRestore::dlgBackupRestore(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Odtwarzenie bazy danych"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    m_lblListError = new QLabel(this);
    m_lblListError->setObjectName(QStringLiteral("lblListError"));
    m_lblListError->setWordWrap(true);
    m_lblListError->hide();

    m_dbBackup = new QTableView(this);
    m_dbBackup->setObjectName(QStringLiteral("dbBackup"));
    m_dbBackup->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Tab goes on to the next control; the arrow keys move within the list.
    m_dbBackup->setTabKeyNavigation(false);
    m_dbBackup->setSelectionMode(QAbstractItemView::SingleSelection);
    m_dbBackup->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_dbBackup->verticalHeader()->hide();
    m_dbBackup->horizontalHeader()->setSectionsClickable(true);
    m_dbBackup->horizontalHeader()->setStretchLastSection(true);
    m_dbBackup->setMinimumSize(520, 240);
    // Starts with an empty recordset; each Init gives it the one just loaded.
    m_model = new RecordsetModel({}, this);
    m_view = new BackupTimeModel(this);
    m_view->setSourceModel(m_model);
    m_dbBackup->setModel(m_view);
    // Sorting goes through this slot rather than the view's own sorting, so the direction rule of
    // dbBackup_HeadClick applies.
    connect(m_dbBackup->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &dlgBackupRestore::dbBackup_HeadClick);

    auto *buttons = m_buttons = new QDialogButtonBox(this);
    m_cmdRestore = buttons->addButton(QStringLiteral("&Odtwórz"), QDialogButtonBox::AcceptRole);
    m_cmdRestore->setObjectName(QStringLiteral("cmdRestore"));
    m_cmdRestore->setDefault(true);
    m_cmdAnuluj = buttons->addButton(QStringLiteral("&Anuluj"), QDialogButtonBox::RejectRole);
    m_cmdAnuluj->setObjectName(QStringLiteral("cmdAnuluj"));
    // Drops any connection from the box to this dialog, so only the handlers below act on its
    // buttons and Odtwórz does not accept the dialog by itself.
    disconnect(buttons, nullptr, this, nullptr);
    connect(m_cmdRestore, &QPushButton::clicked, this, &dlgBackupRestore::cmdRestore_Click);
    connect(m_cmdAnuluj, &QPushButton::clicked, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_lblListError);
    layout->addWidget(m_dbBackup);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void dlgBackupRestore::Init(const QString &dbName)
{
    try {
        // Stored first: restoreFrom names this database to dlgRestoreDB and to RestoreBackupDB.
        m_dbName = dbName;
        // A fresh recordset on each call, so a second Init replaces the list rather than adding to
        // it.
        auto rs = std::make_shared<Recordset>();
        m_listError.clear();
        // A failed load that gives no reason still gets one, so m_listError is non-empty after
        // every failed load; cmdRestore_Click relies on this to offer the file question.
        if (!dataBase::LoadBackupDBList(*rs, dbName, &m_listError) && m_listError.isEmpty())
            m_listError = reasons::unexpected();
        if (!m_listError.isEmpty()) {
            m_lblListError->setText(QStringLiteral("Nie można odczytać listy kopii zapasowych (%1).\n"
                                                   "Kopię, z której ma zostać odtworzona baza, można wskazać po "
                                                   "naciśnięciu przycisku „Odtwórz”.")
                                        .arg(m_listError));
            m_lblListError->show();
        } else if (const QStringList kept = BackupListFile::keptAside(); !kept.isEmpty()) {
            QStringList names;
            for (const QString &k : kept)
                names << QDir::toNativeSeparators(k);
            // One kept file gets the singular sentence, several the plural; their paths are joined
            // with ", " in native separators.
            m_lblListError->setText(
                (kept.size() == 1
                     ? QStringLiteral("Wcześniejsza lista kopii zapasowych była uszkodzona i została zachowana w pliku "
                                      "%1; zapisanych na niej kopii tu nie ma.")
                     : QStringLiteral("Wcześniejsze listy kopii zapasowych były uszkodzone i zostały zachowane w "
                                      "plikach %1; zapisanych na nich kopii tu nie ma."))
                    .arg(names.join(QStringLiteral(", ")))
                + QStringLiteral("\nKopię spoza tej listy można wskazać po naciśnięciu przycisku „Wskaż kopię”."));
            m_lblListError->show();
            // Added only here: the box shows every button it lays out.
            if (!m_cmdWskaz) {
                m_cmdWskaz = m_buttons->addButton(QStringLiteral("&Wskaż kopię"), QDialogButtonBox::ActionRole);
                m_cmdWskaz->setObjectName(QStringLiteral("cmdWskaz"));
                connect(m_cmdWskaz, &QPushButton::clicked, this, &dlgBackupRestore::cmdWskaz_Click);
            }
        }
        // Set even after a failed load, so the table shows whatever columns the recordset holds.
        m_model->setRecordset(rs);
        const int backup = rs->fieldIndex(QStringLiteral("NazwaDBBackup"));
        const int czas = rs->fieldIndex(QStringLiteral("Czas"));
        // Every column but the backup name and its time is hidden; the others stay in the
        // recordset.
        for (int c = 0; c < rs->fieldCount(); ++c)
            m_dbBackup->setColumnHidden(c, c != backup && c != czas);
        m_model->setCaption(backup, QStringLiteral("Nazwa kopii"));
        m_model->setCaption(czas, QStringLiteral("Czas utworzenia"));
        // m_view is the BackupTimeModel made in the constructor, so the cast holds.
        static_cast<BackupTimeModel *>(m_view)->timeColumn = czas;
        listgrid::fitSection(*m_dbBackup, backup, 340);
        // The first row becomes current, so Odtwórz works without a click; with no rows the
        // current index stays invalid and cmdRestore_Click sees no row.
        if (rs->recordCount() > 0)
            m_dbBackup->setCurrentIndex(m_view->index(0, backup));
    } catch (const std::exception &) {
        // An exception is logged and the dialog is not shown at all.
        Functions::LogErr(0, reasons::caught().logText,
                          Functions::Location(QStringLiteral("dlgBackupRestore"), QStringLiteral("Init")));
        return;
    }
    // Reached only when the whole setup above has finished without an exception.
    ui::execDialog(*this);
}

void dlgBackupRestore::dbBackup_HeadClick(int column)
{
    // Another column keeps the direction; the same column again turns it round.
    if (column == m_sortColumn)
        m_sortOrder = m_sortOrder == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    m_sortColumn = column;
    // Example: from column -1 and ascending, a click on column 2 sorts it ascending, a second
    // click sorts it descending, and a click on column 3 then sorts that one descending.
    m_model->sort(column, m_sortOrder);
    m_dbBackup->horizontalHeader()->setSortIndicatorShown(true);
    m_dbBackup->horizontalHeader()->setSortIndicator(column, m_sortOrder);
}

void dlgBackupRestore::cmdRestore_Click()
{
    const auto &rs = m_model->recordset();
    const int row = m_dbBackup->currentIndex().row();
    // The current row is -1 when no cell is current, which counts as nothing listed.
    const bool listed = rs && rs->recordCount() > 0 && row >= 0;
    // Without a list to choose from, the user points to the backup file, as to one
    // that was listed and is gone.
    if (!listed) {
        // An empty but readable list makes Odtwórz do nothing; only an unreadable one leads to the
        // file question in the backup folder.
        if (!m_listError.isEmpty())
            restoreFrom(dataBase::BackupFolder() + QLatin1Char('/'), std::nullopt, true);
        return;
    }
    const QString name = Functions::NzStr(rs->valueAt(row, rs->fieldIndex(QStringLiteral("NazwaDBBackup"))));
    // A name that points nowhere it may (a folder part in a bare name) counts as missing.
    QString path = dataBase::BackupPath(name);
    // The bare name then stands as the path, so if it is not found the message in restoreFrom
    // shows what the list holds.
    if (path.isEmpty())
        path = name;
    // The listed time goes along, so the confirmation names the list's time rather than the
    // file's.
    restoreFrom(path, rs->valueAt(row, rs->fieldIndex(QStringLiteral("Czas"))), false);
}

void dlgBackupRestore::cmdWskaz_Click()
{
    // Asks at once for a file, starting in the backup folder; the trailing "/" gives the question
    // a folder rather than a file.
    restoreFrom(dataBase::BackupFolder() + QLatin1Char('/'), std::nullopt, true);
}

void dlgBackupRestore::restoreFrom(QString path, const std::optional<Value> &czas, bool pointing)
{
    // Each pass either returns when the user cancels or takes the newly chosen path and checks it
    // again.
    while (!Functions::FileExists(path)) {
        // std::exchange returns the old flag and clears it, so only the first pass with pointing
        // skips the warning; a later chosen file that is missing is reported.
        if (!std::exchange(pointing, false)) {
            Functions::ShowMsg(QStringLiteral("Uwaga! Nie można odtworzyć bazy z wybranej kopii. \nPilk: ") + path
                                   + QStringLiteral(" nie został odnaleziony!"),
                               ui::MsgWarning, this);
        }
        dlgRestoreDB choice(this);
        // Init runs dlgRestoreDB modally; Cancel and backupName are read after it has closed.
        choice.Init(m_dbName, path);
        if (choice.Cancel())
            return;
        path = choice.backupName();
    }

    // A file no row names was made when it was last written.
    QDateTime written = QFileInfo(path).lastModified();
    // Drops the milliseconds and keeps hours, minutes and seconds.
    written.setTime(QTime(written.time().hour(), written.time().minute(), written.time().second()));
    // The listed time wins; the file's own time is used only for a file no row names.
    const QString t = czas ? czas->toDisplayString() : Value(written).toDisplayString();
    const QString question = QStringLiteral("Zostanie odtworzona kopia bazy z ") + t
        + QStringLiteral("\nOperacja ta pociąga za sobą utratę wszystkich danych jakie zostały wprowadzone do bazy od ")
        + t + QStringLiteral(" do teraz.\nCzy kontynuować?");
    // The default answer is No, so Enter leaves the database as it is.
    if (Functions::ShowMsg(question, ui::MsgQuestionYesNoDefaultNo, this) != ui::MsgYes)
        return;

    QString why;
    // why is filled on failure and shown in brackets below.
    if (dataBase::RestoreBackupDB(path, m_dbName, &why)) {
        Functions::ShowMsg(QStringLiteral("Operacja odtworzenia bazy zakończyła się powodzeniem."), ui::MsgWarning,
                           this);
        // Closes the list dialog after the success message has been confirmed.
        accept();
        return;
    }
    Functions::ShowMsg(QStringLiteral("Uwaga! Operacja odtworzenia bazy nie powiodła się. \n[") + why
                           + QStringLiteral("]"),
                       ui::MsgWarning, this);
}
