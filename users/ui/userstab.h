#pragma once
// The users tab ("Użytkownicy") of the settings dialog, as a page the dialog hosts.
//
// The host:
//   - creates the page and puts it into its tab widget;
//   - calls prepare(lockAddDB, record's SystemUzytkownikow) while it opens: this sets
//     what is shown and enabled for first-run mode, the administrator or another user
//     (from Global::gLogedUser), ticks the switch and fills the grid (LoadUsers);
//   - connects systemUzytkownikowClicked(value) and stores the value (0 or 1) into its
//     settings record, which then counts as changed. The page has already enabled or
//     disabled its grid and administrator buttons by then. The setting itself is
//     stored only when the host saves its record.
// Everything else (adding, editing, deleting users, passwords, backup and restore of
// the users database) the page does itself through the users subsystem; its messages
// are owned by the page's window.
#include "platform/recordset/recordset.h"
#include <QWidget>
#include <memory>

class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;
class QTableView;
class RecordsetModel;

class UsersTab : public QWidget {
    Q_OBJECT
public:
    explicit UsersTab(QWidget *parent = nullptr);

    void prepare(bool lockAddDB, quint8 systemUzytkownikow);
    // Fills the grid from users::Load; a failure shows its message and keeps the grid.
    void LoadUsers();
    // Enables the grid and greys its text when disabled.
    void SetUsersGridEnabled(bool enabled);
    // The grid's list (null when the users database is missing or not shown).
    const std::shared_ptr<Recordset> &list() const { return m_list; }

    QFrame *Frame7;
    QTableView *dgUsers;
    QWidget *Picture3;
    QPushButton *btnDodaj;
    QPushButton *btnEdytuj;
    QPushButton *btnKasuj;
    QPushButton *btnZmianaHasla;
    QWidget *Picture5;
    QLabel *lblUserNotAdmin;
    QLabel *lblPelnyOpisNotAdmin;
    QPushButton *btnZmianaHaslaUser;
    QPushButton *btnUserBackup;
    QPushButton *btnUserRestore;
    QCheckBox *cbSystemUzytkownikow;

signals:
    void systemUzytkownikowClicked(quint8 value);

private:
    std::shared_ptr<Recordset> m_list;
    RecordsetModel *m_model;

    void setAdminControlsEnabled(bool enabled);
    // The login of the grid's current row; empty when the grid shows no rows.
    QString currentLogin();

    void btnDodaj_Click();
    void btnEdytuj_Click();
    void btnKasuj_Click();
    void btnZmianaHasla_Click();
    void btnZmianaHaslaUser_Click();
    void btnUserBackup_Click();
    void btnUserRestore_Click();
    void cbSystemUzytkownikow_Click();
};
