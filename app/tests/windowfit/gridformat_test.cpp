// Every grid of the order and report windows over a row whose columns all hold distinct
// values: each cell shows its value in its column's format (text as stored, whole numbers
// without decimals, money with two decimals and "zł", dates as "yyyy-MM-dd"), whichever
// way the window came to its list.
#include "branches/ui/frmoddzialy.h"
#include "catalogue/ui/frmsrodki.h"
#include "controls/ui/innumeric.h"
#include "orders/wniosek.h"
#include "orders/wniosekpozycjaprops.h"
#include "orders/wniosekprops.h"
#include "orders_ui/dlgwniosek.h"
#include "orders_ui/dlgwniosekkomunikat.h"
#include "orders_ui/frmwnioski.h"
#include "orders_ui/tests/orderslistdb.h"
#include "patients/ui/frmpacjenci.h"
#include "platform/core/clock.h"
#include "platform/value/currency.h"
#include "platform/value/decimal.h"
#include "settlements/ui/dlgrozliczeniekomunikat.h"
#include "settlements/ui/frmrozliczenia.h"
#include "testsupport/scripted.h"
#include "testsupport/uitest.h"
#include <QAbstractButton>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QStyle>
#include <QTableView>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

using testsupport::child;

namespace {

// "caption=text" for every shown column of the first row, left to right.
QStringList cells(const QTableView &grid)
{
    QStringList out;
    const QAbstractItemModel *m = grid.model();
    // A missing model or an empty one yields the single entry "<no rows>", so the comparison fails
    // with a readable row instead of indexing a row 0 that is not there.
    if (!m || m->rowCount() == 0)
        return {QStringLiteral("<no rows>")};
    const QHeaderView *h = grid.horizontalHeader();
    // Walks visual positions and maps each to its logical column, so the result follows the order
    // on screen even after columns are moved.
    for (int visual = 0; visual < h->count(); ++visual) {
        const int logical = h->logicalIndex(visual);
        // Hidden columns are left out, so an expected row lists only what a person can see.
        if (h->isSectionHidden(logical))
            continue;
        // Joins the caption from the model's header with the text testsupport::drawnText gives for
        // the cell in row 0, as "caption=text".
        out << m->headerData(logical, Qt::Horizontal).toString() + QLatin1Char('=')
                + testsupport::drawnText(grid, m->index(0, logical));
    }
    return out;
}

// Joined with " | " into one string, so a failing EXPECT_EQ prints the whole row at once.
std::string firstRow(const QTableView &grid) { return cells(grid).join(QStringLiteral(" | ")).toStdString(); }

// Uses the same joiner as firstRow, so an expected list and a real grid compare as equal strings.
std::string row(const QStringList &expected) { return expected.join(QStringLiteral(" | ")).toStdString(); }

// Each underscore becomes a no-break space (U+00A0), the separator the grids put between
// thousands; "1_234,50 zł" gives "1 234,50 zł" with a no-break space.
QString nbsp(const char *text) { return QString::fromUtf8(text).replace(QLatin1Char('_'), QChar(0x00A0)); }

// The parse result is dereferenced directly, so every text given here must be one Currency::parse
// accepts; the tests write them with a dot, as in "1234.50".
Currency zl(const char *text) { return *Currency::parse(QString::fromLatin1(text)); }

class GridFormats : public ::testing::Test {
protected:
    // Each value is chosen to differ from every other column's, so a column shown under the wrong
    // caption or in the wrong format cannot pass by chance.
    void SetUp() override
    {
        // An order in the list's period with a distinct value in every column.
        m_db.conn().execute(QStringLiteral(
                                "Insert Into T_WNIOSKI (Pesel, Nazwisko, Imie, Uprawnienie, Data, DataOd, ZlecTyp, "
                                "ZlecRodzaj, ZlecNumer, Aktywny, LpWniosku, Waga, O, RazemIlosc, RazemRefundacja, "
                                "RazemDoplata, RazemBrutto, KodOddzialu) "
                                "Values ('44051401359', 'NOWAK', 'ANNA', 'U', ?, ?, 'N', 'K', 'ZL/001/2007', '1', ?, "
                                "'O', 1, 3, ?, ?, ?, 'F01')"),
                            {QDateTime(QDate(2007, 3, 12), QTime(16, 40)), QDateTime(QDate(2007, 3, 11), QTime(0, 0)),
                             Decimal(std::int64_t(17)), zl("1234.50"), zl("56.78"), zl("1291.28")});
        // Read at once after the insert, before any other statement changes the last row id; the
        // positions, report rows and dialogs all refer to the order by this id.
        m_order = int(m_db.conn().lastInsertRowId());
        // Only this position carries a Limit and a Karencja, which the order list shows as "Limit
        // cenowy=110,11 zł" and "Karencja=2009-03-12".
        m_db.conn().execute(QStringLiteral("Insert Into T_WNIOSKI_POZYCJE (IdWniosku, Kod, Ilosc, [Limit], Brutto, "
                                           "Refundacja, Doplata, Aktywny, Karencja, IdProdHandl, Waga) "
                                           "Values (?, 'P.07.01.12', 2, ?, ?, ?, ?, '1', ?, 4711, 'I')"),
                            {m_order, zl("110.11"), zl("120.12"), zl("100.10"), zl("20.02"),
                             QDateTime(QDate(2009, 3, 12), QTime(0, 0))});

        // Taken before addRemark runs, so the remark is tied to the position just inserted.
        const int pozycja = int(m_db.conn().lastInsertRowId());
        // This remark is what the order remarks dialog lists as " =B", "Kod=K17" and its
        // description.
        m_db.addRemark(pozycja, QStringLiteral("B"), QStringLiteral("K17"), QStringLiteral("Brak zlecenia"));

        // A report of the month the report window opens on, with one position.
        m_db.conn().execute(QStringLiteral(
                                "Insert Into T_RAPORTY (OkresRok, OkresTyp, OkresNumer, RozliczTyp, NumerDokumentu, "
                                "RodzajWysylki, Status, IsRozliczPrzyrost, IdInstalacji, DataGeneracji, KwotaBrutto, "
                                "NumerWysylki, RefundacjaJuv, UserZatwierdz, DataZatwierdz, IdDokRozl, NrDokFin) "
                                "Values ('2007', 'M', '3', 'N', 5, 'S', 1, 1, '{INST-1}', ?, ?, 2, ?, 'KIEROWNIK', ?, "
                                "'DR/7', 'FV/9')"),
                            {QDateTime(QDate(2007, 3, 28), QTime(8, 5)), zl("4321.09"), zl("3210.98"),
                             QDateTime(QDate(2007, 3, 29), QTime(9, 6))});
        // Kept as a 64-bit id because the two confirmation inserts and m_raport use it.
        const std::int64_t raport = m_db.conn().lastInsertRowId();
        // The report position repeats the order's number, code, amounts and LpWniosku 17, which
        // the report window's position grid shows as "Lp.=17".
        m_db.conn().execute(
            QStringLiteral("Insert Into T_RAPORTY_POZYCJE (RaportId, IdWniosek, IdPozKoryg, Aktywny, ZlecRodzaj, "
                           "Pesel, ZlecKod, ZlecData, ZlecIlosc, ZlecBrutto, ZlecRefundacja, ZlecDoplata, ZlecLimit, "
                           "ZlecNumer, LpWniosku, IdProdHandl) "
                           "Values (?, ?, 0, '1', 'K', '44051401359', 'P.07.01.12', ?, 2, ?, ?, ?, ?, 'ZL/001/2007', "
                           "?, 4711)"),
            {raport, m_order, QDateTime(QDate(2007, 3, 12), QTime(16, 40)), zl("120.12"), zl("100.10"), zl("20.02"),
             zl("110.11"), Decimal(std::int64_t(17))});
        // lastInsertRowId is read while the argument list is built, right after the report
        // position insert, so the confirmation points at that position.
        m_db.conn().execute(QStringLiteral("Insert Into T_RAPORT_POZYCJA_POTWIERDZENIE (IdRaport, IdRaportPozycja, "
                                           "Waga, Kod, Opis) Values (?, ?, 'O', 'R21', 'Pozycja przyjęta z uwagą')"),
                            {raport, std::int64_t(m_db.conn().lastInsertRowId())});
        // A confirmation of the whole report, next to the per-position one that
        // dlgRozliczenieKomunikat lists.
        m_db.conn().execute(QStringLiteral("Insert Into T_RAPORT_POTWIERDZENIE (IdRaport, NrPrzeslania, Uzytkownik, "
                                           "Waga, Kod, Opis) Values (?, 1, 'ADMIN', 'O', 'R9', 'Przyjęte z uwagami')"),
                            {raport});
        m_raport = raport;

        // The item the order dialog takes a new position from.
        ASSERT_EQ(ordersuitest::addCatalogueItem(QStringLiteral("P.07.01.12"), QStringLiteral("Kula łokciowa"),
                                                 zl("12345.67"), Decimal(2)),
                  QString());
        // The register row's Uprawnienie 'IB' differs from the order's 'U', so the patient
        // window's "Upr.=IB" can only come from this table.
        m_db.conn().execute(QStringLiteral("Insert Into T_PACJENCI (Pesel, Nazwisko, Imie, Uprawnienie, AdrKod, "
                                           "AdrUlica, AdrMiasto, Aktywny) Values ('44051401359', 'NOWAK', 'ANNA', "
                                           "'IB', '00-950', 'ŚWIĘTOKRZYSKA 12', 'WARSZAWA', '1')"));
        // Its code F01 matches the order's KodOddzialu, and the branch window lists it.
        m_db.conn().execute(QStringLiteral("Insert Into T_Oddzialy (Kod, Nazwa, AdrKod, AdrUlica, AdrMiasto, Aktywny) "
                                           "Values ('F01', 'FILIA CENTRUM', '90-001', 'PIOTRKOWSKA 1', 'ŁÓDŹ', 1)"));
    }

    // Runs the window and checks its grid once it is shown.
    void expectGrid(const char *grid, const QStringList &expected, const std::function<void(QDialog &)> &before = {})
    {
        // The window opens after this returns: the script keeps its own copies.
        m_s.expectDialog([grid, expected, before](QDialog &d) {
            // On failure ASSERT_TRUE returns from this lambda only, so the checks and d.reject()
            // below are skipped.
            ASSERT_TRUE(testsupport::activate(d));
            // Runs after the window is active, so a test can check a second grid of the same shown
            // window.
            if (before)
                before(d);
            // The window's object name and the grid's name go into the failure message, telling
            // apart the many grids checked by one test.
            EXPECT_EQ(firstRow(*child<QTableView>(d, grid)), row(expected))
                << d.objectName().toStdString() << '.' << grid;
            // When DZ_WINDOW_SHOTS names a directory, each checked window is saved there as
            // "grid-<objectName>.png".
            if (qEnvironmentVariableIsSet("DZ_WINDOW_SHOTS"))
                d.grab().save(qEnvironmentVariable("DZ_WINDOW_SHOTS") + QStringLiteral("/grid-") + d.objectName()
                              + QStringLiteral(".png"));
            // Rejecting closes the dialog, which lets the Show or Init call that opened it return.
            d.reject();
        });
    }

    // Pins the application's clock at 2007-03-20 10:00, so the order dated March 2007 and the
    // report for month 3 of 2007 fall in the periods the windows open on.
    dzclock::Pin m_clock{QDateTime(QDate(2007, 3, 20), QTime(10, 0))};
    ordersuitest::OrdersListDb m_db;
    // Holds the queued expectations; each window or message is handled by the expectation queued
    // for it, so every expectation is queued before the call that opens its window.
    testsupport::Scripted m_s;
    int m_order = 0;
    std::int64_t m_raport = 0;
};

// Two blank-captioned columns lead the row, the second showing the stored weight 'O'; the stored
// date 2007-03-12 16:40 shows without its time, and amounts of a thousand or more take a no-break
// space.
const QStringList kOrderList = {
    QStringLiteral(" ="),
    QStringLiteral(" =O"),
    QStringLiteral("Liczba porządkowa=17"),
    QStringLiteral("PESEL=44051401359"),
    QStringLiteral("Nazwisko=NOWAK"),
    QStringLiteral("Imię=ANNA"),
    QStringLiteral("Data wydania=2007-03-12"),
    QStringLiteral("Nr dok.=ZL/001/2007"),
    QStringLiteral("Rodzaj=K"),
    QStringLiteral("Typ wniosku=Naprawa"),
    QStringLiteral("Ilość sztuk=3"),
    nbsp("Refundacja=1_234,50 zł"),
    QStringLiteral("Dopłata=56,78 zł"),
    nbsp("Brutto=1_291,28 zł"),
    QStringLiteral("Kod filii=F01"),
};

// The positions of the stored order, as the order list and the order dialog show them.
const QStringList kStoredPositions = {
    QStringLiteral(" =I"),
    QStringLiteral("Id produktu=4711"),
    QStringLiteral("Kod środka=P.07.01.12"),
    QStringLiteral("Ilość=2"),
    QStringLiteral("Refundacja=100,10 zł"),
    QStringLiteral("Dopłata=20,02 zł"),
    QStringLiteral("Brutto=120,12 zł"),
};

TEST_F(GridFormats, OrderListShowsEachColumnInItsFormat)
{
    // A copy, since the order list shows two more position columns than the order dialog, which
    // uses kStoredPositions unchanged.
    QStringList positions = kStoredPositions;
    positions << QStringLiteral("Limit cenowy=110,11 zł") << QStringLiteral("Karencja=2009-03-12");
    // The position grid is checked from the same shown window, after the order grid's window is
    // active.
    expectGrid("dgWnioski", kOrderList,
               [&](QDialog &d) { EXPECT_EQ(firstRow(*child<QTableView>(d, "dgPozycje")), row(positions)); });
    frmWnioski().Show();
}

TEST_F(GridFormats, OrderDialogShowsStoredPositionsInTheirFormat)
{
    expectGrid("dgPozycje", kStoredPositions);
    auto props = std::make_shared<wniosekProps>();
    props->setid(m_order);
    // AddEdit with the stored order's id loads its positions from T_WNIOSKI_POZYCJE.
    dlgWniosek().Init(props, dlgWniosek::AddEdit, nullptr, QString());
}

TEST_F(GridFormats, OrderDialogShowsAPositionAddedToANewOrderInTheSameFormat)
{
    // A position made in the dialog carries no remark weight, so that column is not there.
    const QStringList positions = {
        QStringLiteral("Id produktu=0"),    QStringLiteral("Kod środka=P.07.01.12"),
        QStringLiteral("Ilość=2"),          QStringLiteral("Refundacja=35,00 zł"),
        QStringLiteral("Dopłata=15,00 zł"), QStringLiteral("Brutto=50,00 zł"),
    };
    // Queued first: cancelling the changed dialog asks whether to save, and the answer No lets it
    // close without storing the new position.
    m_s.expectMessage(QStringLiteral("Czy chcesz zapisać zmiany?"), ui::MsgNo);
    m_s.expectDialog([&](QDialog &d) {
        ASSERT_TRUE(testsupport::activate(d));
        auto *grid = child<QTableView>(d, "dgPozycje");
        // Copy mode with only a PESEL set starts a new order, so its position grid is empty.
        EXPECT_EQ(grid->model()->rowCount(), 0);
        // Queued before F7, since the key opens the position dialog this expectation fills in.
        m_s.expectDialog([](QDialog &pozycja) {
            ASSERT_TRUE(testsupport::activate(pozycja));
            auto *kod = child<QLineEdit>(pozycja, "txtKodSrodka");
            // The code and the gross amount are each typed and then left, as a person would move
            // on to the next field.
            testsupport::retype(kod, QStringLiteral("P.07.01.12"));
            testsupport::leave(kod);
            auto *brutto = child<InNumeric>(pozycja, "txtBrutto");
            // With the item's 70,00 % refund, shown in the item list below, a gross of 50,00
            // splits into 35,00 refunded and 15,00 paid, the values expected above.
            testsupport::retype(brutto, QStringLiteral("50,00"));
            testsupport::leave(brutto);
            QTest::mouseClick(child<QAbstractButton>(pozycja, "cmdZapisz"), Qt::LeftButton);
        });
        // F7 opens the position dialog; the nested expectation fills it in and saves before this
        // call returns.
        QTest::keyClick(&d, Qt::Key_F7);
        // Checked after the position dialog closes, when its position is in the grid.
        EXPECT_EQ(firstRow(*grid), row(positions));
        if (qEnvironmentVariableIsSet("DZ_WINDOW_SHOTS"))
            d.grab().save(qEnvironmentVariable("DZ_WINDOW_SHOTS") + QStringLiteral("/grid-new-order.png"));
        // Cancelling raises the save question queued at the start of the test.
        QTest::mouseClick(child<QAbstractButton>(d, "cmdAnuluj"), Qt::LeftButton);
    });
    auto props = std::make_shared<wniosekProps>();
    props->setPesel(QStringLiteral("44051401359"));
    dlgWniosek().Init(props, dlgWniosek::Copy, nullptr, QString());
}

TEST_F(GridFormats, ReportWindowShowsEachColumnInItsFormat)
{
    // The generation date drops its 08:05 time; Rok and Okres show the stored texts as they are.
    const QStringList reports = {
        QStringLiteral(" =O"),
        QStringLiteral("Data generacji=2007-03-28"),
        QStringLiteral("Rok=2007"),
        QStringLiteral("Typ okresu=M"),
        QStringLiteral("Okres=3"),
        QStringLiteral("Nr dokumentu=5"),
        QStringLiteral("Nr. dok. rozliczeniowego=DR/7"),
        QStringLiteral("Rodz. wysyłki=Sprawozdanie"),
        nbsp("Kwota brutto=4_321,09 zł"),
        nbsp("Refundacja JUV=3_210,98 zł"),
        QStringLiteral("Status=Zatwierdzony"),
        QStringLiteral("Zatwierdził=KIEROWNIK"),
        QStringLiteral("Zatwierdzono=2007-03-29"),
        QStringLiteral("Typ rozliczenia=Naprawa"),
        QStringLiteral("Nr dok. finansowego=FV/9"),
        QStringLiteral("Nr wersji spr.=2"),
        QStringLiteral("Rodz. spr.=QRTEK"),
    };
    // "D=" is a column with no value for this position; the limit comes last here, unlike in the
    // order list.
    const QStringList positions = {
        QStringLiteral("R=K"),
        QStringLiteral("D="),
        QStringLiteral("Lp.=17"),
        QStringLiteral("Nr dok.=ZL/001/2007"),
        QStringLiteral("PESEL=44051401359"),
        QStringLiteral("Id produktu=4711"),
        QStringLiteral("Kod środka=P.07.01.12"),
        QStringLiteral("Data=2007-03-12"),
        QStringLiteral("Ilość=2"),
        QStringLiteral("Brutto=120,12 zł"),
        QStringLiteral("Refundacja=100,10 zł"),
        QStringLiteral("Dopłata=20,02 zł"),
        QStringLiteral("Limit cenowy=110,11 zł"),
    };
    // The report grid is checked first, then the position grid of the same window.
    expectGrid("dgRozliczenia", reports,
               [&](QDialog &d) { EXPECT_EQ(firstRow(*child<QTableView>(d, "dgPozycje")), row(positions)); });
    frmRozliczenia().Show();
}

// What a grid of positions cuts or spreads: a blank-captioned mark column wider than the
// weight's icon and a little room, a money cell whose text does not fit its column, and
// columns running past the grid so that it must be scrolled sideways.
QStringList positionGridFaults(const QTableView &grid, bool sideways)
{
    QStringList out;
    const QHeaderView *h = grid.horizontalHeader();
    const QAbstractItemModel *m = grid.model();
    const QFontMetrics fm(grid.font());
    // A fixed width taken for the weight's icon; the mark column may be at most this plus two
    // average characters.
    const int icon = 16;  // the weight's icon, as the order dialog draws it
    // The room kept on each side of a cell's text: the style's focus frame margin plus one pixel.
    const int padding = grid.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &grid) + 1;
    for (int logical = 0; logical < h->count(); ++logical) {
        if (h->isSectionHidden(logical))
            continue;
        const QString caption = m->headerData(logical, Qt::Horizontal).toString();
        // Only blank-captioned columns count as mark columns; at an average character width of 7
        // px, one wider than 16 + 14 = 30 px is reported.
        if (caption.trimmed().isEmpty() && h->sectionSize(logical) > icon + 2 * fm.averageCharWidth())
            out << QStringLiteral("%1: mark column %2 px wide, the icon %3")
                       .arg(grid.objectName())
                       .arg(h->sectionSize(logical))
                       .arg(icon);
        // Every row is measured, since the widest amount may be in any of them.
        for (int row = 0; row < m->rowCount(); ++row) {
            const QString text = testsupport::drawnText(grid, m->index(row, logical));
            // Only money texts, those ending in "zł", are measured.
            if (!text.endsWith(QStringLiteral("zł")))
                continue;
            // For an 80 px text and a 3 px margin, a column needs 86 px, so an 85 px one is
            // reported.
            const int need = fm.horizontalAdvance(text) + 2 * padding;
            if (h->sectionSize(logical) < need)
                out << QStringLiteral("%1: %2 \"%3\" in %4 px, needs %5")
                           .arg(grid.objectName(), caption, text)
                           .arg(h->sectionSize(logical))
                           .arg(need);
        }
    }
    // The header's length is the sum of the shown sections; when it exceeds the viewport, the grid
    // must be scrolled sideways, which is checked only where the caller asks for it.
    if (sideways && h->length() > grid.viewport()->width())
        out << QStringLiteral("%1: columns %2 px wide in %3 px")
                   .arg(grid.objectName())
                   .arg(h->length())
                   .arg(grid.viewport()->width());
    return out;
}

// The order dialog and the order list over an order of two positions, at the application's
// font and at one a quarter larger.
TEST_F(GridFormats, PositionGridsShowWholeAmountsBesideANarrowMarkColumn)
{
    // A second position with amounts over a thousand, so the money columns must fit "1 150,00 zł",
    // and with weight 'O' beside the first one's 'I'.
    m_db.conn().execute(QStringLiteral("Insert Into T_WNIOSKI_POZYCJE (IdWniosku, Kod, Ilosc, [Limit], Brutto, "
                                       "Refundacja, Doplata, Aktywny, IdProdHandl, Waga) "
                                       "Values (?, 'P.07.01.12', 1, ?, ?, ?, ?, '1', 4712, 'O')"),
                        {m_order, zl("150.00"), zl("1150.00"), zl("1120.50"), zl("29.50")});
    // Kept to scale each pass from and to restore at the end.
    const QFont font = QApplication::font();
    for (const double scale : {1.0, 1.25}) {
        SCOPED_TRACE(scale);
        QFont larger = font;
        // Scaled from the saved font, so the second pass is 1.25 times the original, not 1.25
        // times the first pass.
        larger.setPointSizeF(font.pointSizeF() * scale);
        // Set before the windows are made, so they lay out their grids at this font.
        QApplication::setFont(larger);
        m_s.expectDialog([](QDialog &d) {
            ASSERT_TRUE(testsupport::activate(d));
            auto *grid = child<QTableView>(d, "dgPozycje");
            // Both positions must be shown before their widths are measured.
            ASSERT_EQ(grid->model()->rowCount(), 2);
            const QStringList faults = positionGridFaults(*grid, true);
            EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
            d.reject();
        });
        auto props = std::make_shared<wniosekProps>();
        props->setid(m_order);
        dlgWniosek().Init(props, dlgWniosek::AddEdit, nullptr, QString());
        m_s.expectDialog([](QDialog &d) {
            ASSERT_TRUE(testsupport::activate(d));
            // Here the grids are not checked for sideways scrolling, only for their mark columns
            // and amounts.
            QStringList faults = positionGridFaults(*child<QTableView>(d, "dgWnioski"), false);
            faults += positionGridFaults(*child<QTableView>(d, "dgPozycje"), false);
            EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
            d.reject();
        });
        frmWnioski().Show();
    }
    // Restores the application's font for the tests that follow.
    QApplication::setFont(font);
}

TEST_F(GridFormats, RemarksWindowsShowTheirTextsAsStored)
{
    expectGrid("dgPozycje",
               {QStringLiteral(" =B"), QStringLiteral("Kod przedmiotu=P.07.01.12"), QStringLiteral("Kod=K17"),
                QStringLiteral("Opis problemu=Brak zlecenia")});
    // Each expectation is queued just before the call that opens its window.
    dlgWniosekKomunikat().Init(m_order);
    expectGrid("dgPozycje",
               {QStringLiteral(" =O"), QStringLiteral("Nr zlecenia/ kod przedmiotu=ZL/001/2007/P.07.01.12"),
                QStringLiteral("Kod=R21"), QStringLiteral("Opis problemu=Pozycja przyjęta z uwagą")});
    // The report's remarks window joins the order number and the item code with a slash into one
    // column.
    dlgRozliczenieKomunikat().Init(m_raport);
}

TEST_F(GridFormats, RegisterWindowsShowEachColumnInItsFormat)
{
    expectGrid("dgPacjenci",
               {QStringLiteral("PESEL=44051401359"), QStringLiteral("Nazwisko=NOWAK"), QStringLiteral("Imię=ANNA"),
                QStringLiteral("Upr.=IB"), QStringLiteral("Miasto=WARSZAWA"), QStringLiteral("Ulica=ŚWIĘTOKRZYSKA 12"),
                QStringLiteral("Kod poczt.=00-950")});
    // The patient register lists the row inserted in SetUp in its own column order.
    frmPacjenci().Show();
    expectGrid("dgOddzialy",
               {QStringLiteral("Usun.="), QStringLiteral("Kod=F01"), QStringLiteral("Nazwa=FILIA CENTRUM"),
                QStringLiteral("Miasto=ŁÓDŹ"), QStringLiteral("Ulica=PIOTRKOWSKA 1"),
                QStringLiteral("Kod poczt.=90-001")});
    // The "Usun." column has no value for this branch.
    frmOddzialy().Show();
    // The item list: a price limit as money, the refund with two decimals, the quantity whole.
    expectGrid("dgSrodki",
               {QStringLiteral(" ="), QStringLiteral("Kod=P.07.01.12"), QStringLiteral("Opis=Kula łokciowa"),
                nbsp("Limit cenowy=12_345,67 zł"), QStringLiteral("% refundacji=70,00"),
                QStringLiteral("Limit ilościowy=2"), QStringLiteral("Kod wg rozp.="),
                QStringLiteral("Kod świadcz.=36.18")});
    // The price limit given to addCatalogueItem in SetUp, 12345.67, shows as "12 345,67 zł", with
    // a no-break space between the thousands.
    frmSrodki().Show();
}

}  // namespace
