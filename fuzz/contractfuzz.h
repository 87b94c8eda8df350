#pragma once
// The contract import as the contract window runs it, shared by the plain and the
// zipped entry point: unpacking, header check and import, answering yes to every
// question, into a branch database at the current schema.
#include <QByteArray>

namespace fuzzing {

void startContractDatabase();
// Writes the bytes as "umowa.kwl" in the database's folder and imports them.
void importContractFile(const QByteArray &bytes);

}  // namespace fuzzing
