/*
 * Plays a user through the order dialog against a migrated branch database. Each test first queues
 * on Scripted the dialog script and the answers to the messages it expects, in the order they will
 * come, then opens dlgWniosek, whose Init runs the dialog and calls the script once it shows. The
 * tests check what each mode starts with, how the save question and its answers end the dialog,
 * and how the month and year boxes move the process-wide period and put it back. They also cover
 * field lengths and lookups, the positions grid with its totals, and the sequence numbers that
 * Save and New shows and stores. NumberedOrders builds on the same fixture with a later month and
 * the data that hand entry needs.
 */
#include "controls/ui/innumeric.h"
#include "orders/wniosek.h"
#include "orders/wniosekpozycjaprops.h"
#include "orders/wniosekprops.h"
#include "orders_ui/dlgwniosek.h"
#include "orders_ui/tests/handentry.h"
#include "orders_ui/tests/orderslistdb.h"
#include "patients/pacjent.h"
#include "patients/pacjentprops.h"
#include "platform/core/clock.h"
#include "schema/testing/migrateddb.h"
#include "shell/global.h"
#include "shell/okresbiezacyprops.h"
#include "testsupport/scripted.h"
#include "testsupport/uitest.h"
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// A migrated branch database and the process-wide state the dialog reads: work mode 0,
// the current period 2007-03; both put back when the test ends.
class OrderDialog : public ::testing::Test {
protected:
    // Declared first, so the database exists before the period is set, and is destroyed only after
    // the period has been put back.
    schematesting::MigratedDb db;
    // Holds the queued dialog scripts and message answers; messages() keeps the messages actually
    // shown, in order.
    Scripted s;
    ordersuitest::OrderPeriod workPeriod;

    // Opens the dialog on the record in the mode, lets the script play the user.
    bool open(std::shared_ptr<wniosekProps> props, long mode, const std::function<void(QDialog &)> &script)
    {
        // The script runs during Init below, while the caller's script is still alive, so a
        // reference capture is enough; activate must succeed before any key is sent.
        s.expectDialog([&script](QDialog &d) {
            ASSERT_TRUE(activate(d));
            script(d);
        });
        dlgWniosek dlg;
        // Init returns once the script has closed the dialog.
        dlg.Init(std::move(props), mode, nullptr, {});
        // Cancel tells whether the dialog was left without storing: Anuluj gives true, and a final
        // Zapisz gives false.
        return dlg.Cancel();
    }
    static std::shared_ptr<wniosekProps> copyOf(const QDate &data)
    {
        // Only the order date and the start date are set, both to one day; in Copy mode such a
        // record already counts as changed, so each Copy test queues a No for the closing save
        // question.
        auto w = std::make_shared<wniosekProps>();
        w->setData(data);
        w->setDataOd(data);
        return w;
    }
    static QPushButton *button(QDialog &d, const char *name) { return child<QPushButton>(d, name); }
    static void click(QDialog &d, const char *name) { QTest::mouseClick(button(d, name), Qt::LeftButton); }
    // The current period as yyyymm, e.g. 2007 * 100 + 3 = 200703.
    static int period() { return Global::gOkresBiezacy->Rok() * 100 + Global::gOkresBiezacy->Miesiac(); }
};

TEST_F(OrderDialog, AddingStartsUnchangedAndCancellingRestoresThePeriod)
{
    const bool cancel = open(std::make_shared<wniosekProps>(), dlgWniosek::AddEdit, [](QDialog &d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Wniosek"));
        EXPECT_FALSE(button(d, "cmdZapisz")->isEnabled());
        EXPECT_FALSE(button(d, "cmdSaveAndNew")->isEnabled());
        EXPECT_TRUE(child<QLineEdit>(d, "txtPesel")->text().isEmpty());
        EXPECT_FALSE(button(d, "cmdExit")->isVisibleTo(&d));
        // The new order lies in the current period with today's day.
        EXPECT_EQ(child<QComboBox>(d, "dcMiesiac")->currentData().toInt(), 3);
        EXPECT_EQ(child<InNumeric>(d, "txtRok")->text(), QStringLiteral("2007"));
        click(d, "cmdAnuluj");  // nothing changed: no question
    });
    // Nothing changed, so Anuluj closes the dialog as cancelled without asking.
    EXPECT_TRUE(cancel);
    // The period the dialog showed is put back to the fixture's 2007-03.
    EXPECT_EQ(period(), 200703);
}

TEST_F(OrderDialog, AnEmptyOrderDateOffersTheOrdersMonth)
{
    // Today is pinned to 2026-12-12; only its day, 12, is used, while the month and year come from
    // the period 2007-03, giving 2007-03-12.
    const dzclock::Pin clock(QDateTime(QDate(2026, 12, 12), QTime(10, 0)));
    auto w = std::make_shared<wniosekProps>();
    open(w, dlgWniosek::AddEdit, [&](QDialog &d) {
        // The dialog fills the working date and leaves the order date unset.
        EXPECT_FALSE(w->dataZlecenia().has_value());
        EXPECT_EQ(w->Data(), QDate(2007, 3, 12));
        EXPECT_EQ(child<QDateEdit>(d, "dtpDataZlecenia")->date(), w->Data());
        click(d, "cmdAnuluj");
    });
}

TEST_F(OrderDialog, LeavingAChangedOrderAsksAndHonoursTheAnswer)
{
    struct Case {
        int answer;
        bool closesCancelled;
    };
    // No closes the dialog as cancelled; Cancel keeps it open, so a second Anuluj asks again and
    // gets the No queued next.
    for (const Case c : {Case{ui::MsgNo, true}, Case{ui::MsgCancel, false}}) {
        SCOPED_TRACE(c.answer);
        s.expectMessage(QStringLiteral("Czy chcesz zapisać zmiany?"), c.answer);
        if (!c.closesCancelled)
            s.expectMessage(QStringLiteral("Czy chcesz zapisać zmiany?"), ui::MsgNo);
        const bool cancel = open(copyOf(QDate(2007, 3, 10)), dlgWniosek::Copy, [&](QDialog &d) {
            EXPECT_TRUE(button(d, "cmdZapisz")->isEnabled());  // a copy counts as changed
            auto *month = child<QComboBox>(d, "dcMiesiac");
            ASSERT_TRUE(enter(month));
            // Down keys until index 5, the month that the expected period 200706 shows; changing
            // the month moves the process-wide period with it.
            for (int i = month->currentIndex(); i < 5; ++i)
                QTest::keyClick(month, Qt::Key_Down);
            click(d, "cmdAnuluj");
            if (!c.closesCancelled) {
                EXPECT_EQ(period(), 200706);  // the period stays while the dialog stays open
                click(d, "cmdAnuluj");
            }
        });
        // Either answer ends cancelled, with the period back at 2007-03.
        EXPECT_TRUE(cancel);
        EXPECT_EQ(period(), 200703);
    }
}

TEST_F(OrderDialog, ViewModeShowsOnlyTheExitButtonAndLocksTheFields)
{
    open(std::make_shared<wniosekProps>(), dlgWniosek::View, [](QDialog &d) {
        // isVisibleTo checks against the dialog, so the check holds whether or not the dialog
        // itself is on screen.
        for (const char *name : {"cmdAdd", "cmdEdit", "cmdDelete", "cmdAnuluj", "cmdZapisz", "cmdSaveAndNew",
                                 "cmdOddzialy", "btnKodSchorzenia"})
            EXPECT_FALSE(button(d, name)->isVisibleTo(&d)) << name;
        EXPECT_TRUE(button(d, "cmdExit")->isVisibleTo(&d));
        // These fields are locked by being disabled.
        for (const char *name : {"txtKodOddzialu", "txtNrDokumentu", "txtKodSchorzenia"})
            EXPECT_FALSE(child<QLineEdit>(d, name)->isEnabled()) << name;
        EXPECT_FALSE(child<QComboBox>(d, "dcUprawnienia")->isEnabled());
        EXPECT_FALSE(child<QDateEdit>(d, "dtpDataDo")->isEnabled());
        QTest::keyClick(&d, Qt::Key_F7);  // no position dialog may open
        click(d, "cmdExit");
    });
}

TEST_F(OrderDialog, PayerRemarksIndicator)
{
    struct Case {
        const char *waga;
        const char *text;
    };
    for (const Case c : {Case{"", ""}, Case{"B", "Wniosek zawiera błędy."},
                         Case{"I", "Do wniosku zgłoszono dodatkowe informacje."},
                         Case{"O", "Wniosek zawiera ostrzeżenie."}}) {
        SCOPED_TRACE(c.waga);
        auto w = copyOf(QDate(2007, 3, 10));
        w->setWaga(QString::fromLatin1(c.waga));
        s.expectMessage(QStringLiteral("Czy chcesz zapisać zmiany?"), ui::MsgNo);
        open(w, dlgWniosek::Copy, [&](QDialog &d) {
            auto *lbl = child<QLabel>(d, "lblKomInfo");
            // *c.waga != 0 is true for any non-empty weight and false only for the empty case.
            EXPECT_EQ(lbl->isVisibleTo(&d), *c.waga != 0);
            EXPECT_EQ(button(d, "btnSzczegoly")->isEnabled(), *c.waga != 0);
            if (*c.waga) {
                EXPECT_EQ(lbl->text(), QString::fromUtf8(c.text));
            }
            click(d, "cmdAnuluj");
        });
    }
}

TEST_F(OrderDialog, MonthChangeCarriesTheDayAndMovesBothDates)
{
    // The period is moved to January so that it holds the record's date, 2007-01-31.
    Global::gOkresBiezacy->setMiesiac(1);
    auto w = copyOf(QDate(2007, 1, 31));
    s.expectMessage(QStringLiteral("Czy chcesz zapisać zmiany?"), ui::MsgNo);
    open(w, dlgWniosek::Copy, [&](QDialog &d) {
        auto *month = child<QComboBox>(d, "dcMiesiac");
        ASSERT_TRUE(enter(month));
        ASSERT_EQ(month->currentData().toInt(), 1);
        // February 2007 has 28 days, so day 31 carried into it runs three days on, to 2007-03-03,
        // and the order date and the start date both land there.
        QTest::keyClick(month, Qt::Key_Down);  // on to February
        ASSERT_EQ(month->currentData().toInt(), 2);
        EXPECT_EQ(child<QDateEdit>(d, "dtpDataDo")->date(), QDate(2007, 3, 3));
        EXPECT_EQ(w->Data(), QDate(2007, 3, 3));
        EXPECT_EQ(w->DataOd(), QDate(2007, 3, 3));
        // The sequence number is not carried over to the new month.
        EXPECT_EQ(child<InNumeric>(d, "txtLpWniosku")->text().toInt(), 0);
        click(d, "cmdAnuluj");
    });
}

TEST_F(OrderDialog, TheYearStaysAWholeYearWhenTheFocusLeavesItsBox)
{
    open(std::make_shared<wniosekProps>(), dlgWniosek::AddEdit, [&](QDialog &d) {
        auto *rok = child<InNumeric>(d, "txtRok");
        ASSERT_TRUE(enter(rok));
        // Passing through the box without typing keeps the year as it was shown.
        tabOut(rok);
        EXPECT_FALSE(rok->hasFocus());
        EXPECT_EQ(rok->text(), QStringLiteral("2007"));
        // Typed again, the year is shown the same way.
        retype(rok, QStringLiteral("2007"));
        tabOut(rok);
        EXPECT_EQ(rok->text(), QStringLiteral("2007"));
        // Retyping the same year leaves the period's year unchanged.
        EXPECT_EQ(Global::gOkresBiezacy->Rok(), 2007);
        click(d, "cmdAnuluj");
    });
}

TEST_F(OrderDialog, YearOnTheOtherSideOf2008IsRefused)
{
    s.expectMessage(QString());  // the period's own reason
    s.expectMessage(QStringLiteral("Czy chcesz zapisać zmiany?"), ui::MsgNo);
    open(copyOf(QDate(2007, 3, 10)), dlgWniosek::Copy, [&](QDialog &d) {
        auto *rok = child<InNumeric>(d, "txtRok");
        retype(rok, QStringLiteral("2009"));
        tabOut(rok);
        // The refused year is undone in the box and never reaches the period.
        EXPECT_EQ(rok->text(), QStringLiteral("2007"));
        EXPECT_EQ(Global::gOkresBiezacy->Rok(), 2007);
        click(d, "cmdAnuluj");
    });
    EXPECT_EQ(s.messages().front().style, 48);
}

TEST_F(OrderDialog, TextBoxesKeepWithinTheirFieldLength)
{
    auto w = copyOf(QDate(2007, 3, 10));
    s.expectMessage(QStringLiteral("Czy chcesz zapisać zmiany?"), ui::MsgNo);
    open(w, dlgWniosek::Copy, [&](QDialog &d) {
        auto *pesel = child<QLineEdit>(d, "txtPesel");
        retype(pesel, QStringLiteral("12345678901"));
        // The record takes the typed PESEL at once, before the box loses focus.
        EXPECT_EQ(w->Pesel(), QStringLiteral("12345678901"));
        QTest::keyClick(pesel, Qt::Key_End);
        type(pesel, QStringLiteral("2"));  // a 12th character
        EXPECT_EQ(pesel->text(), QStringLiteral("12345678901"));
        retype(pesel, QString());  // an accepted PESEL cannot be emptied
        EXPECT_EQ(pesel->text(), QStringLiteral("12345678901"));
        auto *kod = child<QLineEdit>(d, "txtKodSchorzenia");
        retype(kod, QStringLiteral("M16"));
        // The disease code box holds three characters, so a fourth is dropped from the box and the
        // record alike.
        type(kod, QStringLiteral("X"));
        EXPECT_EQ(kod->text(), QStringLiteral("M16"));
        EXPECT_EQ(w->KodSchorzenia(), QStringLiteral("M16"));
        click(d, "cmdAnuluj");
    });
}

TEST_F(OrderDialog, SavingARefusedOrderKeepsItOpenWithTheFocusOnTheField)
{
    auto w = copyOf(QDate(2007, 3, 10));
    w->setPesel(QStringLiteral("00000000000"));
    s.expectMessage(QString(), ui::MsgOk, 48);  // the first finding of the whole-order check
    s.expectMessage(QStringLiteral("Czy chcesz zapisać zmiany?"), ui::MsgNo);
    const bool cancel = open(w, dlgWniosek::Copy, [&](QDialog &d) {
        // Shown explicitly, so that isVisible below can tell whether the refused save closed the
        // dialog.
        d.show();
        click(d, "cmdZapisz");
        EXPECT_TRUE(d.isVisible());
        click(d, "cmdAnuluj");
    });
    // The refused save stored nothing: Anuluj still closes as cancelled, and the id stays 0.
    EXPECT_TRUE(cancel);
    EXPECT_EQ(w->id(), 0);
}

TEST_F(OrderDialog, UnknownDiseaseCodeIsReported)
{
    s.expectMessage(QStringLiteral("Niepoprawny kod.\r\nPodanej pozycji nie odnaleziono w słowniku schorzeń."), ui::MsgOk,
                    48);
    s.expectMessage(QStringLiteral("Czy chcesz zapisać zmiany?"), ui::MsgNo);
    open(copyOf(QDate(2007, 3, 10)), dlgWniosek::Copy, [&](QDialog &d) {
        auto *kod = child<QLineEdit>(d, "txtKodSchorzenia");
        ASSERT_TRUE(enter(kod));
        // Letters turn to upper case as they are typed.
        type(kod, QStringLiteral("zz9"));
        EXPECT_EQ(kod->text(), QStringLiteral("ZZ9"));
        // Leaving the box looks the code up in the disease dictionary, and the unknown code brings
        // up the queued message.
        tabOut(kod);
        click(d, "cmdAnuluj");
    });
}

}  // namespace

namespace {

TEST_F(OrderDialog, TypedPeselIsLookedUpInTheRegister)
{
    pacjentProps p;
    p.setPesel(QStringLiteral("80010112345"));
    p.setNazwisko(QStringLiteral("Kowalski"));
    p.setImie(QStringLiteral("Jan"));
    p.setUprawnienie(QStringLiteral("IB"));
    p.setKodPocztowy(QStringLiteral("00-001"));
    p.setMiasto(QStringLiteral("Warszawa"));
    p.setUlica(QStringLiteral("Długa 1"));
    p.setIsDirty(true);
    QString msg;
    // The first case finds this stored patient by its PESEL.
    ASSERT_TRUE(pacjent::Save(p, msg)) << msg.toStdString();

    struct Case {
        const char *pesel, *name, *address, *upr;
        bool chosenByHand;
    };
    // Work mode 0: the entitlement comes from the register; only a patient without
    // PESEL who is not there has it chosen by hand, since nothing else can give it.
    for (const Case c : {Case{"80010112345", "Jan Kowalski", "00-001 Warszawa, Długa 1", "IB", false},
                         Case{"99999999999", "Brak pacjenta w katalogu pacjentów.", "", "Empty", false},
                         Case{"00000000000", "Brak pacjenta w katalogu pacjentów.", "", "Empty", true}}) {
        SCOPED_TRACE(c.pesel);
        auto w = copyOf(QDate(2007, 3, 10));
        s.expectMessage(QStringLiteral("Czy chcesz zapisać zmiany?"), ui::MsgNo);
        open(w, dlgWniosek::Copy, [&](QDialog &d) {
            auto *pesel = child<QLineEdit>(d, "txtPesel");
            ASSERT_TRUE(enter(pesel));
            type(pesel, QStringLiteral("a") + QString::fromLatin1(c.pesel));  // the letter is swallowed
            EXPECT_EQ(pesel->text(), QString::fromLatin1(c.pesel));
            // Leaving the box looks the PESEL up and fills in the name, address and entitlement
            // from the register, or the not-found text.
            tabOut(pesel);
            EXPECT_EQ(child<QLabel>(d, "lbUbezpieczony")->text(), QString::fromUtf8(c.name));
            EXPECT_EQ(child<QLabel>(d, "lbAdres")->text(), QString::fromUtf8(c.address));
            EXPECT_EQ(w->Pesel(), QString::fromLatin1(c.pesel));
            EXPECT_EQ(w->Uprawnienie(), QString::fromLatin1(c.upr));
            // Only the last case leaves the entitlement box enabled.
            EXPECT_EQ(child<QComboBox>(d, "dcUprawnienia")->isEnabled(), c.chosenByHand);
            click(d, "cmdAnuluj");
        });
    }
}

TEST_F(OrderDialog, DeletingAPositionAsksWithNoAsDefaultAndUpdatesTheTotals)
{
    auto w = copyOf(QDate(2007, 3, 10));
    wniosekPozycjaProps poz;
    poz.setKodSrodka(QStringLiteral("P.01"));
    poz.setIlosc(2);
    // The raw amount 1234500 is shown as 123,45 zł, which is ten thousand raw units to the złoty.
    poz.setBrutto(Currency::fromRaw(1234500));
    ASSERT_TRUE(wniosek::AddPozycja(*w, poz));
    // The first delete question is answered No and must carry style 36 + 256; the second is
    // answered Yes.
    s.expectMessage(QStringLiteral("Czy usunąć wybraną pozycję?"), ui::MsgNo, 36 + 256);
    s.expectMessage(QStringLiteral("Czy usunąć wybraną pozycję?"), ui::MsgYes);
    s.expectMessage(QStringLiteral("Czy chcesz zapisać zmiany?"), ui::MsgNo);
    open(w, dlgWniosek::Copy, [&](QDialog &d) {
        auto *grid = child<QTableView>(d, "dgPozycje");
        EXPECT_EQ(grid->model()->rowCount(), 1);
        // A set made in memory carries no remark weight, so that column is not there.
        EXPECT_EQ(shownCaptions(*grid), (QStringList{QStringLiteral("Id produktu"), QStringLiteral("Kod środka"),
                                                     QStringLiteral("Ilość"), QStringLiteral("Refundacja"),
                                                     QStringLiteral("Dopłata"), QStringLiteral("Brutto")}));
        for (int c = 0; c < grid->model()->columnCount(); ++c)
            if (grid->model()->headerData(c, Qt::Horizontal).toString() == QStringLiteral("Brutto")) {
                EXPECT_EQ(drawnText(*grid, grid->model()->index(0, c)), QStringLiteral("123,45 zł"));
            }
        EXPECT_EQ(child<QLabel>(d, "lbIlosc")->text(), QStringLiteral("2"));
        EXPECT_EQ(child<QLabel>(d, "lbBrutto")->text(), QStringLiteral("123,45 zł"));
        // F8 asks the first question, and the No keeps the position.
        QTest::keyClick(&d, Qt::Key_F8);
        EXPECT_EQ(grid->model()->rowCount(), 1);
        // cmdDelete asks again; Yes removes the row, and both totals fall to zero.
        click(d, "cmdDelete");
        EXPECT_EQ(grid->model()->rowCount(), 0);
        EXPECT_EQ(child<QLabel>(d, "lbIlosc")->text(), QStringLiteral("0"));
        EXPECT_EQ(child<QLabel>(d, "lbBrutto")->text(), QStringLiteral("0,00 zł"));
        click(d, "cmdDelete");  // an empty list asks nothing
        click(d, "cmdAnuluj");
    });
}

// Orders of a month from which every order carries a sequence number: the settings with
// their branch, the branch, a patient and a catalogue item.
class NumberedOrders : public OrderDialog {
protected:
    // Captured at construction, before SetUp changes it, so TearDown can put it back.
    QDate savedKomunikat21 = Global::gObowiazujeKomunikat21;

    void SetUp() override
    {
        OrderDialog::SetUp();
        Global::gOkresBiezacy->setRok(2007);
        Global::gOkresBiezacy->setMiesiac(9);
        // Orders are numbered from 2007-06-01 on, so the month 2007-09 set above falls among the
        // numbered months.
        Global::gObowiazujeKomunikat21 = QDate(2007, 6, 1);
        ordersuitest::prepareHandEntry(db);
    }
    void TearDown() override
    {
        Global::gObowiazujeKomunikat21 = savedKomunikat21;
        // Restored in the reverse order of SetUp.
        OrderDialog::TearDown();
    }
    Value lpOf(const char *nrDokumentu)
    {
        // The sequence number stored for the order with that document number.
        return db.conn().scalar(QStringLiteral("Select LpWniosku From T_WNIOSKI Where ZlecNumer = ?"),
                                {QString::fromLatin1(nrDokumentu)});
    }
};

TEST_F(NumberedOrders, SaveAndNewShowsTheNumberTheNextOrderIsStoredWith)
{
    // An order stored earlier in the month holds number 1.
    db.conn().execute(QStringLiteral("Insert Into T_WNIOSKI (Pesel, Data, ZlecNumer, ZlecRodzaj, Aktywny, LpWniosku, "
                                     "KodOddzialu) Values ('44051401359', '2007-09-03 00:00:00', 'A/0', 'Z', '1', ?, "
                                     "'F1')"),
                      {Decimal(1)});
    auto first = std::make_shared<wniosekProps>();
    QString msg;
    // With number 1 already stored in the month, the record is given 2.
    ASSERT_TRUE(wniosek::GetLp4Wniosek(*first, msg)) << msg.toStdString();
    ASSERT_EQ(first->lpWniosku(), Decimal(2));
    QString shownFirst, shownNext;
    const bool cancel = open(first, dlgWniosek::AddEdit, [&](QDialog &d) {
        auto *lp = child<InNumeric>(d, "txtLpWniosku");
        ordersuitest::enterOrder(d, s, QStringLiteral("A/1"));
        shownFirst = lp->text();
        // Accelerators are sent to the focused widget, or to the dialog when nothing has focus.
        const auto focused = [&d]() -> QWidget * {
            return QApplication::focusWidget() ? QApplication::focusWidget() : &d;
        };
        // Save and New stores A/1 and clears the dialog for a fresh order within the same modal
        // run.
        accelerator(focused(), Qt::Key_N, button(d, "cmdSaveAndNew"));
        ASSERT_TRUE(d.isVisible());
        EXPECT_TRUE(child<QLineEdit>(d, "txtPesel")->text().isEmpty());  // a fresh order
        shownNext = lp->text();
        ordersuitest::enterOrder(d, s, QStringLiteral("A/2"));
        // The final Zapisz stores A/2 and closes the dialog, so open reports not cancelled.
        accelerator(focused(), Qt::Key_Z, button(d, "cmdZapisz"));
    });
    EXPECT_FALSE(cancel);
    // The number shown before each save is the one stored: 2 for A/1, then 3 for A/2.
    EXPECT_EQ(shownFirst, QStringLiteral("2"));
    EXPECT_EQ(lpOf("A/1").toDecimal(), Decimal(2));
    EXPECT_EQ(shownNext, QStringLiteral("3"));
    EXPECT_EQ(lpOf("A/2").toDecimal(), Decimal(3));
}

TEST_F(OrderDialog, APatientWithoutPeselNeedsAnEntitlementBeforeTheOrderIsStored)
{
    auto w = copyOf(QDate(2007, 3, 10));
    s.expectMessage(QStringLiteral("Proszę określić rodzaj uprawnienia pacjenta!"), ui::MsgOk, ui::MsgWarning);
    s.expectMessage(QStringLiteral("Czy chcesz zapisać zmiany?"), ui::MsgNo);
    const bool cancel = open(w, dlgWniosek::Copy, [&](QDialog &d) {
        auto *pesel = child<QLineEdit>(d, "txtPesel");
        ASSERT_TRUE(enter(pesel));
        type(pesel, QStringLiteral("00000000000"));
        tabOut(pesel);
        auto *upr = child<QComboBox>(d, "dcUprawnienia");
        ASSERT_TRUE(upr->isEnabled());
        // Saved without an entitlement: the check names the field, nothing reaches storage.
        accelerator(pesel, Qt::Key_Z, button(d, "cmdZapisz"));
        EXPECT_TRUE(d.isVisible());
        // The refusal leaves the focus in the entitlement box, so the Down key below chooses from
        // it.
        EXPECT_TRUE(upr->hasFocus());
        EXPECT_EQ(w->id(), 0);
        // The entitlement is chosen with the keyboard where the focus already is.
        QTest::keyClick(upr, Qt::Key_Down);
        // Moving down picks a real entitlement, neither Empty nor an empty string.
        EXPECT_NE(w->Uprawnienie(), QStringLiteral("Empty"));
        EXPECT_FALSE(w->Uprawnienie().isEmpty());
        // Anuluj asks the queued save question, and No closes the dialog as cancelled.
        accelerator(upr, Qt::Key_A, button(d, "cmdAnuluj"));
    });
    EXPECT_TRUE(cancel);
    // Only the check's finding and the closing question were shown: no storage error.
    EXPECT_EQ(s.messages().size(), 2u);
}

// The patient's address line: the parts it has, without the separators of the parts it
// lacks.
TEST_F(OrderDialog, PatientAddressShowsOnlyThePartsThereAre)
{
    const struct {
        const char *kod, *miasto, *ulica, *shown;
    } cases[] = {
        {"00-950", "WARSZAWA", "Świętokrzyska 12/14", "00-950 WARSZAWA, Świętokrzyska 12/14"},
        {"", "", "", ""},
        {"", "", "Świętokrzyska 12/14", "Świętokrzyska 12/14"},
        {"00-950", "WARSZAWA", "", "00-950 WARSZAWA"},
        {"", "WARSZAWA", "Świętokrzyska 12/14", "WARSZAWA, Świętokrzyska 12/14"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.shown);
        auto order = std::make_shared<wniosekProps>();
        order->setData(QDate(2007, 3, 10));
        order->setDataOd(QDate(2007, 3, 10));
        order->setKodPocztowy(QString::fromUtf8(c.kod));
        order->setMiasto(QString::fromUtf8(c.miasto));
        order->setUlica(QString::fromUtf8(c.ulica));
        // Rejecting from the script closes the dialog, so Init returns and the loop goes on to the
        // next case.
        s.expectDialog([&c](QDialog &d) {
            ASSERT_TRUE(activate(d));
            EXPECT_EQ(child<QLabel>(d, "lbAdres")->text(), QString::fromUtf8(c.shown));
            d.reject();
        });
        // A copy counts as changed, so closing asks about saving; No leaves it unstored.
        s.expectMessage(QStringLiteral("Czy chcesz zapisać zmiany?"), ui::MsgNo);
        dlgWniosek dlg;
        dlg.Init(order, dlgWniosek::Copy, nullptr, {});
    }
}

}  // namespace
