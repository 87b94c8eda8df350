/*
 * Builds and runs the settings dialog over one ustawieniaProps record. It offers four tabs: the
 * record's fields, the parameters, the branch database list and a users tab, plus Save and Cancel.
 * Init takes a given record or loads one, binds the branch list, applies the locks, fills the
 * fields and runs the dialog. Edits reach the record through the change handlers, and the record's
 * Dirty signal enables Save. Both Save and Cancel end in done, where QueryUnload reconciles the
 * export-format fields, asks, validates and stores before the dialog may close. m_cancel tells
 * QueryUnload which of the two buttons led there.
 */
#include "settings/ui/dlgustawienia.h"
#include "controls/ui/innumeric.h"
#include "platform/core/clock.h"
#include "platform/core/reasons.h"
#include "platform/recordset/recordsetmodel.h"
#include "platform/ui/dialogrunner.h"
#include "platform/ui/messageservice.h"
#include "settings/oddzialyjuv.h"
#include "settings/ustawienia.h"
#include "settings/ustawieniaprops.h"
#include "settings/ustawieniawidths.h"
#include "shell/files/database.h"
#include "shell/functions.h"
#include "shell/global.h"
#include "shell/msgbox.h"
#include "shell/ui/sdimain.h"
#include "users/ui/userstab.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

QCheckBox *checkBox(const QString &caption, const QString &name, QWidget *parent)
{
    auto *box = new QCheckBox(caption, parent);
    box->setObjectName(name);
    return box;
}

// Unlike checkBox and label, buttons built here never become the default on focus. Enter therefore
// keeps going to cmdZapisz, the one default button.
QPushButton *button(const QString &caption, const QString &name, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

QLabel *label(const QString &caption, const QString &name, QWidget *parent)
{
    auto *l = new QLabel(caption, parent);
    l->setObjectName(name);
    return l;
}

}  // namespace

// All controls exist after construction, but none holds data until Init runs.
dlgUstawienia::dlgUstawienia(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgUstawienia"));
    setWindowTitle(QStringLiteral("Ustawienia"));
    // Title and close button only, with no resizing handle on Windows. The layout's SetFixedSize
    // keeps the size fixed elsewhere too.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    buildControls();
}

dlgUstawienia::~dlgUstawienia() = default;

void dlgUstawienia::buildControls()
{
    auto *frameSlownik = new QGroupBox(QStringLiteral("Słownik przedmiotów"), this);
    cmdSkasujSlownikPrzedmiotow = button(QStringLiteral("Skasuj słownik przedmiotów"),
                                         QStringLiteral("cmdSkasujSlownikPrzedmiotow"), frameSlownik);
    auto *slownikLayout = new QHBoxLayout(frameSlownik);
    slownikLayout->addWidget(cmdSkasujSlownikPrzedmiotow);
    slownikLayout->addStretch();
    connect(cmdSkasujSlownikPrzedmiotow, &QPushButton::clicked, this,
            &dlgUstawienia::cmdSkasujSlownikPrzedmiotow_Click);

    TabStrip = new QTabWidget(this);
    TabStrip->setObjectName(QStringLiteral("TabStrip"));
    TabStrip->addTab(buildDaneTab(), QStringLiteral("Dane duzedavivaa"));
    TabStrip->addTab(buildParametryTab(), QStringLiteral("Parametry"));
    TabStrip->addTab(buildBazyTab(), QStringLiteral("Obsługiwane oddziały JUV"));
    // The users tab reports clicks on its own switch back here. Init later prepares the tab with
    // the lock flag and the record's SystemUzytkownikow.
    m_usersTab = new UsersTab(TabStrip);
    m_usersTab->setObjectName(QStringLiteral("TabPanel3"));
    TabStrip->addTab(m_usersTab, QStringLiteral("Użytkownicy"));
    connect(m_usersTab, &UsersTab::systemUzytkownikowClicked, this, &dlgUstawienia::systemUzytkownikow_Click);

    cmdZapisz = new QPushButton(QStringLiteral("&Zapisz"), this);
    cmdZapisz->setObjectName(QStringLiteral("cmdZapisz"));
    cmdZapisz->setDefault(true);
    cmdAnuluj = button(QStringLiteral("&Anuluj"), QStringLiteral("cmdAnuluj"), this);
    connect(cmdZapisz, &QPushButton::clicked, this, &dlgUstawienia::cmdZapisz_Click);
    // QDialog::reject calls the overridden done, so Cancel also reaches QueryUnload, with m_cancel
    // still true and therefore with the question about saving.
    connect(cmdAnuluj, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdZapisz);
    buttons->addWidget(cmdAnuluj);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(frameSlownik);
    layout->addWidget(TabStrip, 1);
    layout->addLayout(buttons);
    // The dialog takes the size its contents need, and the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

// Every field built here is watched by this dialog's event filter. Each text change goes to
// txtField_Change together with the code the field was built with; for example, txtMiasto passes
// CodeMiasto.
QLineEdit *dlgUstawienia::textBox(const QString &name, int code)
{
    auto *box = new QLineEdit;
    box->setObjectName(name);
    box->installEventFilter(this);
    connect(box, &QLineEdit::textChanged, this, [this, code] { txtField_Change(code); });
    return box;
}

QWidget *dlgUstawienia::buildDaneTab()
{
    auto *panel = new QWidget;
    panel->setObjectName(QStringLiteral("TabPanel0"));

    txtNazwa = textBox(QStringLiteral("txtNazwa"), CodeNazwaSwiadcz);
    txtKodPocztowy = textBox(QStringLiteral("txtKodPocztowy"), CodeKodPocztowy);
    txtMiasto = textBox(QStringLiteral("txtMiasto"), CodeMiasto);
    txtUlica = textBox(QStringLiteral("txtUlica"), CodeUlica);
    dcOddzialJUV = new QComboBox;
    dcOddzialJUV->setObjectName(QStringLiteral("dcOddzialJUV"));
    dcOddzialJUV->installEventFilter(this);
    txtKodDuzedavivaa = textBox(QStringLiteral("txtKodDuzedavivaa"), CodeKodDuzedavivaa);
    txtNumerUmowy = textBox(QStringLiteral("txtNumerUmowy"), CodeNumerUmowy);
    txtJednostkaOrganizacyjna = textBox(QStringLiteral("txtJednostkaOrganizacyjna"), CodeJednostkaOrganizacyjna);
    txtJednostkaOrganizacyjna->setToolTip(QStringLiteral("Kod jednostki organizacyjnej w systemie płatnika"));
    txtKomorkaOrganizacyjna = textBox(QStringLiteral("txtKomorkaOrganizacyjna"), CodeKomorkaOrganizacyjna);
    txtKomorkaOrganizacyjna->setToolTip(QStringLiteral("Kod komórki organizacyjnej w systemie płatnika"));
    // Built by hand rather than through textBox: its length is capped by
    // ustawieniaWidths::JuvInfoKontakt, and its changes go to a handler of its own instead of
    // txtField_Change.
    txtJuvInfoKontakt = new QLineEdit;
    txtJuvInfoKontakt->setObjectName(QStringLiteral("txtJuvInfoKontakt"));
    txtJuvInfoKontakt->setMaxLength(ustawieniaWidths::JuvInfoKontakt);
    txtJuvInfoKontakt->installEventFilter(this);
    connect(txtJuvInfoKontakt, &QLineEdit::textChanged, this, &dlgUstawienia::txtJuvInfoKontakt_Change);

    txtKodOddzialu = textBox(QStringLiteral("txtKodOddzialu"), CodeKodOddzialu);
    // The code is typed and looked up when the box is left, or picked from the branch list.
    cmdKodOddzialu = button(QStringLiteral("..."), QStringLiteral("cmdKodOddzialu"), panel);
    connect(cmdKodOddzialu, &QPushButton::clicked, this, &dlgUstawienia::cmdKodOddzialu_Click);
    lbOddzial = label(QString(), QStringLiteral("lbOddzial"), panel);
    lbKodFilii = label(QStringLiteral("Kod filii :"), QStringLiteral("lbKodFilii"), panel);
    auto *filia = new QHBoxLayout;
    filia->addWidget(txtKodOddzialu);
    filia->addWidget(cmdKodOddzialu);
    filia->addWidget(lbOddzial, 1);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Nazwa duzedavivaa :"), txtNazwa);
    form->addRow(QStringLiteral("Kod pocztowy :"), txtKodPocztowy);
    form->addRow(QStringLiteral("Miasto :"), txtMiasto);
    form->addRow(QStringLiteral("Ulica :"), txtUlica);
    form->addRow(QStringLiteral("Oddział JUV :"), dcOddzialJUV);
    form->addRow(QStringLiteral("Kod duzedavivaa :"), txtKodDuzedavivaa);
    form->addRow(QStringLiteral("Nr umowy :"), txtNumerUmowy);
    form->addRow(QStringLiteral("Kod jedn. organ. :"), txtJednostkaOrganizacyjna);
    form->addRow(QStringLiteral("Kod komórki organ. :"), txtKomorkaOrganizacyjna);
    form->addRow(QStringLiteral("Kontakt do osoby odpowiedzialnej (tel./e-mail) : "), txtJuvInfoKontakt);
    form->addRow(lbKodFilii, filia);

    auto *frameId = new QGroupBox(QStringLiteral("Identyfikator instalacji"), panel);
    // Display only: it is read-only and has no change handler.
    txtIdInstalacji = new QLineEdit(frameId);
    txtIdInstalacji->setObjectName(QStringLiteral("txtIdInstalacji"));
    txtIdInstalacji->setReadOnly(true);
    auto *idLayout = new QVBoxLayout(frameId);
    idLayout->addWidget(txtIdInstalacji);

    auto *layout = new QVBoxLayout(panel);
    layout->addLayout(form);
    layout->addWidget(frameId);
    layout->addStretch();
    return panel;
}

QWidget *dlgUstawienia::buildParametryTab()
{
    auto *panel = new QWidget;
    panel->setObjectName(QStringLiteral("TabPanel1"));

    // Kept as a field so that applyFirstRunLocks can disable the whole group.
    frameGen = new QGroupBox(panel);
    frameGen->setObjectName(QStringLiteral("frameGen"));
    chbGenDwaRozlicz = checkBox(
        QStringLiteral("&Generacja dwóch sprawozdań: osobno dla vivedizirade i osobno dla napraw"),
        QStringLiteral("chbGenDwaRozlicz"), frameGen);
    chbGenOsobRozliczDlaRodZlec = checkBox(QStringLiteral("Generacja osobnych sprawozdań dla rodzaju zlecenia "
                                                          "(wnioski potwierdzone i karty vivedizirade)"),
                                           QStringLiteral("chbGenOsobRozliczDlaRodZlec"), frameGen);
    auto *genLayout = new QVBoxLayout(frameGen);
    genLayout->addWidget(chbGenDwaRozlicz);
    genLayout->addWidget(chbGenOsobRozliczDlaRodZlec);
    connect(chbGenDwaRozlicz, &QCheckBox::clicked, this, &dlgUstawienia::chbGenDwaRozlicz_Click);
    connect(chbGenOsobRozliczDlaRodZlec, &QCheckBox::clicked, this, &dlgUstawienia::chbGenOsobRozliczDlaRodZlec_Click);

    dcSzyfrowanie = new QComboBox(panel);
    dcSzyfrowanie->setObjectName(QStringLiteral("dcSzyfrowanie"));
    // activated fires only on a user's choice, so filling the combo does not reach
    // dcSzyfrowanie_Click.
    connect(dcSzyfrowanie, &QComboBox::activated, this, &dlgUstawienia::dcSzyfrowanie_Click);
    auto *szyfrowanie = new QHBoxLayout;
    szyfrowanie->addWidget(new QLabel(QStringLiteral("Szyfrowanie : "), panel));
    szyfrowanie->addWidget(dcSzyfrowanie, 1);

    auto *frameKlucz = new QGroupBox(QStringLiteral("Bieżący klucz"), panel);
    wersja = label(QStringLiteral("Wersja : "), QStringLiteral("wersja"), frameKlucz);
    KeyDataOd = label(QStringLiteral("Obowiązuje od : "), QStringLiteral("KeyDataOd"), frameKlucz);
    keyInstalacja = label(QStringLiteral("Data instalacji : "), QStringLiteral("keyInstalacja"), frameKlucz);
    auto *kluczLayout = new QHBoxLayout(frameKlucz);
    kluczLayout->addWidget(wersja);
    kluczLayout->addWidget(KeyDataOd);
    kluczLayout->addWidget(keyInstalacja);

    chSprawdzajLimitIlosciowy = checkBox(
        QStringLiteral("Przy wyznaczaniu refundacji uwzględniaj limity ilościowe ze słownika przedmiotów."),
        QStringLiteral("chSprawdzajLimitIlosciowy"), panel);
    chOstrzegajOBrakuOkresuObowiazywania = checkBox(
        QStringLiteral("Przy zapisie wniosku ostrzegaj o braku dla środka informacji wymaganaych do wyznaczenia "
                       "okresu obowiązywania"),
        QStringLiteral("chOstrzegajOBrakuOkresuObowiazywania"), panel);
    chWyzLimCenNaPodstOkrZaop = checkBox(QStringLiteral("Wyznaczanie limitu cenowego na podstawie okresu vivedizirade"),
                                         QStringLiteral("chWyzLimCenNaPodstOkrZaop"), panel);
    // The three switches share one handler.
    for (QCheckBox *box : {chSprawdzajLimitIlosciowy, chOstrzegajOBrakuOkresuObowiazywania, chWyzLimCenNaPodstOkrZaop})
        connect(box, &QCheckBox::clicked, this, &dlgUstawienia::chSwitch_Click);

    frameLp = new QGroupBox(QStringLiteral("Liczba porządkowa wniosku na sprawozdaniu"), panel);
    frameLp->setObjectName(QStringLiteral("frameLp"));
    chbUzywajZakresowPrzyGeneracjiLp =
        checkBox(QStringLiteral("Przy generacji kolejnego numeru uwzględniaj zdefiniowane dla filii zakresy"),
                 QStringLiteral("chbUzywajZakresowPrzyGeneracjiLp"), frameLp);
    connect(chbUzywajZakresowPrzyGeneracjiLp, &QCheckBox::clicked, this,
            &dlgUstawienia::chbUzywajZakresowPrzyGeneracjiLp_Click);
    // Both range bounds use the same numeric settings: twelve integer digits and no decimal part.
    InNumeric::Settings lp;
    lp.Alignment_ = 1;
    lp.IntegerPart = 12;
    lp.DecimalPart = 0;
    lp.AutoFormat = 3;
    lp.CustomFormat = QStringLiteral("############");
    txtLpWnioskuOd = new InNumeric(lp, frameLp);
    txtLpWnioskuOd->setObjectName(QStringLiteral("txtLpWnioskuOd"));
    txtLpWnioskuDo = new InNumeric(lp, frameLp);
    txtLpWnioskuDo->setObjectName(QStringLiteral("txtLpWnioskuDo"));
    // Each bound reports on every text change and again when editing ends, so txtLpWniosku_Change
    // can run more than once for a single edit.
    for (InNumeric *box : {txtLpWnioskuOd, txtLpWnioskuDo}) {
        connect(box, &QLineEdit::textChanged, this, &dlgUstawienia::txtLpWniosku_Change);
        connect(box, &QLineEdit::editingFinished, this, &dlgUstawienia::txtLpWniosku_Change);
    }
    lbZakres = label(QStringLiteral("Nadawaj numery z zakresu:"), QStringLiteral("lbZakres"), frameLp);
    lbZakresDash = label(QStringLiteral("-"), QStringLiteral("lbZakresDash"), frameLp);
    auto *zakres = new QHBoxLayout;
    zakres->addWidget(lbZakres);
    zakres->addWidget(txtLpWnioskuOd);
    zakres->addWidget(lbZakresDash);
    zakres->addWidget(txtLpWnioskuDo);
    auto *lpLayout = new QVBoxLayout(frameLp);
    lpLayout->addWidget(chbUzywajZakresowPrzyGeneracjiLp);
    lpLayout->addLayout(zakres);

    frameQRTEK = new QGroupBox(QStringLiteral("Format eksportu danych do JUV"), panel);
    frameQRTEK->setObjectName(QStringLiteral("frameQRTEK"));
    chIsKomunikatQRTEK = checkBox(QStringLiteral("Obsługa otwartego formatu danych QRTEK"),
                                  QStringLiteral("chIsKomunikatQRTEK"), frameQRTEK);
    connect(chIsKomunikatQRTEK, &QCheckBox::clicked, this, &dlgUstawienia::chIsKomunikatQRTEK_Click);
    lbDataQRTEK = label(QStringLiteral("Data obowiązywania komunikatu : "), QStringLiteral("lbDataQRTEK"), frameQRTEK);
    // The picker and, laid over it, the notice that the format is not in force.
    auto *dateCell = new QWidget(frameQRTEK);
    dtpDataOdKomunikatQRTEK = new QDateEdit(dateCell);
    dtpDataOdKomunikatQRTEK->setObjectName(QStringLiteral("dtpDataOdKomunikatQRTEK"));
    // Only year and month are shown. QueryUnload likewise sets this date to the first day of a
    // month.
    dtpDataOdKomunikatQRTEK->setDisplayFormat(QStringLiteral("yyyy-MM"));
    dtpDataOdKomunikatQRTEK->setCalendarPopup(true);
    connect(dtpDataOdKomunikatQRTEK, &QDateEdit::dateChanged, this, &dlgUstawienia::dtpDataOdKomunikatQRTEK_Change);
    // A change made in the picker is also reported when editing ends, not only on dateChanged.
    connect(dtpDataOdKomunikatQRTEK, &QDateEdit::editingFinished, this,
            &dlgUstawienia::dtpDataOdKomunikatQRTEK_Change);
    // Starts with the text "nie obowiązuje". It is read-only, frameless and never takes focus, so
    // it works as a label over the picker.
    txtDataOdKomunikatQRTEK = new QLineEdit(QStringLiteral("nie obowiązuje"), dateCell);
    txtDataOdKomunikatQRTEK->setObjectName(QStringLiteral("txtDataOdKomunikatQRTEK"));
    txtDataOdKomunikatQRTEK->setReadOnly(true);
    txtDataOdKomunikatQRTEK->setFrame(false);
    txtDataOdKomunikatQRTEK->setAlignment(Qt::AlignCenter);
    txtDataOdKomunikatQRTEK->setFocusPolicy(Qt::NoFocus);
    // Both widgets share cell 0,0, and raise puts the notice on top. The picker is therefore
    // visible only while the notice is hidden.
    auto *cellLayout = new QGridLayout(dateCell);
    cellLayout->setContentsMargins(0, 0, 0, 0);
    cellLayout->addWidget(dtpDataOdKomunikatQRTEK, 0, 0);
    cellLayout->addWidget(txtDataOdKomunikatQRTEK, 0, 0);
    txtDataOdKomunikatQRTEK->raise();
    auto *dataRow = new QHBoxLayout;
    dataRow->addWidget(lbDataQRTEK);
    dataRow->addWidget(dateCell);
    dataRow->addStretch();
    auto *qrtekLayout = new QVBoxLayout(frameQRTEK);
    qrtekLayout->addWidget(chIsKomunikatQRTEK);
    qrtekLayout->addLayout(dataRow);

    chSerwKAsSpr = checkBox(QStringLiteral("Serwisowe kasowanie sprawozdań."), QStringLiteral("chSerwKAsSpr"), panel);
    connect(chSerwKAsSpr, &QCheckBox::clicked, this, &dlgUstawienia::chSerwKAsSpr_Click);

    auto *layout = new QVBoxLayout(panel);
    layout->addWidget(frameGen);
    layout->addLayout(szyfrowanie);
    layout->addWidget(frameKlucz);
    layout->addWidget(chSprawdzajLimitIlosciowy);
    layout->addWidget(chOstrzegajOBrakuOkresuObowiazywania);
    layout->addWidget(chWyzLimCenNaPodstOkrZaop);
    layout->addWidget(frameLp);
    layout->addWidget(frameQRTEK);
    layout->addWidget(chSerwKAsSpr);
    layout->addStretch();
    return panel;
}

QWidget *dlgUstawienia::buildBazyTab()
{
    auto *panel = new QWidget;
    panel->setObjectName(QStringLiteral("TabPanel2"));
    dlListaDB = new QListView(panel);
    dlListaDB->setObjectName(QStringLiteral("dlListaDB"));
    // A read-only list with single selection.
    dlListaDB->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dlListaDB->setSelectionMode(QAbstractItemView::SingleSelection);
    // Starts with an empty recordset; bindDBList swaps in the loaded one on each Init.
    m_dbListModel = new RecordsetModel({}, this);
    dlListaDB->setModel(m_dbListModel);

    cmdAddDB = button(QStringLiteral("Dodaj oddział"), QStringLiteral("cmdAddDB"), panel);
    cmdKopiaZapasowa = button(QStringLiteral("Kopia zapasowa"), QStringLiteral("cmdKopiaZapasowa"), panel);
    cmdOdtworzenie = button(QStringLiteral("Odtworzenie kopii"), QStringLiteral("cmdOdtworzenie"), panel);
    cmdKompaktowanie = button(QStringLiteral("Kompaktowanie"), QStringLiteral("cmdKompaktowanie"), panel);
    connect(cmdAddDB, &QPushButton::clicked, this, &dlgUstawienia::cmdAddDB_Click);
    connect(cmdKopiaZapasowa, &QPushButton::clicked, this, &dlgUstawienia::cmdKopiaZapasowa_Click);
    connect(cmdOdtworzenie, &QPushButton::clicked, this, &dlgUstawienia::cmdOdtworzenie_Click);
    connect(cmdKompaktowanie, &QPushButton::clicked, this, &dlgUstawienia::cmdKompaktowanie_Click);

    auto *buttons = new QVBoxLayout;
    for (QPushButton *b : {cmdAddDB, cmdKopiaZapasowa, cmdOdtworzenie, cmdKompaktowanie})
        buttons->addWidget(b);
    buttons->addStretch();
    auto *layout = new QHBoxLayout(panel);
    layout->addWidget(dlListaDB, 1);
    layout->addLayout(buttons);
    return panel;
}

// m_cancel starts true, so closing without Save asks before saving. m_Loading is true while the
// fields are filled and is cleared on every exit. lockAddDB drives applyFirstRunLocks and is
// passed on to the users tab.
void dlgUstawienia::Init(std::shared_ptr<ustawieniaProps> props, bool lockAddDB)
{
    m_cancel = true;
    m_Loading = true;
    m_lockAddDB = lockAddDB;
    // A given record is treated as a first run: it gets the first-run defaults when empty and
    // starts dirty. Without a given record, the stored settings are loaded.
    const bool given = props != nullptr;
    try {
        lbOddzial->clear();
        if (!given) {
            QString msg;
            // A failed load, or one that leaves no record, ends Init before the dialog runs. A
            // blank message is not shown.
            if (!ustawienia::Load(props, msg) || !props) {
                if (!msg.trimmed().isEmpty())
                    Functions::ShowMsg(msg, ui::MsgWarning, this);
                m_Loading = false;
                return;
            }
        }
        // A second Init must not keep receiving Dirty from the previous record.
        if (m_ustawieniaProps)
            disconnect(m_ustawieniaProps.get(), nullptr, this, nullptr);
        m_ustawieniaProps = std::move(props);
        // The first run shows the defaults its save will write.
        if (given && m_ustawieniaProps->IsEmpty())
            ustawienia::FirstRunDefaults(*m_ustawieniaProps);
        connect(m_ustawieniaProps.get(), &ustawieniaProps::Dirty, this, &dlgUstawienia::m_ustawieniaProps_Dirty);

        // The list is sorted by Kod, ascending, before it is bound.
        Recordset list = readDBList();
        list.sort(Recordset::parseSort(QStringLiteral("Kod ASC")));
        bindDBList(list);

        applyFirstRunLocks();
        m_usersTab->prepare(lockAddDB, m_ustawieniaProps->SystemUzytkownikow());
        fillDane();
        fillParametry();
    } catch (const std::exception &) {
        logErr("Init");
        m_Loading = false;
        return;
    }
    m_Loading = false;
    // A record handed in needs saving (first run); a loaded one only after a change.
    m_ustawieniaProps->setIsDirty(given);
    ShowTabPanel(0);
    ui::execDialog(*this);
}

// When lockAddDB is true, every listed control is disabled; when false, they are all enabled
// again, so each Init sets them afresh. The text fields on the first tab and the users tab are not
// in the list.
void dlgUstawienia::applyFirstRunLocks()
{
    const bool on = !m_lockAddDB;
    for (QWidget *w : std::initializer_list<QWidget *>{
             cmdAddDB, cmdKompaktowanie, cmdOdtworzenie, cmdKopiaZapasowa, cmdSkasujSlownikPrzedmiotow, frameGen,
             chbGenDwaRozlicz, chbGenOsobRozliczDlaRodZlec, chSprawdzajLimitIlosciowy,
             chOstrzegajOBrakuOkresuObowiazywania, chWyzLimCenNaPodstOkrZaop, frameLp, txtLpWnioskuOd,
             txtLpWnioskuDo, chbUzywajZakresowPrzyGeneracjiLp, frameQRTEK, lbDataQRTEK, dtpDataOdKomunikatQRTEK,
             chIsKomunikatQRTEK})
        w->setEnabled(on);
}

// The view shows the NazwaOddz column. If the recordset lacks it, fieldIndex gives a negative
// index and column 0 is shown instead.
void dlgUstawienia::bindDBList(Recordset rs)
{
    auto list = std::make_shared<Recordset>(std::move(rs));
    m_dbListModel->setRecordset(list);
    const int column = list->fieldIndex(QStringLiteral("NazwaOddz"));
    dlListaDB->setModelColumn(column < 0 ? 0 : column);
}

// An index outside the tabs is ignored.
void dlgUstawienia::ShowTabPanel(int index)
{
    if (index < 0 || index >= TabStrip->count())
        return;
    TabStrip->setCurrentIndex(index);
}

// Save is available exactly while the record is dirty. Because setIsDirty emits even without a
// change, the final setIsDirty in Init always sets the button.
void dlgUstawienia::m_ustawieniaProps_Dirty(bool isDirty)
{
    cmdZapisz->setEnabled(isDirty);
}

void dlgUstawienia::cmdZapisz_Click()
{
    // A choice still in the focused field (the combo is taken when it is left) counts.
    commitFocusedField();
    m_cancel = false;
    // With m_cancel false, QueryUnload saves without asking.
    done(QDialog::Accepted);
}

// Without a record (Init failed before taking one) the dialog closes at once; otherwise
// QueryUnload can keep it open.
void dlgUstawienia::done(int r)
{
    if (!m_ustawieniaProps || QueryUnload())
        QDialog::done(r);
}

// Returns true when the dialog may close.
bool dlgUstawienia::QueryUnload()
{
    try {
        ustawieniaProps &p = *m_ustawieniaProps;
        // The switch and the date of the newer format must agree before anything is kept.
        const QDateTime nieObowiazuje = ustawieniaProps::KomunikatQRTEKNieObowiazuje();
        // If the switch is on but the date is still the not-in-force value, the date becomes the
        // first of next month at 00:00: any day in May gives 1 June, any day in December the next
        // January. If the switch is off, the date goes back to the not-in-force value. This setter
        // marks only on a real change, so an already consistent pair leaves the record clean.
        if (p.IsKomunikatQRTEK() != 0 && p.DataOdKomunikatQRTEK() == nieObowiazuje) {
            const QDate today = dzclock::today();
            p.setDataOdKomunikatQRTEK(QDateTime(QDate(today.year(), today.month(), 1).addMonths(1), QTime(0, 0)));
        } else if (p.IsKomunikatQRTEK() == 0) {
            p.setDataOdKomunikatQRTEK(nieObowiazuje);
        }
        // If nothing changed, including by the step above, the dialog closes without asking.
        if (!p.IsDirty())
            return true;
        // Only the cancel path asks. No closes and drops the changes, Yes carries on as Save
        // would, and Cancel or any other answer keeps the dialog open.
        if (m_cancel) {
            const int answer = Functions::ShowMsg(QStringLiteral("Czy chcesz zapisać zmiany?"),
                                                  ui::MsgQuestionYesNoCancel, this);
            if (answer == ui::MsgNo)
                return true;
            if (answer != ui::MsgYes)
                return false;
        }
        int invalidProperty = -1;
        QString msg;
        // On invalid settings the offending field gets the focus, and m_cancel is set again so
        // that a later close without Save asks first.
        if (!ustawienia::ValidUstawienia(m_ustawieniaProps, invalidProperty, msg, true)) {
            if (!msg.trimmed().isEmpty())
                Functions::ShowMsg(msg, ui::MsgWarning, this);
            CtrSetFocus(invalidProperty);
            m_cancel = true;
            return false;
        }
        // Only settings that were stored rename the list entry and the main window.
        if (!ustawienia::Save(m_ustawieniaProps, msg)) {
            if (!msg.trimmed().isEmpty())
                Functions::ShowMsg(msg, ui::MsgWarning, this);
            m_cancel = true;
            return false;
        }
        // Runs only after a successful Save.
        afterSave();
        m_cancel = false;
        return true;
    } catch (const std::exception &) {
        logErr("Form_QueryUnload");
        return true;
    }
}

// Takes the saved OddzialJuv and passes it on three ways: to dataBase::SetNazwaOddzJUV, into the
// global branch name, and into the main window's caption.
void dlgUstawienia::afterSave()
{
    QString opis;
    dataBase::SetNazwaOddzJUV(m_ustawieniaProps->OddzialJuv(), opis);
    // The name of the branch that was stored, which is what the combo shows.
    QString unused;
    Global::gNazwaOddzJUV = oddzialyJUV::GetNameByKod(m_ustawieniaProps->OddzialJuv(), unused);
    // qobject_cast yields null for any other kind of main window, whose caption then stays as it
    // was.
    if (auto *mainForm = qobject_cast<SDIMain *>(Global::gMainForm))
        mainForm->SetCaption();
}

// Logs the text of the exception being handled, with a location built from the dialog name and the
// given operation. It is called only from the catch blocks above.
void dlgUstawienia::logErr(const char *operation) const
{
    Functions::LogErr(0, reasons::caught().logText,
                      Functions::Location(QStringLiteral("dlgUstawienia"), QLatin1String(operation)));
}
