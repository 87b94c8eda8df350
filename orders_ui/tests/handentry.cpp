/*
 * Builds the state that hand-entry order tests share and fills an open order dialog the way a user
 * would. prepareHandEntry logs the operator in, saves branch F1 in the settings, and inserts the
 * branch, patient NOWAK and catalogue item P100. enterOrder then types the PESEL and document
 * number, and adds one P100 position through the position dialog that F7 opens. It needs
 * prepareHandEntry to have run first, since the position is taken from P100.
 */
#include "orders_ui/tests/handentry.h"
#include "controls/ui/innumeric.h"
#include "orders_ui/tests/orderslistdb.h"
#include "schema/testing/migrateddb.h"
#include "settings/ustawienia.h"
#include "settings/ustawieniaprops.h"
#include "testsupport/scripted.h"
#include "testsupport/uitest.h"
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace ordersuitest {

void prepareHandEntry(schematesting::MigratedDb &db)
{
    db.addUsersDb();
    db.logIn(QStringLiteral("operator"));
    std::shared_ptr<ustawieniaProps> settings;
    QString msg;
    // The settings must be loaded before the branch code is set, because Save writes the whole
    // settings object back. A failed load or save stops setup here with the message.
    ASSERT_TRUE(ustawienia::Load(settings, msg)) << msg.toStdString();
    settings->setKodOddzialu(QStringLiteral("F1"));
    ASSERT_TRUE(ustawienia::Save(settings, msg)) << msg.toStdString();
    db.conn().execute(QStringLiteral("Insert Into T_Oddzialy (Kod, Nazwa, Aktywny) Values ('F1', 'Filia F1', 1)"));
    db.conn().execute(QStringLiteral("Insert Into T_PACJENCI (Pesel, Nazwisko, Imie, Uprawnienie, Aktywny) "
                                     "Values ('44051401359', 'NOWAK', 'ANNA', 'U', '1')"));
    ASSERT_EQ(addCatalogueItem(QStringLiteral("P100"), QStringLiteral("Opis P100"), Currency::fromWhole(100),
                               Decimal(1)),
              QString());
}

void enterOrder(QDialog &d, testsupport::Scripted &s, const QString &nrDokumentu)
{
    using namespace testsupport;
    auto *pesel = child<QLineEdit>(d, "txtPesel");
    retype(pesel, QStringLiteral("44051401359"));
    // Each field is tabbed out of, so the dialog handles the value as it would when a user leaves
    // the field.
    tabOut(pesel);
    auto *nr = child<QLineEdit>(d, "txtNrDokumentu");
    retype(nr, nrDokumentu);
    tabOut(nr);
    // The position dialog's script is registered before F7 opens that dialog.
    s.expectDialog([](QDialog &p) {
        ASSERT_TRUE(activate(p));
        auto *kod = child<QLineEdit>(p, "txtKodSrodka");
        retype(kod, QStringLiteral("P100"));
        leave(kod);
        auto *brutto = child<InNumeric>(p, "txtBrutto");
        retype(brutto, QStringLiteral("50,00"));
        leave(brutto);
        QTest::mouseClick(child<QPushButton>(p, "cmdZapisz"), Qt::LeftButton);
    });
    QTest::keyClick(nr, Qt::Key_F7);
    // Checks that the order dialog has focus again after the position dialog closes, so the
    // caller's next keys reach it.
    ASSERT_TRUE(activate(d));  // back from the position dialog
}

}  // namespace ordersuitest
