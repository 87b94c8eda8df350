// The statement parameters dialog and the verification dialog driven with keys: what
// reaches the builders, what the preview gets, the messages and how the dialogs close.
#include "controls/ui/innumeric.h"
#include "platform/core/datafolder.h"
#include "platform/report/report.h"
#include "printing/printersource.h"
#include "printing/printsinks.h"
#include "printing/tests/fakeprinters.h"
#include "printing/tests/statementsdb.h"
#include "printing/ui/dlgweryfikacja.h"
#include "printing/ui/dlgwydrukparametry.h"
#include "printing/ui/podglad.h"
#include "shell/msgbox.h"
#include "testsupport/accelerators.h"
#include "testsupport/scripted.h"
#include "testsupport/uitest.h"
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using testsupport::child;

// What one preview showed.
struct Shown {
    // The title handed to the opener, the definition's file name without its folder, the
    // {?Oddzial} and {?Okres} parameters, and one display string per row in kody.
    QString title, definition, oddzial, okres;
    QStringList kody;
};

// Records each preview in `shown` instead of opening it, over a database seeded with three
// branches, of which F3 is inactive.
class Dialogs : public ::testing::Test {
protected:
    raporttest::RaportDb db;
    std::vector<Shown> shown;
    // The opener in place before SetUp; TearDown puts it back, so subclasses that replace the
    // opener again still end with it restored.
    printing::PreviewOpener previous;

    void SetUp() override
    {
        // Reads the report when it is handed over, so each entry holds what that preview would
        // have had; the parent widget is ignored.
        previous = printing::setPreviewOpener([this](report::Report &r, const QString &title, QWidget *) {
            Shown s{title, QFileInfo(r.fileName()).fileName(), r.parameter(QStringLiteral("{?Oddzial}")),
                    r.parameter(QStringLiteral("{?Okres}")), {}};
            const report::Rows &rows = r.rows();
            // Statement rows carry KodSrodka and give its values; rows without that field give
            // NrWniosku, as the verification report has.
            const int f = rows.fieldIndex(QStringLiteral("KodSrodka")) >= 0 ? rows.fieldIndex(QStringLiteral("KodSrodka"))
                                                                            : rows.fieldIndex(QStringLiteral("NrWniosku"));
            for (int i = 0; i < rows.count(); ++i)
                s.kody << rows.value(i, f).toDisplayString();
            shown.push_back(s);
        });
        // F3 is inactive, so the branch box lists F1, F2 and the all-branches row: three items, as
        // the summary test checks.
        db.conn().execute(QStringLiteral("Insert Into T_Oddzialy (Kod, Nazwa, Aktywny) Values ('F1', 'Filia Północ', 1), "
                                         "('F2', 'Filia Południe', 1), ('F3', 'Filia zamknięta', 0)"));
    }
    void TearDown() override { printing::setPreviewOpener(previous); }

    // Adds a report for the year, type and przyrost, with two positions numbered "1": A1 in F1 and
    // B2 in F2, the second copied from the first so that only code and branch differ.
    std::int64_t raport(int rok, const char *typ, int przyrost = 0)
    {
        statementstest::Raport r;
        r.rok = rok;
        r.typ = typ;
        r.przyrost = przyrost;
        const std::int64_t id = statementstest::addRaport(db.conn(), r);
        statementstest::Pozycja a;
        a.numer = "1";
        a.kod = "A1";
        a.oddzial = "F1";
        statementstest::addPozycja(db.conn(), id, a);
        statementstest::Pozycja b = a;
        b.kod = "B2";
        b.oddzial = "F2";
        statementstest::addPozycja(db.conn(), id, b);
        return id;
    }
};

// Goes only to the widget with the focus, so each script sets the focus on a control before its
// first key.
void key(Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QTest::keyClick(QApplication::focusWidget(), k, mods);
}

// A key to the control with the focus, or to the window when none of its controls has it.
void keyIn(QWidget &window, Qt::Key k)
{
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &window, k);
}

// Return twice on the all-branches row gives two previews with the dialog still open; choosing F1
// and the P accelerator gives a third with only A1; Escape then closes the dialog.
TEST_F(Dialogs, SummaryForAllBranchesThenOneStaysOpenUntilEsc)
{
    const std::int64_t id = raport(2007, "");
    testsupport::Scripted s;
    s.expectDialog([&](QDialog &d) {
        QApplication::setActiveWindow(&d);
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Zestawienie zbiorcze"));
        EXPECT_EQ(child<QGroupBox>(d, "Frame1")->title(), QStringLiteral("Utwórz zestawienie:"));
        auto *filie = child<QComboBox>(d, "dcFilie");
        filie->setFocus();
        EXPECT_EQ(filie->currentText(), QStringLiteral("---------------"));
        EXPECT_EQ(filie->count(), 3);  // two active branches and the all-branches row
        key(Qt::Key_Return);
        key(Qt::Key_Return);
        EXPECT_TRUE(d.isVisible());
        // Another branch, by keys, previewed with the accelerator.
        const int f1 = filie->findData(QStringLiteral("F1"));
        // Steps up while the current row is below F1 in the list, then down until it reaches F1,
        // so either starting side ends on F1.
        while (filie->currentIndex() != f1 && filie->currentIndex() > f1)
            key(Qt::Key_Up);
        while (filie->currentIndex() != f1)
            key(Qt::Key_Down);
        testsupport::pressAccelerator(d, Qt::Key_P);
        EXPECT_TRUE(d.isVisible());
        key(Qt::Key_Escape);
        EXPECT_FALSE(d.isVisible());
    });
    dlgWydrukParametry dialog;
    // The report id, the kind (0 gives the summary on zz.clr), the sort choice and the year.
    dialog.Init(std::int32_t(id), 0, 3, 2007);
    // Two previews from the Returns on the all-branches row and one for F1.
    ASSERT_EQ(shown.size(), 3u);
    for (int i : {0, 1}) {
        EXPECT_EQ(shown[i].title, QStringLiteral("Zestawienie zbiorcze"));
        EXPECT_EQ(shown[i].definition, QStringLiteral("zz.clr"));
        // All branches leave the branch parameter empty; a single branch gives "Filia : " followed
        // by its name.
        EXPECT_EQ(shown[i].oddzial, QString());
        EXPECT_EQ(shown[i].kody, QStringList({"A1", "B2"}));
    }
    EXPECT_EQ(shown[2].oddzial, QStringLiteral("Filia : Filia Północ"));
    EXPECT_EQ(shown[2].kody, QStringList({"A1"}));
}

TEST_F(Dialogs, DetailOfTheSecondSetByType)
{
    // Type "N" in 2009 with kind 2 picks the zsn_v2.clr definition.
    const std::int64_t id = raport(2009, "N");
    testsupport::Scripted s;
    s.expectDialog([&](QDialog &d) {
        QApplication::setActiveWindow(&d);
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Zestawienie szczegółowe"));
        child<QComboBox>(d, "dcFilie")->setFocus();
        key(Qt::Key_Return);
        // This accelerator previews and closes the dialog, unlike Return, which leaves it open.
        testsupport::pressAccelerator(d, Qt::Key_A);
        EXPECT_FALSE(d.isVisible());
    });
    dlgWydrukParametry dialog;
    dialog.Init(std::int32_t(id), 2, 1, 2009);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, QStringLiteral("Zestawienie szczegółowe"));
    EXPECT_EQ(shown[0].definition, QStringLiteral("zsn_v2.clr"));
    EXPECT_EQ(shown[0].okres, QStringLiteral("w miesiącu Marzec 2009 r."));
}

// With a contract for 2009 the branch box takes its entries from the contract's cells in
// T_UMOWA_FILIA: two entries, Komórka among them and none of the seeded branches.
TEST_F(Dialogs, ContractYearListsTheContractsBranches)
{
    statementstest::addUmowa(db.conn(), 3, 2009, "UM-2009", "SW");
    db.conn().execute(QStringLiteral("Insert Into T_UMOWA_FILIA (IdUmowy, KodKomorki, Nazwa) Values (3, 'K1', 'Komórka')"));
    const std::int64_t id = raport(2009, "");
    testsupport::Scripted s;
    s.expectDialog([&](QDialog &d) {
        auto *filie = child<QComboBox>(d, "dcFilie");
        QStringList names;
        for (int i = 0; i < filie->count(); ++i)
            names << filie->itemText(i);
        EXPECT_EQ(names.size(), 2);
        EXPECT_TRUE(names.contains(QStringLiteral("Komórka")));
        EXPECT_FALSE(names.contains(QStringLiteral("Filia Północ")));
        // Rejecting closes without a preview, so nothing is recorded.
        d.reject();
    });
    dlgWydrukParametry dialog;
    dialog.Init(std::int32_t(id), 1, 0, 2009);
    EXPECT_TRUE(shown.empty());
}

// Printing the previewed statement to a PDF file: the save dialog proposes a name that
// says what the statement is, whose and for which month.
class SavedStatement : public Dialogs {
protected:
    // The sink in place before SetUp, restored in TearDown.
    std::shared_ptr<report::PrintSink> previousSink;

    // Replaces the recording opener with one that prints the report at once, so the PDF sink asks
    // for a file; the parent's `previous` still holds the opener from before either SetUp.
    void SetUp() override
    {
        Dialogs::SetUp();
        printing::setPreviewOpener([](report::Report &r, const QString &, QWidget *) {
            EXPECT_TRUE(r.printOut(1, false, 0, 0)) << r.errorMessage().toStdString();
        });
        previousSink = report::setPrintSink(std::make_shared<printing::PdfFileSink>(Functions::PytaniaOkna(nullptr)));
    }
    void TearDown() override
    {
        report::setPrintSink(previousSink);
        Dialogs::TearDown();
    }
};

TEST_F(SavedStatement, ThePdfIsProposedUnderTheKindTheProviderAndTheMonth)
{
    // Contract 3 for 2009 with provider code SW-2009, which the 2009 case expects in its proposed
    // name.
    statementstest::addUmowa(db.conn(), 3, 2009, "UM-2009", "SW-2009");
    const struct {
        int rok, miesiac, rodzaj;
        const char *kodDost;
        const char *proposed;
    } cases[] = {
        {2007, 3, 0, "KOD-RAPORTU", "Zestawienie zbiorcze KOD-RAPORTU 2007-03.pdf"},
        {2007, 11, 1, "KOD-RAPORTU", "Zestawienie szczegółowe KOD-RAPORTU 2007-11.pdf"},
        // From 2008 the provider code is the contract's, as the statement prints it.
        {2009, 3, 2, "KOD-RAPORTU", "Zestawienie szczegółowe SW-2009 2009-03.pdf"},
        // Characters a file name cannot hold give way.
        {2007, 3, 1, "KOD/7:A*", "Zestawienie szczegółowe KOD-7-A- 2007-03.pdf"},
    };
    // Each case adds its own report with one position and scripts its own dialog and file
    // question.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.proposed);
        statementstest::Raport r;
        r.rok = c.rok;
        r.miesiac = c.miesiac;
        r.kodDost = c.kodDost;
        const std::int64_t id = statementstest::addRaport(db.conn(), r);
        statementstest::Pozycja p;
        p.numer = "1";
        statementstest::addPozycja(db.conn(), id, p);
        testsupport::Scripted s;
        s.expectFile({false, QString(), 1});
        s.expectDialog([&](QDialog &d) {
            QApplication::setActiveWindow(&d);
            child<QComboBox>(d, "dcFilie")->setFocus();
            // Return on the branch box opens the preview, which here prints at once; Escape then
            // closes the dialog.
            key(Qt::Key_Return);
            key(Qt::Key_Escape);
        });
        dlgWydrukParametry dialog;
        dialog.Init(std::int32_t(id), c.rodzaj, 0, c.rok);
        // Exactly one save question per case; only the proposed name and that it is a save are
        // checked.
        ASSERT_EQ(s.fileQuestions().size(), 1u);
        EXPECT_TRUE(s.fileQuestions()[0].save);
        EXPECT_EQ(s.fileQuestions()[0].fileName, QString::fromUtf8(c.proposed));
    }
}

// The verification report printed from its preview to a PDF file, every step by keys: the
// save dialog proposes a name that says what the report is, whose and for which month.
class SavedVerification : public Dialogs {
protected:
    std::shared_ptr<report::PrintSink> previousSink;
    std::unique_ptr<printing::PrinterSource> previousSource;

    void SetUp() override
    {
        Dialogs::SetUp();
        printing::setPreviewOpener({});  // the preview window itself
        // The PDF target goes last in the printer list, so End in the printer box selects it.
        auto printers = std::make_unique<printing::testing::FakePrinters>();
        printers->list.push_back(printing::pdfTarget());
        previousSource = printing::setPrinterSource(std::move(printers));
        previousSink = report::setPrintSink(std::make_shared<printing::PdfFileSink>(Functions::PytaniaOkna(nullptr)));
    }
    void TearDown() override
    {
        report::setPrintSink(previousSink);
        printing::setPrinterSource(std::move(previousSource));
        Dialogs::TearDown();
    }
};

TEST_F(SavedVerification, ThePdfIsProposedUnderTheReportTheProviderAndTheMonth)
{
    statementstest::addUmowa(db.conn(), 3, 2009, "UM-2009", "SW-2009");
    const struct {
        QDateTime now;
        const char *proposed;
    } cases[] = {
        // Before 2008 the provider code of the settings, from 2008 the year's contract's.
        {QDateTime(QDate(2007, 3, 20), QTime(9, 0)), "Weryfikacja wniosków DOST1 2007-03.pdf"},
        {QDateTime(QDate(2009, 11, 20), QTime(9, 0)), "Weryfikacja wniosków SW-2009 2009-11.pdf"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.proposed);
        // The verification dialog opens on the month of this clock; the order ten days earlier
        // falls in the same month for both dates.
        db.setNow(c.now);
        // An order without a price: the report has a finding to list.
        db.addOrder(QDateTime(c.now.date().addDays(-10), QTime(8, 0)), QStringLiteral("S"), QStringLiteral("K"),
                    {{"A1", "0", "0"}});
        testsupport::Scripted s;
        s.expectFile({false, QString(), 1});
        // Each nested script is registered before the key that opens its dialog: the parameters
        // dialog, then the preview, then the print dialog.
        s.expectDialog([&](QDialog &d) {
            QApplication::setActiveWindow(&d);
            child<QComboBox>(d, "dcMiesiac")->setFocus();
            s.expectDialog([&](QDialog &preview) {
                QApplication::setActiveWindow(&preview);
                EXPECT_EQ(preview.windowTitle(), QStringLiteral("Weryfikacja wniosków - Lista błędów"));
                s.expectDialog([&](QDialog &print) {
                    QApplication::setActiveWindow(&print);
                    auto *printers = child<QComboBox>(print, "cbPrinters");
                    // At most 20 Tabs to reach the printer box; the assert stops the script if it
                    // is never reached.
                    for (int i = 0; i < 20 && QApplication::focusWidget() != printers; ++i)
                        keyIn(print, Qt::Key_Tab);
                    ASSERT_EQ(QApplication::focusWidget(), printers);
                    keyIn(print, Qt::Key_End);
                    ASSERT_EQ(printers->currentText(), printing::PdfTargetName);
                    keyIn(print, Qt::Key_Return);
                });
                // Printing ends in the save question; Escape then closes the preview, and the
                // outer script goes on after 761.
                testsupport::pressAccelerator(preview, Qt::Key_P);
                keyIn(preview, Qt::Key_Escape);
            });
            // Return opens the preview, whose script runs to its end before Escape closes the
            // parameters dialog.
            keyIn(d, Qt::Key_Return);
            keyIn(d, Qt::Key_Escape);
        });
        dlgWeryfikacja dialog;
        dialog.Init();
        ASSERT_EQ(s.fileQuestions().size(), 1u);
        EXPECT_TRUE(s.fileQuestions()[0].save);
        EXPECT_EQ(s.fileQuestions()[0].fileName.toStdString(), c.proposed);
        // Clears the orders so that the next case lists only the order it adds.
        db.conn().execute(QStringLiteral("Delete From T_WNIOSKI_POZYCJE"));
        db.conn().execute(QStringLiteral("Delete From T_WNIOSKI"));
    }
}

// No report 4711 is added, so building the statement finds no data: a warning, and the dialog
// stays open.
TEST_F(Dialogs, StatementFailureIsShownAndTheDialogStaysOpen)
{
    testsupport::Scripted s;
    s.expectMessage(QStringLiteral("Brak danych na raport!"), ui::MsgOk, ui::MsgWarning);
    s.expectDialog([&](QDialog &d) {
        QApplication::setActiveWindow(&d);
        child<QComboBox>(d, "dcFilie")->setFocus();
        key(Qt::Key_Return);
        EXPECT_TRUE(d.isVisible());
        d.reject();
    });
    dlgWydrukParametry dialog;
    dialog.Init(4711, 1, 0, 2007);
    EXPECT_TRUE(shown.empty());
}

// Without T_Oddzialy the branch list cannot be read: one warning, and no dialog is scripted, so
// none may open.
TEST_F(Dialogs, BranchListFailureIsShownAndTheDialogNeverOpens)
{
    db.conn().execute(QStringLiteral("Drop Table T_Oddzialy"));
    testsupport::Scripted s;
    s.expectMessage(QStringLiteral("Wystąpił błąd podczas wczytywania listy oddziałów!"), ui::MsgOk, ui::MsgWarning);
    dlgWydrukParametry dialog;
    dialog.Init(1, 0, 0, 2007);
    EXPECT_TRUE(shown.empty());
}

TEST_F(Dialogs, SortChoiceOutsideAByteLeavesTheDialogUnshown)
{
    testsupport::Scripted s;  // any dialog or message would fail the test
    dlgWydrukParametry dialog;
    // 256 is one past the largest value a byte holds, 255; the refusal is written to the error log
    // under dlgWydrukParametry.Init.
    dialog.Init(1, 0, 256, 2007);
    EXPECT_TRUE(shown.empty());
    QFile log(DataFolder::file(QStringLiteral("Error.Log")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(log.readAll()).contains(QStringLiteral("dlgWydrukParametry.Init")));
}

// On 2007-03-20 the dialog proposes March 2007; Return previews the month's findings with the
// dialog open, Escape closes it, and Cancel() then reports true.
TEST_F(Dialogs, VerificationOpensOnTodayAndPreviewsTheMonth)
{
    db.setNow(QDateTime(QDate(2007, 3, 20), QTime(9, 0)));
    db.addOrder(QDateTime(QDate(2007, 3, 2), QTime(8, 0)), QStringLiteral("S"), QStringLiteral("K"), {{"A1", "0", "0"}});
    testsupport::Scripted s;
    s.expectDialog([&](QDialog &d) {
        QApplication::setActiveWindow(&d);
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Weryfikacja wniosków"));
        auto *miesiac = child<QComboBox>(d, "dcMiesiac");
        miesiac->setFocus();
        EXPECT_EQ(miesiac->currentText(), QStringLiteral("Marzec"));
        EXPECT_EQ(child<InNumeric>(d, "txtRok")->text(), QStringLiteral("2007"));
        key(Qt::Key_Return);
        EXPECT_TRUE(d.isVisible());
        key(Qt::Key_Escape);
        EXPECT_FALSE(d.isVisible());
    });
    dlgWeryfikacja dialog;
    dialog.Init();
    EXPECT_TRUE(dialog.Cancel());
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, QStringLiteral("Weryfikacja wniosków - Lista błędów"));
    EXPECT_EQ(shown[0].okres, QStringLiteral("Rozliczenie za miesiąc Marzec 2007 r."));
    // One order whose price is 0 gives one finding.
    EXPECT_EQ(shown[0].kody.size(), 1);
}

// Empty, 1789 and 2100 are refused with an information; 1790 is accepted but finds no data; 2007
// has a priced order and finds nothing wrong.
TEST_F(Dialogs, VerificationYearBoundsAndMessages)
{
    db.setNow(QDateTime(QDate(2007, 3, 20), QTime(9, 0)));
    struct Case {
        const char *rok;
        const char *message;
        int style;
    } cases[] = {{"", "Podano niepoprawny rok", ui::MsgInformation},
                 {"1789", "Podano niepoprawny rok", ui::MsgInformation},
                 {"2100", "Podano niepoprawny rok", ui::MsgInformation},
                 {"1790", "Brak danych na raport!", ui::MsgWarning},
                 {"2007", "Wnioski poprawne.", ui::MsgWarning}};
    // A price of 5.00 leaves this order without a finding, so March 2007 ends in "Wnioski
    // poprawne." rather than a preview.
    db.addOrder(QDateTime(QDate(2007, 3, 2), QTime(8, 0)), QStringLiteral("S"), QStringLiteral("K"), {{"A1", "5.00", "0"}});
    testsupport::Scripted s;
    for (const Case &c : cases)
        s.expectMessage(QString::fromUtf8(c.message), ui::MsgOk, c.style);
    s.expectDialog([&](QDialog &d) {
        QApplication::setActiveWindow(&d);
        child<QComboBox>(d, "dcMiesiac")->setFocus();
        // Tab moves from the month box to the year box.
        key(Qt::Key_Tab);
        auto *rok = child<InNumeric>(d, "txtRok");
        for (const Case &c : cases) {
            SCOPED_TRACE(c.rok);
            // A refused year keeps the focus in the box.
            ASSERT_EQ(QApplication::focusWidget(), rok);
            // Select all and Delete empty the box before the next year is typed.
            key(Qt::Key_A, Qt::ControlModifier);
            key(Qt::Key_Delete);
            QTest::keyClicks(rok, QString::fromLatin1(c.rok));
            key(Qt::Key_Return);
            EXPECT_TRUE(d.isVisible());
        }
        d.reject();
    });
    dlgWeryfikacja dialog;
    dialog.Init();
    EXPECT_TRUE(shown.empty());
}

}  // namespace
