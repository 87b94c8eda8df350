#pragma once
// The change-password dialog "Zmiana hasła" for one login. The old password is asked
// unless the logged-in administrator changes another account's password. "Zapisz"
// checks the boxes (user::ValidHaslo) and stores the new password (user::UpdatePass);
// on success it shows "Hasło zostało zmienione." and closes with Cancel() false.
// "Anuluj", Esc and the close box close at once with Cancel() true.
#include "users/userprops.h"
#include <QDialog>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;

class dlgHaslo : public QDialog {
    Q_OBJECT
public:
    explicit dlgHaslo(QWidget *parent = nullptr);

    void Init(const QString &login);  // modal
    bool Cancel() const { return m_Cancel; }
    bool asksOldPassword() const { return m_askOld; }

    QLabel *Label1;
    QLabel *lblUser;
    QLabel *Label2;
    QLineEdit *txtHaslo;
    QLabel *Label3;
    QLineEdit *txtNoweHaslo1;
    QLabel *Label4;
    QLineEdit *txtNoweHaslo2;
    QPushButton *cmdAnuluj;
    QPushButton *cmdZapisz;

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    std::shared_ptr<userProps> m_props = std::make_shared<userProps>();
    bool m_Cancel = true;
    bool m_askOld = true;

    void cmdZapisz_Click();
};
