/*
 * Tests for the patient change-history window. Each test queues its dialog checks and messages on
 * a Scripted helper before calling Init, and the window runs its checks against its grid, read
 * through the "dgPacjenHistoria" child. The tests cover rows shown newest first, a patient with no
 * changes, and a failed database read.
 */
#include "patients/pacjentpersist.h"
#include "patients/tests/patientsdb.h"
#include "patients/ui/frmpacjenthistoriazmian.h"
#include "shell/global.h"
#include "testsupport/scripted.h"
#include "testsupport/uitest.h"
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

using testsupport::child;
using testsupport::column;
using testsupport::shownCaptions;
using patientstest::PatientsDb;

namespace {

class HistoriaTest : public ::testing::Test {
protected:
    PatientsDb db;
    // Holds the queued expectations; each one must be queued before the Init call that opens the
    // window.
    testsupport::Scripted s;
};

// The history grid, found by its object name, from which the column helpers read captions and cell
// texts.
QTableView *grid(QDialog &d)
{
    return child<QTableView>(d, "dgPacjenHistoria");
}

}  // namespace

// An insert and two updates leave two history rows, one for each Update. The newest row, with
// DRUGI and consent 1, shows "Jest" and comes first; the row of the consent-only change shows
// "Brak" and an empty surname.
TEST_F(HistoriaTest, ShowsTheChangesNewestFirst)
{
    pacjentProps p;
    p.setPesel(QStringLiteral("00000000000"));
    p.setNazwisko(QStringLiteral("PIERWSZY"));
    p.setImie(QStringLiteral("JAN"));
    QString msg;
    ASSERT_TRUE(PacjentPersist::Insert(p, msg));
    p.setZgodaNaPrzetwarzanie(0);
    ASSERT_TRUE(PacjentPersist::Update(p, msg));
    p.setZgodaNaPrzetwarzanie(1);
    p.setNazwisko(QStringLiteral("DRUGI"));
    ASSERT_TRUE(PacjentPersist::Update(p, msg));

    s.expectDialog([](QDialog &d) {
        EXPECT_EQ(d.windowTitle(), "Historia zmian");
        EXPECT_EQ(child<QLabel>(d, "lblPesel")->text(), "00000000000");
        EXPECT_EQ(shownCaptions(*grid(d)), QStringList({"Nazwisko", "Imię", "Upr.", "Miasto", "Ulica", "Kod poczt.", "Zgoda",
                                                         "Modyfikował", "Data operacji"}));
        EXPECT_EQ(column(*grid(d), "Nazwisko"), QStringList({"DRUGI", ""}));
        EXPECT_EQ(column(*grid(d), "Zgoda"), QStringList({"Jest", "Brak"}));
        EXPECT_EQ(column(*grid(d), "Modyfikował"), QStringList({"Kowalska", "Kowalska"}));
        // Escape must close the dialog, so that it is no longer visible.
        QTest::keyClick(&d, Qt::Key_Escape);
        EXPECT_FALSE(d.isVisible());
    });
    frmPacjentHistoriaZmian w;
    w.Init(p.id(), p.Pesel());
}

// A patient added with no later update has no history rows.
TEST_F(HistoriaTest, APatientWithoutChangesShowsAnEmptyGrid)
{
    const std::int32_t id = db.add({QStringLiteral("44051401359"), QStringLiteral("NOWAK"), QStringLiteral("JAN")});
    s.expectDialog([](QDialog &d) {
        EXPECT_EQ(grid(d)->model()->rowCount(), 0);
        d.close();
    });
    frmPacjentHistoriaZmian w;
    w.Init(id, QStringLiteral("44051401359"));
}

// With the connection dropped the read fails; the message is expected with that text prefix, and
// the window still opens on an empty grid.
TEST_F(HistoriaTest, AFailedReadIsShownAndTheWindowStillOpens)
{
    Global::gDBConnection.reset();
    s.expectMessage(QStringLiteral("Wystąpił błąd podczas wczytywania historii zmian pacjena!\n["), ui::MsgOk, 48);
    s.expectDialog([](QDialog &d) {
        EXPECT_EQ(grid(d)->model()->rowCount(), 0);
        d.close();
    });
    frmPacjentHistoriaZmian w;
    w.Init(1, QStringLiteral("44051401359"));
}
