/*
 * Drives dlgPozycjaSrodka against a CatalogueDb. Each test first queues what it will do inside the
 * modal dialog with s.expectDialog, and the message boxes it expects with their answers with
 * s.expectMessage. It then calls Init, which returns only once the dialog has closed. The checks
 * after Init read Cancel, the caller's srodekProps record and the stored columns. SetUp gives
 * every test one catalogue item, K02, whose id is kept in kula.
 */
#include "catalogue/srodek.h"
#include "catalogue/tests/cataloguedb.h"
#include "catalogue/ui/dlgpozycjasrodka.h"
#include "controls/ui/innumeric.h"
#include "testsupport/scripted.h"
#include "testsupport/uitest.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <gtest/gtest.h>

using cataloguetest::CatalogueDb;
using testsupport::child;
using testsupport::leave;

namespace {

class DlgPozycjaSrodkaTest : public ::testing::Test {
protected:
    CatalogueDb db;
    testsupport::Scripted s;
    std::int32_t kula = 0;

    void SetUp() override
    {
        // The group value here is "0", the same one the first test chooses again. The price limit
        // 1234.5678 has more decimals than the money box shows, which lets that test see that
        // leaving the box does not round the stored value.
        kula = db.addItem({QStringLiteral("K02"), QStringLiteral("Kula łokciowa"), "0", "1", "1234.5678", "2", "R.K02", "36.18"});
        // Sets the fields addItem does not take: a 12-month period, a refund of 70, the unit-price
        // flag and type 'S'. The first test sees these as "w miesiącach", 70, a ticked box and
        // "Przedmiot".
        db.conn().execute(QStringLiteral("Update T_PRZEDMIOTY Set Okres = 12, OkresJednostka = 'M', Refundacja = ?, "
                                         "flgJednostkowa = 'T', Typ = 'S' Where Id = ?"),
                          {Value(Currency::fromWhole(70)), Value(int(kula))});
    }
    // A record holding only the id, so the dialog must load everything else from the catalogue.
    std::shared_ptr<srodekProps> byId(std::int32_t id)
    {
        auto p = std::make_shared<srodekProps>();
        p->setid(id);
        return p;
    }
    // Selects by item data, not by text. It emits activated by hand because setCurrentIndex alone
    // does not emit it, so the dialog's handlers for a user's choice run.
    static void choose(QDialog &d, const char *combo, const QString &value)
    {
        auto *c = child<QComboBox>(d, combo);
        c->setCurrentIndex(c->findData(value));
        emit c->activated(c->currentIndex());
    }
};

}  // namespace

TEST_F(DlgPozycjaSrodkaTest, ShowsACatalogueItemAndClosesAtOnceWhenNothingChanged)
{
    s.expectDialog([](QDialog &d) {
        EXPECT_EQ(d.windowTitle(), "Środek ortopedyczny");
        EXPECT_EQ(child<QLineEdit>(d, "txtKod")->text(), "K02");
        EXPECT_FALSE(child<QLineEdit>(d, "txtKod")->isEnabled());
        // A catalogue item keeps its code, benefit code and unit-price box locked.
        EXPECT_FALSE(child<QComboBox>(d, "dcKodySwiadczen")->isEnabled());
        EXPECT_EQ(child<QComboBox>(d, "dcKodySwiadczen")->currentText(), "36.18 - Przedmioty ortopedyczne");
        EXPECT_EQ(child<QComboBox>(d, "dcGrupySrodkow")->currentText(), "Przedmioty ortopedyczne");
        EXPECT_EQ(child<QComboBox>(d, "dcTypSrodka")->currentText(), "Przedmiot");
        EXPECT_EQ(child<QComboBox>(d, "dcOkresJednostka")->currentText(), "w miesiącach");
        EXPECT_EQ(child<QLineEdit>(d, "txtKodWgRozp")->text(), "R.K02");
        EXPECT_EQ(child<QPlainTextEdit>(d, "txtOpis")->toPlainText(), "Kula łokciowa");
        EXPECT_EQ(child<InNumeric>(d, "txtRefundacja")->GetNumber(), Value(Decimal(70)));
        EXPECT_EQ(child<InNumeric>(d, "txtOkresUzytkowania")->GetNumber(), Value(Decimal(12)));
        EXPECT_TRUE(child<QCheckBox>(d, "chbCenaJednostkowa")->isChecked());
        EXPECT_FALSE(child<QCheckBox>(d, "chbCenaJednostkowa")->isEnabled());
        EXPECT_FALSE(child<QCheckBox>(d, "dtpDataOdCheck")->isChecked());
        EXPECT_TRUE(child<InNumeric>(d, "txtLimitCenowy")->Locked());
        EXPECT_FALSE(child<QPushButton>(d, "cmdZapisz")->isVisible());

        // Leaving the locked boxes, choosing the same group and tabbing through the date
        // change nothing: the stored 1234.5678 is not rounded to what the box shows.
        for (const char *box : {"txtLimitCenowy", "txtRefundacja", "txtLimitIlosciowy", "txtOkresUzytkowania"})
            leave(child<InNumeric>(d, box));
        // Group "0" is the value already loaded, so this choice must not count as a change.
        choose(d, "dcGrupySrodkow", QStringLiteral("0"));
        leave(child<QDateEdit>(d, "dtpDataOd"));
        child<QPushButton>(d, "cmdAnuluj")->click();
        EXPECT_FALSE(d.isVisible());
    });
    dlgPozycjaSrodka dlg;
    dlg.Init(byId(kula));
    // Nothing was saved, so Cancel is still true and the stored limit keeps all four decimals.
    EXPECT_TRUE(dlg.Cancel());
    EXPECT_EQ(db.column(QStringLiteral("K02"), QStringLiteral("LimitCeny")), "1234,5678");
}

TEST_F(DlgPozycjaSrodkaTest, SavesAfterYesStaysOpenAndSavesAgainOnTheNextClose)
{
    auto item = byId(kula);
    s.expectDialog([](QDialog &d) {
        // Type, period unit and start date change here; the refund is never touched.
        choose(d, "dcTypSrodka", QStringLiteral("N"));
        choose(d, "dcOkresJednostka", QStringLiteral("R"));
        child<QCheckBox>(d, "dtpDataOdCheck")->click();
        child<QDateEdit>(d, "dtpDataOd")->setDate(QDate(2009, 4, 1));
        emit child<QDateEdit>(d, "dtpDataOd")->editingFinished();
        EXPECT_TRUE(child<QPushButton>(d, "cmdZapisz")->isEnabled());
        // Escape asks the single queued question; after Yes the changes are saved but the dialog
        // stays open.
        QTest::keyClick(child<QComboBox>(d, "dcTypSrodka"), Qt::Key_Escape);
        EXPECT_TRUE(d.isVisible());
        // Having saved once, the close saves again without asking, which is why only one answer is
        // queued.
        d.close();
        EXPECT_FALSE(d.isVisible());
    });
    s.expectMessage(QStringLiteral("Czy chcesz zapisać zmiany?"), ui::MsgYes, 35);
    dlgPozycjaSrodka dlg;
    dlg.Init(item);
    EXPECT_FALSE(dlg.Cancel());
    EXPECT_EQ(item->Typ(), "N");  // the dialog worked on the caller's record
    EXPECT_EQ(db.column(QStringLiteral("K02"), QStringLiteral("Typ")), "N");
    // The stored refund reads 100 where SetUp put 70, though the script changed only the type, the
    // period unit and the date.
    EXPECT_EQ(db.column(QStringLiteral("K02"), QStringLiteral("Refundacja")), "100");
    EXPECT_EQ(db.column(QStringLiteral("K02"), QStringLiteral("OkresJednostka")), "R");
    EXPECT_EQ(db.column(QStringLiteral("K02"), QStringLiteral("DataOd")), "2009-04-01");
    EXPECT_EQ(db.column(QStringLiteral("K02"), QStringLiteral("LimitCeny")), "1234,5678");
}

TEST_F(DlgPozycjaSrodkaTest, AnswersToTheQuestionsDecideWhetherItCloses)
{
    // A zero period on every row makes each Yes to saving lead to the second question, about the
    // missing period.
    db.conn().execute(QStringLiteral("Update T_PRZEDMIOTY Set Okres = 0"));
    s.expectDialog([](QDialog &d) {
        choose(d, "dcGrupySrodkow", QStringLiteral("2"));
        d.close();  // Cancel: stays
        EXPECT_TRUE(d.isVisible());
        d.close();  // Yes, then No to saving without the period: stays, period focused
        EXPECT_TRUE(d.isVisible());
        d.close();  // No: closes without saving
        EXPECT_FALSE(d.isVisible());
    });
    // The answers line up with the closes in order: Cancel, then Yes followed by No, then No.
    s.expectMessage(QStringLiteral("Czy chcesz zapisać zmiany?"), ui::MsgCancel, 35);
    s.expectMessage(QStringLiteral("Czy chcesz zapisać zmiany?"), ui::MsgYes, 35);
    s.expectMessage(QStringLiteral("\nNie podano długości okresu. Brak tej informacji będzie miał wpływ na błędne "
                                   "wyliczenie daty karencji.\nZapisać informacje o środku bez kompletu wymaganych informacji?"),
                    ui::MsgNo, 36);
    s.expectMessage(QStringLiteral("Czy chcesz zapisać zmiany?"), ui::MsgNo, 35);
    dlgPozycjaSrodka dlg;
    dlg.Init(byId(kula));
    EXPECT_TRUE(dlg.Cancel());
    // Rodzaj still reads "0", so the group chosen as "2" never reached the database.
    EXPECT_EQ(db.column(QStringLiteral("K02"), QStringLiteral("Rodzaj")), "0");
}

// A record with a code and no id stands for an item missing from the catalogue. Its code and
// benefit code become editable and the benefit code starts at the placeholder. Each save is
// refused until the required fields are filled.
TEST_F(DlgPozycjaSrodkaTest, AnItemNotFoundShowsItsCodeAndRefusesToSaveWithoutABenefitCode)
{
    auto item = std::make_shared<srodekProps>();
    item->setKod(QStringLiteral("NOWY1"));
    s.expectDialog([](QDialog &d) {
        EXPECT_EQ(child<QLineEdit>(d, "txtKod")->text(), "NOWY1");
        EXPECT_TRUE(child<QLineEdit>(d, "txtKod")->isEnabled());
        EXPECT_TRUE(child<QComboBox>(d, "dcKodySwiadczen")->isEnabled());
        EXPECT_EQ(child<QComboBox>(d, "dcKodySwiadczen")->currentText(), "-----------");
        EXPECT_EQ(child<QComboBox>(d, "dcGrupySrodkow")->currentText(), "Przedmioty ortopedyczne");
        choose(d, "dcGrupySrodkow", QStringLiteral("3"));
        d.close();  // Yes: no benefit code, the combo gets the focus
        EXPECT_TRUE(d.isVisible());
        // Choosing a benefit code gets past the first refusal, so the next close meets the
        // description check.
        choose(d, "dcKodySwiadczen", QStringLiteral("37.18"));
        d.close();  // Yes: no description, which the dialog cannot give
        EXPECT_TRUE(d.isVisible());
        d.close();  // No
    });
    s.expectMessage(QStringLiteral("Czy chcesz zapisać zmiany?"), ui::MsgYes, 35);
    s.expectMessage(QStringLiteral("Proszę określić kod świadczenia."), ui::MsgOk, 48);
    s.expectMessage(QStringLiteral("Czy chcesz zapisać zmiany?"), ui::MsgYes, 35);
    s.expectMessage(QStringLiteral("Proszę wprowadzić opis środka."), ui::MsgOk, 48);
    s.expectMessage(QStringLiteral("Czy chcesz zapisać zmiany?"), ui::MsgNo, 35);
    dlgPozycjaSrodka dlg;
    dlg.Init(item);
    // The benefit code chosen in the dialog is already in the caller's record although nothing was
    // saved, and the catalogue still holds only K02.
    EXPECT_EQ(item->KodSwiadczenia(), "37.18");
    EXPECT_EQ(db.items(), 1);
}

TEST_F(DlgPozycjaSrodkaTest, ARefusalOnADisabledFieldOnlyLogsTheFocusMove)
{
    // With no benefit code stored, the save meets the benefit-code refusal even though a catalogue
    // item's benefit combo is disabled. The dialog stays open, and the No on the next close ends
    // it.
    db.conn().execute(QStringLiteral("Update T_PRZEDMIOTY Set KodSwiadczenia = NULL"));
    s.expectDialog([](QDialog &d) {
        EXPECT_EQ(child<QComboBox>(d, "dcKodySwiadczen")->currentText(), "-----------");
        choose(d, "dcGrupySrodkow", QStringLiteral("1"));
        d.close();
        EXPECT_TRUE(d.isVisible());
        d.close();
    });
    s.expectMessage(QStringLiteral("Czy chcesz zapisać zmiany?"), ui::MsgYes, 35);
    s.expectMessage(QStringLiteral("Proszę określić kod świadczenia."), ui::MsgOk, 48);
    s.expectMessage(QStringLiteral("Czy chcesz zapisać zmiany?"), ui::MsgNo, 35);
    dlgPozycjaSrodka dlg;
    dlg.Init(byId(kula));
}

TEST_F(DlgPozycjaSrodkaTest, AFailedSaveKeepsTheDialogOpen)
{
    s.expectDialog([this](QDialog &d) {
        choose(d, "dcGrupySrodkow", QStringLiteral("1"));
        // Dropping the table after the dialog has loaded makes the save itself fail.
        db.conn().exec(QStringLiteral("DROP TABLE T_PRZEDMIOTY"));
        child<QPushButton>(d, "cmdZapisz")->click();
        EXPECT_TRUE(d.isVisible());
        d.close();
    });
    s.expectMessage(QStringLiteral("Wystąpił błąd podczas modyfikowania danych opisowych przedmiotu (środka)!\n["), ui::MsgOk,
                    48);
    s.expectMessage(QStringLiteral("Czy chcesz zapisać zmiany?"), ui::MsgNo, 35);
    dlgPozycjaSrodka dlg;
    dlg.Init(byId(kula));
    // The failed save does not count, so Cancel stays true.
    EXPECT_TRUE(dlg.Cancel());
}

TEST_F(DlgPozycjaSrodkaTest, AContractItemIsShownReadOnly)
{
    // A contract item is read by idUmowa and id from the contract data. Its description and
    // quantity limit differ from the catalogue row K02.
    db.addContractItem(4, 41, QStringLiteral("K02"), QStringLiteral("Kula z umowy"));
    db.addContractPeriod(41, 4, {QDate(2009, 1, 1), QDate(2009, 12, 31), "99", "3", 90, 6, "M", "N"});
    auto item = std::make_shared<srodekProps>();
    item->setidUmowa(4);
    item->setid(41);
    s.expectDialog([](QDialog &d) {
        EXPECT_EQ(child<QPlainTextEdit>(d, "txtOpis")->toPlainText(), "Kula z umowy");
        EXPECT_EQ(child<InNumeric>(d, "txtLimitIlosciowy")->GetNumber(), Value(Decimal(3)));
        for (const char *combo : {"dcGrupySrodkow", "dcTypSrodka", "dcOkresJednostka", "dcKodySwiadczen"})
            EXPECT_FALSE(child<QComboBox>(d, combo)->isEnabled()) << combo;
        EXPECT_FALSE(child<QCheckBox>(d, "dtpDataOdCheck")->isEnabled());
        EXPECT_TRUE(child<QCheckBox>(d, "dtpDataOdCheck")->isChecked());
        d.close();
    });
    dlgPozycjaSrodka dlg;
    dlg.Init(item);
    // The catalogue row keeps its own description, so the dialog showed the contract copy and
    // wrote nothing back.
    EXPECT_EQ(db.column(QStringLiteral("K02"), QStringLiteral("Opis")), "Kula łokciowa");
}

// No dialog script is queued: the load failure shows its message, and Init returns without the
// dialog appearing, with Cancel still true.
TEST_F(DlgPozycjaSrodkaTest, AFailedLoadIsShownAndTheDialogNeverOpens)
{
    db.conn().exec(QStringLiteral("DROP TABLE T_PRZEDMIOTY"));
    s.expectMessage(QStringLiteral("Wystąpił błąd podczas wczytywania danych opisowych przemiotu (środka)!\n["), ui::MsgOk, 48);
    dlgPozycjaSrodka dlg;
    dlg.Init(byId(kula));
    EXPECT_TRUE(dlg.Cancel());
}
