/*
 * A fixed-size modal dialog that edits one patient record held as pacjentProps. InitValue loads
 * the record, fills the entitlement list and copies the fields into the boxes with m_loading set,
 * so those copies are not taken as edits. After that, each box change is checked by
 * pacjent::ValidPole and written to the record, or the box is given back its last accepted text,
 * while a key filter limits what can be typed. Every way of closing goes through tryClose and
 * queryUnload, which save or ask when the record is dirty. There, m_cancel picks the dialog
 * result, and m_saveAndNew starts over on an empty record instead of closing. The record's Dirty
 * signal enables the two save buttons.
 */
#include "patients/ui/dlgpacjent.h"
#include "controls/inputrules.h"
#include "controls/ui/twips.h"
#include "patients/pacjent.h"
#include "patients/ui/frmpacjenci.h"
#include "patients/uprawnienia.h"
#include "platform/ui/dialogrunner.h"
#include "shell/functions.h"
#include "shell/logged.h"
#include "shell/msgbox.h"
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <algorithm>

namespace {

// Object name of the dialog and the window name passed to each Functions::Logged call.
const QString kWindow = QStringLiteral("dlgPacjent");

// Indexed by field code in the too-long message, so its order follows the field-code numbering
// that the constructor's lines array also relies on.
const char *const kFieldNames[] = {"PESEL", "Nazwisko", "Imię", "Kod pocztowy", "Ulica", "Miasto", "Inne"};

const QString kZgodaCaption = QStringLiteral(
    "Wyrażam zgodę na przetwarzanie moich danych osobowych na potrzeby rozliczenia refundacji za zaopatrzenie "
    "ortopedyczne z JUV zgodnie z Ustawą z dn. 29. 08. 97. roku o Ochronie Danych Osobowych (Dz. U. nr 133 poz. 883).");

QFrame *frame(QWidget *parent, QRect geometry)
{
    auto *f = new QFrame(parent);
    f->setFrameShape(QFrame::Box);
    f->setFrameShadow(QFrame::Sunken);
    f->setGeometry(geometry);
    return f;
}

// Positions are in twips, and the label is sized to fit its text.
QLabel *label(QWidget *parent, const QString &text, int left, int top)
{
    auto *l = new QLabel(text, parent);
    l->move(twips::px(left), twips::px(top));
    l->adjustSize();
    return l;
}

// A text box with its label just above it.
QLineEdit *textBox(QWidget *parent, const char *name, const QString &caption, int left, int top, int width)
{
    // The caption sits 240 twips above the box, and each box is 345 twips high.
    label(parent, caption, left, top - 240);
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setGeometry(twips::rect(left, top, width, 345));
    return e;
}

QPushButton *button(QWidget *parent, const char *name, const QString &caption, int top)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(twips::rect(0, top, 1395, 345));
    // Without auto-default, a focused button does not take over Enter from the one button made
    // default below.
    b->setAutoDefault(false);
    return b;
}

QLabel *darkRed(QLabel *l, const char *name)
{
    l->setObjectName(QLatin1String(name));
    l->setStyleSheet(QStringLiteral("color: rgb(192, 0, 0);"));
    return l;
}

// Printable characters reach the box's text; control keys (Backspace, Enter, Esc, Tab,
// shortcuts) do not.
bool isPrintable(const QString &typed)
{
    // A control character such as the "\x03" that Ctrl+C produces, or DEL, is not printable.
    return !typed.isEmpty() && typed.at(0) >= QLatin1Char(' ') && typed.at(0) != QChar(0x7f);
}

}  // namespace

dlgPacjent::dlgPacjent(QWidget *parent) : QDialog(parent)
{
    setObjectName(kWindow);
    setWindowTitle(QStringLiteral("Dane personalne pacjenta"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    // The whole layout is given in twips and converted to pixels.
    setFixedSize(twips::px(8520), twips::px(6090));

    m_frame1 = frame(this, twips::rect(60, 0, 6855, 3675));
    txtPesel = textBox(m_frame1, "txtPesel", QStringLiteral("PESEL :"), 150, 510, 2295);
    txtNazwisko = textBox(m_frame1, "txtNazwisko", QStringLiteral("Nazwisko :"), 150, 1140, 3135);
    txtImie = textBox(m_frame1, "txtImie", QStringLiteral("Imię :"), 3330, 1140, 3345);
    txtKodPocztowy = textBox(m_frame1, "txtKodPocztowy", QStringLiteral("Kod pocztowy :"), 150, 1770, 1395);
    txtMiasto = textBox(m_frame1, "txtMiasto", QStringLiteral("Miasto :"), 1590, 1770, 5115);
    txtUlica = textBox(m_frame1, "txtUlica", QStringLiteral("Ulica :"), 150, 2400, 6555);
    // The consent box stays hidden and never takes focus. Its state is still loaded from the
    // record, and its click handler still stores it.
    chkZgodaNaPrzetwarzanie = new QCheckBox(kZgodaCaption, m_frame1);
    chkZgodaNaPrzetwarzanie->setObjectName(QStringLiteral("chkZgodaNaPrzetwarzanie"));
    chkZgodaNaPrzetwarzanie->setGeometry(twips::rect(6420, 210, 225, 225));
    chkZgodaNaPrzetwarzanie->setFocusPolicy(Qt::NoFocus);
    chkZgodaNaPrzetwarzanie->hide();
    label(m_frame1, QStringLiteral("Modyfikował :"), 150, 2940);
    lblModyfikowal = darkRed(label(m_frame1, QString(), 1560, 2940), "lblModyfikowal");
    label(m_frame1, QStringLiteral("Data operacji : "), 150, 3330);
    lblDataModyfikacji = darkRed(label(m_frame1, QString(), 1560, 3330), "lblDataModyfikacji");

    m_frame2 = frame(this, twips::rect(60, 3720, 6855, 2325));
    label(m_frame2, QStringLiteral("Uprawnienia :"), 150, 270);
    dcUprawnienia = new QComboBox(m_frame2);
    dcUprawnienia->setObjectName(QStringLiteral("dcUprawnienia"));
    dcUprawnienia->setGeometry(twips::rect(150, 510, 6555, 315));
    // A larger font needs a higher box for its line.
    dcUprawnienia->resize(dcUprawnienia->width(),
                          std::max(dcUprawnienia->height(), dcUprawnienia->minimumSizeHint().height()));
    label(m_frame2, QStringLiteral("Inne :"), 150, 900);
    txtInne = new QPlainTextEdit(m_frame2);
    txtInne->setObjectName(QStringLiteral("txtInne"));
    txtInne->setGeometry(twips::rect(150, 1140, 6555, 1035));
    txtInne->setTabChangesFocus(true);

    m_frame3 = frame(this, twips::rect(6960, 0, 1545, 6045));
    auto *buttons = new QWidget(m_frame3);
    buttons->setGeometry(twips::rect(60, 4560, 1395, 1365));
    cmdAnuluj = button(buttons, "cmdAnuluj", QStringLiteral("&Anuluj"), 240);
    cmdZapisz = button(buttons, "cmdZapisz", QStringLiteral("&Zapisz"), 630);
    cmdSaveAndNew = button(buttons, "cmdSaveAndNew", QStringLiteral("Zapisz i &Nowy"), 1020);
    cmdSaveAndNew->setDefault(true);
    // With a larger font the captions need wider buttons: their column and the window grow
    // by what is missing, the fields keep their places.
    int wider = 0;
    // wider is the largest shortfall among the buttons. For example, a 93 px button whose caption
    // needs 110 px gives 17, and all three buttons, their container, the column frame and the
    // window grow by 17.
    for (QPushButton *b : {cmdAnuluj, cmdZapisz, cmdSaveAndNew})
        wider = std::max(wider, b->sizeHint().width() - b->width());
    if (wider > 0) {
        for (QPushButton *b : {cmdAnuluj, cmdZapisz, cmdSaveAndNew})
            b->resize(b->width() + wider, b->height());
        buttons->resize(buttons->width() + wider, buttons->height());
        m_frame3->resize(m_frame3->width() + wider, m_frame3->height());
        setFixedSize(width() + wider, height());
    }

    setTabOrder(txtPesel, txtNazwisko);
    setTabOrder(txtNazwisko, txtImie);
    setTabOrder(txtImie, txtKodPocztowy);
    setTabOrder(txtKodPocztowy, txtMiasto);
    setTabOrder(txtMiasto, txtUlica);
    setTabOrder(txtUlica, dcUprawnienia);
    setTabOrder(dcUprawnienia, txtInne);
    setTabOrder(txtInne, cmdAnuluj);
    setTabOrder(cmdAnuluj, cmdZapisz);
    setTabOrder(cmdZapisz, cmdSaveAndNew);

    const std::array<QLineEdit *, 6> lines{txtPesel, txtNazwisko, txtImie, txtKodPocztowy, txtUlica, txtMiasto};
    // Each box's index in lines is passed on as its field code, so the array order must match the
    // pacjent field codes.
    for (int code = 0; code < int(lines.size()); ++code) {
        connect(lines[code], &QLineEdit::textChanged, this, [this, code] { fieldChanged(code); });
        lines[code]->installEventFilter(this);
    }
    connect(txtInne, &QPlainTextEdit::textChanged, this, [this] { fieldChanged(pacjent::PoleInne); });
    txtInne->installEventFilter(this);
    dcUprawnienia->installEventFilter(this);
    // Clicks made while loading, or with no record, are not stored.
    connect(chkZgodaNaPrzetwarzanie, &QCheckBox::clicked, this, [this](bool checked) {
        if (!m_loading && m_PacjentProps)
            m_PacjentProps->setZgodaNaPrzetwarzanie(checked ? 1 : 0);
    });

    // Anuluj leaves m_cancel as InitValue set it, true, so a dirty record is asked about before
    // anything is discarded.
    connect(cmdAnuluj, &QPushButton::clicked, this, &dlgPacjent::tryClose);
    // Zapisz clears m_cancel, so queryUnload saves a dirty record without asking.
    connect(cmdZapisz, &QPushButton::clicked, this, [this] {
        m_cancel = false;
        tryClose();
    });
    connect(cmdSaveAndNew, &QPushButton::clicked, this, [this] {
        // With this flag set, queryUnload starts over on an empty record after saving instead of
        // closing.
        m_saveAndNew = true;
        m_cancel = false;
        tryClose();
    });
}

dlgPacjent::~dlgPacjent() = default;

void dlgPacjent::Init(std::shared_ptr<pacjentProps> p, frmPacjenci *parentList)
{
    // Kept for restart, which reports the saved patient to the list.
    m_parentList = parentList;
    // A record that cannot be loaded is never shown.
    if (!InitValue(std::move(p)))
        return;
    txtPesel->setFocus();
    ui::execDialog(*this);
}

bool dlgPacjent::InitValue(std::shared_ptr<pacjentProps> p)
{
    bool loaded = false;
    Functions::Logged(kWindow, "Init", [&] {
        m_cancel = true;
        QString msg;
        bool notExist = false;
        // A missing record, or a failed load that gives a message, stops here. A failed load with
        // no message still goes on to fill the dialog.
        if (!p || (!pacjent::Load(*p, msg, notExist) && !msg.isEmpty())) {
            if (!msg.isEmpty())
                Functions::ShowMsg(msg, ui::MsgWarning, this);
            return;
        }
        // Setting the boxes fires textChanged, and m_loading keeps fieldChanged and the consent
        // handler from treating that as editing.
        m_loading = true;
        Recordset upr;
        dcUprawnienia->clear();
        if (uprawnienia::Load(upr, false)) {
            for (upr.moveFirst(); !upr.eof(); upr.moveNext())
                dcUprawnienia->addItem(Functions::NzStr(upr.value(QStringLiteral("UprOpis"))),
                                       Functions::NzStr(upr.value(QStringLiteral("Upr"))));
        }
        // The previous record's Dirty signal must stop driving the buttons before the new record
        // replaces it.
        disconnect(m_dirtyConnection);
        m_PacjentProps = std::move(p);
        m_dirtyConnection = connect(m_PacjentProps.get(), &pacjentProps::Dirty, this, &dlgPacjent::m_PacjentProps_Dirty);

        setBoxText(pacjent::PolePesel, m_PacjentProps->Pesel());
        setBoxText(pacjent::PoleNazwisko, m_PacjentProps->Nazwisko());
        setBoxText(pacjent::PoleImie, m_PacjentProps->Imie());
        setBoxText(pacjent::PoleKodPocztowy, m_PacjentProps->KodPocztowy());
        setBoxText(pacjent::PoleMiasto, m_PacjentProps->Miasto());
        setBoxText(pacjent::PoleUlica, m_PacjentProps->Ulica());
        chkZgodaNaPrzetwarzanie->setChecked(m_PacjentProps->ZgodaNaPrzetwarzanie() == 1);
        lblModyfikowal->setText(m_PacjentProps->Modyfikowal());
        lblModyfikowal->adjustSize();
        lblDataModyfikacji->setText(m_PacjentProps->DataModyfikacji());
        lblDataModyfikacji->adjustSize();
        // findData gives -1 for a code missing from the list, which leaves no item selected.
        dcUprawnienia->setCurrentIndex(dcUprawnienia->findData(m_PacjentProps->Uprawnienie()));
        setBoxText(pacjent::PoleInne, m_PacjentProps->Inne());
        // Snapshot of each box, used as the text to restore when a pasted text is refused.
        for (int code = 0; code < kTextFields; ++code)
            m_accepted[code] = boxText(code);
        // Filling the boxes may have marked the record, so it is cleared here. The Dirty(false)
        // this emits disables both save buttons.
        m_PacjentProps->setIsDirty(false);
        m_loading = false;
        loaded = true;
    });
    // Reset again here in case the logged body stopped before its own reset.
    m_loading = false;
    // Without a record, IdPacjent gives 0 and queryUnload lets the dialog close without asking.
    if (!loaded) {
        disconnect(m_dirtyConnection);
        m_PacjentProps.reset();
    }
    return loaded;
}

std::int32_t dlgPacjent::IdPacjent() const
{
    return m_PacjentProps ? m_PacjentProps->id() : 0;
}

void dlgPacjent::m_PacjentProps_Dirty(bool IsDirty)
{
    // Saving is offered only while the record holds unsaved changes.
    cmdZapisz->setEnabled(IsDirty);
    cmdSaveAndNew->setEnabled(IsDirty);
}

QLineEdit *dlgPacjent::lineEdit(int code) const
{
    // Gives null for the notes field and for unknown codes, which is why callers treat the notes
    // separately.
    switch (code) {
    case pacjent::PolePesel: return txtPesel;
    case pacjent::PoleNazwisko: return txtNazwisko;
    case pacjent::PoleImie: return txtImie;
    case pacjent::PoleKodPocztowy: return txtKodPocztowy;
    case pacjent::PoleUlica: return txtUlica;
    case pacjent::PoleMiasto: return txtMiasto;
    }
    return nullptr;
}

QString dlgPacjent::boxText(int code) const
{
    if (code == pacjent::PoleInne)
        return txtInne->toPlainText();
    const QLineEdit *edit = lineEdit(code);
    return edit ? edit->text() : QString();
}

void dlgPacjent::setBoxText(int code, const QString &text)
{
    if (code == pacjent::PoleInne)
        txtInne->setPlainText(text);
    else if (QLineEdit *edit = lineEdit(code))
        edit->setText(text);
}

void dlgPacjent::fieldChanged(int code)
{
    // m_restoring ignores the textChanged fired by restoring a box.
    if (m_loading || m_restoring || !m_PacjentProps)
        return;
    Functions::Logged(kWindow, "Change", [&] {
        const QString raw = boxText(code);
        // The value checked and stored is the one Functions::NzStr gives, while m_accepted keeps
        // the raw box text.
        const QString text = Functions::NzStr(Value(raw));
        if (pacjent::ValidPole(code, text)) {
            m_accepted[code] = raw;
            pacjentProps &p = *m_PacjentProps;
            switch (code) {
            case pacjent::PolePesel: p.setPesel(text); break;
            case pacjent::PoleNazwisko: p.setNazwisko(text); break;
            case pacjent::PoleImie: p.setImie(text); break;
            case pacjent::PoleKodPocztowy: p.setKodPocztowy(text); break;
            case pacjent::PoleUlica: p.setUlica(text); break;
            case pacjent::PoleMiasto: p.setMiasto(text); break;
            case pacjent::PoleInne: p.setInne(text); break;
            }
            return;
        }
        // Typing stops at the limit, so a longer text was pasted or dropped: refuse it
        // openly and give the box back what it held.
        m_restoring = true;
        // Restoring fires textChanged again, and the m_restoring guard keeps that from
        // re-entering.
        setBoxText(code, m_accepted[code]);
        m_restoring = false;
        Functions::ShowMsg(QStringLiteral("Wklejony tekst jest za długi!\nPole \"%1\" może zawierać najwyżej %2 znaków.")
                               .arg(QString::fromUtf8(kFieldNames[code]))
                               .arg(pacjent::MaxLength(code)),
                           ui::MsgWarning, this);
    });
}

void dlgPacjent::storeUprawnienie()
{
    if (!m_PacjentProps)
        return;
    // Reads the code kept as item data, not the visible description.
    const QString code = Functions::NzStr(Value(dcUprawnienia->currentData().toString()));
    // Writing only on a real change means choosing the same entitlement again leaves the record
    // clean.
    if (m_PacjentProps->Uprawnienie() != code)
        m_PacjentProps->setUprawnienie(code);
}

// Builds the text the box would hold after the key: typed replaces the selection, or is inserted
// at the caret when nothing is selected. For example, "ABC" with the caret at 1 and "X" typed
// gives "AXBC", which ValidPole then checks.
bool dlgPacjent::fitsAfterTyping(int code, const QString &typed) const
{
    QString text = boxText(code);
    int start = 0;
    int length = 0;
    if (code == pacjent::PoleInne) {
        const QTextCursor c = txtInne->textCursor();
        start = c.selectionStart();
        length = c.selectionEnd() - c.selectionStart();
    } else {
        const QLineEdit *edit = lineEdit(code);
        start = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
        length = edit->hasSelectedText() ? int(edit->selectedText().size()) : 0;
    }
    text.replace(start, length, typed);
    return pacjent::ValidPole(code, Functions::NzStr(Value(text)));
}

// True when the key is dealt with here and the box must not see it.
bool dlgPacjent::keyFilter(int code, QKeyEvent *key)
{
    const int k = key->key();
    // A new line in the notes counts towards their length like any character.
    if (code == pacjent::PoleInne && (k == Qt::Key_Return || k == Qt::Key_Enter))
        return !fitsAfterTyping(code, QStringLiteral("\n"));
    // Navigation and dialog keys always reach the box or the dialog.
    if (k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_Escape || k == Qt::Key_Tab || k == Qt::Key_Backtab
        || k == Qt::Key_Delete)
        return false;
    const QString typed = key->text();
    if (typed.isEmpty())
        return false;  // cursor keys and the like
    if (code == pacjent::PolePesel || code == pacjent::PoleKodPocztowy) {
        // Digits, Backspace, copy and paste; the postal code also takes a dash.
        if (key->matches(QKeySequence::Copy) || key->matches(QKeySequence::Paste) || k == Qt::Key_Backspace)
            return false;
        const QChar c = typed.at(0);
        QLineEdit *edit = lineEdit(code);
        const int caret = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
        // Accepted only as a single ASCII digit, or in the postal code a dash where inputrules
        // allows one at the caret.
        const bool taken = typed.size() == 1
                           && (inputrules::isAsciiDigit(c)
                               || (code == pacjent::PoleKodPocztowy && c == QLatin1Char('-')
                                   && KodPocztowyDashAllowed(edit->text(), caret)));
        // The key is swallowed when it is not accepted or would push the text past the limit.
        return !taken || !fitsAfterTyping(code, typed);
    }
    // Backspace and other control characters pass, and so do shortcuts such as Ctrl+C.
    if (!isPrintable(typed))
        return false;
    if (!fitsAfterTyping(code, typed))
        return true;
    if (code == pacjent::PoleInne)
        return false;
    // Names, town and street are kept in capitals as they are typed.
    QString upper = typed;
    for (QChar &c : upper)
        c = c.toUpper();
    // Text already in capitals is left for the box to insert itself.
    if (upper == typed)
        return false;
    QLineEdit *edit = lineEdit(code);
    // insert replaces any selection. Typing "ą" therefore puts "Ą" into the box, and the resulting
    // textChanged stores it.
    edit->insert(upper);
    return true;
}

bool dlgPacjent::KodPocztowyDashAllowed(const QString &text, int caret)
{
    return inputrules::postcodeDashAllowed(text, caret);
}

QString dlgPacjent::ValidatePesel(const QString &text)
{
    return inputrules::cleanPesel(text);
}

QString dlgPacjent::ValidateKodPocztowy(const QString &text)
{
    return inputrules::cleanPostcode(text);
}

// Called when focus leaves the PESEL, postal code or surname box. PESEL and postal code are
// cleaned through inputrules, and any other field is upper-cased.
void dlgPacjent::cleanOnLeaving(int code)
{
    QLineEdit *edit = lineEdit(code);
    const QString text = edit->text();
    const QString clean = code == pacjent::PolePesel         ? ValidatePesel(text)
                          : code == pacjent::PoleKodPocztowy ? ValidateKodPocztowy(text)
                                                             : text.toUpper();
    if (clean == text)
        return;
    const int caret = edit->cursorPosition();
    // setText fires textChanged, so fieldChanged validates and stores the cleaned text.
    edit->setText(clean);
    // The caret is clamped to the new length: a caret at 11 in a text cleaned to 9 characters goes
    // to 9.
    edit->setCursorPosition(std::min<int>(caret, clean.size()));
}

bool dlgPacjent::eventFilter(QObject *watched, QEvent *event)
{
    // The entitlement list and any other widget map to -1.
    const int code = watched == txtPesel         ? pacjent::PolePesel
                     : watched == txtNazwisko    ? pacjent::PoleNazwisko
                     : watched == txtImie        ? pacjent::PoleImie
                     : watched == txtKodPocztowy ? pacjent::PoleKodPocztowy
                     : watched == txtUlica       ? pacjent::PoleUlica
                     : watched == txtMiasto      ? pacjent::PoleMiasto
                     : watched == txtInne        ? pacjent::PoleInne
                                                 : -1;
    switch (event->type()) {
    case QEvent::KeyPress: {
        if (code < 0)
            return false;
        bool handled = false;
        // Returning true swallows the key, so the box never sees it.
        Functions::Logged(kWindow, "KeyPress", [&] { handled = keyFilter(code, static_cast<QKeyEvent *>(event)); });
        return handled;
    }
    case QEvent::FocusIn:
        // Entering a field selects its whole text.
        if (code == pacjent::PoleInne)
            txtInne->selectAll();
        else if (code >= 0)
            Functions::TextSel(static_cast<QWidget *>(watched));
        return false;
    case QEvent::FocusOut:
        Functions::Logged(kWindow, "LostFocus", [&] {
            // The entitlement is stored when its list loses focus, and queryUnload stores it
            // again.
            if (watched == dcUprawnienia)
                storeUprawnienie();
            else if (code == pacjent::PolePesel || code == pacjent::PoleKodPocztowy || code == pacjent::PoleNazwisko)
                cleanOnLeaving(code);
        });
        return false;
    default:
        return false;
    }
}

bool dlgPacjent::validate()
{
    std::int32_t invalid = -1;
    QString msg;
    if (pacjent::ValidPacjent(*m_PacjentProps, invalid, msg))
        return true;
    // A consent problem is only a question: Yes accepts the record as it is.
    if (invalid == pacjent::PoleZgoda) {
        if (Functions::ShowMsg(msg, ui::MsgQuestionYesNo, this) == ui::MsgYes)
            return true;
        m_cancel = true;
        return false;
    }
    if (!msg.isEmpty())
        Functions::ShowMsg(msg, ui::MsgWarning, this);
    // Focus goes to the field at fault when it is the PESEL, surname or first name.
    if (invalid == pacjent::PolePesel)
        txtPesel->setFocus();
    else if (invalid == pacjent::PoleNazwisko)
        txtNazwisko->setFocus();
    else if (invalid == pacjent::PoleImie)
        txtImie->setFocus();
    // m_cancel goes back to true, so the next close asks again instead of silently saving.
    m_cancel = true;
    return false;
}

// A failed save keeps the dialog open as a refused validation does: what was typed
// stays, and the caller is not told of a save that did not happen.
bool dlgPacjent::saveRecord()
{
    QString msg;
    if (pacjent::Save(*m_PacjentProps, msg))
        return true;
    if (!msg.isEmpty())
        Functions::ShowMsg(msg, ui::MsgWarning, this);
    // With m_cancel true again, the next close asks again.
    m_cancel = true;
    return false;
}

// Every attempt to close comes here; true lets the dialog close.
bool dlgPacjent::queryUnload()
{
    // With no record loaded there is nothing to save.
    if (!m_PacjentProps)
        return true;
    // Stored first because the list may still hold focus, so its focus-out has not stored the
    // choice yet.
    storeUprawnienie();
    // The cancel path with unsaved changes asks whether to save.
    if (m_PacjentProps->IsDirty() && m_cancel) {
        switch (Functions::ShowMsg(QStringLiteral("Czy chcesz zapisać zmiany?"), ui::MsgQuestionYesNoCancel, this)) {
        case ui::MsgYes:
            if (!validate() || !saveRecord())
                return false;
            m_cancel = false;
            return true;  // never starts over, whatever was asked before
        case ui::MsgNo:
            // No closes the dialog as Rejected and drops the changes.
            return true;
        default:
            // Cancel, or closing the question box, keeps the dialog open.
            return false;
        }
    }
    // Zapisz and Zapisz i Nowy save without asking, and a refused check or a failed save keeps the
    // dialog open.
    if (m_PacjentProps->IsDirty() && !m_cancel) {
        if (!validate() || !saveRecord())
            return false;
    }
    if (!m_cancel && m_saveAndNew) {
        restart();
        // The dialog stays open and carries on with an empty record.
        return false;
    }
    return true;
}

void dlgPacjent::restart()
{
    // The next record starts in the asking mode again.
    m_cancel = true;
    // ShowSaved needs the saved record's id, so it must run before InitValue replaces
    // m_PacjentProps.
    if (m_parentList)
        m_parentList->ShowSaved(IdPacjent(), false);
    m_saveAndNew = false;
    // If the empty record cannot be set up, the dialog closes with m_cancel true, which means
    // Rejected.
    if (!InitValue(std::make_shared<pacjentProps>())) {
        finishClose();
        return;
    }
    txtPesel->setFocus();
}

void dlgPacjent::tryClose()
{
    bool close = false;
    Functions::Logged(kWindow, "Form_QueryUnload", [&] { close = queryUnload(); });
    if (close)
        finishClose();
}

void dlgPacjent::finishClose()
{
    // Any close event raised during done is accepted instead of going back into tryClose.
    m_closing = true;
    // Accepted only when a save path has left m_cancel cleared.
    done(m_cancel ? QDialog::Rejected : QDialog::Accepted);
    m_closing = false;
}

void dlgPacjent::reject()
{
    // Esc and any call to reject go through the same close check as the buttons.
    tryClose();
}

void dlgPacjent::accept()
{
    // Calls to accept are routed the same way, so no path closes the dialog without the check.
    tryClose();
}

void dlgPacjent::closeEvent(QCloseEvent *event)
{
    if (m_closing) {
        event->accept();
        return;
    }
    // The window's close request is refused here and passed to tryClose, which closes through done
    // if the check allows it.
    event->ignore();
    tryClose();
}
