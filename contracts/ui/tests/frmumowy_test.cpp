/*
 * Runs the contract list window headless through listing, sorting, importing a message, refused
 * messages, deletion and the contract dialog with its three sub-lists. run queues the script and
 * calls Show, which returns once the script has closed the window. Every question the window asks
 * is queued with its answer before the click or key that raises it. The import tests first save
 * the supplier code in the settings, and contracts counts T_UMOWA rows to show what was stored.
 */
#include "contracts/ui/frmumowy.h"
#include "contracts/ui/tests/contractsuitest.h"
#include "settings/ustawienia.h"
#include "settings/ustawieniaprops.h"
#include "testsupport/scripted.h"
#include "testsupport/uitest.h"
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

using contractstest::ContractsDb;
using contractstest::Kwl;
using testsupport::child;
using contractsuitest::column;
using testsupport::shownCaptions;

namespace {

class FrmUmowyTest : public ::testing::Test {
protected:
    ContractsDb db;
    testsupport::Scripted s;

    static QTableView *grid(QDialog &d) { return child<QTableView>(d, "dgUmowy"); }
    qint64 contracts() { return db.scalar(QStringLiteral("SELECT Count(*) FROM T_UMOWA")); }
    // Runs the window; the script plays the user and closes it.
    void run(std::function<void(QDialog &)> script)
    {
        s.expectDialog(std::move(script));
        frmUmowy w;
        w.Show();
    }
};

}  // namespace

TEST_F(FrmUmowyTest, AnEmptyListOffersNothingToShowOrDelete)
{
    run([](QDialog &d) {
        EXPECT_EQ(d.windowTitle(), "Lista umów");
        EXPECT_EQ(shownCaptions(*grid(d)),
                  QStringList({"Rok", "Kod umowy", "Kod pierwotny umowy", "Data podpisania", "Data od", "Data do",
                               "Kod świadczeniodawcy", "Oddz. woj. JUV", "Rodzaj umowy"}));
        EXPECT_EQ(grid(d)->model()->rowCount(), 0);
        EXPECT_FALSE(child<QGroupBox>(d, "frm_pb")->isVisible());
        child<QPushButton>(d, "btnUmowaSzczegoly")->click();
        QTest::keyClick(grid(d), Qt::Key_F8);
        QTest::keyClick(grid(d), Qt::Key_Escape);
        EXPECT_FALSE(d.isVisible());
    });
}

TEST_F(FrmUmowyTest, ContractsAreListedNewestYearFirst)
{
    // The last two arguments set the kind and the branch that the grid shows, U with 07 for 2008
    // and A with 99 for 2009.
    db.addUmowa(1, 2008, QStringLiteral("U-2008"), 1, QStringLiteral("U"), QStringLiteral("07"));
    db.addUmowa(2, 2009, QStringLiteral("U-2009"), 1, QStringLiteral("A"), QStringLiteral("99"));
    run([](QDialog &d) {
        EXPECT_EQ(column(*grid(d), "Rok"), QStringList({"2009", "2008"}));
        EXPECT_EQ(column(*grid(d), "Kod umowy"), QStringList({"U-2009", "U-2008"}));
        // The grid shows dates as year-month-day; the 2008 contract was signed on 2007-12-15 and
        // runs from 2008-01-01.
        EXPECT_EQ(column(*grid(d), "Data od"), QStringList({"2009-01-01", "2008-01-01"}));
        EXPECT_EQ(column(*grid(d), "Data podpisania"), QStringList({"2008-12-15", "2007-12-15"}));
        // Branch 07 is shown with its name, while 99 has no name and is left blank.
        EXPECT_EQ(column(*grid(d), "Oddz. woj. JUV"), QStringList({"", "07 - Mazowiecki"}));
        EXPECT_EQ(column(*grid(d), "Rodzaj umowy"), QStringList({"A", "U"}));
        // A header click reverses the order.
        const int rok = grid(d)->horizontalHeader()->logicalIndex(0);
        // The header's clicked signal is emitted on the first column shown, Rok, and the order
        // flips to oldest first.
        emit grid(d)->horizontalHeader()->sectionClicked(rok);
        EXPECT_EQ(column(*grid(d), "Rok"), QStringList({"2008", "2009"}));
        d.close();
    });
}

TEST_F(FrmUmowyTest, ImportingAMessageAsksThenStoresAndReportsProgress)
{
    const QString path = db.file(QStringLiteral("umowa.kwl"));
    ASSERT_TRUE(Kwl().writeZip(path, QStringLiteral("umowa.xml")));
    {
        // The supplier the message is addressed to.
        std::shared_ptr<ustawieniaProps> settings;
        QString msg;
        ASSERT_TRUE(ustawienia::Load(settings, msg)) << msg.toStdString();
        // The code is saved in lower case while the message carries SWD-77, and the import still
        // accepts it.
        settings->setKodDuzedavivaa(QStringLiteral("swd-77"));
        ASSERT_TRUE(ustawienia::Save(settings, msg)) << msg.toStdString();
    }
    QStringList progress;
    run([&](QDialog &d) {
        auto *panel = child<QGroupBox>(d, "frm_pb");
        auto *label = child<QLabel>(d, "lblInportInfo");
        auto *bar = child<QProgressBar>(d, "pb");
        // The panel as the user sees it at each step.
        QObject::connect(bar, &QProgressBar::valueChanged, [&](int v) {
            // Only moves while the panel is shown are recorded, so the reset of the bar to 0 after
            // the import is left out.
            if (panel->isVisible() && v > 0)
                progress << QStringLiteral("%1 %2/%3").arg(label->text()).arg(v).arg(bar->maximum());
        });

        // Cancelling the file question ends the import without a word.
        s.expectFile({false, QString(), 1});
        child<QPushButton>(d, "btnImportUmowy")->click();
        EXPECT_TRUE(s.fileQuestions().back().filter.startsWith("Pliki raportów (*.kwl)|*.kwl|"));

        // No to the summary stores nothing.
        s.expectFile({true, path, 1});
        // The summary shows the message header before anything is written, and No leaves the
        // contract table empty.
        s.expectMessage(QStringLiteral("Podstawowe informacje o importowanej umowie:\nKod umowy: 07-24-00001-12\n"
                                       "Oddział JUV: 7\nKod świadczeniodawcy: SWD-77\nData podpisania: 20.12.2023\n"
                                       "Okres obowiązywania: 01.01.2024 - 31.12.2024\n\nCzy kontynuować import?"),
                        ui::MsgNo, 36);
        child<QPushButton>(d, "btnImportUmowy")->click();
        EXPECT_EQ(contracts(), 0);

        s.expectFile({true, path, 1});
        s.expectMessage(QStringLiteral("Podstawowe informacje"), ui::MsgYes, 36);
        s.expectMessage(QStringLiteral("Import został zakończony pomyślnie"), ui::MsgOk, 64);
        child<QPushButton>(d, "btnImportUmowy")->click();
        // Yes imports the contract, reports success and reloads the list; afterwards the panel is
        // hidden and the bar is back at 0.
        EXPECT_EQ(column(*grid(d), "Kod umowy"), QStringList({"07-24-00001-12"}));
        EXPECT_FALSE(panel->isVisible());
        EXPECT_EQ(bar->value(), 0);

        // The same year again: No to the overwrite question keeps the stored contract.
        s.expectFile({true, path, 1});
        // A second message for 2024 asks before overwriting, and No keeps the contract already
        // stored.
        s.expectMessage(QStringLiteral("Na rok: 2024 została już wczytana umowa."), ui::MsgNo, 36);
        child<QPushButton>(d, "btnImportUmowy")->click();
        d.close();
    });
    // The dictionaries are imported in 7 steps, then the plans in 2, and the last step seen is the
    // end of the plans.
    EXPECT_EQ(progress.first(), "Import słowników ... 1/7");
    EXPECT_TRUE(progress.contains("Import słowników ... 7/7"));
    EXPECT_EQ(progress.last(), "Import planów ... 2/2");
    EXPECT_EQ(contracts(), 1);
    EXPECT_EQ(db.count(QStringLiteral("T_UMOWA_SRODEK"), 1), 2);
}

TEST_F(FrmUmowyTest, TheFileQuestionOffersEveryFormTheImportReads)
{
    // The message as a plain XML file and packed in a ZIP archive of its own name.
    const QString xml = db.file(QStringLiteral("umowa2024.xml"));
    {
        QFile f(xml);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The whole XML is written; a short write fails the test here.
        ASSERT_EQ(f.write(Kwl().xml()), Kwl().xml().size());
    }
    const QString zip = db.file(QStringLiteral("umowa2024.zip"));
    ASSERT_TRUE(Kwl().writeZip(zip, QStringLiteral("umowa2024.xml")));
    {
        std::shared_ptr<ustawieniaProps> settings;
        QString msg;
        ASSERT_TRUE(ustawienia::Load(settings, msg)) << msg.toStdString();
        settings->setKodDuzedavivaa(QStringLiteral("swd-77"));
        ASSERT_TRUE(ustawienia::Save(settings, msg)) << msg.toStdString();
    }
    run([&](QDialog &d) {
        auto *import = child<QPushButton>(d, "btnImportUmowy");
        s.expectFile({true, xml, 2});
        s.expectMessage(QStringLiteral("Podstawowe informacje"), ui::MsgYes, 36);
        s.expectMessage(QStringLiteral("Import został zakończony pomyślnie"), ui::MsgOk, 64);
        import->setFocus();
        // Space on the focused button starts the import, as a click does.
        QTest::keyClick(import, Qt::Key_Space);
        ASSERT_EQ(s.fileQuestions().size(), 1u);
        const ui::FileQuestion &q = s.fileQuestions().front();
        EXPECT_FALSE(q.save);
        EXPECT_EQ(q.filterIndex, 1);
        EXPECT_EQ(q.filter,
                  QStringLiteral("Pliki raportów (*.kwl)|*.kwl|Pliki XML i ZIP (*.xml *.zip)|*.xml;*.zip|"
                                 "Wszystkie pliki (*)|*"));
        // qtNameFilters keeps each description with its pattern in brackets and drops the part
        // after the pipe.
        EXPECT_EQ(ui::qtNameFilters(q.filter),
                  QStringList({"Pliki raportów (*.kwl)", "Pliki XML i ZIP (*.xml *.zip)", "Wszystkie pliki (*)"}));
        EXPECT_EQ(column(*grid(d), "Kod umowy"), QStringList({"07-24-00001-12"}));
        // The archive is read as well: its contract is the year already stored.
        s.expectFile({true, zip, 2});
        // The ZIP is opened and its message read as well; its 2024 contract meets the stored one,
        // and No keeps that one.
        s.expectMessage(QStringLiteral("Na rok: 2024 została już wczytana umowa."), ui::MsgNo, 36);
        QTest::keyClick(import, Qt::Key_Space);
        d.close();
    });
    EXPECT_EQ(contracts(), 1);
}

TEST_F(FrmUmowyTest, ARefusedMessageIsShownAndNothingIsStored)
{
    const QString path = db.file(QStringLiteral("umowa.kwl"));
    Kwl old;
    old.rok = QStringLiteral("2007");
    ASSERT_TRUE(old.write(path));
    run([&](QDialog &d) {
        s.expectFile({true, path, 1});
        // A message for 2007 is refused before anything is written, and the warning names 2008.
        s.expectMessage(QStringLiteral("dotyczy roku wcześniejszego niż 2008"), ui::MsgOk, 48);
        child<QPushButton>(d, "btnImportUmowy")->click();
        // The same message, zipped under an entry name that climbs to the parent folder, is
        // refused by that name.
        ASSERT_TRUE(contractstest::writeZip(path, {{"../umowa.xml", old.xml()}}));
        s.expectFile({true, path, 1});
        s.expectMessage(QStringLiteral("Archiwum ZIP zawiera niedozwoloną nazwę pliku: ../umowa.xml"), ui::MsgOk, 48);
        child<QPushButton>(d, "btnImportUmowy")->click();
        d.close();
    });
    EXPECT_EQ(contracts(), 0);
}

TEST_F(FrmUmowyTest, F8DeletesTheCurrentContractAfterAsking)
{
    db.addUmowa(1, 2008, QStringLiteral("U-2008"));
    // addChildren gives contract 1 rows in T_UMOWA_SRODEK, so the test can check that deleting the
    // contract removes them too.
    db.addChildren(1);
    db.addUmowa(2, 2009, QStringLiteral("U-2009"));
    db.addUmowa(3, 2010, QStringLiteral("U-2010"));
    run([&](QDialog &d) {
        contractsuitest::goTo(*grid(d), QStringLiteral("Rok"), QStringLiteral("2009"));
        s.expectMessage(QStringLiteral("Uwaga! Usunięcie umowy wg której mogły już zostać wypisane wnioski doprowadzi "
                                       "do utraty spójności danych.\nCzy kontynuować?"),
                        ui::MsgNo, 36);
        // No to the warning keeps all three contracts.
        QTest::keyClick(grid(d), Qt::Key_F8);
        EXPECT_EQ(contracts(), 3);

        contractsuitest::goTo(*grid(d), QStringLiteral("Rok"), QStringLiteral("2008"));
        s.expectMessage(QStringLiteral("Uwaga!"), ui::MsgYes, 36);
        child<QPushButton>(d, "btnUsun")->click();
        EXPECT_EQ(column(*grid(d), "Rok"), QStringList({"2010", "2009"}));
        EXPECT_EQ(db.count(QStringLiteral("T_UMOWA_SRODEK"), 1), 0);

        // The list comes back on the row position it had, or its last row.
        contractsuitest::goTo(*grid(d), QStringLiteral("Rok"), QStringLiteral("2009"));
        s.expectMessage(QStringLiteral("Uwaga!"), ui::MsgYes, 36);
        // F8 deletes even with the focus on the import button, not on the grid.
        QTest::keyClick(child<QPushButton>(d, "btnImportUmowy"), Qt::Key_F8);
        EXPECT_EQ(column(*grid(d), "Rok"), QStringList({"2010"}));
        // 2009 was the last of the two rows, so the list comes back on row 0, the only row left.
        EXPECT_EQ(grid(d)->currentIndex().row(), 0);
        d.close();
    });
    EXPECT_EQ(contracts(), 1);
}

TEST_F(FrmUmowyTest, TheContractDialogShowsTheHeaderAndOpensItsLists)
{
    db.addUmowa(1, 2008, QStringLiteral("U-2008"), 1, QStringLiteral("U"), QStringLiteral("7"));
    db.addUmowa(2, 2009, QStringLiteral("U-2009"), 1, QStringLiteral("A"), QStringLiteral("99"));
    // Only the 2009 contract gets an annex code and number.
    db.conn().execute(QStringLiteral("UPDATE T_UMOWA SET KodAneksu = 'AN-3', NrAneksu = 3 WHERE IDUmowy = 2"));
    run([&](QDialog &d) {
        contractsuitest::goTo(*grid(d), QStringLiteral("Rok"), QStringLiteral("2008"));
        s.expectDialog([&](QDialog &dlg) {
            EXPECT_EQ(dlg.windowTitle(), "Umowa");
            EXPECT_EQ(child<QLineEdit>(dlg, "txtRok")->text(), "2008");
            EXPECT_EQ(child<QLineEdit>(dlg, "txtKodUmowy")->text(), "U-2008");
            EXPECT_EQ(child<QLineEdit>(dlg, "txtDataOd")->text(), "01.01.2008");
            EXPECT_EQ(child<QLineEdit>(dlg, "txtDataPodpisania")->text(), "15.12.2007");
            // The branch stored as 7 is shown as 07 - Mazowiecki, the same as 07 in the grid.
            EXPECT_EQ(child<QLineEdit>(dlg, "txtOWJUV")->text(), "07 - Mazowiecki");
            EXPECT_EQ(child<QLineEdit>(dlg, "txtNrAneksu")->text(), "");
            // Without an annex, the annex code box and Label3 are disabled.
            EXPECT_FALSE(child<QLineEdit>(dlg, "txtKodAneksu")->isEnabled());
            EXPECT_FALSE(child<QLabel>(dlg, "Label3")->isEnabled());
            EXPECT_TRUE(child<QLineEdit>(dlg, "txtKodUmowy")->isReadOnly());
            // The three lists are queued in the order the buttons below open them, and each is
            // checked only by its title before it is closed.
            for (const char *title : {"Lista produktów handlowych", "Lista środków", "Lista filii"})
                s.expectDialog([title](QDialog &list) {
                    EXPECT_EQ(list.windowTitle(), QString::fromUtf8(title));
                    list.close();
                });
            child<QPushButton>(dlg, "btnProdukty")->click();
            child<QPushButton>(dlg, "btnSrodki")->click();
            child<QPushButton>(dlg, "btnOddzialy")->click();
            QTest::keyClick(&dlg, Qt::Key_Escape);
        });
        child<QPushButton>(d, "btnUmowaSzczegoly")->click();

        contractsuitest::goTo(*grid(d), QStringLiteral("Rok"), QStringLiteral("2009"));
        s.expectDialog([](QDialog &dlg) {
            EXPECT_EQ(child<QLineEdit>(dlg, "txtKodAneksu")->text(), "AN-3");
            EXPECT_EQ(child<QLineEdit>(dlg, "txtNrAneksu")->text(), "3");
            EXPECT_TRUE(child<QLineEdit>(dlg, "txtNrAneksu")->isEnabled());
            EXPECT_TRUE(child<QLabel>(dlg, "Label2")->isEnabled());
            // The unknown branch 99 leaves the field empty here as well.
            EXPECT_EQ(child<QLineEdit>(dlg, "txtOWJUV")->text(), "");
            dlg.close();
        });
        child<QPushButton>(d, "btnUmowaSzczegoly")->click();
        d.close();
    });
}
