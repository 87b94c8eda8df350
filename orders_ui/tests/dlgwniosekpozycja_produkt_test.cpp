/*
 * Exercises how the position dialog takes a product in contract mode: typed into the id box, found
 * through the search box with F3, or picked from the dropped list. SetUp writes one contract with
 * three items, their validity periods, three products, package 9 holding all three and a plan row
 * for cell K1 in month 3. It then fills an order on that contract and cell, dated in March. run
 * registers the user script with Scripted and calls Init on pos and order. Messages and questions
 * must be registered with s before the step that raises them, each with the answer that is played
 * back.
 */
#include "controls/ui/innumeric.h"
#include "orders/wniosekpozycjaprops.h"
#include "orders/wniosekprops.h"
#include "orders_ui/dlgwniosekpozycja.h"
#include "platform/recordset/recordsetmodel.h"
#include "schema/testing/migrateddb.h"
#include "testsupport/scripted.h"
#include "testsupport/uitest.h"
#include <QAbstractButton>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// Contract 1 of 2024 plans package 9 for cell K1 in March: product 101 (item P.01, order
// basis), 102 (item P.09, valid only from June) and 103 (item P.02, supply-card basis).
class ProductChoice : public ::testing::Test {
protected:
    schematesting::MigratedDb db;
    Scripted s;
    // The order the dialog is opened for; SetUp points it at contract 1 and cell K1.
    wniosekProps order;
    // The position under edit; the dialog writes the taken product into it, and the tests read it
    // back.
    wniosekPozycjaProps pos;

    void SetUp() override
    {
        // Contract 1 covers the whole year, so only the item periods decide which items are valid
        // on the order's date.
        exec("INSERT INTO T_UMOWA (IDUmowy, KodUmowy, KodAneksu, RodzajUmowy, Rok, OWJUV, RodzajSwiadcz, DataOd, DataDo, "
             "NrGen, KodSwiadcz) VALUES (1, 'U1', '', 'Z', 2024, '07', '12', '2024-01-01 00:00:00', "
             "'2024-12-31 00:00:00', 1, 'SWD-1')");
        item(1, "P.01", "W");
        item(2, "P.02", "K");
        item(3, "P.09", "W");
        period(1, QDate(2024, 1, 1));
        period(2, QDate(2024, 1, 1));
        period(3, QDate(2024, 6, 1));  // not yet valid on the order's issue date
        product(101, "P.01", "Kula łokciowa", "K-1");
        product(102, "P.09", "Kula pachowa", "K-2");
        product(103, "P.02", "Wkładka", "W-3");
        // Package 9 holds all three products at the same price; the raw value 1205000 is drawn in
        // the grid as 120,50 zł.
        for (int p : {101, 102, 103})
            db.conn().execute(QStringLiteral("INSERT INTO T_UMOWA_PAKIET (IDPakiet, IDUmowy, KodProduktu, Nazwa, "
                                             "IdProdHandl, Cena) VALUES (9, 1, 'KP', 'Pakiet', ?, ?)"),
                              {p, Value(Currency::fromRaw(1205000))});
        // The plan row ties package 9 to cell K1 in month 3, matching the order's cell and its
        // March date.
        exec("INSERT INTO T_UMOWA_PLAN (IDPlanPozycja, IDUmowy, Miesiac, IDPakiet, KodKomorki) VALUES (1, 1, 3, 9, 'K1')");

        // The date is set while the order is flagged as loading; the flag is cleared before the
        // contract, cell, kind and type are set.
        order.setIsLoading(true);
        order.setData(QDate(2024, 3, 10));
        order.setIsLoading(false);
        order.setidUmowa(1);
        order.setKodOddzialu(QStringLiteral("K1"));
        order.setRodzaj(QStringLiteral("Z"));
        order.setTypZlecenia(QStringLiteral("S"));
    }
    void exec(const char *sql) { db.conn().execute(QString::fromUtf8(sql)); }
    // Adds an item of contract 1 whose code also fills KodWGRozp. podstawa is the basis that the
    // refusal for product 103 compares with the order's kind.
    void item(int id, const char *kod, const char *podstawa)
    {
        db.conn().execute(QStringLiteral("INSERT INTO T_UMOWA_SRODEK (IDSrodek, IDUmowy, KodSrodka, Nazwa, "
                                         "RodzajVivedizirade, TypSrodka, WymaganeUmiejscowienie, PodstawaRealizacji, "
                                         "KodWGRozp, KodSwiadczenia) VALUES (?, 1, ?, ?, 'S', '1', 0, ?, ?, '36.18')"),
                          {id, kod, QStringLiteral("Środek ") + QString::fromLatin1(kod), podstawa, kod});
    }
    // Each item gets one period, keyed by the item's own id and ending with the year, with a price
    // limit of 100 and a quantity limit of 1; only the start date varies.
    void period(int idSrodek, const QDate &od)
    {
        db.conn().execute(QStringLiteral("INSERT INTO T_UMOWA_SRODEK_OKRES (IDSrodekOkres, IdSrodek, IDUmowy, DataOd, "
                                         "DataDo, RodzajOkresu, LiczbaOkresow, LimitCenowy, LimitIlosciowy, Refundacja) "
                                         "VALUES (?, ?, 1, ?, '2024-12-31 00:00:00', 'M', 1, ?, ?, 70)"),
                          {idSrodek, idSrodek, Value(od), Value(Currency::fromWhole(100)), Value(Currency::fromWhole(1))});
    }
    // All products share one producer value, so a search word matching it matches every product.
    void product(int idProdHandl, const char *kodSrodka, const char *nazwa, const char *model)
    {
        db.conn().execute(QStringLiteral("INSERT INTO T_UMOWA_PRODUKT (IDProdukt, IDUmowy, IdProdHandl, KodProdHandl, "
                                         "KodSrodka, Nazwa, Producent, Model, ZamowienieInd) "
                                         "VALUES (?, 1, ?, ?, ?, ?, 'Vitea', ?, 'N')"),
                          {idProdHandl, idProdHandl, QStringLiteral("PH-%1").arg(idProdHandl), kodSrodka,
                           QString::fromUtf8(nazwa), model});
    }

    // The user script is played only after activate has brought the dialog forward; a failed
    // activation ends the lambda before any key is sent.
    void run(const std::function<void(QDialog &)> &script)
    {
        s.expectDialog([&script](QDialog &d) {
            ASSERT_TRUE(activate(d));
            script(d);
        });
        dlgWniosekPozycja dlg;
        dlg.Init(pos, order);
    }
    // The user types the id and leaves the box with Tab.
    static void typeId(QDialog &d, const QString &id)
    {
        auto *box = child<InNumeric>(d, "inIdProdHandl");
        // The typed id is taken only when the box loses focus, so the Tab is what triggers the
        // lookup.
        retype(box, id);
        tabOut(box);
    }
    // "&Anuluj" through its accelerator.
    static void cancel(QDialog &d)
    {
        // The accelerator goes to the focused widget, so a pending edit there is handled as a real
        // keystroke would handle it; with nothing focused, it goes to the dialog itself.
        QWidget *focused = QApplication::focusWidget() ? QApplication::focusWidget() : &d;
        accelerator(focused, Qt::Key_A, child<QAbstractButton>(d, "cmdAnuluj"));
    }
    static void closeUnsaved(Scripted &s, QDialog &d)
    {
        // A changed position asks the question on cancel; answering No closes the dialog without
        // saving.
        s.expectMessage(QStringLiteral("Czy chcesz zapisać zmiany?"), ui::MsgNo);
        cancel(d);
    }
};

TEST_F(ProductChoice, SearchListsTheMatchingPlannedProductsAndTakesTheChosenOne)
{
    run([this](QDialog &d) {
        auto *search = child<QLineEdit>(d, "txtSzukaj");
        auto *grid = child<QTableView>(d, "dgProdukty");
        // A lowercase "kula" and a capitalised producer word still find rows, so each word matches
        // regardless of case.
        retype(search, QStringLiteral("kula VITEA"));
        QTest::keyClick(search, Qt::Key_F3);
        ASSERT_FALSE(grid->isHidden());
        // 103 is of another basis; both words must match.
        EXPECT_EQ(column(*grid, QStringLiteral("Id produktu")).size(), 2);
        retype(search, QStringLiteral("kula K-1"));
        QTest::keyClick(search, Qt::Key_F3);
        // Adding the model K-1 as a second word narrows the list to product 101 alone.
        ASSERT_EQ(column(*grid, QStringLiteral("Nazwa produktu")), QStringList{QStringLiteral("Kula łokciowa")});
        // The price column shows money.
        const int cena = static_cast<RecordsetModel *>(grid->model())->recordset()->fieldIndex(QStringLiteral("Cena"));
        EXPECT_EQ(drawnText(*grid, grid->model()->index(0, cena)), QStringLiteral("120,50 zł"));
        // Return on the grid takes the current row, the only one left, and folds the list away.
        QTest::keyClick(grid, Qt::Key_Return);
        EXPECT_TRUE(grid->isHidden());
        EXPECT_EQ(pos.IdProdHandl(), 101);
        EXPECT_EQ(pos.KodSrodka(), QStringLiteral("P.01"));
        EXPECT_EQ(child<QLineEdit>(d, "txtModel")->text(), QStringLiteral("K-1"));
        // The limit equals the 100 price limit of P.01's period, not the package price of 120,50.
        EXPECT_EQ(pos.LimitCenowy(), Currency::fromWhole(100));
        // Taking the product marked the position changed, so closing asks the question.
        closeUnsaved(s, d);
    });
}

TEST_F(ProductChoice, TypedProductIds)
{
    // A null message means the id is taken. Otherwise the message must appear and the position
    // keeps id 0 and no code: 999 is in no package, 103's item has another basis, and 102's item
    // P.09 has a period that starts after the order's date.
    struct Case {
        const char *id;
        const char *message;  // null: taken
        qint64 idAfter;
        const char *kodAfter;
    } cases[] = {
        {"999", "W bazie lub w obowiązującym dla komórki i okresu pakiecie brak produktu o podanym numerze.", 0, ""},
        {"103", "Dla wybranego produktu podstawa realizacji nie zgadza się z rodzajem zlecenia wybranym na wniosku.", 0,
         ""},
        {"102", "W bazie nie odnaleziono środka o podanym kodzie!", 0, ""},
        {"101", nullptr, 101, "P.01"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        // The same pos is reused across iterations and the dialog writes into it, so each case
        // starts from an empty, unchanged position.
        pos.setIdProdHandl(0);
        pos.setKodSrodka(QString());
        pos.setIsDirty(false);
        // The message is registered before run because it appears during typeId inside the script.
        if (c.message)
            s.expectMessage(QString::fromUtf8(c.message), ui::MsgOk, 48);
        run([&](QDialog &d) {
            // The item's details wait for an item: with none, "..." could show nothing.
            auto *details = child<QAbstractButton>(d, "btnSrodek");
            ASSERT_TRUE(details->isVisible());
            EXPECT_FALSE(details->isEnabled());
            typeId(d, QString::fromLatin1(c.id));
            EXPECT_EQ(pos.IdProdHandl(), c.idAfter);
            EXPECT_EQ(pos.KodSrodka(), QString::fromLatin1(c.kodAfter));
            // "..." is enabled exactly when an item code was taken.
            EXPECT_EQ(details->isEnabled(), !pos.KodSrodka().isEmpty());
            if (details->isEnabled()) {
                bool shown = false;
                // Clicking "..." opens the item's own dialog; the nested script only records that
                // a dialog with that object name appeared, then rejects it.
                s.expectDialog([&shown](QDialog &item) {
                    shown = item.objectName() == QLatin1String("dlgPozycjaSrodka");
                    item.reject();
                });
                QTest::mouseClick(details, Qt::LeftButton);
                EXPECT_TRUE(shown);
            }
            // A refused id leaves the position unchanged, so only a taken one needs the question
            // answered.
            if (pos.IsDirty())
                closeUnsaved(s, d);
            else
                cancel(d);
        });
    }
}

// An item taken, then a product whose item is refused, typed or chosen from the list: the
// position is left with no item, and "..." beside its code waits for one again.
TEST_F(ProductChoice, DetailsWaitForAnItemAgainAfterARefusedOne)
{
    // Two ways of reaching product 102 after 101 was taken: typing its id, or searching "pachowa",
    // which lists only 102, and taking it with Return.
    const struct {
        const char *how;
        std::function<void(QDialog &)> choose;
    } ways[] = {
        {"typed", [](QDialog &d) { typeId(d, QStringLiteral("102")); }},
        {"listed",
         [](QDialog &d) {
             auto *search = child<QLineEdit>(d, "txtSzukaj");
             retype(search, QStringLiteral("pachowa"));
             QTest::keyClick(search, Qt::Key_F3);
             QTest::keyClick(child<QTableView>(d, "dgProdukty"), Qt::Key_Return);
         }},
    };
    for (const auto &way : ways) {
        SCOPED_TRACE(way.how);
        pos.setIdProdHandl(0);
        pos.setKodSrodka(QString());
        pos.setIsDirty(false);
        // Both ways refuse 102's item with the same message, so it is registered once per
        // iteration.
        s.expectMessage(QStringLiteral("W bazie nie odnaleziono środka o podanym kodzie!"), ui::MsgOk, 48);
        run([&](QDialog &d) {
            auto *details = child<QAbstractButton>(d, "btnSrodek");
            typeId(d, QStringLiteral("101"));
            EXPECT_EQ(pos.KodSrodka(), QStringLiteral("P.01"));
            EXPECT_TRUE(details->isEnabled());
            way.choose(d);
            // The refusal clears the code that was taken for 101, not only the new one.
            EXPECT_TRUE(pos.KodSrodka().isEmpty());
            EXPECT_FALSE(details->isEnabled()) << "\"...\" offers the details of no item";
            closeUnsaved(s, d);
        });
    }
}

TEST_F(ProductChoice, ListedProductWithoutContractItemKeepsItsIdAndNoCode)
{
    s.expectMessage(QStringLiteral("W bazie nie odnaleziono środka o podanym kodzie!"), ui::MsgOk, 48);
    run([this](QDialog &d) {
        auto *search = child<QLineEdit>(d, "txtSzukaj");
        retype(search, QStringLiteral("pachowa"));
        QTest::keyClick(search, Qt::Key_F3);
        QTest::keyClick(child<QTableView>(d, "dgProdukty"), Qt::Key_Return);
        // Chosen from the list, 102 keeps its id even though its item is refused; typed in, the id
        // goes back to 0.
        EXPECT_EQ(pos.IdProdHandl(), 102);
        EXPECT_TRUE(pos.KodSrodka().isEmpty());
        EXPECT_FALSE(child<QAbstractButton>(d, "btnSrodek")->isEnabled());
        closeUnsaved(s, d);
    });
}

// Esc over the list "..." dropped down folds the list away and leaves the position being
// entered open with the focus back on the search box; the next Esc closes the dialog.
TEST_F(ProductChoice, EscFoldsTheDroppedListAwayBeforeItClosesTheDialog)
{
    // The starting values make a script that ends early fail the final checks: the dialog counts
    // as closed after the first Esc and open after the second.
    bool openAfterFirst = false;
    bool openAfterSecond = true;
    run([&](QDialog &d) {
        auto *grid = child<QTableView>(d, "dgProdukty");
        auto *search = child<QLineEdit>(d, "txtSzukaj");
        // The search button drops the list even with an empty search box, and puts the focus on
        // the grid.
        QTest::mouseClick(child<QAbstractButton>(d, "btnSzukaj"), Qt::LeftButton);
        ASSERT_TRUE(grid->isVisible());
        ASSERT_TRUE(grid->hasFocus());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        openAfterFirst = d.isVisible();
        EXPECT_TRUE(grid->isHidden());
        EXPECT_TRUE(search->hasFocus());
        // If the first Esc already closed the dialog, there is nothing left for the second key to
        // reach.
        if (!openAfterFirst)
            return;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        openAfterSecond = d.isVisible();
    });
    EXPECT_TRUE(openAfterFirst);
    EXPECT_FALSE(openAfterSecond);
}

TEST_F(ProductChoice, AProductIdStillInItsBoxIsTakenWhenTheDialogClosesWithEsc)
{
    // Starts as true so that a script stopping early fails the check below.
    bool stayedOpen = true;
    // The question is registered ahead of time because the Esc inside the script raises it.
    s.expectMessage(QStringLiteral("Czy chcesz zapisać zmiany?"), ui::MsgNo);
    run([&](QDialog &d) {
        auto *box = child<InNumeric>(d, "inIdProdHandl");
        retype(box, QStringLiteral("101"));
        ASSERT_TRUE(box->hasFocus());
        ASSERT_EQ(pos.IdProdHandl(), 0);  // nothing taken while the box has the focus
        // Esc closes without leaving the box: the id is read, so the question comes.
        QTest::keyClick(box, Qt::Key_Escape);
        stayedOpen = d.isVisible();
    });
    EXPECT_FALSE(stayedOpen);
    // After the No answer the position still holds 101 and P.01: the id was taken while closing,
    // even though the changes were not to be saved.
    EXPECT_EQ(pos.IdProdHandl(), 101);
    EXPECT_EQ(pos.KodSrodka(), QStringLiteral("P.01"));
}

}  // namespace
