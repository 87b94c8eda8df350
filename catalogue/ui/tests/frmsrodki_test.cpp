/*
 * Exercises frmSrodki in both work modes, its grid delegate and the dictionary import, with the
 * same scripted dialogs and message answers. Show and Init return only after the window closes.
 * SetUp stores three active items, in groups 0, 3 and 2, plus the inactive X09, which no list here
 * shows. kula is the id of A01, the item the picker hands back.
 */
#include "catalogue/tests/cataloguedb.h"
#include "catalogue/ui/frmsrodki.h"
#include "catalogue/ui/srodkigriddelegate.h"
#include "platform/recordset/recordsetmodel.h"
#include "testsupport/scripted.h"
#include "testsupport/uitest.h"
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using cataloguetest::CatalogueDb;
using testsupport::child;
using testsupport::column;
using testsupport::shownCaptions;

namespace {

class FrmSrodkiTest : public ::testing::Test {
protected:
    CatalogueDb db;
    testsupport::Scripted s;
    std::int32_t kula = 0;

    void SetUp() override
    {
        db.setSettings(7);
        db.addItem({QStringLiteral("K02"), QStringLiteral("Kula łokciowa"), "0", "1", "1234.5", "2", "R.K02", "36.18"});
        kula = db.addItem({QStringLiteral("A01"), QStringLiteral("Aparat słuchowy"), "3", "1", "2500", "1", {}, "37.18"});
        db.addItem({QStringLiteral("B03"), QStringLiteral("Okulary"), "2", "1", "80", "1", {}, "35.18"});
        db.addItem({QStringLiteral("X09"), QStringLiteral("Usunięty"), "0", "0"});
    }

    static QTableView *grid(QDialog &d) { return child<QTableView>(d, "dgSrodki"); }
    static RecordsetModel *model(QDialog &d) { return static_cast<RecordsetModel *>(grid(d)->model()); }
    static QStringList codes(QDialog &d) { return column(*grid(d), QStringLiteral("Kod")); }
    // Makes a row current through the view's index. The window follows by moving the recordset, so
    // lbOpis and recordset()->value then describe that row.
    static void goTo(QDialog &d, const QString &kod)
    {
        const int row = int(codes(d).indexOf(kod));
        ASSERT_GE(row, 0) << kod.toStdString();
        grid(d)->setCurrentIndex(model(d)->index(row, 2));
    }
    // Unlike the dialog test's choose helper it emits no activated, so the window must react to
    // the index change alone.
    static void chooseGroup(QDialog &d, const char *grupa)
    {
        auto *combo = child<QComboBox>(d, "dcGrupySrodkow");
        combo->setCurrentIndex(combo->findData(QLatin1String(grupa)));
    }
};

}  // namespace

TEST_F(FrmSrodkiTest, BrowserModeListsTheActiveItemsByCode)
{
    s.expectDialog([](QDialog &d) {
        EXPECT_EQ(d.windowTitle(), "Środki pomocnicze i przedmioty");
        EXPECT_EQ(shownCaptions(*grid(d)), QStringList({" ", "Kod", "Opis", "Limit cenowy", "% refundacji", "Limit ilościowy",
                                                        "Kod wg rozp.", "Kod świadcz."}));
        // Only active items appear, ordered by code, and the first row's description fills lbOpis.
        EXPECT_EQ(codes(d), QStringList({"A01", "B03", "K02"}));
        EXPECT_EQ(child<QLabel>(d, "lbOpis")->text(), "Aparat słuchowy");
        EXPECT_FALSE(child<QPushButton>(d, "cmdSelect")->isVisibleTo(&d));
        EXPECT_TRUE(child<QPushButton>(d, "cmdView")->isEnabled());
        // The dash entry means every group; its data is "-1", as a later test chooses it.
        EXPECT_EQ(child<QComboBox>(d, "dcGrupySrodkow")->currentText(), "-----------");

        // The number columns as the grid paints them.
        const int limit = model(d)->recordset()->fieldIndex(QStringLiteral("LimitCeny"));
        auto *delegate = qobject_cast<SrodkiGridDelegate *>(grid(d)->itemDelegateForColumn(limit));
        ASSERT_TRUE(delegate);
        EXPECT_EQ(delegate->format(), SrodkiGridDelegate::Format::Kwota);
        goTo(d, QStringLiteral("K02"));
        EXPECT_EQ(child<QLabel>(d, "lbOpis")->text(), "Kula łokciowa");
        // 1234.5 is painted as "1 234,50 zł", with a non-breaking space between the digit groups.
        EXPECT_EQ(SrodkiGridDelegate::text(SrodkiGridDelegate::Format::Kwota, model(d)->recordset()->value(QStringLiteral("LimitCeny"))),
                  QStringLiteral("1\u00a0234,50 zł"));

        // A second header click reverses the order.
        const int kod = model(d)->recordset()->fieldIndex(QStringLiteral("Kod"));
        QTest::mouseClick(grid(d)->horizontalHeader()->viewport(), Qt::LeftButton, {},
                          QPoint(grid(d)->horizontalHeader()->sectionViewportPosition(kod) + 5, 5));
        EXPECT_EQ(codes(d), QStringList({"K02", "B03", "A01"}));
        QTest::keyClick(grid(d), Qt::Key_Escape);
        EXPECT_FALSE(d.isVisible());
    });
    frmSrodki w;
    w.setworkMode(1);
    w.Show();
    // Browser mode chooses nothing: Cancel stays true and no item is handed back.
    EXPECT_TRUE(w.Cancel());
    EXPECT_FALSE(w.srodekProps());
}

TEST(SrodkiGridDelegate, FormatsTheNumberColumns)
{
    using F = SrodkiGridDelegate::Format;
    // Currency raw values carry four decimals. Raw 12345678901 is 1234567.8901, shown rounded to
    // two places with two group breaks; raw 5 is 0.0005 and shows as 0,00.
    EXPECT_EQ(SrodkiGridDelegate::text(F::Kwota, Value(Currency::fromRaw(12345678901))), QStringLiteral("1\u00a0234\u00a0567,89 zł"));
    EXPECT_EQ(SrodkiGridDelegate::text(F::Kwota, Value(Currency::fromRaw(5))), QStringLiteral("0,00 zł"));
    EXPECT_EQ(SrodkiGridDelegate::text(F::Kwota, Value::null()), "");
    EXPECT_EQ(SrodkiGridDelegate::text(F::Procent, Value(Currency::fromWhole(70))), "70,00");
    // A quantity drops its trailing zeros, and a whole one loses its comma too.
    EXPECT_EQ(SrodkiGridDelegate::text(F::Ilosc, Value(*Decimal::parse("2.5000"))), "2,5");
    EXPECT_EQ(SrodkiGridDelegate::text(F::Ilosc, Value(*Decimal::parse("3.0000"))), "3");
}

TEST_F(FrmSrodkiTest, AnEmptyCatalogueKeepsTheDesignedHeadersAndChoosesNothing)
{
    db.conn().execute(QStringLiteral("Delete From T_PRZEDMIOTY"));
    s.expectDialog([](QDialog &d) {
        EXPECT_TRUE(codes(d).isEmpty());
        // With no rows, the last three captions keep their spelling without Polish letters, where
        // a filled grid shows "ilościowy" and "świadcz.".
        EXPECT_EQ(shownCaptions(*grid(d)).mid(5, 3), QStringList({"Limit ilosciowy", "Kod wg rozp.", "Kod swiadcz."}));
        EXPECT_EQ(child<QLabel>(d, "lbOpis")->text(), "");
        EXPECT_FALSE(child<QPushButton>(d, "cmdView")->isEnabled());
        // Choosing on an empty list still closes with Cancel false, but no item is handed back.
        child<QPushButton>(d, "cmdSelect")->click();
        EXPECT_FALSE(d.isVisible());
    });
    frmSrodki w;
    w.Init(QString(), 0);
    EXPECT_FALSE(w.Cancel());
    EXPECT_FALSE(w.srodekProps());

    s.expectDialog([](QDialog &d) {
        QTest::keyClick(grid(d), Qt::Key_Return);  // browser mode: nothing to show
        EXPECT_TRUE(d.isVisible());
        d.close();
    });
    frmSrodki browser;
    browser.setworkMode(1);
    browser.Show();
}

TEST_F(FrmSrodkiTest, ThePickerOpensFilteredAndHandsBackTheChosenItem)
{
    // Each way of leaving the picker runs against a fresh window; only Esc leaves Cancel true.
    const struct {
        const char *name;
        std::function<void(QDialog &)> act;
        bool cancel;
    } ways[] = {
        {"Enter", [](QDialog &d) { QTest::keyClick(child<QLineEdit>(d, "txtSearch"), Qt::Key_Return); }, false},
        {"Wybierz", [](QDialog &d) { child<QPushButton>(d, "cmdSelect")->click(); }, false},
        {"double-click", [](QDialog &d) { QTest::mouseDClick(grid(d)->viewport(), Qt::LeftButton, {}, QPoint(40, 5)); }, false},
        {"Esc", [](QDialog &d) { QTest::keyClick(child<QComboBox>(d, "dcGrupySrodkow"), Qt::Key_Escape); }, true},
    };
    for (const auto &way : ways) {
        SCOPED_TRACE(way.name);
        s.expectDialog([&](QDialog &d) {
            EXPECT_EQ(child<QLineEdit>(d, "txtSearch")->text(), "a0");
            EXPECT_EQ(codes(d), QStringList({"A01"}));
            EXPECT_TRUE(child<QPushButton>(d, "cmdSelect")->isVisibleTo(&d));
            way.act(d);
            EXPECT_FALSE(d.isVisible());
        });
        frmSrodki w;
        // The search text arrives padded and in lower case, yet shows trimmed and narrows the list
        // to A01 alone.
        w.Init(QStringLiteral(" a0 "), 0);
        EXPECT_EQ(w.Cancel(), way.cancel);
        if (way.cancel) {
            EXPECT_FALSE(w.srodekProps());
        } else {
            ASSERT_TRUE(w.srodekProps());
            // The handed-back record is loaded from the catalogue, so its description and price
            // limit match the stored row.
            EXPECT_EQ(w.srodekProps()->id(), kula);
            EXPECT_EQ(w.srodekProps()->Opis(), "Aparat słuchowy");
            EXPECT_EQ(w.srodekProps()->LimitCeny(), Currency::fromWhole(2500));
        }
    }
}

TEST_F(FrmSrodkiTest, GroupsReloadAndTheSearchNarrowsInMemory)
{
    s.expectDialog([this](QDialog &d) {
        auto *search = child<QLineEdit>(d, "txtSearch");
        search->setText(QStringLiteral("o"));
        // Every active description contains an "o", so the first search keeps all three rows.
        QTest::keyClick(search, Qt::Key_F3);
        EXPECT_EQ(codes(d), QStringList({"A01", "B03", "K02"}));
        search->setText(QStringLiteral("OKU"));
        // F3 sent to the window itself searches too, and case does not matter: "OKU" finds
        // Okulary.
        QTest::keyClick(&d, Qt::Key_F3);
        EXPECT_EQ(codes(d), QStringList({"B03"}));
        EXPECT_EQ(child<QLabel>(d, "lbOpis")->text(), "Okulary");

        // A group is read from the database again; the search stays applied.
        db.addItem({QStringLiteral("B04"), QStringLiteral("Okulary do bliży"), "2"});
        chooseGroup(d, "2");
        EXPECT_EQ(codes(d), QStringList({"B03", "B04"}));
        chooseGroup(d, "0");
        // Group 0 holds only K02 among active items, which the kept search "OKU" rules out.
        EXPECT_TRUE(codes(d).isEmpty());
        search->clear();
        child<QPushButton>(d, "cmdSearch")->click();
        EXPECT_EQ(codes(d), QStringList({"K02"}));
        // The "-1" entry lists every group again, now with B04.
        chooseGroup(d, "-1");
        EXPECT_EQ(codes(d), QStringList({"A01", "B03", "B04", "K02"}));
        d.close();
    });
    frmSrodki w;
    w.setworkMode(1);
    w.Show();
}

TEST_F(FrmSrodkiTest, ShowOpensTheItemAndTheGridKeepsTheOldValuesUntilReloaded)
{
    s.expectDialog([](QDialog &d) {
        goTo(d, QStringLiteral("K02"));
        child<QPushButton>(d, "cmdView")->click();
        // The saved group shows once the list is read again.
        chooseGroup(d, "1");
        // K02 appears under group 1, so the dialog's save reached the database.
        EXPECT_EQ(codes(d), QStringList({"K02"}));
        d.close();
    });
    s.expectDialog([](QDialog &dlg) {
        EXPECT_EQ(dlg.windowTitle(), "Środek ortopedyczny");
        EXPECT_EQ(child<QLineEdit>(dlg, "txtKod")->text(), "K02");
        auto *grupa = child<QComboBox>(dlg, "dcGrupySrodkow");
        grupa->setCurrentIndex(grupa->findData(QStringLiteral("1")));
        dlg.close();  // asks; Yes; then the period is missing (answered Yes)
        EXPECT_TRUE(dlg.isVisible());
        dlg.close();  // saved already: saves again without asking and closes
        EXPECT_FALSE(dlg.isVisible());
    });
    s.expectMessage(QStringLiteral("Czy chcesz zapisać zmiany?"), ui::MsgYes, 35);
    // The period question comes twice, once for each save.
    s.expectMessage(QStringLiteral("Nie podano długości okresu."), ui::MsgYes, 36);
    s.expectMessage(QStringLiteral("Nie podano długości okresu."), ui::MsgYes, 36);
    frmSrodki w;
    w.setworkMode(1);
    w.Show();
    // The group chosen in the dialog is stored in Rodzaj.
    EXPECT_EQ(db.column(QStringLiteral("K02"), QStringLiteral("Rodzaj")), "1");
}

TEST_F(FrmSrodkiTest, AFailedLoadShowsItsReasonAndAnEmptyGrid)
{
    db.conn().exec(QStringLiteral("DROP TABLE T_PRZEDMIOTY"));
    // Only the start of the message is queued, and the window still opens after it.
    s.expectMessage(QStringLiteral("Wystąpił błąd podczas wczytywania listy przedmiotów (środków)!\n["), ui::MsgOk, 48);
    s.expectDialog([](QDialog &d) {
        EXPECT_TRUE(codes(d).isEmpty());
        // All eight columns keep their captions with no rows at all.
        EXPECT_EQ(shownCaptions(*grid(d)).size(), 8);
        EXPECT_FALSE(child<QPushButton>(d, "cmdView")->isEnabled());
        d.close();
    });
    frmSrodki w;
    w.setworkMode(1);
    w.Show();
}

namespace {

// Writes a dictionary file into a temporary folder. Each call overwrites the same slownik.xml, so
// a later call can swap the contents under a path already queued.
class FrmSrodkiImportTest : public FrmSrodkiTest {
protected:
    QTemporaryDir dir;
    QString file(const QByteArray &xml)
    {
        QFile f(dir.filePath(QStringLiteral("slownik.xml")));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(xml);
        return f.fileName();
    }
    static void import(QDialog &d) { child<QPushButton>(d, "cmdImport")->click(); }
};

// A header with branch code 3 and two items: N01 is new, while K02 already exists and gets a new
// name.
const QByteArray kDictionary = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<slownik><naglowek kod-oddzialu=\"3\">\n"
                               "<przedmiot kod=\"N01\" nazwa=\"Nowy\" typ_przedmiotu=\"PO\" aktywny=\"A\"/>\n"
                               "<przedmiot kod=\"K02\" nazwa=\"Kula nowa\" typ_przedmiotu=\"PO\" aktywny=\"A\"/>\n"
                               "</naglowek></slownik>\n";

}  // namespace

TEST_F(FrmSrodkiImportTest, ImportsAfterTheQuestionAndReloads)
{
    const QString path = file(kDictionary);
    s.expectFile({true, path, 1});
    // The header's branch code 3 is shown as "03 - Lubelski" in the question.
    s.expectMessage(QStringLiteral("Środki zostały wyeksportowane przez wojewódzki oddział JUV: 03 - Lubelski\n"
                                   "Operacja doda i zaktualizuje istniejące pozycje w kartotece środków pomocniczych.\n"
                                   "Kontynuować import?"),
                    ui::MsgYes, 36);
    s.expectMessage(QStringLiteral("Import przedmiotów pomocniczych zakończony pomyślnie."), ui::MsgOk, 64);
    s.expectDialog([this](QDialog &d) {
        auto *pb = child<QProgressBar>(d, "pb");
        int highest = 0;
        // Records the highest value the bar reaches while the import runs, because the bar is
        // hidden again once import returns.
        QObject::connect(pb, &QProgressBar::valueChanged, [&highest](int v) { highest = std::max(highest, v); });
        import(d);
        EXPECT_EQ(highest, 5);
        // The progress box is hidden after the import but keeps its title.
        EXPECT_FALSE(child<QGroupBox>(d, "frm_pb")->isVisible());
        EXPECT_EQ(child<QGroupBox>(d, "frm_pb")->title(), "Trwa import środków pomocniczych ...");
        // The grid is reloaded: N01 appears, and K02 takes its description from the file.
        EXPECT_EQ(codes(d), QStringList({"A01", "B03", "K02", "N01"}));
        EXPECT_EQ(db.column(QStringLiteral("K02"), QStringLiteral("Opis")), "Kula nowa");
        d.close();
    });
    frmSrodki w;
    w.setworkMode(1);
    w.Show();
    ASSERT_EQ(s.fileQuestions().size(), 1u);
    EXPECT_FALSE(s.fileQuestions()[0].save);
    EXPECT_EQ(s.fileQuestions()[0].filter, "Pliki środków (*.xml)|*.xml");
    // The one start folder of every file question: nothing chosen yet in this run, so the
    // documents folder (or home without one), never the data or the program's folder.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    EXPECT_EQ(s.fileQuestions()[0].initialDir, QFileInfo(documents).isDir() ? documents : QDir::homePath());
}

TEST_F(FrmSrodkiImportTest, EndsWithoutReloadOnARefusalOrANo)
{
    // A file without the header element fails before any question about continuing.
    const QString bad = file("<slownik><przedmiot kod=\"N01\"/></slownik>");
    s.expectFile({true, bad, 1});
    s.expectMessage(QStringLiteral("Niepoprawny format pliku: ") + bad + QStringLiteral(" !\nNie odnaleziono nagłówka!"),
                    ui::MsgOk, 48);
    s.expectDialog([this](QDialog &d) {
        // C01 is stored directly, and only a reload can show it, so its absence after each import
        // proves that no reload took place.
        db.addItem({QStringLiteral("C01"), QStringLiteral("z boku")});
        import(d);
        EXPECT_EQ(codes(d), QStringList({"A01", "B03", "K02"}));
        file(kDictionary);
        s.expectFile({true, dir.filePath(QStringLiteral("slownik.xml")), 1});
        s.expectMessage(QStringLiteral("Kontynuować import?"), ui::MsgNo, 36);
        import(d);
        EXPECT_EQ(codes(d), QStringList({"A01", "B03", "K02"}));
        // Five rows: the four from SetUp and C01, with N01 never added after the No.
        EXPECT_EQ(db.items(), 5);
        // A cancelled file question still reloads.
        s.expectFile({false, QString(), 1});
        import(d);
        EXPECT_EQ(codes(d), QStringList({"A01", "B03", "C01", "K02"}));
        d.close();
    });
    frmSrodki w;
    w.setworkMode(1);
    w.Show();
}

TEST_F(FrmSrodkiImportTest, AFailedImportIsShownAsAWarningAndChangesNothing)
{
    // The second item's code makes the import fail after N01 has been read.
    const QString path = file("<slownik><naglowek kod-oddzialu=\"7\">"
                              "<przedmiot kod=\"N01\"/><przedmiot kod=\"ZBYT-DLUGI-KOD-123\"/></naglowek></slownik>");
    s.expectFile({true, path, 1});
    s.expectMessage(QStringLiteral("Kontynuować import?"), ui::MsgYes, 36);
    s.expectMessage(QStringLiteral("Wystąpił błąd podczas importu z pliku: ") + path, ui::MsgOk, 48);
    s.expectDialog([](QDialog &d) {
        import(d);
        EXPECT_FALSE(child<QGroupBox>(d, "frm_pb")->isVisible());
        // The list and the item count stay as they were: N01, read before the failing item, was
        // not kept either.
        EXPECT_EQ(codes(d), QStringList({"A01", "B03", "K02"}));
        d.close();
    });
    frmSrodki w;
    w.setworkMode(1);
    w.Show();
    EXPECT_EQ(db.items(), 4);
}
