/*
 * Builds the item dialog, fills it from a srodekProps record and writes the user's edits straight
 * back into that same record through per-control handlers. Init loads the record and fills the
 * combos and boxes while m_filling is set, so no handler writes; it then clears the record's dirty
 * flag and runs the dialog modally. The type and period combos store on activation, the group and
 * benefit code combos on activation or focus loss, and the date on its check box, editing end or
 * focus loss. Code boxes (on each text change) and number boxes (on focus loss) go through
 * ValidProperty, which either accepts the value or puts the record's value back. Every way of
 * closing (Wyjście, Zapisz, Esc, the title bar) ends in tryClose, whose Form_QueryUnload uses
 * m_Cancel and the record's dirty flag to decide whether to ask, validate, save or stay open.
 */
#include "catalogue/ui/dlgpozycjasrodka.h"
#include "catalogue/grupysrodkow.h"
#include "catalogue/okresjednostka.h"
#include "catalogue/srodek.h"
#include "catalogue/typprzedmiotu.h"
#include "controls/ui/innumeric.h"
#include "platform/core/clock.h"
#include "platform/recordset/recordset.h"
#include "platform/ui/dialogrunner.h"
#include "shell/functions.h"
#include "shell/logged.h"
#include "shell/msgbox.h"
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <limits>
#include <stdexcept>

namespace {

// Window name given to every Functions::Logged call and to LogErr's location, and set as the
// dialog's object name.
const QString kWindow = QStringLiteral("dlgPozycjaSrodka");

// The payer's benefit codes with the "no code" row first.
Recordset kodySwiadczen()
{
    // The first row's bound value is the literal text "Empty", so choosing it stores that text
    // through storeKodSwiadczenia, and a record holding it selects that row in Init.
    Recordset rs({{QStringLiteral("Kod"), FieldType::Text, 5}, {QStringLiteral("Swiadczenie"), FieldType::Text, 150}});
    rs.appendRow({Value("Empty"), Value("-----------")});
    rs.appendRow({Value("35.18"), Value("35.18 - Okulary i pozostałe produkty optyczne")});
    rs.appendRow({Value("36.18"), Value("36.18 - Przedmioty ortopedyczne")});
    rs.appendRow({Value("37.18"), Value("37.18 - Środki wspomagania słuchu")});
    rs.appendRow({Value("38.18"), Value("38.18 - Techniczne urządzenia medyczne")});
    rs.appendRow({Value("40.18"), Value("40.18 - Pozostałe medyczne dobra trwałego użytku")});
    return rs;
}

// The caption's & mnemonic moves the focus to the buddy control, e.g. Alt+T for "&Typ środka" goes
// to dcTypSrodka.
QLabel *label(const QString &caption, QWidget *buddy)
{
    auto *l = new QLabel(caption);
    l->setBuddy(buddy);
    return l;
}

// integerPart and decimalPart size the number (9 and 2 for the price limit, 3 and 0 for the
// period); text is what the box shows until Init puts the record's value in through setNumber.
InNumeric *numberBox(const char *name, int integerPart, int decimalPart, int autoFormat, const QString &text)
{
    InNumeric::Settings s;
    s.Alignment_ = 1;
    s.Locked = true;
    s.IntegerPart = integerPart;
    s.DecimalPart = decimalPart;
    s.AutoFormat = autoFormat;
    s.Text = text;
    auto *box = new InNumeric(s);
    box->setObjectName(QLatin1String(name));
    return box;
}

// Bound value of the chosen row, trimmed; with no row chosen (index -1, as after a failed
// findData) it is an empty string.
QString bound(const QComboBox *combo)
{
    return combo->currentIndex() < 0 ? QString() : combo->currentData().toString().trimmed();
}

// Reads the box as a Decimal; anything that is not a Decimal after NzDec counts as zero.
Decimal numberOf(const InNumeric *box)
{
    const Value n = Functions::NzDec(box->GetNumber(Value(Decimal())));
    return n.kind() == Value::Kind::Decimal ? n.decimal() : Decimal();
}

// Rounds to whole units and throws out_of_range when the result does not fit in 64 bits;
// ValidProperty lets that exception leave through Functions::Logged.
std::int64_t wholeOf(const Decimal &d)
{
    const std::optional<std::int64_t> n = d.rounded(0).toInt64();
    if (!n)
        throw std::out_of_range("liczba poza zakresem");
    return *n;
}

// An invalid QDate stands for "no date" here: a null or non-date value gives one, and Init and
// storeDataOd compare against it.
QDate dateOf(const Value &v)
{
    const Value d = Functions::DateOrNull(v);
    return d.kind() == Value::Kind::Date ? d.dateTime().date() : QDate();
}

}  // namespace

dlgPozycjaSrodka::dlgPozycjaSrodka(QWidget *parent) : QDialog(parent)
{
    setObjectName(kWindow);
    setWindowTitle(QStringLiteral("Środek ortopedyczny"));
    // Only a title, a system menu and a close button: no minimise, maximise or help button.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

    // Sets the object name and hands the widget back, so each member is created and named in one
    // expression.
    auto named = [](auto *w, const char *name) {
        w->setObjectName(QLatin1String(name));
        return w;
    };
    txtKod = named(new QLineEdit, "txtKod");
    // The codes are shown, not typed; their text changes through setText in Init and
    // ValidProperty.
    txtKod->setReadOnly(true);
    txtKodWgRozp = named(new QLineEdit, "txtKodWgRozp");
    txtKodWgRozp->setReadOnly(true);
    dcTypSrodka = named(new QComboBox, "dcTypSrodka");
    dcKodySwiadczen = named(new QComboBox, "dcKodySwiadczen");
    dcGrupySrodkow = named(new QComboBox, "dcGrupySrodkow");
    txtOpis = named(new QPlainTextEdit, "txtOpis");
    txtOpis->setReadOnly(true);
    txtOpis->setFixedHeight(60);
    chbZaopatrzenieComiesieczne =
        named(new QCheckBox(QStringLiteral("Zaopatrzenie &comiesięczne")), "chbZaopatrzenieComiesieczne");
    chbZaopatrzenieComiesieczne->setEnabled(false);
    chbWymaganeUmiejscowienie =
        named(new QCheckBox(QStringLiteral("Wymagane określenie &umiejscowienia przedmiotu")), "chbWymaganeUmiejscowienie");
    chbWymaganeUmiejscowienie->setEnabled(false);

    txtLimitCenowy = numberBox("txtLimitCenowy", 9, 2, 0, QStringLiteral("0,00"));
    chbCenaJednostkowa = named(new QCheckBox(QStringLiteral("Cena &jednostkowa")), "chbCenaJednostkowa");
    chbCenaJednostkowa->setEnabled(false);
    txtRefundacja = numberBox("txtRefundacja", 3, 2, 0, QStringLiteral("0,00"));
    txtLimitIlosciowy = numberBox("txtLimitIlosciowy", 10, 2, 1, QStringLiteral("0,00"));
    txtOkresUzytkowania = numberBox("txtOkresUzytkowania", 3, 0, 1, QStringLiteral("0"));
    dcOkresJednostka = named(new QComboBox, "dcOkresJednostka");
    dtpDataOdCheck = named(new QCheckBox, "dtpDataOdCheck");
    dtpDataOd = named(new QDateEdit, "dtpDataOd");
    dtpDataOd->setCalendarPopup(true);
    dtpDataOd->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));

    cmdZapisz = named(new QPushButton(QStringLiteral("&Zapisz")), "cmdZapisz");
    cmdZapisz->setDefault(true);
    cmdZapisz->hide();
    cmdAnuluj = named(new QPushButton(QStringLiteral("&Wyjście")), "cmdAnuluj");
    cmdAnuluj->setAutoDefault(false);

    auto *upper = new QGroupBox;
    auto *u = new QGridLayout(upper);
    u->addWidget(label(QStringLiteral("Kod środka :"), txtKod), 0, 0);
    u->addWidget(txtKod, 0, 1);
    u->addWidget(label(QStringLiteral("Kod środka wg rozp. :"), txtKodWgRozp), 0, 2);
    u->addWidget(txtKodWgRozp, 0, 3);
    u->addWidget(label(QStringLiteral("&Typ środka : "), dcTypSrodka), 1, 0);
    u->addWidget(dcTypSrodka, 1, 1);
    u->addWidget(label(QStringLiteral("Kod świad. : "), dcKodySwiadczen), 1, 2);
    u->addWidget(dcKodySwiadczen, 1, 3);
    u->addWidget(label(QStringLiteral("Grupa :"), dcGrupySrodkow), 2, 0);
    // The group, description and check boxes span columns 1 to 3, so they line up under both code
    // columns.
    u->addWidget(dcGrupySrodkow, 2, 1, 1, 3);
    u->addWidget(label(QStringLiteral("Opis :"), txtOpis), 3, 0, Qt::AlignTop);
    u->addWidget(txtOpis, 3, 1, 1, 3);
    u->addWidget(chbZaopatrzenieComiesieczne, 4, 1, 1, 3);
    u->addWidget(chbWymaganeUmiejscowienie, 5, 1, 1, 3);

    auto *lower = new QGroupBox(QStringLiteral("Dane rozliczeniowe"));
    auto *l = new QGridLayout(lower);
    l->addWidget(label(QStringLiteral("Limit &cenowy : "), txtLimitCenowy), 0, 0);
    l->addWidget(txtLimitCenowy, 0, 1);
    l->addWidget(new QLabel(QStringLiteral("zł")), 0, 2);
    l->addWidget(chbCenaJednostkowa, 0, 3);
    l->addWidget(label(QStringLiteral("&Refundacja : "), txtRefundacja), 1, 0);
    l->addWidget(txtRefundacja, 1, 1);
    l->addWidget(new QLabel(QStringLiteral("%")), 1, 2);
    l->addWidget(label(QStringLiteral("Limit &ilościowy : "), txtLimitIlosciowy), 2, 0);
    l->addWidget(txtLimitIlosciowy, 2, 1);
    l->addWidget(label(QStringLiteral("O&kres : "), txtOkresUzytkowania), 3, 0);
    l->addWidget(txtOkresUzytkowania, 3, 1);
    l->addWidget(label(QStringLiteral("Okres liczony : "), dcOkresJednostka), 3, 3);
    l->addWidget(dcOkresJednostka, 3, 4);
    l->addWidget(label(QStringLiteral("&Data obowiązywania od :"), dtpDataOd), 4, 0);
    auto *date = new QHBoxLayout;
    date->addWidget(dtpDataOdCheck);
    date->addWidget(dtpDataOd, 1);
    // The check box sits left of the picker, and the picker takes the row's extra width.
    l->addLayout(date, 4, 1, 1, 2);

    auto *fields = new QVBoxLayout;
    fields->addWidget(upper);
    fields->addWidget(lower);
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(cmdZapisz);
    buttons->addWidget(cmdAnuluj);
    buttons->addStretch(1);
    auto *all = new QHBoxLayout(this);
    all->addLayout(fields, 1);
    all->addLayout(buttons);
    // Fixed size: the dialog takes its layout's size hint and cannot be resized.
    all->setSizeConstraint(QLayout::SetFixedSize);

    // Wraps a handler body so it runs inside Functions::Logged under the given handler name; an
    // out_of_range thrown by ValidProperty propagates from the body into that call.
    auto on = [this](const char *handler, auto body) {
        return [this, handler, body] { Functions::Logged(kWindow, handler, [&] { body(); }); };
    };
    // activated comes only from the user's choice, not from setCurrentIndex in Init, and the store
    // methods check m_filling besides.
    connect(dcGrupySrodkow, &QComboBox::activated, this, on("dcGrupySrodkow_Click", [this] { storeGrupa(); }));
    connect(dcKodySwiadczen, &QComboBox::activated, this, on("dcKodySwiadczen_Click", [this] { storeKodSwiadczenia(); }));
    // Written on each activation, even when the choice equals the record's value, unlike the group
    // and benefit code, which compare first.
    connect(dcTypSrodka, &QComboBox::activated, this, on("dcTypSrodka_Click", [this] {
                if (!m_filling && m_SrodekProps && dcTypSrodka->currentIndex() >= 0)
                    m_SrodekProps->setTyp(bound(dcTypSrodka));
            }));
    connect(dcOkresJednostka, &QComboBox::activated, this, on("dcOkresJednostka_Click", [this] {
                if (!m_filling && m_SrodekProps && dcOkresJednostka->currentIndex() >= 0)
                    m_SrodekProps->setOkresJednostka(bound(dcOkresJednostka));
            }));
    // The check box switches the picker on or off and stores at once when the date differs:
    // unchecked stores a null start date, checked stores the picker's date.
    connect(dtpDataOdCheck, &QCheckBox::clicked, this, on("dtpDataOd_Change", [this] {
                dtpDataOd->setEnabled(dtpDataOdCheck->isChecked() && dtpDataOdCheck->isEnabled());
                storeDataOd();
            }));
    // editingFinished also stores; the focus-out filter stores again, which writes nothing the
    // second time because the dates then match.
    connect(dtpDataOd, &QDateEdit::editingFinished, this, on("dtpDataOd_Validate", [this] { storeDataOd(); }));
    // Fires on Init's setPlainText too, where m_filling stops the write.
    connect(txtOpis, &QPlainTextEdit::textChanged, this, on("txtOpis_Change", [this] {
                if (!m_filling && m_SrodekProps)
                    m_SrodekProps->setOpis(txtOpis->toPlainText().trimmed());
            }));
    // textChanged fires on setText too, including ValidProperty's own reset of a rejected code,
    // which runs ValidProperty once more with the record's code.
    connect(txtKod, &QLineEdit::textChanged, this, on("txtKod_Change", [this] { ValidProperty(srodek::PoleKod); }));
    connect(txtKodWgRozp, &QLineEdit::textChanged, this,
            on("txtKodWgRozp_Change", [this] { ValidProperty(srodek::PoleKodWgRozp); }));
    // Each number box is checked when it loses focus, using the field code that ValidProperty and
    // CtrSetFocus share.
    const std::pair<InNumeric *, int> numbers[] = {{txtLimitCenowy, srodek::PoleLimitCeny},
                                                   {txtRefundacja, srodek::PoleRefundacja},
                                                   {txtLimitIlosciowy, srodek::PoleIloscSztuk},
                                                   {txtOkresUzytkowania, srodek::PoleOkres}};
    for (const auto &[box, code] : numbers)
        connect(box, &InNumeric::ITSLostFocus, this, on("ValidProperty", [this, code = code] { ValidProperty(code); }));
    // Member-function pointers let one loop connect the three flag boxes; each writes 1 when
    // checked and 0 when not.
    const std::pair<QCheckBox *, void (srodekProps::*)(int)> flags[] = {
        {chbCenaJednostkowa, &srodekProps::setCenaJednostkowa},
        {chbZaopatrzenieComiesieczne, &srodekProps::setZaopatrzenieComiesieczne},
        {chbWymaganeUmiejscowienie, &srodekProps::setWymaganeUmiejscowienie}};
    for (const auto &[box, setter] : flags)
        connect(box, &QCheckBox::clicked, this, [this, setter = setter](bool checked) {
            if (!m_filling && m_SrodekProps)
                ((*m_SrodekProps).*setter)(checked ? 1 : 0);
        });
    // Wyjście leaves m_Cancel as it is, so with unsaved changes Form_QueryUnload asks whether to
    // save.
    connect(cmdAnuluj, &QPushButton::clicked, this, [this] { tryClose(); });
    // Zapisz clears m_Cancel first, which takes Form_QueryUnload's path that, for a changed
    // record, validates and saves without asking.
    connect(cmdZapisz, &QPushButton::clicked, this, [this] {
        m_Cancel = false;
        tryClose();
    });

    // These five get focus handling in eventFilter: text selection for the code boxes, and storing
    // on focus loss for the others.
    for (QWidget *w : {static_cast<QWidget *>(dcGrupySrodkow), static_cast<QWidget *>(dcKodySwiadczen),
                       static_cast<QWidget *>(dtpDataOd), static_cast<QWidget *>(txtKod),
                       static_cast<QWidget *>(txtKodWgRozp)})
        w->installEventFilter(this);
}

dlgPozycjaSrodka::~dlgPozycjaSrodka() = default;

// Removes the combo's old items, then adds one item per row, with the shown field as its text and
// the bound field as the data that bound() and findData read.
void dlgPozycjaSrodka::fillCombo(QComboBox *combo, Recordset rs, const char *shown, const char *boundField)
{
    combo->clear();
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        combo->addItem(Functions::NzStr(rs.value(QLatin1String(shown))), Functions::NzStr(rs.value(QLatin1String(boundField))));
}

// Rounds to the given places and writes them with a decimal comma, e.g. 12.5 with 2 places becomes
// "12,50", before the box formats it.
void dlgPozycjaSrodka::setNumber(InNumeric *box, const Decimal &value, int places)
{
    box->setText(value.rounded(places).toFixed(places, QLatin1Char(',')));
    box->FormatNumber();
}

void dlgPozycjaSrodka::Init(std::shared_ptr<srodekProps> p)
{
    Functions::Logged(kWindow, "Init", [&] {
        // Starts true for each showing; Zapisz or a successful save on closing clears it.
        m_Cancel = true;
        // With no record given, a fresh default record is loaded instead.
        if (!p)
            p = std::make_shared<srodekProps>();
        QString msg;
        // A failed load that has a message shows it and returns without showing the dialog; a
        // failure with an empty message goes on to show it.
        if (!srodek::Load(*p, msg) && !msg.isEmpty()) {
            Functions::ShowMsg(msg, ui::MsgWarning, this);
            return;
        }
        // Set while the controls are filled, so the handlers' writes to the record are skipped.
        m_filling = true;
        // One Recordset serves all three loads; fillCombo reads it right after each one.
        Recordset rs;
        grupySrodkow::Load(rs, false);
        fillCombo(dcGrupySrodkow, rs, "GrupaOpis", "Grupa");
        TypPrzedmiotu::Load(rs);
        fillCombo(dcTypSrodka, rs, "TypOpis", "Typ");
        OkresJednostka::Load(rs);
        fillCombo(dcOkresJednostka, rs, "Jednostka", "Id");
        fillCombo(dcKodySwiadczen, kodySwiadczen(), "Swiadczenie", "Kod");

        // A record from an earlier Init stops driving cmdZapisz before the new one is connected,
        // so only the shown record's Dirty signal counts.
        if (m_SrodekProps)
            disconnect(m_SrodekProps.get(), nullptr, this, nullptr);
        m_SrodekProps = p;
        connect(p.get(), &srodekProps::Dirty, this, &dlgPozycjaSrodka::m_SrodekProps_Dirty);

        // A record with an id already exists, so its code and benefit code are disabled; a new one
        // (id 0) lets both be set.
        const bool found = p->id() != 0;
        // An empty code leaves the box's current text as it is.
        if (!p->Kod().isEmpty())
            txtKod->setText(p->Kod());
        txtKod->setEnabled(!found);
        dcKodySwiadczen->setEnabled(!found);
        txtKodWgRozp->setText(p->KodWgRozporzadzenia());
        // findData gives -1 when the value is not in the list, which leaves the combo with no
        // choice shown and makes bound() return an empty string.
        dcKodySwiadczen->setCurrentIndex(dcKodySwiadczen->findData(p->KodSwiadczenia()));
        dcGrupySrodkow->setCurrentIndex(dcGrupySrodkow->findData(p->Rodzaj()));
        dcTypSrodka->setCurrentIndex(dcTypSrodka->findData(p->Typ()));
        dcOkresJednostka->setCurrentIndex(dcOkresJednostka->findData(p->OkresJednostka()));
        setNumber(txtLimitCenowy, p->LimitCeny().toDecimal(), 2);
        setNumber(txtRefundacja, p->Refundacja().toDecimal(), 2);
        setNumber(txtLimitIlosciowy, p->IloscSztuk(), 2);
        // The period is a whole number, shown with no decimal places.
        setNumber(txtOkresUzytkowania, Decimal(p->okres()), 0);
        const QDate od = dateOf(p->DataOd());
        // The check box tells whether the record has a start date; the picker shows today when it
        // has none, but storeDataOd reads the picker only while the box is checked.
        dtpDataOdCheck->setChecked(od.isValid());
        dtpDataOd->setDate(od.isValid() ? od : dzclock::today());
        // Flags are stored as 1 when set; any other value shows unchecked.
        chbCenaJednostkowa->setChecked(p->CenaJednostkowa() == 1);
        chbZaopatrzenieComiesieczne->setChecked(p->ZaopatrzenieComiesieczne() == 1);
        chbWymaganeUmiejscowienie->setChecked(p->WymaganeUmiejscowienie() == 1);
        txtOpis->setPlainText(p->Opis());

        // The terms of a contract item are the payer's: shown, never changed here.
        const bool editable = p->idUmowa() == 0;
        for (QWidget *w : {static_cast<QWidget *>(dcTypSrodka), static_cast<QWidget *>(dcGrupySrodkow),
                           static_cast<QWidget *>(dcOkresJednostka), static_cast<QWidget *>(dtpDataOdCheck)})
            w->setEnabled(editable);
        if (!editable) {
            dcKodySwiadczen->setEnabled(false);
            txtKod->setEnabled(false);
        }
        // Same rule as the check box handler: the picker is usable only when the item may be
        // edited and a date is set.
        dtpDataOd->setEnabled(editable && od.isValid());

        // The fill above must not count as an edit, so the record starts clean.
        p->setIsDirty(false);
        // Cleared before the modal run, so the user's changes are written from now on.
        m_filling = false;
        // Runs the dialog modally; Init returns only after it closes.
        ui::execDialog(*this);
    });
    // Cleared again after Logged returns, for any way out of the body that skipped the reset
    // inside it.
    m_filling = false;
}

void dlgPozycjaSrodka::m_SrodekProps_Dirty(bool IsDirty)
{
    // The save button is enabled exactly while the record reports unsaved changes.
    cmdZapisz->setEnabled(IsDirty);
}

void dlgPozycjaSrodka::storeGrupa()
{
    // Calls setRodzaj only for a changed group, so leaving the combo without a change writes
    // nothing.
    if (m_filling || !m_SrodekProps || dcGrupySrodkow->currentIndex() < 0)
        return;
    const QString v = bound(dcGrupySrodkow);
    if (v != m_SrodekProps->Rodzaj())
        m_SrodekProps->setRodzaj(v);
}

void dlgPozycjaSrodka::storeKodSwiadczenia()
{
    // The same compare-then-write rule, for the benefit code.
    if (m_filling || !m_SrodekProps || dcKodySwiadczen->currentIndex() < 0)
        return;
    const QString v = bound(dcKodySwiadczen);
    if (v != m_SrodekProps->KodSwiadczenia())
        m_SrodekProps->setKodSwiadczenia(v);
}

// The picker's value goes into the record only when it differs from the record's: a
// date left untouched does not count as a change.
void dlgPozycjaSrodka::storeDataOd()
{
    // Contract items never take a start date from the picker, whichever handler calls this.
    if (m_filling || !m_SrodekProps || m_SrodekProps->idUmowa() != 0)
        return;
    // Unchecked means no date: an invalid QDate, stored as null below. Example: an unchecked box
    // and a record without a date are both invalid, so nothing is written.
    const QDate picked = dtpDataOdCheck->isChecked() ? dtpDataOd->date() : QDate();
    if (picked == dateOf(m_SrodekProps->DataOd()))
        return;
    m_SrodekProps->setDataOd(picked.isValid() ? Value(picked) : Value::null());
}

// Puts an accepted value into the record, or the record's value back into the box. A
// box that shows the record's value unchanged writes nothing (its rounding to the shown
// places never alters the stored amount).
void dlgPozycjaSrodka::ValidProperty(int code)
{
    if (m_filling || !m_SrodekProps)
        return;
    srodekProps &p = *m_SrodekProps;
    switch (code) {
    case srodek::PoleKod: {
        // Codes are trimmed before checking; a rejected code puts the record's code back, which
        // through textChanged runs this case again.
        const QString v = txtKod->text().trimmed();
        if (srodek::ValidKod(v))
            p.setKod(v);
        else
            txtKod->setText(p.Kod());
        break;
    }
    case srodek::PoleKodWgRozp: {
        const QString v = txtKodWgRozp->text().trimmed();
        if (srodek::ValidKodWgRozp(v))
            p.setKodWgRozporzadzenia(v);
        else
            txtKodWgRozp->setText(p.KodWgRozporzadzenia());
        break;
    }
    case srodek::PoleLimitCeny:
    case srodek::PoleRefundacja: {
        InNumeric *box = code == srodek::PoleLimitCeny ? txtLimitCenowy : txtRefundacja;
        // An amount outside Currency's range is an error thrown to Logged, not a rejection that
        // restores the box.
        const std::optional<Currency> v = Currency::fromDecimal(numberOf(box));
        if (!v)
            throw std::out_of_range("kwota poza zakresem");
        const Currency held = code == srodek::PoleLimitCeny ? p.LimitCeny() : p.Refundacja();
        const bool valid = code == srodek::PoleLimitCeny ? srodek::ValidLimitCenowy(*v) : srodek::ValidRefundacja(*v);
        // A rejected amount puts the held amount back into the box, rounded to two places.
        if (!valid) {
            setNumber(box, held.toDecimal(), 2);
        } else if (v->toDecimal() != held.toDecimal().rounded(2)) {
            code == srodek::PoleLimitCeny ? p.setLimitCeny(*v) : p.setRefundacja(*v);
        }
        break;
    }
    case srodek::PoleIloscSztuk: {
        const Decimal v = numberOf(txtLimitIlosciowy);
        // Validity is judged on the whole number, which must fit in int32 or an exception is
        // thrown, but an accepted value keeps the box's two decimals.
        const std::int64_t whole = wholeOf(v);
        if (whole < std::numeric_limits<std::int32_t>::min() || whole > std::numeric_limits<std::int32_t>::max())
            throw std::out_of_range("limit ilościowy poza zakresem");
        if (!srodek::ValidLimitIlosciowy(std::int32_t(whole)))
            setNumber(txtLimitIlosciowy, p.IloscSztuk(), 2);
        else if (v != p.IloscSztuk().rounded(2))
            p.setIloscSztuk(v);
        break;
    }
    case srodek::PoleOkres: {
        const std::int64_t whole = wholeOf(numberOf(txtOkresUzytkowania));
        // The period must fit ValidOkresUzytkowania's 8-bit argument; a value outside 0 to 255 is
        // thrown, not restored.
        if (whole < 0 || whole > 255)
            throw std::out_of_range("okres poza zakresem 0-255");
        if (!srodek::ValidOkresUzytkowania(std::uint8_t(whole)))
            setNumber(txtOkresUzytkowania, Decimal(p.okres()), 0);
        else
            p.setokres(std::int32_t(whole));
        break;
    }
    default:
        break;
    }
}

void dlgPozycjaSrodka::CtrSetFocus(int code)
{
    // Maps a srodek field code to its control; codes with no control here do nothing.
    QWidget *target = nullptr;
    switch (code) {
    case srodek::PoleKod: target = txtKod; break;
    case srodek::PoleOpis: target = txtOpis; break;
    case srodek::PoleRodzaj: target = dcGrupySrodkow; break;
    case srodek::PoleLimitCeny: target = txtLimitCenowy; break;
    case srodek::PoleRefundacja: target = txtRefundacja; break;
    case srodek::PoleIloscSztuk: target = txtLimitIlosciowy; break;
    case srodek::PoleOkres: target = txtOkresUzytkowania; break;
    case srodek::PoleKodWgRozp: target = txtKodWgRozp; break;
    case srodek::PoleKodSwiadczenia: target = dcKodySwiadczen; break;
    default: return;
    }
    // A disabled control cannot take the focus, so the attempt is logged through LogErr and
    // dropped.
    if (!target->isEnabled()) {
        Functions::LogErr(5, QStringLiteral("Nie można przenieść kursora do nieaktywnego pola %1.").arg(target->objectName()),
                          Functions::Location(kWindow, QStringLiteral("CtrSetFocus")));
        return;
    }
    target->setFocus();
}

// The whole record before a save; false keeps the dialog open.
bool dlgPozycjaSrodka::validate()
{
    int code = -1;
    QString msg;
    // Needs m_SrodekProps set, which Form_QueryUnload checks before calling; code names the
    // failing field for CtrSetFocus.
    if (srodek::ValidSrodek(*m_SrodekProps, code, msg))
        return true;
    // A warning-level problem can be accepted with Yes; refusing it, or any error, sends the focus
    // to the failing field.
    if (srodek::IsWarning(code)) {
        if (Functions::ShowMsg(msg, ui::MsgQuestionYesNo, this) == ui::MsgYes)
            return true;
    } else if (!msg.isEmpty()) {
        Functions::ShowMsg(msg, ui::MsgWarning, this);
    }
    CtrSetFocus(code);
    return false;
}

bool dlgPozycjaSrodka::Form_QueryUnload()
{
    // With no record loaded there is nothing to save.
    if (!m_SrodekProps)
        return true;
    // Stores the group combo's choice before the dirty check, so a changed group counts even if no
    // activation or focus loss has stored it yet.
    storeGrupa();
    if (!m_SrodekProps->IsDirty())
        return true;
    QString msg;
    // Closing without Zapisz: Yes validates and saves but still returns false, so the dialog stays
    // open with m_Cancel false, and the next close takes the path below.
    if (m_Cancel) {
        const int answer = Functions::ShowMsg(QStringLiteral("Czy chcesz zapisać zmiany?"),
                                              ui::MsgQuestionYesNoCancel, this);
        if (answer == ui::MsgNo)
            return true;
        // Cancel, or any answer other than Yes, keeps the dialog open, and so does a failed
        // validation.
        if (answer != ui::MsgYes || !validate())
            return false;
        if (srodek::Save(*m_SrodekProps, msg))
            m_Cancel = false;
        else if (!msg.isEmpty())
            Functions::ShowMsg(msg, ui::MsgWarning, this);
        return false;
    }
    // Zapisz, or a close after an earlier save: a failed validation or save sets m_Cancel back, so
    // the next close asks again.
    if (!validate()) {
        m_Cancel = true;
        return false;
    }
    if (!srodek::Save(*m_SrodekProps, msg)) {
        // The change stays on screen rather than being lost with the dialog.
        if (!msg.isEmpty())
            Functions::ShowMsg(msg, ui::MsgWarning, this);
        m_Cancel = true;
        return false;
    }
    // Saved: the dialog closes with Accepted.
    return true;
}

void dlgPozycjaSrodka::tryClose()
{
    // Only a true answer from Form_QueryUnload closes the dialog.
    bool close = false;
    Functions::Logged(kWindow, "Form_QueryUnload", [&] { close = Form_QueryUnload(); });
    if (!close)
        return;
    // m_closing marks the dialog's own close, so closeEvent, if done() sends one, accepts it
    // instead of calling tryClose again.
    m_closing = true;
    // Rejected unless a save or Zapisz cleared m_Cancel.
    done(m_Cancel ? QDialog::Rejected : QDialog::Accepted);
    m_closing = false;
}

void dlgPozycjaSrodka::reject()
{
    // Esc comes here and is handled like Wyjście.
    tryClose();
}

void dlgPozycjaSrodka::accept()
{
    // Routed through the same checks, so this path cannot close without Form_QueryUnload.
    tryClose();
}

void dlgPozycjaSrodka::closeEvent(QCloseEvent *event)
{
    if (m_closing) {
        event->accept();
        return;
    }
    // A close from the title bar is refused here and retried through tryClose, which closes with
    // done() if allowed.
    event->ignore();
    tryClose();
}

bool dlgPozycjaSrodka::eventFilter(QObject *watched, QEvent *event)
{
    // Entering a code box passes it to Functions::TextSel.
    if (event->type() == QEvent::FocusIn && (watched == txtKod || watched == txtKodWgRozp))
        Functions::TextSel(static_cast<QWidget *>(watched));
    // Leaving the group, benefit code or date control stores its value, each logged under its own
    // handler name.
    if (event->type() == QEvent::FocusOut) {
        if (watched == dcGrupySrodkow)
            Functions::Logged(kWindow, "dcGrupySrodkow_LostFocus", [this] { storeGrupa(); });
        else if (watched == dcKodySwiadczen)
            Functions::Logged(kWindow, "dcKodySwiadczen_LostFocus", [this] { storeKodSwiadczenia(); });
        else if (watched == dtpDataOd)
            Functions::Logged(kWindow, "dtpDataOd_Validate", [this] { storeDataOd(); });
    }
    // The event always goes on to the base filter, so the widgets still handle it.
    return QDialog::eventFilter(watched, event);
}
