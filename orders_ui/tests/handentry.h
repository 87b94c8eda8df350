#pragma once
// What the tests that enter an order by hand share: the database an order needs and the
// position dialog filled as a user fills it.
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

// The next position dialog as a user fills it: item P100, 50,00 gross, "&Zapisz".
void expectPosition(testsupport::Scripted &s);

}  // namespace ordersuitest
