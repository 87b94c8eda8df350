/*
 * Modal editor for one branch record held as a shared oddzialProps. Init loads the record through
 * oddzial::Load and fills the boxes with m_filling set, so the fill is not written back. It then
 * clears the dirty flag and ties the record's Dirty signal to the Zapisz button. After that, each
 * text box edit passes through ValidProperty into the record, or is undone when too long, and the
 * range boxes go through txtLpWniosku_Change. Anuluj, Zapisz, Esc and the close button all end in
 * tryClose, which asks queryUnload and, on consent, calls finishClose; m_Cancel chooses between
 * asking about changes and saving at once.
 */
#include "branches/ui/dlgoddzial.h"
#include "branches/oddzial.h"
#include "controls/inputrules.h"
#include "controls/ui/innumeric.h"
#include "controls/ui/twips.h"
#include "platform/ui/dialogrunner.h"
#include "shell/functions.h"
#include "shell/logged.h"
#include "shell/msgbox.h"
#include <QBoxLayout>
#include <QCloseEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>

using Functions::Logged;
using twips::px;

namespace {

// The object name of the dialog and the window name under which handler failures are logged.
const QString kWindow = QStringLiteral("dlgOddzial");

// The length check and the record field behind each text box, by field code.
struct TextRule {
    bool (*valid)(const QString &);
    void (oddzialProps::*set)(const QString &);
    QString (oddzialProps::*get)() const;
};
// Row i must belong to the field whose code is i. ValidProperty indexes this table with the same
// code it passes to textBox, so reordering either one pairs a box with another field's check and
// setter.
const TextRule kRules[] = {
    {&oddzial::ValidKod, &oddzialProps::setKod, &oddzialProps::Kod},
    {&oddzial::ValidNazwa, &oddzialProps::setNazwa, &oddzialProps::Nazwa},
    {&oddzial::ValidKodPocztowy, &oddzialProps::setKodPocztowy, &oddzialProps::KodPocztowy},
    {&oddzial::ValidUlica, &oddzialProps::setUlica, &oddzialProps::Ulica},
    {&oddzial::ValidMiasto, &oddzialProps::setMiasto, &oddzialProps::Miasto},
    {&oddzial::ValidJednostkaOrganizacyjna, &oddzialProps::setJednostkaOrganizacyjna,
     &oddzialProps::JednostkaOrganizacyjna},
    {&oddzial::ValidKomorkaOrganizacyjna, &oddzialProps::setKomorkaOrganizacyjna,
     &oddzialProps::KomorkaOrganizacyjna},
};

// The character a key press types: Ctrl+letter as its control code (Ctrl+C 3, Ctrl+V
// 22), Backspace 8; 0 for keys that type nothing (movement, Delete, Enter, Esc, Tab).
int typedCode(const QKeyEvent *e)
{
    // Keys that type nothing give 0, so the filter lets the box or dialog handle them as usual.
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Delete:
        return 0;
    case Qt::Key_Backspace:
        return 8;
    default:
        break;
    }
    // Key_A to Key_Z are consecutive, so the subtraction gives 1 for A up to 26 for Z.
    if ((e->modifiers() & Qt::ControlModifier) && e->key() >= Qt::Key_A && e->key() <= Qt::Key_Z)
        return e->key() - Qt::Key_A + 1;
    const QString text = e->text();
    // Only a single printable character counts; an empty text, or one of several characters, gives
    // 0.
    return text.size() == 1 && text.at(0) >= QLatin1Char(' ') ? text.at(0).unicode() : 0;
}

QLineEdit *lineEdit(QWidget *parent, const char *name)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    return e;
}

// A box with its label just above it.
QVBoxLayout *labelled(const QString &caption, QWidget *box)
{
    auto *l = new QVBoxLayout;
    l->setSpacing(px(30));
    // A box narrower than its row stands at the left, under its label.
    const Qt::Alignment align = box->maximumWidth() < QWIDGETSIZE_MAX ? Qt::AlignLeft : Qt::Alignment();
    l->addWidget(new QLabel(caption, box->parentWidget()), 0, align);
    l->addWidget(box, 0, align);
    return l;
}

// Labelled boxes side by side, widened in the given proportions.
QHBoxLayout *row(std::initializer_list<QVBoxLayout *> boxes, std::initializer_list<int> stretch = {})
{
    auto *l = new QHBoxLayout;
    // factor walks the stretch list alongside the boxes, and boxes past its end get 1. So {1, 3}
    // gives the postal code a quarter of the row and the town the rest.
    auto factor = stretch.begin();
    for (QVBoxLayout *box : boxes) {
        l->addLayout(box, factor != stretch.end() ? *factor++ : 1);
    }
    return l;
}

// Twelve integer digits and no decimals, the same width as the twelve # of the format.
InNumeric *rangeBox(QWidget *parent, const char *name)
{
    InNumeric::Settings s;
    s.Alignment_ = 1;
    s.IntegerPart = 12;
    s.DecimalPart = 0;
    s.AutoFormat = 3;
    s.CustomFormat = QStringLiteral("############");
    auto *box = new InNumeric(s, parent);
    box->setObjectName(QLatin1String(name));
    return box;
}

}  // namespace

dlgOddzial::dlgOddzial(QWidget *parent) : QDialog(parent)
{
    setObjectName(kWindow);
    setWindowTitle(QStringLiteral("Filia"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

    auto *frameDane = new QGroupBox(this);
    txtKod = lineEdit(frameDane, "txtKod");
    // The fixed width keeps the code box narrow, and labelled then aligns it left under its label.
    txtKod->setFixedWidth(px(1800));
    txtNazwa = lineEdit(frameDane, "txtNazwa");
    txtKodPocztowy = lineEdit(frameDane, "txtKodPocztowy");
    txtMiasto = lineEdit(frameDane, "txtMiasto");
    txtUlica = lineEdit(frameDane, "txtUlica");
    txtJednostkaOrganizacyjna = lineEdit(frameDane, "txtJednostkaOrganizacyjna");
    txtKomorkaOrganizacyjna = lineEdit(frameDane, "txtKomorkaOrganizacyjna");
    auto *dane = new QVBoxLayout(frameDane);
    dane->addLayout(row({labelled(QStringLiteral("Kod :"), txtKod)}));
    dane->addLayout(row({labelled(QStringLiteral("Nazwa filii :"), txtNazwa)}));
    dane->addLayout(row({labelled(QStringLiteral("Kod pocztowy :"), txtKodPocztowy),
                         labelled(QStringLiteral("Miasto :"), txtMiasto)},
                        {1, 3}));
    dane->addLayout(row({labelled(QStringLiteral("Ulica :"), txtUlica)}));
    dane->addLayout(row({labelled(QStringLiteral("Kod jedn. organ. :"), txtJednostkaOrganizacyjna),
                         labelled(QStringLiteral("Kod komórki organ. :"), txtKomorkaOrganizacyjna)},
                        {1, 1}));

    auto *frameLp = new QGroupBox(QStringLiteral("Liczba porządkowa wniosku na sprawozdaniu"), this);
    txtLpWnioskuOd = rangeBox(frameLp, "txtLpWnioskuOd");
    txtLpWnioskuDo = rangeBox(frameLp, "txtLpWnioskuDo");
    auto *zakres = new QHBoxLayout(frameLp);
    zakres->addWidget(new QLabel(QStringLiteral("Nadawaj numery z zakresu:"), frameLp));
    zakres->addWidget(txtLpWnioskuOd, 1);
    zakres->addWidget(new QLabel(QStringLiteral("-"), frameLp));
    zakres->addWidget(txtLpWnioskuDo, 1);

    auto *frameId = new QGroupBox(QStringLiteral("Identyfikator instalacji"), this);
    txtIdInstalacji = lineEdit(frameId, "txtIdInstalacji");
    // Shown only: no handler writes this box back into the record.
    txtIdInstalacji->setReadOnly(true);
    (new QVBoxLayout(frameId))->addWidget(txtIdInstalacji);

    cmdAnuluj = new QPushButton(QStringLiteral("&Anuluj"), this);
    cmdAnuluj->setObjectName(QStringLiteral("cmdAnuluj"));
    // Focus on a button does not make it take Enter.
    cmdAnuluj->setAutoDefault(false);
    cmdZapisz = new QPushButton(QStringLiteral("&Zapisz"), this);
    cmdZapisz->setObjectName(QStringLiteral("cmdZapisz"));
    cmdZapisz->setAutoDefault(false);
    cmdZapisz->setDefault(true);  // Enter presses it while it is enabled
    // Disabled until the record raises Dirty with true.
    cmdZapisz->setEnabled(false);
    for (QPushButton *b : {cmdAnuluj, cmdZapisz})
        b->setMinimumWidth(px(1395));

    auto *left = new QVBoxLayout;
    left->addWidget(frameDane);
    left->addWidget(frameLp);
    left->addWidget(frameId);
    auto *right = new QVBoxLayout;
    right->addStretch(1);
    right->addWidget(cmdAnuluj);
    right->addWidget(cmdZapisz);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(right);
    // The designed size, or more when the texts need it.
    setFixedSize(sizeHint().expandedTo(QSize(px(7590), px(5340))));

    // Tab runs down the form, through the range, then to Zapisz before Anuluj.
    setTabOrder(txtKod, txtNazwa);
    setTabOrder(txtNazwa, txtKodPocztowy);
    setTabOrder(txtKodPocztowy, txtMiasto);
    setTabOrder(txtMiasto, txtUlica);
    setTabOrder(txtUlica, txtJednostkaOrganizacyjna);
    setTabOrder(txtJednostkaOrganizacyjna, txtKomorkaOrganizacyjna);
    setTabOrder(txtKomorkaOrganizacyjna, txtLpWnioskuOd);
    setTabOrder(txtLpWnioskuOd, txtLpWnioskuDo);
    setTabOrder(txtLpWnioskuDo, cmdZapisz);
    setTabOrder(cmdZapisz, cmdAnuluj);

    for (int code = 0; code < kTextFields; ++code) {
        QLineEdit *box = textBox(code);
        // textChanged also fires for text set by code, hence the m_filling and m_restoring guards
        // in ValidProperty.
        connect(box, &QLineEdit::textChanged, this, [this, code] { ValidProperty(code); });
        // The filter sees key presses and focus changes of each text box.
        box->installEventFilter(this);
    }
    for (InNumeric *box : {txtLpWnioskuOd, txtLpWnioskuDo}) {
        connect(box, &QLineEdit::textChanged, this, [this, box] { txtLpWniosku_Change(box); });
        // Both signals feed the same handler. The record's range setters raise Dirty only on a
        // real change, so a second call with the same text changes nothing.
        connect(box, &QLineEdit::editingFinished, this, [this, box] { txtLpWniosku_Change(box); });
    }
    // Anuluj keeps m_Cancel as Init set it, true, so unsaved changes bring up the question.
    connect(cmdAnuluj, &QPushButton::clicked, this, &dlgOddzial::tryClose);
    connect(cmdZapisz, &QPushButton::clicked, this, [this] {
        // Zapisz clears m_Cancel so queryUnload saves without asking.
        m_Cancel = false;
        tryClose();
    });
}

dlgOddzial::~dlgOddzial() = default;

void dlgOddzial::Init(std::shared_ptr<oddzialProps> record)
{
    bool loaded = false;
    Logged(kWindow, "Init", [&] {
        m_Cancel = true;
        QString msg;
        // Only a failure that comes with a message stops here; a failed Load with an empty message
        // still goes on to fill the window.
        if (!oddzial::Load(record, msg) && !Functions::NzStr(Value(msg)).isEmpty()) {
            Functions::ShowMsg(msg, ui::MsgWarning, this);
            return;
        }
        // Set while filling so the textChanged handlers do not write the shown values back into
        // the record.
        m_filling = true;
        // Drops the link to a record from an earlier Init, so only the current record drives the
        // button.
        disconnect(m_dirtyConnection);
        m_OddzialProps = std::move(record);
        m_dirtyConnection =
            connect(m_OddzialProps.get(), &oddzialProps::Dirty, this, &dlgOddzial::m_OddzialProps_Dirty);
        const oddzialProps &p = *m_OddzialProps;
        txtKod->setText(p.Kod());
        txtKod->setEnabled(p.Kod().isEmpty());  // the code of a stored branch cannot change
        txtNazwa->setText(p.Nazwa());
        if (!p.KodPocztowy().isEmpty())
            txtKodPocztowy->setText(p.KodPocztowy());
        txtMiasto->setText(p.Miasto());
        txtUlica->setText(p.Ulica());
        txtJednostkaOrganizacyjna->setText(p.JednostkaOrganizacyjna());
        txtKomorkaOrganizacyjna->setText(p.KomorkaOrganizacyjna());
        txtIdInstalacji->setText(p.idInstalacji());
        txtLpWnioskuOd->setText(p.LpWnioskuOd().normalized().toString());
        txtLpWnioskuDo->setText(p.LpWnioskuDo().normalized().toString());
        // setIsDirty raises Dirty even when the flag is unchanged, so this also disables Zapisz.
        // This matters because Load may have left the record dirty, as it does for an unknown
        // code.
        m_OddzialProps->setIsDirty(false);
        m_filling = false;
        loaded = true;
    });
    // Also reset when the body threw before the end, so later edits are not ignored.
    m_filling = false;
    if (!loaded)
        return;
    (txtKod->isEnabled() ? txtKod : txtNazwa)->setFocus();
    ui::execDialog(*this);
}

void dlgOddzial::m_OddzialProps_Dirty(bool IsDirty)
{
    cmdZapisz->setEnabled(IsDirty);
}

QLineEdit *dlgOddzial::textBox(int code) const
{
    switch (code) {
    case oddzial::PoleKod: return txtKod;
    case oddzial::PoleNazwa: return txtNazwa;
    case oddzial::PoleKodPocztowy: return txtKodPocztowy;
    case oddzial::PoleUlica: return txtUlica;
    case oddzial::PoleMiasto: return txtMiasto;
    case oddzial::PoleJednostkaOrganizacyjna: return txtJednostkaOrganizacyjna;
    case oddzial::PoleKomorkaOrganizacyjna: return txtKomorkaOrganizacyjna;
    }
    return nullptr;
}

void dlgOddzial::ValidProperty(int code)
{
    // Nothing is written while filling or restoring, before Init, or for a code outside kRules.
    if (m_filling || m_restoring || !m_OddzialProps || code < 0 || code >= kTextFields)
        return;
    Logged(kWindow, "ValidProperty", [&] {
        const TextRule &rule = kRules[code];
        QLineEdit *box = textBox(code);
        const QString text = Functions::NzStr(Value(box->text()));
        // A text within its length goes into the record, and the box keeps the text as typed.
        if (rule.valid(text)) {
            (m_OddzialProps.get()->*rule.set)(text);
            return;
        }
        // The keystroke or paste that made the text too long is undone. The postal code
        // too: a box showing what the record does not hold would save something else.
        m_restoring = true;
        // m_restoring keeps this setText from re-entering ValidProperty through textChanged.
        box->setText((m_OddzialProps.get()->*rule.get)());
        m_restoring = false;
    });
    // Reset again in case setText or the getter threw.
    m_restoring = false;
}

void dlgOddzial::txtLpWniosku_Change(InNumeric *box)
{
    if (m_filling || !m_OddzialProps)
        return;
    Logged(kWindow, "txtLpWniosku_Change", [&] {
        // An empty box means no range end.
        const Decimal value = Functions::NzDec(Value(box->text())).toDecimal().value_or(Decimal());
        if (box == txtLpWnioskuOd)
            m_OddzialProps->setLpWnioskuOd(value);
        else
            m_OddzialProps->setLpWnioskuDo(value);
    });
}

void dlgOddzial::CtrSetFocus(std::int32_t code)
{
    // The range-end field codes map to their boxes and the others go through textBox. An unknown
    // code such as -1 finds nothing, and focus stays where it is.
    QWidget *target = code == oddzial::PoleLpWnioskuOd   ? txtLpWnioskuOd
                      : code == oddzial::PoleLpWnioskuDo ? txtLpWnioskuDo
                                                         : static_cast<QWidget *>(textBox(code));
    if (target)
        target->setFocus(Qt::OtherFocusReason);
}

QString dlgOddzial::ValidateKodPocztowy(const QString &text)
{
    return inputrules::cleanPostcode(text);
}

bool dlgOddzial::KodPocztowyKeyAllowed(const QString &text, int caret, int typed)
{
    return inputrules::postcodeKeyAllowed(text, caret, QChar(typed));
}

// True when the key is dealt with here and the box must not see it.
bool dlgOddzial::keyPress(int code, QKeyEvent *key)
{
    const int typed = typedCode(key);
    if (typed == 0)
        return false;
    QLineEdit *box = textBox(code);
    if (code == oddzial::PoleKodPocztowy) {
        // With a selection, the typed character replaces it, so the check looks at the selection
        // start.
        const int caret = box->hasSelectedText() ? box->selectionStart() : box->cursorPosition();
        // Returning true swallows a key the postal code rules refuse.
        return !KodPocztowyKeyAllowed(box->text(), caret, typed);
    }
    // Other boxes see every key unchanged.
    if (code != oddzial::PoleUlica && code != oddzial::PoleMiasto)
        return false;
    // Street and town are typed in capitals; a pasted text keeps its case.
    const QString text = key->text();
    const QString upper = text.toUpper();
    // Control codes pass, so Ctrl+V pastes with the text's own case; digits and capitals pass as
    // typed.
    if (typed < 32 || upper == text)
        return false;
    // insert replaces any selection. The textChanged it causes runs ValidProperty, which can still
    // undo the character if the box is full.
    box->insert(upper);
    return true;
}

void dlgOddzial::txtKodPocztowy_Validate()
{
    // setText moves the caret to the end, so the caret is restored and clamped: a caret at 6 in a
    // text cleaned to 5 characters goes to 5.
    const int caret = txtKodPocztowy->cursorPosition();
    const QString cleaned = ValidateKodPocztowy(txtKodPocztowy->text());
    if (cleaned != txtKodPocztowy->text())
        txtKodPocztowy->setText(cleaned);
    txtKodPocztowy->setCursorPosition(std::min(caret, int(txtKodPocztowy->text().size())));
}

bool dlgOddzial::eventFilter(QObject *watched, QEvent *event)
{
    int code = -1;
    // Finds which field the watched object is; objects that are not text boxes go to the base
    // filter.
    for (int c = 0; c < kTextFields; ++c) {
        if (watched == textBox(c))
            code = c;
    }
    if (code < 0)
        return QDialog::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress: {
        bool handled = false;
        // The postal box logs under its own handler name. A throw leaves handled false, so the key
        // still reaches the box.
        Logged(kWindow, code == oddzial::PoleKodPocztowy ? "txtKodPocztowy_KeyPress" : "KeyPress",
               [&] { handled = keyPress(code, static_cast<QKeyEvent *>(event)); });
        return handled;
    }
    case QEvent::FocusIn:
        // Returning false lets the box handle the focus change as well.
        Functions::TextSel(static_cast<QWidget *>(watched));
        return false;
    case QEvent::FocusOut:
        // The postal code is cleaned when focus leaves its box, and a changed text then goes
        // through ValidProperty like any edit.
        if (code == oddzial::PoleKodPocztowy)
            Logged(kWindow, "txtKodPocztowy_Validate", [this] { txtKodPocztowy_Validate(); });
        return false;
    default:
        return false;
    }
}

bool dlgOddzial::validateAndSave()
{
    std::int32_t field = -1;
    QString msg;
    if (!oddzial::ValidOddzial(*m_OddzialProps, field, msg)) {
        if (!Functions::NzStr(Value(msg)).isEmpty())
            Functions::ShowMsg(msg, ui::MsgWarning, this);
        CtrSetFocus(field);
        // m_Cancel true keeps the dialog open and makes the next close ask about the changes
        // again.
        m_Cancel = true;
        return false;
    }
    msg.clear();
    if (oddzial::Save(*m_OddzialProps, msg)) {
        m_Cancel = false;
        // Saving does not clear IsDirty; m_Cancel false makes the dialog end Accepted.
        return true;
    }
    // The dialog stays open with what was typed, so nothing is lost.
    if (!Functions::NzStr(Value(msg)).isEmpty())
        Functions::ShowMsg(msg, ui::MsgWarning, this);
    m_Cancel = true;
    return false;
}

// Every attempt to close comes here; true lets the dialog close.
bool dlgOddzial::queryUnload()
{
    // With no record, or nothing changed, the dialog closes without asking.
    if (!m_OddzialProps || !m_OddzialProps->IsDirty())
        return true;
    if (m_Cancel) {
        // Yes closes only if saving succeeds, No closes and drops the changes, and any other
        // answer keeps the dialog open.
        switch (Functions::ShowMsg(QStringLiteral("Czy chcesz zapisać zmiany?"), ui::MsgQuestionYesNoCancel, this)) {
        case ui::MsgYes:
            return validateAndSave();
        case ui::MsgNo:
            return true;
        default:
            return false;
        }
    }
    // The Zapisz path: save without asking, and stay open on failure.
    return validateAndSave();
}

void dlgOddzial::tryClose()
{
    bool close = false;
    // A throw anywhere in the question or the save is logged and leaves close false, so the dialog
    // stays open.
    Logged(kWindow, "Form_QueryUnload", [&] { close = queryUnload(); });
    if (close)
        finishClose();
}

void dlgOddzial::finishClose()
{
    // Marks the close as agreed, so a close event arriving while done runs is accepted without
    // asking again.
    m_closing = true;
    // No in the question leaves m_Cancel true and ends Rejected; a successful save ends Accepted.
    done(m_Cancel ? QDialog::Rejected : QDialog::Accepted);
    m_closing = false;
}

void dlgOddzial::reject()
{
    // Esc comes here, and routing it through tryClose means it asks about unsaved changes instead
    // of closing at once.
    tryClose();
}

void dlgOddzial::accept()
{
    // Takes the same route as Esc: m_Cancel is not changed, so unsaved changes bring up the
    // question.
    tryClose();
}

void dlgOddzial::closeEvent(QCloseEvent *event)
{
    if (m_closing) {
        event->accept();
        return;
    }
    // A close that was not agreed, such as from the title bar button, is refused and handed to
    // tryClose, which closes through done when allowed.
    event->ignore();
    tryClose();
}
