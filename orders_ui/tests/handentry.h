#pragma once
// What the tests that enter an order by hand share: the database an order needs and the
// position dialog filled as a user fills it.
class QDialog;
class QString;
namespace schematesting {
class MigratedDb;
}  // namespace schematesting
namespace testsupport {
class Scripted;
}  // namespace testsupport

namespace ordersuitest {

// The operator logged in, branch F1 the settings' own, patient NOWAK ANNA (PESEL
// 44051401359) and item P100 of the catalogue.
void prepareHandEntry(schematesting::MigratedDb &db);

// The order as a user enters it in the open order dialog `d`: PESEL 44051401359, the
// document number, and with F7 a position of item P100 at 50,00 gross; `d` active again.
void enterOrder(QDialog &d, testsupport::Scripted &s, const QString &nrDokumentu);

}  // namespace ordersuitest
