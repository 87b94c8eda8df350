// Opens every window of the program over a branch database with a few rows in it and checks
// that no caption, button, check box or grid header is narrower than its text, and that the
// window and all a person must reach in it lie within the smallest screen the program is made
// for, at the application's font and at a font a quarter larger.
#include "app/tests/windowfit/boxfit.h"
#include "app/tests/windowfit/framewatch.h"
#include "app/tests/windowfit/gridframes.h"
#include "app/tests/windowfit/screenfit.h"
#include "app/tests/windowfit/smallscreen.h"
#include "app/tests/windowfit/tabchain.h"
#include "app/tests/windowfit/textfit.h"
#include "branches/oddzialprops.h"
#include "branches/ui/dlgoddzial.h"
#include "branches/ui/frmoddzialy.h"
#include "catalogue/srodekprops.h"
#include "catalogue/ui/dlgpozycjasrodka.h"
#include "catalogue/ui/frmsrodki.h"
#include "contracts/ui/dlgprodukthandlowy.h"
#include "contracts/ui/dlgumowa.h"
#include "contracts/ui/dlgumowafilia.h"
#include "contracts/ui/frmumowafilie.h"
#include "contracts/ui/frmumowaprodukty.h"
#include "contracts/ui/frmumowasrodki.h"
#include "contracts/ui/frmumowy.h"
#include "contracts/umowaprops.h"
#include "orders/ui/dlgslownikschorzen.h"
#include "orders/wniosekpozycjaprops.h"
#include "orders/wniosekprops.h"
#include "orders_transfer/ui/dlgwnioskieksport.h"
#include "orders_ui/dlgwniosek.h"
#include "orders_ui/dlgwniosekkomunikat.h"
#include "orders_ui/dlgwniosekpozycja.h"
#include "orders_ui/frmwnioski.h"
#include "orders_ui/tests/orderslistdb.h"
#include "patients/pacjentprops.h"
#include "patients/ui/dlgpacjent.h"
#include "patients/ui/frmpacjenci.h"
#include "patients/ui/frmpacjenthistoriazmian.h"
#include "platform/recordset/recordset.h"
#include "platform/report/report.h"
#include "platform/ui/dialogrunner.h"
#include "printing/printers.h"
#include "printing/tests/fakeprinters.h"
#include "printing/ui/dlgprinter.h"
#include "printing/ui/dlgviewreport.h"
#include "printing/ui/dlgweryfikacja.h"
#include "printing/ui/dlgwydrukparametry.h"
#include "remover/ui/bazoczystmain.h"
#include "schema/ui/dlgupdatedb.h"
#include "settings/ui/dlgustawienia.h"
#include "settings/ui/dlgwztlogin.h"
#include "settlements/ui/dlgnrdokfinansowego.h"
#include "settlements/ui/dlgrozliczenie.h"
#include "settlements/ui/dlgrozliczeniekomunikat.h"
#include "settlements/ui/frmrozliczenia.h"
#include "shell/global.h"
#include "shell/ui/dlgbackupdb.h"
#include "shell/ui/dlgbackuprestore.h"
#include "shell/ui/dlgcreatedb.h"
#include "shell/ui/dlgwyboroddzialu.h"
#include "shell/ui/sdimain.h"
#include "testsupport/scripted.h"
#include "testsupport/uitest.h"
#include "users/ui/dlghaslo.h"
#include "users/ui/dlglogin.h"
#include "users/ui/dlguserbackuprestore.h"
#include "users/ui/dlguzytkownik.h"
#include "users/ui/dlguzytkownikedycja.h"
#include "users/user.h"
#include "users/userprops.h"
#include <QApplication>
#include <QFont>
#include <QLineEdit>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <ostream>

namespace {

// A window of the program and how the program opens it; opening runs it modally through the
// dialog runner (or shows it, for the windows that are not modal).
struct Window {
    // This is the test name, and for list windows it is the key looked up in kListWindows, so the
    // two must spell it alike.
    const char *name;
    // Runs the window to its end. The tests register the dialog callback with Scripted before
    // calling it.
    std::function<void()> open;
    // A window shown without waiting for it.
    std::function<std::unique_ptr<QWidget>(testsupport::Scripted &)> make = {};
    // What the user does in the dialog before it is looked at.
    std::function<void(QDialog &)> prepare = {};
};

// The list windows: they grow with the screen, and their grid takes the room.
const char *const kListWindows[] = {"frmWnioski", "frmPacjenci",      "frmOddzialy",    "frmSrodki",
                                    "frmUmowy",   "frmUmowaProdukty", "frmUmowaSrodki", "frmUmowaFilie"};

// For dialogs that need no setup: one is built on the stack and run modally through
// ui::execDialog.
template <typename D> std::function<void()> plain()
{
    return [] {
        D d;
        ui::execDialog(d);
    };
}

// The printer list of the print windows, a fixed one while the window is open.
class FixedPrinters {
public:
    // Installs the fake printer source and keeps the one it replaced, which the destructor puts
    // back. The object must outlive the window that lists the printers. Copying is deleted, so the
    // saved source is restored once only.
    FixedPrinters() : m_previous(printing::setPrinterSource(std::make_unique<printing::testing::FakePrinters>())) {}
    ~FixedPrinters() { printing::setPrinterSource(std::move(m_previous)); }
    FixedPrinters(const FixedPrinters &) = delete;
    FixedPrinters &operator=(const FixedPrinters &) = delete;

private:
    std::unique_ptr<printing::PrinterSource> m_previous;
};

// A report of a few pages of rows with long names and amounts.
void viewReport()
{
    FixedPrinters printers;
    report::Report rpt;
    ASSERT_TRUE(rpt.open(QStringLiteral(DZ_REPORT_TEST_DATA "/grouped.xml")));
    Recordset rs({{"Lp", FieldType::Integer},
                  {"Oddzial", FieldType::Text},
                  {"Pacjent", FieldType::Text},
                  {"Kwota", FieldType::Currency}});
    // There are 60 rows. The amounts run from 1234 to 74040 (60 * 1234), so the amount column
    // holds up to five digits.
    for (int i = 1; i <= 60; ++i)
        rs.appendRow({Value(i), Value(QStringLiteral("Świętokrzyski Oddział Wojewódzki")),
                      Value(QStringLiteral("NOWAK-KWIECIEŃ MAŁGORZATA %1").arg(i)),
                      Value(Currency::fromWhole(i * 1234))});
    rpt.setData(std::move(rs));
    // Init runs on a temporary while printers and rpt are still in scope.
    printing::dlgViewReport().Init(rpt, QStringLiteral("Zestawienie szczegółowe"));
}

// Runs one statement on the global connection, binding values to the '?' placeholders in order.
void exec(const QString &sql, const std::vector<Value> &values = {}) { Global::gDBConnection->execute(sql, values); }

// A contract of 2024 whose plan for cell K1 in March holds two products of long names, and
// an order of that month over it: the position dialog lists them under its search box.
void contractWithProducts(wniosekProps &order)
{
    // Rows go in parent first: the contract, its item, the item's period, the products with their
    // package rows, and finally the plan row that ties month 3 and cell K1 to package 9.
    exec(QStringLiteral("INSERT INTO T_UMOWA (IDUmowy, KodUmowy, KodAneksu, RodzajUmowy, Rok, OWJUV, RodzajSwiadcz, "
                        "DataOd, DataDo, NrGen, KodSwiadcz) VALUES (1, 'U1', '', 'Z', 2024, '07', '12', "
                        "'2024-01-01 00:00:00', '2024-12-31 00:00:00', 1, 'SWD-1')"));
    exec(QStringLiteral(
             "INSERT INTO T_UMOWA_SRODEK (IDSrodek, IDUmowy, KodSrodka, Nazwa, RodzajVivedizirade, TypSrodka, "
             "WymaganeUmiejscowienie, PodstawaRealizacji, KodWGRozp, KodSwiadczenia) VALUES (1, 1, "
             "'P.07.01.12', ?, 'S', '1', 0, 'W', 'P.07.01.12', '36.18')"),
         {QStringLiteral("Kula łokciowa z regulowaną wysokością")});
    exec(QStringLiteral("INSERT INTO T_UMOWA_SRODEK_OKRES (IDSrodekOkres, IdSrodek, IDUmowy, DataOd, DataDo, "
                        "RodzajOkresu, LiczbaOkresow, LimitCenowy, LimitIlosciowy, Refundacja) VALUES (1, 1, 1, "
                        "'2024-01-01 00:00:00', '2024-12-31 00:00:00', 'M', 1, ?, ?, 70)"),
         {Value(Currency::fromWhole(12345)), Value(Currency::fromWhole(2))});
    const char *const names[] = {"Kula łokciowa z regulowaną wysokością i anatomiczną rękojeścią",
                                 "Kula łokciowa składana z podłokietnikiem"};
    for (int i = 0; i < 2; ++i) {
        // The ids 101 and 102 each serve as both product id and trade product id, and each
        // product's package row links it to package 9.
        const int id = 101 + i;
        exec(QStringLiteral("INSERT INTO T_UMOWA_PRODUKT (IDProdukt, IDUmowy, IdProdHandl, KodProdHandl, KodSrodka, "
                            "Nazwa, Producent, Model, ZamowienieInd) VALUES (?, 1, ?, ?, 'P.07.01.12', ?, "
                            "'Zakład Sprzętu Ortopedycznego Vitea', ?, 'N')"),
             {id, id, QStringLiteral("PH-%1").arg(id), QString::fromUtf8(names[i]),
              QStringLiteral("KŁ-%1 ALUMINIUM").arg(id)});
        exec(QStringLiteral("INSERT INTO T_UMOWA_PAKIET (IDPakiet, IDUmowy, KodProduktu, Nazwa, IdProdHandl, Cena) "
                            "VALUES (9, 1, 'KP', 'Pakiet', ?, ?)"),
             {id, Value(Currency::fromWhole(12345))});
    }
    exec(QStringLiteral("INSERT INTO T_UMOWA_PLAN (IDPlanPozycja, IDUmowy, Miesiac, IDPakiet, KodKomorki) "
                        "VALUES (1, 1, 3, 9, 'K1')"));
    // setData is wrapped in setIsLoading(true/false). The date 2024-03-10 falls in month 3 of
    // 2024, the month and contract year the plan row and the contract cover.
    order.setIsLoading(true);
    order.setData(QDate(2024, 3, 10));
    order.setIsLoading(false);
    order.setidUmowa(1);
    order.setKodOddzialu(QStringLiteral("K1"));
    order.setRodzaj(QStringLiteral("Z"));
    order.setTypZlecenia(QStringLiteral("S"));
}

const std::vector<Window> &windows()
{
    // The list is built on the first call and kept for the whole run. cases() stores pointers into
    // it, so it must not change after that.
    static const std::vector<Window> all = {
        {"frmWnioski", [] { frmWnioski().Show(); }},
        {"dlgWniosek",
         [] {
             auto props = std::make_shared<wniosekProps>();
             dlgWniosek().Init(props, 0, nullptr, QString());
         }},
        // An order the payer remarked on: the remark's line stands under the positions.
        {"dlgWniosek_Uwagi",
         [] {
             auto props = std::make_shared<wniosekProps>();
             // Waga 'O' matches the Waga of the remark row that SetUp inserts.
             props->setWaga(QStringLiteral("O"));
             dlgWniosek().Init(props, 0, nullptr, QString());
         }},
        {"dlgWniosekPozycja",
         [] {
             wniosekProps order;
             wniosekPozycjaProps pos;
             dlgWniosekPozycja().Init(pos, order);
         }},
        // The product list dropped down under the search box, as F3 there drops it.
        {"dlgWniosekPozycja_Produkty",
         [] {
             wniosekProps order;
             contractWithProducts(order);
             wniosekPozycjaProps pos;
             dlgWniosekPozycja().Init(pos, order);
         },
         {},
         [](QDialog &d) {
             // Types into the search box and presses F3, then requires the product grid to be
             // visible with both of the contract's products. A failed ASSERT here returns from
             // this lambda only.
             auto *search = testsupport::child<QLineEdit>(d, "txtSzukaj");
             ASSERT_TRUE(testsupport::enter(search));
             QTest::keyClicks(search, QStringLiteral("kula"));
             QTest::keyClick(search, Qt::Key_F3);
             auto *list = testsupport::child<QTableView>(d, "dgProdukty");
             ASSERT_TRUE(list->isVisible());
             ASSERT_EQ(list->model()->rowCount(), 2);
         }},
        {"dlgWniosekKomunikat", [] { dlgWniosekKomunikat().Init(1); }},
        {"dlgSlownikSchorzen", [] { dlgSlownikSchorzen().Init(); }},
        {"dlgWnioskiEksport", [] { dlgWnioskiEksport().Init(3, 2007); }},
        {"dlgWnioskiEksport_Listing", [] { dlgWnioskiEksport(dlgWnioskiEksport::Purpose::Listing).Init(3, 2007); }},
        {"frmPacjenci", [] { frmPacjenci().Show(); }},
        {"dlgPacjent", [] { dlgPacjent().Init(std::make_shared<pacjentProps>(), nullptr); }},
        {"frmPacjentHistoriaZmian", [] { frmPacjentHistoriaZmian().Init(1, QStringLiteral("44051401359")); }},
        {"frmOddzialy", [] { frmOddzialy().Show(); }},
        {"dlgOddzial", [] { dlgOddzial().Init(std::make_shared<oddzialProps>()); }},
        {"frmSrodki", [] { frmSrodki().Show(); }},
        {"dlgPozycjaSrodka", [] { dlgPozycjaSrodka().Init(std::make_shared<srodekProps>()); }},
        {"frmUmowy", [] { frmUmowy().Show(); }},
        {"dlgUmowa", [] { dlgUmowa().Init(umowaProps()); }},
        {"frmUmowaProdukty", [] { frmUmowaProdukty().Init(1); }},
        {"frmUmowaSrodki", [] { frmUmowaSrodki().Init(1); }},
        {"frmUmowaFilie", [] { frmUmowaFilie().Init(1); }},
        {"dlgUmowaFilia", [] { dlgUmowaFilia().Init(std::make_shared<oddzialProps>()); }},
        {"frmRozliczenia", [] { frmRozliczenia().Show(); }},
        {"dlgRozliczenie", plain<dlgRozliczenie>()},
        {"dlgNrDokFinansowego", [] { dlgNrDokFinansowego::Zapytaj(nullptr); }},
        {"dlgWZTLogin", [] { dlgWZTLogin().Init(); }},
        {"dlgCreateDB", [] { dlgCreateDB().Init(); }},
        {"dlgUzytkownik", [] { dlgUzytkownik().Init(); }},
        {"dlgUzytkownikEdycja", [] { dlgUzytkownikEdycja().Init(user::AdminLogin); }},
        {"dlgHaslo", [] { dlgHaslo().Init(QStringLiteral("operator")); }},
        {"dlgLogin", [] { dlgLogin().Init(std::make_shared<userProps>()); }},
        {"dlgUserBackupRestore", [] { dlgUserBackupRestore().Init(); }},
        {"dlgUstawienia", [] { dlgUstawienia().Init(nullptr, false); }},
        {"dlgProduktHandlowy", [] { dlgProduktHandlowy().Init(1, 1); }},
        {"dlgBackupDB", [] { dlgBackupDB().Init(Global::gNazwaDB); }},
        {"dlgBackupRestore", [] { dlgBackupRestore().Init(Global::gNazwaDB); }},
        {"dlgWyborOddzialu",
         [] {
             Recordset rs({{"NazwaDB", FieldType::Text}, {"NazwaOddz", FieldType::Text}});
             rs.appendRow({Value(QStringLiteral("Oddzial01")), Value(QStringLiteral("01 - Dolnośląski"))});
             rs.appendRow({Value(QStringLiteral("Oddzial13")), Value(QStringLiteral("13 - Świętokrzyski"))});
             dlgWyborOddzialu().Init(rs, QStringLiteral("Oddzial13"));
         }},
        {"dlgPrinter",
         [] {
             FixedPrinters printers;
             printing::Printers p;
             int orientation = 1;
             QString name;
             p.Init(12, orientation, name, [](printing::Printers &o) { return printing::dlgPrinter().Init(o); });
         }},
        {"dlgViewReport", viewReport},
        {"dlgWeryfikacja", [] { dlgWeryfikacja().Init(); }},
        {"dlgWydrukParametry", [] { dlgWydrukParametry().Init(1, 1, 0, 2007); }},
        {"dlgRozliczenieKomunikat", [] { dlgRozliczenieKomunikat().Init(1); }},
        {"dlgUpdateDB",
         {},
         [](testsupport::Scripted &) {
             // A window that has make but no open is created and shown directly, without the
             // dialog runner.
             auto w = std::make_unique<dlgUpdateDB>();
             w->MaxProgress(2040);
             w->NextScript();
             return w;
         }},
        // The removal tool's one window, over the list of the branch databases.
        {"BazoczystMain", {}, [](testsupport::Scripted &) { return std::make_unique<BazoczystMain>(); }},
        {"SDIMain",
         {},
         [](testsupport::Scripted &s) {
             // The message is registered before SDIMain is constructed and is answered with OK
             // through the scripted runner.
             s.expectMessage(QStringLiteral("Nie była jeszcze wykonana kopia bazy danych"), ui::MsgOk);
             return std::make_unique<SDIMain>();
         }},
    };
    return all;
}

// A window at the application's font, or at a font a quarter larger: the font grown alone,
// or on a screen that scales the windows with it (then the font stays as it is).
struct Case {
    // Points into the static list that windows() returns.
    const Window *window;
    double scale;
};

// gtest calls this to print the parameter in its messages.
void PrintTo(const Case &c, std::ostream *os)
{
    *os << c.window->name << " at " << c.scale << " of the font on a screen scaled by " << windowfit::kScreenScale;
}

// Each window is taken at both scales, but only scales not below the screen scale are kept. With a
// screen scale of 1.0 both cases stay. With 1.25 only the 1.25 case stays, and SetUp leaves the
// font as it is.
std::vector<Case> cases()
{
    std::vector<Case> out;
    for (const Window &w : windows())
        for (double scale : {1.0, 1.25})
            if (scale >= windowfit::kScreenScale)
                out.push_back({&w, scale});
    return out;
}

// Everything the window cuts off as it stands, what of it the screen cuts off, the borders a
// screen scaled by a quarter leaves out and those of the grids on this screen and on that one,
// then in the lists its combo boxes drop down.
QStringList pageFaults(QWidget &w)
{
    // unseenBorders is always asked about a 1.25 scale. unseenGridFrames is asked about this
    // screen's scale and about 1.25, and the second call is skipped when the two are the same.
    QStringList faults = windowfit::cutTexts(w) + windowfit::gridHeaderFaults(w) + windowfit::clippedParts(w);
    faults += windowfit::offScreenParts(w);
    faults += windowfit::cutGridFrames(w);
    faults += windowfit::unseenBorders(w, 1.25);
    faults += windowfit::unseenGridFrames(w, windowfit::kScreenScale);
    if (windowfit::kScreenScale != 1.25)
        faults += windowfit::unseenGridFrames(w, 1.25);
    faults += windowfit::comboListFaults(w);
    return faults;
}

// The faults of the window with each page of its tabs shown in turn, as a click on the tab
// shows it; the page it opened with is shown again after.
QStringList fitFaults(QWidget &w)
{
    QStringList faults = pageFaults(w);
    for (QTabWidget *tabs : w.findChildren<QTabWidget *>()) {
        // Only tab widgets of this window that are visible in it are walked.
        if (!tabs->isVisibleTo(&w) || tabs->window() != &w)
            continue;
        auto *bar = tabs->findChild<QTabBar *>();
        // The page shown at opening was already checked by the first pageFaults call. The loop
        // skips it and clicks back to it at the end.
        const int opened = tabs->currentIndex();
        for (int i = 0; bar && i < tabs->count(); ++i) {
            if (i == opened || !tabs->isTabEnabled(i))
                continue;
            // A real mouse click on the tab's centre is used. A tab that ignores clicks leaves
            // currentIndex unchanged and is reported below.
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(i).center());
            if (tabs->currentIndex() != i) {
                faults << QStringLiteral("tab \"%1\" does not open with a click").arg(tabs->tabText(i));
                continue;
            }
            for (const QString &fault : pageFaults(w))
                faults << QStringLiteral("on tab \"%1\": %2").arg(tabs->tabText(i), fault);
            // When DZ_WINDOW_SHOTS names a folder, each page is saved there as
            // <objectName>_tab<i>.png.
            if (qEnvironmentVariableIsSet("DZ_WINDOW_SHOTS"))
                w.grab().save(qEnvironmentVariable("DZ_WINDOW_SHOTS") + QLatin1Char('/') + w.objectName()
                              + QStringLiteral("_tab%1.png").arg(i));
        }
        // opened is -1 for a tab widget with no pages, so nothing is clicked back then.
        if (bar && opened >= 0)
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(opened).center());
    }
    return faults;
}

class WindowFit : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override
    {
        const QScreen *screen = QGuiApplication::primaryScreen();
        // availableGeometry is in device-independent pixels, and multiplying by the ratio gives
        // device pixels. For example, 800x600 at a ratio of 1.25 gives 1000x750. Any other size or
        // ratio stops the case.
        const QSize pixels = (QSizeF(screen->availableGeometry().size()) * screen->devicePixelRatio()).toSize();
        ASSERT_EQ(pixels, windowfit::kSmallestScreen)
            << "the windows are checked on a screen of " << pixels.width() << "x" << pixels.height();
        ASSERT_EQ(screen->devicePixelRatio(), windowfit::kScreenScale);
        m_font = QApplication::font();
        QFont larger = m_font;
        // The factor is scale / kScreenScale. With a screen scale of 1.0, a 10 pt font becomes
        // 12.5 pt at scale 1.25. With a screen scale of 1.25 the factor is 1 and the font is
        // unchanged.
        larger.setPointSizeF(m_font.pointSizeF() * GetParam().scale / windowfit::kScreenScale);
        QApplication::setFont(larger);
        m_db.addOrder({"44051401359", "NOWAK-KWIECIEŃ", {2007, 3, 12}, "S", "Z", "DOC-1", "1", 2, 1, 0, 0});
        // The patient row shares the order's Pesel.
        m_db.conn().execute(QStringLiteral("Insert Into T_PACJENCI (Pesel, Nazwisko, Imie, Uprawnienie, AdrKod, "
                                           "AdrUlica, AdrMiasto, Aktywny, ZgodaNaPrzetwarzanie) "
                                           "Values (?, ?, ?, 'U', '00-950', ?, ?, '1', 1)"),
                            {QStringLiteral("44051401359"), QStringLiteral("NOWAK-KWIECIEŃ"),
                             QStringLiteral("MAŁGORZATA"), QStringLiteral("Świętokrzyska 12/14"),
                             QStringLiteral("WARSZAWA")});
        addItem();
        // The payer's answer to a report, which the remarks window shows.
        m_db.conn().execute(QStringLiteral("Insert Into T_RAPORT_POTWIERDZENIE (IdRaport, NrPrzeslania, DataGen, "
                                           "Uzytkownik, Waga, Kod, Opis) Values (1, 1, '2007-04-02', 'ADMIN', 'O', "
                                           "'R9', ?)"),
                            {QStringLiteral("Sprawozdanie przyjęte z uwagami dotyczącymi pozycji")});
    }
    // Restores the font saved in SetUp. SetUp reads QApplication::font() as its base, so without
    // this each case's factor would multiply onto the last one.
    void TearDown() override { QApplication::setFont(m_font); }

    // An item of the catalogue with a long description and amounts of several digits.
    static void addItem()
    {
        // parse gives an empty optional on bad text, and the ASSERT guards the dereference below.
        // In this static void helper a failed ASSERT returns from addItem only.
        const std::optional<Currency> limit = Currency::parse(QStringLiteral("12345.67"));
        ASSERT_TRUE(limit);
        // The call is required to give back an empty string.
        ASSERT_EQ(ordersuitest::addCatalogueItem(QStringLiteral("P.07.01.12"),
                                                 QStringLiteral("Kula łokciowa z regulowaną wysokością i "
                                                                "anatomiczną rękojeścią"),
                                                 *limit, Decimal(2)),
                  QString());
    }

    ordersuitest::OrdersListDb m_db;
    testsupport::Scripted m_s;
    QFont m_font;
};

TEST_P(WindowFit, ShowsEveryTextWhole)
{
    // frames is made before the window is opened, and its settle must succeed before anything is
    // measured.
    const windowfit::FrameWatch frames;
    // Windows with make are shown and measured straight away. The others run through open, and the
    // registered callback does the measuring while the dialog is up.
    if (GetParam().window->make) {
        std::unique_ptr<QWidget> w = GetParam().window->make(m_s);
        w->show();
        ASSERT_TRUE(testsupport::activate(*w));
        ASSERT_TRUE(frames.settle(*w));
        const QStringList cut = fitFaults(*w);
        EXPECT_TRUE(cut.isEmpty()) << cut.join(QLatin1Char('\n')).toStdString();
        return;
    }
    bool shown = false;
    // EXPECT is used instead of ASSERT inside the callback, so a failed step still reaches
    // d.reject() and the modal run can end.
    m_s.expectDialog([&shown, &frames](QDialog &d) {
        shown = true;
        EXPECT_TRUE(testsupport::activate(d));
        if (GetParam().window->prepare)
            GetParam().window->prepare(d);
        EXPECT_TRUE(frames.settle(d));
        const QStringList cut = fitFaults(d);
        EXPECT_TRUE(cut.isEmpty()) << cut.join(QLatin1Char('\n')).toStdString();
        if (qEnvironmentVariableIsSet("DZ_WINDOW_SHOTS"))
            d.grab().save(qEnvironmentVariable("DZ_WINDOW_SHOTS") + QLatin1Char('/') + d.objectName()
                          + QStringLiteral(".png"));
        // Rejecting ends the modal run, so open() returns.
        d.reject();
    });
    GetParam().window->open();
    // shown fails the case when open() never brought up a dialog.
    EXPECT_TRUE(shown);
}

TEST_P(WindowFit, TabWalksTheFieldsInOrder)
{
    // The same split applies here as in ShowsEveryTextWhole: direct windows are walked at once,
    // and dialogs are walked inside the callback.
    if (GetParam().window->make) {
        std::unique_ptr<QWidget> w = GetParam().window->make(m_s);
        w->show();
        ASSERT_TRUE(testsupport::activate(*w));
        const QStringList faults = windowfit::tabChainFaults(*w);
        EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
        return;
    }
    bool shown = false;
    m_s.expectDialog([&shown](QDialog &d) {
        shown = true;
        ASSERT_TRUE(testsupport::activate(d));
        const QStringList faults = windowfit::tabChainFaults(d);
        EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
        d.reject();
    });
    GetParam().window->open();
    EXPECT_TRUE(shown);
}

class ListWindowGrows : public WindowFit {};

TEST_P(ListWindowGrows, TheGridTakesTheRoom)
{
    bool shown = false;
    m_s.expectDialog([&shown](QDialog &d) {
        shown = true;
        ASSERT_TRUE(testsupport::activate(d));
        // The dialog must offer a maximize button.
        EXPECT_TRUE(d.windowFlags() & Qt::WindowMaximizeButtonHint);
        QTableView *grid = nullptr;
        // The tallest visible grid is taken as the main one.
        for (QTableView *g : d.findChildren<QTableView *>())
            if (g->isVisibleTo(&d) && (!grid || g->height() > grid->height()))
                grid = g;
        ASSERT_TRUE(grid);
        const QSize before = grid->size();
        // The dialog grows by 200x150. The grid must take at least 150 of the added width and 50
        // of the added height.
        d.resize(d.size() + QSize(200, 150));
        // processEvents lets the layout apply the new size before the grid is measured.
        QCoreApplication::processEvents();
        EXPECT_GE(grid->width(), before.width() + 150) << d.objectName().toStdString();
        EXPECT_GE(grid->height(), before.height() + 50) << d.objectName().toStdString();
        d.reject();
    });
    GetParam().window->open();
    EXPECT_TRUE(shown);
}

std::vector<Case> listCases()
{
    std::vector<Case> out;
    // Keeps only the plain-font cases of the windows named in kListWindows, comparing names as
    // strings. When the screen scale drops the 1.0 cases, this list is empty.
    for (const Case &c : cases())
        if (c.scale == 1.0
            && std::find_if(std::begin(kListWindows), std::end(kListWindows),
                            [&c](const char *n) { return QLatin1String(n) == QLatin1String(c.window->name); })
                != std::end(kListWindows))
            out.push_back(c);
    return out;
}

// A screen scaled by a quarter shows no window at the plain font.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(ListWindowGrows);
// The test names are the window names alone, since each window appears once here.
INSTANTIATE_TEST_SUITE_P(Lists, ListWindowGrows, ::testing::ValuesIn(listCases()),
                         [](const ::testing::TestParamInfo<Case> &info) {
                             return std::string(info.param.window->name);
                         });

INSTANTIATE_TEST_SUITE_P(Windows, WindowFit, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case> &info) {
                             // Each case is named after its window with _Normal or _Larger, for
                             // example frmWnioski_Larger.
                             return std::string(info.param.window->name)
                                 + (info.param.scale > 1.0 ? "_Larger" : "_Normal");
                         });

}  // namespace
