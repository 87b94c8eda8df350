// Opening, first-run mode, closing with its checks and saving of the settings window.
#include "platform/ui/messageservice.h"
#include "settings/ui/tests/settingsuifixture.h"
#include "settings/ustawienia.h"
#include "shell/functions.h"
#include "shell/global.h"
#include "shell/ui/sdimain.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>

namespace settingsui {
namespace {

const QString SaveQuestion = QStringLiteral("Czy chcesz zapisać zmiany?");

class DlgUstawieniaTest : public SettingsUiTest {};

// A record that was never loaded, with payer branch 3, opened in first-run mode: the file and
// database commands and the switches stay locked while the required fields stay open, and closing
// asks the save question at once.
TEST_F(DlgUstawieniaTest, FirstRunLocksFileAndSwitchControlsAndOffersSavingAtOnce)
{
    // The record is built in memory rather than loaded, so T_Ustawienia holds no row, and the last
    // check shows that answering No keeps it that way.
    auto record = std::make_shared<ustawieniaProps>();
    record->setOddzialJuv(3);
    // The second argument selects first-run mode, and the lambda runs while the dialog is open.
    openDialog(record, true, [&](dlgUstawienia &dlg) {
        // These controls stay disabled at the first run, so their values can only be the ones the
        // first save writes, as FirstRunShowsWhatItStores checks.
        for (const char *locked : {"cmdAddDB", "cmdKompaktowanie", "cmdOdtworzenie", "cmdKopiaZapasowa",
                                   "cmdSkasujSlownikPrzedmiotow", "chbGenDwaRozlicz", "chbGenOsobRozliczDlaRodZlec",
                                   "chSprawdzajLimitIlosciowy", "chOstrzegajOBrakuOkresuObowiazywania",
                                   "chWyzLimCenNaPodstOkrZaop", "chbUzywajZakresowPrzyGeneracjiLp",
                                   "txtLpWnioskuOd", "chIsKomunikatQRTEK", "dtpDataOdKomunikatQRTEK",
                                   "dcSzyfrowanie"})
            EXPECT_FALSE(child<QWidget>(dlg, locked)->isEnabled()) << locked;
        // The fields the first save requires stay editable, and so do both buttons, so the first
        // run can be left either way.
        for (const char *open : {"txtKodDuzedavivaa", "txtNumerUmowy", "dcOddzialJUV", "txtKodOddzialu",
                                 "chSerwKAsSpr", "cmdZapisz", "cmdAnuluj"})
            EXPECT_TRUE(child<QWidget>(dlg, open)->isEnabled()) << open;
        // The combo text is the branch number in two digits followed by the branch name: payer
        // branch 3 gives "03 - Lubelski".
        EXPECT_EQ(child<QComboBox>(dlg, "dcOddzialJUV")->currentText(), "03 - Lubelski");
        EXPECT_EQ(child<QTabWidget>(dlg, "TabStrip")->currentIndex(), 0);

        // The caller's own record is edited in place.
        QTest::keyClicks(child<QLineEdit>(dlg, "txtKodDuzedavivaa"), QStringLiteral("ABC"));
        EXPECT_EQ(record->KodDuzedavivaa(), "ABC");

        // At the first run the question comes even though only one field was typed in; answering
        // No ends the dialog without writing anything.
        s.expectMessage(SaveQuestion, ui::MsgNo, 35);
        dlg.close();
    });
    // cancel reports that the dialog ended without saving.
    EXPECT_TRUE(cancel);
    EXPECT_TRUE(conn().query(QStringLiteral("SELECT Id FROM T_Ustawienia")).isEmpty());
}

// At the first run the locked switches show the values the first save writes, and what is
// saved is what was shown: nothing the user could not see is stored behind the dialog.
TEST_F(DlgUstawieniaTest, FirstRunShowsWhatItStores)
{
    // Load fills the record the first run starts from; when it fails, msg receives the reason and
    // the ASSERT stops the test.
    std::shared_ptr<ustawieniaProps> record;
    QString msg;
    ASSERT_TRUE(ustawienia::Load(record, msg));
    record->setOddzialJuv(5);
    // Each checkbox is paired with the T_Ustawienia column it is stored in, so the shown tick can
    // be compared with the stored value.
    const struct {
        const char *box, *column;
    } switches[] = {{"chbGenDwaRozlicz", "GenDwaRozlicz"},
                    {"chbGenOsobRozliczDlaRodZlec", "GenOsobRozliczDlaRodZlec"},
                    {"chSprawdzajLimitIlosciowy", "SprawdzajLimitIlosciowy"},
                    {"chOstrzegajOBrakuOkresuObowiazywania", "OstrzegajOBrakuOkresuObowiazywania"},
                    {"chWyzLimCenNaPodstOkrZaop", "WyzLimCenNaPodstOkrZaop"},
                    {"chIsKomunikatQRTEK", "IsKomunikatQRTEK"}};
    // These are read from the locked controls before saving and compared after it with the stored
    // row.
    std::vector<bool> shownTicks;
    QString shownMode;
    QDate shownQrtek;
    openDialog(record, true, [&](dlgUstawienia &dlg) {
        for (const auto &sw : switches)
            shownTicks.push_back(child<QCheckBox>(dlg, sw.box)->isChecked());
        shownMode = child<QComboBox>(dlg, "dcSzyfrowanie")->currentData().toString();
        shownQrtek = child<QDateEdit>(dlg, "dtpDataOdKomunikatQRTEK")->date();
        // The three required fields are filled so that the save is not refused, as it is in the
        // RefusedFieldTest cases.
        child<QLineEdit>(dlg, "txtKodDuzedavivaa")->setText(QStringLiteral("PROV9"));
        child<QLineEdit>(dlg, "txtNumerUmowy")->setText(QStringLiteral("UM/9"));
        child<QLineEdit>(dlg, "txtKodOddzialu")->setText(QStringLiteral("F1"));
        click(dlg, "cmdZapisz");
    });
    ASSERT_FALSE(cancel);
    // Guards the indexed loop below: every switch must have been read before the dialog closed.
    ASSERT_EQ(shownTicks.size(), std::size(switches));
    for (std::size_t i = 0; i < shownTicks.size(); ++i)
        EXPECT_EQ(stored(QLatin1String(switches[i].column)).toInt64() == 1, shownTicks[i]) << switches[i].column;
    EXPECT_EQ(stored(QStringLiteral("Szyfrowanie")).toInt64(), shownMode.toInt());
    const QDate qrtek = stored(QStringLiteral("DataOdKomunikatQRTEK")).dateTime().date();
    // Only year and month are compared, so a stored date that differs from the shown one only in
    // the day still passes.
    EXPECT_EQ(QDate(qrtek.year(), qrtek.month(), 1), QDate(shownQrtek.year(), shownQrtek.month(), 1));
}

// A first-run save writes the row, adds payer branch 5 to the branch list under its display name
// and sets the global branch name to the same text.
TEST_F(DlgUstawieniaTest, FirstRunSaveStoresTheSettingsAndNamesTheBranchEverywhere)
{
    std::shared_ptr<ustawieniaProps> record;
    QString msg;
    ASSERT_TRUE(ustawienia::Load(record, msg));
    record->setOddzialJuv(5);
    openDialog(record, true, [&](dlgUstawienia &dlg) {
        child<QLineEdit>(dlg, "txtKodDuzedavivaa")->setText(QStringLiteral("PROV9"));
        child<QLineEdit>(dlg, "txtNumerUmowy")->setText(QStringLiteral("UM/9"));
        child<QLineEdit>(dlg, "txtKodOddzialu")->setText(QStringLiteral("F1"));
        click(dlg, "cmdZapisz");
        // A successful save hides the dialog inside the callback, before openDialog returns.
        EXPECT_FALSE(dlg.isVisible());
    });
    EXPECT_FALSE(cancel);
    EXPECT_EQ(stored(QStringLiteral("KodDuzedavivaa")).toDisplayString(), "PROV9");
    EXPECT_EQ(stored(QStringLiteral("OddzialJuv")).toInt64(), 5);
    // Exactly one list entry exists after the first save, and it belongs to the payer branch that
    // was saved.
    ASSERT_EQ(storedList().size(), 1u);
    EXPECT_EQ(storedList()[0].kod, 5);
    EXPECT_EQ(storedList()[0].nazwaOddz, "05 - Łódzki");
    EXPECT_EQ(Global::gNazwaOddzJUV, "05 - Łódzki");
    // The program goes on with the date the first row stores, not the one of an empty record.
    EXPECT_EQ(Global::gDataOdKomunikatQRTEK, stored(QStringLiteral("DataOdKomunikatQRTEK")).dateTime().date());
}

// Outside first run a stored, unchanged record keeps Zapisz disabled and the file commands
// enabled, and the first edit enables saving.
TEST_F(DlgUstawieniaTest, UntouchedSettingsCloseWithoutAQuestion)
{
    // storeSettings writes a complete settings row whose supplier branch code is F1.
    storeSettings();
    // With no record passed, the dialog loads its own from the database.
    openDialog(nullptr, false, [&](dlgUstawienia &dlg) {
        EXPECT_FALSE(child<QPushButton>(dlg, "cmdZapisz")->isEnabled());
        EXPECT_TRUE(child<QPushButton>(dlg, "cmdAddDB")->isEnabled());
        EXPECT_EQ(child<QLineEdit>(dlg, "txtKodOddzialu")->text(), "F1");
        // The label shows the name of the branch whose code is in txtKodOddzialu.
        EXPECT_EQ(dlg.findChild<QLabel *>(QStringLiteral("lbOddzial"))->text(), "Filia pierwsza");
        // The first change offers saving.
        child<QLineEdit>(dlg, "txtMiasto")->setText(QStringLiteral("Kraków"));
        EXPECT_TRUE(child<QPushButton>(dlg, "cmdZapisz")->isEnabled());
        // Anuluj asks the same save question as closing the window, and answering No discards the
        // edit.
        s.expectMessage(SaveQuestion, ui::MsgNo);
        click(dlg, "cmdAnuluj");
    });
    EXPECT_TRUE(cancel);
    // The city column is still empty, so the edit never reached the database.
    EXPECT_TRUE(stored(QStringLiteral("AdrMiasto")).isNothing());
}

// Answering Cancel to the save question keeps the window open, and the next close asks again.
TEST_F(DlgUstawieniaTest, CancellingTheQuestionKeepsTheWindowOpen)
{
    storeSettings();
    openDialog(nullptr, false, [&](dlgUstawienia &dlg) {
        child<QLineEdit>(dlg, "txtUlica")->setText(QStringLiteral("Długa 1"));
        s.expectMessage(SaveQuestion, ui::MsgCancel);
        dlg.close();
        EXPECT_TRUE(dlg.isVisible());
        s.expectMessage(SaveQuestion, ui::MsgNo);
        dlg.close();
    });
    EXPECT_TRUE(cancel);
}

// One way of spoiling the stored record so that a save after any edit is refused.
struct RefusedCase {
    const char *name;
    // Applied to the record before it is stored, so the bad value is already there when the dialog
    // opens.
    std::function<void(ustawieniaProps &)> spoil;
    QString message;
    const char *focused;  // nullptr: the focus stays where it was
};

// Lets gtest print a parameter by its name instead of its raw bytes.
void PrintTo(const RefusedCase &c, std::ostream *os)
{
    *os << c.name;
}

class RefusedFieldTest : public SettingsUiTest, public ::testing::WithParamInterface<RefusedCase> {};

// Each case stores a bad value, makes a harmless edit so Zapisz is enabled, and expects the save
// to stop with its message, leaving the window open, unsaved and focused on the faulty field.
TEST_P(RefusedFieldTest, SavingStopsWithTheMessageAndFocusesTheField)
{
    const RefusedCase &c = GetParam();
    storeSettings(c.spoil);
    openDialog(nullptr, false, [&](dlgUstawienia &dlg) {
        // The focus is put on a known field first, so a case with no field to focus can check that
        // the focus did not move.
        QWidget *start = child<QWidget>(dlg, "txtMiasto");
        start->setFocus();
        child<QLineEdit>(dlg, "txtMiasto")->setText(QStringLiteral("Kraków"));
        s.expectMessage(c.message, ui::MsgOk, 48);
        click(dlg, "cmdZapisz");
        EXPECT_TRUE(dlg.isVisible());
        // Cancel() stays true because nothing was saved.
        EXPECT_TRUE(dlg.Cancel());
        EXPECT_EQ(dlg.focusWidget(), c.focused ? child<QWidget>(dlg, c.focused) : start);
        // A later closing asks again.
        s.expectMessage(SaveQuestion, ui::MsgNo);
        dlg.close();
    });
    EXPECT_TRUE(cancel);
    EXPECT_TRUE(stored(QStringLiteral("AdrMiasto")).isNothing());
}

// The cases cover an empty provider code, a contract number made only of blanks (blanks count as
// missing), a branch code not in the branch table, and a number range whose start of 200 lies
// above its end of 100.
INSTANTIATE_TEST_SUITE_P(
    Codes, RefusedFieldTest,
    ::testing::Values(
        RefusedCase{"KodDuzedavivaa", [](ustawieniaProps &p) { p.setKodDuzedavivaa(QString()); },
                    QStringLiteral("Proszę wprowadzić kod duzedavivaa!"), "txtKodDuzedavivaa"},
        RefusedCase{"NumerUmowy", [](ustawieniaProps &p) { p.setNumerUmowy(QStringLiteral("  ")); },
                    QStringLiteral("Proszę wprowadzić numer umowy!"), "txtNumerUmowy"},
        RefusedCase{"KodOddzialu", [](ustawieniaProps &p) { p.setKodOddzialu(QStringLiteral("NIEMA")); },
                    QStringLiteral("W bazie nie odnaleziono filli o podanym kodzie!"), "txtKodOddzialu"},
        RefusedCase{"Zakres",
                    [](ustawieniaProps &p) {
                        p.setUzywajZakresowPrzyGeneracjiLp(1);
                        p.setLpWnioskuOd(Decimal(200));
                        p.setLpWnioskuDo(Decimal(100));
                    },
                    QStringLiteral("Numer porządkowy OD musi być mniejszy"), nullptr}),
    [](const auto &info) { return std::string(info.param.name); });

// The table is dropped after the dialog has loaded, so only the save fails; the global name and
// date are preset so that any change made by the failed save would show.
TEST_F(DlgUstawieniaTest, AFailedSaveKeepsTheWindowOpenAndRenamesNothing)
{
    storeSettings();
    Global::gNazwaOddzJUV = QStringLiteral("01 - Dolnośląski");
    Global::gDataOdKomunikatQRTEK = QDate();
    openDialog(nullptr, false, [&](dlgUstawienia &dlg) {
        auto *combo = child<QComboBox>(dlg, "dcOddzialJUV");
        combo->setCurrentIndex(combo->findData(7));
        // leave moves the focus out of the combo so its branch check runs before saving.
        leave(combo);
        conn().exec(QStringLiteral("DROP TABLE T_Ustawienia"));
        s.expectMessage(QStringLiteral("Wystąpił błąd"), ui::MsgOk, 48);
        click(dlg, "cmdZapisz");
        EXPECT_TRUE(dlg.isVisible());
        EXPECT_TRUE(dlg.Cancel());
        s.expectMessage(SaveQuestion, ui::MsgNo);
        dlg.close();
    });
    EXPECT_TRUE(cancel);
    // The list entry, the global name and the global date all keep their earlier values, so the
    // failed save changed none of them.
    EXPECT_EQ(storedList()[0].kod, 1);
    EXPECT_EQ(storedList()[0].nazwaOddz, "01 - Dolnośląski");
    EXPECT_EQ(Global::gNazwaOddzJUV, "01 - Dolnośląski");
    EXPECT_FALSE(Global::gDataOdKomunikatQRTEK.isValid());
}

TEST_F(DlgUstawieniaTest, AnsweringYesSavesAndClosesAsSavingDoes)
{
    storeSettings();
    // The save retitles the window found through Global::gMainForm, so a main form must be
    // registered.
    SDIMain mainForm;  // not shown: its backup reminder waits for the screen
    Global::gMainForm = &mainForm;
    openDialog(nullptr, false, [&](dlgUstawienia &dlg) {
        auto *combo = child<QComboBox>(dlg, "dcOddzialJUV");
        combo->setCurrentIndex(combo->findData(12));
        leave(combo);
        s.expectMessage(SaveQuestion, ui::MsgYes);
        dlg.close();
        EXPECT_FALSE(dlg.isVisible());
    });
    EXPECT_FALSE(cancel);
    EXPECT_EQ(stored(QStringLiteral("OddzialJuv")).toInt64(), 12);
    EXPECT_EQ(storedList()[0].nazwaOddz, "12 - Śląski");
    EXPECT_EQ(Global::gNazwaOddzJUV, "12 - Śląski");
    // The main window title now ends with the new payer branch name.
    EXPECT_EQ(mainForm.windowTitle(), "Duzedaviva Vivedizirade [5.0.28]  Oddział JUV: 12 - Śląski");
}

// Branch 3 is already on the list for a different database file, so choosing it is refused, and
// the combo returns to the record's branch 1.
TEST_F(DlgUstawieniaTest, APayerBranchServedByAnotherDatabaseIsRefused)
{
    storeSettings();
    writeList({{1, QStringLiteral("baza.mdb"), true}, {3, QStringLiteral("baza2.mdb"), false}});
    openDialog(nullptr, false, [&](dlgUstawienia &dlg) {
        auto *combo = child<QComboBox>(dlg, "dcOddzialJUV");
        leave(combo);  // the record's own branch passes without a word
        combo->setCurrentIndex(combo->findData(3));
        s.expectMessage(QStringLiteral("Nie można zmienić oddziału!\nOddział ten jest już na liście"), ui::MsgOk, 48);
        leave(combo);
        EXPECT_EQ(combo->currentData().toInt(), 1);
        // The change was undone, so nothing is left to save and Zapisz stays disabled.
        EXPECT_FALSE(child<QPushButton>(dlg, "cmdZapisz")->isEnabled());
        dlg.close();
    });
}

// The provider code stops at 50 characters: typing 51 keys leaves 50 and shows no message.
TEST_F(DlgUstawieniaTest, TextFieldsStopAtTheirLengthWithoutAMessage)
{
    storeSettings();
    openDialog(nullptr, false, [&](dlgUstawienia &dlg) {
        auto *kod = child<QLineEdit>(dlg, "txtKodDuzedavivaa");
        kod->clear();
        QTest::keyClicks(kod, QString(51, QLatin1Char('K')));
        EXPECT_EQ(kod->text(), QString(50, QLatin1Char('K')));
        auto *pocztowy = child<QLineEdit>(dlg, "txtKodPocztowy");
        pocztowy->setText(QStringLiteral("12-345"));
        // setText does not pass through the key filter, yet the 7-character text is still replaced
        // by the previous 6-character one.
        pocztowy->setText(QStringLiteral("12-3456"));  // a paste that is too long is undone
        EXPECT_EQ(pocztowy->text(), "12-345");
        s.expectMessage(SaveQuestion, ui::MsgNo);
        dlg.close();
    });
}

// Keys are filtered as they are typed, while text set directly is cleaned only when the box loses
// focus; the cleaned text is the one saved.
TEST_F(DlgUstawieniaTest, PostalCodeBoxFiltersKeysAndCleansOnLeaving)
{
    storeSettings();
    openDialog(nullptr, false, [&](dlgUstawienia &dlg) {
        auto *box = child<QLineEdit>(dlg, "txtKodPocztowy");
        box->clear();
        // In "12--a3" the second dash would sit beside the first and the letter is no digit, so
        // both keys are dropped, leaving "12-3".
        QTest::keyClicks(box, QStringLiteral("12--a3"));
        EXPECT_EQ(box->text(), "12-3");
        box->setText(QStringLiteral("1a-2 3"));
        leave(box);
        EXPECT_EQ(box->text(), "1-23");
        s.expectMessage(SaveQuestion, ui::MsgYes);
        dlg.close();
    });
    EXPECT_EQ(stored(QStringLiteral("AdrKod")).toDisplayString(), "1-23");
}

// ValidateKodPocztowy keeps digits and dashes and shrinks any run of dashes to one: in "1-x-2"
// dropping x puts the two dashes side by side, so they merge into "1-2"; a leading dash stays, and
// input without digits or dashes becomes empty.
TEST(KodPocztowy, CleaningKeepsDigitsAndSingleDashes)
{
    const struct {
        const char *typed;
        const char *cleaned;
    } cases[] = {{"12-345", "12-345"}, {"12--345", "12-345"}, {"1-x-2", "1-2"}, {"-12", "-12"},
                 {"1a-2 3", "1-23"},   {"ab c", ""},          {"1-2-3", "1-2-3"}};
    for (const auto &c : cases)
        EXPECT_EQ(dlgUstawienia::ValidateKodPocztowy(QString::fromUtf8(c.typed)), QString::fromUtf8(c.cleaned))
            << c.typed;
}

// KodPocztowyKeyAllowed takes the text, the caret position and the key.
TEST(KodPocztowy, ADashMayNotDoubleOneBesideTheCaret)
{
    const QChar dash = QLatin1Char('-');
    // A dash is refused when the character before the caret ("12-" at 3) or the one at the caret
    // ("12-3" at 2) is already a dash.
    EXPECT_FALSE(dlgUstawienia::KodPocztowyKeyAllowed(QStringLiteral("12-"), 3, dash));
    EXPECT_FALSE(dlgUstawienia::KodPocztowyKeyAllowed(QStringLiteral("12-3"), 2, dash));
    // At position 0 a dash is allowed even though a dash already follows the caret.
    EXPECT_TRUE(dlgUstawienia::KodPocztowyKeyAllowed(QStringLiteral("-12"), 0, dash));  // at the start
    EXPECT_TRUE(dlgUstawienia::KodPocztowyKeyAllowed(QStringLiteral("12"), 2, dash));
    // Digits and the control characters 8, 3 and 22 pass; letters, spaces, '+' and control
    // character 24 do not.
    for (const QChar allowed : {QChar(u'7'), QChar(8), QChar(3), QChar(22)})
        EXPECT_TRUE(dlgUstawienia::KodPocztowyKeyAllowed(QStringLiteral("12"), 2, allowed)) << int(allowed.unicode());
    for (const QChar refused : {QChar(u'a'), QChar(u' '), QChar(24), QChar(u'+')})
        EXPECT_FALSE(dlgUstawienia::KodPocztowyKeyAllowed(QStringLiteral("12"), 2, refused)) << int(refused.unicode());
}

// When the typed supplier code is not in the branch table, the user is asked about it, and after
// No both the box and the name are emptied; a known code typed in lower case is replaced by the
// stored spelling, and its name is shown.
TEST_F(DlgUstawieniaTest, AnUnknownSupplierBranchIsEmptiedWhenLeft)
{
    storeSettings();
    openDialog(nullptr, false, [&](dlgUstawienia &dlg) {
        auto *box = child<QLineEdit>(dlg, "txtKodOddzialu");
        auto *name = dlg.findChild<QLabel *>(QStringLiteral("lbOddzial"));
        box->setText(QStringLiteral("XX"));
        s.expectMessage(QStringLiteral("Filii o kodzie \"XX\" nie ma na liście filii"), ui::MsgNo,
                        ui::MsgQuestionYesNo);
        leave(box);
        EXPECT_EQ(box->text(), "");
        EXPECT_EQ(name->text(), "");
        box->setText(QStringLiteral("f1"));
        leave(box);
        EXPECT_EQ(box->text(), "F1");  // as the branch table stores it
        EXPECT_EQ(name->text(), "Filia pierwsza");
        EXPECT_TRUE(child<QPushButton>(dlg, "cmdKodOddzialu")->isEnabled());
        s.expectMessage(SaveQuestion, ui::MsgNo);
        dlg.close();
    });
}

// With gUIVersion 1 the supplier branch and the number range are disabled, and the range is shown
// empty and off although 10 to 20 is stored; a save without a branch code is then accepted.
TEST_F(DlgUstawieniaTest, ContractYearsHideTheSupplierBranchAndTheNumberRange)
{
    storeSettings([](ustawieniaProps &p) {
        p.setKodOddzialu(QString());
        p.setUzywajZakresowPrzyGeneracjiLp(1);
        p.setLpWnioskuOd(Decimal(10));
        p.setLpWnioskuDo(Decimal(20));
    });
    Global::gUIVersion = 1;
    openDialog(nullptr, false, [&](dlgUstawienia &dlg) {
        for (const char *off : {"txtKodOddzialu", "cmdKodOddzialu", "chbUzywajZakresowPrzyGeneracjiLp",
                                "txtLpWnioskuOd", "txtLpWnioskuDo"})
            EXPECT_FALSE(child<QWidget>(dlg, off)->isEnabled()) << off;
        EXPECT_EQ(child<QLineEdit>(dlg, "txtLpWnioskuOd")->text(), "");
        EXPECT_FALSE(child<QCheckBox>(dlg, "chbUzywajZakresowPrzyGeneracjiLp")->isChecked());
        // No branch code is needed from 2008 on.
        child<QLineEdit>(dlg, "txtMiasto")->setText(QStringLiteral("Gdańsk"));
        click(dlg, "cmdZapisz");
    });
    EXPECT_FALSE(cancel);
    EXPECT_EQ(stored(QStringLiteral("AdrMiasto")).toDisplayString(), "Gdańsk");
}

// Turning the range switch off shows an information message, disables the range and sets both ends
// to 0, and saving then stores 0 for the range start and for the switch.
TEST_F(DlgUstawieniaTest, TheRangeSwitchWarnsAndClearsTheRange)
{
    storeSettings([](ustawieniaProps &p) {
        p.setUzywajZakresowPrzyGeneracjiLp(1);
        p.setLpWnioskuOd(Decimal(100));
        p.setLpWnioskuDo(Decimal(200));
    });
    openDialog(nullptr, false, [&](dlgUstawienia &dlg) {
        auto *od = child<QLineEdit>(dlg, "txtLpWnioskuOd");
        EXPECT_TRUE(od->isEnabled());
        EXPECT_EQ(od->text(), "100");
        s.expectMessage(QStringLiteral("zdublowanymi numerami porządkowymi"), ui::MsgOk, 64);
        click(dlg, "chbUzywajZakresowPrzyGeneracjiLp");
        EXPECT_FALSE(od->isEnabled());
        EXPECT_EQ(od->text(), "0");
        EXPECT_EQ(child<QLineEdit>(dlg, "txtLpWnioskuDo")->text(), "0");
        click(dlg, "cmdZapisz");
    });
    EXPECT_EQ(Functions::NzDec(stored(QStringLiteral("LpWnioskuOd"))).toInt64(), 0);
    EXPECT_EQ(stored(QStringLiteral("UzywajZakresowPrzyGeneracjiLp")).toInt64(), 0);
}

// The encryption combo is enabled only while LIB_CRYPT_CONFIG has rows; then the combo shows the
// stored mode and the labels show the key's version and start date.
TEST_F(DlgUstawieniaTest, EncryptionFollowsTheCurrentPayerKey)
{
    storeSettings([](ustawieniaProps &p) { p.setSzyfrowanie(2); });
    openDialog(nullptr, false, [&](dlgUstawienia &dlg) {
        auto *combo = child<QComboBox>(dlg, "dcSzyfrowanie");
        EXPECT_TRUE(combo->isEnabled());
        EXPECT_EQ(combo->currentData().toString(), "2");
        EXPECT_EQ(dlg.findChild<QLabel *>(QStringLiteral("wersja"))->text(), "Wersja :  1");
        EXPECT_EQ(dlg.findChild<QLabel *>(QStringLiteral("KeyDataOd"))->text(), "Obowiązuje od : 2005-11-01");
        dlg.close();
    });
    // With the config rows gone, the combo is disabled and shows 0, but the dialog is closed
    // without saving, so the stored mode stays 2.
    conn().exec(QStringLiteral("DELETE FROM LIB_CRYPT_CONFIG"));
    openDialog(nullptr, false, [&](dlgUstawienia &dlg) {
        auto *combo = child<QComboBox>(dlg, "dcSzyfrowanie");
        EXPECT_FALSE(combo->isEnabled());
        EXPECT_EQ(combo->currentData().toString(), "0");
        EXPECT_EQ(dlg.findChild<QLabel *>(QStringLiteral("wersja"))->text(), "Wersja : ");
        dlg.close();
    });
    EXPECT_EQ(stored(QStringLiteral("Szyfrowanie")).toInt64(), 2);
}

// The QRTEK start date defaults to the first day of the next month; ticking the switch stores that
// date and sets the global, and unticking it stores the far-future date the last check expects.
TEST_F(DlgUstawieniaTest, TheNewerFormatDateFollowsItsSwitchWhenClosing)
{
    storeSettings();
    const QDate today = QDate::currentDate();
    const QDate nextMonth = QDate(today.year(), today.month(), 1).addMonths(1);
    openDialog(nullptr, false, [&](dlgUstawienia &dlg) {
        auto *notice = child<QLineEdit>(dlg, "txtDataOdKomunikatQRTEK");
        // The tab holding the notice is made current, because isVisible is true only for widgets
        // on the shown tab.
        dlg.ShowTabPanel(1);
        EXPECT_TRUE(notice->isVisible());
        EXPECT_EQ(child<QDateEdit>(dlg, "dtpDataOdKomunikatQRTEK")->date(), nextMonth);
        click(dlg, "chIsKomunikatQRTEK");
        EXPECT_FALSE(notice->isVisible());
        click(dlg, "cmdZapisz");
    });
    EXPECT_EQ(stored(QStringLiteral("IsKomunikatQRTEK")).toInt64(), 1);
    EXPECT_EQ(stored(QStringLiteral("DataOdKomunikatQRTEK")).dateTime().date(), nextMonth);
    EXPECT_EQ(Global::gDataOdKomunikatQRTEK, nextMonth);

    // Switched off again: the date goes back to "not in force".
    openDialog(nullptr, false, [&](dlgUstawienia &dlg) {
        click(dlg, "chIsKomunikatQRTEK");
        click(dlg, "cmdZapisz");
    });
    EXPECT_EQ(stored(QStringLiteral("DataOdKomunikatQRTEK")).dateTime().date(), QDate(2990, 1, 1));
}

// Init is called directly: the failing load shows the error message, the window never opens, and
// Cancel() reports that nothing was saved.
TEST_F(DlgUstawieniaTest, ALoadThatFailsShowsItsMessageAndNoWindow)
{
    conn().exec(QStringLiteral("DROP TABLE T_Ustawienia"));
    s.expectMessage(QStringLiteral("Wystąpił błąd"), ui::MsgOk, 48);
    dlgUstawienia dlg;
    dlg.Init(nullptr, false);
    EXPECT_TRUE(dlg.Cancel());
}

}  // namespace
}  // namespace settingsui
