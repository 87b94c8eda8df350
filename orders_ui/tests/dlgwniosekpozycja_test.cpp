/*
 * Tests the position dialog in catalogue mode, where the item code is typed, and in contract mode,
 * where planned products are listed. The fixture saves catalogue items with srodek::Save and plays
 * the user through Scripted. Values are typed and the box is left with Tab, since the dialog takes
 * a value into pos when its box loses focus or when the dialog closes with the value still there.
 * run opens the dialog on pos and order, checks that the dialog edits pos itself, and returns
 * Cancel. Messages must be registered with s before the action that raises them, each with the
 * answer that is played back.
 */
#include "catalogue/srodek.h"
#include "catalogue/srodekprops.h"
#include "controls/ui/innumeric.h"
#include "orders/wniosekpozycjaprops.h"
#include "orders/wniosekprops.h"
#include "orders_ui/dlgwniosekpozycja.h"
#include "platform/core/clock.h"
#include "schema/testing/migrateddb.h"
#include "settings/ustawienia.h"
#include "settings/ustawieniaprops.h"
#include "testsupport/scripted.h"
#include "testsupport/uitest.h"
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// Parses a literal amount into Currency by dereferencing the parse result; every literal this file
// passes, such as "100" or "35", parses.
Currency zl(const char *text)
{
    return *Currency::parse(QString::fromLatin1(text));
}

// One catalogue item as a test writes it: code, price limit text and quantity. The defaults give
// no monthly supply, no required placement and a period of 12.
struct ItemRow {
    const char *kod;
    const char *limitCeny;
    int iloscSztuk;
    int zaopatrzenieComiesieczne = 0;
    int wymaganeUmiejscowienie = 0;
    int okres = 12;
};

class PositionDialog : public ::testing::Test {
protected:
    schematesting::MigratedDb db;
    Scripted s;
    wniosekProps order;
    wniosekPozycjaProps pos;

    // Builds the item with a fixed refund of 70, period unit M and benefit code 36.18, then saves
    // it. A failing ASSERT here stops only this helper, not the test.
    void addItem(const ItemRow &row)
    {
        srodekProps p;
        p.setKod(QString::fromLatin1(row.kod));
        p.setOpis(QStringLiteral("Opis ") + QString::fromLatin1(row.kod));
        p.setRodzaj(QStringLiteral("1"));
        p.setLimitCeny(zl(row.limitCeny));
        p.setRefundacja(Currency::fromWhole(70));
        p.setIloscSztuk(Decimal(row.iloscSztuk));
        p.setokres(row.okres);
        p.setOkresJednostka(QStringLiteral("M"));
        p.setTyp(QStringLiteral("S"));
        p.setZaopatrzenieComiesieczne(row.zaopatrzenieComiesieczne);
        p.setWymaganeUmiejscowienie(row.wymaganeUmiejscowienie);
        p.setKodSwiadczenia(QStringLiteral("36.18"));
        p.setAktywny(QStringLiteral("1"));
        QString msg;
        ASSERT_TRUE(srodek::Save(p, msg)) << msg.toStdString();
    }

    // Opens the dialog on the position, lets the script play the user, gives Cancel.
    bool run(const std::function<void(QDialog &)> &script)
    {
        s.expectDialog([&script](QDialog &d) {
            ASSERT_TRUE(activate(d));
            script(d);
        });
        dlgWniosekPozycja dlg;
        dlg.Init(pos, order);
        // The dialog works on the caller's position itself, so the tests can read pos once run
        // returns.
        EXPECT_EQ(dlg.WniosekPozycjaProps(), &pos);
        // The tests expect Cancel to be true after Anuluj or a No to the question, and false after
        // Zapisz or a Yes.
        return dlg.Cancel();
    }

    // The user types into the box and leaves it with Tab.
    static void typeCode(QDialog &d, const QString &kod)
    {
        auto *box = child<QLineEdit>(d, "txtKodSrodka");
        retype(box, kod);
        tabOut(box);
    }
    // The Tab after typing is what takes the number into the position and recomputes the dependent
    // amounts.
    static void setNumber(QDialog &d, const char *name, const QString &text)
    {
        auto *box = child<InNumeric>(d, name);
        retype(box, text);
        tabOut(box);
    }
    // "&Zapisz" and "&Anuluj" through their accelerators, the focus staying where it is.
    static void click(QDialog &d, const char *name)
    {
        auto *b = child<QAbstractButton>(d, name);
        QWidget *focused = QApplication::focusWidget() ? QApplication::focusWidget() : &d;
        // Zapisz and Anuluj go through Alt+Z and Alt+A, so the focused box keeps its pending text
        // until the button acts on it.
        if (QLatin1String(name) == QLatin1String("cmdZapisz"))
            accelerator(focused, Qt::Key_Z, b);
        else if (QLatin1String(name) == QLatin1String("cmdAnuluj"))
            accelerator(focused, Qt::Key_A, b);
        else
            QTest::mouseClick(b, Qt::LeftButton);
    }
};

TEST_F(PositionDialog, CatalogueModeOpensWithTheCatalogueControls)
{
    // The order has no contract set, which is what opens the dialog in catalogue mode.
    const bool cancel = run([](QDialog &d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Pozycja wniosku"));
        EXPECT_FALSE(child<QLineEdit>(d, "txtSzukaj")->isEnabled());
        EXPECT_FALSE(child<InNumeric>(d, "inIdProdHandl")->isEnabled());
        EXPECT_FALSE(child<QLineEdit>(d, "txtKodSrodka")->isReadOnly());
        EXPECT_FALSE(child<QWidget>(d, "cmdPacjenci")->isHidden());
        EXPECT_TRUE(child<QWidget>(d, "btnSrodek")->isHidden());
        EXPECT_FALSE(child<QComboBox>(d, "dcKodySwiadczen")->isEnabled());
        // While no item is chosen, only the first placement option is active.
        EXPECT_TRUE(child<QAbstractButton>(d, "optUmiescowienie0")->isEnabled());
        for (const char *n : {"optUmiescowienie1", "optUmiescowienie2", "optUmiescowienie3"})
            EXPECT_FALSE(child<QAbstractButton>(d, n)->isEnabled()) << n;
        EXPECT_FALSE(child<QWidget>(d, "dtpOkresOd")->isEnabled());  // not a supply-card position
        click(d, "cmdZapisz");  // nothing changed: closes without a question
    });
    EXPECT_TRUE(cancel);
}

TEST_F(PositionDialog, ContractModeLocksTheCodeAndListsThePlannedProducts)
{
    order.setidUmowa(77);  // a contract without any plan
    const bool cancel = run([](QDialog &d) {
        EXPECT_TRUE(child<QLineEdit>(d, "txtKodSrodka")->isReadOnly());
        EXPECT_TRUE(child<QWidget>(d, "cmdPacjenci")->isHidden());
        EXPECT_FALSE(child<QWidget>(d, "btnSrodek")->isHidden());
        EXPECT_TRUE(child<QLineEdit>(d, "txtSzukaj")->isEnabled());
        auto *grid = child<QTableView>(d, "dgProdukty");
        EXPECT_TRUE(grid->isHidden());
        QTest::keyClick(child<QLineEdit>(d, "txtSzukaj"), Qt::Key_F3);
        EXPECT_FALSE(grid->isHidden());
        EXPECT_EQ(grid->model()->rowCount(), 0);
        EXPECT_EQ(shownCaptions(*grid), (QStringList{QStringLiteral("Id produktu"), QStringLiteral("Kod środka"),
                                                     QStringLiteral("Nazwa produktu"), QStringLiteral("Cena"),
                                                     QStringLiteral("Producent"), QStringLiteral("Model")}));
        QTest::keyClick(grid, Qt::Key_Return);  // an empty list takes nothing
        EXPECT_TRUE(grid->isHidden());
        click(d, "cmdAnuluj");
    });
    EXPECT_TRUE(cancel);
    // Nothing was taken, so the position keeps no product id and no code.
    EXPECT_EQ(pos.IdProdHandl(), 0);
    EXPECT_TRUE(pos.KodSrodka().isEmpty());
}

TEST_F(PositionDialog, TypedCodeTakesTheItemAndSaves)
{
    addItem({"P100", "100", 2});
    const bool cancel = run([this](QDialog &d) {
        typeCode(d, QStringLiteral("P100"));
        EXPECT_EQ(pos.KodSrodka(), QStringLiteral("P100"));
        EXPECT_EQ(pos.Ilosc(), 2);  // a new position takes the item's quantity
        EXPECT_EQ(pos.OkresVivediziradeDlugosc(), 1);
        // The percentage comes from the item's refund of 70.
        EXPECT_EQ(pos.RefundacjaProcent(), Decimal(70));
        EXPECT_EQ(pos.KodSwiadczenia(), QStringLiteral("36.18"));
        EXPECT_EQ(child<QPlainTextEdit>(d, "txtOpis")->toPlainText(), QStringLiteral("Opis P100"));
        ASSERT_TRUE(pos.LimitCenowy().has_value());
        EXPECT_GT(pos.LimitCenowy()->raw(), 0);
        // Gross 50 at 70 per cent gives a refund of 35, within the limit of 100; the co-payment is
        // 50 minus 35, which is 15.
        setNumber(d, "txtBrutto", QStringLiteral("50,00"));
        EXPECT_EQ(pos.Brutto(), zl("50"));
        EXPECT_EQ(pos.Refundacja(), zl("35"));  // 70 per cent, below the limit
        EXPECT_EQ(pos.Doplata(), zl("15"));
        EXPECT_EQ(child<InNumeric>(d, "txtDoplata")->GetNumber().toDecimal(), Decimal(15));
        click(d, "cmdZapisz");
    });
    // Closing with Zapisz makes Cancel false.
    EXPECT_FALSE(cancel);
}

TEST_F(PositionDialog, TypedRefundStaysUntilTheQuantityChanges)
{
    addItem({"P100", "100", 2});
    s.expectMessage(QStringLiteral("Czy chcesz zapisać zmiany?"), ui::MsgNo);
    run([this](QDialog &d) {
        typeCode(d, QStringLiteral("P100"));
        setNumber(d, "txtBrutto", QStringLiteral("50,00"));
        // A typed refund of 10 replaces the computed one, so the co-payment is 50 minus 10, which
        // is 40.
        setNumber(d, "txtRefundacja", QStringLiteral("10,00"));
        EXPECT_EQ(pos.Refundacja(), zl("10"));
        EXPECT_EQ(child<InNumeric>(d, "txtDoplata")->GetNumber().toDecimal(), Decimal(40));
        // Changing the quantity recomputes the refund from the gross amount: 70 per cent of 50
        // gives 35 again.
        setNumber(d, "txtIlosc", QStringLiteral("3"));
        EXPECT_EQ(pos.Ilosc(), 3);
        EXPECT_EQ(pos.Refundacja(), zl("35"));  // computed again with the item taken over anew
        setNumber(d, "txtIlosc", QStringLiteral("0"));  // refused: the box shows the quantity again
        EXPECT_EQ(pos.Ilosc(), 3);
        EXPECT_EQ(child<InNumeric>(d, "txtIlosc")->GetNumber().toDecimal(), Decimal(3));
        click(d, "cmdAnuluj");
    });
}

TEST_F(PositionDialog, RefusedCodes)
{
    addItem({"MIES", "100", 0, 1});  // monthly supply without a quantity limit
    // BRAK was never added. MIES has monthly supply and a quantity of 0, so no price limit can be
    // derived for it.
    struct Case {
        const char *kod;
        const char *message;
    } cases[] = {
        {"BRAK", "W bazie nie odnaleziono środka o podanym kodzie!"},
        {"MIES", "Dla wybranego środka nie można określić limitu ceny."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kod);
        // A non-empty starting code shows that a refused code clears the position's code rather
        // than leaving the old one.
        pos.setKodSrodka(QStringLiteral("OLD"));
        pos.setIsDirty(false);
        // Two messages are expected in turn: the refusal on Tab, then the question on Anuluj,
        // because the cleared code changed the position.
        s.expectMessage(QString::fromUtf8(c.message), ui::MsgOk, 48);
        s.expectMessage(QStringLiteral("Czy chcesz zapisać zmiany?"), ui::MsgNo);
        const bool cancel = run([this, &c](QDialog &d) {
            typeCode(d, QString::fromLatin1(c.kod));
            EXPECT_TRUE(pos.KodSrodka().isEmpty());
            EXPECT_TRUE(pos.LimitCenowy() == std::nullopt);
            typeCode(d, QString());  // clearing the box afterwards is accepted silently
            click(d, "cmdAnuluj");
        });
        EXPECT_TRUE(cancel);
    }
}

TEST_F(PositionDialog, ItemsWithoutLimitsAreTakenAfterANotice)
{
    addItem({"BEZL", "100", 0, 0, 0, 12});  // no quantity limit
    addItem({"BEZO", "100", 1, 0, 0, 0});   // no period length
    // With the flag at 1, both items get the combined notice. At 0, only the missing quantity
    // limit is noted, and a missing period length passes silently.
    struct Case {
        int ostrzegaj;
        const char *kod;
        const char *notice;  // null: taken silently
    } cases[] = {
        {1, "BEZL", "Dla wybranego środka nie określono limitu ilościowego i długości okresu!"},
        {1, "BEZO", "Dla wybranego środka nie określono limitu ilościowego i długości okresu!"},
        {0, "BEZL", "Dla wybranego środka nie określono limitu ilościowego!"},
        {0, "BEZO", nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.kod) + " " + std::to_string(c.ostrzegaj));
        std::shared_ptr<ustawieniaProps> settings;
        QString msg;
        // The flag is written into the stored settings before each run.
        ASSERT_TRUE(ustawienia::Load(settings, msg)) << msg.toStdString();
        settings->setOstrzegajOBrakuOkresuObowiazywania(quint8(c.ostrzegaj));
        ASSERT_TRUE(ustawienia::Save(settings, msg)) << msg.toStdString();
        // pos is shared and the previous run took a code, so it is reset each iteration.
        pos.setKodSrodka(QString());
        pos.setIlosc(0);
        if (c.notice)
            s.expectMessage(QString::fromUtf8(c.notice), ui::MsgOk, 64);
        s.expectMessage(QStringLiteral("Czy chcesz zapisać zmiany?"), ui::MsgNo);
        run([this, &c](QDialog &d) {
            typeCode(d, QString::fromLatin1(c.kod));
            // A notice never refuses the item: the code is taken in every case.
            EXPECT_EQ(pos.KodSrodka(), QString::fromLatin1(c.kod));
            click(d, "cmdAnuluj");
        });
    }
}

TEST_F(PositionDialog, RefundAboveTheLimitWarnsButIsKept)
{
    addItem({"P100", "100", 1});
    const bool cancel = run([this](QDialog &d) {
        typeCode(d, QStringLiteral("P100"));
        // The item's limit of 100 is taken over unchanged.
        ASSERT_EQ(pos.LimitCenowy(), zl("100"));
        setNumber(d, "txtBrutto", QStringLiteral("200,00"));
        // 70 per cent of 200 would be 140; the expected 70 equals 70 per cent of the 100 limit.
        EXPECT_EQ(pos.Refundacja(), zl("70"));
        // The warning comes when the refund of 80 is left, yet the refund is kept, and the
        // co-payment becomes 200 minus 80, which is 120.
        s.expectMessage(QStringLiteral("Kwota refundacji nie powinna przekroczyć 70,00 zł lub podanej kwoty brutto."),
                        ui::MsgOk, 48);
        setNumber(d, "txtRefundacja", QStringLiteral("80,00"));
        EXPECT_EQ(pos.Refundacja(), zl("80"));
        EXPECT_EQ(child<InNumeric>(d, "txtDoplata")->GetNumber().toDecimal(), Decimal(120));
        // A refund typed but not yet left is taken over at Zapisz without the warning;
        // above the gross amount it fails the closing check and keeps the dialog open.
        retype(child<InNumeric>(d, "txtRefundacja"), QStringLiteral("250,00"));
        // 250 exceeds the gross 200, so saving is refused and the dialog stays open with 250
        // already stored.
        s.expectMessage(QStringLiteral("Kwota refundacji nie może być większa od kwoty brutto!"), ui::MsgOk, 48);
        click(d, "cmdZapisz");
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(pos.Refundacja(), zl("250"));
        s.expectMessage(QStringLiteral("Czy chcesz zapisać zmiany?"), ui::MsgNo);
        click(d, "cmdAnuluj");
    });
    EXPECT_TRUE(cancel);
}

TEST_F(PositionDialog, CancellingAChangedPosition)
{
    addItem({"P100", "100", 1});
    // Cancel to the question keeps the dialog open; No closes it as cancelled; Yes saves it, so
    // Cancel then reports false.
    struct Case {
        int answer;
        bool staysOpen;
        bool cancel;
    } cases[] = {{ui::MsgCancel, true, true}, {ui::MsgNo, false, true}, {ui::MsgYes, false, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.answer);
        pos.setKodSrodka(QString());
        pos.setIlosc(0);
        const bool cancel = run([this, &c](QDialog &d) {
            typeCode(d, QStringLiteral("P100"));
            setNumber(d, "txtBrutto", QStringLiteral("10,00"));
            s.expectMessage(QStringLiteral("Czy chcesz zapisać zmiany?"), c.answer, 35);
            QTest::keyClick(child<QLineEdit>(d, "txtKodSrodka"), Qt::Key_Escape);
            EXPECT_EQ(d.isVisible(), c.staysOpen);
            // A dialog that is still open needs a second question, answered No, to close through
            // Anuluj.
            if (d.isVisible()) {
                s.expectMessage(QStringLiteral("Czy chcesz zapisać zmiany?"), ui::MsgNo);
                click(d, "cmdAnuluj");
            }
        });
        EXPECT_EQ(cancel, c.cancel);
    }
}

TEST_F(PositionDialog, BenefitCodeComboOfAnExistingCataloguePosition)
{
    addItem({"P100", "100", 1});
    // A stored benefit code equal to the item's 36.18 leaves the combo locked; a different code,
    // or the literal "Empty", unlocks it.
    struct Case {
        const char *kod;
        bool enabled;
    } cases[] = {{"36.18", false}, {"36.19", true}, {"Empty", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kod);
        // The position is marked as existing, so the dialog opens it with its stored code instead
        // of as a new one.
        pos.setIsNew(false);
        pos.setKodSrodka(QStringLiteral("P100"));
        pos.setKodSwiadczenia(QString::fromLatin1(c.kod));
        const bool cancel = run([&c](QDialog &d) {
            EXPECT_EQ(child<QComboBox>(d, "dcKodySwiadczen")->isEnabled(), c.enabled);
            EXPECT_EQ(child<QPlainTextEdit>(d, "txtOpis")->toPlainText(), QStringLiteral("Opis P100"));
            click(d, "cmdAnuluj");  // the opening itself changes nothing
        });
        EXPECT_TRUE(cancel);
    }
}

TEST_F(PositionDialog, BothSidesDoubleTheLimit)
{
    // The item requires placement, which changes which placement options are offered.
    addItem({"ORT", "100", 1, 0, 1});
    s.expectMessage(QStringLiteral("Czy chcesz zapisać zmiany?"), ui::MsgNo);
    run([this](QDialog &d) {
        typeCode(d, QStringLiteral("ORT"));
        // The required placement disables option 0 and enables option 3.
        EXPECT_FALSE(child<QAbstractButton>(d, "optUmiescowienie0")->isEnabled());
        EXPECT_TRUE(child<QAbstractButton>(d, "optUmiescowienie3")->isEnabled());
        const Currency single = pos.LimitCenowy().value_or(Currency());
        ASSERT_GT(single.raw(), 0);
        // Option 3 doubles the single limit; choosing option 1 afterwards returns it to the single
        // value.
        click(d, "optUmiescowienie3");
        EXPECT_EQ(pos.Umiejscowienie(), 3);
        EXPECT_EQ(pos.LimitCenowy(), single + single);
        click(d, "optUmiescowienie1");
        EXPECT_EQ(pos.LimitCenowy(), single);
        click(d, "cmdAnuluj");
    });
}

TEST_F(PositionDialog, SupplyPeriodOfASupplyCardPosition)
{
    // A supply-card position whose period runs from month 1 to month 3, two months apart.
    pos.setKartaVivedizirade(true);
    pos.setOkresOd(QDate(2024, 1, 1));
    pos.setOkresDo(QDate(2024, 3, 1));
    s.expectMessage(QStringLiteral("Czy chcesz zapisać zmiany?"), ui::MsgNo);
    run([this](QDialog &d) {
        auto *od = child<QDateEdit>(d, "dtpOkresOd");
        auto *doPicker = child<QDateEdit>(d, "dtpOkresDo");
        EXPECT_TRUE(od->isEnabled());
        EXPECT_TRUE(child<QWidget>(d, "picOkresOd")->isHidden());
        EXPECT_EQ(doPicker->date(), QDate(2024, 3, 1));
        enter(od);                       // the year is selected
        QTest::keyClick(od, Qt::Key_Tab);  // on to the month
        // Up moves the start month from 1 to 2. The end follows from 3 to 4, so the two-month
        // distance is kept, and the end picker's minimum becomes the new start.
        QTest::keyClick(od, Qt::Key_Up);
        tabOut(od);
        EXPECT_EQ(pos.OkresOd(), QDate(2024, 2, 1));
        EXPECT_EQ(pos.OkresDo(), QDate(2024, 4, 1));  // the length stays, the end follows
        EXPECT_EQ(doPicker->date(), QDate(2024, 4, 1));
        EXPECT_EQ(doPicker->minimumDate(), QDate(2024, 2, 1));
        child<QCheckBox>(d, "chkOkresOd")->click();  // no first month
        EXPECT_FALSE(pos.OkresOd().has_value());
        EXPECT_FALSE(child<QWidget>(d, "picOkresOd")->isHidden());
        EXPECT_FALSE(child<QWidget>(d, "picOkresDo")->isHidden());
        // With no start month, the end picker's minimum falls back to the first of January 2000.
        EXPECT_EQ(doPicker->minimumDate(), QDate(2000, 1, 1));
        click(d, "cmdAnuluj");
    });
}

TEST_F(PositionDialog, AnEmptySupplyPeriodOffersTheOrdersMonth)
{
    // The clock is pinned to another year to show that the offered month comes from the order's
    // date, not from today.
    const dzclock::Pin clock(QDateTime(QDate(2026, 12, 12), QTime(10, 0)));
    order.setData(QDate(2008, 3, 12));
    pos.setKartaVivedizirade(true);
    run([](QDialog &d) {
        EXPECT_FALSE(child<QWidget>(d, "picOkresOd")->isHidden());  // no month yet
        // Both pickers offer the first day of the order's month, 2008-03.
        EXPECT_EQ(child<QDateEdit>(d, "dtpOkresOd")->date(), QDate(2008, 3, 1));
        EXPECT_EQ(child<QDateEdit>(d, "dtpOkresDo")->date(), QDate(2008, 3, 1));
        click(d, "cmdAnuluj");
    });
}

TEST_F(PositionDialog, AMonthStillInItsPickerIsTakenWhicheverWayTheDialogCloses)
{
    addItem({"MC", "100", 1, 0, 0, 1});  // one piece a month
    // Both months start at 1. Two Ups on the end month give 3 while the start stays; one Up on the
    // start gives 2 for both, because the end follows the start.
    struct Case {
        const char *what;
        const char *picker;
        int steps;            // Up presses on the month
        Qt::Key key;          // pressed with the focus still in the picker
        int answer;           // to the question about the changes; 0: none asked
        QDate od, doMonth;    // the period stored
        bool cancel;
    } cases[] = {
        {"end month, Alt+Z", "dtpOkresDo", 2, Qt::Key_Z, 0, QDate(2024, 1, 1), QDate(2024, 3, 1), false},
        {"end month, Esc and Yes", "dtpOkresDo", 2, Qt::Key_Escape, ui::MsgYes, QDate(2024, 1, 1), QDate(2024, 3, 1),
         false},
        {"start month, Alt+Z", "dtpOkresOd", 1, Qt::Key_Z, 0, QDate(2024, 2, 1), QDate(2024, 2, 1), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A stored position of the supply card, opened for a correction.
        pos.setKodSrodka(QStringLiteral("MC"));
        pos.setIlosc(1);
        pos.setKodSwiadczenia(QStringLiteral("36.18"));
        pos.setKartaVivedizirade(true);
        pos.setOkresOd(QDate(2024, 1, 1));
        pos.setOkresDo(QDate(2024, 1, 1));
        pos.setIsNew(false);
        // Every case ends saved, either by Alt+Z or by Esc answered Yes, so Cancel is false each
        // time.
        const bool cancel = run([this, &c](QDialog &d) {
            auto *picker = child<QDateEdit>(d, c.picker);
            ASSERT_TRUE(enter(picker));
            QTest::keyClick(picker, Qt::Key_Tab);  // from the year on to the month
            for (int i = 0; i < c.steps; ++i)
                QTest::keyClick(picker, Qt::Key_Up);
            ASSERT_TRUE(picker->hasFocus());
            // Only the Esc case asks the question; Alt+Z saves without one.
            if (c.answer)
                s.expectMessage(QStringLiteral("Czy chcesz zapisać zmiany?"), c.answer, ui::MsgQuestionYesNoCancel);
            if (c.key == Qt::Key_Z)
                accelerator(picker, Qt::Key_Z, child<QAbstractButton>(d, "cmdZapisz"));
            else
                QTest::keyClick(picker, c.key);
            // The dialog closes with the focus still in the picker; the stored months checked
            // afterwards show that the edited month was taken.
            EXPECT_FALSE(d.isVisible());
        });
        EXPECT_EQ(cancel, c.cancel);
        EXPECT_EQ(pos.OkresOd(), c.od);
        EXPECT_EQ(pos.OkresDo(), c.doMonth);
    }
}

}  // namespace

// Amounts show their two decimals whether typed or computed, and whole numbers stay whole.
TEST_F(PositionDialog, AmountsShowTwoDecimalsAndCountsStayWhole)
{
    // A limit of 500 leaves room for 70 per cent of 180, which is 126, so the refund is not
    // capped.
    addItem({"P180", "500", 2});
    s.expectMessage(QStringLiteral("Czy chcesz zapisać zmiany?"), ui::MsgNo);
    run([](QDialog &d) {
        typeCode(d, QStringLiteral("P180"));
        setNumber(d, "txtBrutto", QStringLiteral("180"));
        // Tab went on into the refund, which shows its plain number while it is being edited.
        ASSERT_EQ(QApplication::focusWidget(), child<InNumeric>(d, "txtRefundacja"));
        EXPECT_EQ(child<InNumeric>(d, "txtRefundacja")->text().trimmed(), QStringLiteral("126"));
        // Leaving the refund box formats it with two decimals.
        tabOut(QApplication::focusWidget());
        // The co-payment 54 is 180 minus 126, and the quantity 2, taken from the item, shows
        // without decimals.
        const struct {
            const char *box, *shown;
        } cases[] = {{"txtBrutto", "180,00"}, {"txtRefundacja", "126,00"}, {"txtDoplata", "54,00"}, {"txtIlosc", "2"}};
        for (const auto &c : cases)
            EXPECT_EQ(child<InNumeric>(d, c.box)->text().trimmed(), QString::fromLatin1(c.shown)) << c.box;
        // A typed quantity of 3 also stays whole after the box is left.
        setNumber(d, "txtIlosc", QStringLiteral("3"));
        EXPECT_EQ(child<InNumeric>(d, "txtIlosc")->text().trimmed(), QStringLiteral("3"));
        click(d, "cmdAnuluj");
    });
}
