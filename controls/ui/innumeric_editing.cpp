/*
 * Keeps the box's text a number of the configured shape. onTextChanged sees each change, lets the
 * change signal cancel it, then runs checkChange through HandleInput's ChangeCheck mode; a refused
 * text is replaced by Undo, and an accepted one becomes the new undo entry. m_NoEvent marks a text
 * the box writes itself: HandleInput clears it and returns without handling. Focus-in turns the
 * shown text into the plain number, and focus-out formats it and reports the range. With
 * DbCdSignShow on, the last SignAreaLen characters hold the debit/credit sign, which StripSign
 * cuts off and CorrectSelection keeps the caret out of.
 */
#include "controls/ui/innumeric.h"

// The editing core of the numeric box: the key filter, the check of every change of the
// text with its take-back, the focus-in editing form, the range report and the
// debit/credit sign area.
#include <algorithm>

using namespace InputNumeric;

namespace {

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

}  // namespace

// --- debit/credit sign

QString InNumeric::signText(int sign) const
{
    return sign == SignCredit ? m_DbCdSignCredit : m_DbCdSignDebet;
}

// Looks only at the last SignAreaLen characters of the trimmed text; a shorter text is searched
// whole. The match ignores case. Credit is tested first, so an area holding both sign texts reads
// as credit.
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

// The sign is looked for in the box's current text, not in t. When one is found, the last
// SignAreaLen characters are cut without trimming, so the blank before the sign stays; callers
// such as CdDbSignSet trim again. Without a sign, only blanks are trimmed.
QString InNumeric::StripSign(const QString &t) const
{
    if (CdDbSignGet() != SignNone && t.size() >= m_SignAreaLen)
        return t.left(t.size() - m_SignAreaLen);
    return TrimBlanks(t);
}

// Rewrites the text with the new sign only when the text is not empty and parses to a non-zero
// number; an empty or zero text keeps its blank sign area. The rewrite goes through SetNewText
// with noevent set.
void InNumeric::CdDbSignSet(int newsign)
{
    if (!m_DbCdSignShow)
        return;
    const QString s = TrimBlanks(StripSign(text()));
    const Number n = ParseNumber(Value(s));
    if (!s.isEmpty() && n && !n->isZero())
        SetNewText(Value(s), true, true, newsign);
}

// Writes newval as a plain number text, which is empty for a blank value. When a sign is given and
// the sign area is shown, a blank and the sign text are appended. The selection or caret is
// carried over, clamped to the new length: a caret at 7 in a new text of 5 characters ends at 5.
// The last step runs the change check directly, so the range is reported even for a text written
// with noevent.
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

// end is where the number stops: before the sign area when a sign is present, else at the trimmed
// length. With the text "12,5 H" and a SignAreaLen of 2, end is 4. A caret past end moves back to
// it. A selection starting past end collapses to a caret there, and one running into the sign area
// is cut at end.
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
    // The flag makes the change handling of this write skip the check, so the box's own rewrite is
    // neither cancelled nor taken back.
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
    // Fetched once and cached. It uses one locale item for the money format (AutoFormat 0) and
    // another for the rest, with ',' when the locale gives nothing.
    if (m_DecimalSeparator.isEmpty())
        m_DecimalSeparator = GetLocaleItem(m_AutoFormat == 0 ? 3 : 5).value_or(QString());
    if (m_DecimalSeparator.isEmpty())
        m_DecimalSeparator = QStringLiteral(",");
}

int InNumeric::HandleInput(int mode, int &KeyAscii)
{
    // A write the box made itself is consumed here: the flag is cleared and nothing is handled, so
    // the following change is checked again.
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

// A read-only box keeps its formatted text. The plain text pushed to the undo ring becomes the
// last accepted entry, so a refused edit falls back to the editing form and not to the formatted
// one.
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

// Setting KeyAscii to 0 drops the character. Control characters and digits pass. The separator is
// dropped when no decimals are allowed. A minus passes only with negatives allowed, at caret
// position 0 and with no minus already present. Every other character is dropped; with the sign
// area shown, a debit or credit key first rewrites the sign.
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

// Returns -1 to refuse the text and 0 to accept it after the range check. A text is refused when
// it is negative with negatives not allowed, holds more than one separator, or has too many
// decimal or integer digits. With DecimalPart 2 and the separator ',', the text "1,234" is refused
// for its three decimals.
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
    // Each character before the sign area must be a digit, the separator, a minus in the first two
    // places with negatives allowed, or the shown round symbol at the start.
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

// A text equal to the last accepted one is ignored, so the text Undo puts back is not handled
// again. A cancel from the change signal or a refusal from the check takes the text back.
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

// An empty box is never reported. A text that does not parse counts as 0. A value equal to a bound
// lies inside it, and a bound that does not parse is skipped.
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
