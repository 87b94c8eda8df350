/*
 * The "Rozliczenia" window lists the settlement reports of one month and year, filtered by report
 * type, status and three weight toggles, and shows the positions, description and weight picture
 * of the current report. Form_Load fills the combos and the period and then calls RefreshGrid.
 * RefreshGrid loads the period through rozliczenia::Load, filters it, binds it, finds the
 * previously current report again by its id, and lets dgRozliczenia_RowColChange load that
 * report's positions and set the controls. m_Loading silences the month, year and row handlers
 * while the code sets controls itself. Export, import, file export, verification, details and the
 * printouts run through hooks registered statically, while add, approve, delete and regenerate
 * refresh the list after they succeed.
 */
#include "settlements/ui/frmrozliczenia.h"
#include "controls/ui/busycursor.h"
#include "controls/ui/dgsort.h"
#include "controls/ui/fieldformats.h"
#include "controls/ui/innumeric.h"
#include "controls/ui/listgrid.h"
#include "controls/ui/twips.h"
#include "controls/ui/weighticon.h"
#include "platform/core/clock.h"
#include "platform/recordset/recordsetmodel.h"
#include "platform/ui/dialogrunner.h"
#include "platform/ui/messageservice.h"
#include "settlements/lists/rozliczenia.h"
#include "settlements/rozliczenie.h"
#include "settlements/typrozlicz.h"
#include "settlements/ui/dlgnrdokfinansowego.h"
#include "settlements/ui/dlgrozliczenie.h"
#include "shell/functions.h"
#include "shell/global.h"
#include "shell/logged.h"
#include "shell/msgbox.h"
#include "shell/okresbiezacyprops.h"
#include "shell/okresy.h"
#include <QApplication>
#include <QComboBox>
#include <QFont>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>
#include <map>

namespace {

const QString kWindow = QStringLiteral("frmRozliczenia");

// A single function-local map shared by every window. buildUi reads it once to enable the buttons,
// so hooks should be set before a window is built; runHook looks the hook up again on each click.
std::map<frmRozliczenia::Akcja, frmRozliczenia::Hook> &hooks()
{
    static std::map<frmRozliczenia::Akcja, frmRozliczenia::Hook> h;
    return h;
}

// The printout hook, shared the same way; without it both printout buttons stay disabled.
frmRozliczenia::StatementHook &statementHook()
{
    static frmRozliczenia::StatementHook h;
    return h;
}

const QString kNotYet = QStringLiteral("Funkcja niedostępna w tej wersji programu.");

// A count as the payer's format "######" writes it: whole, and nothing for none.
QString sztuki(const Value &v)
{
    // A null or non-numeric value counts as 0, and 0 gives an empty cell; for example 3 gives "3".
    const std::int64_t n = Functions::NzDec(v).toInt64().value_or(0);
    return n == 0 ? QString() : QString::number(n);
}

QString dzien(const Value &v)
{
    // Anything DateOrNull cannot turn into a date gives an empty cell; a date is written as
    // year-month-day.
    const Value d = Functions::DateOrNull(v);
    return d.isNull() ? QString() : d.dateTime().date().toString(QStringLiteral("yyyy-MM-dd"));
}

QString kwota(const Value &v)
{
    // Only a Nothing value gives an empty cell; any other value is formatted by FormatKwota with "
    // zł" appended.
    return v.isNothing() ? QString() : Functions::FormatKwota(v) + QStringLiteral(" zł");
}

QString typSpr(const Value &v)
{
    // 0 or null gives "GVU" and any other number gives "QRTEK". statement() treats the value 1 as
    // the QRTEK case.
    return Functions::NzDec(v).toInt64().value_or(0) == 0 ? QStringLiteral("GVU") : QStringLiteral("QRTEK");
}

// Report list columns as field, caption and width in twips.
const listgrid::Column kRozliczeniaColumns[] = {
    {"Waga", " ", 270},
    {"DataRaportu", "Data generacji", 1200},
    {"Rok", "Rok", 500},
    {"TypOkresu", "Typ okresu", 950},
    {"Okres", "Okres", 600},
    {"NrDokumentu", "Nr dokumentu", 1150},
    {"IdDokRozl", "Nr. dok. rozliczeniowego", 2000},
    {"RodzajWysylki", "Rodz. wysyłki", 1300},
    {"Brutto", "Kwota brutto", 1400},
    {"Refundacja", "Refundacja JUV", 1400},
    {"Stat", "Status", 1500},
    {"UserZatwierdz", "Zatwierdził", 1200},
    {"DataZatwierdz", "Zatwierdzono", 1200},
    {"RozliczTyp", "Typ rozliczenia", 1800},
    {"NrDokFin", "Nr dok. finansowego", 1700},
    {"NumerWysylki", "Nr wersji spr.", 1200},
    {"IsRozliczPrzyrost", "Rodz. spr.", 900},
};

const listgrid::Column kPozycjeColumns[] = {
    {"Rodzaj", "R", 300},      {"Aktywny", "D", 300},        {"LpWniosku", "Lp.", 900},
    {"ZlecNumer", "Nr dok.", 1300}, {"Pesel", "PESEL", 1200},     {"IdProdHandl", "Id produktu", 1100},
    {"KodSrodka", "Kod środka", 1100}, {"Data", "Data", 1000},   {"Ilosc", "Ilość", 600},
    {"Brutto", "Brutto", 1200}, {"Refundacja", "Refundacja", 1200}, {"Doplata", "Dopłata", 1200},
    {"LimitCeny", "Limit cenowy", 1200},
};

// Buttons are not auto-default, so Enter pressed in a field does not press whichever button last
// had focus. The width is in twips.
QPushButton *button(QWidget *parent, const char *name, const QString &caption, int widthTwips, const char *tip = nullptr)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setMinimumWidth(twips::px(widthTwips));
    b->setAutoDefault(false);
    if (tip)
        b->setToolTip(QString::fromUtf8(tip));
    return b;
}

// Shared setup for both grids: one whole row at a time, read-only, with a row height given in
// twips.
QTableView *grid(QWidget *parent, const char *name, QSize minimum)
{
    auto *g = new QTableView(parent);
    g->setObjectName(QLatin1String(name));
    g->setMinimumSize(minimum);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Tab goes on to the next control; the arrow keys move within the list.
    g->setTabKeyNavigation(false);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->verticalHeader()->setDefaultSectionSize(twips::px(255));
    // Columns fit their caption and the first rows; long lists are not measured whole.
    g->horizontalHeader()->setResizeContentsPrecision(200);
    return g;
}

// Clears the combo first, so refilling it does not duplicate items. Each item's data is the code
// as a string, which is why Form_Load looks months up with QString::number.
void fill(QComboBox *combo, const Recordset &source, const QString &textField, const QString &codeField)
{
    combo->clear();
    Recordset rs = source;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        combo->addItem(Functions::NzStr(rs.value(textField)), Functions::NzStr(rs.value(codeField)));
}

}  // namespace

void frmRozliczenia::setHook(Akcja akcja, Hook hook)
{
    // Setting a hook for an action that already has one replaces it.
    hooks()[akcja] = std::move(hook);
}

void frmRozliczenia::setStatementHook(StatementHook hook)
{
    statementHook() = std::move(hook);
}

frmRozliczenia::frmRozliczenia(QWidget *parent) : QDialog(parent)
{
    buildUi();
}

frmRozliczenia::~frmRozliczenia() = default;

void frmRozliczenia::buildUi()
{
    setObjectName(kWindow);
    setWindowTitle(QStringLiteral("Rozliczenia"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowCloseButtonHint);
    // The start size is given in twips.
    resize(twips::px(12225), twips::px(8550));

    auto *label2 = new QLabel(QStringLiteral("&Okres :"), this);
    dcMiesiac = new QComboBox(this);
    dcMiesiac->setObjectName(QStringLiteral("dcMiesiac"));
    label2->setBuddy(dcMiesiac);
    txtRok = new InNumeric(this);
    txtRok->setObjectName(QStringLiteral("txtRok"));
    // The year field takes four integer digits and no decimals.
    txtRok->setINTEGERPART(4);
    txtRok->setDECIMALPART(0);
    txtRok->setAutoformat(1);
    txtRok->setAlignment_(1);
    // Four digits of the year and the frame around them, whatever the font.
    txtRok->setMinimumWidth(txtRok->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + twips::px(120));
    auto *label3 = new QLabel(QStringLiteral("T&yp sprawozdania : "), this);
    dcTypSprawozdania = new QComboBox(this);
    dcTypSprawozdania->setObjectName(QStringLiteral("dcTypSprawozdania"));
    label3->setBuddy(dcTypSprawozdania);
    auto *label4 = new QLabel(QStringLiteral("&Status : "), this);
    dcStatusSprawozdania = new QComboBox(this);
    dcStatusSprawozdania->setObjectName(QStringLiteral("dcStatusSprawozdania"));
    label4->setBuddy(dcStatusSprawozdania);
    // Checkable buttons with a bold, underlined letter; the letter ("I", "O" or "B") is the value
    // the weight filter receives when the button is down.
    auto toggle = [this](const char *name, const char *caption, const char *tip) {
        QPushButton *b = button(this, name, QString::fromUtf8(caption), 375, tip);
        b->setCheckable(true);
        QFont f = b->font();
        f.setBold(true);
        f.setUnderline(true);
        b->setFont(f);
        return b;
    };
    chkInfo = toggle("chkInfo", "I", "Pokaż sprawozdania zawierające Informacje przesłane z O.W. JUV");
    chkOstrzerzenie = toggle("chkOstrzerzenie", "O", "Pokaż sprawozdania zawierające Ostrzeżenia przesłane z O.W. JUV");
    chkBlad = toggle("chkBlad", "B", "Pokaż sprawozdania zawierające Błędy przesłane z O.W. JUV");

    cmdWeryfikacja = button(this, "cmdWeryfikacja", QStringLiteral("Weryfi&kacja wniosków"), 3210,
                            "Weryfikacja dołączonych do sprawozdania wniosków");
    cmdAdd = button(this, "cmdAdd", QStringLiteral("&Dodaj (F7)"), 1395,
                    "Tworzenie nowego sprawozdania");
    cmdRegeneruj = button(this, "cmdRegeneruj", QStringLiteral("&Regeneruj"), 1395,
                          "Ponowne wyliczenie sprawozdania");
    cmdZatwierdz = button(this, "cmdZatwierdz", QStringLiteral("Za&twierdź"), 1395,
                          "Zmiana statusu sprawozdania na zatwierdzone");
    btnUsun = button(this, "btnUsun", QStringLiteral("&Usuń (F8)"), 1395,
                     "Usunięcie sprawozdania");

    dgRozliczenia = grid(this, "dgRozliczenia", QSize(twips::px(12105), twips::px(3165)));
    m_RozliczeniaModel = new RecordsetModel({}, this);
    dgRozliczenia->setModel(m_RozliczeniaModel);
    // Cells are formatted by field name. RozliczTyp goes through typOpis, which reads m_Typy, so
    // type descriptions appear only after Form_Load has loaded the types.
    listgrid::FieldFormats::of(*dgRozliczenia)
        .set(QStringLiteral("DataRaportu"), &dzien)
        .set(QStringLiteral("DataZatwierdz"), &dzien)
        .set(QStringLiteral("Brutto"), &kwota, Qt::AlignRight)
        .set(QStringLiteral("Refundacja"), &kwota, Qt::AlignRight)
        .set(QStringLiteral("IsRozliczPrzyrost"), &typSpr)
        .set(QStringLiteral("RozliczTyp"), [this](const Value &v) { return typOpis(v); });

    auto *frame3 = new QGroupBox(QStringLiteral("Informacje o rozliczeniu"), this);
    lblSprInfo = new QLabel(QStringLiteral("..."), frame3);
    lblSprInfo->setObjectName(QStringLiteral("lblSprInfo"));
    // The payer's text is shown as it came, never interpreted.
    lblSprInfo->setTextFormat(Qt::PlainText);
    picInfo = new QLabel(frame3);
    picInfo->setObjectName(QStringLiteral("picInfo"));
    btnSzczegoly = button(frame3, "btnSzczegoly", QStringLiteral("Szczegóły ..."), 1380);

    auto *frame1 = new QGroupBox(QStringLiteral("Pozycje rozliczenia"), this);
    dgPozycje = grid(frame1, "dgPozycje", QSize(twips::px(10245), twips::px(3195)));
    m_PozycjeModel = new RecordsetModel({}, this);
    dgPozycje->setModel(m_PozycjeModel);
    listgrid::FieldFormats &pozycje = listgrid::FieldFormats::of(*dgPozycje);
    pozycje.set(QStringLiteral("Data"), &dzien).set(QStringLiteral("Ilosc"), &sztuki, Qt::AlignRight);
    for (const char *f : {"Brutto", "Refundacja", "Doplata", "LimitCeny"})
        pozycje.set(QLatin1String(f), &kwota, Qt::AlignRight);

    auto *frame2 = new QGroupBox(QStringLiteral("Wydruk"), this);
    auto *label1 = new QLabel(QStringLiteral("So&rtuj wg:"), frame2);
    cmbSortBy = new QComboBox(frame2);
    cmbSortBy->setObjectName(QStringLiteral("cmbSortBy"));
    label1->setBuddy(cmbSortBy);
    cmdSzczegolowy = button(frame2, "cmdSzczegolowy", QStringLiteral("&Szczegółowy"), 1410,
                            "Wydruk listy wniosków dołączonych do sprawozdania");
    cmdZbiorczy = button(frame2, "cmdZbiorczy", QStringLiteral("&Zbiorczy"), 1410,
                         "Wydruk zbiorczej listy zrealizowanych przedmiotów, środków i napraw");

    cmdExport = button(this, "cmdExport", QStringLiteral("&Eksport do JUV"), 1380,
                       "Generacja sprawozdania w formacie XML dla O.W. JUV");
    btnKomunikatZwrotny = button(this, "btnKomunikatZwrotny", QStringLiteral("&Komunikat zwrotny"),
                                 1380, "Import potwierdzenia z O.W. JUV w formacie XML");
    btnExport2Excel = button(this, "btnExport2Excel", QStringLiteral("Eksport do &pliku"), 1380,
                             "Eksport sprawozdania do pliku w formacie CSV lub XLS (Microsoft Excel)");
    cmdExit = button(this, "cmdExit", QStringLiteral("&Wyjście"), 1380);

    // The progress frame floats over the list while an export or an import runs.
    frm_pb = new QFrame(dgRozliczenia);
    frm_pb->setObjectName(QStringLiteral("frm_pb"));
    frm_pb->setFrameShape(QFrame::Box);
    frm_pb->setAutoFillBackground(true);
    pb = new QProgressBar(frm_pb);
    pb->setObjectName(QStringLiteral("pb"));
    auto *pbLayout = new QVBoxLayout(frm_pb);
    pbLayout->addWidget(pb);
    // The size is in twips; InitProgresBar centres the frame over the list each time it is shown.
    frm_pb->resize(twips::px(5895), twips::px(765));
    frm_pb->hide();

    auto *filters = new QHBoxLayout;
    filters->addWidget(label2);
    filters->addWidget(dcMiesiac, 2);
    filters->addWidget(txtRok, 1);
    filters->addWidget(label3);
    filters->addWidget(dcTypSprawozdania, 2);
    filters->addWidget(label4);
    filters->addWidget(dcStatusSprawozdania, 2);
    for (QPushButton *b : {chkInfo, chkOstrzerzenie, chkBlad})
        filters->addWidget(b);
    auto *actions = new QHBoxLayout;
    actions->addWidget(cmdWeryfikacja);
    actions->addStretch();
    for (QPushButton *b : {cmdAdd, cmdRegeneruj, cmdZatwierdz, btnUsun})
        actions->addWidget(b);
    auto *info = new QHBoxLayout(frame3);
    lblSprInfo->setWordWrap(true);
    info->addWidget(lblSprInfo, 1);
    picInfo->setFixedSize(16, 16);
    info->addWidget(picInfo);
    info->addWidget(btnSzczegoly);
    auto *positions = new QVBoxLayout(frame1);
    positions->addWidget(dgPozycje);
    auto *print = new QVBoxLayout(frame2);
    print->addWidget(label1);
    print->addWidget(cmbSortBy);
    print->addWidget(cmdSzczegolowy);
    print->addWidget(cmdZbiorczy);
    // The buttons that finish the window in a column of their own: it stays in sight when the
    // window's fields scroll on a small screen.
    auto *finish = new QVBoxLayout;
    for (QPushButton *b : {cmdExport, btnKomunikatZwrotny, btnExport2Excel, cmdExit})
        finish->addWidget(b);
    auto *side = new QVBoxLayout;
    side->addWidget(frame2);
    side->addStretch();
    side->addLayout(finish);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(frame1, 1);
    bottom->addLayout(side);
    auto *main = new QVBoxLayout(this);
    main->addLayout(filters);
    main->addLayout(actions);
    main->addWidget(dgRozliczenia, 1);
    main->addWidget(frame3);
    main->addLayout(bottom, 1);

    // The buttons of actions this build does not carry stay visible and say so.
    const std::pair<QPushButton *, Akcja> hooked[] = {{cmdExport, Akcja::Eksport},
                                                      {btnKomunikatZwrotny, Akcja::KomunikatZwrotny},
                                                      {btnExport2Excel, Akcja::Eksport2Excel},
                                                      {cmdWeryfikacja, Akcja::Weryfikacja}};
    for (const auto &[b, akcja] : hooked) {
        // count() is checked first, so the operator[] lookup never inserts an empty entry for an
        // unregistered action.
        const bool there = hooks().count(akcja) && hooks()[akcja];
        b->setEnabled(there);
        if (!there)
            b->setToolTip(b->toolTip() + QStringLiteral(" (") + kNotYet + QLatin1Char(')'));
        // Each button is connected even when disabled, and runHook checks the hook again when it
        // runs.
        connect(b, &QPushButton::clicked, this, [this, a = akcja] { runHook(a); });
    }
    // The detailed and summary printouts both depend on the single statement hook.
    for (QPushButton *b : {cmdSzczegolowy, cmdZbiorczy}) {
        b->setEnabled(bool(statementHook()));
        if (!statementHook())
            b->setToolTip(b->toolTip() + QStringLiteral(" (") + kNotYet + QLatin1Char(')'));
    }
    // The confirmation details open only for a report whose confirmation carries a weight.
    if (!hooks().count(Akcja::Szczegoly) || !hooks()[Akcja::Szczegoly])
        btnSzczegoly->setToolTip(kNotYet);
    // Starts disabled; SetInfoPic enables it once the current report has a weight and the details
    // hook exists.
    btnSzczegoly->setEnabled(false);
    connect(btnSzczegoly, &QPushButton::clicked, this, [this] { runHook(Akcja::Szczegoly); });

    QWidget *order[] = {dcMiesiac, txtRok, dcTypSprawozdania, dcStatusSprawozdania, chkInfo, chkOstrzerzenie, chkBlad,
                        cmdWeryfikacja, cmdAdd, cmdRegeneruj, cmdZatwierdz, btnUsun, dgRozliczenia, btnSzczegoly,
                        dgPozycje, cmbSortBy, cmdSzczegolowy, cmdZbiorczy, cmdExport, btnKomunikatZwrotny,
                        btnExport2Excel, cmdExit};
    // Chains each widget to the next, so Tab follows the order of the array.
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
    // Every child widget existing now gets the filter, so F7, F8 and Escape reach keyPressEvent
    // whichever control has focus.
    for (QWidget *w : findChildren<QWidget *>())
        w->installEventFilter(this);

    // Wraps a click handler in Logged under its handler name, so its failures are logged under
    // that name.
    auto on = [this](QPushButton *b, const char *handler, void (frmRozliczenia::*action)()) {
        connect(b, &QPushButton::clicked, this,
                [this, handler, action] { Functions::Logged(kWindow, handler, [&] { (this->*action)(); }); });
    };
    on(cmdAdd, "cmdAdd_Click", &frmRozliczenia::cmdAdd_Click);
    on(cmdZatwierdz, "cmdZatwierdz_Click", &frmRozliczenia::cmdZatwierdz_Click);
    on(btnUsun, "btnUsun_Click", &frmRozliczenia::btnUsun_Click);
    on(cmdRegeneruj, "cmdRegeneruj_Click", &frmRozliczenia::cmdRegeneruj_Click);
    connect(cmdSzczegolowy, &QPushButton::clicked, this,
            [this] { Functions::Logged(kWindow, "cmdSzczegolowy_Click", [this] { statement(0); }); });
    connect(cmdZbiorczy, &QPushButton::clicked, this,
            [this] { Functions::Logged(kWindow, "cmdZbiorczy_Click", [this] { statement(1); }); });
    connect(cmdExit, &QPushButton::clicked, this, &QDialog::reject);

    connect(dgRozliczenia->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                // Ignored while loading and when the model already stands on that row, so a
                // repeated signal for the same row does not load the positions again.
                if (!current.isValid() || m_Loading || m_RozliczeniaModel->currentRow() == current.row())
                    return;
                m_RozliczeniaModel->setCurrentRow(current.row());
                Functions::Logged(kWindow, "dgRozliczenia_RowColChange", [this] { dgRozliczenia_RowColChange(); });
            });
    connect(dgPozycje->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                if (current.isValid())
                    m_PozycjeModel->setCurrentRow(current.row());
            });
    connect(dcMiesiac, &QComboBox::activated, this, [this] {
        if (m_Loading)
            return;
        // The item data is the month number as a string; choosing the month already shown does
        // nothing.
        const quint8 month = quint8(dcMiesiac->currentData().toInt());
        if (month == m_Okres.Miesiac())
            return;
        m_Okres.setMiesiac(month);
        RefreshGrid();
    });
    connect(dcTypSprawozdania, &QComboBox::activated, this, [this] {
        // The data is the type code; the type filter is applied only when it changes.
        const QString typ = dcTypSprawozdania->currentData().toString();
        if (typ == m_Typ)
            return;
        m_Typ = typ;
        RefreshGrid();
    });
    connect(dcStatusSprawozdania, &QComboBox::activated, this, [this] {
        const int status = dcStatusSprawozdania->currentData().toInt();
        if (status == m_Status)
            return;
        m_Status = status;
        RefreshGrid();
    });
    const std::array<QPushButton *, 3> toggles{chkInfo, chkOstrzerzenie, chkBlad};
    for (std::size_t i = 0; i < toggles.size(); ++i)
        connect(toggles[i], &QPushButton::toggled, this, [this, i, b = toggles[i]](bool down) {
            m_Wagi[i] = down ? b->text() : QString();
            RefreshGrid();
        });
    connect(cmbSortBy, &QComboBox::activated, this, [this] { SortPozycje(); });
    connect(txtRok, &InNumeric::ITSLostFocus, this, [this] {
        if (m_Loading)
            return;
        Functions::Logged(kWindow, "txtRok_Validate", [this] {
            // An unchanged year does nothing. Otherwise ValidProperty either takes the new year or
            // restores the old text, and the list is reloaded in both cases.
            if (txtRok->text().trimmed() == m_Okres.Rok())
                return;
            ValidProperty();
            RefreshGrid();
        });
    });
}

void frmRozliczenia::Show()
{
    Functions::Logged(kWindow, "Form_Load", [this] { Form_Load(); });
    ui::execDialog(*this);
}

void frmRozliczenia::Form_Load()
{
    // Held for the whole load, so filling the combos and the grid does not fire the change
    // handlers.
    m_Loading = true;
    m_Status = 0;
    m_Typ = QStringLiteral("All");
    if (typRozlicz::Load(m_Typy, true) && m_Typy)
        fill(dcTypSprawozdania, *m_Typy, QStringLiteral("TypOpis"), QStringLiteral("Typ"));
    // "All" is selected by its data; if the loaded types lack it, findData returns -1 and nothing
    // is selected.
    dcTypSprawozdania->setCurrentIndex(dcTypSprawozdania->findData(m_Typ));
    std::optional<Recordset> statusy;
    if (statusRozlicz::Load(statusy) && statusy)
        fill(dcStatusSprawozdania, *statusy, QStringLiteral("StatusOpis"), QStringLiteral("Status"));
    dcStatusSprawozdania->setCurrentIndex(0);
    // The year comes from the current period, or is empty when there is none.
    m_Okres.setRok(Global::gOkresBiezacy ? QString::number(Global::gOkresBiezacy->Rok()) : QString());
    m_Okres.setMiesiac(0);
    Recordset months;
    // The month defaults to today's month. If the months cannot be loaded, month 0 stays in
    // m_Okres.
    if (okresy::Load(months, true)) {
        fill(dcMiesiac, months, QStringLiteral("Okres"), QStringLiteral("Id"));
        const int month = dzclock::today().month();
        dcMiesiac->setCurrentIndex(dcMiesiac->findData(QString::number(month)));
        m_Okres.setMiesiac(quint8(month));
    }
    txtRok->setText(m_Okres.Rok());
    cmbSortBy->addItems({QStringLiteral("Data real."), QStringLiteral("Pesel"), QStringLiteral("Nr dok."),
                         QStringLiteral("Liczba porządkowa")});
    // Index 3 is "Liczba porządkowa", which SortPozycje turns into LpWniosku ASC.
    cmbSortBy->setCurrentIndex(3);
    // The sorter exists before the first RefreshGrid, so that refresh already reapplies the sort.
    m_DGSort = std::make_unique<DGSort>();
    m_DGSort->setDataGrid(dgRozliczenia);
    m_DGSort->setSortDirection(DGSort::SortDescending);
    RefreshGrid();
    m_DGSort->Sortowanie(1, false);
    enableControls();
    m_Loading = false;
}

bool frmRozliczenia::HasRows() const
{
    // True only for a bound, non-empty list whose cursor sits on a row.
    return m_rsRozliczenia && !m_rsRozliczenia->isEmpty() && !m_rsRozliczenia->bof() && !m_rsRozliczenia->eof();
}

std::optional<RaportWiersz> frmRozliczenia::currentRow() const
{
    if (!HasRows())
        return std::nullopt;
    // The row object is built from the list's current row.
    return RaportWiersz::fromList(*m_rsRozliczenia);
}

int frmRozliczenia::sortIndex() const
{
    return cmbSortBy->currentIndex();
}

void frmRozliczenia::RefreshGrid()
{
    // The current report's id is kept, so the refresh can find the same report again after
    // reloading.
    const std::optional<RaportWiersz> row = currentRow();
    refreshOn(row ? std::optional<std::int64_t>(row->Id) : std::nullopt);
}

void frmRozliczenia::refreshOn(std::optional<std::int64_t> reportId)
{
    Functions::Logged(kWindow, "RefreshGrid", [this, reportId] {
        BusyCursor busy(this);
        // Positions are cleared first, so a failed load never leaves the previous report's
        // positions on screen.
        m_rsPozycje.reset();
        bindPozycje();

        std::optional<Recordset> rs;
        QString msg;
        // The month is passed as its number. On failure or a missing recordset, any message is
        // shown and the list is bound empty.
        if (!rozliczenia::Load(m_Okres.Rok(), QString::number(m_Okres.Miesiac()), rs, msg) || !rs) {
            if (!msg.isEmpty())
                Functions::ShowMsg(msg, ui::MsgWarning, this);
            bindList(std::nullopt);
            enableControls();
            return;
        }
        // Applies type, status and the weight letters to the loaded rows.
        rozliczenia::Filter(*rs, m_Typ, m_Status, m_Wagi);
        bindList(std::move(rs));
        // Sorts again by the column the user last sorted by.
        if (m_DGSort)
            m_DGSort->Sortowanie(DGSort::SortColRefresh, true);
        // Stops only when there is no list or the list is empty; a non-empty list with its cursor
        // outside the rows moves on to its first row.
        if (!HasRows() && !(m_rsRozliczenia && !m_rsRozliczenia->isEmpty())) {
            SetInfoPic(QString());
            enableControls();
            return;
        }
        m_rsRozliczenia->moveFirst();
        // The report is found again by its id, whatever row it lands on.
        if (reportId && !findReport(*reportId))
            m_rsRozliczenia->moveFirst();
        listgrid::showCurrentRow(*dgRozliczenia, *m_RozliczeniaModel, 1);
        // Called directly rather than left to the selection signal, whose handler may skip a row
        // that did not change.
        dgRozliczenia_RowColChange();
    });
}

QString frmRozliczenia::typOpis(const Value &v) const
{
    // Looks the code up in the Typ field and returns TypOpis. An empty code, missing types or no
    // match give an empty text.
    const QString code = Functions::NzStr(v);
    if (code.isEmpty() || !m_Typy)
        return QString();
    Recordset typy = *m_Typy;
    const int f = typy.fieldIndex(QStringLiteral("Typ"));
    // Reads by row index through valueAt rather than moving a cursor.
    for (int row = 0; row < typy.recordCount(); ++row)
        if (Functions::NzStr(typy.valueAt(row, f)) == code)
            return Functions::NzStr(typy.valueAt(row, typy.fieldIndex(QStringLiteral("TypOpis"))));
    return QString();
}

void frmRozliczenia::bindList(std::optional<Recordset> rs)
{
    // Saves and restores m_Loading, so a call made during Form_Load stays in loading mode.
    // Rebinding fires row changes that the list handler ignores while the flag is set.
    const bool loading = m_Loading;
    m_Loading = true;
    m_rsRozliczenia = rs ? std::make_shared<Recordset>(std::move(*rs)) : nullptr;
    m_RozliczeniaModel->setRecordset(m_rsRozliczenia);
    listgrid::layout(*dgRozliczenia, *m_RozliczeniaModel, kRozliczeniaColumns, &twips::px);
    dgRozliczenia->resizeColumnsToContents();
    m_Loading = loading;
}

void frmRozliczenia::dgRozliczenia_RowColChange()
{
    m_rsPozycje.reset();
    bindPozycje();
    if (!HasRows()) {
        enableControls();
        return;
    }
    const std::optional<RaportWiersz> row = currentRow();
    // The shipping kind of the current row is passed to LoadPozycje with the report id. row is set
    // here because HasRows held.
    const QString rodzaj = Functions::NzStr(m_rsRozliczenia->value(QStringLiteral("RodzajWysylki")));
    std::optional<Recordset> pozycje;
    QString msg;
    // When the load fails, m_rsPozycje stays null and the grid shows only its captions.
    if (rozliczenie::LoadPozycje(row->Id, rodzaj, pozycje, msg) && pozycje)
        m_rsPozycje = std::make_shared<Recordset>(std::move(*pozycje));
    bindPozycje();
    // Applies the order chosen in cmbSortBy to the new positions.
    SortPozycje();
    QString opis;
    // The description is emptied when it cannot be read.
    lblSprInfo->setText(rozliczenie::GetOpisRozliczenia(row->Id, opis, msg) ? opis : QString());
    SetInfoPic(Functions::NzStr(m_rsRozliczenia->value(QStringLiteral("Waga"))));
    enableControls();
}

void frmRozliczenia::bindPozycje()
{
    // Without a chosen report the grid still shows its captions.
    m_PozycjeModel->setRecordset(m_rsPozycje ? m_rsPozycje : listgrid::noRows(kPozycjeColumns));
    listgrid::layout(*dgPozycje, *m_PozycjeModel, kPozycjeColumns, &twips::px);
    dgPozycje->resizeColumnsToContents();
}

void frmRozliczenia::SortPozycje()
{
    if (!m_rsPozycje || m_rsPozycje->isEmpty())
        return;
    // Indexed by cmbSortBy, in the same order as the items added in Form_Load.
    static const char *const orders[] = {"Data ASC, Id ASC", "Pesel ASC", "ZlecNumer ASC, Nazwisko ASC, Imie ASC",
                                         "LpWniosku ASC"};
    const int index = cmbSortBy->currentIndex();
    // With no item chosen the index is -1, and the positions stay as loaded.
    if (index < 0 || index > 3)
        return;
    m_rsPozycje->sort(Recordset::parseSort(QLatin1String(orders[index])));
    m_rsPozycje->moveFirst();
    // Selects the first row again after sorting.
    if (m_PozycjeModel->rowCount() > 0)
        dgPozycje->setCurrentIndex(m_PozycjeModel->index(0, dgPozycje->horizontalHeader()->logicalIndex(0)));
}

void frmRozliczenia::SetInfoPic(const QString &waga)
{
    // A letter the payer may add later shows no picture rather than a wrong one.
    const auto pixmap = weighticon::pixmapOf(waga);
    if (!pixmap) {
        picInfo->clear();
        picInfo->setVisible(false);
        // The remarks of a weight without a picture can still be read.
        btnSzczegoly->setEnabled(!waga.trimmed().isEmpty() && hooks().count(Akcja::Szczegoly)
                                 && hooks()[Akcja::Szczegoly]);
        return;
    }
    // With a picture, details are enabled whenever the details hook exists.
    btnSzczegoly->setEnabled(hooks().count(Akcja::Szczegoly) && hooks()[Akcja::Szczegoly]);
    picInfo->setPixmap(weighticon::draw(*this, *pixmap));
    picInfo->setVisible(true);
}

void frmRozliczenia::enableControls()
{
    Functions::Logged(kWindow, "enableControls", [this] {
        if (!HasRows()) {
            // Nothing listed: nothing to approve and no report to describe.
            cmdZatwierdz->setEnabled(false);
            lblSprInfo->clear();
            SetInfoPic(QString());
            return;
        }
        // Approval is offered only for status 0; a null status counts as 0.
        cmdZatwierdz->setEnabled(Functions::NzDec(m_rsRozliczenia->value(QStringLiteral("Status"))).toInt64().value_or(0)
                                 == 0);
    });
}

void frmRozliczenia::ValidProperty()
{
    Functions::Logged(kWindow, "ValidProperty", [this] {
        // The text is read as a whole number, and non-numeric text gives 0. A year
        // okresy::ValidRok rejects quietly restores the previous year, while a refusal from the
        // current period also shows its message.
        const int value = int(Functions::NzDec(Value(txtRok->text())).toInt64().value_or(0));
        if (!okresy::ValidRok(QString::number(value))) {
            txtRok->setText(m_Okres.Rok());
            return;
        }
        QString msg;
        if (Global::gOkresBiezacy && !Global::gOkresBiezacy->ValidRok(qint16(value), msg)) {
            txtRok->setText(m_Okres.Rok());
            Functions::ShowMsg(msg, ui::MsgWarning, this);
            return;
        }
        m_Okres.setRok(QString::number(value));
    });
}

void frmRozliczenia::InitProgresBar(int maxElem)
{
    // Centres the frame over the list at its current size.
    frm_pb->move((dgRozliczenia->width() - frm_pb->width()) / 2, (dgRozliczenia->height() - frm_pb->height()) / 2);
    frm_pb->raise();
    frm_pb->show();
    pb->setValue(0);
    // A negative count is clamped to 0.
    pb->setMaximum(std::max(maxElem, 0));
}

void frmRozliczenia::ChangeProgresBar()
{
    // Stops at the maximum, so extra steps do not push the bar past its end.
    if (pb->value() < pb->maximum())
        pb->setValue(pb->value() + 1);
}

void frmRozliczenia::EndProgressBar()
{
    frm_pb->hide();
    pb->setValue(0);
}

void frmRozliczenia::runHook(Akcja akcja)
{
    const auto it = hooks().find(akcja);
    if (it == hooks().end() || !it->second)
        return;
    // Indexed by int(akcja), which relies on each Akcja value matching a position in this array.
    static const char *const names[] = {"cmdExport_Click", "btnKomunikatZwrotny_Click", "btnExport2Excel_Click",
                                        "cmdWeryfikacja_Click", "btnSzczegoly_Click"};
    Functions::Logged(kWindow, names[int(akcja)], [&] { it->second(*this); });
}

void frmRozliczenia::statement(int summary)
{
    const std::optional<RaportWiersz> row = currentRow();
    if (!row || !statementHook())
        return;
    // An unapproved report (status 0) with IsRozliczPrzyrost 1 is refused for both printouts.
    if (row->IsRozliczPrzyrost == 1 && row->Status == 0) {
        Functions::ShowMsg(summary
                               ? QStringLiteral("W przypadku sprawozdań wygenerowanych zgodnie z otwrtym formatem QRTEK "
                                                "raport zbiorczy można wykonać tylko dla zatwierdzonego sprawozdania.")
                               : QStringLiteral("W przypadku sprawozdań wygenerowanych zgodnie z otwrtym formetem QRTEK "
                                                "raport szczegółowy można wykonać tylko dla zatwierdzonego sprawozdania."),
                           ui::MsgWarning, this);
        return;
    }
    // The summary gives kind 0. The detailed printout gives 2 for years from 2007 on and 1 before,
    // so 2006 gives 1.
    const int kind = summary ? 0 : (row->Rok >= 2007 ? 2 : 1);
    statementHook()(row->Id, kind, cmbSortBy->currentIndex(), row->Rok, this);
}

void frmRozliczenia::cmdAdd_Click()
{
    std::optional<okresProps> okres;
    std::int64_t created = 0;
    {
        // The dialog lives in its own block, so it is destroyed before the list refreshes; its
        // results are copied out first.
        dlgRozliczenie dialog(this);
        ui::execDialog(dialog);
        if (!dialog.Cancel()) {
            okres = dialog.Okres();
            created = dialog.CreatedId();
        }
    }
    // When the dialog was cancelled or refused, the list is only refreshed on the current report.
    if (!okres) {
        RefreshGrid();
        return;
    }
    showReport(*okres, created);
}

bool frmRozliczenia::findReport(std::int64_t id)
{
    if (!m_rsRozliczenia || m_rsRozliczenia->isEmpty())
        return false;
    // The search starts from the first row; when it returns false, callers move the cursor back to
    // the first row themselves.
    const int idField = m_rsRozliczenia->fieldIndex(QStringLiteral("Id"));
    m_rsRozliczenia->moveFirst();
    return m_rsRozliczenia->find(
        [&](const Recordset::RowView &row) { return Functions::NzDec(row.at(idField)).toInt64().value_or(0) == id; });
}

// A report just made may lie in another period than the one shown, or be one the filters
// leave out: the window moves to its period, and lets every report through when the
// filters hide it, so that the user sees what was made.
void frmRozliczenia::showReport(const okresProps &okres, std::int64_t id)
{
    // The flag is raised while the month and year controls are set to the report's period.
    m_Loading = true;
    m_Okres.setRok(okres.Rok());
    m_Okres.setMiesiac(okres.Miesiac());
    dcMiesiac->setCurrentIndex(dcMiesiac->findData(QString::number(okres.Miesiac())));
    txtRok->setText(okres.Rok());
    m_Loading = false;
    refreshOn(id);
    const std::optional<RaportWiersz> shown = currentRow();
    // The report is already shown, so the filters stay as the user set them.
    if (shown && shown->Id == id)
        return;
    m_Typ = QStringLiteral("All");
    dcTypSprawozdania->setCurrentIndex(dcTypSprawozdania->findData(m_Typ));
    m_Status = 0;
    dcStatusSprawozdania->setCurrentIndex(0);
    for (QPushButton *b : {chkInfo, chkOstrzerzenie, chkBlad}) {
        // Each toggle's signal is blocked, so clearing the toggles does not reload the list three
        // times; m_Wagi is cleared after the loop.
        const QSignalBlocker quiet(b);
        b->setChecked(false);
    }
    m_Wagi = {};
    refreshOn(id);
}

void frmRozliczenia::cmdZatwierdz_Click()
{
    const std::optional<RaportWiersz> row = currentRow();
    // Asks for the financial document number through dlgNrDokFinansowego and refreshes only when
    // the approval succeeded.
    if (row
        && rozliczenieAkcje::Zatwierdz(
            *row, [this] { return dlgNrDokFinansowego::Zapytaj(this); }, Functions::PytaniaOkna(this)))
        RefreshGrid();
}

void frmRozliczenia::btnUsun_Click()
{
    const std::optional<RaportWiersz> row = currentRow();
    // The list refreshes only when the delete succeeded.
    if (row && rozliczenieAkcje::Usun(*row, Functions::PytaniaOkna(this)))
        RefreshGrid();
}

void frmRozliczenia::cmdRegeneruj_Click()
{
    const std::optional<RaportWiersz> row = currentRow();
    // The list refreshes only when the regeneration succeeded.
    if (row && rozliczenieAkcje::Regeneruj(*row, Functions::PytaniaOkna(this)))
        RefreshGrid();
}

bool frmRozliczenia::eventFilter(QObject *watched, QEvent *event)
{
    // Only key presses in child widgets are intercepted. F7, F8 and Escape are passed to
    // keyPressEvent and consumed, so a focused combo or grid does not handle them itself.
    if (event->type() == QEvent::KeyPress && watched != this) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_F7 || key == Qt::Key_F8 || key == Qt::Key_Escape) {
            keyPressEvent(static_cast<QKeyEvent *>(event));
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmRozliczenia::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_F7:
        Functions::Logged(kWindow, "cmdAdd_Click", [this] { cmdAdd_Click(); });
        return;
    case Qt::Key_F8:
        Functions::Logged(kWindow, "btnUsun_Click", [this] { btnUsun_Click(); });
        return;
    case Qt::Key_Escape:
        // Escape closes the window the same way as "Wyjście".
        reject();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}
