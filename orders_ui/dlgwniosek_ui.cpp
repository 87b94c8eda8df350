// The order dialog's window: the period row, the patient, branch, disease and order
// frames, and the positions frame with its totals and command buttons.
#include "controls/ui/fieldformats.h"
#include "controls/ui/innumeric.h"
#include "orders/wniosekwidths.h"
#include "orders_ui/dlgwniosek_impl.h"
#include "orders_ui/frmwnioskigriddelegate.h"
#include "platform/recordset/recordsetmodel.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Bold italic label for the name lines of the patient and branch frames.
QLabel *boldLabel(const QString &text, QWidget *parent, const char *name)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    QFont f = l->font();
    f.setBold(true);
    f.setItalic(true);
    l->setFont(f);
    return l;
}

// Sets the object name and hands back the same pointer with its own type, so a widget can be
// created, named and stored in one expression.
template <typename T> T *named(T *w, const char *name)
{
    w->setObjectName(QLatin1String(name));
    return w;
}

}  // namespace

void dlgWniosek::Impl::buildUi()
{
    // The same name the handlers log their failures under (Impl::Window).
    q.setObjectName(QStringLiteral("dlgWniosek"));
    q.setWindowTitle(QStringLiteral("Wniosek"));
    // Only a title and a close button are requested, with no minimize or maximize. The fixed-size
    // hint asks Windows for a dialog frame that cannot be resized.
    q.setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto *root = new QVBoxLayout(&q);

    // Top row: the settlement period's month and year, then a hint that stretches over the rest of
    // the row.
    auto *top = new QHBoxLayout;
    auto *lbOkres = new QLabel(QStringLiteral("Okres rozliczeniowy : "), &q);
    lbOkres->setStyleSheet(QStringLiteral("font-weight: bold; color: darkred;"));
    dcMiesiac = named(new QComboBox(&q), "dcMiesiac");
    txtRok = named(new InNumeric(&q), "txtRok");
    // The year box takes up to four integer digits and no decimals.
    txtRok->setINTEGERPART(4);
    txtRok->setDECIMALPART(0);
    // A plain number: the money format would show the year as "2 008,00".
    txtRok->setAutoformat(1);
    // Room for the four digits of a year, shown whole while the box is locked.
    txtRok->setMinimumWidth(txtRok->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 16);
    auto *hint = new QLabel(QStringLiteral("Wypisanie wniosku należy rozpocząć od podania okresu rozliczeniowego"), &q);
    hint->setStyleSheet(QStringLiteral("color: darkred;"));
    top->addWidget(lbOkres);
    top->addWidget(dcMiesiac);
    top->addWidget(txtRok);
    top->addWidget(hint, 1);
    root->addLayout(top);

    // Patient frame: the PESEL with its picker button and the entitlement combo in columns 0 to 2,
    // the name and address in column 3, and the update button at the right of the first row.
    auto *frPacjent = new QGroupBox(QStringLiteral("Pacjent"), &q);
    auto *gp = new QGridLayout(frPacjent);
    txtPesel = named(new QLineEdit(frPacjent), "txtPesel");
    cmdPacjenci = named(new QPushButton(QStringLiteral("..."), frPacjent), "cmdPacjenci");
    cmdPrzepiszDanePacjenta = named(new QPushButton(QStringLiteral("Aktualizuj dane pacjenta"), frPacjent),
                                    "cmdPrzepiszDanePacjenta");
    dcUprawnienia = named(new QComboBox(frPacjent), "dcUprawnienia");
    lbUbezpieczony = boldLabel(QStringLiteral("Imie i nazwisko pacjenta"), frPacjent, "lbUbezpieczony");
    lbAdres = named(new QLabel(QStringLiteral("adres pacjenta"), frPacjent), "lbAdres");
    gp->addWidget(new QLabel(QStringLiteral("PESEL :"), frPacjent), 0, 0);
    gp->addWidget(txtPesel, 0, 1);
    gp->addWidget(cmdPacjenci, 0, 2);
    gp->addWidget(new QLabel(QStringLiteral("Upraw. :"), frPacjent), 1, 0);
    gp->addWidget(dcUprawnienia, 1, 1, 1, 2);
    gp->addWidget(lbUbezpieczony, 0, 3);
    gp->addWidget(lbAdres, 1, 3);
    gp->addWidget(cmdPrzepiszDanePacjenta, 0, 4);
    root->addWidget(frPacjent);

    // Middle band: the branch and disease frames stacked on the left, the order frame to their
    // right.
    auto *mid = new QHBoxLayout;
    auto *frFilia = new QGroupBox(QStringLiteral("Filia"), &q);
    auto *gf = new QGridLayout(frFilia);
    txtKodOddzialu = named(new QLineEdit(frFilia), "txtKodOddzialu");
    cmdOddzialy = named(new QPushButton(QStringLiteral("..."), frFilia), "cmdOddzialy");
    lbOddzial = boldLabel(QStringLiteral("Nazwa i adres oddzialu"), frFilia, "lbOddzial");
    gf->addWidget(new QLabel(QStringLiteral("Kod filii :"), frFilia), 0, 0);
    gf->addWidget(txtKodOddzialu, 0, 1);
    gf->addWidget(cmdOddzialy, 0, 2);
    gf->addWidget(lbOddzial, 1, 0, 1, 3);
    auto *frSchorzenie = new QGroupBox(QStringLiteral("Przyczyna udzielenia świadczenia"), &q);
    auto *gs = new QGridLayout(frSchorzenie);
    txtKodSchorzenia = named(new QLineEdit(frSchorzenie), "txtKodSchorzenia");
    btnKodSchorzenia = named(new QPushButton(QStringLiteral("..."), frSchorzenie), "btnKodSchorzenia");
    lblSchorzenie = named(new QLabel(QStringLiteral("Opis schorzenia"), frSchorzenie), "lblSchorzenie");
    // The disease description starts hidden.
    lblSchorzenie->setVisible(false);
    gs->addWidget(new QLabel(QStringLiteral("Kod schorzenia :"), frSchorzenie), 0, 0);
    gs->addWidget(txtKodSchorzenia, 0, 1);
    gs->addWidget(btnKodSchorzenia, 0, 2);
    gs->addWidget(lblSchorzenie, 1, 0, 1, 3);
    auto *left = new QVBoxLayout;
    left->addWidget(frFilia);
    left->addWidget(frSchorzenie);
    mid->addLayout(left);

    auto *frZlecenie = new QGroupBox(QStringLiteral("Zlecenie"), &q);
    auto *gz = new QGridLayout(frZlecenie);
    dcTypZlecenia = named(new QComboBox(frZlecenie), "dcTypZlecenia");
    dcRodzajZlecenia = named(new QComboBox(frZlecenie), "dcRodzajZlecenia");
    txtNrDokumentu = named(new QLineEdit(frZlecenie), "txtNrDokumentu");
    // The document number cannot be typed longer than the order's field allows.
    txtNrDokumentu->setMaxLength(wniosekWidths::NrDokumentu);
    Label11 = named(new QLabel(QStringLiteral("Liczba porządkowa :"), frZlecenie), "Label11");
    txtLpWniosku = named(new InNumeric(frZlecenie), "txtLpWniosku");
    // A whole number of up to twelve digits with no decimals, shown through a pattern of twelve
    // digit places.
    txtLpWniosku->setINTEGERPART(12);
    txtLpWniosku->setDECIMALPART(0);
    txtLpWniosku->setAutoformat(3);
    txtLpWniosku->setCustomFormat(QStringLiteral("############"));
    txtLpWniosku->setAlignment_(1);
    dtpDataOd = named(new QDateEdit(frZlecenie), "dtpDataOd");
    dtpDataDo = named(new QDateEdit(frZlecenie), "dtpDataDo");
    dtpDataZlecenia = named(new QDateEdit(frZlecenie), "dtpDataZlecenia");
    // The three date pickers share a calendar popup and the year-month-day display.
    for (QDateEdit *e : {dtpDataOd, dtpDataDo, dtpDataZlecenia}) {
        e->setCalendarPopup(true);
        e->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    }
    chkDataZlecenia = named(new QCheckBox(frZlecenie), "chkDataZlecenia");
    // The cover hides the picker's date text while the order has no prescription date.
    picDataZlecenia = named(new QFrame(dtpDataZlecenia), "picDataZlecenia");
    picDataZlecenia->setAutoFillBackground(true);
    // Far larger than any picker, so the cover fills the whole date edit at any size; as a child
    // it is clipped to the picker's bounds.
    picDataZlecenia->setGeometry(0, 0, 2000, 2000);
    // Row counter for the order frame: each label goes in column 0 of row r, and the field placed
    // after it advances r.
    int r = 0;
    gz->addWidget(new QLabel(QStringLiteral("Typ wniosku :"), frZlecenie), r, 0);
    gz->addWidget(dcTypZlecenia, r++, 1, 1, 2);
    gz->addWidget(new QLabel(QStringLiteral("Rodzaj  zlecenia :"), frZlecenie), r, 0);
    gz->addWidget(dcRodzajZlecenia, r++, 1, 1, 2);
    gz->addWidget(new QLabel(QStringLiteral("Nr dokumentu :"), frZlecenie), r, 0);
    gz->addWidget(txtNrDokumentu, r++, 1, 1, 2);
    gz->addWidget(Label11, r, 0);
    gz->addWidget(txtLpWniosku, r++, 1, 1, 2);
    gz->addWidget(new QLabel(QStringLiteral("Data przyjęcia do realizacji : "), frZlecenie), r, 0);
    gz->addWidget(dtpDataOd, r++, 1, 1, 2);
    gz->addWidget(new QLabel(QStringLiteral("Data wydania przedmiotów/środków :"), frZlecenie), r, 0);
    gz->addWidget(dtpDataDo, r++, 1, 1, 2);
    gz->addWidget(new QLabel(QStringLiteral("Data zlecenia :"), frZlecenie), r, 0);
    // The last row splits: the check box goes in column 1 and the prescription date picker in
    // column 2.
    gz->addWidget(chkDataZlecenia, r, 1);
    gz->addWidget(dtpDataZlecenia, r++, 2);
    mid->addWidget(frZlecenie);
    root->addLayout(mid);

    auto *frPoz = new QGroupBox(QStringLiteral("Pozycje wniosku"), &q);
    auto *hp = new QHBoxLayout(frPoz);
    auto *gridCol = new QVBoxLayout;
    dgPozycje = named(new QTableView(frPoz), "dgPozycje");
    // Whole rows, one at a time, with no editing in place: positions change only through the add,
    // edit and delete buttons.
    dgPozycje->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Tab goes on to the next control; the arrow keys move within the list.
    dgPozycje->setTabKeyNavigation(false);
    dgPozycje->setSelectionMode(QAbstractItemView::SingleSelection);
    dgPozycje->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Starts with no recordset until bindPozycje gives it the order's positions; the dialog owns
    // it.
    m_PozycjeModel = new RecordsetModel({}, &q);
    dgPozycje->setModel(m_PozycjeModel);
    // Room for the captions and three rows, a row's height each, and the sideways scroll
    // bar at any font size (the design's 1230 twips held that at the font of its day). The
    // captions' own height is known only once the grid has columns.
    const int row = dgPozycje->verticalHeader()->defaultSectionSize();
    // E.g. with 30-pixel rows, a 17-pixel scroll bar and a 1-pixel frame: 4 * 30 + 17 + 2 = 139
    // pixels.
    dgPozycje->setMinimumHeight(4 * row + dgPozycje->horizontalScrollBar()->sizeHint().height()
                                + 2 * dgPozycje->frameWidth());
    {
        using Fmt = frmWnioskiGridDelegate::Format;
        // as turns a delegate format into a per-value text function. The quantity and the three
        // amounts are formatted this way and right-aligned; the other columns keep their default
        // text.
        const auto as = [](Fmt f) { return [f](const Value &v) { return frmWnioskiGridDelegate::text(f, v); }; };
        listgrid::FieldFormats::of(*dgPozycje)
            .set(QStringLiteral("Ilosc"), as(Fmt::IloscBezZera), Qt::AlignRight)
            .set(QStringLiteral("Refundacja"), as(Fmt::Kwota), Qt::AlignRight)
            .set(QStringLiteral("Doplata"), as(Fmt::Kwota), Qt::AlignRight)
            .set(QStringLiteral("Brutto"), as(Fmt::Kwota), Qt::AlignRight);
    }
    gridCol->addWidget(dgPozycje);
    auto *info = new QHBoxLayout;
    picInfo = named(new QLabel(frPoz), "picInfo");
    lblKomInfo = named(new QLabel(frPoz), "lblKomInfo");
    lblKomInfo->setStyleSheet(QStringLiteral("color: red;"));
    btnSzczegoly = named(new QPushButton(QStringLiteral("Szczegóły ..."), frPoz), "btnSzczegoly");
    info->addWidget(picInfo);
    info->addWidget(lblKomInfo, 1);
    info->addWidget(btnSzczegoly);
    // The remark line (icon, red text and details button) starts hidden, and its button disabled.
    picInfo->setVisible(false);
    lblKomInfo->setVisible(false);
    btnSzczegoly->setVisible(false);
    btnSzczegoly->setEnabled(false);
    gridCol->addLayout(info);
    auto *sums = new QHBoxLayout;
    // Each total is a captioned box around one bold, right-aligned label; the label is returned so
    // the total can be written into it.
    auto sum = [&](const QString &caption, const char *name) {
        auto *box = new QGroupBox(caption, frPoz);
        auto *l = new QVBoxLayout(box);
        auto *lab = named(new QLabel(box), name);
        lab->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        QFont f = lab->font();
        f.setBold(true);
        lab->setFont(f);
        l->addWidget(lab);
        sums->addWidget(box);
        return lab;
    };
    // Filled by WyswietlPodsumowanie from the order's totals.
    lbIlosc = sum(QStringLiteral("razem ilość"), "lbIlosc");
    lbRefundacja = sum(QStringLiteral("refundacja JUV"), "lbRefundacja");
    lbDoplata = sum(QStringLiteral("dopłata pacjenta"), "lbDoplata");
    lbBrutto = sum(QStringLiteral("wartość brutto"), "lbBrutto");
    gridCol->addLayout(sums);
    auto *descr = new QHBoxLayout;
    auto *frOpis = new QGroupBox(QStringLiteral("Opis środka"), frPoz);
    // The description and product name of the selected position, filled by showPozycjaOpis.
    lbOpisPozycji = named(new QLabel(frOpis), "lbOpisPozycji");
    (new QVBoxLayout(frOpis))->addWidget(lbOpisPozycji);
    auto *frProd = new QGroupBox(QStringLiteral("Nazwa produktu"), frPoz);
    lbNazwaProduktu = named(new QLabel(frProd), "lbNazwaProduktu");
    (new QVBoxLayout(frProd))->addWidget(lbNazwaProduktu);
    descr->addWidget(frOpis);
    descr->addWidget(frProd);
    gridCol->addLayout(descr);
    // The grid column takes the spare width; the buttons keep their size.
    hp->addLayout(gridCol, 1);

    auto *buttons = new QVBoxLayout;
    auto button = [&](const QString &caption, const char *name) {
        auto *b = named(new QPushButton(caption, frPoz), name);
        // Without auto-default, a focused button does not become the dialog's default, so Enter
        // does not press it.
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    // The & marks the Alt letter; the function keys in the captions are only text here.
    cmdAdd = button(QStringLiteral("&Dodaj (F7)"), "cmdAdd");
    cmdEdit = button(QStringLiteral("&Popraw (F6)"), "cmdEdit");
    cmdDelete = button(QStringLiteral("&Usuń (F8)"), "cmdDelete");
    // The stretch pushes the closing buttons to the bottom, away from the position buttons.
    buttons->addStretch(1);
    cmdAnuluj = button(QStringLiteral("&Anuluj"), "cmdAnuluj");
    cmdZapisz = button(QStringLiteral("&Zapisz"), "cmdZapisz");
    cmdSaveAndNew = button(QStringLiteral("Zapisz i &Nowy"), "cmdSaveAndNew");
    cmdExit = button(QStringLiteral("&Wyjście"), "cmdExit");
    hp->addLayout(buttons);
    root->addWidget(frPoz);
}

