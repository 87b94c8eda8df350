/*
 * A QLineEdit for numbers, set up from a Settings record by load. Focus-in resets the undo ring
 * and runs HandleInput's entry step; focus-out and FormatNumber run its leaving step. Each typed
 * character passes the KeyDown and KeyPress signals and the key filter before the line edit sees
 * it. ITSFormatCurNumRet builds the shown text from the mode, pattern, round symbol and
 * debit/credit settings. load also sets the process-wide zeros-only flag that every box's
 * formatting reads.
 */
#include "controls/ui/innumeric.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <algorithm>

using namespace InputNumeric;

namespace {

constexpr int kMinUndo = 2;
constexpr int kMaxUndo = 25;

Value numberValue(const Number &n)
{
    return n ? Value(*n) : Value();
}

// An empty pattern counts as zeros only, since all_of holds over no characters.
bool zerosOnly(const QString &pattern)
{
    return std::all_of(pattern.begin(), pattern.end(), [](QChar c) { return c == QLatin1Char('0'); });
}

}  // namespace

InNumeric::InNumeric(QWidget *parent) : InNumeric(Settings{}, parent) {}

InNumeric::InNumeric(const Settings &settings, QWidget *parent) : QLineEdit(parent)
{
    setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    connect(this, &QLineEdit::textChanged, this, &InNumeric::onTextChanged);
    load(settings);
}

void InNumeric::load(const Settings &s)
{
    // The order matters: the alignment first; the text enters the undo ring before the
    // box, so putting it into the box is no user change; the text is formatted before
    // the debit/credit settings are read, so that first formatting never shows a sign.
    m_Alignment = s.Alignment_;
    applyAlignment();
    m_UndoBufferLength = std::clamp(s.UndoBufferLength, kMinUndo, kMaxUndo);
    UndoBufferReset(s.Text);
    m_Default = s.Default;
    m_SelectOnGotFocus = s.SelectOnGotFocus;
    if (s.BackColor || s.ForeColor) {
        QPalette p = palette();
        if (s.BackColor)
            p.setColor(QPalette::Base, *s.BackColor);
        if (s.ForeColor)
            p.setColor(QPalette::Text, *s.ForeColor);
        setPalette(p);
    }
    setEnabled(s.Enabled);
    QFont f = font();
    f.setBold(s.FontBold);
    setFont(f);
    setText(s.Text);
    // A length of 0 or less gives 32767, the line edit's own default cap.
    setMaxLength(s.MaxLength > 0 ? s.MaxLength : 32767);
    setReadOnly(s.Locked);
    setToolTip(s.ToolTipText);
    m_ValMAX = s.ValMAX;
    m_ValMIN = s.ValMIN;
    m_NegativeValsAllowed = s.NegativeValsAllowed;
    m_IntegerPart = s.IntegerPart;
    m_DecimalPart = s.DecimalPart;
    m_AutoFormat = s.AutoFormat;
    m_CustomFormat = s.CustomFormat;
    m_RoundSymbol = s.RoundSymbol;
    CorrectRoundSymbol(m_RoundSymbol);
    m_RoundSymbolShow = s.RoundSymbolShow;
    m_DefaultWhenEmpty = s.DefaultWhenEmpty;
    ITSFormatCurNum();
    m_DbCdSignShow = s.DbCdSignShow;
    m_DbCdSignCredit = s.DbCdSignCredit;
    m_DbCdSignDebet = s.DbCdSignDebet;
    m_DbCdKeyCredit = s.DbCdKeyCredit;
    m_DbCdKeyDebet = s.DbCdKeyDebet;
    // Wide enough for the longer sign plus one blank: with two-character signs it is 3.
    m_SignAreaLen = int(std::max(m_DbCdSignCredit.size(), m_DbCdSignDebet.size())) + 1;
    SetZerosOnlyCustomFormat(m_AutoFormat == 3 && zerosOnly(m_CustomFormat));
}

// --- properties

void InNumeric::setAlignment_(int alignment)
{
    m_Alignment = alignment;
    applyAlignment();
}

void InNumeric::applyAlignment()
{
    Qt::Alignment h = Qt::AlignLeft;
    if (m_Alignment == 1)
        h = Qt::AlignRight;
    else if (m_Alignment == 2)
        h = Qt::AlignHCenter;
    setAlignment(h | Qt::AlignVCenter);
}

void InNumeric::setUndoBufferLength(int length)
{
    m_UndoBufferLength = std::clamp(length, kMinUndo, kMaxUndo);
    UndoBufferReset(text());
}

void InNumeric::RestoreDefault()
{
    setText(m_Default);
}

void InNumeric::setValMAX(const Value &bound)
{
    m_ValMAX = numberValue(ParseNumber(bound));
    CheckRange(SourceBound);
}

void InNumeric::setValMIN(const Value &bound)
{
    m_ValMIN = numberValue(ParseNumber(bound));
    CheckRange(SourceBound);
}

void InNumeric::setRoundSymbol(const QString &symbol)
{
    m_RoundSymbol = symbol;
    CorrectRoundSymbol(m_RoundSymbol);
}

void InNumeric::setDefaultWhenEmpty(const QString &number)
{
    // A non-empty default is stored as its plain text, so "12,50" is kept as "12,5", and a text
    // without a digit becomes "".
    m_DefaultWhenEmpty = number.isEmpty() ? number : PlainText(ParseNumber(Value(number)));
}

void InNumeric::CorrectRoundSymbol(QString &symbol)
{
    // Only the first character is kept, and an empty symbol becomes "~", so the symbol always has
    // exactly one character.
    if (symbol.size() > 1)
        symbol = symbol.left(1);
    else if (symbol.isEmpty())
        symbol = QStringLiteral("~");
}

QString InNumeric::keyOf(const QString &key)
{
    // Only the first character counts, upper-cased; an empty key gives "".
    return key.left(1).toUpper();
}

// --- public operations

void InNumeric::FormatNumber()
{
    // The same step as leaving the box, but with no lost-focus signal and with m_focusHeld left
    // untouched.
    int none = 0;
    HandleInput(FocusOut, none);
}

Value InNumeric::GetNumber(const Value &RetValWhenNULL) const
{
    // An empty box gives the caller's value back as it is; a text without any digit gives an empty
    // Value.
    if (text().isEmpty())
        return RetValWhenNULL;
    return numberValue(ParseNumber(Value(StripSign(text()))));
}

QString InNumeric::ITSFormatCurNumRet(const QString &inpval) const
{
    Number x = ParseNumber(Value(StripSign(inpval)));
    QString result;
    // Mode 0 is money, and no value shows as 0,00. The other modes fall back to DefaultWhenEmpty;
    // failing that they pass no value, which FormatByMode shows as "".
    if (m_AutoFormat == 0) {
        if (!x)
            x = Decimal(0);
        result = FormatMoney(Value(*x));
    } else {
        if (!x && !m_DefaultWhenEmpty.isEmpty())
            x = ParseNumber(Value(m_DefaultWhenEmpty));
        result = FormatByMode(numberValue(x), m_DecimalPart, m_AutoFormat, m_CustomFormat);
    }
    // The round symbol goes only before a non-empty text, so an empty box never shows the symbol
    // alone.
    if (!result.isEmpty() && m_RoundSymbolShow)
        result = m_RoundSymbol + result;
    if (m_DbCdSignShow) {
        const int sign = CdDbSignGet();
        // No sign, no value or zero get m_SignAreaLen + 1 blanks instead of a blank followed by
        // the sign text.
        if (sign == SignNone || !x || x->isZero())
            result += QString(m_SignAreaLen + 1, QLatin1Char(' '));
        else
            result += QLatin1Char(' ') + signText(sign);
    }
    return result;
}

void InNumeric::ITSFormatCurNum()
{
    writeOwn(ITSFormatCurNumRet(text()));
}

void InNumeric::UndoBufferPush(const QString &t)
{
    // The ring wraps around: with length 3 the pushes land at 1, 2, then 0, and each one
    // overwrites the oldest entry.
    m_UndoPos = (m_UndoPos + 1) % int(m_UndoBuffer.size());
    m_UndoBuffer[m_UndoPos] = t;
}

void InNumeric::UndoBufferReset(const QString &t)
{
    m_UndoBuffer.assign(m_UndoBufferLength, QString());
    m_UndoBuffer[0] = t;
    m_UndoPos = 0;
}

void InNumeric::Undo()
{
    const int caret = cursorPosition();
    const QString restored = m_UndoBuffer[m_UndoPos];
    setText(restored);  // equal to the ring's entry: the change handler stays silent
    setCursorPosition(std::min(caret, int(restored.size())));
    CorrectSelection();
}

// --- events of the box

void InNumeric::focusInEvent(QFocusEvent *e)
{
    QLineEdit::focusInEvent(e);
    // A focus-out for a popup or a window switch returns before clearing m_focusHeld, so the
    // focus-in that follows is no new entry: the undo ring reset and HandleInput's entry step are
    // both skipped.
    if (m_focusHeld)
        return;
    m_focusHeld = true;
    UndoBufferReset(text());
    int none = 0;
    HandleInput(FocusIn, none);
    emit ITSGotFocus();
}

void InNumeric::focusOutEvent(QFocusEvent *e)
{
    QLineEdit::focusOutEvent(e);
    // A context menu or a switch to another window is no leaving of the box.
    if (e->reason() == Qt::PopupFocusReason || e->reason() == Qt::ActiveWindowFocusReason)
        return;
    if (!m_focusHeld)
        return;
    m_focusHeld = false;
    int none = 0;
    HandleInput(FocusOut, none);
    emit ITSLostFocus();
}

void InNumeric::keyPressEvent(QKeyEvent *e)
{
    CorrectSelection();
    int keyCode = e->key();
    emit KeyDown(&keyCode, e->modifiers());
    // A KeyDown handler that sets the code to 0 swallows the key.
    if (keyCode == 0) {
        e->accept();
        return;
    }
    const QString typed = e->text();
    const bool keypadSeparator = (e->modifiers() & Qt::KeypadModifier)
                                 && (e->key() == Qt::Key_Period || e->key() == Qt::Key_Comma);
    // Keys without a character (cursor keys, Delete, F-keys) and the Ctrl shortcuts
    // (copy, cut, paste, undo, select all) go to the line edit; what they change is
    // still checked by the change handler.
    if (!keypadSeparator
        && (typed.isEmpty() || typed.at(0).unicode() == 127
            || (e->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)))) {
        QLineEdit::keyPressEvent(e);
        return;
    }
    // The keypad's separator key types the locale's separator, whatever the layout gives.
    fetchSeparator();
    const int original = keypadSeparator ? separatorChar().unicode() : typed.at(0).unicode();
    int key = original;
    emit KeyPress(&key);
    // A KeyPress handler may change the character or set it to 0. Only a non-zero character
    // reaches the key filter, which may do the same.
    if (key != 0)
        HandleInput(KeyFilter, key);
    if (key == 0) {
        e->accept();
        return;
    }
    // Only an unchanged key that is not the keypad separator keeps the original event. A changed
    // key or the keypad separator is sent as a new event that carries the final character without
    // the keypad modifier, and that event's acceptance is copied back.
    if (key == original && !keypadSeparator) {
        QLineEdit::keyPressEvent(e);
        return;
    }
    QKeyEvent replaced(e->type(), e->key(), e->modifiers() & ~Qt::KeypadModifier,
                       QString(QChar(char16_t(key))), e->isAutoRepeat(), e->count());
    QLineEdit::keyPressEvent(&replaced);
    e->setAccepted(replaced.isAccepted());
}

void InNumeric::keyReleaseEvent(QKeyEvent *e)
{
    // The line edit handles the event first, so CorrectSelection works on the caret and selection
    // it has just set; the mouse handlers below keep the same order.
    QLineEdit::keyReleaseEvent(e);
    CorrectSelection();
}

void InNumeric::mouseReleaseEvent(QMouseEvent *e)
{
    QLineEdit::mouseReleaseEvent(e);
    CorrectSelection();
}

void InNumeric::mouseDoubleClickEvent(QMouseEvent *e)
{
    QLineEdit::mouseDoubleClickEvent(e);
    CorrectSelection();
}
