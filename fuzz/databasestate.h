#pragma once
// What the import entry points check after a refused file: the database holds what it
// held before, and no transaction is left open on the connection.
#include <QByteArray>

namespace db {
class Connection;
}  // namespace db

namespace fuzzing {

// Every row of every table, as one digest: equal digests, equal contents.
QByteArray contentDigest(db::Connection &c);
// True while the connection is inside a transaction, its own guard's or SQLite's.
bool transactionOpen(db::Connection &c);
// Breaks the run when a refused import changed the database (`before` is its digest taken
// before the import) or left a transaction open.
void checkRefusalLeftNothing(db::Connection &c, const QByteArray &before);

}  // namespace fuzzing
