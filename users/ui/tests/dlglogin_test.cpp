// The login dialog, headless: the scripted runner plays the user.
#include "platform/core/clock.h"
#include "shell/global.h"
#include "testsupport/scripted.h"
#include "testsupport/uitest.h"
#include "users/tests/userdbfixture.h"
#include "users/ui/dlglogin.h"
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

// The start-up state with accounts on and "jan" proposed, a zero wait, and an account stored as
// "Jan" with password "Kot"; "jan" and "Jan" differ only in case.
class LoginDialog : public UserDbTest {
protected:
    testsupport::Scripted script;
    std::shared_ptr<userProps> props = std::make_shared<userProps>();
    dlgLogin dlg;

    void SetUp() override
    {
        UserDbTest::SetUp();
        // As the start-up leaves it before the dialog opens.
        auto loged = std::make_shared<LogedUserProps>(QStringLiteral("jkowalski"));
        loged->setSystemUzytkownikow(true);
        loged->setUzytkownik(QStringLiteral("jan"));
        Global::gLogedUser = loged;
        props->setLogin(QStringLiteral("jan"));
        dlg.setThrottlePolicy([](int) { return 0ms; });
        putRow(QStringLiteral("Jan"), HasloDigest::make(QStringLiteral("Kot")), Value(today(30)), 30,
               QStringLiteral("Jan Kowalski"));
    }
};

// "  JAN " is trimmed but keeps its case in the global user and as the last user, and " Kot " is
// accepted as well.
TEST_F(LoginDialog, AGoodLoginMakesTheTypedLoginTheUserOfTheRun)
{
    script.expectDialog([&](QDialog &d) {
        EXPECT_TRUE(d.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Logowanie"));
        EXPECT_EQ(dlg.txtLogin->text(), QStringLiteral("jan"));
        EXPECT_EQ(d.focusWidget(), dlg.txtHaslo) << "a proposed login leaves the password to type";
        dlg.txtLogin->setText(QStringLiteral("  JAN "));
        dlg.txtHaslo->setText(QStringLiteral(" Kot "));
        dlg.btnOk->click();
    });
    dlg.Init(props);
    EXPECT_TRUE(dlg.IsLoged());
    EXPECT_EQ(Global::gLogedUser->Uzytkownik(), QStringLiteral("JAN"));
    EXPECT_EQ(Global::gLogedUser->UzytkownikOpis(), QStringLiteral("Jan Kowalski"));
    // The stored expiry lies 30 days ahead, so no change is required.
    EXPECT_FALSE(props->IsHasloDoZmiany()) << "the record holds the account's expiry";
    EXPECT_EQ(lastUser(), QStringLiteral("JAN"));
}

// A failure keeps the password typed and moves the focus to the login box with its text selected;
// Esc leaves the global user and the last user untouched.
TEST_F(LoginDialog, AWrongPasswordKeepsTheDialogOpenUntilGivenUp)
{
    script.expectMessage(QStringLiteral("Niepoprawny użytkownik lub hasło"), ui::MsgOk, 64);
    script.expectDialog([&](QDialog &d) {
        dlg.txtHaslo->setText(QStringLiteral("kot"));
        dlg.btnOk->click();
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(d.focusWidget(), dlg.txtLogin);
        EXPECT_EQ(dlg.txtLogin->selectedText(), QStringLiteral("jan"));
        EXPECT_EQ(dlg.txtHaslo->text(), QStringLiteral("kot"));
        QTest::keyClick(&d, Qt::Key_Escape);
    });
    dlg.Init(props);
    EXPECT_FALSE(dlg.IsLoged());
    EXPECT_EQ(Global::gLogedUser->Uzytkownik(), QStringLiteral("jan")) << "unchanged by a failed login";
    EXPECT_TRUE(lastUser().isEmpty());
}

// The policy receives the count of failures in a row: 1, then 2, giving waits of 40 ms and 80 ms;
// a good login asks nothing more.
TEST_F(LoginDialog, EachFailureMakesTheNextAttemptWait)
{
    std::vector<int> asked;
    dlg.setThrottlePolicy([&asked](int failures) {
        asked.push_back(failures);
        return std::chrono::milliseconds(40 * failures);
    });
    script.expectMessage(QStringLiteral("Niepoprawny"));
    script.expectMessage(QStringLiteral("Niepoprawny"));
    script.expectDialog([&](QDialog &d) {
        dlg.txtHaslo->setText(QStringLiteral("zle"));
        dlg.btnOk->click();
        EXPECT_TRUE(dlg.isWaiting());
        EXPECT_FALSE(dlg.btnOk->isEnabled());
        dlg.txtHaslo->setText(QStringLiteral("Kot"));
        // Return during the wait does nothing, even with the right password.
        QTest::keyClick(dlg.txtHaslo, Qt::Key_Return);
        EXPECT_TRUE(d.isVisible()) << "no attempt while waiting, even with the right password";
        // waitFor polls until the timer re-enables Ok.
        EXPECT_TRUE(testsupport::waitFor([&] { return dlg.btnOk->isEnabled(); }));
        dlg.txtHaslo->setText(QStringLiteral("zle"));
        dlg.btnOk->click();
        EXPECT_TRUE(testsupport::waitFor([&] { return dlg.btnOk->isEnabled(); }));
        dlg.txtHaslo->setText(QStringLiteral("Kot"));
        dlg.btnOk->click();
    });
    dlg.Init(props);
    EXPECT_TRUE(dlg.IsLoged());
    EXPECT_EQ(asked, (std::vector<int>{1, 2}));
}

TEST_F(LoginDialog, WithoutAProposedLoginTheFocusStartsInTheLoginBox)
{
    props = std::make_shared<userProps>();
    script.expectDialog([&](QDialog &d) {
        EXPECT_EQ(d.focusWidget(), dlg.txtLogin);
        d.close();
    });
    dlg.Init(props);
    EXPECT_FALSE(dlg.IsLoged());
}

// The count and the wait belong to the login, not to the dialog: a new dialog (as after
// a restart of the program) goes on waiting, and the next failure waits longer still.
TEST_F(LoginDialog, TheWaitSurvivesANewDialog)
{
    // The clock is pinned and each failure waits one hour per failure, so one failure at 8:00
    // blocks attempts until 9:00.
    const QDateTime start(QDate(2024, 5, 6), QTime(8, 0, 0));
    std::vector<int> asked;
    const auto hourPerFailure = [&asked](int failures) {
        asked.push_back(failures);
        return std::chrono::milliseconds(std::chrono::hours(failures));
    };
    {
        dzclock::Pin pin(start);
        script.expectMessage(QStringLiteral("Niepoprawny"));
        script.expectDialog([&](QDialog &d) {
            QTest::keyClicks(dlg.txtHaslo, QStringLiteral("zle"));
            QTest::keyClick(dlg.txtHaslo, Qt::Key_Return);
            EXPECT_FALSE(dlg.btnOk->isEnabled());
            QTest::keyClick(&d, Qt::Key_Escape);
        });
        dlg.setThrottlePolicy(hourPerFailure);
        dlg.Init(props);
        ASSERT_FALSE(dlg.IsLoged());

        // Half an hour later, in a new dialog, the right password is not even tried.
        dzclock::Pin later(start.addSecs(30 * 60));
        // Thirty minutes later the new dialog resumes the remaining half hour before it is shown,
        // found under "JAN" because the count is kept per case-folded login.
        dlgLogin again;
        again.setThrottlePolicy(hourPerFailure);
        script.expectDialog([&](QDialog &d) {
            EXPECT_TRUE(again.isWaiting());
            EXPECT_FALSE(again.btnOk->isEnabled());
            QTest::keyClicks(again.txtHaslo, QStringLiteral("Kot"));
            QTest::keyClick(again.txtHaslo, Qt::Key_Return);
            EXPECT_TRUE(d.isVisible());
            QTest::keyClick(&d, Qt::Key_Escape);
        });
        auto other = std::make_shared<userProps>();
        other->setLogin(QStringLiteral("JAN"));
        again.Init(other);
        EXPECT_FALSE(again.IsLoged());
    }
    // Only one call: a resumed wait uses the stored end and does not ask the policy again.
    EXPECT_EQ(asked, std::vector<int>{1});

    // After the hour: the next failure counts on from the first, a good login ends it.
    {
        // At 61 minutes the wait is over, so Ok is enabled at once; the next failure counts as the
        // second, and a good login then clears the stored count.
        dzclock::Pin after(start.addSecs(61 * 60));
        dlgLogin third;
        third.setThrottlePolicy([&asked](int failures) {
            asked.push_back(failures);
            return std::chrono::milliseconds(0);
        });
        script.expectMessage(QStringLiteral("Niepoprawny"));
        script.expectDialog([&](QDialog &) {
            EXPECT_TRUE(third.btnOk->isEnabled());
            QTest::keyClicks(third.txtHaslo, QStringLiteral("zle"));
            QTest::keyClick(third.txtHaslo, Qt::Key_Return);
            // keyClicks appends, so the wrong password is cleared first.
            third.txtHaslo->clear();
            QTest::keyClicks(third.txtHaslo, QStringLiteral("Kot"));
            QTest::keyClick(third.txtHaslo, Qt::Key_Return);
        });
        third.Init(props);
        EXPECT_TRUE(third.IsLoged());
    }
    EXPECT_EQ(asked, (std::vector<int>{1, 2}));
    // With the count cleared, a new failure asks the policy with 1 again.
    dlgLogin fourth;
    fourth.setThrottlePolicy([&asked](int failures) {
        asked.push_back(failures);
        return std::chrono::milliseconds(0);
    });
    script.expectMessage(QStringLiteral("Niepoprawny"));
    script.expectDialog([&](QDialog &d) {
        QTest::keyClicks(fourth.txtHaslo, QStringLiteral("zle"));
        QTest::keyClick(fourth.txtHaslo, Qt::Key_Return);
        QTest::keyClick(&d, Qt::Key_Escape);
    });
    fourth.Init(props);
    EXPECT_EQ(asked, (std::vector<int>{1, 2, 1}));
}
