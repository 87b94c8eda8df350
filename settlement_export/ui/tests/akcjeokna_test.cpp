// The report window's export, confirmation and listing actions, driven with the keys a
// person uses: accelerators, Space on a focused button, arrows and Esc.
#include "platform/core/clock.h"
#include "platform/recordset/recordsetmodel.h"
#include "settlement_export/tests/exportdb.h"
#include "settlement_export/ui/rozliczeniaakcjeokna.h"
#include "settlements/ui/frmrozliczenia.h"
#include "shell/global.h"
#include "shell/okresbiezacyprops.h"
#include "testsupport/scripted.h"
#include "testsupport/tempdatafolder.h"
#include "testsupport/uitest.h"
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using namespace exporttest;
using testsupport::child;

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// Each test starts from an export database holding one report for 2007/11 with two positions, and
// the current period set to the same month.
class ReportActions : public ExportDb {
protected:
    void SetUp() override
    {
        ExportDb::SetUp();
        // The hooks must be installed before any window is shown, or the buttons would have no
        // actions to run.
        RozliczeniaAkcjeOkna::install();
        auto okres = std::make_shared<okresBiezacyProps>();
        okres->setRok(2007);
        okres->setMiesiac(11);
        Global::gOkresBiezacy = okres;
        raport = addReport(QStringLiteral("2007"), QStringLiteral("11"));
        // Sets the report's document identifier to "2007/11", the value the confirmation XML below
        // refers to with id-dok-rozl.
        conn->execute(QStringLiteral("Update T_RAPORTY Set IdDokRozl = '2007/11' Where Id = ?"), {raport});
        // Two positions, dated 3 and 4 November, with request ids 100/101 and request-position ids
        // 200/201; their row ids are kept in pozycje so the XML can name them.
        for (int i = 0; i < 2; ++i) {
            const int p = addPosition(raport, QStringLiteral("P01"), QStringLiteral("Z/%1/2007").arg(i + 1),
                                      QDate(2007, 11, 3 + i));
            setPositionColumn(p, "IdWniosek", 100 + i);
            setPositionColumn(p, "IdWniosekPozycja", 200 + i);
            pozycje.push_back(p);
        }
    }
    void TearDown() override
    {
        // Puts back the period captured when the fixture was built, so later tests do not see
        // 2007/11.
        Global::gOkresBiezacy = m_okres;
        ExportDb::TearDown();
    }

    // Opens the window, runs the script on it and closes it.
    void run(const std::function<void(QDialog &)> &script)
    {
        // The script runs when the window appears as a dialog. Rejecting it when it is still
        // visible lets w.Show() return even if the script stopped at a failed assertion.
        s.expectDialog([script](QDialog &d) {
            script(d);
            if (d.isVisible())
                d.reject();
        });
        frmRozliczenia w;
        w.Show();
    }
    // Alt and the button's letter, pressed while the report list has the focus.
    static void press(QDialog &d, Qt::Key letter, const char *button)
    {
        // Each step is asserted, so a window that cannot be activated, or a disabled button, ends
        // the script before the key is sent.
        ASSERT_TRUE(testsupport::activate(d));
        auto *list = child<QTableView>(d, "dgRozliczenia");
        ASSERT_TRUE(testsupport::enter(list));
        ASSERT_TRUE(child<QPushButton>(d, button)->isEnabled());
        testsupport::accelerator(list, letter, child<QPushButton>(d, button));
    }
    static RecordsetModel *model(QDialog &d)
    {
        // The cast relies on the report list's model being a RecordsetModel.
        return static_cast<RecordsetModel *>(child<QTableView>(d, "dgRozliczenia")->model());
    }

    // Pins the clock to 20 November 2007, 10:00, so dated output does not depend on the real time.
    dzclock::Pin pin{QDateTime(QDate(2007, 11, 20), QTime(10, 0))};
    // Initialised when the fixture is built, before SetUp replaces the global, so it holds the
    // previous period.
    std::shared_ptr<okresBiezacyProps> m_okres = Global::gOkresBiezacy;
    testsupport::Scripted s;
    testsupport::TempDataFolder folder;
    int raport = 0;
    std::vector<int> pozycje;
};

TEST_F(ReportActions, ExportWritesTheMessageWithProgressAndReloadsTheList)
{
    const QString path = folder.file(QStringLiteral("raport.xml"));
    run([&](QDialog &d) {
        auto *pb = d.findChild<QProgressBar *>();
        ASSERT_NE(pb, nullptr);
        QSignalSpy steps(pb, &QProgressBar::valueChanged);
        // Only the address is kept. A different recordset afterwards shows that the list was
        // reloaded.
        const Recordset *before = model(d)->recordset().get();
        // The third value is the filter index the scripted file dialog reports; 1 is the CSV or
        // only entry.
        s.expectFile({true, path, 1});
        s.expectMessage(QStringLiteral("Generacja komunikatu XML została wykonana poprawnie."), ui::MsgOk,
                        ui::MsgInformation);
        press(d, Qt::Key_E, "cmdExport");
        EXPECT_TRUE(QFile::exists(path));
        // From 0 one step per position, then back to 0 as the frame closes.
        EXPECT_EQ(pb->maximum(), 2);
        QList<int> values;
        for (const QList<QVariant> &v : steps)
            values << v.at(0).toInt();
        EXPECT_EQ(values, (QList<int>{0, 1, 2, 0}));
        EXPECT_FALSE(pb->isVisible());
        EXPECT_NE(model(d)->recordset().get(), before);
    });
}

TEST_F(ReportActions, ConfirmationIsImportedAndItsDetailsOpen)
{
    const QString path = folder.file(QStringLiteral("potw.xml"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // In the message, the first problem's description is escaped with entities by the replace, so
    // the parsed attribute holds literal "<b>" tags; the details label must show them as text.
    f.write(QStringLiteral(
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                "<komunikat typ=\"P_QRT\"><swiadczeniodawca id-swd=\"ABC\"/>"
                "<potw-spraw-rozlicz-qrtek id-dok-rozl=\"2007/11\" nr-korekty=\"0\" nr-przeslania=\"3\">"
                "<potw-poz-spraw-qrtek>"
                "<potw-poz-rozl-qrtek id-poz-rozl=\"%1\"><problem waga=\"B\" kod=\"E1\" opis=\"<b>Błąd</b> pierwszy\"/>"
                "</potw-poz-rozl-qrtek>"
                "<potw-poz-rozl-qrtek id-poz-rozl=\"%2\"><problem waga=\"I\" kod=\"I1\" opis=\"drugi\"/>"
                "</potw-poz-rozl-qrtek></potw-poz-spraw-qrtek></potw-spraw-rozlicz-qrtek></komunikat>")
                .arg(pozycje[0])
                .arg(pozycje[1])
                .replace(QStringLiteral("\"<b>Błąd</b>"), QStringLiteral("\"&lt;b&gt;Błąd&lt;/b&gt;"))
                .toUtf8());
    f.close();
    run([&](QDialog &d) {
        auto *szczegoly = child<QPushButton>(d, "btnSzczegoly");
        // Disabled while the report has no confirmation.
        EXPECT_FALSE(szczegoly->isEnabled());
        s.expectFile({true, path, 1});
        // The header check's question, answered Yes so the import goes on.
        s.expectMessage(QStringLiteral("Potwierdzenie dotyczy sprawozdania: 2007/11/nr dok.:1") + kCrLf
                            + QStringLiteral("Czy kontynuować import?"),
                        ui::MsgYes, ui::MsgQuestionYesNo);
        s.expectMessage(QStringLiteral("Import komunikatu z potwierdzeniem zakończony pomyślnie."), ui::MsgOk,
                        ui::MsgInformation);
        press(d, Qt::Key_K, "btnKomunikatZwrotny");
        EXPECT_EQ(model(d)->recordset()->value(QStringLiteral("Waga")).text(), QStringLiteral("B"));
        // After the import, the current row shows weight B, and the details button becomes
        // enabled.
        ASSERT_TRUE(szczegoly->isEnabled());

        s.expectDialog([](QDialog &k) {
            EXPECT_EQ(k.windowTitle(), QStringLiteral("Komunikat zwrotny"));
            EXPECT_EQ(child<QLineEdit>(k, "txtOpis")->text(), QStringLiteral("Rozliczenie zawiera błędne pozycje"));
            auto *lbl = child<QLabel>(k, "lblOpis");
            EXPECT_EQ(lbl->text(), QStringLiteral("<b>Błąd</b> pierwszy"));
            EXPECT_EQ(lbl->textFormat(), Qt::PlainText);
            auto *grid = child<QTableView>(k, "dgPozycje");
            grid->setFocus();
            // The description label follows the current position, so moving down shows the second
            // problem's text.
            QTest::keyClick(grid, Qt::Key_Down);
            EXPECT_EQ(lbl->text(), QStringLiteral("drugi"));
            QTest::keyClick(&k, Qt::Key_Escape);
            EXPECT_FALSE(k.isVisible());
        });
        szczegoly->setFocus();
        QTest::keyClick(szczegoly, Qt::Key_Space);
    });
}

TEST_F(ReportActions, DetailsOpenForAWeightWithoutAPicture)
{
    // Inserts a confirmation directly, with weight X and no positions, bypassing the import.
    conn->execute(QStringLiteral("Insert Into T_RAPORT_POTWIERDZENIE (IdRaport, NrPrzeslania, Uzytkownik, Waga, Kod, "
                                 "Opis) Values (?, 1, 'operator', 'X', 'N1', 'Nowa waga')"),
                  {raport});
    run([&](QDialog &d) {
        auto *szczegoly = child<QPushButton>(d, "btnSzczegoly");
        ASSERT_TRUE(szczegoly->isEnabled());
        s.expectDialog([](QDialog &k) {
            EXPECT_EQ(child<QLineEdit>(k, "txtKod")->text(), QStringLiteral("N1"));
            EXPECT_EQ(child<QLineEdit>(k, "txtOpis")->text(), QStringLiteral("Nowa waga"));
            EXPECT_TRUE(child<QLabel>(k, "picInfo")->pixmap().isNull());
            EXPECT_EQ(child<QLabel>(k, "lblOpis")->text(), QString());
            ASSERT_TRUE(testsupport::activate(k));
            // Alt+W, pressed while the code field has the focus, must reach cmdExit and close the
            // dialog.
            testsupport::accelerator(child<QLineEdit>(k, "txtKod"), Qt::Key_W, child<QPushButton>(k, "cmdExit"));
            EXPECT_FALSE(k.isVisible());
        });
        szczegoly->setFocus();
        QTest::keyClick(szczegoly, Qt::Key_Space);
    });
}

TEST_F(ReportActions, ListingTargetFollowsTheChosenFilterAndTheOverwriteAnswer)
{
    // Creates a real folder named "a.b", so the dot lies only in the folder part of the path.
    ASSERT_TRUE(QDir().mkpath(folder.file(QStringLiteral("a.b"))));
    struct Case {
        const char *name;
        QString chosen;
        int filter;
        QString target;
        bool exists;    // a file is already there
        int overwrite;  // the answer to the overwrite question
    } cases[] = {
        {"csv entry, .xls typed", QStringLiteral("lista.xls"), 1, QStringLiteral("lista.xls.csv"), false, 0},
        {"excel entry, .csv typed", QStringLiteral("lista.csv"), 2, QStringLiteral("lista.csv.xlsx"), false, 0},
        {"extension in any case", QStringLiteral("lista.CsV"), 1, QStringLiteral("lista.CsV"), false, 0},
        {"dot in the folder only", QStringLiteral("a.b/lista"), 1, QStringLiteral("a.b/lista.csv"), false, 0},
        {"overwrite accepted", QStringLiteral("stara.csv"), 1, QStringLiteral("stara.csv"), true, ui::MsgYes},
        {"overwrite declined", QStringLiteral("stara2.csv"), 1, QStringLiteral("stara2.csv"), true, ui::MsgNo},
    };
    // All cases share one database and one temporary folder, but each opens a fresh window.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString target = folder.file(c.target);
        // Pre-writes "stara" so that an accepted overwrite can be told apart from a declined one.
        if (c.exists) {
            QFile old(target);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("stara");
        }
        run([&](QDialog &d) {
            s.expectFile({true, folder.file(c.chosen), c.filter});
            if (c.exists)
                s.expectMessage(target + QStringLiteral(" już istnieje.") + kCrLf
                                    + QStringLiteral("Czy chcesz go zastąpić?"),
                                c.overwrite, ui::MsgQuestionYesNo);
            // The success message is expected only when nothing was there or the overwrite was
            // accepted. A declined overwrite shows no further message.
            if (!c.exists || c.overwrite == ui::MsgYes)
                s.expectMessage(QStringLiteral("Zapis wybranego sprawozdania ")
                                    + (c.filter == 1 ? QStringLiteral("do pliku CSV")
                                                     : QStringLiteral("do arkusza Excel"))
                                    + QStringLiteral(" został wykonany poprawnie. ") + kCrLf
                                    + QStringLiteral("Rozliczenie zostało zapisane do pliku: ") + target,
                                ui::MsgOk, ui::MsgInformation);
            press(d, Qt::Key_P, "btnExport2Excel");
        });
        // Every case must propose the same name built from the report row and offer the same two
        // filters.
        const ui::FileQuestion &q = s.fileQuestions().back();
        EXPECT_EQ(q.fileName, QStringLiteral("2007_M_11_1_Sprawozdanie"));
        EXPECT_EQ(q.filter, QStringLiteral("CSV (rozdzielony przecinkami) (*.csv)|*.csv|Arkusz Excel (*.xlsx)|*.xlsx"));
        QFile written(target);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        const QByteArray bytes = written.readAll();
        // A declined overwrite leaves the old bytes. Otherwise, CSV must start with the listing's
        // header line, and XLSX with the zip signature.
        if (c.exists && c.overwrite == ui::MsgNo)
            EXPECT_EQ(bytes, QByteArray("stara"));
        else if (c.filter == 1)
            EXPECT_TRUE(bytes.startsWith("Nr ewidencyjny zlecenia/naprawy;PESEL;"));
        else
            EXPECT_TRUE(bytes.startsWith("PK"));  // a zip archive
    }
}

}  // namespace
