/*
 * Tests the patient list window frmPacjenci in its two modes. In register mode (setworkMode(1)
 * then Show) the window offers edit, add, delete, change history and orders, driven by the keys
 * F3, F6, F7, F8, Enter and Delete. In picker mode (Init with search text) it hands back the
 * chosen patient through pacjentProps. SetUp seeds four patients, and three of them appear in the
 * lists. Each F6 or F7 opens a patient dialog that the test scripts after the list's own callback.
 * Several tests hold on to the recordset pointer, a persistent index and a modelReset spy to show
 * that saving updates rows in place.
 */
#include "patients/tests/patientsdb.h"
#include "patients/ui/frmpacjenci.h"
#include "platform/recordset/recordsetmodel.h"
#include "testsupport/scripted.h"
#include "testsupport/uitest.h"
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPersistentModelIndex>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using testsupport::child;
using testsupport::type;
using testsupport::column;
using testsupport::shownCaptions;
using patientstest::PatientsDb;

namespace {

class FrmPacjenciTest : public ::testing::Test {
protected:
    PatientsDb db;
    testsupport::Scripted s;
    std::int32_t nowak = 0;
    std::int32_t kowal = 0;
    std::int32_t bezPesel = 0;

    void SetUp() override
    {
        nowak = db.add({QStringLiteral("44051401359"), QStringLiteral("NOWAK"), QStringLiteral("JAN"), QStringLiteral("GDAŃSK"),
                        QStringLiteral("DŁUGA 5"), QStringLiteral("80-001"), QStringLiteral("IB")});
        kowal = db.add({QStringLiteral("02070803628"), QStringLiteral("KOWAL"), QStringLiteral("EWA"), QStringLiteral("ŁÓDŹ")});
        bezPesel = db.add({QStringLiteral("00000000000"), QStringLiteral("ANONIM"), QStringLiteral("ADAM")});
        // The fourth patient, given a validPesel value and a last value of "0", is never listed,
        // yet patients() counts it. After one deletion, 4 - 1 leaves 3.
        db.add({patientstest::validPesel(5550001), QStringLiteral("USUNIĘTY"), QStringLiteral("X"), {}, {}, {}, QStringLiteral("U"),
                QStringLiteral("0")});
    }
    // The orders hook is set through a static call, so it is cleared after every test to keep one
    // test's hook out of the next.
    void TearDown() override { frmPacjenci::setOrdersWindow({}); }

    static QTableView *grid(QDialog &d) { return child<QTableView>(d, "dgPacjenci"); }
    // The cast relies on the grid's model being a RecordsetModel, whose recordset the tests read
    // and spy on.
    static RecordsetModel *model(QDialog &d) { return static_cast<RecordsetModel *>(grid(d)->model()); }
    // Makes the grid stand on the patient with the surname.
    static void goTo(QDialog &d, const QString &nazwisko)
    {
        // Finds the row by the displayed surname column and sets the current index in column 1.
        // The ASSERT only ends this helper, not the calling test.
        const int row = int(column(*grid(d), QStringLiteral("Nazwisko")).indexOf(nazwisko));
        ASSERT_GE(row, 0) << nazwisko.toStdString();
        grid(d)->setCurrentIndex(model(d)->index(row, 1));
    }
    // Clicks the grid's header on the surname, as a user sorts by it (twice: descending).
    static void clickSurnameHeader(QDialog &d)
    {
        QHeaderView *header = grid(d)->horizontalHeader();
        // The header section is picked by the recordset's field index, so this assumes the view's
        // columns follow the recordset's field order. The click lands 5 px into that section, at
        // half the header's height.
        const int nazwisko = model(d)->recordset()->fieldIndex(QStringLiteral("Nazwisko"));
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(nazwisko) + 5, header->height() / 2));
    }
    static QString current(QDialog &d, const char *field)
    {
        // Reads the recordset's current row, which the tests show follows the grid's current
        // index.
        return model(d)->recordset()->value(QLatin1String(field)).toDisplayString();
    }
    // Types over the whole text of a line of the patient dialog, as Shift+Home selects it.
    static void retypeLine(QLineEdit *line, const QString &text)
    {
        // End followed by Shift+Home selects the whole line, so the typed text replaces it instead
        // of being appended.
        QTest::keyClick(line, Qt::Key_End);
        QTest::keyClick(line, Qt::Key_Home, Qt::ShiftModifier);
        type(line, text);
    }
    int patients()
    {
        // Gives -1 when the count query yields no value, so a failed query cannot pass as a real
        // count.
        return int(db.conn().scalar(QStringLiteral("Select Count(*) From T_PACJENCI")).toInt64().value_or(-1));
    }
};

}  // namespace

// Register mode lists the three listed patients in insertion order with the first one current.
// Select is hidden there, and Wnioski is shown but disabled because no orders hook is set.
TEST_F(FrmPacjenciTest, RegisterModeListsTheActivePatients)
{
    s.expectDialog([](QDialog &d) {
        EXPECT_EQ(d.windowTitle(), "Pacjenci");
        EXPECT_EQ(shownCaptions(*grid(d)),
                  QStringList({"PESEL", "Nazwisko", "Imię", "Upr.", "Miasto", "Ulica", "Kod poczt."}));
        EXPECT_EQ(column(*grid(d), "Nazwisko"), QStringList({"NOWAK", "KOWAL", "ANONIM"}));
        EXPECT_EQ(current(d, "Nazwisko"), "NOWAK");
        EXPECT_FALSE(child<QPushButton>(d, "cmdSelect")->isVisibleTo(&d));
        EXPECT_TRUE(child<QPushButton>(d, "btnHistoriaZmian")->isVisibleTo(&d));
        // Without the orders screens there is no order list to open.
        EXPECT_TRUE(child<QPushButton>(d, "cmdWnioski")->isVisibleTo(&d));
        EXPECT_FALSE(child<QPushButton>(d, "cmdWnioski")->isEnabled());
        QTest::keyClick(grid(d), Qt::Key_Escape);
        EXPECT_FALSE(d.isVisible());
    });
    frmPacjenci w;
    w.setworkMode(1);
    w.Show();
    // Escape closes the register, and Cancel is false.
    EXPECT_FALSE(w.Cancel());
}

TEST_F(FrmPacjenciTest, EnterEditsTheCurrentPatientAndTheListFollows)
{
    s.expectDialog([this](QDialog &d) {
        goTo(d, QStringLiteral("KOWAL"));
        // Enter in the empty search box opens the current patient, KOWAL. After the save the list
        // shows the new city in KOWAL's row and KOWAL stays current.
        QTest::keyClick(child<QLineEdit>(d, "txtSearch"), Qt::Key_Return);
        EXPECT_EQ(column(*grid(d), "Miasto"), QStringList({"GDAŃSK", "SOPOT", ""}));
        EXPECT_EQ(current(d, "Id").toInt(), kowal);
        goTo(d, QStringLiteral("NOWAK"));
        // The third dialog is closed with Anuluj without changes, so no save question is queued.
        QTest::keyClick(grid(d), Qt::Key_F6);
        d.close();
    });
    s.expectDialog([](QDialog &dlg) {
        EXPECT_EQ(dlg.windowTitle(), "Dane personalne pacjenta");
        EXPECT_EQ(child<QLineEdit>(dlg, "txtNazwisko")->text(), "KOWAL");
        child<QLineEdit>(dlg, "txtMiasto")->setText(QStringLiteral("SOPOT"));
        child<QPushButton>(dlg, "cmdZapisz")->click();
    });
    s.expectDialog([](QDialog &dlg) {
        EXPECT_EQ(child<QLineEdit>(dlg, "txtNazwisko")->text(), "NOWAK");
        child<QPushButton>(dlg, "cmdAnuluj")->click();
    });
    frmPacjenci w;
    w.setworkMode(1);
    w.Show();
}

TEST_F(FrmPacjenciTest, AddWithSaveAndNewRefreshesTheListBehindTheDialog)
{
    s.expectDialog([](QDialog &d) {
        QTest::keyClick(&d, Qt::Key_F7);
        // The list has no sort, so saved patients are added after the seeded ones in the order
        // they were saved.
        EXPECT_EQ(column(*grid(d), "Nazwisko"), QStringList({"NOWAK", "KOWAL", "ANONIM", "WIŚNIEWSKA", "ZIELIŃSKI"}));
        d.close();
    });
    s.expectDialog([](QDialog &dlg) {
        auto *parentList = static_cast<QDialog *>(dlg.parentWidget());
        type(child<QLineEdit>(dlg, "txtPesel"), QStringLiteral("90010112349"));
        type(child<QLineEdit>(dlg, "txtNazwisko"), QStringLiteral("Wiśniewska"));
        type(child<QLineEdit>(dlg, "txtImie"), QStringLiteral("Ola"));
        // The first save already shows WIŚNIEWSKA in the list behind the still open dialog. The
        // form then resets to its defaults, including the entitlement and the "Brak danych"
        // labels.
        QTest::keyClick(child<QLineEdit>(dlg, "txtImie"), Qt::Key_Return);  // "Zapisz i Nowy"
        EXPECT_TRUE(dlg.isVisible());
        EXPECT_EQ(column(*grid(*parentList), "Nazwisko"), QStringList({"NOWAK", "KOWAL", "ANONIM", "WIŚNIEWSKA"}));
        EXPECT_EQ(child<QLineEdit>(dlg, "txtNazwisko")->text(), "");
        EXPECT_EQ(child<QLineEdit>(dlg, "txtPesel")->text(), "");
        EXPECT_EQ(child<QComboBox>(dlg, "dcUprawnienia")->currentText(), "Ubezpieczony");
        EXPECT_EQ(child<QLabel>(dlg, "lblModyfikowal")->text(), "Brak danych");
        EXPECT_EQ(child<QLabel>(dlg, "lblDataModyfikacji")->text(), "Brak danych");
        type(child<QLineEdit>(dlg, "txtPesel"), QStringLiteral("00000000000"));
        type(child<QLineEdit>(dlg, "txtNazwisko"), QStringLiteral("Zieliński"));
        type(child<QLineEdit>(dlg, "txtImie"), QStringLiteral("Piotr"));
        child<QPushButton>(dlg, "cmdSaveAndNew")->click();
        child<QPushButton>(dlg, "cmdAnuluj")->click();
    });
    frmPacjenci w;
    w.setworkMode(1);
    w.Show();
    // Four seeded patients plus the two added ones make six.
    EXPECT_EQ(patients(), 6);
}

TEST_F(FrmPacjenciTest, DeleteAsksAndKeepsPatientsWithOrders)
{
    db.addOrder(QStringLiteral("02070803628"), QStringLiteral("0"));  // a deleted order still counts
    db.addOrder(QStringLiteral("00000000000"));
    s.expectDialog([this](QDialog &d) {
        goTo(d, QStringLiteral("NOWAK"));
        QTest::keyClick(&d, Qt::Key_F8);  // answered No
        goTo(d, QStringLiteral("KOWAL"));
        QTest::keyClick(grid(d), Qt::Key_Delete);
        goTo(d, QStringLiteral("ANONIM"));
        child<QPushButton>(d, "cmdDelete")->click();
        EXPECT_EQ(column(*grid(d), "Nazwisko"), QStringList({"NOWAK", "KOWAL"}));
        d.close();
    });
    // The four answers match, in turn: F8 on NOWAK (No), Delete on KOWAL (Yes, then refused
    // because of its order), and cmdDelete on ANONIM (Yes). Only ANONIM leaves the list.
    s.expectMessage(QStringLiteral("Czy usunąć wybraną pozycję?"), ui::MsgNo, 292);
    s.expectMessage(QStringLiteral("Czy usunąć wybraną pozycję?"), ui::MsgYes, 292);
    s.expectMessage(QStringLiteral("Wybrana pozycja nie może zostać usunięta!\nPacjent posiada zarejestrowane wnioski w systemie!"),
                    ui::MsgOk, 48);
    s.expectMessage(QStringLiteral("Czy usunąć wybraną pozycję?"), ui::MsgYes, 292);
    frmPacjenci w;
    w.setworkMode(1);
    w.Show();
    EXPECT_EQ(patients(), 3);
}

TEST_F(FrmPacjenciTest, AFailedOrderLookUpKeepsThePatient)
{
    // Without T_WNIOSKI the order lookup that precedes a deletion fails. An error message is shown
    // after the Yes, and the patient stays, so the count remains four.
    db.conn().exec(QStringLiteral("DROP TABLE T_WNIOSKI"));
    s.expectDialog([](QDialog &d) {
        QTest::keyClick(&d, Qt::Key_F8);
        d.close();
    });
    s.expectMessage(QStringLiteral("Czy usunąć wybraną pozycję?"), ui::MsgYes, 292);
    s.expectMessage(QStringLiteral("Wystąpił błąd podczas wczytywania listy wniosków dla pacjenta!\n["), ui::MsgOk, 48);
    frmPacjenci w;
    w.setworkMode(1);
    w.Show();
    EXPECT_EQ(patients(), 4);
}

TEST_F(FrmPacjenciTest, PickerHandsBackTheChosenPatient)
{
    // Every way of closing the picker, Escape included, hands back the current patient.
    const struct {
        const char *name;
        std::function<void(QDialog &)> choose;
    } ways[] = {
        {"Enter", [](QDialog &d) { QTest::keyClick(grid(d), Qt::Key_Return); }},
        {"Esc", [](QDialog &d) { QTest::keyClick(&d, Qt::Key_Escape); }},
        {"Wybierz", [](QDialog &d) { child<QPushButton>(d, "cmdSelect")->click(); }},
        {"double-click", [](QDialog &d) { QTest::mouseDClick(grid(d)->viewport(), Qt::LeftButton, {}, QPoint(20, 5)); }},
    };
    for (const auto &way : ways) {
        SCOPED_TRACE(way.name);
        s.expectDialog([&](QDialog &d) {
            // Init's search text filters the list to KOWAL and is put into the search box. Select
            // is shown, while the orders and history buttons are hidden.
            EXPECT_EQ(column(*grid(d), "Nazwisko"), QStringList({"KOWAL"}));
            EXPECT_EQ(child<QLineEdit>(d, "txtSearch")->text(), "0207080");
            EXPECT_TRUE(child<QPushButton>(d, "cmdSelect")->isVisibleTo(&d));
            EXPECT_FALSE(child<QPushButton>(d, "cmdWnioski")->isVisibleTo(&d));
            EXPECT_FALSE(child<QPushButton>(d, "btnHistoriaZmian")->isVisibleTo(&d));
            way.choose(d);
            EXPECT_FALSE(d.isVisible());
        });
        frmPacjenci w;
        w.Init(QStringLiteral("0207080"), 0);
        EXPECT_FALSE(w.Cancel());
        // pacjentProps holds the chosen patient's loaded fields, not only its id.
        ASSERT_TRUE(w.pacjentProps());
        EXPECT_EQ(w.pacjentProps()->id(), kowal);
        EXPECT_EQ(w.pacjentProps()->Imie(), "EWA");
        EXPECT_EQ(w.pacjentProps()->Miasto(), "ŁÓDŹ");
    }
}

TEST_F(FrmPacjenciTest, PickerWithAnEmptyListHandsBackNothing)
{
    // With nothing found, Escape and Enter both close the picker, Cancel is true and no props are
    // handed back.
    for (int key : {Qt::Key_Escape, Qt::Key_Return}) {
        s.expectDialog([key](QDialog &d) {
            EXPECT_EQ(grid(d)->model()->rowCount(), 0);
            QTest::keyClick(grid(d), Qt::Key(key));
            EXPECT_FALSE(d.isVisible());
        });
        frmPacjenci w;
        w.Init(QStringLiteral("nikt taki"), 0);
        EXPECT_TRUE(w.Cancel());
        EXPECT_FALSE(w.pacjentProps());
    }
}

TEST_F(FrmPacjenciTest, APatientAddedInThePickerCanBeChosenAtOnce)
{
    s.expectDialog([](QDialog &d) {
        EXPECT_EQ(grid(d)->model()->rowCount(), 0);
        QTest::keyClick(grid(d), Qt::Key_F6);  // nothing to edit
        QTest::keyClick(grid(d), Qt::Key_F8);  // nothing to delete
        // F7 opens the patient dialog scripted next. The saved PESEL matches the picker's search,
        // so the new patient is listed and Enter picks it.
        QTest::keyClick(grid(d), Qt::Key_F7);
        QTest::keyClick(grid(d), Qt::Key_Return);
    });
    s.expectDialog([](QDialog &dlg) {
        type(child<QLineEdit>(dlg, "txtPesel"), QStringLiteral("90010112349"));
        type(child<QLineEdit>(dlg, "txtNazwisko"), QStringLiteral("Nowy"));
        type(child<QLineEdit>(dlg, "txtImie"), QStringLiteral("Pacjent"));
        child<QPushButton>(dlg, "cmdZapisz")->click();
    });
    frmPacjenci w;
    w.Init(QStringLiteral("90010112349"), 0);
    EXPECT_FALSE(w.Cancel());
    ASSERT_TRUE(w.pacjentProps());
    EXPECT_EQ(w.pacjentProps()->Nazwisko(), "NOWY");
}

TEST_F(FrmPacjenciTest, SortAndSearchSurviveReloads)
{
    s.expectDialog([](QDialog &d) {
        // One click on the header sorts ascending. F3 runs the text in the box as a search: "a"
        // matches all three surnames. "ń" finds NOWAK through its city GDAŃSK, which shows the
        // search looks past the surname and ignores case for Polish letters.
        clickSurnameHeader(d);
        EXPECT_EQ(column(*grid(d), "Nazwisko"), QStringList({"ANONIM", "KOWAL", "NOWAK"}));
        child<QLineEdit>(d, "txtSearch")->setText(QStringLiteral("a"));
        QTest::keyClick(grid(d), Qt::Key_F3);
        EXPECT_EQ(column(*grid(d), "Nazwisko"), QStringList({"ANONIM", "KOWAL", "NOWAK"}));
        child<QLineEdit>(d, "txtSearch")->setText(QStringLiteral("ń"));
        QTest::keyClick(grid(d), Qt::Key_F3);
        EXPECT_EQ(column(*grid(d), "Nazwisko"), QStringList({"NOWAK"}));
        child<QLineEdit>(d, "txtSearch")->setText(QStringLiteral("a"));
        child<QPushButton>(d, "cmdSearch")->click();
        QTest::keyClick(grid(d), Qt::Key_F7);
        // The new patient does not contain the search text, and the sort is kept.
        EXPECT_EQ(column(*grid(d), "Nazwisko"), QStringList({"ANONIM", "KOWAL", "NOWAK"}));
        child<QLineEdit>(d, "txtSearch")->clear();
        QTest::keyClick(grid(d), Qt::Key_F3);
        // With the search cleared, BĄK takes its ascending place among the other three.
        EXPECT_EQ(column(*grid(d), "Nazwisko"), QStringList({"ANONIM", "BĄK", "KOWAL", "NOWAK"}));
        d.close();
    });
    s.expectDialog([](QDialog &dlg) {
        type(child<QLineEdit>(dlg, "txtPesel"), QStringLiteral("90010112349"));
        type(child<QLineEdit>(dlg, "txtNazwisko"), QStringLiteral("Bąk"));
        type(child<QLineEdit>(dlg, "txtImie"), QStringLiteral("Piotr"));
        child<QPushButton>(dlg, "cmdZapisz")->click();
    });
    frmPacjenci w;
    w.setworkMode(1);
    w.Show();
}

// A search refits the grid's columns on every reset of its model: a long register pays for
// each reset, so a search makes one, sorted as before.
TEST_F(FrmPacjenciTest, ASearchResetsTheGridOnceAndKeepsTheSort)
{
    s.expectDialog([](QDialog &d) {
        // Two clicks sort descending. For both "o", which every listed surname contains, and the
        // empty search, Enter causes exactly one reset and the descending order stays.
        clickSurnameHeader(d);
        clickSurnameHeader(d);
        QLineEdit *box = child<QLineEdit>(d, "txtSearch");
        for (const QString &search : {QStringLiteral("o"), QString()}) {
            QSignalSpy resets(model(d), &QAbstractItemModel::modelReset);
            box->setText(search);
            QTest::keyClick(box, Qt::Key_Return);
            EXPECT_EQ(resets.count(), 1) << search.toStdString();
            EXPECT_EQ(column(*grid(d), "Nazwisko"), QStringList({"NOWAK", "KOWAL", "ANONIM"}));
        }
        d.close();
    });
    frmPacjenci w;
    w.setworkMode(1);
    w.Show();
}

// Saving a patient changes one row of a long list: the row takes its new values and its
// sorted place and stays current, while the list itself (the set the grid shows, what the
// grid holds of the other rows) is not read again.
TEST_F(FrmPacjenciTest, ASavedPatientMovesToItsSortedPlaceWithoutAReload)
{
    s.expectDialog([this](QDialog &d) {
        clickSurnameHeader(d);
        ASSERT_EQ(column(*grid(d), "Nazwisko"), QStringList({"ANONIM", "KOWAL", "NOWAK"}));
        // The recordset pointer, a persistent index on ANONIM and a reset spy are taken before the
        // edit, to show that the save changes one row in place.
        const Recordset *list = model(d)->recordset().get();
        const QPersistentModelIndex anonim = model(d)->index(0, model(d)->recordset()->fieldIndex(QStringLiteral("Nazwisko")));
        QSignalSpy resets(model(d), &QAbstractItemModel::modelReset);
        goTo(d, QStringLiteral("KOWAL"));
        QTest::keyClick(grid(d), Qt::Key_F6);
        // KOWAL renamed to ZAWADA moves from row 1 to row 2 in ascending order and stays current.
        // ANONIM's index still points at row 0.
        EXPECT_EQ(column(*grid(d), "Nazwisko"), QStringList({"ANONIM", "NOWAK", "ZAWADA"}));
        EXPECT_EQ(column(*grid(d), "Miasto"), QStringList({"", "GDAŃSK", "SOPOT"}));
        EXPECT_EQ(current(d, "Id").toInt(), kowal);
        EXPECT_EQ(grid(d)->currentIndex().row(), 2);
        EXPECT_EQ(model(d)->recordset().get(), list);
        EXPECT_EQ(resets.count(), 0);
        EXPECT_TRUE(anonim.isValid());
        EXPECT_EQ(anonim.row(), 0);
        d.close();
    });
    s.expectDialog([](QDialog &dlg) {
        retypeLine(child<QLineEdit>(dlg, "txtNazwisko"), QStringLiteral("Zawada"));
        retypeLine(child<QLineEdit>(dlg, "txtMiasto"), QStringLiteral("Sopot"));
        child<QPushButton>(dlg, "cmdZapisz")->click();
    });
    frmPacjenci w;
    w.setworkMode(1);
    w.Show();
}

// The search run still decides what is shown: an added patient the search finds appears in
// its sorted place and is current; an edited one it no longer finds leaves the list, which
// then stands on its first row. Neither reads the list again.
TEST_F(FrmPacjenciTest, SavedPatientsKeepToTheSearchAndTheSortWithoutAReload)
{
    s.expectDialog([](QDialog &d) {
        // Sorted descending and searched for "ow", the list shows only NOWAK and KOWAL, because
        // ANONIM lacks "ow".
        clickSurnameHeader(d);
        clickSurnameHeader(d);
        QLineEdit *box = child<QLineEdit>(d, "txtSearch");
        box->setText(QStringLiteral("ow"));
        QTest::keyClick(box, Qt::Key_Return);
        ASSERT_EQ(column(*grid(d), "Nazwisko"), QStringList({"NOWAK", "KOWAL"}));
        const Recordset *list = model(d)->recordset().get();
        QSignalSpy resets(model(d), &QAbstractItemModel::modelReset);

        QTest::keyClick(grid(d), Qt::Key_F7);
        // KOWALCZYK contains "ow", so it is added at its descending place, row 1, and becomes
        // current.
        EXPECT_EQ(column(*grid(d), "Nazwisko"), QStringList({"NOWAK", "KOWALCZYK", "KOWAL"}));
        EXPECT_EQ(current(d, "Nazwisko"), "KOWALCZYK");
        EXPECT_EQ(grid(d)->currentIndex().row(), 1);

        goTo(d, QStringLiteral("KOWAL"));
        QTest::keyClick(grid(d), Qt::Key_F6);
        // Renamed to LIS, KOWAL no longer contains "ow" and leaves the list, which then stands on
        // row 0, NOWAK.
        EXPECT_EQ(column(*grid(d), "Nazwisko"), QStringList({"NOWAK", "KOWALCZYK"}));
        EXPECT_EQ(current(d, "Nazwisko"), "NOWAK");
        EXPECT_EQ(grid(d)->currentIndex().row(), 0);
        EXPECT_EQ(model(d)->recordset().get(), list);
        EXPECT_EQ(resets.count(), 0);

        box->clear();
        QTest::keyClick(box, Qt::Key_Return);
        // Clearing the search reads every listed patient again in descending order, now with LIS
        // and KOWALCZYK.
        EXPECT_EQ(column(*grid(d), "Nazwisko"), QStringList({"NOWAK", "LIS", "KOWALCZYK", "ANONIM"}));
        d.close();
    });
    s.expectDialog([](QDialog &dlg) {
        type(child<QLineEdit>(dlg, "txtPesel"), QStringLiteral("90010112349"));
        type(child<QLineEdit>(dlg, "txtNazwisko"), QStringLiteral("Kowalczyk"));
        type(child<QLineEdit>(dlg, "txtImie"), QStringLiteral("Piotr"));
        child<QPushButton>(dlg, "cmdZapisz")->click();
    });
    s.expectDialog([](QDialog &dlg) {
        retypeLine(child<QLineEdit>(dlg, "txtNazwisko"), QStringLiteral("Lis"));
        child<QPushButton>(dlg, "cmdZapisz")->click();
    });
    frmPacjenci w;
    w.setworkMode(1);
    w.Show();
}

TEST_F(FrmPacjenciTest, HistoryAndOrdersOfTheCurrentPatient)
{
    QString ordersOf;
    // The hook records the PESEL it is called with. Setting it enables Wnioski, and clicking the
    // button passes the current patient's PESEL.
    frmPacjenci::setOrdersWindow([&ordersOf](const QString &pesel, QWidget *) { ordersOf = pesel; });
    s.expectDialog([](QDialog &d) {
        goTo(d, QStringLiteral("KOWAL"));
        ASSERT_TRUE(child<QPushButton>(d, "cmdWnioski")->isEnabled());
        child<QPushButton>(d, "cmdWnioski")->click();
        child<QPushButton>(d, "btnHistoriaZmian")->click();
        d.close();
    });
    // The history dialog shows the PESEL of the current patient, KOWAL.
    s.expectDialog([](QDialog &h) {
        EXPECT_EQ(h.windowTitle(), "Historia zmian");
        EXPECT_EQ(child<QLabel>(h, "lblPesel")->text(), "02070803628");
        QTest::keyClick(&h, Qt::Key_Escape);
    });
    frmPacjenci w;
    w.setworkMode(1);
    w.Show();
    EXPECT_EQ(ordersOf, "02070803628");
}

// Enter in the search box runs a search typed and not yet run (it opened the current patient
// before); with the search run, Enter edits again. A reload after a save keeps the search that
// was run, not text typed since.
TEST_F(FrmPacjenciTest, EnterInTheSearchBoxSearchesAndReloadsKeepTheRunSearch)
{
    s.expectDialog([](QDialog &d) {
        // Focus in the search box is needed for the Enter key to reach it, so these setup steps
        // are asserted before typing.
        ASSERT_TRUE(testsupport::activate(d));
        QLineEdit *box = child<QLineEdit>(d, "txtSearch");
        ASSERT_TRUE(testsupport::enter(box));
        type(box, QStringLiteral("kow"));
        QTest::keyClick(box, Qt::Key_Return);
        EXPECT_EQ(column(*grid(d), "Nazwisko"), QStringList({"KOWAL"}));
        EXPECT_TRUE(d.isVisible());
        // Text typed into the box but not yet run does not stop Enter in the grid from opening
        // KOWAL. After the save, the reload keeps the "kow" search that was run, so KOWAL is still
        // listed with SOPOT.
        type(box, QStringLiteral("xyz"));
        QTest::keyClick(grid(d), Qt::Key_Return);
        EXPECT_EQ(column(*grid(d), "Nazwisko"), QStringList({"KOWAL"}));
        EXPECT_EQ(column(*grid(d), "Miasto"), QStringList({"SOPOT"}));
        d.close();
    });
    s.expectDialog([](QDialog &dlg) {
        EXPECT_EQ(child<QLineEdit>(dlg, "txtNazwisko")->text(), "KOWAL");
        child<QLineEdit>(dlg, "txtMiasto")->setText(QStringLiteral("SOPOT"));
        child<QPushButton>(dlg, "cmdZapisz")->click();
    });
    frmPacjenci w;
    w.setworkMode(1);
    w.Show();
}
