/*
 * Drives dlgSlownikSchorzen against a migrated database. Before each test, T_RODZAJE_SCHORZEN is
 * reset to three fixed rows. pick hands a script to Scripted through expectDialog, runs Init and
 * then reads Cancel and KodSchorzenia. The tests cover the captions, searching, Enter and
 * double-click choices, choosing on an empty result, Esc, Anuluj and a missing table.
 */
#include "orders/ui/dlgslownikschorzen.h"
#include "schema/testing/migrateddb.h"
#include "testsupport/scripted.h"
#include "testsupport/uitest.h"
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

using namespace testsupport;

namespace {

class DiseasePicker : public ::testing::Test {
protected:
    schematesting::MigratedDb db;
    Scripted s;
    void SetUp() override
    {
        // Existing rows are removed so the grid shows exactly these three, in the order M16, M17,
        // Q65.
        db.conn().execute(QStringLiteral("Delete From T_RODZAJE_SCHORZEN"));
        const char *rows[][2] = {{"M16", "Zwyrodnienie stawu biodrowego"},
                                 {"M17", "Zwyrodnienie stawu kolanowego"},
                                 {"Q65", "Wrodzone zniekształcenie bioder"}};
        for (const auto &r : rows)
            db.conn().execute(QStringLiteral("Insert Into T_RODZAJE_SCHORZEN (Kod, Opis) Values (?, ?)"),
                              {QString::fromLatin1(r[0]), QString::fromUtf8(r[1])});
    }
    // Opens the picker, lets the script play the user, and gives back Cancel and the code.
    std::pair<bool, QString> pick(const std::function<void(QDialog &)> &script)
    {
        // The script is registered before Init, because Init returns only after the dialog has
        // closed.
        s.expectDialog(script);
        dlgSlownikSchorzen dlg;
        dlg.Init();
        return {dlg.Cancel(), dlg.KodSchorzenia()};
    }
    static QTableView *grid(QDialog &d) { return child<QTableView>(d, "dgSchorzenia"); }
    static QLineEdit *search(QDialog &d) { return child<QLineEdit>(d, "txtSearch"); }
};

TEST_F(DiseasePicker, ShowsTheDictionaryAndChoosesTheSearchedCode)
{
    const auto [cancel, kod] = pick([](QDialog &d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Słownik schorzeń"));
        EXPECT_EQ(shownCaptions(*grid(d)), (QStringList{QStringLiteral("Kod schorzenia"), QStringLiteral("Opis")}));
        EXPECT_EQ(column(*grid(d), QStringLiteral("Kod schorzenia")),
                  (QStringList{QStringLiteral("M16"), QStringLiteral("M17"), QStringLiteral("Q65")}));
        // Only "kolanowego" contains this text, and only in lower case, so the single expected row
        // means the search ignores case.
        type(search(d), QStringLiteral("KOLAN"));
        QTest::keyClick(search(d), Qt::Key_F3);
        EXPECT_EQ(column(*grid(d), QStringLiteral("Kod schorzenia")), QStringList{QStringLiteral("M17")});
        QTest::keyClick(search(d), Qt::Key_Return);  // Enter chooses, also from the search box
    });
    EXPECT_FALSE(cancel);
    EXPECT_EQ(kod, QStringLiteral("M17"));
}

TEST_F(DiseasePicker, WaysOfClosing)
{
    struct Case {
        const char *name;
        std::function<void(QDialog &)> script;
        bool cancel;
        const char *kod;
    } cases[] = {
        {"double-click on a row",
         [](QDialog &d) { emit grid(d)->doubleClicked(grid(d)->model()->index(2, 0)); }, false, "Q65"},
        {"choose after clearing the search",
         [](QDialog &d) {
             // "biod" occurs in the descriptions of M16 and Q65, hence the two rows.
             type(search(d), QStringLiteral("biod"));
             child<QPushButton>(d, "cmdSearch")->click();
             EXPECT_EQ(grid(d)->model()->rowCount(), 2);
             search(d)->clear();
             child<QPushButton>(d, "cmdSearch")->click();
             // After the cleared search, row 1 must be M17, which needs all three rows to be back.
             grid(d)->selectRow(1);
             child<QPushButton>(d, "cmdWybierz")->click();
         },
         false, "M17"},
        {"choose on a search without rows",
         [](QDialog &d) {
             type(search(d), QStringLiteral("xyz%"));
             // F3 is sent to the grid this time, which exercises the grid's event filter.
             QTest::keyClick(grid(d), Qt::Key_F3);
             EXPECT_EQ(grid(d)->model()->rowCount(), 0);
             // Choosing on an empty grid closes the dialog, yet Cancel stays true and the code
             // stays empty.
             child<QPushButton>(d, "cmdWybierz")->click();
         },
         true, ""},
        {"Esc with a row selected",
         [](QDialog &d) {
             grid(d)->selectRow(1);
             // Esc rejects the dialog; a selected row does not become the result.
             QTest::keyClick(&d, Qt::Key_Escape);
         },
         true, ""},
        {"Anuluj", [](QDialog &d) { child<QPushButton>(d, "cmdAnuluj")->click(); }, true, ""},
    };
    for (const Case &c : cases) {
        // Each failure is labelled with the case name, and each case opens a fresh dialog through
        // pick.
        SCOPED_TRACE(c.name);
        const auto [cancel, kod] = pick(c.script);
        EXPECT_EQ(cancel, c.cancel);
        EXPECT_EQ(kod, QString::fromLatin1(c.kod));
    }
}

TEST_F(DiseasePicker, UnreadableDictionaryIsReportedWithoutShowingThePicker)
{
    // Without the table, schorzenia::Load fails and Init must report the failure instead of
    // showing the grid.
    db.conn().execute(QStringLiteral("Drop Table T_RODZAJE_SCHORZEN"));
    s.expectMessage(QStringLiteral("Wystąpił błąd podczas wczytywania listy schorzeń!"), 1, 48);
    dlgSlownikSchorzen dlg;
    dlg.Init();
    // Init reset both values before the load failed, and the dialog never ran.
    EXPECT_TRUE(dlg.Cancel());
    EXPECT_EQ(dlg.KodSchorzenia(), QString());
}

}  // namespace
