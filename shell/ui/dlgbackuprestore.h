#pragma once
// The backups of one branch database, newest first, and the restore of the chosen one.
#include "platform/recordset/recordset.h"
#include <QDialog>
#include <memory>
#include <optional>

class QAbstractProxyModel;
class QDialogButtonBox;
class QLabel;
class QPushButton;
class QTableView;
class RecordsetModel;

class dlgBackupRestore : public QDialog {
    Q_OBJECT
public:
    explicit dlgBackupRestore(QWidget *parent = nullptr);

    // Loads the backups of dbName and shows the dialog modally. Over a list that cannot
    // be read it says so, and "Odtwórz" asks for the backup file to restore from. Where
    // a damaged list was kept aside and a new one begun, the copies of the old one are
    // not listed: it says so, and "Wskaż kopię" asks for the backup file.
    void Init(const QString &dbName);

private slots:
    void cmdRestore_Click();
    void cmdWskaz_Click();
    void dbBackup_HeadClick(int column);

private:
    // Restores from `path`, asking for another file while there is none there; `czas`
    // is the listed time of the copy (none: the file's own time). With `pointing` the
    // user is asked for the file at once, with no word of a missing one.
    void restoreFrom(QString path, const std::optional<Value> &czas, bool pointing);

    QLabel *m_lblListError = nullptr;
    QTableView *m_dbBackup = nullptr;
    QPushButton *m_cmdRestore = nullptr;
    QPushButton *m_cmdWskaz = nullptr;  // only beside a list kept aside
    QDialogButtonBox *m_buttons = nullptr;
    QPushButton *m_cmdAnuluj = nullptr;
    RecordsetModel *m_model = nullptr;
    QAbstractProxyModel *m_view = nullptr;  // the model with the times as shown
    QString m_dbName;
    QString m_listError;  // why the list could not be read; empty when it was
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
};
