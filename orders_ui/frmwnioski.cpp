/*
 * Lists the orders of a period and shows the positions of the selected order, with the item
 * description and the product name. Every filter change (month, year, type, kind, deleted flag,
 * search text, the I/O/B toggles) goes through RefreshGrid, which loads with wnioski::Load,
 * narrows with wnioski::Filter, rebinds the grid and restores the current row by id or bookmark. A
 * row change loads the order's positions and the order itself into m_WniosekProps. The commands
 * build a wniosekProps and open dlgWniosek or call wniosek operations, then reload. m_Loading
 * mutes the selection and combo handlers while the form moves the selection itself, and m_Busy
 * locks the window while an optional transfer, held in a process-wide slot, runs.
 */
#include "orders_ui/frmwnioski.h"
#include "catalogue/srodek.h"
#include "catalogue/srodekprops.h"
#include "contracts/prodhandl.h"
#include "contracts/prodhandlprops.h"
#include "contracts/umowactr.h"
#include "contracts/umowaprops.h"
#include "controls/ui/busycursor.h"
#include "controls/ui/designedsize.h"
#include "controls/ui/dgsort.h"
#include "controls/ui/fieldformats.h"
#include "controls/ui/innumeric.h"
#include "controls/ui/listgrid.h"
#include "controls/ui/twips.h"
#include "orders/rodzajezlecen.h"
#include "orders/typyzlecen.h"
#include "orders/wniosek.h"
#include "orders/wniosekrules.h"
#include "orders/wnioski.h"
#include "orders_ui/dlgwniosek.h"
#include "orders_ui/frmwnioskigriddelegate.h"
#include "patients/pacjent.h"
#include "patients/pacjentprops.h"
#include "platform/core/clock.h"
#include "platform/recordset/recordsetmodel.h"
#include "platform/ui/dialogrunner.h"
#include "shell/functions.h"
#include "shell/global.h"
#include "shell/logged.h"
#include "shell/msgbox.h"
#include "shell/okresbiezacyprops.h"
#include "shell/okresy.h"
#include <QBoxLayout>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFont>
#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <algorithm>
#include <utility>
#include <vector>

namespace {

// Window name given to Functions::Logged together with each handler's name.
const QString kWindow = QStringLiteral("frmWnioski");

using Fmt = frmWnioskiGridDelegate::Format;
// Short names for the column alignments in the tables below.
constexpr Qt::Alignment L = Qt::AlignLeft, C = Qt::AlignHCenter, R = Qt::AlignRight;

// A blank caption: these columns show a mark, not a named value.
struct Column {
    // Recordset field name, looked up by fieldIndex; a field the set lacks is skipped.
    const char *field;
    const char *caption;
    // Width in twips, converted by twips::px.
    int width;
    Qt::Alignment alignment;
    // Format handed to frmWnioskiGridDelegate::text for each cell of the column.
    Fmt format;
};
// The array order is the visual column order of the orders list; fields of the set not listed here
// stay hidden.
const Column kWnioskiColumns[] = {
    {"Aktywny", " ", 270, C, Fmt::Tekst},
    {"Waga", " ", 270, C, Fmt::Tekst},
    {"LpWniosku", "Liczba porządkowa", 1275, L, Fmt::Tekst},
    {"Pesel", "PESEL", 1125, L, Fmt::Tekst},
    {"Nazwisko", "Nazwisko", 1185, L, Fmt::Tekst},
    {"Imie", "Imię", 870, L, Fmt::Tekst},
    {"Data", "Data wydania", 975, L, Fmt::Data},
    {"NrDokumentu", "Nr dok.", 1260, L, Fmt::Tekst},
    {"Rodzaj", "Rodzaj", 675, L, Fmt::Tekst},
    {"TypZlecenia", "Typ wniosku", 1110, L, Fmt::Tekst},
    {"Ilosc", "Ilość sztuk", 855, R, Fmt::Tekst},
    {"Refundacja", "Refundacja", 1155, R, Fmt::Kwota},
    {"Doplata", "Dopłata", 1170, R, Fmt::Kwota},
    {"Brutto", "Brutto", 1200, R, Fmt::Kwota},
    {"KodOddzialu", "Kod filii", 870, L, Fmt::Tekst},
};
// The same for the positions list; Ilosc uses the IloscBezZera format.
const Column kPozycjeColumns[] = {
    {"Waga", " ", 285, C, Fmt::Tekst},
    {"IdProdHandl", "Id produktu", 1515, L, Fmt::Tekst},
    {"KodSrodka", "Kod środka", 1320, L, Fmt::Tekst},
    {"Ilosc", "Ilość", 825, R, Fmt::IloscBezZera},
    {"Refundacja", "Refundacja", 1500, R, Fmt::Kwota},
    {"Doplata", "Dopłata", 1500, R, Fmt::Kwota},
    {"Brutto", "Brutto", 1500, R, Fmt::Kwota},
    {"Limit", "Limit cenowy", 1500, R, Fmt::Kwota},
    {"Karencja", "Karencja", 1395, C, Fmt::Data},
};

// Shown after the action line when no contract is found.
const QString kBrakUmowy = QStringLiteral(
    "Do poprawnej realizacji rozliczeń z JUV wymagane jest wczytanie do programu elektronicznej umowy z JUV "
    "(format KWL). \r\nBrak tej umowy uniemożliwia realizację podstawowych funkcji. \r\nProszę zweryfikować, "
    "czy w programie dla wybranego okresu rozliczeniowego jest wczytana umowa. ");
const QString kNieWypisac = QStringLiteral("Nie można wypisać wniosku. ");
const QString kNiePoprawic = QStringLiteral("Nie można poprawić wniosku. ");

// Shown without a parent widget.
void KomunikatBrakUmowy(const QString &actionLine)
{
    Functions::ShowMsg(actionLine + QStringLiteral("\r\n") + kBrakUmowy, ui::MsgWarning, nullptr);
}

// autoDefault is off, so Return on a focused button is not taken as its click. It reaches the
// window instead, where handleKey maps it to editing.
QPushButton *button(QWidget *parent, const char *name, const QString &caption, QRect geometry)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    keepDesignedSize(b, geometry.size());
    b->setAutoDefault(false);
    return b;
}

// A read-only list with single whole-row selection and rows 255 twips high.
QTableView *grid(QWidget *parent, const char *name, QRect geometry)
{
    auto *g = new QTableView(parent);
    g->setObjectName(QLatin1String(name));
    g->setMinimumSize(geometry.size());
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Tab goes on to the next control; the arrow keys move within the list.
    g->setTabKeyNavigation(false);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->verticalHeader()->setDefaultSectionSize(twips::px(255));
    return g;
}

// Fills a combo from a dictionary set: shown text and code per row.
void fillCombo(QComboBox *combo, const std::optional<Recordset> &rs, const QString &textField,
               const QString &codeField)
{
    // Adds one entry per row, with the text field as caption and the code field as item data; a
    // null set leaves the combo empty.
    combo->clear();
    if (!rs)
        return;
    Recordset copy = *rs;
    for (copy.moveFirst(); !copy.eof(); copy.moveNext())
        combo->addItem(Functions::NzStr(copy.value(textField)), Functions::NzStr(copy.value(codeField)));
}

// Hides every column of the set, then unhides the listed fields in array order. Each one moves to
// the next visual position and gets its caption, format and width. A listed field missing from the
// set takes no position, so "Waga" moves to visual 0 when "Aktywny" is absent. Without a set
// nothing changes.
template <std::size_t N> void layoutColumns(QTableView *view, RecordsetModel *model, const Column (&columns)[N])
{
    const std::shared_ptr<Recordset> &rs = model->recordset();
    if (!rs)
        return;
    QHeaderView *header = view->horizontalHeader();
    for (int i = 0; i < rs->fieldCount(); ++i)
        header->setSectionHidden(i, true);
    int visual = 0;
    for (const Column &c : columns) {
        const int logical = rs->fieldIndex(QLatin1String(c.field));
        if (logical < 0)
            continue;
        header->setSectionHidden(logical, false);
        header->moveSection(header->visualIndex(logical), visual++);
        model->setCaption(logical, QString::fromUtf8(c.caption));
        listgrid::FieldFormats::of(*view).set(
            QLatin1String(c.field), [f = c.format](const Value &v) { return frmWnioskiGridDelegate::text(f, v); },
            c.alignment);
        listgrid::fitSection(*view, logical, twips::px(c.width));
    }
}

}  // namespace

namespace {
// One slot per process, shared by every frmWnioski and empty until setTransfer fills it.
std::shared_ptr<frmWnioskiTransfer> &transferSlot()
{
    static std::shared_ptr<frmWnioskiTransfer> slot;
    return slot;
}
}  // namespace

// Null when no transfer was set.
frmWnioskiTransfer *frmWnioski::transferActions()
{
    return transferSlot().get();
}

// Replacing the transfer does not change the enabled state of buttons in windows already built,
// since buildUi sets that state once; runTransfer reads the slot again at each click.
void frmWnioski::setTransfer(std::shared_ptr<frmWnioskiTransfer> transfer)
{
    transferSlot() = std::move(transfer);
}

// Builds the widgets only; the data is loaded by Form_Load through Show.
frmWnioski::frmWnioski(QWidget *parent) : QDialog(parent)
{
    buildUi();
}

frmWnioski::~frmWnioski() = default;

// The designed sizes are the least ones; the list and the positions take what the window
// grows by.
void frmWnioski::layOut(QLabel *label1, QLabel *label2, QLabel *label6, QLabel *label3, QGroupBox *frame1,
                        QGroupBox *frame10, QGroupBox *frame11)
{
    // Puts the given widgets side by side in a new row.
    auto row = [](std::initializer_list<QWidget *> widgets) {
        auto *h = new QHBoxLayout;
        for (QWidget *w : widgets)
            h->addWidget(w);
        return h;
    };
    auto *filters = new QGridLayout;
    filters->addWidget(label1, 0, 0);
    auto *search = row({txtSearch, cmdSearch});
    // The search text takes the row's spare width.
    search->setStretch(0, 1);
    txtSearch->setMinimumWidth(twips::px(3300));
    filters->addLayout(search, 0, 1);
    filters->addWidget(label2, 1, 0);
    auto *period = row({dcMiesiac, txtRok, chUsuniete});
    period->addStretch();
    dcMiesiac->setMinimumWidth(twips::px(1800));
    filters->addLayout(period, 1, 1);
    filters->addWidget(label6, 2, 0);
    auto *kinds = row({dcTypZlecenia, label3, dcRodzaj});
    kinds->addStretch();
    filters->addLayout(kinds, 2, 1);
    label3->setBuddy(dcRodzaj);
    label6->setBuddy(dcTypZlecenia);
    label2->setBuddy(dcMiesiac);
    label1->setBuddy(txtSearch);

    auto *actions = new QGridLayout;
    actions->addWidget(cmdNowyDla, 0, 0);
    actions->addWidget(cmdTakiJak, 0, 1);
    actions->addWidget(cmdPokaz, 0, 2);
    actions->addWidget(cmdAdd, 1, 0);
    actions->addWidget(cmdEdit, 1, 1);
    actions->addWidget(cmdDelete, 1, 2);
    actions->addWidget(cmdPrzywroc, 1, 2);  // shown in place of "Usuń" among the deleted
    auto *toggles = row({chkInfo, chkOstrzezenie, chkBlad});
    toggles->setSpacing(0);
    // The leading stretch pushes the three toggles to the right.
    toggles->insertStretch(0);
    actions->addLayout(toggles, 2, 0, 1, 3);

    auto *top = new QHBoxLayout;
    top->addLayout(filters);
    top->addStretch();
    top->addLayout(actions);

    auto *descriptions = new QHBoxLayout;
    for (auto [box, text] : {std::pair{frame10, lbOpisPozycji}, std::pair{frame11, lbNazwaProduktu}}) {
        auto *inside = new QVBoxLayout(box);
        inside->addWidget(text);
        text->setMinimumHeight(twips::px(700));
        text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }
    // The description box gets three parts of the width to the product name's two.
    descriptions->addWidget(frame10, 3);
    descriptions->addWidget(frame11, 2);
    auto *positions = new QVBoxLayout(frame1);
    positions->addWidget(dgPozycje, 1);
    positions->addLayout(descriptions);

    auto *side = new QVBoxLayout;
    for (QWidget *b : {cmdExport, cmdImport, btnExport2Excel})
        side->addWidget(b);
    side->addStretch();
    side->addWidget(cmdExit);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(frame1, 1);
    bottom->addLayout(side);

    auto *all = new QVBoxLayout(this);
    all->addLayout(top);
    all->addWidget(dgWnioski, 3);
    all->addLayout(bottom, 2);
    // Starts at the designed size, or at the size hint when that is larger.
    resize(QSize(twips::px(12270), twips::px(8850)).expandedTo(sizeHint()));
}

// Creates the widgets, wires the handlers, then lays everything out; each filter handler reloads
// through RefreshGrid.
void frmWnioski::buildUi()
{
    setObjectName(kWindow);
    setWindowTitle(QStringLiteral("Wnioski"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);

    auto *label1 = new QLabel(QStringLiteral("Wpisz szukany ciąg znaków :"), this);
    txtSearch = new QLineEdit(this);
    txtSearch->setObjectName(QStringLiteral("txtSearch"));
    // The filter selects the text on focus and handles Return and F3.
    txtSearch->installEventFilter(this);
    cmdSearch = button(this, "cmdSearch", QStringLiteral("&Szukaj (F3)"), twips::rect(5820, 105, 1395, 345));
    cmdNowyDla = button(this, "cmdNowyDla", QStringLiteral("Nowy dla ..."), twips::rect(7380, 105, 1395, 345));
    cmdTakiJak = button(this, "cmdTakiJak", QStringLiteral("Taki jak"), twips::rect(8820, 105, 1395, 345));
    cmdPokaz = button(this, "cmdPokaz", QStringLiteral("Pokaż"), twips::rect(10260, 105, 1395, 345));

    auto *label2 = new QLabel(QStringLiteral("Okres :"), this);
    dcMiesiac = new QComboBox(this);
    dcMiesiac->setObjectName(QStringLiteral("dcMiesiac"));
    txtRok = new InNumeric(this);
    txtRok->setObjectName(QStringLiteral("txtRok"));
    txtRok->setFixedWidth(twips::px(800));
    // Year box: four integer digits and no decimals.
    txtRok->setINTEGERPART(4);
    txtRok->setDECIMALPART(0);
    txtRok->setAutoformat(1);
    txtRok->setAlignment_(1);
    txtRok->installEventFilter(this);
    chUsuniete = new QCheckBox(QStringLiteral("Pokaż usunięte"), this);
    chUsuniete->setObjectName(QStringLiteral("chUsuniete"));
    chUsuniete->setToolTip(QStringLiteral("Wyświetlenie wniosków, które zostały usunięte z listy."));
    cmdAdd = button(this, "cmdAdd", QStringLiteral("&Dodaj (F7)"), twips::rect(7380, 525, 1395, 345));
    cmdAdd->setToolTip(QStringLiteral("Tworzenie nowego wniosku"));
    cmdEdit = button(this, "cmdEdit", QStringLiteral("&Popraw (F6)"), twips::rect(8820, 525, 1395, 345));
    cmdDelete = button(this, "cmdDelete", QStringLiteral("&Usuń (F8)"), twips::rect(10260, 525, 1395, 345));
    cmdPrzywroc = button(this, "cmdPrzywroc", QStringLiteral("Przywróć"), twips::rect(10260, 525, 1395, 345));
    // Shares the cell of "Usuń"; enableControls shows one of the two.
    cmdPrzywroc->hide();

    auto *label6 = new QLabel(QStringLiteral("Typ wniosku :"), this);
    dcTypZlecenia = new QComboBox(this);
    dcTypZlecenia->setObjectName(QStringLiteral("dcTypZlecenia"));
    dcTypZlecenia->setMinimumWidth(twips::px(1800));
    auto *label3 = new QLabel(QStringLiteral("Rodzaj :"), this);
    dcRodzaj = new QComboBox(this);
    dcRodzaj->setObjectName(QStringLiteral("dcRodzaj"));
    dcRodzaj->setMinimumWidth(twips::px(2200));

    // Checkable bold, underlined buttons at least 375 twips wide, widened to fit the caption with
    // 16 pixels to spare.
    auto toggle = [this](const char *name, const char *caption, const char *tip, int left) {
        QPushButton *b = button(this, name, QString::fromUtf8(caption), twips::rect(left, 945, 375, 345));
        b->setCheckable(true);
        QFont f = b->font();
        f.setBold(true);
        f.setUnderline(true);
        b->setFont(f);
        b->setFixedWidth(std::max(twips::px(375), QFontMetrics(f).horizontalAdvance(b->text()) + 16));
        b->setToolTip(QString::fromUtf8(tip));
        return b;
    };
    // The caption letter becomes the toggle's filter value in the handler below.
    chkInfo = toggle("chkInfo", "I", "Pokaż wnioski zawierające Informacje przesłane z O.W. JUV", 10920);
    chkOstrzezenie = toggle("chkOstrzezenie", "O", "Pokaż wnioski zawierające Ostrzeżenia przesłane z O.W. JUV", 11310);
    chkBlad = toggle("chkBlad", "B", "Pokaż wnioski zawierające Błędy przesłane z O.W. JUV", 11700);

    dgWnioski = grid(this, "dgWnioski", twips::rect(0, 1380, 12270, 4200));
    dgWnioski->installEventFilter(this);
    // The models start without a set; RefreshGrid and ShowPozycje give them one.
    m_WnioskiModel = new RecordsetModel({}, this);
    dgWnioski->setModel(m_WnioskiModel);

    auto *frame1 = new QGroupBox(QStringLiteral("Pozycje wniosku"), this);
    frame1->setObjectName(QStringLiteral("Frame1"));
    dgPozycje = grid(frame1, "dgPozycje", twips::rect(60, 240, 10180, 1800));
    m_PozycjeModel = new RecordsetModel({}, this);
    dgPozycje->setModel(m_PozycjeModel);
    auto *frame10 = new QGroupBox(QStringLiteral("Opis środka"), frame1);
    lbOpisPozycji = new QLabel(frame10);
    lbOpisPozycji->setObjectName(QStringLiteral("lbOpisPozycji"));
    lbOpisPozycji->setWordWrap(true);
    auto *frame11 = new QGroupBox(QStringLiteral("Nazwa produktu"), frame1);
    lbNazwaProduktu = new QLabel(frame11);
    lbNazwaProduktu->setObjectName(QStringLiteral("lbNazwaProduktu"));
    lbNazwaProduktu->setWordWrap(true);

    cmdExport = button(this, "cmdExport", QStringLiteral("Eksport do filii"), twips::rect(10380, 5760, 1815, 345));
    cmdExport->setToolTip(QStringLiteral("Eksport wniosków w formacie XML do innych filii."));
    cmdImport = button(this, "cmdImport", QStringLiteral("Import z filii"), twips::rect(10380, 6180, 1815, 345));
    cmdImport->setToolTip(QStringLiteral("Import wniosków z innych filii."));
    btnExport2Excel = button(this, "btnExport2Excel", QStringLiteral("Eksport do Excel"), twips::rect(10380, 6600, 1815, 345));
    btnExport2Excel->setToolTip(QStringLiteral("Eksport wniosków do pliku w formacie CSV lub XLS (Microsoft Excel)"));
    // The actions belong to the orders transfer; a program without it keeps them disabled.
    for (QPushButton *b : {cmdExport, cmdImport, btnExport2Excel})
        b->setEnabled(transferActions() != nullptr);
    cmdExit = button(this, "cmdExit", QStringLiteral("&Wyjście"), twips::rect(10380, 8400, 1815, 345));

    // Runs the member handler under Functions::Logged with the given name.
    auto on = [this](QPushButton *b, const char *handler, void (frmWnioski::*action)()) {
        connect(b, &QPushButton::clicked, this,
                [this, handler, action] { Functions::Logged(kWindow, handler, [&] { (this->*action)(); }); });
    };
    on(cmdSearch, "cmdSearch_Click", &frmWnioski::cmdSearch_Click);
    on(cmdAdd, "cmdAdd_Click", &frmWnioski::cmdAdd_Click);
    on(cmdEdit, "cmdEdit_Click", &frmWnioski::cmdEdit_Click);
    on(cmdPokaz, "cmdPokaz_Click", &frmWnioski::cmdPokaz_Click);
    on(cmdTakiJak, "cmdTakiJak_Click", &frmWnioski::cmdTakiJak_Click);
    on(cmdNowyDla, "cmdNowyDla_Click", &frmWnioski::cmdNowyDla_Click);
    on(cmdDelete, "cmdDelete_Click", &frmWnioski::cmdDelete_Click);
    on(cmdPrzywroc, "cmdPrzywroc_Click", &frmWnioski::cmdPrzywroc_Click);
    // Exit goes through reject, which does nothing while a transfer runs.
    connect(cmdExit, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdExport, &QPushButton::clicked, this,
            [this] { runTransfer("cmdExport_Click", &frmWnioskiTransfer::cmdExport_Click); });
    connect(cmdImport, &QPushButton::clicked, this,
            [this] { runTransfer("cmdImport_Click", &frmWnioskiTransfer::cmdImport_Click); });
    connect(btnExport2Excel, &QPushButton::clicked, this,
            [this] { runTransfer("btnExport2Excel_Click", &frmWnioskiTransfer::btnExport2Excel_Click); });

    // The progress of a transfer or listing, centred over the list while it runs.
    frm_pb = new QFrame(this);
    frm_pb->setObjectName(QStringLiteral("frm_pb"));
    frm_pb->setFrameShape(QFrame::Box);
    frm_pb->setAutoFillBackground(true);
    lbPostep = new QLabel(frm_pb);
    lbPostep->setObjectName(QStringLiteral("lbPostep"));
    pb = new QProgressBar(frm_pb);
    pb->setObjectName(QStringLiteral("pb"));
    auto *pbLayout = new QVBoxLayout(frm_pb);
    pbLayout->addWidget(lbPostep);
    pbLayout->addWidget(pb);
    frm_pb->resize(twips::px(6000), twips::px(900));
    // Hidden until InitProgresBar shows it.
    frm_pb->hide();

    // Needs every widget created above.
    layOut(label1, label2, label6, label3, frame1, frame10, frame11);

    // A double-click edits the order.
    connect(dgWnioski, &QTableView::doubleClicked, this,
            [this] { Functions::Logged(kWindow, "cmdEdit_Click", [this] { cmdEdit_Click(); }); });
    // Ignored while m_Loading is set, as it is while the form moves the selection itself. Also
    // ignored when the model is already on that row, so positions are loaded only for a real user
    // move.
    connect(dgWnioski->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                if (!current.isValid() || m_Loading)
                    return;
                if (m_WnioskiModel->currentRow() == current.row())
                    return;
                m_WnioskiModel->setCurrentRow(current.row());
                Functions::Logged(kWindow, "dgWnioski_RowColChange", [this] { dgWnioski_RowColChange(); });
            });
    // Not guarded by m_Loading: every change of the positions row redraws its description and
    // product name.
    connect(dgPozycje->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                if (!current.isValid())
                    return;
                m_PozycjeModel->setCurrentRow(current.row());
                Functions::Logged(kWindow, "dgPozycje_RowColChange", [this] { ShowPozycjaOpis(); });
            });

    // Stores the chosen month through ValidProperty(1), and reloads only when it differs from the
    // stored month.
    connect(dcMiesiac, &QComboBox::activated, this, [this] {
        if (m_Loading)
            return;
        if (quint8(dcMiesiac->currentData().toInt()) == m_Okres.Miesiac())
            return;
        ValidProperty(1);
        RefreshGrid(0);
    });
    // One handler serves both code combos, writing through a member pointer. The trimmed code is
    // compared with the member, and only a change reloads. "All" is stored as chosen, and
    // RefreshGrid passes it on as no filter.
    auto codeCombo = [this](QComboBox *combo, QString frmWnioski::*member) {
        connect(combo, &QComboBox::activated, this, [this, combo, member] {
            if (m_Loading)
                return;
            const QString code = combo->currentData().toString().trimmed();
            if (code == this->*member)
                return;
            this->*member = code;
            RefreshGrid(0);
        });
    };
    codeCombo(dcTypZlecenia, &frmWnioski::m_TypZlecenia);
    codeCombo(dcRodzaj, &frmWnioski::m_Rodzaj);
    connect(chUsuniete, &QCheckBox::clicked, this, [this](bool on) {
        m_ShowUsuniete = on;
        RefreshGrid(0);
    });
    // Toggle i fills slot i of m_Wagi: pressing "O" with the others up gives {"", "O", ""}.
    // RefreshGrid filters as soon as any slot is non-empty.
    const std::array<QPushButton *, 3> toggles{chkInfo, chkOstrzezenie, chkBlad};
    for (std::size_t i = 0; i < toggles.size(); ++i)
        connect(toggles[i], &QPushButton::toggled, this, [this, i, b = toggles[i]](bool down) {
            m_Wagi[i] = down ? b->text() : QString();
            RefreshGrid(0);
        });
    // The typed year is checked when the box loses focus.
    connect(txtRok, &InNumeric::ITSLostFocus, this, [this] { txtRok_Validate(); });
}

// The PESEL narrows the load and prefills the search, and through enableControls it disables
// searching.
void frmWnioski::Init(const QString &Pesel)
{
    m_Pesel = Pesel;
    Show();
}

// Form_Load must run first; the window is then shown modally by ui::execDialog.
void frmWnioski::Show()
{
    Functions::Logged(kWindow, "Form_Load", [this] { Form_Load(); });
    ui::execDialog(*this);
}

// m_Loading stays set while the combos are filled, so their handlers do nothing; the first
// RefreshGrid runs after it is cleared.
void frmWnioski::Form_Load()
{
    m_Loading = true;
    // The year of the current period, or empty without one. Month 0 is then selected through the
    // combo entry whose data is "0".
    m_Okres.setRok(Global::gOkresBiezacy ? QString::number(Global::gOkresBiezacy->Rok()) : QString());
    m_Okres.setMiesiac(0);

    Recordset months;
    if (okresy::Load(months, true))
        fillCombo(dcMiesiac, months, QStringLiteral("Okres"), QStringLiteral("Id"));
    dcMiesiac->setCurrentIndex(dcMiesiac->findData(QStringLiteral("0")));
    txtRok->setText(m_Okres.Rok());
    txtSearch->setText(m_Pesel);
    // The PESEL also counts as the last search, so RefreshGrid applies it as a filter.
    m_searched = m_Pesel.trimmed();

    std::optional<Recordset> rs;
    typyZlecen::Load(rs, true);
    fillCombo(dcTypZlecenia, rs, QStringLiteral("TypOpis"), QStringLiteral("Typ"));
    // "All" is selected first, and RefreshGrid passes it on as no filter.
    m_TypZlecenia = QStringLiteral("All");
    dcTypZlecenia->setCurrentIndex(dcTypZlecenia->findData(m_TypZlecenia));
    rs.reset();
    rodzajeZlecen::Load(rs, true);
    fillCombo(dcRodzaj, rs, QStringLiteral("RodzajOpis"), QStringLiteral("Rodzaj"));
    m_Rodzaj = QStringLiteral("All");
    dcRodzaj->setCurrentIndex(dcRodzaj->findData(m_Rodzaj));

    m_Loading = false;
    RefreshGrid(0);
    enableControls();
    // Sorting is set up after the first load, so that load skips the sort refresh at the m_DGSort
    // check.
    m_DGSort = std::make_unique<DGSort>();
    m_DGSort->setDataGrid(dgWnioski);
}

// Reloads the list with all filters. idWniosek 0 keeps the previous row by bookmark, and any other
// id selects that order. Either way, the first row is taken when the target is not found. The
// positions are cleared first and shown again for the row chosen.
void frmWnioski::RefreshGrid(int idWniosek)
{
    Functions::Logged(kWindow, "RefreshGrid", [&] {
        BusyCursor busy(this);
        lbOpisPozycji->clear();
        lbNazwaProduktu->clear();
        ShowPozycje(std::nullopt);
        // Bookmark of the row before the reload, or -1 when there is no row.
        const qint64 before = HasRows() ? m_rsWnioski->bookmark() : -1;

        std::optional<Recordset> rs;
        QString msg;
        const QString typ = m_TypZlecenia == QLatin1String("All") ? QString() : m_TypZlecenia;
        const QString rodzaj = m_Rodzaj == QLatin1String("All") ? QString() : m_Rodzaj;
        // On failure the message is shown when present, and the list is emptied.
        if (!wnioski::Load(m_Okres.DataOd(), m_Okres.DataDo(), rs, msg, m_Pesel.trimmed(), m_ShowUsuniete, typ,
                           rodzaj)) {
            if (!msg.trimmed().isEmpty())
                Functions::ShowMsg(msg, ui::MsgWarning, this);
            m_rsWnioski.reset();
            m_WnioskiModel->setRecordset(nullptr);
            enableControls();
            return;
        }
        // A reload keeps the search last run, not text typed since and not yet run.
        const QString search = m_searched;
        const bool anyWaga = std::any_of(m_Wagi.begin(), m_Wagi.end(), [](const QString &w) { return !w.isEmpty(); });
        // wnioski::Filter runs only when a search or a toggle is active.
        if (!search.isEmpty() || anyWaga)
            wnioski::Filter(rs, search, m_Wagi);
        bindList(std::move(rs));
        if (m_DGSort)
            m_DGSort->Sortowanie(DGSort::SortColRefresh, false);
        if (!HasRows()) {
            // An empty list offers delete and edit as after opening, not the state of
            // an order no longer shown.
            enableControls();
            return;
        }

        qint64 target = -1;
        if (idWniosek != 0) {
            m_rsWnioski->moveFirst();
            const int idField = m_rsWnioski->fieldIndex(QStringLiteral("Id"));
            const Value wanted{idWniosek};
            // Searches from the first row for the order with the requested id.
            if (m_rsWnioski->find(
                    [&](const Recordset::RowView &row) { return Value::compare(row.at(idField), wanted) == 0; }))
                target = m_rsWnioski->bookmark();
        } else {
            target = before;
        }
        // A missing id or a bookmark the new set rejects leaves the first row current.
        if (target < 0 || !m_rsWnioski->moveToBookmark(target))
            m_rsWnioski->moveFirst();
        showCurrentRow();
        // Called directly because showCurrentRow mutes the selection handler while it moves the
        // selection.
        dgWnioski_RowColChange();
    });
}

void frmWnioski::bindList(std::optional<Recordset> rs)
{
    // m_Loading is held while the model takes the new set, so the selection signals of the swap do
    // not reload positions. A null optional leaves the list empty.
    m_Loading = true;
    m_rsWnioski = rs ? std::make_shared<Recordset>(std::move(*rs)) : nullptr;
    m_WnioskiModel->setRecordset(m_rsWnioski);
    layoutColumns(dgWnioski, m_WnioskiModel, kWnioskiColumns);
    m_Loading = false;
}

void frmWnioski::showCurrentRow()
{
    // Selects the model's current row in the column shown first, because the underlying column 0
    // may be hidden. The row is scrolled into view with the row handler muted.
    const int row = m_WnioskiModel->currentRow();
    if (row < 0)
        return;
    m_Loading = true;
    const QModelIndex index = m_WnioskiModel->index(row, dgWnioski->horizontalHeader()->logicalIndex(0));
    dgWnioski->setCurrentIndex(index);
    dgWnioski->scrollTo(index);
    m_Loading = false;
}

bool frmWnioski::HasRows() const
{
    // True only with a set that has rows and a cursor on a record; the commands below check it
    // before reading the current row.
    return m_rsWnioski && !m_rsWnioski->isEmpty() && !m_rsWnioski->bof() && !m_rsWnioski->eof();
}

int frmWnioski::currentId() const
{
    // A null or non-numeric Id gives 0. A bound set is required.
    return int(Functions::NzDec(m_rsWnioski->value(QStringLiteral("Id"))).toInt64().value_or(0));
}

QString frmWnioski::currentText(const char *field) const
{
    return Functions::NzStr(m_rsWnioski->value(QLatin1String(field)));
}

void frmWnioski::ShowPozycje(std::optional<Recordset> rs)
{
    // A null optional empties the list. Otherwise the first position is made current, which fires
    // the positions handler and its description.
    m_rsPozycje = rs ? std::make_shared<Recordset>(std::move(*rs)) : nullptr;
    m_PozycjeModel->setRecordset(m_rsPozycje);
    layoutColumns(dgPozycje, m_PozycjeModel, kPozycjeColumns);
    if (m_rsPozycje && !m_rsPozycje->isEmpty()) {
        m_rsPozycje->moveFirst();
        dgPozycje->setCurrentIndex(m_PozycjeModel->index(0, dgPozycje->horizontalHeader()->logicalIndex(0)));
    }
}

void frmWnioski::dgWnioski_RowColChange()
{
    // Clears the descriptions and positions, then loads the positions and the order itself into
    // m_WniosekProps; with no row, only the clearing is done.
    lbOpisPozycji->clear();
    lbNazwaProduktu->clear();
    ShowPozycje(std::nullopt);
    if (!HasRows())
        return;
    const int id = currentId();
    ShowPozycje(GetWniosekPozycje(id));
    m_WniosekProps.setid(id);
    QString msg;
    wniosek::Load(m_WniosekProps, msg);
    // Called again because the call fired by ShowPozycje ran before m_WniosekProps held this
    // order's contract and date, which GetSrodekOpis uses.
    ShowPozycjaOpis();
    enableControls();
}

void frmWnioski::ShowPozycjaOpis()
{
    lbOpisPozycji->clear();
    lbNazwaProduktu->clear();
    // Needs both the order cursor and the position cursor on a record; otherwise the labels stay
    // empty.
    if (!HasRows() || !m_rsPozycje || m_rsPozycje->isEmpty() || m_rsPozycje->bof() || m_rsPozycje->eof())
        return;
    lbOpisPozycji->setText(GetSrodekOpis(Functions::NzStr(m_rsPozycje->value(QStringLiteral("KodSrodka")))));
    const int idProdHandl =
        int(Functions::NzDec(m_rsPozycje->value(QStringLiteral("IdProdHandl"))).toInt64().value_or(0));
    const QDate data = Functions::DateOrNull(m_rsWnioski->value(QStringLiteral("Data"))).dateTime().date();
    lbNazwaProduktu->setText(GetProduktNazwa(data, idProdHandl));
}

std::optional<Recordset> frmWnioski::GetWniosekPozycje(int idWniosek)
{
    // Loads the whole order to take its positions; a failed load gives no set, and its message is
    // dropped.
    return Functions::Logged(kWindow, "GetWniosekPozycje", [&]() -> std::optional<Recordset> {
        wniosekProps props;
        props.setid(idWniosek);
        QString msg;
        if (!wniosek::Load(props, msg))
            return std::nullopt;
        return props.Pozycje();
    });
}

QString frmWnioski::GetSrodekOpis(const QString &kod)
{
    // Looks the item up in the contract and on the date of the order in m_WniosekProps, so it
    // relies on dgWnioski_RowColChange having loaded that order. Gives empty text on failure.
    return Functions::Logged(kWindow, "GetSrodekOpis", [&]() -> QString {
        srodekProps props;
        props.setKod(kod);
        props.setidUmowa(m_WniosekProps.idUmowa());
        props.setdataWydania(m_WniosekProps.Data());
        QString msg;
        return srodek::Load(props, msg) ? props.Opis() : QString();
    });
}

QString frmWnioski::GetProduktNazwa(const QDate &data, int idProdHandl)
{
    // The contract is found by the year of the date, then the product within it. Gives empty text
    // on failure, and the contract lookup's message is overwritten.
    return Functions::Logged(kWindow, "GetProduktNazwa", [&]() -> QString {
        auto props = std::make_shared<prodHandlProps>();
        props->setIdProdHandl(idProdHandl);
        QString msg;
        props->setIDUmowy(umowaCtr::GetUmowaIdByRok(data, msg));
        return prodHandl::Load(props, msg) && props ? props->Nazwa() : QString();
    });
}

void frmWnioski::enableControls()
{
    // Searching is possible only when the window was not opened for a PESEL. A current row with a
    // non-empty Aktywny field swaps "Usuń" for "Przywróć" and disables editing.
    const bool search = m_Pesel.trimmed().isEmpty();
    txtSearch->setEnabled(search);
    cmdSearch->setEnabled(search);
    const bool deleted = HasRows() && !currentText("Aktywny").isEmpty();
    cmdDelete->setVisible(!deleted);
    cmdPrzywroc->setVisible(deleted);
    cmdEdit->setEnabled(!deleted);
}

void frmWnioski::ValidProperty(int kind)
{
    // Kind 1 takes the month from the combo; any other kind takes the typed year. A year refused
    // by okresy::ValidRok, or by the current period, puts the stored year back into the box; the
    // current period's refusal also shows its message. This only stores; the callers reload.
    Functions::Logged(kWindow, "ValidProperty", [&] {
        if (kind == 1) {
            m_Okres.setMiesiac(quint8(dcMiesiac->currentData().toInt()));
            return;
        }
        const QString text = typedYear();
        if (!okresy::ValidRok(text)) {
            txtRok->setText(m_Okres.Rok());
            return;
        }
        QString msg;
        if (Global::gOkresBiezacy && !Global::gOkresBiezacy->ValidRok(qint16(text.toInt()), msg)) {
            txtRok->setText(m_Okres.Rok());
            Functions::ShowMsg(msg, ui::MsgWarning, this);
            return;
        }
        m_Okres.setRok(text);
    });
}

// The month only makes sense within a year: without one the whole range is listed.
void frmWnioski::ApplyYearToMonth()
{
    const bool hasYear = !typedYear().isEmpty();
    // Without a year, the month combo is disabled, reset to 0 and stored through ValidProperty(1).
    dcMiesiac->setEnabled(hasYear);
    if (!hasYear) {
        dcMiesiac->setCurrentIndex(dcMiesiac->findData(QStringLiteral("0")));
        ValidProperty(1);
    }
}

// The box may show the year formatted with a group separator.
QString frmWnioski::typedYear() const
{
    QString text = txtRok->text();
    // Removes all whitespace: "1 234" becomes "1234".
    text.remove(QRegularExpression(QStringLiteral("\\s")));
    return text;
}

void frmWnioski::txtRok_Validate()
{
    // Runs on focus loss. It reloads whenever the typed year differs from the stored one outside
    // loading, whether or not ValidProperty accepted it.
    if (m_Loading || typedYear() == m_Okres.Rok())
        return;
    ValidProperty(0);
    ApplyYearToMonth();
    RefreshGrid(0);
}

void frmWnioski::ApplyTypedYear()
{
    // The F3 path: a malformed year is reported as "Niepoprawna wartość." and left in the box,
    // whereas ValidProperty restores the stored year.
    const QString text = typedYear();
    if (!okresy::ValidRok(text)) {
        Functions::ShowMsg(QStringLiteral("Niepoprawna wartość."), ui::MsgWarning, this);
        return;
    }
    QString msg;
    if (Global::gOkresBiezacy && !Global::gOkresBiezacy->ValidRok(qint16(text.toInt()), msg)) {
        Functions::ShowMsg(msg, ui::MsgWarning, this);
        return;
    }
    m_Okres.setRok(text);
    ApplyYearToMonth();
    RefreshGrid(0);
}

void frmWnioski::cmdSearch_Click()
{
    // Filters a copy of the set now bound, without a new database load, and keeps the text in
    // m_searched so later reloads apply it. Nothing happens before a set has been loaded.
    if (!m_rsWnioski)
        return;
    std::optional<Recordset> rs = *m_rsWnioski;
    m_searched = txtSearch->text().trimmed();
    wnioski::Filter(rs, m_searched, m_Wagi);
    bindList(std::move(rs));
    if (HasRows()) {
        m_rsWnioski->moveFirst();
        showCurrentRow();
    }
    // Runs with or without rows, so an empty result also clears the positions.
    dgWnioski_RowColChange();
}

void frmWnioski::runTransfer(const char *handler,
                             void (frmWnioskiTransfer::*action)(const frmWnioskiTransfer::Host &))
{
    // The slot is copied into a local shared_ptr, so the transfer lives through the call even if
    // setTransfer replaces it meanwhile. m_Busy refuses a second start and blocks keys and closing
    // until the end.
    const std::shared_ptr<frmWnioskiTransfer> transfer = transferSlot();
    if (!transfer || m_Busy)
        return;
    // The work lets pending events run between its steps: nothing of the window may
    // start meanwhile, so every command is disabled until it ends.
    std::vector<std::pair<QWidget *, bool>> commands;
    for (QWidget *w : std::initializer_list<QWidget *>{txtSearch, cmdSearch, cmdNowyDla, cmdTakiJak, cmdPokaz,
                                                       dcMiesiac, txtRok, chUsuniete, cmdAdd, cmdEdit, cmdDelete,
                                                       cmdPrzywroc, dcTypZlecenia, dcRodzaj, chkInfo, chkOstrzezenie,
                                                       chkBlad, dgWnioski, dgPozycje, cmdExport, cmdImport,
                                                       btnExport2Excel, cmdExit}) {
        commands.emplace_back(w, w->isEnabled());
        w->setEnabled(false);
    }
    m_Busy = true;
    // The host carries the month and year chosen in the window, plus the progress and reload
    // callbacks; an unreadable month or year gives 0.
    frmWnioskiTransfer::Host host;
    host.owner = this;
    host.miesiac = quint8(Functions::NzDec(Value(dcMiesiac->currentData().toString())).toInt64().value_or(0));
    host.rok = int(Functions::NzDec(Value(txtRok->text())).toInt64().value_or(0));
    host.init = [this](const QString &caption, int maxElem) { InitProgresBar(caption, maxElem); };
    host.change = [this] { ChangeProgresBar(); };
    host.end = [this] { EndProgressBar(); };
    host.refresh = [this] { RefreshGrid(0); };
    Functions::Logged(kWindow, handler, [&] { ((*transfer).*action)(host); });
    m_Busy = false;
    // Hides the progress frame in case the transfer left it shown.
    EndProgressBar();
    // Each widget gets back the state it had before. enableControls then corrects the delete,
    // restore and edit buttons for the row now current.
    for (const auto &[w, enabled] : commands)
        w->setEnabled(enabled);
    enableControls();
    unsetCursor();
}

void frmWnioski::InitProgresBar(const QString &caption, int MaxElem)
{
    lbPostep->setText(caption);
    // A negative maximum is taken as 0.
    pb->setRange(0, std::max(MaxElem, 0));
    pb->setValue(0);
    // Centred over the list as it stands now: the window may have been resized.
    const QRect list = dgWnioski->geometry();
    frm_pb->move(list.center() - QPoint(frm_pb->width() / 2, frm_pb->height() / 2));
    frm_pb->show();
    frm_pb->raise();
}

void frmWnioski::ChangeProgresBar()
{
    // Steps up by one until the maximum and then stops: with a maximum of 3, a fourth call leaves
    // 3.
    if (pb->value() < pb->maximum())
        pb->setValue(pb->value() + 1);
}

void frmWnioski::EndProgressBar()
{
    frm_pb->hide();
    pb->setValue(0);
}

void frmWnioski::reject()
{
    // Escape and the exit button do nothing while a transfer runs.
    if (m_Busy)
        return;
    QDialog::reject();
}

void frmWnioski::closeEvent(QCloseEvent *event)
{
    // Closing from the title bar is ignored while busy.
    if (m_Busy) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void frmWnioski::keyPressEvent(QKeyEvent *event)
{
    // Keys are dropped while busy; bound keys run their command, and the rest go to QDialog.
    if (m_Busy)
        return;
    if (handleKey(event->key()))
        return;
    QDialog::keyPressEvent(event);
}

// The window sees its keys before the focused control.
bool frmWnioski::handleKey(int key)
{
    using Action = void (frmWnioski::*)();
    struct Binding {
        int key;
        const char *handler;
        Action action;
    };
    // The first match wins; Return and Enter both edit, like F6.
    static const Binding bindings[] = {
        {Qt::Key_F3, "cmdSearch_Click", &frmWnioski::cmdSearch_Click},
        {Qt::Key_F7, "cmdAdd_Click", &frmWnioski::cmdAdd_Click},
        {Qt::Key_F6, "cmdEdit_Click", &frmWnioski::cmdEdit_Click},
        {Qt::Key_Return, "cmdEdit_Click", &frmWnioski::cmdEdit_Click},
        {Qt::Key_Enter, "cmdEdit_Click", &frmWnioski::cmdEdit_Click},
        {Qt::Key_F8, "cmdDelete_Click", &frmWnioski::cmdDelete_Click},
    };
    for (const Binding &b : bindings)
        if (b.key == key) {
            Functions::Logged(kWindow, b.handler, [&] { (this->*b.action)(); });
            return true;
        }
    return false;
}

bool frmWnioski::eventFilter(QObject *watched, QEvent *event)
{
    // Watches txtSearch, txtRok and dgWnioski. Focus entering the search box selects its text.
    if (event->type() == QEvent::FocusIn && watched == txtSearch) {
        Functions::TextSel(txtSearch);
        return false;
    }
    if (event->type() == QEvent::KeyPress) {
        // While busy, every key of the watched controls is dropped.
        if (m_Busy)
            return true;
        const int key = static_cast<QKeyEvent *>(event)->key();
        // F3 in the year box first searches the list now bound, then applies the typed year, which
        // reloads.
        if (watched == txtRok && key == Qt::Key_F3) {
            Functions::Logged(kWindow, "cmdSearch_Click", [this] { cmdSearch_Click(); });
            Functions::Logged(kWindow, "txtRok_KeyDown", [this] { ApplyTypedYear(); });
            return true;
        }
        // Return searches only when the text differs from the last search. An unchanged text falls
        // through to handleKey and opens the order for editing.
        if (watched == txtSearch && (key == Qt::Key_Return || key == Qt::Key_Enter)
            && txtSearch->text().trimmed() != m_searched) {
            Functions::Logged(kWindow, "cmdSearch_Click", [this] { cmdSearch_Click(); });
            return true;
        }
        // Delete in the list deletes the current order.
        if (watched == dgWnioski && key == Qt::Key_Delete) {
            Functions::Logged(kWindow, "cmdDelete_Click", [this] { cmdDelete_Click(); });
            return true;
        }
        // Other bound keys run their command before the focused control sees them.
        if (handleKey(key))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Opens the order dialog and reloads the list when it saved.
void frmWnioski::openDialog(std::shared_ptr<wniosekProps> props, long workMode, const QString &caption)
{
    // The dialog gets a callback that reloads with the id it passes. After a non-cancelled dialog
    // closes, the list reloads again selecting idWniosek, and it is repainted in every case.
    dlgWniosek dialog(this);
    dialog.Init(std::move(props), workMode, this, caption, [this](long id) { RefreshGrid(int(id)); });
    if (!dialog.Cancel())
        RefreshGrid(dialog.idWniosek());
    dgWnioski->viewport()->update();
}

// Work mode 1 needs the contract of the current period's year.
bool frmWnioski::LoadUmowa(umowaProps &umowa, const QString &actionLine, bool reportFailure)
{
    QString msg;
    // Loads the contract of the current period's year, or of year 0 without a current period. With
    // reportFailure, a failed load stops with its message. Without it, the failure goes on to the
    // id check, where id 0 shows the missing-contract message after actionLine.
    const bool ok = umowaCtr::LoadByRok(umowa, Global::gOkresBiezacy ? Global::gOkresBiezacy->Rok() : 0, msg);
    if (!ok && reportFailure) {
        if (!msg.trimmed().isEmpty())
            Functions::ShowMsg(msg, ui::MsgWarning, nullptr);
        return false;
    }
    if (umowa.IDUmowy() == 0) {
        KomunikatBrakUmowy(actionLine);
        return false;
    }
    return true;
}

bool frmWnioski::PacjentNotExist(const QString &pesel)
{
    // True when pacjent::Load reports no patient with that PESEL; the load message is dropped.
    pacjentProps p;
    p.setPesel(pesel);
    p.setIsNew(false);
    QString msg;
    bool notExist = false;
    pacjent::Load(p, msg, notExist);
    return notExist;
}

void frmWnioski::cmdAdd_Click()
{
    auto props = std::make_shared<wniosekProps>();
    // With UI version 1, a new order needs the current contract and carries its id and code.
    // GetLp4Wniosek then assigns the ordinal, and its message goes unused.
    if (Global::gUIVersion == 1) {
        umowaProps umowa;
        if (!LoadUmowa(umowa, kNieWypisac, true))
            return;
        props->setidUmowa(umowa.IDUmowy());
        props->setKodUmowy(umowa.KodUmowy());
    }
    QString msg;
    wniosek::GetLp4Wniosek(*props, msg);
    openDialog(props, dlgWniosek::AddEdit, QStringLiteral("Nowy wniosek"));
}

void frmWnioski::cmdEdit_Click()
{
    if (!HasRows())
        return;
    auto props = std::make_shared<wniosekProps>();
    props->setid(currentId());
    // With UI version 1 the contract must exist, though it is not copied into the order, and a
    // PESEL missing from the patient register is flagged for the dialog.
    if (Global::gUIVersion == 1) {
        umowaProps umowa;
        if (!LoadUmowa(umowa, kNiePoprawic, true))
            return;
        props->setPacjentNotExist(PacjentNotExist(currentText("Pesel")));
    }
    openDialog(props, dlgWniosek::AddEdit, QString());
}

void frmWnioski::cmdPokaz_Click()
{
    if (!HasRows())
        return;
    auto props = std::make_shared<wniosekProps>();
    props->setid(currentId());
    dlgWniosek dialog(this);
    // Read-only view; the list is not reloaded afterwards.
    dialog.Init(props, dlgWniosek::View, this, QString());
}

void frmWnioski::cmdTakiJak_Click()
{
    if (!HasRows())
        return;
    auto props = std::make_shared<wniosekProps>();
    props->setid(currentId());
    QString msg;
    // Loads the current order in full and opens it as a new order in Copy mode. With UI version 1,
    // the patient check and the contract check follow, the latter with reportFailure false.
    if (!wniosek::Load(*props, msg)) {
        if (!msg.trimmed().isEmpty())
            Functions::ShowMsg(msg, ui::MsgWarning, this);
        return;
    }
    if (Global::gUIVersion == 1) {
        props->setPacjentNotExist(PacjentNotExist(props->Pesel()));
        umowaProps umowa;
        if (!LoadUmowa(umowa, kNiePoprawic, false))
            return;
        props->setidUmowa(umowa.IDUmowy());
        props->setKodUmowy(umowa.KodUmowy());
    }
    // The copy is a new order of the current period, dated today's day of that month.
    props->setIsNew(true);
    props->setid(0);
    const QDate today = dzclock::today();
    QDate dzien;
    if (Global::gOkresBiezacy) {
        const QDate first(Global::gOkresBiezacy->Rok(), Global::gOkresBiezacy->Miesiac(), 1);
        // Today's day number, clamped to the period month's length: day 31 becomes day 30 in a
        // 30-day month, and addDays adds day − 1 to the first.
        dzien = first.addDays(std::min(today.day(), first.daysInMonth()) - 1);
    } else {
        dzien = today;
    }
    props->setDataOd(dzien);
    props->setData(dzien);
    // The order date, the original id and the dirty flag are cleared, so the copy starts as an
    // untouched new record.
    props->setdataZlecenia(std::nullopt);
    props->setAktywny(QStringLiteral("1"));
    props->setIdOryg(QString());
    props->setIsDirty(false);
    wniosek::GetLp4Wniosek(*props, msg);
    openDialog(props, dlgWniosek::Copy, QStringLiteral("Nowy wniosek"));
}

void frmWnioski::cmdNowyDla_Click()
{
    if (!HasRows())
        return;
    // Starts a new order for the patient of the current row, using the register's data when the
    // patient is found. When the patient is not found, UI versions other than 1 stop with the
    // message. Version 1 flags the patient as missing and keeps the order's PESEL and entitlement.
    auto target = std::make_shared<wniosekProps>();
    wniosekProps source;
    source.setid(currentId());
    QString msg;
    // A failed load with no message goes on with whatever source holds.
    if (!wniosek::Load(source, msg) && !msg.trimmed().isEmpty()) {
        Functions::ShowMsg(msg, ui::MsgWarning, this);
        return;
    }
    // Generic, so it copies from both a patient record and an order.
    auto copyFrom = [&](const auto &from) {
        target->setPesel(from.Pesel());
        target->setNazwisko(from.Nazwisko());
        target->setImie(from.Imie());
        target->setKodPocztowy(from.KodPocztowy());
        target->setMiasto(from.Miasto());
        target->setUlica(from.Ulica());
        target->setUprawnienie(from.Uprawnienie());
    };
    const QString pesel = currentText("Pesel");
    // For the placeholder pacjent::BrakPesel the register is not asked; after a Yes, the personal
    // data come from the order itself.
    if (pesel != pacjent::BrakPesel) {
        pacjentProps p;
        p.setPesel(pesel);
        p.setIsNew(false);
        bool notExist = false;
        QString pmsg;
        pacjent::Load(p, pmsg, notExist);
        if (!notExist) {
            copyFrom(p);
        } else if (Global::gUIVersion != 1) {
            if (!pmsg.trimmed().isEmpty())
                Functions::ShowMsg(pmsg, ui::MsgWarning, this);
            return;
        } else {
            target->setPacjentNotExist(true);
            target->setPesel(source.Pesel());
            target->setUprawnienie(source.Uprawnienie());
        }
    } else {
        if (Functions::ShowMsg(QStringLiteral("Nie można pobrać danych pacjenta z kartoteki. W kartotece pacjentów może "
                                              "znajdować się wielu pacjentów z peselem 00000000000.\r\nCzy utworzyć nowy "
                                              "wniosek na podstawie danych osobowych pacjenta z wybranego wniosku?"),
                               ui::MsgQuestionYesNo, this)
            != ui::MsgYes)
            return;
        copyFrom(source);
    }
    // With UI version 1, the contract of the current year must exist, and it is copied into the
    // new order.
    if (Global::gUIVersion == 1) {
        umowaProps umowa;
        if (!LoadUmowa(umowa, kNieWypisac, false))
            return;
        target->setidUmowa(umowa.IDUmowy());
        target->setKodUmowy(umowa.KodUmowy());
    }
    wniosek::GetLp4Wniosek(*target, msg);
    openDialog(target, dlgWniosek::NewForPatient, QStringLiteral("Nowy wniosek"));
}

void frmWnioski::cmdDelete_Click()
{
    // Loads the order, asks with No as the default, then deletes. A successful delete reloads the
    // list, keeping the row by bookmark.
    if (!HasRows())
        return;
    wniosekProps props;
    props.setid(currentId());
    QString msg;
    if (!wniosek::Load(props, msg) && !msg.trimmed().isEmpty()) {
        Functions::ShowMsg(msg, ui::MsgWarning, this);
        return;
    }
    if (Functions::ShowMsg(QStringLiteral("Czy usunąć wybraną pozycję?"),
                           ui::MsgQuestionYesNoDefaultNo, this) != ui::MsgYes)
        return;
    if (wniosek::Delete(props, msg))
        RefreshGrid(0);
    else if (!msg.trimmed().isEmpty())
        Functions::ShowMsg(msg, ui::MsgWarning, this);
}

void frmWnioski::cmdPrzywroc_Click()
{
    if (!HasRows())
        return;
    // Asks first, then refuses the restore, with its message, when wniosekRules::checkNrDocumentu
    // returns true for the row's document number and kind.
    if (Functions::ShowMsg(QStringLiteral("Czy przywrócić wybraną pozycję?"),
                           ui::MsgQuestionYesNoDefaultNo, this) != ui::MsgYes)
        return;
    QString msg;
    if (wniosekRules::checkNrDocumentu(currentText("NrDokumentu"), currentText("Rodzaj"), msg)) {
        Functions::ShowMsg(msg, ui::MsgWarning, this);
        return;
    }
    wniosekProps props;
    props.setid(currentId());
    msg.clear();
    if (!wniosek::Load(props, msg) && !msg.trimmed().isEmpty()) {
        Functions::ShowMsg(msg, ui::MsgWarning, this);
        return;
    }
    // A restored order reloads the list, keeping the row by bookmark.
    if (wniosek::UnDelete(props, msg))
        RefreshGrid(0);
    else if (!msg.trimmed().isEmpty())
        Functions::ShowMsg(msg, ui::MsgWarning, this);
}
