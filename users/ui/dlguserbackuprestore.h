#pragma once
// The restore dialog "Odtwarzanie listy użytkowników": lists the copies of the users
// database from "usrbackup.dat", newest first (a header click sorts by that column), and
// after its own question puts the chosen copy back over "user.dat". It stays open after
// a restore; it has no result for its caller.
#include "platform/recordset/recordset.h"
#include <QDialog>
#include <memory>

class DGSort;
class QPushButton;
class QTableView;
class RecordsetModel;

class dlgUserBackupRestore : public QDialog {
    Q_OBJECT
public:
    explicit dlgUserBackupRestore(QWidget *parent = nullptr);

    void Init();  // modal

    QTableView *dbBackup;
    QPushButton *cmdRestore;
    QPushButton *cmdAnuluj;

private:
    std::shared_ptr<Recordset> m_list;
    RecordsetModel *m_model;
    DGSort *m_sort;

    void cmdRestore_Click();
};
