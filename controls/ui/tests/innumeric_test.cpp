/*
 * Tests the InNumeric box in an activated window that also holds a plain line edit, so the focus
 * can move in and out as a Tab would move it. The tests cover what typing, pasting and setText let
 * in for a configured shape. They also cover the plain form on entry and the grouped, padded form
 * on leaving, the change signal and its cancel flag, and range reports. The rest covers loading
 * from Settings, the property setters and the debit/credit sign. Most tests use one of two
 * presets: money and a four-digit year without decimals.
 */
#include "controls/ui/innumeric.h"

#include "testsupport/uitest.h"
#include <QApplication>
#include <QClipboard>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

const QChar kGroup(0x00A0);  // the Polish grouping separator as Qt gives it

// Lets expected texts write the group separator as an underscore, so 1_234,50 stands for the
// grouped form.
QString grouped(QString s)
{
    return s.replace(QLatin1Char('_'), kGroup);
}

InNumeric::Settings money()
{
    InNumeric::Settings s;
    // Alignment_ 1 right-aligns, as the loading test checks; every other setting keeps its
    // default, which shows 0,00 and allows nine integer digits.
    s.Alignment_ = 1;
    return s;
}

InNumeric::Settings year()
{
    InNumeric::Settings s;
    s.Alignment_ = 1;
    s.IntegerPart = 4;
    s.DecimalPart = 0;
    // With AutoFormat 1 and no decimals, an emptied year stays empty on leaving, whereas money
    // shows 0,00.
    s.AutoFormat = 1;
    return s;
}

// A window with the box under test and a plain line edit to move the focus to.
class InNumericTest : public ::testing::Test {
protected:
    QWidget host;
    QLineEdit *other = nullptr;

    void SetUp() override
    {
        auto *layout = new QVBoxLayout(&host);
        other = new QLineEdit(&host);
        layout->addWidget(other);
        host.show();
        // setFocus gives real focus only in an active window; without activation, the focus
        // asserts in enter and leave would fail.
        ASSERT_TRUE(testsupport::activate(host));
    }

    InNumeric *make(const InNumeric::Settings &s)
    {
        // Each box is owned by host and added to its layout, so it is destroyed with the fixture.
        auto *box = new InNumeric(s, &host);
        host.layout()->addWidget(box);
        box->show();
        return box;
    }
    void enter(InNumeric *box)
    {
        // TabFocusReason makes this count as a real entry; popup and window-activation focus
        // changes are treated as no entry at all.
        box->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(box->hasFocus());
    }
    void leave()
    {
        other->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(other->hasFocus());
    }
    // Types into a box that has the focus, with the caret at the end.
    static void type(InNumeric *box, const QString &keys)
    {
        // end(false) moves the caret to the end without selecting, so the keys append instead of
        // replacing the selection made on entry.
        box->end(false);
        QTest::keyClicks(box, keys);
    }
};

TEST_F(InNumericTest, TypingTakesOnlyNumbersOfTheConfiguredShape)
{
    InNumeric *box = make(money());
    // Unfocused, the box shows the formatted zero; entering turns it into a plain, fully selected
    // 0.
    EXPECT_EQ(box->text(), QStringLiteral("0,00"));
    enter(box);
    EXPECT_EQ(box->text(), QStringLiteral("0"));
    EXPECT_EQ(box->selectedText(), QStringLiteral("0"));

    // Letters, the plus sign and the plain period are dropped, and the comma is taken as the
    // separator, giving 12,34.
    QTest::keyClicks(box, QStringLiteral("1a2+.,3x4"));  // the first digit replaces the selection
    EXPECT_EQ(box->text(), QStringLiteral("12,34"));

    type(box, QStringLiteral(","));  // a second separator is taken back
    EXPECT_EQ(box->text(), QStringLiteral("12,34"));
    type(box, QStringLiteral("5"));  // a third decimal too
    EXPECT_EQ(box->text(), QStringLiteral("12,34"));
    // The refused keys leave the caret at the end, at position 5.
    EXPECT_EQ(box->cursorPosition(), 5);

    // setText takes nine integer digits, while the tenth typed digit is refused, so the limit is
    // nine.
    box->setText(QStringLiteral("123456789"));
    type(box, QStringLiteral("0"));  // a tenth integer digit
    EXPECT_EQ(box->text(), QStringLiteral("123456789"));
}

TEST_F(InNumericTest, ARefusedChangeKeepsTheCaretWhereTheKeyLeftIt)
{
    InNumeric *box = make(money());
    enter(box);
    box->setText(QStringLiteral("12,34"));
    box->setCursorPosition(3);  // after the comma
    QTest::keyClick(box, Qt::Key_9, Qt::NoModifier);  // 12,934: three decimals
    EXPECT_EQ(box->text(), QStringLiteral("12,34"));
    // The 9 is taken back, but the caret stays where it would have been after it, at 4, with
    // nothing selected.
    EXPECT_EQ(box->cursorPosition(), 4);
    EXPECT_FALSE(box->hasSelectedText());
}

TEST_F(InNumericTest, CursorKeysDeleteAndUndoKeepWorking)
{
    InNumeric *box = make(money());
    enter(box);
    box->setText(QStringLiteral("12,5"));
    QTest::keyClick(box, Qt::Key_Home);
    QTest::keyClick(box, Qt::Key_Right);
    EXPECT_EQ(box->cursorPosition(), 1);
    // Delete after the 1 removes the 2, Backspace then removes the 1, and Ctrl+Z brings back the
    // previous text, 1,5.
    QTest::keyClick(box, Qt::Key_Delete);
    EXPECT_EQ(box->text(), QStringLiteral("1,5"));
    QTest::keyClick(box, Qt::Key_Backspace);
    EXPECT_EQ(box->text(), QStringLiteral(",5"));
    QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(box->text(), QStringLiteral("1,5"));
}

TEST_F(InNumericTest, ClipboardShortcutsPassAndPastedTextIsChecked)
{
    InNumeric *box = make(money());
    enter(box);
    box->setText(QStringLiteral("12,5"));
    box->selectAll();
    QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("12,5"));
    QTest::keyClick(box, Qt::Key_X, Qt::ControlModifier);
    // Cut leaves an empty text, which passes the check.
    EXPECT_EQ(box->text(), QString());

    QApplication::clipboard()->setText(QStringLiteral("345,67"));
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(box->text(), QStringLiteral("345,67"));

    box->selectAll();
    // A pasted text that fails the check is dropped whole, and the selected text stays in place.
    QApplication::clipboard()->setText(QStringLiteral("-5"));  // negatives are not allowed
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(box->text(), QStringLiteral("345,67"));

    InNumeric *y = make(year());
    enter(y);
    QApplication::clipboard()->setText(QStringLiteral("2 024"));  // a blank is no digit
    // Calling paste() directly goes through the same check as Ctrl+V.
    y->paste();
    EXPECT_EQ(y->text(), QString());
    QApplication::clipboard()->setText(QStringLiteral("2024"));
    y->paste();
    EXPECT_EQ(y->text(), QStringLiteral("2024"));
}

TEST_F(InNumericTest, FormattedWhenLeftPlainWhenEntered)
{
    InNumeric *box = make(money());
    enter(box);
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Backspace);
    EXPECT_EQ(box->text(), QString());
    leave();
    EXPECT_EQ(box->text(), QStringLiteral("0,00"));

    enter(box);
    QTest::keyClicks(box, QStringLiteral("1234,5"));
    leave();
    // On leaving, 1234,5 is grouped and padded to two decimals; entering brings back the plain
    // form exactly as typed.
    EXPECT_EQ(box->text(), grouped(QStringLiteral("1_234,50")));
    enter(box);
    EXPECT_EQ(box->text(), QStringLiteral("1234,5"));
    EXPECT_EQ(box->selectedText(), QStringLiteral("1234,5"));

    InNumeric *y = make(year());
    enter(y);
    type(y, QStringLiteral("20,24"));  // no decimals: the comma key does nothing
    EXPECT_EQ(y->text(), QStringLiteral("2024"));
    y->selectAll();
    QTest::keyClick(y, Qt::Key_Backspace);
    leave();
    EXPECT_EQ(y->text(), QString());  // an empty year stays empty

    InNumeric::Settings numbers = year();
    numbers.IntegerPart = 12;
    numbers.AutoFormat = 3;
    numbers.CustomFormat = QStringLiteral("############");
    InNumeric *lp = make(numbers);
    enter(lp);
    type(lp, QStringLiteral("1234567"));
    leave();
    EXPECT_EQ(lp->text(), QStringLiteral("1234567"));  // the pattern never applies without decimals
}

TEST_F(InNumericTest, AContextMenuOrAnotherWindowIsNoLeaving)
{
    InNumeric *box = make(money());
    enter(box);
    box->setText(QStringLiteral("1234,5"));
    // Popup and window-activation focus changes neither format on leaving nor unformat on entry;
    // only the real leave afterwards formats.
    for (Qt::FocusReason reason : {Qt::PopupFocusReason, Qt::ActiveWindowFocusReason}) {
        QFocusEvent out(QEvent::FocusOut, reason);
        QApplication::sendEvent(box, &out);
        EXPECT_EQ(box->text(), QStringLiteral("1234,5")) << reason;
        QFocusEvent in(QEvent::FocusIn, reason);
        QApplication::sendEvent(box, &in);
        EXPECT_EQ(box->text(), QStringLiteral("1234,5")) << reason;
    }
    leave();
    EXPECT_EQ(box->text(), grouped(QStringLiteral("1_234,50")));
}

TEST_F(InNumericTest, TextSetByCodeIsCheckedButNotFormatted)
{
    InNumeric *box = make(money());
    int changes = 0;
    // The change signal carries a bool pointer through which a handler may cancel; here it only
    // counts the signals.
    QObject::connect(box, &InNumeric::change, box, [&](bool *) { ++changes; });

    box->setText(QStringLiteral("12,5"));
    EXPECT_EQ(box->text(), QStringLiteral("12,5"));
    EXPECT_EQ(changes, 1);

    box->setText(QStringLiteral("1,234"));  // three decimals in a two-decimal box
    EXPECT_EQ(box->text(), QStringLiteral("12,5"));

    // The box's own formatted form is taken as its plain number (a second change).
    changes = 0;
    box->setText(grouped(QStringLiteral("1_234,56")));
    EXPECT_EQ(box->text(), QStringLiteral("1234,56"));
    EXPECT_EQ(changes, 2);
    // FormatNumber gives the formatted form back without any focus change.
    box->FormatNumber();
    EXPECT_EQ(box->text(), grouped(QStringLiteral("1_234,56")));
}

TEST_F(InNumericTest, CancelInChangeRestoresTheText)
{
    InNumeric *box = make(money());
    enter(box);
    box->setText(QStringLiteral("7"));
    bool refuse = true;
    QStringList seen;
    // The handler sees the new text already in the box, and setting Cancel puts the previous text
    // back; typing and setText behave alike.
    QObject::connect(box, &InNumeric::change, box, [&](bool *Cancel) {
        seen << box->text();
        *Cancel = refuse;
    });
    type(box, QStringLiteral("8"));
    EXPECT_EQ(box->text(), QStringLiteral("7"));
    box->setText(QStringLiteral("9"));
    EXPECT_EQ(box->text(), QStringLiteral("7"));
    EXPECT_EQ(seen, (QStringList{QStringLiteral("78"), QStringLiteral("9")}));

    // The refused texts never reached the undo ring: a later refusal goes back to 7.
    refuse = false;
    // The text 1,999 fails the shape check rather than the handler, and the box still lands on 7.
    box->setText(QStringLiteral("1,999"));
    EXPECT_EQ(box->text(), QStringLiteral("7"));
}

TEST_F(InNumericTest, OutOfRangeIsReportedNeverRefused)
{
    InNumeric::Settings s = year();
    s.ValMAX = Value(2050);
    InNumeric *y = make(s);
    QSignalSpy spy(y, &InNumeric::RangeError);
    enter(y);
    // RangeError's first argument is true above ValMAX and false below ValMIN. Its second argument
    // depends on the cause: 3 after typing or setText, 1 on leaving, and 4 after a bound is set.
    // The text itself is never changed.
    type(y, QStringLiteral("2051"));
    EXPECT_EQ(y->text(), QStringLiteral("2051"));
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.takeFirst(), (QVariantList{true, 3}));
    leave();
    EXPECT_EQ(y->text(), QStringLiteral("2051"));
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.takeFirst(), (QVariantList{true, 1}));

    // Setting a bound checks the text against both bounds.
    y->setValMIN(Value(QStringLiteral("1980")));
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.takeFirst(), (QVariantList{true, 4}));
    // 1970 is below the new minimum, so it is reported with false, and the text is kept.
    y->setText(QStringLiteral("1970"));
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.takeFirst(), (QVariantList{false, 3}));
    // Setting the maximum rechecks the text, and 1970 is still below 1980.
    y->setValMAX(Value(QStringLiteral("2000")));
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.takeFirst(), (QVariantList{false, 4}));
    EXPECT_EQ(y->text(), QStringLiteral("1970"));

    // A bound without digits is no bound.
    y->setValMIN(Value());
    // The text brak has no digits, so ValMAX becomes empty, and FormatNumber then reports nothing.
    y->setValMAX(Value(QStringLiteral("brak")));
    EXPECT_TRUE(y->ValMAX().isEmpty());
    y->FormatNumber();
    EXPECT_EQ(spy.count(), 0);

    // Year boxes store their bounds as empty texts: no bound either.
    InNumeric::Settings stored = year();
    stored.ValMAX = Value(QString());
    stored.ValMIN = Value(QString());
    InNumeric *z = make(stored);
    QSignalSpy spyZ(z, &InNumeric::RangeError);
    z->setText(QStringLiteral("9999"));
    z->FormatNumber();
    EXPECT_EQ(spyZ.count(), 0);
}

TEST_F(InNumericTest, LoadingPutsTheStoredTextInWithoutAChange)
{
    // Default-constructed and then loaded, the box takes the stored text without a change signal,
    // even while locked.
    InNumeric box;  // a box created by a form file, configured afterwards
    QSignalSpy changes(&box, &InNumeric::change);
    InNumeric::Settings s = year();
    s.Text = QStringLiteral("2000");
    s.Locked = true;
    box.load(s);
    EXPECT_EQ(box.text(), QStringLiteral("2000"));
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(box.SignAreaLen(), 2);
    EXPECT_EQ(box.alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    // setAlignment_ 2 centres the text.
    box.setAlignment_(2);
    EXPECT_EQ(box.alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);

    InNumeric::Settings amount = money();
    amount.Text = QStringLiteral("1234,5");
    InNumeric *a = make(amount);
    // Loading formats the stored text at once while the box has no focus.
    EXPECT_EQ(a->text(), grouped(QStringLiteral("1_234,50")));
}

TEST_F(InNumericTest, ALockedBoxKeepsItsTextOnFocusAndIsFormattedOnLeaving)
{
    InNumeric::Settings s = money();
    s.Locked = true;
    InNumeric *box = make(s);
    box->setText(QStringLiteral("5"));
    enter(box);
    // A locked box keeps its plain text on entry and refuses typed keys, yet leaving still formats
    // it.
    EXPECT_EQ(box->text(), QStringLiteral("5"));
    QTest::keyClicks(box, QStringLiteral("7"));
    EXPECT_EQ(box->text(), QStringLiteral("5"));
    leave();
    EXPECT_EQ(box->text(), QStringLiteral("5,00"));
}

TEST_F(InNumericTest, GetNumber)
{
    InNumeric *box = make(money());
    // An empty box returns GetNumber's argument unchanged, including a null Value.
    box->setText(QString());
    EXPECT_EQ(box->GetNumber(Value(QStringLiteral("pusto"))), Value(QStringLiteral("pusto")));
    EXPECT_TRUE(box->GetNumber(Value::null()).isNull());
    box->setText(QStringLiteral("12,5"));
    // The same Decimal comes back whether the text is plain or formatted.
    EXPECT_EQ(box->GetNumber(), Value(Decimal::fromParts(125, 1)));
    box->FormatNumber();
    EXPECT_EQ(box->GetNumber(), Value(Decimal::fromParts(125, 1)));

    InNumeric::Settings s = money();
    s.NegativeValsAllowed = true;
    InNumeric *neg = make(s);
    neg->setText(QStringLiteral("-"));  // a lone minus passes and holds no number
    EXPECT_EQ(neg->text(), QStringLiteral("-"));
    // A lone minus yields an empty Value, not the argument 1.
    EXPECT_TRUE(neg->GetNumber(Value(1)).isEmpty());
}

TEST_F(InNumericTest, MinusOnlyWhenAllowedAtTheStartAndOnce)
{
    InNumeric *plain = make(money());
    enter(plain);
    plain->setText(QStringLiteral("5"));
    plain->home(false);
    // Without NegativeValsAllowed, the minus is refused even at the start.
    QTest::keyClick(plain, Qt::Key_Minus);
    EXPECT_EQ(plain->text(), QStringLiteral("5"));

    InNumeric::Settings s = money();
    s.NegativeValsAllowed = true;
    InNumeric *box = make(s);
    enter(box);
    box->setText(QStringLiteral("5"));
    type(box, QStringLiteral("-"));  // not at the start
    EXPECT_EQ(box->text(), QStringLiteral("5"));
    box->home(false);
    QTest::keyClick(box, Qt::Key_Minus);
    EXPECT_EQ(box->text(), QStringLiteral("-5"));
    box->home(false);
    QTest::keyClick(box, Qt::Key_Minus);  // already has one
    EXPECT_EQ(box->text(), QStringLiteral("-5"));
    leave();
    // The minus survives formatting on leaving.
    EXPECT_EQ(box->text(), QStringLiteral("-5,00"));
}

TEST_F(InNumericTest, HostKeyHandlersSeeAndMayChangeTheKeys)
{
    InNumeric *box = make(money());
    enter(box);
    box->setText(QString());
    // KeyPress receives the character by pointer, and rewriting it types another one, so 1 arrives
    // as 7.
    QObject::connect(box, &InNumeric::KeyPress, box, [](int *KeyAscii) {
        if (*KeyAscii == '1')
            *KeyAscii = '7';
    });
    QList<int> downs;
    // KeyDown receives each key's code before the box acts on it; setting the code to 0, as for
    // F5, makes the box ignore the key.
    QObject::connect(box, &InNumeric::KeyDown, box, [&](int *KeyCode, Qt::KeyboardModifiers) {
        downs << *KeyCode;
        if (*KeyCode == Qt::Key_F5)
            *KeyCode = 0;
    });
    type(box, QStringLiteral("12"));
    QTest::keyClick(box, Qt::Key_F5);
    EXPECT_EQ(box->text(), QStringLiteral("72"));
    EXPECT_EQ(downs, (QList<int>{Qt::Key_1, Qt::Key_2, Qt::Key_F5}));

    // The keypad's separator key types the locale's comma.
    QTest::keyClick(box, Qt::Key_Period, Qt::KeypadModifier);
    EXPECT_EQ(box->text(), QStringLiteral("72,"));
}

TEST_F(InNumericTest, PropertySettersCorrectTheirValues)
{
    InNumeric *box = make(money());
    const struct {
        int set;
        int got;
    } lengths[] = {{1, 2}, {30, 25}, {2, 2}, {25, 25}, {7, 7}};
    for (const auto &l : lengths) {
        box->setUndoBufferLength(l.set);
        EXPECT_EQ(box->UndoBufferLength(), l.got) << l.set;
    }
    // An empty round symbol falls back to ~, and a longer one keeps only its first character.
    box->setRoundSymbol(QString());
    EXPECT_EQ(box->RoundSymbol(), QStringLiteral("~"));
    box->setRoundSymbol(QStringLiteral("ab"));
    EXPECT_EQ(box->RoundSymbol(), QStringLiteral("a"));
    // The text debet becomes D, its first letter in upper case; an empty text stays empty.
    box->setDbCdKeyDebet(QStringLiteral("debet"));
    EXPECT_EQ(box->DbCdKeyDebet(), QStringLiteral("D"));
    box->setDbCdKeyDebet(QString());
    EXPECT_EQ(box->DbCdKeyDebet(), QString());
    // A default without digits is dropped, and 0012,50 is normalised to 12,5.
    box->setDefaultWhenEmpty(QStringLiteral("brak"));
    EXPECT_EQ(box->DefaultWhenEmpty(), QString());
    box->setDefaultWhenEmpty(QStringLiteral("0012,50"));
    EXPECT_EQ(box->DefaultWhenEmpty(), QStringLiteral("12,5"));
}

TEST_F(InNumericTest, DefaultWhenEmptyRoundSymbolAndRestoreDefault)
{
    InNumeric::Settings s = year();
    s.DecimalPart = 1;
    s.DefaultWhenEmpty = QStringLiteral("3");
    s.RoundSymbolShow = true;
    s.Default = QStringLiteral("4,5");
    InNumeric *box = make(s);
    // While empty, the box shows DefaultWhenEmpty formatted to one decimal behind the round
    // symbol; on entry it shows 3 plain.
    EXPECT_EQ(box->text(), QStringLiteral("~3,0"));
    enter(box);
    EXPECT_EQ(box->text(), QStringLiteral("3"));
    // RestoreDefault puts in Default, 4,5, not DefaultWhenEmpty.
    box->RestoreDefault();
    EXPECT_EQ(box->text(), QStringLiteral("4,5"));
    leave();
    EXPECT_EQ(box->text(), QStringLiteral("~4,5"));
    box->setText(QStringLiteral("~7,0"));  // the round symbol may lead the text
    EXPECT_EQ(box->text(), QStringLiteral("~7,0"));
    // The leading ~ is skipped when the number is read.
    EXPECT_EQ(box->GetNumber(), Value(Decimal(7)));
}

TEST_F(InNumericTest, ZerosOnlyCustomFormatIsDecidedByTheLastBoxLoaded)
{
    const struct {
        int mode;
        const char *pattern;
        bool flag;
    } cases[] = {{3, "000", true}, {3, "############", false}, {3, "", true}, {1, "000", false}};
    for (const auto &c : cases) {
        InNumeric::Settings s = year();
        s.AutoFormat = c.mode;
        s.CustomFormat = QString::fromLatin1(c.pattern);
        // Constructing from Settings sets the shared flag, which outlives the box destroyed at the
        // end of each pass.
        InNumeric box(s);
        EXPECT_EQ(InputNumeric::ZerosOnlyCustomFormat(), c.flag) << c.pattern;
    }
    InNumeric::Settings zeros = year();
    zeros.AutoFormat = 3;
    zeros.CustomFormat = QStringLiteral("0000");
    zeros.Text = QStringLiteral("42");
    InNumeric *box = make(zeros);
    // Loading formats the text before it sets the flag: the previous box's flag held.
    EXPECT_EQ(box->text(), QStringLiteral("42"));
    box->FormatNumber();
    // Under the flag, FormatNumber pads 42 to the four zeros of the pattern.
    EXPECT_EQ(box->text(), QStringLiteral("0042"));
    enter(box);
    EXPECT_EQ(box->text(), QStringLiteral("0042"));  // no editing form under the flag
    make(year());  // the next box loaded clears the flag for all
    EXPECT_FALSE(InputNumeric::ZerosOnlyCustomFormat());
}

TEST_F(InNumericTest, DebitCreditSign)
{
    InNumeric::Settings s = money();
    s.DbCdSignShow = true;
    InNumeric *box = make(s);
    enter(box);
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClick(box, Qt::Key_5);
    // With the sign shown, a typed number gets H after a blank and counts as credit.
    EXPECT_EQ(box->text(), QStringLiteral("5 H"));
    EXPECT_EQ(box->CdDbSignGet(), InNumeric::SignCredit);
    // The letter keys S and H switch the sign in place without entering the number.
    QTest::keyClick(box, Qt::Key_S);
    EXPECT_EQ(box->text(), QStringLiteral("5 S"));
    box->end(false);
    QTest::keyClick(box, Qt::Key_Right);
    EXPECT_LE(box->cursorPosition(), 1);  // the caret stays out of the sign area
    QTest::keyClick(box, Qt::Key_H);
    EXPECT_EQ(box->text(), QStringLiteral("5 H"));
    leave();
    EXPECT_EQ(box->text(), QStringLiteral("5,00 H"));
    EXPECT_EQ(box->GetNumber(), Value(Decimal(5)));

    box->SetNewText(Value(0), false, true);  // zero: blanks in place of the sign
    box->FormatNumber();
    EXPECT_EQ(box->text(), QStringLiteral("0,00   "));

    // Without the sign shown a trailing letter is no sign: it is refused.
    InNumeric *plain = make(money());
    plain->setText(QStringLiteral("5"));
    plain->setText(QStringLiteral("5h"));
    // The refused 5h leaves the earlier text, 5.
    EXPECT_EQ(plain->text(), QStringLiteral("5"));
}

}  // namespace
