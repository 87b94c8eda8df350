/*
 * Builds and drives the form that edits one order position in place. buildForm creates every
 * control once, wires buttons and signals, and routes focus-out and key events of the editable
 * controls through eventFilter. Init keeps pointers to the position and its order and fills the
 * form through initFill with m_Loading set, so the focus-out checks ignore the filling. Only then
 * does it create the list's DGSort and run the dialog modally. Whether the order has a contract
 * (idUmowa non-zero) decides, through EnableProduktHandlowy, whether the item comes from the
 * product block or from the typed code and picker. The validation, product and closing methods
 * read and write the same record and controls.
 */
#include "orders_ui/dlgwniosekpozycja.h"
#include "catalogue/srodek.h"
#include "catalogue/srodekprops.h"
#include "catalogue/ui/srodkigriddelegate.h"
#include "contracts/prodhandl.h"
#include "controls/ui/dgsort.h"
#include "controls/ui/fieldformats.h"
#include "controls/ui/innumeric.h"
#include "orders/kodyswiadczen.h"
#include "orders/wniosekpozycja.h"
#include "orders/wniosekpozycjaprops.h"
#include "orders/wniosekprops.h"
#include "platform/recordset/recordsetmodel.h"
#include "platform/ui/dialogrunner.h"
#include "shell/functions_log.h"
#include "shell/functions_sql.h"
#include "shell/logged.h"
#include "shell/msgbox.h"
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>


namespace {

// Context name for Functions::Logged; the product block's source uses the same text.
const QString kWindow = QStringLiteral("dlgWniosekPozycja");

// Builds the numeric boxes: (9,2) for amounts, (9,0) for the quantity, (12,0) for the product id;
// locked goes to the box's own Locked setting.
InNumeric *numericBox(QWidget *parent, const char *name, int integerPart, int decimalPart, bool locked)
{
    InNumeric::Settings s;
    s.Alignment_ = 1;
    s.IntegerPart = integerPart;
    s.DecimalPart = decimalPart;
    // Ids and counts read as whole numbers; the money format would show them with ",00".
    s.AutoFormat = decimalPart == 0 ? 1 : 0;
    s.Locked = locked;
    auto *box = new InNumeric(s, parent);
    box->setObjectName(QLatin1String(name));
    return box;
}

QPushButton *button(QWidget *parent, const QString &caption, const char *name)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    // The form has no default button: Enter closes nothing.
    b->setAutoDefault(false);
    b->setDefault(false);
    return b;
}

// A locked box is read-only; its text can still be selected.
QLineEdit *lineEdit(QWidget *parent, const char *name, bool locked)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setReadOnly(locked);
    return e;
}

// Read-only multi-line text for long names and descriptions.
QPlainTextEdit *memo(QWidget *parent, const char *name)
{
    auto *e = new QPlainTextEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setReadOnly(true);
    // A sunken panel draws its border inside the box's edges; the style's own panel draws it
    // astride them, and on a screen scaled by a fraction the scroll bar and the box's edges
    // cut its sides off where the box falls between pixels; two pixels keep one there.
    e->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    e->setLineWidth(2);
    e->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Capped at 48 pixels; longer text is reached through the always-shown scroll bar.
    e->setMaximumHeight(48);
    // Tab leaves the memo instead of being taken as text.
    e->setTabChangesFocus(true);
    return e;
}

// The cover is a child of the date picker, placed over its text at (2,2), 70 x 18 pixels.
QLabel *cover(QWidget *picker, const char *name)
{
    // Laid over the picker's text so that an empty month shows a blank face.
    auto *c = new QLabel(picker);
    c->setObjectName(QLatin1String(name));
    c->setAutoFillBackground(true);
    c->setGeometry(2, 2, 70, 18);
    return c;
}

}  // namespace

dlgWniosekPozycja::dlgWniosekPozycja(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgWniosekPozycja"));
    setWindowTitle(QStringLiteral("Pozycja wniosku"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // Every control exists after this; Init must not run before it.
    buildForm();
}

dlgWniosekPozycja::~dlgWniosekPozycja() = default;

void dlgWniosekPozycja::buildForm()
{
    // Fields on the left with stretch 1, the two buttons in a column on the right.
    auto *root = new QHBoxLayout(this);
    auto *left = new QVBoxLayout;
    root->addLayout(left, 1);

    auto *frmProdukt = new QGroupBox(this);
    auto *gp = new QGridLayout(frmProdukt);
    auto *label2 = new QLabel(QStringLiteral("Prod. handl. :"), frmProdukt);
    m_txtSzukaj = lineEdit(frmProdukt, "txtSzukaj", false);
    m_btnSzukaj = button(frmProdukt, QStringLiteral("..."), "btnSzukaj");
    m_btnSzukaj->setToolTip(QStringLiteral("Szukaj produkt handlowy ..."));
    auto *label16 = new QLabel(QStringLiteral("Id produktu"), frmProdukt);
    m_inIdProdHandl = numericBox(frmProdukt, "inIdProdHandl", 12, 0, false);
    auto *label12 = new QLabel(QStringLiteral("Nazwa :"), frmProdukt);
    m_txtNazwa = memo(frmProdukt, "txtNazwa");
    auto *label13 = new QLabel(QStringLiteral("Producent :"), frmProdukt);
    m_txtProducent = lineEdit(frmProdukt, "txtProducent", true);
    auto *label14 = new QLabel(QStringLiteral("Model :"), frmProdukt);
    m_txtModel = lineEdit(frmProdukt, "txtModel", true);
    auto *label17 = new QLabel(QStringLiteral("Cena brutto"), frmProdukt);
    m_inCenaBrutto = numericBox(frmProdukt, "inCenaBrutto", 9, 2, true);
    auto *label18 = new QLabel(QStringLiteral("zł"), frmProdukt);
    gp->addWidget(label2, 0, 0);
    gp->addWidget(m_txtSzukaj, 0, 1, 1, 2);
    gp->addWidget(m_btnSzukaj, 0, 3);
    gp->addWidget(label16, 1, 0);
    gp->addWidget(m_inIdProdHandl, 1, 1);
    gp->addWidget(label12, 2, 0);
    gp->addWidget(m_txtNazwa, 2, 1, 1, 3);
    gp->addWidget(label13, 3, 0);
    gp->addWidget(m_txtProducent, 3, 1, 1, 3);
    gp->addWidget(label14, 4, 0);
    gp->addWidget(m_txtModel, 4, 1, 1, 3);
    gp->addWidget(label17, 5, 0);
    gp->addWidget(m_inCenaBrutto, 5, 1);
    gp->addWidget(label18, 5, 2);
    left->addWidget(frmProdukt);
    // Everything EnableProduktHandlowy switches on or off together; the dropped list is not part
    // of it.
    m_productBlock = {label2,      m_txtSzukaj,    label16, m_inIdProdHandl, label12, m_txtNazwa,     label13,
                      m_txtProducent, label14, m_txtModel, label17, label18, m_inCenaBrutto};
    m_productBlock.append(m_btnSzukaj);

    auto *frmSrodek = new QGroupBox(this);
    auto *gs = new QGridLayout(frmSrodek);
    gs->addWidget(new QLabel(QStringLiteral("Kod środka :"), frmSrodek), 0, 0);
    m_txtKodSrodka = lineEdit(frmSrodek, "txtKodSrodka", false);
    gs->addWidget(m_txtKodSrodka, 0, 1);
    m_cmdPacjenci = button(frmSrodek, QStringLiteral("..."), "cmdPacjenci");
    m_btnSrodek = button(frmSrodek, QStringLiteral("..."), "btnSrodek");
    m_btnSrodek->setToolTip(QStringLiteral("Szczegółowe informacje o środku"));
    m_btnSrodek->hide();
    gs->addWidget(m_cmdPacjenci, 0, 2);
    // The picker and the details button share cell (0,2); EnableProduktHandlowy shows exactly one
    // of them.
    gs->addWidget(m_btnSrodek, 0, 2);
    m_txtOpis = memo(frmSrodek, "txtOpis");
    gs->addWidget(m_txtOpis, 1, 0, 1, 4);
    m_txtIlosc = numericBox(frmSrodek, "txtIlosc", 9, 0, false);
    m_txtBrutto = numericBox(frmSrodek, "txtBrutto", 9, 2, false);
    m_txtRefundacja = numericBox(frmSrodek, "txtRefundacja", 9, 2, false);
    // The co-payment is only shown: locked and disabled.
    m_txtDoplata = numericBox(frmSrodek, "txtDoplata", 9, 2, true);
    m_txtDoplata->setEnabled(false);
    const std::pair<const char *, InNumeric *> amounts[] = {{"Ilość wydana :", m_txtIlosc},
                                                            {"Wartość brutto :", m_txtBrutto},
                                                            {"Kwota refundacji :", m_txtRefundacja},
                                                            {"Dopłata pacjenta :", m_txtDoplata}};
    // The four amounts take rows 2 to 5, so the loop leaves row at 6 for the benefit code line.
    int row = 2;
    for (const auto &[caption, box] : amounts) {
        gs->addWidget(new QLabel(QString::fromUtf8(caption), frmSrodek), row, 0);
        gs->addWidget(box, row, 1);
        // The quantity is a count, so it gets no currency label.
        if (box != m_txtIlosc)
            gs->addWidget(new QLabel(QStringLiteral("zł"), frmSrodek), row, 2);
        ++row;
    }
    gs->addWidget(new QLabel(QStringLiteral("Kod świadczenia : "), frmSrodek), row, 0);
    m_dcKodySwiadczen = new QComboBox(frmSrodek);
    m_dcKodySwiadczen->setObjectName(QStringLiteral("dcKodySwiadczen"));
    // Enabled or not is decided per position by initFill.
    m_dcKodySwiadczen->setEnabled(false);
    gs->addWidget(m_dcKodySwiadczen, row, 1, 1, 3);
    left->addWidget(frmSrodek);

    auto *frmSide = new QGroupBox(QStringLiteral("Umiejscowienie przedmiotu"), this);
    auto *hs = new QHBoxLayout(frmSide);
    m_optUmiescowienie = new QButtonGroup(this);
    // Button id equals the index, so initFill can check button(pos.Umiejscowienie()); id 0 is "nie
    // dotyczy".
    const char *sides[] = {"nie dotyczy", "lewa strona", "prawa strona", "obie strony"};
    for (int i = 0; i < 4; ++i) {
        auto *opt = new QRadioButton(QString::fromUtf8(sides[i]), frmSide);
        opt->setObjectName(QStringLiteral("optUmiescowienie%1").arg(i));
        // enableSides decides which options may be chosen.
        opt->setEnabled(false);
        m_optUmiescowienie->addButton(opt, i);
        hs->addWidget(opt);
    }
    // A default check, kept when the position's value has no button.
    m_optUmiescowienie->button(0)->setChecked(true);
    left->addWidget(frmSide);

    auto *frmOkres = new QGroupBox(QStringLiteral("Okres vivedizirade"), this);
    auto *go = new QGridLayout(frmOkres);
    go->addWidget(new QLabel(QStringLiteral("Początek okresu (rok/miesiąc) : "), frmOkres), 0, 0);
    m_chkOkresOd = new QCheckBox(frmOkres);
    m_chkOkresOd->setObjectName(QStringLiteral("chkOkresOd"));
    m_dtpOkresOd = new QDateEdit(frmOkres);
    m_dtpOkresOd->setObjectName(QStringLiteral("dtpOkresOd"));
    go->addWidget(m_chkOkresOd, 0, 1);
    go->addWidget(m_dtpOkresOd, 0, 2);
    go->addWidget(new QLabel(QStringLiteral("Koniec okresu (rok/miesiąc) : "), frmOkres), 1, 0);
    m_dtpOkresDo = new QDateEdit(frmOkres);
    m_dtpOkresDo->setObjectName(QStringLiteral("dtpOkresDo"));
    go->addWidget(m_dtpOkresDo, 1, 2);
    // Month precision: the day is not shown.
    for (QDateEdit *d : {m_dtpOkresOd, m_dtpOkresDo}) {
        d->setDisplayFormat(QStringLiteral("yyyy-MM"));
        d->setCalendarPopup(true);
    }
    // The covers give a blank face to months the position has no date for; initFill sets their
    // visibility.
    m_picOkresOd = cover(m_dtpOkresOd, "picOkresOd");
    m_picOkresDo = cover(m_dtpOkresDo, "picOkresDo");
    left->addWidget(frmOkres);

    auto *right = new QVBoxLayout;
    m_cmdZapisz = button(this, QStringLiteral("&Zapisz"), "cmdZapisz");
    m_cmdAnuluj = button(this, QStringLiteral("&Anuluj"), "cmdAnuluj");
    right->addWidget(m_cmdZapisz);
    right->addWidget(m_cmdAnuluj);
    right->addStretch();
    root->addLayout(right);

    // The product list drops down over the form, outside every layout.
    m_dgProdukty = new QTableView(this);
    m_dgProdukty->setObjectName(QStringLiteral("dgProdukty"));
    m_dgProdukty->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Tab goes on to the next control; the arrow keys move within the list.
    m_dgProdukty->setTabKeyNavigation(false);
    m_dgProdukty->setSelectionMode(QAbstractItemView::SingleSelection);
    m_dgProdukty->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Initial size only; placeProducts sets the real geometry before each showing.
    m_dgProdukty->resize(520, 180);
    m_dgProdukty->hide();
    m_pic = new QLabel(this);
    m_pic->setObjectName(QStringLiteral("pic"));
    m_pic->hide();
    m_productModel = new RecordsetModel({}, this);
    m_dgProdukty->setModel(m_productModel);
    // Prices in the list use the Kwota text format, right-aligned.
    listgrid::FieldFormats::of(*m_dgProdukty)
        .set(
            QStringLiteral("Cena"),
            [](const Value &v) { return SrodkiGridDelegate::text(SrodkiGridDelegate::Format::Kwota, v); },
            Qt::AlignRight);

    connect(m_cmdZapisz, &QPushButton::clicked, this, [this] { cmdZapisz_Click(); });
    connect(m_cmdAnuluj, &QPushButton::clicked, this, [this] { reject(); });
    connect(m_cmdPacjenci, &QPushButton::clicked, this, [this] { cmdPacjenci_Click(); });
    connect(m_btnSrodek, &QPushButton::clicked, this, [this] { btnSrodek_Click(); });
    connect(m_btnSzukaj, &QPushButton::clicked, this, [this] { btnSzukaj_Click(); });
    // Same as Enter in eventFilter: fold the list away, then take over its current row.
    connect(m_dgProdukty, &QTableView::doubleClicked, this, [this] {
        hideProducts();
        PrzepiszDaneProduktu();
    });
    connect(m_optUmiescowienie, &QButtonGroup::idClicked, this, [this](int i) { optUmiescowienie_Click(i); });
    // activated fires only on the user's choice, not on initFill's setCurrentIndex.
    connect(m_dcKodySwiadczen, &QComboBox::activated, this, [this] { dcKodySwiadczen_Click(); });
    // clicked, unlike toggled, ignores the setChecked in initFill.
    connect(m_chkOkresOd, &QCheckBox::clicked, this, [this] { dtpOkresOd_Store(); });
    // Also fires on initFill's setDate; initFill sets the covers' visibility after its own setDate
    // calls, so the cover is right when the form opens.
    connect(m_dtpOkresDo, &QDateEdit::dateChanged, this, [this] { m_picOkresDo->hide(); });

    // Only these widgets are watched; focus-out of any other control starts no check.
    for (QWidget *w : std::initializer_list<QWidget *>{m_txtKodSrodka, m_txtIlosc, m_txtBrutto, m_txtRefundacja,
                                                        m_inIdProdHandl, m_dcKodySwiadczen, m_dtpOkresOd,
                                                        m_dtpOkresDo, m_txtSzukaj, m_btnSzukaj, m_dgProdukty})
        w->installEventFilter(this);
}

void dlgWniosekPozycja::Init(wniosekPozycjaProps &position, const wniosekProps &order)
{
    bool ok = false;
    Functions::Logged(kWindow, "Init", [&] {
        // Cancel is true until a save clears it, so every other way out leaves it true.
        m_Cancel = true;
        m_order = &order;
        m_WniosekPozycjaProps = &position;
        ok = initFill();
    });
    // Cleared here as well: initFill returns early after a failed product load with m_Loading
    // still true.
    m_Loading = false;
    // ok stays false unless initFill returned true; the dialog is then not shown.
    if (!ok)
        return;
    Functions::Logged(kWindow, "Init", [&] {
        // DGSort exists only after a good fill; btnSzukaj_Click checks it for null.
        m_sort = new DGSort(this);
        m_sort->setDataGrid(m_dgProdukty);
    });
    // Returns only after the dialog has closed.
    ui::execDialog(*this);
}

bool dlgWniosekPozycja::initFill()
{
    wniosekPozycjaProps &pos = *m_WniosekPozycjaProps;
    const wniosekProps &order = *m_order;
    // Contract mode exactly when the order has a contract id.
    EnableProduktHandlowy(order.idUmowa() != 0);

    std::optional<Recordset> kody;
    // Cleared before each fill so codes are not added twice.
    m_dcKodySwiadczen->clear();
    // Item text is the Swiadczenie field, item data the Kod field, which findData matches below;
    // if loading fails the list stays empty.
    if (kodySwiadczen::Load(kody, true) && kody) {
        for (kody->moveFirst(); !kody->eof(); kody->moveNext())
            m_dcKodySwiadczen->addItem(Functions::NzStr(kody->value(QStringLiteral("Swiadczenie"))),
                                       Functions::NzStr(kody->value(QStringLiteral("Kod"))));
    }

    // From here, focus-out checks of the code and quantity do nothing while the boxes are filled.
    m_Loading = true;
    // A position without a supply period offers the order's month, not today's.
    const QDate firstOfMonth(order.Data().year(), order.Data().month(), 1);
    // The day is set to 1, so any day in the order's month gives the same picker value.
    m_dtpOkresOd->setDate(firstOfMonth);
    m_dtpOkresDo->setDate(firstOfMonth);
    // UniqueConnection keeps a second Init on the same record from connecting twice.
    connect(&pos, &wniosekPozycjaProps::ChangeDlugoscOkresu, this, &dlgWniosekPozycja::ChangeDlugoscOkresu,
            Qt::UniqueConnection);

    // The item looked up by the position's code; in contract mode the contract and issue date are
    // added before srodek::Load.
    srodekProps item;
    item.setKod(pos.KodSrodka());
    if (pos.IdProdHandl() != 0) {
        auto look = std::make_shared<prodHandlProps>();
        look->setIdProdHandl(std::int32_t(pos.IdProdHandl()));
        look->setIDUmowy(order.idUmowa());
        look->Miesiac = std::uint8_t(order.Data().month());
        look->KodKomorki = Functions::NzStr(Value(order.KodOddzialu()));
        QString msg;
        // A product that cannot be loaded stops the opening: false here means Init shows nothing.
        if (!prodHandl::Load(look, msg)) {
            Functions::ShowMsg(msg, ui::MsgWarning, this);
            return false;
        }
        setAmount(m_inIdProdHandl, Value(std::int64_t(look->IdProdHandl())));
        m_txtNazwa->setPlainText(look->Nazwa());
        m_txtProducent->setText(look->Producent());
        m_txtModel->setText(look->Model());
        m_txtKodSrodka->setText(look->KodSrodka());
        setAmount(m_inCenaBrutto, Value(look->Cena()));
        item.setidUmowa(order.idUmowa());
        item.setdataWydania(order.Data());
    }
    QString msg;
    // Whatever Load leaves in item feeds the side requirement and the description below.
    srodek::Load(item, msg);

    // Only a value of exactly 1 makes a side choice required.
    const bool wymagane = item.WymaganeUmiejscowienie() == 1;
    pos.setWymaganeUmiejscowienie(wymagane);
    enableSides(wymagane);
    m_txtOpis->setPlainText(item.Opis());
    // The position's own code replaces the product's code written a few lines above.
    m_txtKodSrodka->setText(pos.KodSrodka());
    showDetailsWhenItem();

    const int kodRow = m_dcKodySwiadczen->findData(pos.KodSwiadczenia());
    // findData gives -1 for a code missing from the list, which leaves no entry shown.
    m_dcKodySwiadczen->setCurrentIndex(kodRow);
    setAmount(m_txtIlosc, Value(pos.Ilosc()));
    setAmount(m_txtBrutto, Value(pos.Brutto()));
    setAmount(m_txtRefundacja, Value(pos.Refundacja()));
    setAmount(m_txtDoplata, Value(pos.Doplata()));

    m_chkOkresOd->setChecked(pos.OkresOd().has_value());
    if (pos.OkresOd()) {
        m_dtpOkresOd->setDate(*pos.OkresOd());
        // The end month can no longer be set before the start month.
        m_dtpOkresDo->setMinimumDate(*pos.OkresOd());
    }
    if (pos.OkresDo())
        m_dtpOkresDo->setDate(*pos.OkresDo());
    // A cover stays over each picker whose date the position does not have.
    m_picOkresOd->setVisible(!pos.OkresOd());
    m_picOkresDo->setVisible(!pos.OkresDo());
    EnableOkresVivedizirade(pos.KartaVivedizirade());

    // button() gives null for ids outside 0 to 3; the default "nie dotyczy" then stays checked.
    if (auto *opt = m_optUmiescowienie->button(pos.Umiejscowienie()))
        opt->setChecked(true);

    // New positions never get the code list. Existing ones do when their code is empty or the text
    // "Empty". Without a contract they also get it when IsPoprawnyKodSwiadczenia rejects the code
    // for the item. In contract mode a set code stays locked.
    bool kodEnabled = false;
    if (!pos.IsNew()) {
        const QString kod = pos.KodSwiadczenia();
        if (kod.isEmpty() || kod == QLatin1String("Empty"))
            kodEnabled = true;
        else if (order.idUmowa() == 0)
            kodEnabled = !srodek::IsPoprawnyKodSwiadczenia(pos.KodSrodka(), kod);
    }
    m_dcKodySwiadczen->setEnabled(kodEnabled);

    // Filling the form is not a change, so reject asks only about edits made afterwards.
    pos.setIsDirty(false);
    m_Loading = false;
    return true;
}

// flag is contract mode: the product block is enabled, the code box becomes read-only because the
// product supplies the code, and the details button replaces the picker.
void dlgWniosekPozycja::EnableProduktHandlowy(bool flag)
{
    for (QWidget *w : m_productBlock)
        w->setEnabled(flag);
    m_cmdPacjenci->setVisible(!flag);
    m_btnSrodek->setVisible(flag);
    m_txtKodSrodka->setReadOnly(flag);
}

void dlgWniosekPozycja::showDetailsWhenItem()
{
    // The details are those of the position's item: with no item there is nothing to show.
    m_btnSrodek->setEnabled(!m_WniosekPozycjaProps->KodSrodka().isEmpty());
}

// Besides the enabled state, the covers' background becomes white or the dialog's button colour.
void dlgWniosekPozycja::EnableOkresVivedizirade(bool flag)
{
    for (QWidget *w : std::initializer_list<QWidget *>{m_chkOkresOd, m_dtpOkresOd, m_dtpOkresDo, m_picOkresOd,
                                                        m_picOkresDo})
        w->setEnabled(flag);
    for (QLabel *c : {m_picOkresOd, m_picOkresDo}) {
        QPalette p = c->palette();
        p.setColor(QPalette::Window, flag ? QColor(Qt::white) : palette().color(QPalette::Button));
        c->setPalette(p);
    }
}

// Not required: only "nie dotyczy" is enabled; required: only the three side options are.
void dlgWniosekPozycja::enableSides(bool wymagane)
{
    m_optUmiescowienie->button(0)->setEnabled(!wymagane);
    for (int i = 1; i < 4; ++i)
        m_optUmiescowienie->button(i)->setEnabled(wymagane);
}

// Reads the box with 0 as its default, and gives 0 when the value is not a decimal, e.g. an empty
// box.
Decimal dlgWniosekPozycja::number(const InNumeric *box) const
{
    return box->GetNumber(Value(Decimal(0))).toDecimal().value_or(Decimal(0));
}

void dlgWniosekPozycja::setAmount(InNumeric *box, const Value &v, bool format)
{
    // With format set, non-empty text is formatted at once instead of on leaving the box.
    box->SetNewText(v, format, true);
    // Shown as after leaving the box: amounts with their two decimals from the start.
    if (format && !box->text().isEmpty())
        box->ITSFormatCurNum();
}

bool dlgWniosekPozycja::eventFilter(QObject *watched, QEvent *event)
{
    // Every focus-out branch returns false, so the watched widget still gets its event.
    if (event->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        // A message box or a popup taking the focus is not the user leaving the field.
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
            return false;
        auto *w = qobject_cast<QWidget *>(watched);
        bool cancel = false;
        if (watched == m_txtKodSrodka) {
            // Checks only a code that differs from the record and only outside filling;
            // m_checkedKod notes the text so closing does not check it again.
            if (!m_Loading && Functions::NzStr(Value(m_txtKodSrodka->text())) != m_WniosekPozycjaProps->KodSrodka()) {
                m_checkedKod = m_txtKodSrodka->text();
                KodSrodkaValidate(cancel);
            }
        } else if (watched == m_txtIlosc) {
            // The quantity is compared as a decimal with the record's value; unchanged means no
            // recalculation.
            if (!m_Loading && number(m_txtIlosc) != Decimal(m_WniosekPozycjaProps->Ilosc()))
                IloscValid();
        } else if (watched == m_txtBrutto) {
            // Both amounts are validated on every focus-out, changed or not.
            txtBrutto_Validate();
        } else if (watched == m_txtRefundacja) {
            txtRefundacja_Validate();
        } else if (watched == m_inIdProdHandl) {
            // The text is noted before validating, as with the code.
            m_checkedIdProdHandl = m_inIdProdHandl->text();
            inIdProdHandl_Validate(cancel);
        } else if (watched == m_dcKodySwiadczen) {
            dcKodySwiadczen_Click();
        } else if (watched == m_dtpOkresOd) {
            dtpOkresOd_Store();
        } else if (watched == m_dtpOkresDo) {
            dtpOkresDo_Store();
        } else if (watched == m_dgProdukty) {
            hideProducts();
        }
        // Queued so the focus returns after the focus move now in progress, which would otherwise
        // win.
        if (cancel && w)
            QMetaObject::invokeMethod(w, [w] { w->setFocus(); }, Qt::QueuedConnection);
        return false;
    }
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // F3 in the search box or on its button runs the search and is consumed.
        if ((watched == m_txtSzukaj || watched == m_btnSzukaj) && key == Qt::Key_F3) {
            btnSzukaj_Click();
            return true;
        }
        if (watched == m_dgProdukty) {
            // Enter in the list takes over the current product and does not reach the dialog.
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                hideProducts();
                PrzepiszDaneProduktu();
                return true;
            }
            // Esc folds the dropped list away as it does a combo box's; the dialog stays.
            if (key == Qt::Key_F3 || key == Qt::Key_Escape) {
                hideProducts();
                m_txtSzukaj->setFocus();
                return true;
            }
        }
        // Consumed so that the dialog's own Esc handling does not call reject a second time.
        if (key == Qt::Key_Escape) {
            reject();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
