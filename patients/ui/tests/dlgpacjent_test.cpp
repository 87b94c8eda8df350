/*
 * Tests the patient data dialog dlgPacjent through the Scripted harness. Each test first queues on
 * s the dialog callbacks and message answers it expects. It then builds the dialog and calls Init,
 * and the queued callback drives the widgets while the dialog is shown. Message answers are used
 * in the order they were queued, which is why a test lists its questions in the sequence the
 * dialog asks them. After Init returns, the test checks the result through Cancel, IdPacjent and
 * the rows in PatientsDb.
 */
#include "patients/tests/patientsdb.h"
#include "patients/ui/dlgpacjent.h"
#include "shell/global.h"
#include "testsupport/scripted.h"
#include "testsupport/uitest.h"
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using testsupport::child;
using testsupport::type;
using testsupport::leave;
using patientstest::PatientsDb;

namespace {

// Looks up the dialog's widgets by their object names once, so each callback reaches them as
// fields instead of repeating the child lookups.
struct Controls {
    explicit Controls(QDialog &d)
        : pesel(child<QLineEdit>(d, "txtPesel")), nazwisko(child<QLineEdit>(d, "txtNazwisko")),
          imie(child<QLineEdit>(d, "txtImie")), kod(child<QLineEdit>(d, "txtKodPocztowy")),
          miasto(child<QLineEdit>(d, "txtMiasto")), ulica(child<QLineEdit>(d, "txtUlica")),
          inne(child<QPlainTextEdit>(d, "txtInne")), upr(child<QComboBox>(d, "dcUprawnienia")),
          zgoda(child<QCheckBox>(d, "chkZgodaNaPrzetwarzanie")), modyfikowal(child<QLabel>(d, "lblModyfikowal")),
          data(child<QLabel>(d, "lblDataModyfikacji")), anuluj(child<QPushButton>(d, "cmdAnuluj")),
          zapisz(child<QPushButton>(d, "cmdZapisz")), nowy(child<QPushButton>(d, "cmdSaveAndNew"))
    {
    }
    QLineEdit *pesel, *nazwisko, *imie, *kod, *miasto, *ulica;
    QPlainTextEdit *inne;
    // The entitlement combo shows a label for a stored code: a patient stored with "IB" shows
    // "Inwalida wojenny", "Ubezpieczony" saves as "U" and "Osoba represjonowana" saves as "OB".
    QComboBox *upr;
    QCheckBox *zgoda;
    // Both labels read "Brak danych" when the patient has no logged change, both for a loaded
    // patient without log rows and for a new one.
    QLabel *modyfikowal, *data;
    QPushButton *anuluj, *zapisz, *nowy;
};

class DlgPacjentTest : public ::testing::Test {
protected:
    PatientsDb db;
    // Holds the expected dialogs and message boxes, each with the answer it gets; the number
    // passed with each message is checked as it stands.
    testsupport::Scripted s;

    // Inserts a stored patient and returns its new id. The values are, in order, PESEL, surname,
    // first name, city, street, postal code and entitlement code, as the first test reads them
    // back.
    std::int32_t nowak()
    {
        return db.add({QStringLiteral("44051401359"), QStringLiteral("NOWAK"), QStringLiteral("JAN"), QStringLiteral("GDAŃSK"),
                       QStringLiteral("DŁUGA 5"), QStringLiteral("80-001"), QStringLiteral("IB")});
    }
    // A props object carrying only an id makes Init load that stored patient, where a
    // default-constructed one starts a new patient.
    static std::shared_ptr<pacjentProps> byId(std::int32_t id)
    {
        auto p = std::make_shared<pacjentProps>();
        p->setid(id);
        return p;
    }
    // Fills PESEL, surname and first name, which is enough for the save checks these tests
    // exercise; a missing surname is refused.
    static void typeNewPatient(Controls &c)
    {
        type(c.pesel, QStringLiteral("90010112349"));
        type(c.nazwisko, QStringLiteral("Wiśniewska"));
        type(c.imie, QStringLiteral("Żaneta"));
    }
    // Reads the saved row by PESEL with the value bound as a parameter, so a test can check each
    // stored column.
    Recordset row(const QString &pesel)
    {
        return db.conn().query(QStringLiteral("Select * From T_PACJENCI Where Pesel = ?"), {Value(pesel)});
    }
};

}  // namespace

// No message is queued, so Escape must close an unchanged dialog without asking. Both save buttons
// stay disabled until something changes.
TEST_F(DlgPacjentTest, UnchangedPatientShowsItsDataAndClosesWithoutQuestion)
{
    const std::int32_t id = nowak();
    s.expectDialog([](QDialog &d) {
        Controls c(d);
        EXPECT_EQ(d.windowTitle(), "Dane personalne pacjenta");
        EXPECT_EQ(c.pesel->text(), "44051401359");
        EXPECT_EQ(c.nazwisko->text(), "NOWAK");
        EXPECT_EQ(c.miasto->text(), "GDAŃSK");
        EXPECT_EQ(c.upr->currentText(), "Inwalida wojenny");
        EXPECT_EQ(c.modyfikowal->text(), "Brak danych");
        EXPECT_EQ(c.data->text(), "Brak danych");
        // The consent box is hidden for a loaded patient; for a new one the consent test clicks
        // it.
        EXPECT_FALSE(c.zgoda->isVisibleTo(&d));
        EXPECT_FALSE(c.zapisz->isEnabled());
        EXPECT_FALSE(c.nowy->isEnabled());
        // Enter presses the disabled default button: nothing happens.
        QTest::keyClick(c.nazwisko, Qt::Key_Return);
        EXPECT_TRUE(d.isVisible());
        QTest::keyClick(&d, Qt::Key_Escape);
    });
    dlgPacjent dlg;
    dlg.Init(byId(id), nullptr);
    EXPECT_TRUE(dlg.Cancel());
    // No change-log row for the id shows that closing without changes wrote nothing.
    EXPECT_EQ(db.logRows(id), 0);
}

// Typed text is stored upper-cased in every field except Inne, which keeps its case, and one log
// row is written for the new id.
TEST_F(DlgPacjentTest, NewPatientIsSavedWithZapisz)
{
    s.expectDialog([](QDialog &d) {
        Controls c(d);
        EXPECT_EQ(c.upr->currentText(), "Ubezpieczony");
        typeNewPatient(c);
        type(c.kod, QStringLiteral("31-042"));
        type(c.miasto, QStringLiteral("Łódź"));
        type(c.ulica, QStringLiteral("ul. Piękna 7"));
        type(c.inne, QStringLiteral("małe litery zostają"));
        EXPECT_TRUE(c.zapisz->isEnabled());
        c.zapisz->click();
    });
    dlgPacjent dlg;
    dlg.Init(std::make_shared<pacjentProps>(), nullptr);
    EXPECT_FALSE(dlg.Cancel());
    Recordset r = row(QStringLiteral("90010112349"));
    ASSERT_EQ(r.recordCount(), 1);
    // IdPacjent reports the id the insert gave the new row.
    EXPECT_EQ(r["Id"].toInt64(), dlg.IdPacjent());
    EXPECT_EQ(r["Nazwisko"].text(), "WIŚNIEWSKA");
    EXPECT_EQ(r["Imie"].text(), "ŻANETA");
    EXPECT_EQ(r["AdrMiasto"].text(), "ŁÓDŹ");
    EXPECT_EQ(r["AdrUlica"].text(), "UL. PIĘKNA 7");
    EXPECT_EQ(r["AdrKod"].text(), "31-042");
    EXPECT_EQ(r["Uprawnienie"].text(), "U");
    EXPECT_EQ(r["Inne"].text(), "małe litery zostają");
    EXPECT_EQ(db.logRows(dlg.IdPacjent()), 1);
}

TEST_F(DlgPacjentTest, KeyFiltersShapeWhatIsTyped)
{
    s.expectDialog([](QDialog &d) {
        Controls c(d);
        // Non-digits are dropped as they are typed, so "44a05 14-x01359" leaves its eleven digits.
        type(c.pesel, QStringLiteral("44a05 14-x01359"));
        EXPECT_EQ(c.pesel->text(), "44051401359");
        // PESEL holds at most eleven digits, so the twelfth keystroke is refused, while Backspace
        // still edits.
        type(c.pesel, QStringLiteral("7"));  // a twelfth digit
        EXPECT_EQ(c.pesel->text(), "44051401359");
        QTest::keyClick(c.pesel, Qt::Key_Backspace);
        EXPECT_EQ(c.pesel->text(), "4405140135");

        // The letter is dropped and the second dash is refused because it would stand next to the
        // first, which leaves "0-1".
        type(c.kod, QStringLiteral("0--x1"));
        EXPECT_EQ(c.kod->text(), "0-1");
        // Left puts the cursor between the dash and the "1", so a dash typed there would stand
        // beside the existing one.
        QTest::keyClick(c.kod, Qt::Key_Left);
        type(c.kod, QStringLiteral("-"));  // beside a dash
        EXPECT_EQ(c.kod->text(), "0-1");
        QTest::keyClick(c.kod, Qt::Key_Home);
        type(c.kod, QStringLiteral("-"));  // at the start a dash is always taken
        EXPECT_EQ(c.kod->text(), "-0-1");

        // The first name is upper-cased as it is typed, Polish letters included, while Inne keeps
        // what is typed.
        type(c.imie, QStringLiteral("żółw ąę"));
        EXPECT_EQ(c.imie->text(), "ŻÓŁW ĄĘ");
        type(c.inne, QStringLiteral("żółw"));
        EXPECT_EQ(c.inne->toPlainText(), "żółw");
        // The surname takes at most 30 characters, so 35 keystrokes leave 30 upper-cased letters.
        type(c.nazwisko, QString(35, QChar(u'ż')));
        EXPECT_EQ(c.nazwisko->text(), QString(30, QChar(u'Ż')));
        QTest::keyClick(&d, Qt::Key_Escape);
    });
    // The typed changes make Escape ask about saving; No closes without saving and Cancel reports
    // true.
    s.expectMessage(QStringLiteral("Czy chcesz zapisać zmiany?"), ui::MsgNo, 35);
    dlgPacjent dlg;
    dlg.Init(std::make_shared<pacjentProps>(), nullptr);
    EXPECT_TRUE(dlg.Cancel());
}

TEST_F(DlgPacjentTest, CleaningOnLeavingReachesTheRecord)
{
    // Each pair is raw postal-code text and what ValidateKodPocztowy leaves. Letters are dropped
    // and a dash next to another dash is dropped: "0a-b-1" first becomes "0--1" and then "0-1". An
    // empty input stays empty.
    const struct {
        const char *in;
        const char *out;
    } kody[] = {{"00--950", "00-950"}, {"0a-b-1", "0-1"}, {"1-2-3", "1-2-3"}, {"-x-5", "-5"}, {"", ""}};
    for (const auto &k : kody)
        EXPECT_EQ(dlgPacjent::ValidateKodPocztowy(QString::fromLatin1(k.in)), QString::fromLatin1(k.out)) << k.in;
    // ValidatePesel keeps only digits, so spaces, dashes and letters are removed, including the
    // ones around the text.
    EXPECT_EQ(dlgPacjent::ValidatePesel(QStringLiteral(" 44-05a14 01359 ")), "44051401359");

    s.expectDialog([](QDialog &d) {
        Controls c(d);
        auto *dlg = static_cast<dlgPacjent *>(&d);
        // insert bypasses the key filter, as a paste would, and the record takes the raw text at
        // once. Only leaving the field cleans both the box and the record.
        c.pesel->insert(QStringLiteral("44 05-14"));  // as pasted
        EXPECT_EQ(dlg->record()->Pesel(), "44 05-14");
        leave(c.pesel);
        EXPECT_EQ(c.pesel->text(), "440514");
        EXPECT_EQ(dlg->record()->Pesel(), "440514");
        c.kod->insert(QStringLiteral("8x0--1"));
        leave(c.kod);
        EXPECT_EQ(dlg->record()->KodPocztowy(), "80-1");
        c.nazwisko->insert(QStringLiteral("kowalska"));
        leave(c.nazwisko);
        EXPECT_EQ(dlg->record()->Nazwisko(), "KOWALSKA");
        // The record has changes, so Anuluj asks, and the queued No closes the dialog without
        // saving.
        c.anuluj->click();
    });
    s.expectMessage(QStringLiteral("Czy chcesz zapisać zmiany?"), ui::MsgNo, 35);
    dlgPacjent dlg;
    dlg.Init(std::make_shared<pacjentProps>(), nullptr);
}

// A paste longer than the field allows is refused as a whole with a message, so the box and the
// record keep their earlier text.
TEST_F(DlgPacjentTest, PastedTextTooLongIsRefusedAndTheBoxKeepsItsText)
{
    s.expectDialog([](QDialog &d) {
        Controls c(d);
        auto *dlg = static_cast<dlgPacjent *>(&d);
        type(c.pesel, QStringLiteral("4405"));
        QApplication::clipboard()->setText(QStringLiteral("440514013590"));
        QTest::keyClick(c.pesel, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(c.pesel->text(), "4405");
        EXPECT_EQ(dlg->record()->Pesel(), "4405");

        // "notatka " is 8 characters, so adding 251 more would pass the 250-character limit and
        // the insert is refused. The record holds the note without its trailing space.
        c.inne->setPlainText(QStringLiteral("notatka "));
        c.inne->insertPlainText(QString(251, 'x'));
        EXPECT_EQ(c.inne->toPlainText(), "notatka ");
        EXPECT_EQ(dlg->record()->Inne(), "notatka");
        c.anuluj->click();
    });
    // The three answers are used in turn: the PESEL paste, the Inne insert, and the save question
    // asked by Anuluj.
    s.expectMessage(QStringLiteral("Wklejony tekst jest za długi!\nPole \"PESEL\" może zawierać najwyżej 11 znaków."), ui::MsgOk, 48);
    s.expectMessage(QStringLiteral("Pole \"Inne\" może zawierać najwyżej 250 znaków."), ui::MsgOk, 48);
    s.expectMessage(QStringLiteral("Czy chcesz zapisać zmiany?"), ui::MsgNo, 35);
    dlgPacjent dlg;
    dlg.Init(std::make_shared<pacjentProps>(), nullptr);
}

// A save without a surname shows a message, keeps the dialog open and moves focus to the surname
// box. The next Zapisz saves the patient and closes the dialog.
TEST_F(DlgPacjentTest, RefusedValidationKeepsTheDialogOpenOnTheField)
{
    s.expectDialog([](QDialog &d) {
        Controls c(d);
        type(c.pesel, QStringLiteral("90010112349"));
        type(c.imie, QStringLiteral("Jan"));
        c.zapisz->click();
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(d.focusWidget(), c.nazwisko);
        type(c.nazwisko, QStringLiteral("Nowak"));
        c.zapisz->click();
        EXPECT_FALSE(d.isVisible());
    });
    s.expectMessage(QStringLiteral("Proszę wprowadzić nazwisko pacjenta!!"), ui::MsgOk, 48);
    dlgPacjent dlg;
    dlg.Init(std::make_shared<pacjentProps>(), nullptr);
    EXPECT_FALSE(dlg.Cancel());
    EXPECT_EQ(row(QStringLiteral("90010112349"))["Nazwisko"].text(), "NOWAK");
}

TEST_F(DlgPacjentTest, FailedSaveKeepsTheDialogOpenWithWhatWasTyped)
{
    // A trigger aborts every insert into T_PACJENCI; the error message shows the trigger's text in
    // brackets.
    db.conn().exec(QStringLiteral("CREATE TRIGGER Refuse BEFORE INSERT ON T_PACJENCI BEGIN SELECT RAISE(ABORT, 'dysk pełny'); END;"));
    // The callback captures this so it can drop the trigger while the dialog is still open.
    s.expectDialog([this](QDialog &d) {
        Controls c(d);
        typeNewPatient(c);
        // After the failed "Zapisz i Nowy" the dialog stays open and keeps the typed values,
        // already upper-cased.
        c.nowy->click();
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(c.nazwisko->text(), "WIŚNIEWSKA");
        EXPECT_EQ(c.pesel->text(), "90010112349");
        db.conn().exec(QStringLiteral("DROP TRIGGER Refuse"));
        c.zapisz->click();
        // The pending "Zapisz i Nowy" starts over once the save has gone through.
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(c.nazwisko->text(), "");
        // After the fresh start the form holds no changes, so Anuluj closes the dialog with no
        // question queued.
        c.anuluj->click();
    });
    s.expectMessage(QStringLiteral("Wystąpił błąd podczas zapisywania danych personalnych pacjenta!\n[dysk pełny]"), ui::MsgOk, 48);
    dlgPacjent dlg;
    dlg.Init(std::make_shared<pacjentProps>(), nullptr);
    EXPECT_TRUE(dlg.Cancel());
    // The refused insert left no row and the later save added one, so there is exactly one.
    EXPECT_EQ(row(QStringLiteral("90010112349")).recordCount(), 1);
}

TEST_F(DlgPacjentTest, ClosingAChangedPatientAsks)
{
    // Each case gives the answer to the second save question, the Cancel result it should give and
    // the city that should end up stored.
    const struct {
        int answer;
        bool cancel;
        const char *stored;
    } cases[] = {
        {ui::MsgNo, true, "GDAŃSK"},
        {ui::MsgYes, false, "SOPOT"},
    };
    // Each pass seeds its own patient, and T_PACJENCI is emptied at the end so the next pass
    // starts from a single row.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.answer);
        const std::int32_t id = nowak();
        s.expectDialog([](QDialog &d) {
            Controls k(d);
            k.miasto->setText(QStringLiteral("SOPOT"));
            QTest::keyClick(&d, Qt::Key_Escape);
            EXPECT_TRUE(d.isVisible());  // Cancel: back to the dialog
            d.close();
        });
        // The first question, raised by Escape, is answered Cancel and returns to the dialog. The
        // second, raised by close, gets the case's answer: No keeps "GDAŃSK", and Yes saves
        // "SOPOT" with Cancel false.
        s.expectMessage(QStringLiteral("Czy chcesz zapisać zmiany?"), ui::MsgCancel, 35);
        s.expectMessage(QStringLiteral("Czy chcesz zapisać zmiany?"), c.answer, 35);
        dlgPacjent dlg;
        dlg.Init(byId(id), nullptr);
        EXPECT_EQ(dlg.Cancel(), c.cancel);
        EXPECT_EQ(db.conn().scalar(QStringLiteral("Select AdrMiasto From T_PACJENCI Where Id = ?"), {Value(int(id))}).text(),
                  QString::fromUtf8(c.stored));
        db.conn().execute(QStringLiteral("Delete From T_PACJENCI"));
    }
}

// Picking an entry in the combo does not count as a change yet, so Enter does nothing and Zapisz
// stays disabled. Only when the combo loses focus does the record change and Zapisz become
// enabled.
TEST_F(DlgPacjentTest, EntitlementReachesTheRecordWhenTheComboIsLeft)
{
    const std::int32_t id = nowak();
    s.expectDialog([](QDialog &d) {
        Controls c(d);
        c.upr->setCurrentIndex(c.upr->findText(QStringLiteral("Osoba represjonowana")));
        QTest::keyClick(c.nazwisko, Qt::Key_Return);
        EXPECT_TRUE(d.isVisible());
        EXPECT_FALSE(c.zapisz->isEnabled());
        leave(c.upr);
        EXPECT_TRUE(c.zapisz->isEnabled());
        c.zapisz->click();
    });
    dlgPacjent dlg;
    dlg.Init(byId(id), nullptr);
    EXPECT_FALSE(dlg.Cancel());
    EXPECT_EQ(db.conn().scalar(QStringLiteral("Select Uprawnienie From T_PACJENCI Where Id = ?"), {Value(int(id))}).text(), "OB");
}

// Clicking the consent box clears it. The first save is answered No and keeps the dialog open, and
// the second is confirmed with Yes. The row is then stored with no surname and with consent 0,
// even though a surname was typed.
TEST_F(DlgPacjentTest, WithoutConsentOnlyAConfirmedSaveGoesThrough)
{
    s.expectDialog([](QDialog &d) {
        Controls c(d);
        typeNewPatient(c);
        c.zgoda->click();
        c.zapisz->click();
        EXPECT_TRUE(d.isVisible());
        c.zapisz->click();
    });
    s.expectMessage(QStringLiteral("Nie wyrażono zgody na przetwarzanie danych osobowych!!"), ui::MsgNo, 36);
    s.expectMessage(QStringLiteral("Czy kontynuować zapis?"), ui::MsgYes, 36);
    dlgPacjent dlg;
    dlg.Init(std::make_shared<pacjentProps>(), nullptr);
    EXPECT_FALSE(dlg.Cancel());
    Recordset r = row(QStringLiteral("90010112349"));
    ASSERT_EQ(r.recordCount(), 1);
    EXPECT_TRUE(r["Nazwisko"].isNull());
    EXPECT_EQ(r["ZgodaNaPrzetwarzanie"].toInt64(), 0);
}

TEST_F(DlgPacjentTest, APatientThatCannotBeLoadedIsNotOpened)
{
    // With the global connection reset, loading the patient fails. Only the error message is
    // queued, so the dialog never opens and Cancel is true.
    Global::gDBConnection.reset();
    s.expectMessage(QStringLiteral("Wystąpił błąd podczas wczytywania danych personalnych pacjenta!"), ui::MsgOk, 48);
    dlgPacjent dlg;
    dlg.Init(byId(1), nullptr);
    EXPECT_TRUE(dlg.Cancel());
}
