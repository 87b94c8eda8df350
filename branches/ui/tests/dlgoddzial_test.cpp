// The branch edit dialog: filling, typing rules, closing with its checks and saving.
#include "branches/tests/branchesdb.h"
#include "branches/ui/dlgoddzial.h"
#include "controls/ui/innumeric.h"
#include "platform/ui/messageservice.h"
#include "testsupport/scripted.h"
#include "testsupport/uitest.h"
#include <QLineEdit>
#include <QPushButton>
#include <functional>

using testsupport::child;
using testsupport::leave;
using testsupport::type;

namespace {

const QString SaveQuestion = QStringLiteral("Czy chcesz zapisać zmiany?");

// Fixture on the branches test database with one stored branch F1, so that tests can open an
// existing record, collide with its code and read back what a save wrote.
class DlgOddzialTest : public branchestest::BranchesDb {
protected:
    void SetUp() override
    {
        BranchesDb::SetUp();
        // F1 fills every column the dialog shows, with LpWnioskuOd 100 and LpWnioskuDo 200 bound
        // as decimals, so each box can be checked against a known value.
        conn->execute(QStringLiteral("INSERT INTO T_ODDZIALY (Kod, Nazwa, AdrKod, AdrUlica, AdrMiasto, Aktywny, "
                                     "IdInstalacji, JednostkaOrganizacyjna, KomorkaOrganizacyjna, LpWnioskuOd, "
                                     "LpWnioskuDo) VALUES ('F1', 'Filia pierwsza', '80-001', 'DŁUGA 1', 'GDAŃSK', 1, "
                                     "'{1234}', 'JO1', 'KO1', ?, ?)"),
                      {Value(Decimal(100)), Value(Decimal(200))});
    }

    // Opens the dialog on the record (null: a new branch) and runs the script while it is open.
    void open(const QString &kod, const std::function<void(dlgOddzial &)> &script)
    {
        // The script is registered before Init, which shows the dialog; the script then plays the
        // user while the dialog is open, and cancel is read once Init has returned.
        s.expectDialog([&script](QDialog &d) { script(static_cast<dlgOddzial &>(d)); });
        // Only the code is set: an empty code opens a new branch, any other code makes the dialog
        // load that branch.
        auto record = std::make_shared<oddzialProps>();
        record->setKod(kod);
        dlgOddzial dlg;
        dlg.Init(record);
        cancel = dlg.Cancel();
    }
    static QLineEdit *box(dlgOddzial &d, const char *name) { return child<QLineEdit>(d, name); }
    static QPushButton *zapisz(dlgOddzial &d) { return child<QPushButton>(d, "cmdZapisz"); }
    // Reads one stored column as display text, so every check compares strings whatever the column
    // type; the column name is put into the SQL, the code is bound.
    QString storedText(const char *column, const QString &kod)
    {
        return conn->scalar(QStringLiteral("SELECT %1 FROM T_ODDZIALY WHERE Kod = ?").arg(QLatin1String(column)), {kod})
            .toDisplayString();
    }

    // Answers, in order, the dialogs and message boxes each test expects, with the answer the test
    // gives.
    testsupport::Scripted s;
    // True until a run of open() ends with the dialog saved.
    bool cancel = true;
};

TEST_F(DlgOddzialTest, ANewBranchIsTypedInAndSaved)
{
    open(QString(), [&](dlgOddzial &d) {
        EXPECT_EQ(d.windowTitle(), "Filia");
        EXPECT_TRUE(box(d, "txtKod")->isEnabled());
        EXPECT_EQ(box(d, "txtNazwa")->text(), "");
        // Zapisz stays disabled until something is typed.
        EXPECT_FALSE(zapisz(d)->isEnabled());
        type(box(d, "txtKod"), QStringLiteral("F2"));
        EXPECT_TRUE(zapisz(d)->isEnabled());
        type(box(d, "txtNazwa"), QStringLiteral("Filia Łąkowa"));
        type(box(d, "txtMiasto"), QStringLiteral("gdańsk"));
        type(box(d, "txtUlica"), QStringLiteral("ul. ŁĄKOWA 5"));
        type(box(d, "txtKodPocztowy"), QStringLiteral("80-100"));
        type(box(d, "txtKomorkaOrganizacyjna"), QStringLiteral("ko-2"));
        // The request-number range boxes are InNumeric and take plain key clicks.
        QTest::keyClicks(child<InNumeric>(d, "txtLpWnioskuOd"), QStringLiteral("1000"));
        QTest::keyClicks(child<InNumeric>(d, "txtLpWnioskuDo"), QStringLiteral("1999"));
        // Town and street in capitals as typed, the name and the codes as typed.
        EXPECT_EQ(box(d, "txtMiasto")->text(), "GDAŃSK");
        EXPECT_EQ(box(d, "txtUlica")->text(), "UL. ŁĄKOWA 5");
        EXPECT_EQ(box(d, "txtNazwa")->text(), "Filia Łąkowa");
        // Return in a text box presses the default button, Zapisz, which saves and closes without
        // a question.
        QTest::keyClick(box(d, "txtNazwa"), Qt::Key_Return);  // the default button
        EXPECT_FALSE(d.isVisible());
    });
    EXPECT_FALSE(cancel);
    EXPECT_EQ(storedText("Nazwa", "F2"), "Filia Łąkowa");
    EXPECT_EQ(storedText("AdrMiasto", "F2"), "GDAŃSK");
    EXPECT_EQ(storedText("AdrKod", "F2"), "80-100");
    EXPECT_EQ(storedText("KomorkaOrganizacyjna", "F2"), "ko-2");
    // The range is read back from the stored decimals, so 1000 shows as "1000".
    EXPECT_EQ(storedText("LpWnioskuOd", "F2"), "1000");
    EXPECT_EQ(storedText("LpWnioskuDo", "F2"), "1999");
    // A newly saved branch is stored as active.
    EXPECT_EQ(aktywny(QStringLiteral("F2")), 1);
}

TEST_F(DlgOddzialTest, AStoredBranchShowsItsValuesWithTheCodeLocked)
{
    // The lower-case "f1" still loads F1, and the code box shows the stored form.
    open(QStringLiteral("f1"), [&](dlgOddzial &d) {
        EXPECT_EQ(box(d, "txtKod")->text(), "F1");
        // The code of a stored branch cannot be changed.
        EXPECT_FALSE(box(d, "txtKod")->isEnabled());
        EXPECT_EQ(box(d, "txtNazwa")->text(), "Filia pierwsza");
        EXPECT_EQ(box(d, "txtKodPocztowy")->text(), "80-001");
        EXPECT_EQ(box(d, "txtUlica")->text(), "DŁUGA 1");
        EXPECT_EQ(box(d, "txtJednostkaOrganizacyjna")->text(), "JO1");
        EXPECT_EQ(box(d, "txtIdInstalacji")->text(), "{1234}");
        EXPECT_TRUE(box(d, "txtIdInstalacji")->isReadOnly());
        // Compared as a decimal, so how the number box formats its text does not matter.
        EXPECT_EQ(child<InNumeric>(d, "txtLpWnioskuOd")->GetNumber().toDecimal(), Decimal(100));
        EXPECT_FALSE(zapisz(d)->isEnabled());
        // Untouched, Esc closes at once.
        QTest::keyClick(&d, Qt::Key_Escape);
        EXPECT_FALSE(d.isVisible());
    });
    // Closing an untouched dialog keeps cancel true.
    EXPECT_TRUE(cancel);
}

TEST_F(DlgOddzialTest, ATextTooLongForItsFieldIsUndoneAsItIsTyped)
{
    const struct {
        const char *name;
        int longest;
    } cases[] = {{"txtKod", 15},   {"txtNazwa", 150}, {"txtKodPocztowy", 6},           {"txtUlica", 50},
                 {"txtMiasto", 40}, {"txtJednostkaOrganizacyjna", 16}, {"txtKomorkaOrganizacyjna", 12}};
    open(QString(), [&](dlgOddzial &d) {
        for (const auto &c : cases) {
            QLineEdit *edit = box(d, c.name);
            const QString full = QString(c.longest, QLatin1Char('1'));
            edit->setText(full);
            // One more key at the limit is undone, so the text stays at the limit.
            QTest::keyClick(edit, Qt::Key_7);
            EXPECT_EQ(edit->text(), full) << c.name;
            // A pasted text that is too long is undone the same way.
            edit->setText(full + QStringLiteral("99"));
            EXPECT_EQ(edit->text(), full) << c.name;
        }
        // A blank at the end is no character of the code.
        QTest::keyClick(box(d, "txtKod"), Qt::Key_Space);
        // The code takes a trailing blank after its 15 characters, so the box then holds 16.
        EXPECT_EQ(box(d, "txtKod")->text(), QString(15, QLatin1Char('1')) + QLatin1Char(' '));
        // The boxes were changed, so closing asks; No, with the flags 35, leaves without saving.
        s.expectMessage(SaveQuestion, ui::MsgNo, 35);
        d.close();
    });
    EXPECT_TRUE(cancel);
    // Only F1 is left in the table: nothing was saved.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM T_ODDZIALY")), 1);
}

TEST_F(DlgOddzialTest, PostalCodeTakesDigitsAndSingleDashesAndIsCleanedOnLeaving)
{
    open(QString(), [&](dlgOddzial &d) {
        QLineEdit *kod = box(d, "txtKodPocztowy");
        // Letters and punctuation are dropped as they are typed: "8a0b!" leaves "80".
        QTest::keyClicks(kod, QStringLiteral("8a0b!"));
        EXPECT_EQ(kod->text(), "80");
        // A second dash straight after a dash is refused, so "--" adds one.
        QTest::keyClicks(kod, QStringLiteral("--"));
        EXPECT_EQ(kod->text(), "80-");
        kod->setCursorPosition(2);  // just before the dash
        // A dash typed just before an existing dash is refused as well.
        QTest::keyClick(kod, Qt::Key_Minus);
        EXPECT_EQ(kod->text(), "80-");
        kod->setText(QStringLiteral("12--34"));
        // Leaving the box cleans what was pasted: "12--34" becomes "12-34".
        leave(kod);
        EXPECT_EQ(kod->text(), "12-34");
        s.expectMessage(SaveQuestion, ui::MsgNo);
        d.close();
    });
    const struct {
        const char *in;
        const char *out;
    } cases[] = {{"12--345", "12-345"}, {"1a-b-2", "1-2"}, {"-12", "-12"}, {"", ""}, {"ab", ""}};
    for (const auto &c : cases)
        EXPECT_EQ(dlgOddzial::ValidateKodPocztowy(QString::fromLatin1(c.in)), QString::fromLatin1(c.out)) << c.in;
}

TEST_F(DlgOddzialTest, RefusedRecordsKeepTheDialogOpenOnTheOffendingField)
{
    // With F1 deactivated, the test shows that a deleted branch still holds its code.
    conn->execute(QStringLiteral("UPDATE T_ODDZIALY SET Aktywny = 0"));
    open(QString(), [&](dlgOddzial &d) {
        // "f1" collides with "F1", so the code check ignores case.
        type(box(d, "txtKod"), QStringLiteral("f1"));  // a deleted branch still holds the code
        type(box(d, "txtNazwa"), QStringLiteral("Druga"));
        s.expectMessage(QStringLiteral("W bazie istnieje pozycja o takim kodzie!"), ui::MsgOk, 48);
        zapisz(d)->click();
        EXPECT_TRUE(d.isVisible());
        // After a refusal the focus is on the field that caused it.
        EXPECT_EQ(d.focusWidget(), box(d, "txtKod"));

        box(d, "txtKod")->setText(QStringLiteral("F3"));
        child<InNumeric>(d, "txtLpWnioskuOd")->setText(QStringLiteral("500"));
        child<InNumeric>(d, "txtLpWnioskuDo")->setText(QStringLiteral("500"));
        // Equal ends, 500 to 500, are refused: OD must be strictly below DO.
        s.expectMessage(QStringLiteral("Numer porządkowy OD musi być mniejszy od numeru porządkowego DO."), ui::MsgOk, 48);
        zapisz(d)->click();
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(d.focusWidget(), child<InNumeric>(d, "txtLpWnioskuDo"));

        // One end left open is a valid range.
        child<InNumeric>(d, "txtLpWnioskuOd")->setText(QString());
        zapisz(d)->click();
        EXPECT_FALSE(d.isVisible());
    });
    EXPECT_FALSE(cancel);
    EXPECT_EQ(storedText("LpWnioskuDo", "F3"), "500");
    EXPECT_EQ(storedText("LpWnioskuOd", "F3"), "0");
}

TEST_F(DlgOddzialTest, LeavingWithChangesAsksWhetherToSave)
{
    // Cancel keeps the dialog, No leaves without saving, Yes saves.
    const struct {
        int answer;
        bool closed;
        const char *stored;
    } cases[] = {{ui::MsgCancel, false, "Filia pierwsza"}, {ui::MsgNo, true, "Filia pierwsza"},
                 {ui::MsgYes, true, "Nowa nazwa"}};
    for (const auto &c : cases) {
        // Each case opens F1 afresh; the Yes case comes last, so the cases before it still find
        // the first name stored.
        open(QStringLiteral("F1"), [&](dlgOddzial &d) {
            box(d, "txtNazwa")->setText(QStringLiteral("Nowa nazwa"));
            s.expectMessage(SaveQuestion, c.answer, 35);
            QTest::keyClick(&d, Qt::Key_Escape);
            EXPECT_EQ(d.isVisible(), !c.closed) << c.answer;
            // After Cancel the dialog is still open; it is left through cmdAnuluj answering No, so
            // cancel stays true.
            if (d.isVisible()) {
                s.expectMessage(SaveQuestion, ui::MsgNo);
                child<QPushButton>(d, "cmdAnuluj")->click();
            }
        });
        // Only Yes saves, so only Yes ends with cancel false.
        EXPECT_EQ(cancel, c.answer != ui::MsgYes) << c.answer;
        EXPECT_EQ(storedText("Nazwa", "F1"), QString::fromUtf8(c.stored)) << c.answer;
    }
}

TEST_F(DlgOddzialTest, AFailedSaveKeepsWhatWasTyped)
{
    open(QString(), [&](dlgOddzial &d) {
        type(box(d, "txtKod"), QStringLiteral("F5"));
        type(box(d, "txtNazwa"), QStringLiteral("Piąta"));
        // Dropping the table while the dialog is open makes the save fail.
        conn->exec(QStringLiteral("DROP TABLE T_ODDZIALY"));
        // The message gives the database's reason after the bracket, and the expectation stops at
        // the bracket.
        s.expectMessage(QStringLiteral("Wystąpił błąd podczas zapisywania danych opisowych oddziału!\n["), ui::MsgOk, 48);
        zapisz(d)->click();
        EXPECT_TRUE(d.isVisible());
        // The dialog stays open with what was typed, so the user can try again.
        EXPECT_EQ(box(d, "txtNazwa")->text(), "Piąta");
        s.expectMessage(SaveQuestion, ui::MsgNo);
        child<QPushButton>(d, "cmdAnuluj")->click();
    });
    EXPECT_TRUE(cancel);
}

TEST_F(DlgOddzialTest, ABranchThatCannotBeLoadedIsNotOpened)
{
    // Without the table the branch cannot be loaded, so the error comes before any dialog.
    conn->exec(QStringLiteral("DROP TABLE T_ODDZIALY"));
    s.expectMessage(QStringLiteral("Wystąpił błąd podczas wczytywania danych opisowych oddzialu!"), ui::MsgOk, 48);
    auto record = std::make_shared<oddzialProps>();
    record->setKod(QStringLiteral("F1"));
    dlgOddzial dlg;
    // Init reports the error and returns without showing the dialog, leaving Cancel true.
    dlg.Init(record);  // no dialog is expected
    EXPECT_TRUE(dlg.Cancel());
}

}  // namespace
