#pragma once
// The login dialog "Logowanie": asks for a login and a password, checks them through
// user::IsLoged and, on success, makes the account the logged-in user of the run
// (Global::gLogedUser: Uzytkownik the login as typed, trimmed; UzytkownikOpis the full
// name). It stays above other windows. A failed attempt shows the check's message and
// keeps the dialog open; each failure in a row makes the next attempt wait longer
// (LoginThrottle), during which "Ok" is disabled. The count and the wait are kept per
// login in "user.dat" (LoginFailures), so a new dialog - also after a restart - goes on
// waiting where the last one stopped.
//
//   dlgLogin dlg;
//   dlg.Init(props);          // modal; props->login() is proposed in the login box
//   if (dlg.IsLoged()) ...    // props now holds the typed login, the full name, the expiry
#include "users/loginthrottle.h"
#include "users/userprops.h"
#include <QDialog>
#include <QTimer>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;

class dlgLogin : public QDialog {
    Q_OBJECT
public:
    explicit dlgLogin(QWidget *parent = nullptr);

    void Init(std::shared_ptr<userProps> props);
    bool IsLoged() const { return m_IsLoged; }
    // The wait after failures; the default is LoginThrottle::growingDelay.
    void setThrottlePolicy(LoginThrottle::Policy policy);
    // True while a wait after a failed attempt runs.
    bool isWaiting() const { return m_wait.isActive(); }

    QLabel *Label1;
    QLineEdit *txtLogin;
    QLabel *Label2;
    QLineEdit *txtHaslo;
    QPushButton *btnOk;
    QPushButton *btnAnuluj;

protected:
    bool event(QEvent *e) override;
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    std::shared_ptr<userProps> m_props;
    bool m_IsLoged = false;
    LoginThrottle m_throttle;
    QTimer m_wait;

    QString m_throttled;  // the login whose failures m_throttle counts (case-folded)

    void btnOk_Click();
    void focusStart();
    // Takes over the stored failures of `login` when the count is another login's; the
    // rest of a stored wait disables "Ok". True while that wait runs.
    bool resumeFor(const QString &login);
};
