// The new-user and edit-user dialogs, headless.
#include "controls/ui/innumeric.h"
#include "testsupport/scripted.h"
#include "testsupport/uitest.h"
#include "users/tests/userdbfixture.h"
#include "users/ui/dlguzytkownik.h"
#include "users/ui/dlguzytkownikedycja.h"
#include "users/user.h"
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The save question shown when a changed dialog is closed. Every test answers it with code 35.
const QString kSaveQuestion = QStringLiteral("Czy chcesz zapisać zmiany?");
// The warning raised when the expiry day count is below the minimum.
const QString kMinDays = QStringLiteral("Minimalna liczba dni co ile użytkownik powinien zmieniać hasło to : 30 dni.");

}  // namespace

// Holds a new-user dialog and helpers that read the database back. EditUserDialog reuses all of
// it.
class NewUserDialog : public UserDbTest {
protected:
    testsupport::Scripted script;
    dlgUzytkownik dlg;

    // Puts the same text in both new-password boxes, so the match check passes. The empty default
    // creates an account with an empty password.
    void type(const QString &login, const QString &pelnaNazwa, const QString &haslo = QString())
    {
        dlg.txtLogin->setText(login);
        dlg.txtPelnaNazwa->setText(pelnaNazwa);
        dlg.txtHasloNew1->setText(haslo);
        dlg.txtHasloNew2->setText(haslo);
    }

    // Counts rows with the exact login using COLLATE CODE. It gives -1 when the scalar has no
    // integer, so a failed query never passes for zero rows.
    qint64 rows(const QString &login) const
    {
        return openUserDb()
            ->scalar(QStringLiteral("Select Count(*) From T_User Where Login = ? COLLATE CODE"), {Value(login)})
            .toInt64()
            .value_or(-1);
    }

    // Checks the password through user::IsLoged, the same path the login uses. The message it
    // returns is ignored.
    bool logsIn(const QString &login, const QString &haslo) const
    {
        userProps p;
        p.setLogin(login);
        p.setHaslo(haslo);
        QString msg;
        return user::IsLoged(p, msg);
    }
};

TEST_F(NewUserDialog, AnAccountWithEmptyPasswordsIsSaved)
{
    script.expectDialog([&](QDialog &d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Nowy użytkownik"));
        EXPECT_TRUE(dlg.optHasloWygasa[0]->isChecked());
        EXPECT_FALSE(dlg.txtLiczbaDni->isEnabled());
        EXPECT_EQ(dlg.txtLogin->maxLength(), 30);
        EXPECT_EQ(dlg.txtPelnaNazwa->maxLength(), 50);
        // The login is typed with spaces around it, yet it is found as "ewa" below, so it is
        // trimmed before saving.
        type(QStringLiteral(" ewa "), QStringLiteral("Ewa Nowak"));
        dlg.cmdZapisz->click();
    });
    dlg.Init();
    EXPECT_FALSE(dlg.Cancel());
    EXPECT_EQ(column(QStringLiteral("ewa"), QStringLiteral("Login")).text(), QStringLiteral("ewa"));
    // An account whose password never expires stores 0 as its day count.
    EXPECT_EQ(column(QStringLiteral("ewa"), QStringLiteral("ZmianaHaslaIleDni")).toInt64(), 0);
    EXPECT_TRUE(logsIn(QStringLiteral("ewa"), QString()));
}

TEST_F(NewUserDialog, TheExpiryOptionAndItsMinimumDays)
{
    // Two warnings are queued: one for 29 days and one for the empty box, which counts as 0.
    script.expectMessage(kMinDays, ui::MsgOk, 48);
    script.expectMessage(kMinDays, ui::MsgOk, 48);
    script.expectDialog([&](QDialog &d) {
        type(QStringLiteral("ewa"), QStringLiteral("Ewa"), QStringLiteral("Tajne"));
        // Option 1 enables the day box and fills it with the minimum, 30.
        dlg.optHasloWygasa[1]->click();
        EXPECT_TRUE(dlg.txtLiczbaDni->isEnabled());
        EXPECT_EQ(dlg.txtLiczbaDni->text(), QStringLiteral("30"));
        dlg.txtLiczbaDni->setText(QStringLiteral("29"));
        dlg.cmdZapisz->click();
        // A count below the minimum keeps the dialog open, leaves Cancel() true and puts focus
        // back on the day box.
        EXPECT_TRUE(d.isVisible());
        EXPECT_TRUE(dlg.Cancel());
        EXPECT_EQ(d.focusWidget(), dlg.txtLiczbaDni);
        dlg.txtLiczbaDni->setText(QString());
        dlg.cmdZapisz->click();  // an empty box counts as 0
        EXPECT_TRUE(d.isVisible());
        dlg.txtLiczbaDni->setText(QStringLiteral("45"));
        dlg.cmdZapisz->click();
    });
    dlg.Init();
    EXPECT_FALSE(dlg.Cancel());
    EXPECT_EQ(column(QStringLiteral("ewa"), QStringLiteral("ZmianaHaslaIleDni")).toInt64(), 45);
    // The expiry date is today plus the saved count: 45 days gives today(45).
    EXPECT_EQ(column(QStringLiteral("ewa"), QStringLiteral("ZmianaHasla")).dateTime(), today(45));
    EXPECT_TRUE(logsIn(QStringLiteral("ewa"), QStringLiteral("Tajne")));
}

TEST_F(NewUserDialog, NeverExpiresEmptiesAndDisablesTheDays)
{
    script.expectDialog([&](QDialog &) {
        type(QStringLiteral("ewa"), QStringLiteral("Ewa"));
        dlg.optHasloWygasa[1]->click();
        // Going back to option 0 clears and disables the day box, so the number typed earlier is
        // not saved.
        dlg.optHasloWygasa[0]->click();
        EXPECT_TRUE(dlg.txtLiczbaDni->text().isEmpty());
        EXPECT_FALSE(dlg.txtLiczbaDni->isEnabled());
        dlg.cmdZapisz->click();
    });
    dlg.Init();
    EXPECT_EQ(column(QStringLiteral("ewa"), QStringLiteral("ZmianaHaslaIleDni")).toInt64(), 0);
    // A never-expiring account stores 0 days and the NeverExpires() date.
    EXPECT_EQ(column(QStringLiteral("ewa"), QStringLiteral("ZmianaHasla")).dateTime(), userProps::NeverExpires());
}

TEST_F(NewUserDialog, AFailedSaveKeepsTheDialogAndWhatWasTyped)
{
    // The duplicate-login warning comes first. The save question raised by Escape afterwards gets
    // No, which closes the dialog without saving.
    script.expectMessage(QStringLiteral("W systemie istnieje już użytkownik o takiej nazwie: admin"), ui::MsgOk, 48);
    script.expectMessage(kSaveQuestion, ui::MsgNo, 35);
    script.expectDialog([&](QDialog &d) {
        type(QStringLiteral("admin"), QStringLiteral("Drugi admin"), QStringLiteral("x"));
        dlg.cmdZapisz->click();
        EXPECT_TRUE(d.isVisible());
        EXPECT_TRUE(dlg.Cancel());
        EXPECT_EQ(dlg.txtPelnaNazwa->text(), QStringLiteral("Drugi admin"));
        QTest::keyClick(&d, Qt::Key_Escape);
    });
    dlg.Init();
    EXPECT_TRUE(dlg.Cancel());
    // Only one admin row remains, so the failed save inserted nothing.
    EXPECT_EQ(rows(QStringLiteral("admin")), 1);
}

TEST_F(NewUserDialog, ClosingAChangedDialog)
{
    // Each case gives the answer to the save question raised by Escape, whether the dialog then
    // closes, and whether the account is stored.
    const struct {
        const char *name;
        int answer;
        bool closes;
        bool saved;
    } cases[] = {
        {"No closes without saving", ui::MsgNo, true, false},
        {"Cancel stays open", ui::MsgCancel, false, false},
        {"Yes saves and stays open", ui::MsgYes, false, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Removes ewa left by an earlier case, so rows() counts only this case's save.
        openUserDb()->execute(QStringLiteral("Delete From T_User Where Login = 'ewa'"));
        dlgUzytkownik d;
        script.expectMessage(kSaveQuestion, c.answer, 35);
        // After Cancel the dialog stays open and the close() below asks again. That second
        // question is answered No.
        if (!c.closes && !c.saved)
            script.expectMessage(kSaveQuestion, ui::MsgNo, 35);
        script.expectDialog([&](QDialog &w) {
            d.txtLogin->setText(QStringLiteral("ewa"));
            d.txtPelnaNazwa->setText(QStringLiteral("Ewa"));
            QTest::keyClick(&w, Qt::Key_Escape);
            EXPECT_EQ(w.isVisible(), !c.closes);
            // After a Yes the dialog holds no unsaved change, so close() shuts it without a
            // question.
            if (w.isVisible())
                w.close();  // a saved dialog closes at once; an unsaved one asks again
        });
        d.Init();
        EXPECT_EQ(d.Cancel(), !c.saved);
        EXPECT_EQ(rows(QStringLiteral("ewa")), c.saved ? 1 : 0);
    }
}

TEST_F(NewUserDialog, AConfirmedDialogDoesNotSaveTwice)
{
    script.expectMessage(kSaveQuestion, ui::MsgYes, 35);
    script.expectDialog([&](QDialog &d) {
        type(QStringLiteral("ewa"), QStringLiteral("Ewa"));
        // Closing with changes asks the question. Yes saves the account but leaves the dialog
        // open.
        d.close();
        EXPECT_TRUE(d.isVisible());
        EXPECT_FALSE(dlg.Cancel());
        EXPECT_FALSE(dlg.txtLogin->isEnabled()) << "the saved account's login is fixed now";
        // Changed behind the dialog's back: a second save would overwrite it.
        openUserDb()->execute(QStringLiteral("Update T_User Set PelnaNazwa = 'Inna' Where Login = 'ewa'"));
        // Nothing in the dialog has changed since the save, so Zapisz closes it without writing.
        // The outside update therefore survives, as checked below.
        dlg.cmdZapisz->click();  // nothing changed since: closes without saving again
    });
    dlg.Init();
    EXPECT_FALSE(dlg.Cancel());
    EXPECT_EQ(rows(QStringLiteral("ewa")), 1);
    EXPECT_EQ(column(QStringLiteral("ewa"), QStringLiteral("PelnaNazwa")).text(), QStringLiteral("Inna"));
}

class EditUserDialog : public NewUserDialog {};

TEST_F(EditUserDialog, EditingKeepsThePasswordAndRestartsTheExpiry)
{
    const QString stored = HasloDigest::make(QStringLiteral("Kot"));
    // The expiry date is long past and the day count is 40, so the edit dialog opens with option 1
    // checked.
    putRow(QStringLiteral("jan"), stored, Value(QDateTime(QDate(2001, 1, 1), QTime(0, 0))), 40, QStringLiteral("Jan"));
    dlgUzytkownikEdycja edit;
    script.expectDialog([&](QDialog &d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Użytkownik"));
        EXPECT_EQ(edit.lblUser->text(), QStringLiteral("JAN"));
        EXPECT_TRUE(edit.txtPelnaNazwa->isEnabled());
        EXPECT_EQ(edit.txtPelnaNazwa->text(), QStringLiteral("Jan"));
        EXPECT_TRUE(edit.optHasloWygasa[1]->isChecked());
        EXPECT_EQ(edit.txtLiczbaDni->text(), QStringLiteral("40"));
        edit.txtPelnaNazwa->setText(QStringLiteral("Jan Kowalski"));
        edit.cmdZapisz->click();
    });
    edit.Init(QStringLiteral("JAN"));
    EXPECT_FALSE(edit.Cancel());
    // No password was typed, so the stored digest is kept as it was.
    EXPECT_EQ(storedHaslo(QStringLiteral("jan")), stored);
    EXPECT_EQ(column(QStringLiteral("jan"), QStringLiteral("PelnaNazwa")).text(), QStringLiteral("Jan Kowalski"));
    // Saving restarts the expiry from today with the stored 40 days.
    EXPECT_EQ(column(QStringLiteral("jan"), QStringLiteral("ZmianaHasla")).dateTime(), today(40));
}

TEST_F(EditUserDialog, AdminFullNameIsLockedOnlyForTheExactLogin)
{
    // Only the login written exactly "Admin" locks the full name. "admin", which differs only in
    // case, leaves it editable.
    for (const QString &login : {QStringLiteral("Admin"), QStringLiteral("admin")}) {
        SCOPED_TRACE(login.toStdString());
        dlgUzytkownikEdycja edit;
        script.expectDialog([&](QDialog &d) {
            EXPECT_EQ(edit.txtPelnaNazwa->isEnabled(), login != QStringLiteral("Admin"));
            // The dialog is unchanged, so closing it raises no question, and the script queues
            // none.
            d.close();  // unchanged: no question
        });
        edit.Init(login);
        EXPECT_TRUE(edit.Cancel());
    }
}

TEST_F(EditUserDialog, AnAccountThatIsGoneShowsNothing)
{
    dlgUzytkownikEdycja edit;
    // No dialog is queued. Init() for a login that is not in the database must return without
    // showing the dialog or any message.
    edit.Init(QStringLiteral("nikt"));
    EXPECT_TRUE(edit.Cancel());
    EXPECT_TRUE(script.messages().empty());
}

// Typed as a person does, field after field with Tab: every text lands in the field its
// caption names, the full name included, which comes between login and passwords.
TEST_F(NewUserDialog, TabWalksTheFieldsInTheirShownOrder)
{
    script.expectDialog([&](QDialog &d) {
        // Activating the dialog and entering the login box makes the key events below go to real
        // keyboard focus.
        ASSERT_TRUE(testsupport::activate(d));
        ASSERT_TRUE(testsupport::enter(dlg.txtLogin));
        const QString typed[] = {QStringLiteral("ewa"), QStringLiteral("Ewa Nowak"), QStringLiteral("Tajne1"),
                                 QStringLiteral("Tajne1")};
        for (const QString &text : typed) {
            testsupport::type(QApplication::focusWidget(), text);
            testsupport::tabOut(QApplication::focusWidget());
        }
        // Four texts and four Tabs leave focus on the first expiry option, which proves the field
        // order.
        EXPECT_EQ(QApplication::focusWidget(), dlg.optHasloWygasa[0]);
        EXPECT_EQ(dlg.txtPelnaNazwa->text(), QStringLiteral("Ewa Nowak"));
        // The Z accelerator, pressed from wherever focus is, must trigger the save button.
        testsupport::accelerator(QApplication::focusWidget(), Qt::Key_Z, dlg.cmdZapisz);
    });
    dlg.Init();
    EXPECT_FALSE(dlg.Cancel());
    EXPECT_EQ(column(QStringLiteral("ewa"), QStringLiteral("PelnaNazwa")).text(), QStringLiteral("Ewa Nowak"));
    EXPECT_TRUE(logsIn(QStringLiteral("ewa"), QStringLiteral("Tajne1")));
}
