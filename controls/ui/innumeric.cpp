#include "controls/ui/innumeric.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <algorithm>

using namespace InputNumeric;

namespace {

constexpr int kMinUndo = 2;
constexpr int kMaxUndo = 25;

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

Value numberValue(const Number &n)
{
    return n ? Value(*n) : Value();
}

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
    m_DefaultWhenEmpty = number.isEmpty() ? number : PlainText(ParseNumber(Value(number)));
}

void InNumeric::CorrectRoundSymbol(QString &symbol)
{
    if (symbol.size() > 1)
        symbol = symbol.left(1);
    else if (symbol.isEmpty())
        symbol = QStringLiteral("~");
}

QString InNumeric::keyOf(const QString &key)
{
    return key.left(1).toUpper();
}

// --- public operations

void InNumeric::FormatNumber()
{
    int none = 0;
    HandleInput(FocusOut, none);
}

Value InNumeric::GetNumber(const Value &RetValWhenNULL) const
{
    if (text().isEmpty())
        return RetValWhenNULL;
    return numberValue(ParseNumber(Value(StripSign(text()))));
}

QString InNumeric::ITSFormatCurNumRet(const QString &inpval) const
{
    Number x = ParseNumber(Value(StripSign(inpval)));
    QString result;
    if (m_AutoFormat == 0) {
        if (!x)
            x = Decimal(0);
        result = FormatMoney(Value(*x));
    } else {
        if (!x && !m_DefaultWhenEmpty.isEmpty())
            x = ParseNumber(Value(m_DefaultWhenEmpty));
        result = FormatByMode(numberValue(x), m_DecimalPart, m_AutoFormat, m_CustomFormat);
    }
    if (!result.isEmpty() && m_RoundSymbolShow)
        result = m_RoundSymbol + result;
    if (m_DbCdSignShow) {
        const int sign = CdDbSignGet();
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

// --- debit/credit sign

QString InNumeric::signText(int sign) const
{
    return sign == SignCredit ? m_DbCdSignCredit : m_DbCdSignDebet;
}

int InNumeric::CdDbSignGet() const
{
    // Without the sign shown the text has no sign area: a letter pasted at its end is
    // an error of the text, not a sign.
    if (!m_DbCdSignShow)
        return SignNone;
    QString t = TrimBlanks(text());
    if (t.size() >= m_SignAreaLen)
        t = t.right(m_SignAreaLen);
    if (t.contains(m_DbCdSignCredit, Qt::CaseInsensitive))
        return SignCredit;
    if (t.contains(m_DbCdSignDebet, Qt::CaseInsensitive))
        return SignDebet;
    return SignNone;
}

QString InNumeric::StripSign(const QString &t) const
{
    if (CdDbSignGet() != SignNone && t.size() >= m_SignAreaLen)
        return t.left(t.size() - m_SignAreaLen);
    return TrimBlanks(t);
}

void InNumeric::CdDbSignSet(int newsign)
{
    if (!m_DbCdSignShow)
        return;
    const QString s = TrimBlanks(StripSign(text()));
    const Number n = ParseNumber(Value(s));
    if (!s.isEmpty() && n && !n->isZero())
        SetNewText(Value(s), true, true, newsign);
}

void InNumeric::SetNewText(const Value &newval, bool /*formatit*/, bool noevent, std::optional<int> CdDbSign)
{
    m_NoEvent = noevent;
    QString p;
    if (!NzTrim(newval).isEmpty())
        p = PlainText(ParseNumber(newval));
    if (CdDbSign && !p.isEmpty() && m_DbCdSignShow)
        p += QLatin1Char(' ') + (*CdDbSign == SignCredit ? m_DbCdSignCredit : m_DbCdSignDebet);
    const int size = int(p.size());
    const int start = std::min(hasSelectedText() ? selectionStart() : cursorPosition(), size);
    const int length = std::min(int(selectedText().size()), size - start);
    setText(p);
    if (length > 0)
        setSelection(start, length);
    else
        setCursorPosition(start);
    CorrectSelection();
    m_NoEvent = false;
    int none = 0;
    HandleInput(ChangeCheck, none);  // range-checks an accepted text; never takes it back
}

void InNumeric::CorrectSelection()
{
    if (!m_DbCdSignShow)
        return;
    const QString t = text();
    const int end = CdDbSignGet() != SignNone ? int(t.size()) - m_SignAreaLen : int(TrimBlanks(t).size());
    const int limit = std::max(end, 0);
    if (!hasSelectedText()) {
        if (cursorPosition() > end)
            setCursorPosition(limit);
        return;
    }
    const int start = selectionStart();
    const int stop = start + int(selectedText().size());
    if (start > end)
        setCursorPosition(limit);
    else if (stop > end)
        setSelection(start, std::max(end - start, 0));
}

// --- the editing core

void InNumeric::writeOwn(const QString &t)
{
    m_NoEvent = true;
    setText(t);
    m_NoEvent = false;
}

QChar InNumeric::separatorChar() const
{
    return m_DecimalSeparator.isEmpty() ? QChar() : m_DecimalSeparator.at(0);
}

void InNumeric::fetchSeparator()
{
    if (m_DecimalSeparator.isEmpty())
        m_DecimalSeparator = GetLocaleItem(m_AutoFormat == 0 ? 3 : 5).value_or(QString());
    if (m_DecimalSeparator.isEmpty())
        m_DecimalSeparator = QStringLiteral(",");
}

int InNumeric::HandleInput(int mode, int &KeyAscii)
{
    if (m_NoEvent) {
        m_NoEvent = false;
        return 0;
    }
    fetchSeparator();
    switch (mode) {
    case FocusIn:
        focusIn();
        return 0;
    case FocusOut:
        ITSFormatCurNum();
        CheckRange(SourceFocusOut);
        return 0;
    case KeyFilter:
        filterKey(KeyAscii);
        return 0;
    case ChangeCheck:
        return checkChange();
    default:
        return 0;
    }
}

void InNumeric::focusIn()
{
    if (isReadOnly())
        return;
    const int sign = CdDbSignGet();
    const QString suffix = m_DbCdSignShow && sign != SignNone ? QLatin1Char(' ') + signText(sign) : QString();
    m_NoEvent = true;
    if (!ZerosOnlyCustomFormat())
        setText(PlainText(ParseNumber(Value(StripSign(text())))) + suffix);
    if (m_SelectOnGotFocus)
        setSelection(0, int(StripSign(text()).size()));
    UndoBufferPush(text());
    CorrectSelection();
    m_NoEvent = false;
}

void InNumeric::filterKey(int &KeyAscii)
{
    if (KeyAscii >= 0 && KeyAscii <= 31)
        return;
    if (KeyAscii >= '0' && KeyAscii <= '9')
        return;
    const QChar separator = separatorChar();
    if (!separator.isNull() && KeyAscii == separator.unicode()) {
        if (m_DecimalPart <= 0 || CountChar(text(), separator) > 1)
            KeyAscii = 0;
        return;
    }
    if (KeyAscii == '-') {
        if (!m_NegativeValsAllowed || cursorPosition() != 0 || text().contains(QLatin1Char('-')))
            KeyAscii = 0;
        return;
    }
    if (m_DbCdSignShow) {
        const QString key = QString(QChar(char16_t(KeyAscii))).toUpper();
        if (key == m_DbCdKeyCredit || key == m_DbCdKeyDebet)
            SetNewText(Value(StripSign(text())), false, true, key == m_DbCdKeyCredit ? SignCredit : SignDebet);
    }
    CorrectSelection();
    KeyAscii = 0;
}

int InNumeric::checkChange()
{
    QString s = text();
    if (!s.isEmpty() && m_DbCdSignShow) {
        // A number always carries a sign: credit for a new one, blanks for zero.
        if (CdDbSignGet() == SignNone) {
            const int caret = cursorPosition();
            writeOwn(s + QLatin1Char(' ') + m_DbCdSignCredit);
            setCursorPosition(caret);
        }
        s = StripSign(text());
        const Number n = ParseNumber(Value(s));
        if ((s.isEmpty() || !n || n->isZero()) && CdDbSignGet() == SignNone) {
            s += QString(m_SignAreaLen, QLatin1Char(' '));
            const int caret = cursorPosition();
            writeOwn(s);
            setCursorPosition(caret);
        }
    }
    const Number v = ParseNumber(Value(s));
    const QString box = text();
    const QChar separator = separatorChar();
    if (v && v->isNegative() && !m_NegativeValsAllowed)
        return -1;
    if (CountChar(box, separator) > 1)
        return -1;
    if (CountDecimals(box, m_DecimalSeparator) > m_DecimalPart || CountIntegerDigits(box) > m_IntegerPart)
        return -1;

    const QString stripped = StripSign(box);
    for (qsizetype i = 0; i < stripped.size() && i < box.size(); ++i) {
        const QChar c = box[i];
        const bool passes = isDigit(c) || c == separator
                            || (c == QLatin1Char('-') && i <= 1 && m_NegativeValsAllowed)
                            || (i == 0 && m_RoundSymbolShow && QString(c) == m_RoundSymbol);
        if (passes)
            continue;
        // The box's own formatted form of its value (say an amount with grouping set by
        // code) is taken, as the plain number.
        if (stripped.compare(ITSFormatCurNumRet(PlainText(v)), Qt::CaseInsensitive) == 0) {
            setText(PlainText(v));
            break;
        }
        return -1;
    }
    CheckRange(SourceChange);
    return 0;
}

void InNumeric::onTextChanged()
{
    const QString t = text();
    if (t == m_UndoBuffer[m_UndoPos])
        return;
    int none = 0;
    if (m_NoEvent) {
        HandleInput(ChangeCheck, none);
        return;
    }
    bool cancel = false;
    emit change(&cancel);
    if (!cancel)
        cancel = HandleInput(ChangeCheck, none) != 0;
    if (cancel)
        Undo();
    else
        UndoBufferPush(text());
}

void InNumeric::CheckRange(int source)
{
    const QString t = text();
    if (t.isEmpty())
        return;
    const Decimal v = ParseNumber(Value(StripSign(t))).value_or(Decimal(0));
    if (!NzTrim(m_ValMAX).isEmpty()) {
        const Number bound = ParseNumber(m_ValMAX);
        if (bound && v > *bound)
            emit RangeError(true, source);
    }
    if (!NzTrim(m_ValMIN).isEmpty()) {
        const Number bound = ParseNumber(m_ValMIN);
        if (bound && v < *bound)
            emit RangeError(false, source);
    }
}

// --- events of the box

void InNumeric::focusInEvent(QFocusEvent *e)
{
    QLineEdit::focusInEvent(e);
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
    if (key != 0)
        HandleInput(KeyFilter, key);
    if (key == 0) {
        e->accept();
        return;
    }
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
