// The branch databases tab and the wipe of the item catalogue.
#include "settings/ui/tests/settingsuifixture.h"
#include "platform/recordset/recordsetmodel.h"
#include "platform/ui/messageservice.h"
#include "shell/global.h"
#include "users/logeduserprops.h"
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QListView>

namespace settingsui {
namespace {

const QString AskSelection = QStringLiteral("Proszę wybrać oddział, dla którego wykonana zostanie operacja.");
const QString WipeQuestion = QStringLiteral("UWAGA - operacja ta nieodwracalnie kasuje słownik przedmiotów!\n"
                                            "Czy kontynuować?");
const QString CompactQuestion = QStringLiteral("Operacja kompaktowania polega na zmniejszeniu rozmiaru pliku bazy");
const QString NoRights = QStringLiteral("Operacja dostępna jest tylko dla administratora systemu.");

class BazyTabTest : public SettingsUiTest {
protected:
    // Two branches, code 4 in baza.mdb and code 2 in baza2.mdb, are written in that order, and two
    // catalogue items are inserted so that each wipe check can see 2 fall to 0.
    BazyTabTest()
    {
        storeSettings();
        writeList({{4, QStringLiteral("baza.mdb"), true}, {2, QStringLiteral("baza2.mdb"), false}});
        conn().execute(QStringLiteral("INSERT INTO T_PRZEDMIOTY (Kod, Opis) VALUES ('P1', 'Kule'), ('P2', 'Laska')"));
    }

    // Returns -1 when the count yields no integer, so a failed query never passes for an empty
    // catalogue.
    qint64 items() { return conn().scalar(QStringLiteral("SELECT count(*) FROM T_PRZEDMIOTY")).toInt64().value_or(-1); }

    // The names the list shows, top down.
    static QStringList shown(dlgUstawienia &dlg)
    {
        // Reads each row at the view's model column, which is the text the list shows, in display
        // order.
        QStringList names;
        auto *list = child<QListView>(dlg, "dlListaDB");
        for (int row = 0; row < list->model()->rowCount(); ++row)
            names << list->model()->index(row, list->modelColumn()).data().toString();
        return names;
    }
    static void select(dlgUstawienia &dlg, const QString &nazwaOddz)
    {
        auto *list = child<QListView>(dlg, "dlListaDB");
        // ClearAndSelect runs on every match, so with duplicate names the last one stays selected;
        // a name that is not found leaves the selection as it was.
        for (int row = 0; row < list->model()->rowCount(); ++row) {
            const QModelIndex index = list->model()->index(row, list->modelColumn());
            if (index.data().toString() == nazwaOddz)
                list->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect);
        }
    }
    static void loginAs(const QString &login)
    {
        // The account object is built under one name and then given the login under test. Account
        // checking is switched on so that rights are enforced; the user stays global until it is
        // reset.
        auto user = std::make_shared<LogedUserProps>(QStringLiteral("jan"));
        user->setUzytkownik(login);
        user->setSystemUzytkownikow(true);
        Global::gLogedUser = user;
    }
};

TEST_F(BazyTabTest, TheListIsSortedByBranchAndFileOperationsNeedASelection)
{
    openDialog(nullptr, false, [&](dlgUstawienia &dlg) {
        // Sorted by branch code: 02 comes before 04, although the list file holds 04 first.
        EXPECT_EQ(shown(dlg), QStringList({"02 - Kujawsko - Pomorski", "04 - Lubuski"}));
        // Each file button is tried without a selection, and each one expects its own request to
        // choose a branch.
        for (const char *button : {"cmdKopiaZapasowa", "cmdOdtworzenie", "cmdKompaktowanie"}) {
            s.expectMessage(AskSelection, ui::MsgOk, 64);
            click(dlg, button);
        }
        dlg.close();
    });
}

TEST_F(BazyTabTest, CompactingAsksFirstAndKeepsTheOpenDatabaseWorking)
{
    openDialog(nullptr, false, [&](dlgUstawienia &dlg) {
        // 04 is baza.mdb, the database the fixture has open. It is compacted once after a No and
        // once after a Yes.
        select(dlg, QStringLiteral("04 - Lubuski"));
        s.expectMessage(CompactQuestion, ui::MsgNo, 36);
        click(dlg, "cmdKompaktowanie");
        s.expectMessage(CompactQuestion, ui::MsgYes, 36);
        click(dlg, "cmdKompaktowanie");
        dlg.close();
    });
    // After compaction the global connection still exists and still reads both catalogue items.
    ASSERT_TRUE(Global::gDBConnection);
    EXPECT_EQ(items(), 2);
}

TEST_F(BazyTabTest, ABackupOfTheSelectedDatabaseIsReported)
{
    openDialog(nullptr, false, [&](dlgUstawienia &dlg) {
        select(dlg, QStringLiteral("02 - Kujawsko - Pomorski"));
        // The dialog that opens before the backup is confirmed through its btnOk, and only then is
        // the success message expected.
        s.expectDialog([](QDialog &d) { d.findChild<QPushButton *>(QStringLiteral("btnOk"))->click(); });
        s.expectMessage(QStringLiteral("Utworzono kopię zapasową wskazanej bazy: "), ui::MsgOk, 64);
        click(dlg, "cmdKopiaZapasowa");
        dlg.close();
    });
    const QString shownText = s.messages().back().prompt;
    // The copy's path follows the first ": " in the message. It must name baza2, the file behind
    // branch 02, and exist on disk.
    const QString copy = shownText.mid(shownText.indexOf(QStringLiteral(": ")) + 2);
    EXPECT_TRUE(copy.contains(QStringLiteral("baza2_"))) << copy.toStdString();
    EXPECT_TRUE(QFile::exists(copy));
}

TEST_F(BazyTabTest, AddingABranchDatabaseAppendsItInFileOrder)
{
    openDialog(nullptr, false, [&](dlgUstawienia &dlg) {
        // A cancelled add leaves the list untouched.
        s.expectDialog([](QDialog &d) { d.reject(); });
        click(dlg, "cmdAddDB");
        EXPECT_EQ(shown(dlg), QStringList({"02 - Kujawsko - Pomorski", "04 - Lubuski"}));
        s.expectDialog([](QDialog &d) {
            auto *combo = d.findChild<QComboBox *>(QStringLiteral("dcOddzialJUV"));
            combo->setCurrentIndex(combo->findText(QStringLiteral("01 - Dolnośląski")));
            d.findChild<QPushButton *>(QStringLiteral("cmdUtworz"))->click();
        });
        click(dlg, "cmdAddDB");
        // Once an entry is added, the list shows file order, not code order: 04, 02, then the new
        // 01.
        EXPECT_EQ(shown(dlg),
                  QStringList({"04 - Lubuski", "02 - Kujawsko - Pomorski", "01 - Dolnośląski"}));
        dlg.close();
    });
    EXPECT_EQ(storedList().size(), 3u);
}

TEST_F(BazyTabTest, WipingTheCatalogueAsksAndReports)
{
    openDialog(nullptr, false, [&](dlgUstawienia &dlg) {
        s.expectMessage(WipeQuestion, ui::MsgNo, 36);
        click(dlg, "cmdSkasujSlownikPrzedmiotow");
        EXPECT_EQ(items(), 2);
        for (int run = 0; run < 2; ++run) {  // an empty catalogue is wiped as well
            s.expectMessage(WipeQuestion, ui::MsgYes, 36);
            s.expectMessage(QStringLiteral("Wszystkie pozycje ze słownika przedmiotów zostały pomyślnie usunięte."),
                            ui::MsgOk, 64);
            click(dlg, "cmdSkasujSlownikPrzedmiotow");
            EXPECT_EQ(items(), 0);
        }
        // Without the table the wipe must fail, and it is reported with its reason.
        conn().exec(QStringLiteral("DROP TABLE T_PRZEDMIOTY"));
        s.expectMessage(WipeQuestion, ui::MsgYes, 36);
        s.expectMessage(QStringLiteral("Wystąpił błąd podczas kasowania przedmiotów (środków)!\n["), ui::MsgOk, 48);
        click(dlg, "cmdSkasujSlownikPrzedmiotow");
        dlg.close();
    });
}

TEST_F(BazyTabTest, WithUserAccountsOnOnlyTheAdministratorMayDestroy)
{
    // A regular user with accounts on is refused all three destructive operations. The catalogue
    // keeps its 2 items, and the refusal is logged.
    loginAs(QStringLiteral("jan"));
    openDialog(nullptr, false, [&](dlgUstawienia &dlg) {
        select(dlg, QStringLiteral("04 - Lubuski"));
        for (const char *button : {"cmdSkasujSlownikPrzedmiotow", "cmdKompaktowanie", "cmdOdtworzenie"}) {
            s.expectMessage(NoRights, ui::MsgOk, 48);
            click(dlg, button);
        }
        dlg.close();
    });
    EXPECT_EQ(items(), 2);
    EXPECT_TRUE(errorLog().contains(QStringLiteral("Odmowa: operacja wymaga uprawnień administratora.")));

    // The same wipe goes through for the admin login.
    loginAs(QStringLiteral("admin"));
    openDialog(nullptr, false, [&](dlgUstawienia &dlg) {
        s.expectMessage(WipeQuestion, ui::MsgYes, 36);
        s.expectMessage(QStringLiteral("pomyślnie usunięte"), ui::MsgOk, 64);
        click(dlg, "cmdSkasujSlownikPrzedmiotow");
        dlg.close();
    });
    EXPECT_EQ(items(), 0);
}

TEST_F(BazyTabTest, TheUserSystemSwitchGoesIntoTheRecordUnlessARegularUserTriesIt)
{
    // The switch is stored on, so jan's attempt to clear it must be refused.
    storeSettings([](ustawieniaProps &p) { p.setSystemUzytkownikow(1); });
    loginAs(QStringLiteral("jan"));
    openDialog(nullptr, false, [&](dlgUstawienia &dlg) {
        auto *box = child<QCheckBox>(dlg, "cbSystemUzytkownikow");
        EXPECT_TRUE(box->isChecked());
        s.expectMessage(NoRights, ui::MsgOk, 48);
        box->click();
        // Lets events posted by the click be handled before the box and the save button are read.
        QCoreApplication::processEvents();
        EXPECT_TRUE(box->isChecked());
        // After a refused change, Zapisz stays disabled and the stored value stays 1.
        EXPECT_FALSE(child<QPushButton>(dlg, "cmdZapisz")->isEnabled());
        dlg.close();
    });
    EXPECT_EQ(stored(QStringLiteral("SystemUzytkownikow")).toInt64(), 1);

    Global::gLogedUser.reset();  // accounts off in this run: anyone may switch them
    openDialog(nullptr, false, [&](dlgUstawienia &dlg) {
        click(dlg, "cbSystemUzytkownikow");
        EXPECT_TRUE(child<QPushButton>(dlg, "cmdZapisz")->isEnabled());
        // Saving with the box cleared stores 0 and does not end as a cancel.
        click(dlg, "cmdZapisz");
    });
    EXPECT_FALSE(cancel);
    EXPECT_EQ(stored(QStringLiteral("SystemUzytkownikow")).toInt64(), 0);
}

}  // namespace
}  // namespace settingsui
