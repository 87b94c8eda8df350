/*
 * The login dialog. It checks the typed login and password through user::IsLoged and slows down
 * repeated failures. The failure count and the time until the next try are kept per login through
 * LoginFailures, so the wait survives reopening the dialog. While a wait runs, the Ok button is
 * disabled and the single-shot m_wait timer enables it again. resumeFor switches the throttle to
 * whichever login is typed, and a successful login clears that login's record and updates the
 * global logged-in user.
 */
#include "users/ui/dlglogin.h"
#include "platform/core/clock.h"
#include "platform/ui/dialogrunner.h"
#include "shell/functions.h"
#include "shell/global.h"
#include "shell/msgbox.h"
#include "users/logeduserprops.h"
#include "users/loginfailures.h"
#include "users/user.h"
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The box text passed through NzStr, as used for both the login and the password.
QString typed(const QLineEdit *box)
{
    return Functions::NzStr(Value(box->text()));
}

}  // namespace

dlgLogin::dlgLogin(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowStaysOnTopHint
                          | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setWindowTitle(QStringLiteral("Logowanie"));

    auto *Frame1 = new QGroupBox(this);
    auto *form = new QFormLayout(Frame1);
    Label1 = new QLabel(QStringLiteral("&Użytkownik"), Frame1);
    txtLogin = new QLineEdit(Frame1);
    txtLogin->setObjectName(QStringLiteral("txtLogin"));
    Label1->setBuddy(txtLogin);
    Label2 = new QLabel(QStringLiteral("&Hasło"), Frame1);
    txtHaslo = new QLineEdit(Frame1);
    txtHaslo->setObjectName(QStringLiteral("txtHaslo"));
    txtHaslo->setEchoMode(QLineEdit::Password);
    Label2->setBuddy(txtHaslo);
    form->addRow(Label1, txtLogin);
    form->addRow(Label2, txtHaslo);

    btnOk = new QPushButton(QStringLiteral("&Ok"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    btnAnuluj = new QPushButton(QStringLiteral("&Anuluj"), this);
    btnAnuluj->setObjectName(QStringLiteral("btnAnuluj"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnAnuluj);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Frame1);
    layout->addLayout(buttons);
    // The dialog is fixed at its size hint, but never smaller than 312 by 107.
    setFixedSize(sizeHint().expandedTo(QSize(312, 107)));

    txtLogin->installEventFilter(this);
    txtHaslo->installEventFilter(this);
    connect(btnOk, &QPushButton::clicked, this, &dlgLogin::btnOk_Click);
    connect(btnAnuluj, &QPushButton::clicked, this, &QDialog::reject);

    // The timer fires once after each wait to enable Ok again; a restart replaces any pending
    // wait.
    m_wait.setSingleShot(true);
    connect(&m_wait, &QTimer::timeout, this, [this] { btnOk->setEnabled(true); });
}

void dlgLogin::setThrottlePolicy(LoginThrottle::Policy policy)
{
    m_throttle = LoginThrottle(std::move(policy));
}

void dlgLogin::Init(std::shared_ptr<userProps> props)
{
    m_IsLoged = false;
    // A null record is replaced by an empty one, so btnOk_Click always has a record to fill.
    m_props = props ? std::move(props) : std::make_shared<userProps>();
    txtLogin->setText(m_props->login());
    // A proposed login brings back its stored wait before the dialog is shown.
    if (!typed(txtLogin).isEmpty())
        resumeFor(typed(txtLogin));
    ui::execDialog(*this);
}

bool dlgLogin::resumeFor(const QString &login)
{
    // Logins are compared case-folded, so "Jan" after "JAN" keeps the current count and only
    // reports whether a wait is running. A different login stops the timer, enables Ok and loads
    // that login's stored count into the throttle.
    const QString folded = login.toCaseFolded();
    if (folded == m_throttled)
        return isWaiting();
    m_throttled = folded;
    m_wait.stop();
    btnOk->setEnabled(true);
    const LoginFailures::State stored = LoginFailures::Load(login);
    m_throttle.resume(stored.failures);
    if (!stored.waitUntil.isValid())
        return false;
    // The wait still left, in milliseconds: with waitUntil 3000 ms from now, Ok is disabled and
    // the timer starts for 3000 ms. A past or invalid time means no wait.
    const qint64 left = dzclock::now().msecsTo(stored.waitUntil);
    if (left <= 0)
        return false;
    btnOk->setEnabled(false);
    m_wait.start(std::chrono::milliseconds(left));
    return true;
}

bool dlgLogin::event(QEvent *e)
{
    // Activation and showing both move the focus, so returning to the dialog lands on the box
    // still to be typed in.
    if (e->type() == QEvent::WindowActivate)
        focusStart();
    return QDialog::event(e);
}

void dlgLogin::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    focusStart();
}

bool dlgLogin::eventFilter(QObject *watched, QEvent *e)
{
    if (e->type() == QEvent::FocusIn && (watched == txtLogin || watched == txtHaslo))
        Functions::TextSel(static_cast<QWidget *>(watched));
    return QDialog::eventFilter(watched, e);
}

// With a login proposed, the password is what is left to type.
void dlgLogin::focusStart()
{
    QLineEdit *box = typed(txtLogin).isEmpty() ? txtLogin : txtHaslo;
    box->setFocus();
    Functions::TextSel(box);
}

void dlgLogin::btnOk_Click()
{
    // Clicks during a wait are ignored, and so is a dialog never given a record.
    if (isWaiting() || !m_props)
        return;
    const QString login = typed(txtLogin);
    // Another login typed than the one counted so far: its own stored wait holds.
    if (resumeFor(login))
        return;
    m_props->setLogin(login);
    m_props->setHaslo(typed(txtHaslo));
    QString msg;
    if (user::IsLoged(*m_props, msg)) {
        m_throttle.succeeded();
        LoginFailures::Clear(login);
        // The global user is updated only when it exists, with the login from the record and its
        // full name as the description.
        if (Global::gLogedUser) {
            Global::gLogedUser->setUzytkownik(m_props->login());
            Global::gLogedUser->setUzytkownikOpis(m_props->PelnaNazwa());
        }
        m_IsLoged = true;
        accept();
        return;
    }
    const auto delay = m_throttle.failed();
    // The wait ends at now plus the throttle's delay and is stored with the failure count under
    // the typed login, so reopening the dialog or typing the same login again restores it through
    // resumeFor.
    LoginFailures::Save(login, {m_throttle.failures(), dzclock::now().addMSecs(delay.count())});
    if (!msg.trimmed().isEmpty())
        Functions::ShowMsg(msg, ui::MsgInformation, this);
    txtLogin->setFocus();
    txtLogin->selectAll();
    // A zero delay leaves Ok enabled; a positive one disables it until the timer fires.
    if (delay.count() > 0) {
        btnOk->setEnabled(false);
        m_wait.start(delay);
    }
}
