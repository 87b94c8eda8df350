#pragma once
// The program's numeric input box: a line edit that takes only numbers of a configured
// shape (digits before and after the decimal separator, sign allowed or not), shows the
// plain number while it has the focus and the formatted number otherwise, takes back
// every change of its text that does not fit (typed, pasted, cut, undone or set by
// code), and reports values outside its bounds without refusing them.
//
// The text is the line edit's own text()/setText(); setting it by code runs the same
// check as typing (a refused text is silently replaced by the last accepted one) and
// does not format it: call FormatNumber() for that.
//
// Events are signals with the names the windows know:
//   change(bool *Cancel)        every change of the text the box did not make itself,
//                               before it is checked; set *Cancel = true to put the
//                               previous text back without checking
//   RangeError(MaxExceeded, SourceEvent)
//                               the value is above ValMAX (true) or below ValMIN (false);
//                               SourceEvent 1 focus out or FormatNumber, 3 an accepted
//                               change, 4 a bound was set
//   KeyDown(int *KeyCode, Shift) every key (Qt::Key codes) before the box handles it;
//                               set *KeyCode = 0 to swallow the key
//   KeyPress(int *KeyAscii)     a typed character (its Unicode code) before the key
//                               filter; the handler may change it, 0 drops it
//   ITSGotFocus(), ITSLostFocus() after the box's own focus handling
//
// The signals carry pointers so a handler connected directly can answer; they must not
// be connected with a queued connection.
#include "controls/inputnumeric.h"
#include "platform/value/value.h"
#include <QColor>
#include <QLineEdit>
#include <optional>
#include <vector>

class InNumeric : public QLineEdit {
    Q_OBJECT
public:
    // What a window gives a box when it creates it. The defaults are those of a box
    // whose window stores nothing for it.
    struct Settings {
        int Alignment_ = 0;  // 0 left, 1 right, 2 centred
        int UndoBufferLength = 2;
        QString Text;
        QString Default;
        bool SelectOnGotFocus = true;
        std::optional<QColor> BackColor;
        std::optional<QColor> ForeColor;
        bool Enabled = true;
        bool FontBold = false;
        int MaxLength = 0;  // 0: no limit
        bool Locked = false;
        QString ToolTipText;
        Value ValMAX = Value::null();  // null, empty or an empty text: no bound
        Value ValMIN = Value::null();
        bool NegativeValsAllowed = false;
        int IntegerPart = 9;
        int DecimalPart = 2;
        int AutoFormat = 0;  // 0 money, 1 "0.0..", 2 "#,#0.0..", 3 CustomFormat
        QString CustomFormat = QStringLiteral("#");
        QString RoundSymbol = QStringLiteral("~");
        bool RoundSymbolShow = false;
        QString DefaultWhenEmpty;
        bool DbCdSignShow = false;
        QString DbCdSignCredit = QStringLiteral("H");
        QString DbCdSignDebet = QStringLiteral("S");
        QString DbCdKeyCredit = QStringLiteral("H");
        QString DbCdKeyDebet = QStringLiteral("S");
    };

    // Sign codes of CdDbSignGet / CdDbSignSet / SetNewText.
    enum { SignNone = 0, SignCredit = 1, SignDebet = 2 };

    explicit InNumeric(QWidget *parent = nullptr);
    explicit InNumeric(const Settings &settings, QWidget *parent = nullptr);

    // Applies the settings in the order a window loads them and formats the text, as
    // when the window that holds the box is created. Used by the constructors and by a
    // box that a form file created with the defaults.
    void load(const Settings &settings);

    int Alignment_() const { return m_Alignment; }
    void setAlignment_(int alignment);
    int UndoBufferLength() const { return m_UndoBufferLength; }
    void setUndoBufferLength(int length);  // clamped to 2..25; the ring starts afresh
    void Undo();                           // puts the last accepted text back
    QString Default() const { return m_Default; }
    void setDefault(const QString &text) { m_Default = text; }
    void RestoreDefault();
    bool SelectOnGotFocus() const { return m_SelectOnGotFocus; }
    void setSelectOnGotFocus(bool on) { m_SelectOnGotFocus = on; }
    Value ValMAX() const { return m_ValMAX; }
    void setValMAX(const Value &bound);  // parsed; a text without digits removes the bound
    Value ValMIN() const { return m_ValMIN; }
    void setValMIN(const Value &bound);
    bool NegativeValsAllowed() const { return m_NegativeValsAllowed; }
    void setNegativeValsAllowed(bool on) { m_NegativeValsAllowed = on; }
    int INTEGERPART() const { return m_IntegerPart; }
    void setINTEGERPART(int digits) { m_IntegerPart = digits; }
    int DECIMALPART() const { return m_DecimalPart; }
    void setDECIMALPART(int digits) { m_DecimalPart = digits; }
    int autoformat() const { return m_AutoFormat; }
    void setAutoformat(int mode) { m_AutoFormat = mode; }
    QString CustomFormat() const { return m_CustomFormat; }
    void setCustomFormat(const QString &pattern) { m_CustomFormat = pattern; }
    QString RoundSymbol() const { return m_RoundSymbol; }
    void setRoundSymbol(const QString &symbol);
    bool RoundSymbolshow() const { return m_RoundSymbolShow; }
    void setRoundSymbolshow(bool on) { m_RoundSymbolShow = on; }
    QString DefaultWhenEmpty() const { return m_DefaultWhenEmpty; }
    void setDefaultWhenEmpty(const QString &number);  // kept as a parsed number text
    bool Locked() const { return isReadOnly(); }
    void setLocked(bool locked) { setReadOnly(locked); }

    // Formats the text now, exactly as when the box loses the focus, then checks the range.
    void FormatNumber();
    // The number shown: `RetValWhenNULL` for an empty box, else a Decimal, or an empty
    // Value when the text holds no digit.
    Value GetNumber(const Value &RetValWhenNULL = Value()) const;
    void ITSFormatCurNum();
    QString ITSFormatCurNumRet(const QString &inpval) const;

    // Debit/credit suffix after the number (no window of the program switches it on).
    bool DbCdSignShow() const { return m_DbCdSignShow; }
    void setDbCdSignShow(bool on) { m_DbCdSignShow = on; }
    QString DbCdSignDebet() const { return m_DbCdSignDebet; }
    void setDbCdSignDebet(const QString &s) { m_DbCdSignDebet = s; }
    QString DbCdSignCredit() const { return m_DbCdSignCredit; }
    void setDbCdSignCredit(const QString &s) { m_DbCdSignCredit = s; }
    QString DbCdKeyDebet() const { return m_DbCdKeyDebet; }
    void setDbCdKeyDebet(const QString &key) { m_DbCdKeyDebet = keyOf(key); }
    QString DbCdKeyCredit() const { return m_DbCdKeyCredit; }
    void setDbCdKeyCredit(const QString &key) { m_DbCdKeyCredit = keyOf(key); }
    int SignAreaLen() const { return m_SignAreaLen; }
    int CdDbSignGet() const;
    void CdDbSignSet(int newsign);
    void SetNewText(const Value &newval, bool formatit, bool noevent, std::optional<int> CdDbSign = std::nullopt);

    void UndoBufferPush(const QString &text);
    // A longer symbol keeps its first character; an empty one becomes "~".
    static void CorrectRoundSymbol(QString &symbol);

signals:
    void change(bool *Cancel);
    void RangeError(bool MaxExceeded, int SourceEvent);
    void KeyDown(int *KeyCode, Qt::KeyboardModifiers Shift);
    void KeyPress(int *KeyAscii);
    void ITSGotFocus();
    void ITSLostFocus();

protected:
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void keyReleaseEvent(QKeyEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;

private:
    enum Mode { FocusIn = 0, FocusOut = 1, KeyFilter = 2, ChangeCheck = 3 };
    enum Source { SourceFocusOut = 1, SourceChange = 3, SourceBound = 4 };

    int m_Alignment = 0;
    int m_UndoBufferLength = 2;
    std::vector<QString> m_UndoBuffer = std::vector<QString>(2);
    int m_UndoPos = 0;  // entry of the last accepted text
    bool m_NoEvent = false;
    QString m_Default;
    bool m_SelectOnGotFocus = false;
    Value m_ValMAX;
    Value m_ValMIN;
    bool m_NegativeValsAllowed = false;
    int m_IntegerPart = 0;
    int m_DecimalPart = 0;
    int m_AutoFormat = 0;
    QString m_CustomFormat;
    QString m_RoundSymbol;
    bool m_RoundSymbolShow = false;
    QString m_DefaultWhenEmpty;
    bool m_DbCdSignShow = false;
    QString m_DbCdSignCredit;
    QString m_DbCdSignDebet;
    QString m_DbCdKeyCredit;
    QString m_DbCdKeyDebet;
    int m_SignAreaLen = 0;
    QString m_DecimalSeparator;
    // True between the box's own focus-in and focus-out handling; a trip to a popup
    // menu or another window keeps it, so the editing form survives them.
    bool m_focusHeld = false;

    int HandleInput(int mode, int &KeyAscii);
    int checkChange();
    void filterKey(int &KeyAscii);
    void focusIn();
    void onTextChanged();
    void CheckRange(int source);
    void UndoBufferReset(const QString &text);
    QString StripSign(const QString &text) const;
    QString signText(int sign) const;
    void CorrectSelection();
    void applyAlignment();
    void writeOwn(const QString &text);
    void fetchSeparator();
    QChar separatorChar() const;
    static QString keyOf(const QString &key);
};
