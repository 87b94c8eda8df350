// The change-password dialog, headless.
#include "testsupport/scripted.h"
#include "users/tests/userdbfixture.h"
#include "users/ui/dlghaslo.h"
#include "users/user.h"
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

// Each test starts from a users database with the account "jan" and password "Kot"; the scripted
// runner plays the dialog and answers the message boxes in the order they were expected.
class ChangePassword : public UserDbTest {
protected:
    // Declared before dlg, so the dialog is destroyed before the script that drives it.
    testsupport::Scripted script;
    dlgHaslo dlg;

    void SetUp() override
    {
        UserDbTest::SetUp();
        putRow(QStringLiteral("jan"), HasloDigest::make(QStringLiteral("Kot")), Value(today(-3)), 60);
    }

    void typeNew(const QString &a, const QString &b)
    {
        dlg.txtNoweHaslo1->setText(a);
        dlg.txtNoweHaslo2->setText(b);
    }

    // Goes through the same user::IsLoged check the login dialog uses, so the assertion reads what
    // was stored, not the dialog's state.
    bool logsIn(const QString &login, const QString &haslo) const
    {
        userProps p;
        p.setLogin(login);
        p.setHaslo(haslo);
        QString msg;
        return user::IsLoged(p, msg);
    }
};

// The old-password box is disabled; after saving, the stored date is today plus the account's 60
// days.
TEST_F(ChangePassword, TheAdministratorSetsAnotherAccountsPasswordWithoutTheOldOne)
{
    script.expectMessage(QStringLiteral("Hasło zostało zmienione."), ui::MsgOk, 64);
    script.expectDialog([&](QDialog &d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Zmiana hasła"));
        EXPECT_EQ(dlg.lblUser->text(), QStringLiteral("jan"));
        EXPECT_FALSE(dlg.txtHaslo->isEnabled());
        typeNew(QStringLiteral("Pies"), QStringLiteral("Pies"));
        dlg.cmdZapisz->click();
    });
    dlg.Init(QStringLiteral("jan"));
    EXPECT_FALSE(dlg.Cancel());
    EXPECT_TRUE(logsIn(QStringLiteral("jan"), QStringLiteral("Pies")));
    EXPECT_EQ(column(QStringLiteral("jan"), QStringLiteral("ZmianaHasla")).dateTime(), today(60));
}

TEST_F(ChangePassword, TheOldPasswordIsAskedForAdminAndForOwnAccounts)
{
    // The admin and an account's own user must both give the old password; passing "ADMIN" for
    // "Admin" shows that the login's case does not matter.
    for (const QString &who : {QStringLiteral("Admin"), QStringLiteral("jan")}) {
        SCOPED_TRACE(who.toStdString());
        loginAs(who);
        dlgHaslo d;
        script.expectDialog([&](QDialog &w) {
            EXPECT_TRUE(d.txtHaslo->isEnabled());
            w.close();
        });
        d.Init(who == QStringLiteral("Admin") ? QStringLiteral("ADMIN") : who);
        EXPECT_TRUE(d.asksOldPassword());
    }
}

// Findings come in the scripted order: a wrong old password ("kot" instead of "Kot"), an empty new
// one, a confirmation that differs in case, then success. Each failure keeps the dialog open with
// Cancel() true.
TEST_F(ChangePassword, FindingsKeepTheDialogOpenWithTheFocusOnTheirField)
{
    loginAs(QStringLiteral("jan"));
    script.expectMessage(QStringLiteral("Podano niepoprawne hasło."), ui::MsgOk, 48);
    script.expectMessage(QStringLiteral("Hasło nie może być puste."), ui::MsgOk, 48);
    script.expectMessage(QStringLiteral("Hasło nie zostało dokładnie potwierdzone."), ui::MsgOk, 48);
    script.expectMessage(QStringLiteral("Hasło zostało zmienione."), ui::MsgOk, 64);
    script.expectDialog([&](QDialog &d) {
        dlg.txtHaslo->setText(QStringLiteral("kot"));
        typeNew(QStringLiteral("Pies"), QStringLiteral("Pies"));
        dlg.cmdZapisz->click();
        EXPECT_EQ(d.focusWidget(), dlg.txtHaslo);
        EXPECT_TRUE(dlg.Cancel());
        dlg.txtHaslo->setText(QStringLiteral("Kot"));
        typeNew(QString(), QString());
        dlg.cmdZapisz->click();
        EXPECT_EQ(d.focusWidget(), dlg.txtNoweHaslo1);
        typeNew(QStringLiteral("Pies"), QStringLiteral("pies"));
        dlg.cmdZapisz->click();
        EXPECT_TRUE(d.isVisible());
        typeNew(QStringLiteral("Pies"), QStringLiteral("Pies"));
        dlg.cmdZapisz->click();
    });
    dlg.Init(QStringLiteral("jan"));
    EXPECT_FALSE(dlg.Cancel());
    EXPECT_TRUE(logsIn(QStringLiteral("jan"), QStringLiteral("Pies")));
}

// Esc after typing the new passwords leaves the stored digest unchanged.
TEST_F(ChangePassword, CancelWritesNothing)
{
    const QString before = storedHaslo(QStringLiteral("jan"));
    script.expectDialog([&](QDialog &d) {
        typeNew(QStringLiteral("Pies"), QStringLiteral("Pies"));
        QTest::keyClick(&d, Qt::Key_Escape);
    });
    dlg.Init(QStringLiteral("jan"));
    EXPECT_TRUE(dlg.Cancel());
    EXPECT_EQ(storedHaslo(QStringLiteral("jan")), before);
}
