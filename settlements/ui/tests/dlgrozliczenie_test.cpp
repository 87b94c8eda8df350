// The creation dialog: each check before creation refuses with its own text and style,
// leaves the dialog open with its choices and writes nothing; all of them passed, the
// report is created and the dialog closes.
#include "controls/ui/innumeric.h"
#include "settlements/tests/raportdb.h"
#include "settlements/ui/dlgrozliczenie.h"
#include "shell/global.h"
#include "shell/okresbiezacyprops.h"
#include "testsupport/scripted.h"
#include "testsupport/uitest.h"
#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace raporttest;
using testsupport::child;

namespace {

// One message box the dialog is expected to raise: the whole prompt text, the style it must carry,
// and the answer the scripted run hands back when it appears.
struct Pytanie {
    QString text;  // the whole message
    int style;
    // Only question styles make the answer matter; in the No cases below it is that answer alone
    // that must stop creation.
    int answer;
};

// Swaps the global current period for April 2009 so the dialog opens on that month, and puts the
// saved period back afterwards so later tests do not inherit it.
class CreationDialog : public ::testing::Test {
protected:
    RaportDb db;
    std::shared_ptr<okresBiezacyProps> m_okres = Global::gOkresBiezacy;
    // A moment inside the chosen April period, used as the date of the orders the cases add.
    const QDateTime april{QDate(2009, 4, 10), QTime(9, 0)};

    void SetUp() override
    {
        auto okres = std::make_shared<okresBiezacyProps>();
        okres->setRok(2009);
        okres->setMiesiac(4);
        Global::gOkresBiezacy = okres;
        // Baseline settings shared by every case. Per the cases below, a first field of 1 brings
        // the type choice into play, a fourth field of 0 or a third-field date after January 2008
        // each fails the format check.
        db.setSettings(Ustawienia{0, 0, QDate(2008, 1, 1), 1});
    }
    void TearDown() override { Global::gOkresBiezacy = m_okres; }

    // The three row counts joined as reports/positions/parameters, e.g. "0/0/0"; comparing it
    // before and after a refusal shows that none of the three tables was written.
    QString tables()
    {
        return db.scalar(QStringLiteral("Select (Select Count(*) From T_RAPORTY) || '/' || "
                                        "(Select Count(*) From T_RAPORTY_POZYCJE) || '/' || "
                                        "(Select Count(*) From T_UST_PARAM_GEN_SPR)"))
            .toDisplayString();
    }
};

// Each case resets the tables and settings, runs its setup, types the year, optionally picks a
// type, and presses Return; every one must leave the dialog open and cancelled, the tables
// untouched, and exactly its listed messages raised in order.
TEST_F(CreationDialog, EachFailingCheckRefusesAndKeepsTheDialogOpen)
{
    const QString format = QStringLiteral(
        "W roku 2008 wszystkie sprawozdania przekazywane do JUV powinny być przesyłane w formacie otwartym QRTEK.\r\n"
        "Należy więc w funkcji Ustawienia, na zakładce Parametry włączyć  'Obsługa otwartego formatu QRTEK'\r\n"
        "Data obowiązywania komunikatu powinna być ustawiona na pierwszy miesiąc generacji sprawozdania w formacie "
        "QRTEK (np. 2008-01).\r\n\r\n"
        "Aby powyższe było możliwe, nie może być wygenerowanych we wskazanym okresie i okresach późniejszych "
        "sprawozdań w poprzednim formacie (GVU).");
    struct Case {
        const char *name;
        std::function<void()> setup;
        const char *rok;
        const char *typ;  // the type chosen, nullptr for none
        // In the order the dialog must raise them; every case here expects exactly one.
        std::vector<Pytanie> messages;
    } cases[] = {
        {"year out of range", [] {}, "1789", nullptr,
         {{QStringLiteral("Podano niepoprawny rok"), ui::MsgInformation, ui::MsgOk}}},
        {"no type chosen", [&] { db.setSettings(Ustawienia{1, 0, QDate(2008, 1, 1), 1}); }, "2009", nullptr,
         {{QStringLiteral("Proszę wybrać typ sprawozdania."), ui::MsgInformation, ui::MsgOk}}},
        {"newer format off", [&] { db.setSettings(Ustawienia{0, 0, QDate(2008, 1, 1), 0}); }, "2009", nullptr,
         {{format, ui::MsgInformation, ui::MsgOk}}},
        {"newer format from a later date", [&] { db.setSettings(Ustawienia{0, 0, QDate(2008, 6, 1), 1}); }, "2009",
         nullptr, {{format, ui::MsgInformation, ui::MsgOk}}},
        {"an untyped order in the month",
         [&] {
             // The type choice is switched on so the case can pick a type and get past the no-type
             // check to the order check.
             db.setSettings(Ustawienia{1, 0, QDate(2008, 1, 1), 1});
             // The order's type argument is empty, unlike the "S" orders elsewhere; that empty
             // type is what the expected warning is about.
             db.addOrder(april, QString(), QStringLiteral("Z"), {{"A1", "1.00", "1.00"}});
         },
         "2009", "Zaopatrzenie",
         {{QStringLiteral("Uwaga! Nie można wygenerować rozliczenia.\r\n"
                          "W wybranym okresie istnieją wnioski z nieokreślonym typem wniosku.\r\n"
                          "Proszę uzupełnić wnioski i ponownie przejść do generacji rozliczenia."),
           ui::MsgWarning, ui::MsgOk}}},
        {"generation parameter changed",
         [&] {
             // A stored generation parameter for April 2009 that the check treats as differing
             // from the current settings.
             db.conn().execute(QStringLiteral("Insert Into T_UST_PARAM_GEN_SPR (OkresRok, OkresNr, ParamGen) "
                                              "Values (2009, 4, '01')"));
         },
         "2009", nullptr,
         {{QStringLiteral("W wybranym okresie zostało już wygenerowane sprawozdanie wg innych ustawień niż te "
                          "które są ustawione obecnie!\r\n"
                          "Zmiany ustawień generacji sprawozdań można modyfikować tylko w nowym okresie "
                          "rozliczeniowym.\r\n"
                          "Proszę przywrócić poprzednie ustawienia i ponownie przejść do generacji sprawozdania."),
           ui::MsgWarning, ui::MsgOk}}},
        {"remarks question answered No",
         [&] {
             // An order of the month carrying a 'B' remark from an earlier confirmation, which
             // triggers the question answered No.
             const int id = db.addOrder(april, QStringLiteral("S"), QStringLiteral("Z"), {{"A1", "1.00", "1.00"}});
             db.conn().execute(QStringLiteral("Insert Into T_WNIOSEK_POTWIERDZENIE (IdWniosek, Waga, Kod, Opis) "
                                              "Values (?, 'B', 'E1', 'Błąd')"),
                               {id});
         },
         "2009", nullptr,
         {{QStringLiteral("Do rozliczenia wchodzą wnioski do których zgłoszono uwagi przy poprzednim "
                          "rozliczeniu\r\nCzy generować rozliczenie?"),
           ui::MsgQuestionYesNo, ui::MsgNo}}},
        {"correction question answered No", [&] { addReport(db.conn(), 2009, 4, "", 1, 1); }, "2009", nullptr,
         {{QStringLiteral("Wybrano funkcję generacji korekty do sprawozdania.\r\n"
                          "Nie należy generować korekty w przypadku, gdy sprawozdanie dotyczy ciągle podstawowego "
                          "rozliczenia z O.W. JUV.\r\n"
                          "Korekty należy generować tylko, gdy jest to związane z przedstawieniem do O.W. "
                          "rozliczenia korygującego.\r\n"
                          "W przypadku wygenerowania korekty ważne jest, aby do O.W. JUV (w ramach danego okresu "
                          "sprawozdawczego) przesłać komplet wygenerowanych sprawozdań XML wraz ze wszystkimi "
                          "korektami.\r\n"
                          "Czy kontynuować?"),
           ui::MsgQuestionYesNo, ui::MsgNo}}},
        {"a report still in preparation", [&] { addReport(db.conn(), 2009, 4, "", 0, 1); }, "2009", nullptr,
         {{QStringLiteral("W miesiącu: 4 jest niezatwierdzone rozliczenie.\r\n"
                          "Aby wygenerować nową korektę, należy najpierw zatwierdzić poprzednie rozliczenie.\r\n"
                          "Aby ponownie wygenerować poprzednie sprawozdanie, należy wybrać funkcję Regeneruj"),
           ui::MsgWarning, ui::MsgOk}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Settings and the five tables are reset on every pass because the setups change them; a
        // row left by one case would trip an earlier check in the next.
        db.setSettings(Ustawienia{0, 0, QDate(2008, 1, 1), 1});
        for (const char *table : {"T_RAPORTY", "T_RAPORTY_POZYCJE", "T_UST_PARAM_GEN_SPR", "T_WNIOSKI",
                                  "T_WNIOSEK_POTWIERDZENIE"})
            db.conn().execute(QStringLiteral("Delete From %1").arg(QLatin1String(table)));
        c.setup();
        // Taken after the setup, so only writes made by the dialog can change the comparison.
        const QString before = tables();
        // A fresh script per case keeps one case's expectations and recorded messages out of the
        // next.
        testsupport::Scripted s;
        for (const Pytanie &p : c.messages)
            s.expectMessage(p.text, p.answer, p.style);
        dlgRozliczenie d;
        d.show();
        auto *rok = child<InNumeric>(d, "txtRok");
        rok->setFocus();
        // Selecting all first makes the typed text replace the prefilled year instead of appending
        // to it; "1789" then fails the year range check.
        rok->selectAll();
        QTest::keyClicks(rok, QString::fromLatin1(c.rok));
        if (c.typ) {
            auto *typ = child<QComboBox>(d, "dcTypSprawozdania");
            typ->setFocus();
            // One Down press in the type list picks the type the case names, asserted on the next
            // line before going on.
            QTest::keyClick(typ, Qt::Key_Down);
            ASSERT_EQ(typ->currentText(), QString::fromUtf8(c.typ));
            // Focus goes back to the year so Return below is pressed from the same control in
            // every case.
            rok->setFocus();
        }
        QTest::keyClick(rok, Qt::Key_Return);
        EXPECT_TRUE(d.isVisible());
        // Cancel() stays true on every refusal, so a caller would treat the dialog as not
        // completed.
        EXPECT_TRUE(d.Cancel());
        EXPECT_EQ(tables(), before);
        // Each refusal whole: a line dropped from a message fails as a changed word does.
        ASSERT_EQ(s.messages().size(), c.messages.size());
        for (std::size_t i = 0; i < c.messages.size(); ++i) {
            EXPECT_EQ(s.messages()[i].prompt, c.messages[i].text);
            EXPECT_EQ(s.messages()[i].style, c.messages[i].style);
        }
        // Closed so the next pass starts with only its own dialog open.
        d.close();
    }
}

// With both setting flags on and two April orders of types S and N, choosing the NZ type must
// create one report with a single position, store ParamGen "11", and close accepted.
TEST_F(CreationDialog, AllChecksPassedCreatesTheTypedReportAndCloses)
{
    db.setSettings(Ustawienia{1, 1, QDate(2008, 1, 1), 1});
    db.addOrder(april, QStringLiteral("S"), QStringLiteral("Z"), {{"A1", "10.00", "9.00"}});
    db.addOrder(april, QStringLiteral("N"), QStringLiteral("Z"), {{"A1", "3.00", "3.00"}});
    testsupport::Scripted s;
    dlgRozliczenie d;
    d.show();
    // The month list opens on the global period's month, April.
    EXPECT_EQ(child<QComboBox>(d, "dcMiesiac")->currentText(), "Kwiecień");
    auto *typ = child<QComboBox>(d, "dcTypSprawozdania");
    EXPECT_TRUE(typ->isVisible());
    // The type list is shown and holds three entries when the first setting field is 1.
    EXPECT_EQ(typ->count(), 3);
    typ->setFocus();
    QTest::keyClick(typ, Qt::Key_Down);
    // Two Down presses reach the entry whose data is "NZ", checked before going on.
    QTest::keyClick(typ, Qt::Key_Down);
    ASSERT_EQ(typ->currentData().toString(), "NZ");
    // Return in the type list starts creation; no message is scripted for this path.
    QTest::keyClick(typ, Qt::Key_Return);
    EXPECT_FALSE(d.Cancel());
    EXPECT_EQ(d.result(), QDialog::Accepted);
    // Type, document id and period number of the created report joined with spaces, e.g. "Z
    // 2009/04/Z 4".
    EXPECT_EQ(db.scalar(QStringLiteral("Select RozliczTyp || ' ' || IdDokRozl || ' ' || OkresNumer From T_RAPORTY"))
                  .toDisplayString(),
              "Z 2009/04/Z 4");
    // Only one of the two April orders becomes a position of the created report.
    EXPECT_EQ(db.count(QStringLiteral("Select Count(*) From T_RAPORTY_POZYCJE")), 1);
    EXPECT_EQ(db.scalar(QStringLiteral("Select ParamGen From T_UST_PARAM_GEN_SPR")).toDisplayString(), "11");
}

// Escape in the month list closes the dialog, leaves Cancel() true and creates no report.
TEST_F(CreationDialog, EscapeInTheMonthListClosesWithoutCreating)
{
    testsupport::Scripted s;
    dlgRozliczenie d;
    d.show();
    QTest::keyClick(child<QComboBox>(d, "dcMiesiac"), Qt::Key_Escape);
    EXPECT_FALSE(d.isVisible());
    EXPECT_TRUE(d.Cancel());
    EXPECT_EQ(db.count(QStringLiteral("Select Count(*) From T_RAPORTY")), 0);
}

}  // namespace
