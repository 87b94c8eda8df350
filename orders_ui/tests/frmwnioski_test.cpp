/*
 * Drives the orders list window through scripted dialogs, against a database that SetUp seeds with
 * five orders: three active ones in 2007 (KOWAL and NOWAK in March, NOWAK-KWIECIEŃ in April), the
 * deleted March order USUNIĘTY and the 2006 order STARY. Each test hands run a script that acts on
 * the open window and then rejects it. Any message or nested dialog the window raises is scripted
 * before the action that raises it. Widgets are found by object name and rows are read through the
 * Nazwisko column, so every expected result is a list of surnames.
 */
#include "orders_ui/frmwnioski.h"
#include "controls/ui/innumeric.h"
#include "orders_ui/tests/orderslistdb.h"
#include "platform/recordset/recordsetmodel.h"
#include "testsupport/scripted.h"
#include "testsupport/uitest.h"
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using testsupport::child;
using testsupport::column;
using testsupport::shownCaptions;
using namespace ordersuitest;

namespace {

class FrmWnioskiTest : public ::testing::Test {
protected:
    OrdersListDb db;
    testsupport::Scripted s;
    // Row ids returned by addOrder, so tests can read or change one order's row by id. Zero until
    // SetUp fills them.
    int nowak = 0, kowal = 0, usuniety = 0, kwiecien = 0, zeszlyRok = 0;

    void SetUp() override
    {
        // Sequence numbers decide the order within a month: NOWAK has 2 and KOWAL has 1, so the
        // list shows KOWAL first.
        nowak = db.addOrder({"44051401359", "NOWAK", {2007, 3, 12}, "S", "Z", "DOC-1", "1", 2, 1, 0, 0});
        kowal = db.addOrder({"02070803628", "KOWAL", {2007, 3, 5}, "N", "K", "DOC-2", "1", 1, 0, 1, 0});
        // The only order with a null type and Aktywny "0". It also reuses NOWAK's document number
        // DOC-1, which the restore test depends on.
        usuniety = db.addOrder({"90010112349", "USUNIĘTY", {2007, 3, 20}, nullptr, "Z", "DOC-1", "0", 3, 0, 0, 1});
        kwiecien = db.addOrder({"44051401359", "NOWAK-KWIECIEŃ", {2007, 4, 1}, "S", "Z", "DOC-3", "1", 1, 0, 0, 1});
        // Same PESEL as NOWAK but dated 2006. It therefore stays out of the default 2007 list and
        // is the only row once the year is set to 2006.
        zeszlyRok = db.addOrder({"44051401359", "STARY", {2006, 12, 1}, "S", "Z", "DOC-4", "1", 1, 0, 0, 0});
    }

    static QTableView *list(QDialog &d) { return child<QTableView>(d, "dgWnioski"); }
    static QStringList names(QDialog &d) { return column(*list(d), QStringLiteral("Nazwisko")); }
    // The cast assumes the grid is bound to a RecordsetModel, which model(d)->index relies on.
    static RecordsetModel *model(QDialog &d) { return static_cast<RecordsetModel *>(list(d)->model()); }
    static void goTo(QDialog &d, const QString &nazwisko)
    {
        // indexOf gives -1 when the surname is not listed. The ASSERT then returns from this
        // helper only, and the test goes on with the failure recorded.
        const int row = int(names(d).indexOf(nazwisko));
        ASSERT_GE(row, 0) << nazwisko.toStdString();
        // Column 2 is the first column after the two blank-caption ones, so the current row
        // changes through a visible cell.
        list(d)->setCurrentIndex(model(d)->index(row, 2));
    }
    static void choose(QDialog &d, const char *combo, const QString &text)
    {
        auto *c = child<QComboBox>(d, combo);
        const int index = c->findText(text);
        ASSERT_GE(index, 0) << text.toStdString();
        // setCurrentIndex does not emit activated, which Qt emits only on user interaction. The
        // signal is emitted by hand so that handlers connected to activated run as they would
        // after a user's choice.
        c->setCurrentIndex(index);
        emit c->activated(index);
    }
    static void retype(QLineEdit *box, const QString &text)
    {
        // The box gets the focus-in it would get when tabbed into before its text is cleared and
        // typed, so editing follows the same path as a user's.
        QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
        QApplication::sendEvent(box, &in);
        box->clear();
        testsupport::type(box, text);
    }
    // Runs the window from the main window with the script.
    void run(std::function<void(QDialog &)> script)
    {
        // The script is registered before the window is created and shown. Rejecting at the end
        // closes the window, so each run starts from a fresh window with default filters.
        s.expectDialog([script](QDialog &d) {
            script(d);
            d.reject();
        });
        frmWnioski w;
        w.Show();
    }
};

TEST_F(FrmWnioskiTest, OpensOnTheWholeYearOfTheCurrentPeriod)
{
    run([](QDialog &d) {
        EXPECT_EQ(d.windowTitle(), "Wnioski");
        EXPECT_EQ(shownCaptions(*list(d)),
                  QStringList({" ", " ", "Liczba porządkowa", "PESEL", "Nazwisko", "Imię", "Data wydania", "Nr dok.",
                               "Rodzaj", "Typ wniosku", "Ilość sztuk", "Refundacja", "Dopłata", "Brutto", "Kod filii"}));
        // Active orders of 2007 only, in the order of month and sequence number.
        EXPECT_EQ(names(d), QStringList({"KOWAL", "NOWAK", "NOWAK-KWIECIEŃ"}));
        // "----------" is the no-filter entry of each combo.
        for (const char *combo : {"dcMiesiac", "dcTypZlecenia", "dcRodzaj"})
            EXPECT_EQ(child<QComboBox>(d, combo)->currentText(), "----------") << combo;
        EXPECT_EQ(child<QLineEdit>(d, "txtRok")->text(), "2007");
        EXPECT_TRUE(child<QLineEdit>(d, "txtSearch")->isEnabled());
        EXPECT_TRUE(child<QLineEdit>(d, "txtSearch")->text().isEmpty());
        // The transfers need the orders transfer subsystem.
        EXPECT_FALSE(child<QPushButton>(d, "cmdExport")->isEnabled());
        EXPECT_FALSE(child<QPushButton>(d, "btnExport2Excel")->isEnabled());
    });
}

TEST_F(FrmWnioskiTest, FiltersNarrowTheList)
{
    struct Case {
        const char *name;
        std::function<void(QDialog &)> act;
        QStringList expected;
    } cases[] = {
        {"month", [](QDialog &d) { choose(d, "dcMiesiac", QStringLiteral("Kwiecień")); }, {"NOWAK-KWIECIEŃ"}},
        {"type undetermined, deleted shown",
         [](QDialog &d) {
             // USUNIĘTY is inactive, so the deleted rows must be shown first. It is then the only
             // 2007 order with a null type.
             child<QCheckBox>(d, "chUsuniete")->click();
             choose(d, "dcTypZlecenia", QStringLiteral("Nieokreślony"));
         },
         {"USUNIĘTY"}},
        {"kind", [](QDialog &d) { choose(d, "dcRodzaj", QStringLiteral("Karta vivedizirade")); }, {"KOWAL"}},
        {"toggles joined by or",
         [](QDialog &d) {
             // Of the three active 2007 orders, KOWAL's only nonzero count is the middle one of
             // the last three Order fields. NOWAK's first and NOWAK-KWIECIEŃ's third are set, so
             // only KOWAL drops out.
             child<QPushButton>(d, "chkInfo")->click();
             child<QPushButton>(d, "chkBlad")->click();
         },
         {"NOWAK", "NOWAK-KWIECIEŃ"}},
        {"search text on F3",
         [](QDialog &d) {
             // The lowercase text still finds KOWAL, and NOWAK does not contain it.
             child<QLineEdit>(d, "txtSearch")->setText(QStringLiteral("kowal"));
             QTest::keyClick(child<QLineEdit>(d, "txtSearch"), Qt::Key_F3);
         },
         {"KOWAL"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case opens its own window, so one case's filter never carries into the next.
        run([&](QDialog &d) {
            c.act(d);
            EXPECT_EQ(names(d), c.expected);
        });
    }
}

TEST_F(FrmWnioskiTest, DeletedRowSwapsDeleteForRestore)
{
    run([](QDialog &d) {
        child<QCheckBox>(d, "chUsuniete")->click();
        // With deleted rows shown, the 2007 list has KOWAL, NOWAK, USUNIĘTY and NOWAK-KWIECIEŃ.
        // STARY stays out because of its year.
        EXPECT_EQ(names(d).size(), 4);
        goTo(d, QStringLiteral("USUNIĘTY"));
        EXPECT_FALSE(child<QPushButton>(d, "cmdDelete")->isVisibleTo(&d));
        EXPECT_TRUE(child<QPushButton>(d, "cmdPrzywroc")->isVisibleTo(&d));
        // A deleted order can be restored but not edited.
        EXPECT_FALSE(child<QPushButton>(d, "cmdEdit")->isEnabled());
        goTo(d, QStringLiteral("KOWAL"));
        EXPECT_TRUE(child<QPushButton>(d, "cmdDelete")->isVisibleTo(&d));
        EXPECT_FALSE(child<QPushButton>(d, "cmdPrzywroc")->isVisibleTo(&d));
        EXPECT_TRUE(child<QPushButton>(d, "cmdEdit")->isEnabled());
    });
}

TEST_F(FrmWnioskiTest, DeleteAsksWithNoAsDefaultAndKeepsThePlace)
{
    run([&](QDialog &d) {
        goTo(d, QStringLiteral("NOWAK"));
        s.expectMessage(QStringLiteral("Czy usunąć wybraną pozycję?"), ui::MsgNo, 292);
        // Answering no leaves the order active. The Delete key on the grid and F8 on the window,
        // below, both reach the same question.
        QTest::keyClick(list(d), Qt::Key_Delete);
        EXPECT_EQ(db.aktywny(nowak), "1");

        s.expectMessage(QStringLiteral("Czy usunąć wybraną pozycję?"), ui::MsgYes, 292);
        QTest::keyClick(&d, Qt::Key_F8);
        // Deleting sets Aktywny to "0" and keeps the row, so the id can still be read back. The
        // list drops it because deleted rows are hidden.
        EXPECT_EQ(db.aktywny(nowak), "0");
        EXPECT_EQ(names(d), QStringList({"KOWAL", "NOWAK-KWIECIEŃ"}));
    });
}

TEST_F(FrmWnioskiTest, RestoreRefusesADocumentNumberInUse)
{
    run([&](QDialog &d) {
        child<QCheckBox>(d, "chUsuniete")->click();
        goTo(d, QStringLiteral("USUNIĘTY"));
        s.expectMessage(QStringLiteral("Czy przywrócić wybraną pozycję?"), ui::MsgYes, 292);
        // NOWAK is active under DOC-1, the same number USUNIĘTY has, so the restore is refused
        // after the confirmation.
        s.expectMessage(QStringLiteral("W katotece wniosków istnieje aktywny wniosek o podanym numerze dokumentu."));
        child<QPushButton>(d, "cmdPrzywroc")->click();
        EXPECT_EQ(db.aktywny(usuniety), "0");

        // Once the number is free the order comes back.
        db.conn().execute(QStringLiteral("Update T_WNIOSKI Set ZlecNumer = 'INNY' Where Id = ?"), {nowak});
        s.expectMessage(QStringLiteral("Czy przywrócić wybraną pozycję?"), ui::MsgYes, 292);
        child<QPushButton>(d, "cmdPrzywroc")->click();
        EXPECT_EQ(db.aktywny(usuniety), "1");
    });
}

TEST_F(FrmWnioskiTest, YearBoxKeepsItsWorkMode)
{
    run([&](QDialog &d) {
        auto *rok = child<InNumeric>(d, "txtRok");
        // Outside the accepted range: put back silently when left, refused on F3.
        retype(rok, QStringLiteral("2100"));
        s.expectMessage(QStringLiteral("Niepoprawna wartość."));
        // F3 reports the value. Leaving the box afterwards silently brings back the last accepted
        // year, 2007.
        QTest::keyClick(rok, Qt::Key_F3);
        testsupport::leave(rok);
        EXPECT_EQ(rok->text(), "2007");
        // A year of the other work mode.
        retype(rok, QStringLiteral("2009"));
        // In work mode 0, with period 2007-03, a year of 2008 or later is refused with this notice
        // and the box goes back to 2007.
        s.expectMessage(QStringLiteral("Program jest obecnie w trybie pracy z przed roku 2008."));
        testsupport::leave(rok);
        EXPECT_EQ(rok->text(), "2007");
        // Another year of the same mode lists that year.
        retype(rok, QStringLiteral("2006"));
        testsupport::leave(rok);
        // STARY is the only seeded order dated 2006.
        EXPECT_EQ(names(d), QStringList({"STARY"}));
        // No year: the whole range, with the month combo disabled.
        retype(rok, QString());
        testsupport::leave(rok);
        // An empty year lists every active order of any year: KOWAL, NOWAK, NOWAK-KWIECIEŃ and
        // STARY. The month combo is disabled because no year is chosen.
        EXPECT_EQ(names(d).size(), 4);
        EXPECT_FALSE(child<QComboBox>(d, "dcMiesiac")->isEnabled());
    });
}

TEST_F(FrmWnioskiTest, PatientWindowListsOnlyThatPatientAndPreviewsPositions)
{
    // Both positions belong to NOWAK only, so NOWAK-KWIECIEŃ's preview must come out empty.
    db.addPosition(nowak, QStringLiteral("P.01"), 2);
    db.addPosition(nowak, QStringLiteral("P.02"), 1);
    s.expectDialog([](QDialog &d) {
        // STARY shares the PESEL but falls outside 2007, so only two rows are listed.
        EXPECT_EQ(names(d), QStringList({"NOWAK", "NOWAK-KWIECIEŃ"}));
        EXPECT_FALSE(child<QLineEdit>(d, "txtSearch")->isEnabled());
        EXPECT_FALSE(child<QPushButton>(d, "cmdSearch")->isEnabled());
        // The search box holds the PESEL given to Init and is locked along with its button.
        EXPECT_EQ(child<QLineEdit>(d, "txtSearch")->text(), "44051401359");
        goTo(d, QStringLiteral("NOWAK"));
        const auto *pozycje = child<QTableView>(d, "dgPozycje");
        EXPECT_EQ(column(*pozycje, QStringLiteral("Kod środka")), QStringList({"P.01", "P.02"}));
        goTo(d, QStringLiteral("NOWAK-KWIECIEŃ"));
        EXPECT_TRUE(column(*pozycje, QStringLiteral("Kod środka")).isEmpty());
        d.reject();
    });
    frmWnioski w;
    // Init with a PESEL opens the patient's window in place of Show, and the script registered
    // above runs against it.
    w.Init(QStringLiteral("44051401359"));
}

TEST_F(FrmWnioskiTest, WorkMode1WithoutContractOpensNothing)
{
    // Switches to period 2009-03, so the 2009 order added next is the only one listed.
    db.setWorkMode1();
    db.addOrder({"44051401359", "NOWAK-2009", {2009, 3, 2}, "S", "Z", "DOC-9", "1", 1, 0, 0, 0});
    const struct Case {
        const char *button;
        const char *actionLine;
    } cases[] = {
        {"cmdAdd", "Nie można wypisać wniosku. \r\nDo poprawnej realizacji"},
        {"cmdNowyDla", "Nie można wypisać wniosku. \r\nDo poprawnej realizacji"},
        {"cmdEdit", "Nie można poprawić wniosku. \r\nDo poprawnej realizacji"},
        {"cmdTakiJak", "Nie można poprawić wniosku. \r\nDo poprawnej realizacji"},
    };
    run([&](QDialog &d) {
        ASSERT_EQ(names(d), QStringList({"NOWAK-2009"}));
        for (const Case &c : cases) {
            SCOPED_TRACE(c.button);
            // The notice only: the order dialog does not open.
            s.expectMessage(QString::fromUtf8(c.actionLine), ui::MsgOk, 48);
            child<QPushButton>(d, c.button)->click();
        }
    });
}

TEST_F(FrmWnioskiTest, ActionsOpenTheOrderDialogWithTheirCaption)
{
    const struct Case {
        const char *button;
        const char *caption;  // nullptr: the dialog must not open
        bool asksToSave;      // a copy is a changed new order
        const char *message;
    } cases[] = {
        {"cmdAdd", "Nowy wniosek", false, nullptr},
        {"cmdEdit", "Wniosek", false, nullptr},
        {"cmdPokaz", "Wniosek", false, nullptr},
        {"cmdTakiJak", "Nowy wniosek", true, nullptr},
        // Work mode 0 needs the patient in the register.
        {"cmdNowyDla", nullptr, false, "W kartotece pacjentów nie oddanleziono pacjenta"},
    };
    run([&](QDialog &d) {
        goTo(d, QStringLiteral("NOWAK"));
        for (const Case &c : cases) {
            SCOPED_TRACE(c.button);
            // The caption stays a null QString when no dialog opens, which matches the expected
            // QString() for cmdNowyDla.
            QString caption;
            if (c.caption)
                s.expectDialog([&](QDialog &order) {
                    caption = order.windowTitle();
                    if (c.asksToSave)
                        s.expectMessage(QStringLiteral("Czy chcesz zapisać zmiany?"), ui::MsgNo);
                    order.reject();
                });
            if (c.message)
                s.expectMessage(QString::fromUtf8(c.message));
            child<QPushButton>(d, c.button)->click();
            EXPECT_EQ(caption, c.caption ? QString::fromUtf8(c.caption) : QString());
        }
        // Nothing was saved.
        EXPECT_EQ(names(d), QStringList({"KOWAL", "NOWAK", "NOWAK-KWIECIEŃ"}));
    });
}

TEST_F(FrmWnioskiTest, EmptyListActionsDoNothing)
{
    // All orders are removed, deleted ones included, so even showing deleted rows would list
    // nothing.
    db.conn().execute(QStringLiteral("Delete From T_WNIOSKI"));
    run([](QDialog &d) {
        EXPECT_TRUE(names(d).isEmpty());
        // Any message or dialog here would fail the test.
        for (int key : {Qt::Key_F6, Qt::Key_F8, Qt::Key_Return})
            QTest::keyClick(&d, Qt::Key(key));
        for (const char *b : {"cmdPokaz", "cmdTakiJak", "cmdNowyDla"})
            child<QPushButton>(d, b)->click();
    });
}

}  // namespace
