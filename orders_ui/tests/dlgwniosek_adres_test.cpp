// The patient's address line of the order window: the parts it has, without the separators
// of the parts it lacks.
#include "orders/wniosekprops.h"
#include "orders_ui/dlgwniosek.h"
#include "schema/testing/migrateddb.h"
#include "shell/global.h"
#include "shell/okresbiezacyprops.h"
#include "testsupport/scripted.h"
#include "testsupport/uitest.h"
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A migrated database, UI version 0 and the current period 2007-03, with the process-wide period
// and UI version put back after each test.
class PatientAddress : public ::testing::Test {
protected:
    schematesting::MigratedDb db;
    testsupport::Scripted s;
    // Captured at construction, before SetUp replaces them, so TearDown restores the values the
    // other tests see.
    std::shared_ptr<okresBiezacyProps> savedOkres = Global::gOkresBiezacy;
    int savedUi = Global::gUIVersion;

    void SetUp() override
    {
        Global::gUIVersion = 0;
        // A fresh period object, so setting its year and month below leaves the saved one
        // untouched.
        Global::gOkresBiezacy = std::make_shared<okresBiezacyProps>();
        Global::gOkresBiezacy->setRok(2007);
        Global::gOkresBiezacy->setMiesiac(3);
    }
    void TearDown() override
    {
        Global::gOkresBiezacy = savedOkres;
        Global::gUIVersion = savedUi;
    }
};

TEST_F(PatientAddress, ShowsOnlyThePartsThereAre)
{
    const struct {
        const char *kod, *miasto, *ulica, *shown;
    } cases[] = {
        {"00-950", "WARSZAWA", "Świętokrzyska 12/14", "00-950 WARSZAWA, Świętokrzyska 12/14"},
        {"", "", "", ""},
        {"", "", "Świętokrzyska 12/14", "Świętokrzyska 12/14"},
        {"00-950", "WARSZAWA", "", "00-950 WARSZAWA"},
        {"", "WARSZAWA", "Świętokrzyska 12/14", "WARSZAWA, Świętokrzyska 12/14"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.shown);
        // A new record for each case, so no part of an address carries over from the case before.
        auto order = std::make_shared<wniosekProps>();
        order->setData(QDate(2007, 3, 10));
        order->setDataOd(QDate(2007, 3, 10));
        order->setKodPocztowy(QString::fromUtf8(c.kod));
        order->setMiasto(QString::fromUtf8(c.miasto));
        order->setUlica(QString::fromUtf8(c.ulica));
        // The script only reads the address line; rejecting the dialog ends Init, and the loop
        // moves on to the next case.
        s.expectDialog([&c](QDialog &d) {
            ASSERT_TRUE(testsupport::activate(d));
            EXPECT_EQ(testsupport::child<QLabel>(d, "lbAdres")->text(), QString::fromUtf8(c.shown));
            d.reject();
        });
        // A copied order counts as changed, so closing it asks about saving; No leaves it
        // unstored.
        s.expectMessage(QStringLiteral("Czy chcesz zapisać zmiany?"), ui::MsgNo);
        dlgWniosek dlg;
        dlg.Init(order, dlgWniosek::Copy, nullptr, {});
    }
}

}  // namespace
