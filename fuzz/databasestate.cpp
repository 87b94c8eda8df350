/*
 * Reads a SQLite connection directly to fingerprint everything stored in it and to tell whether a
 * transaction is still open; checkRefusalLeftNothing combines the two checks after a refused
 * import.
 */
#include "fuzz/databasestate.h"
#include "fuzz/fuzzsupport.h"
#include "platform/db/connection.h"
#include <QCryptographicHash>
#include <QStringList>
#include <sqlite3.h>

namespace fuzzing {

namespace {

// Lets unique_ptr finalize a statement on every way out, including early returns.
struct StatementFinalizer {
    void operator()(sqlite3_stmt *s) const { sqlite3_finalize(s); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

Statement prepared(sqlite3 *handle, const QByteArray &sql)
{
    sqlite3_stmt *s = nullptr;
    if (sqlite3_prepare_v2(handle, sql.constData(), int(sql.size()), &s, nullptr) != SQLITE_OK)
        broken("the database can be read", QString::fromUtf8(sqlite3_errmsg(handle)));
    return Statement(s);
}

}  // namespace

QByteArray contentDigest(db::Connection &c)
{
    sqlite3 *handle = c.handle();
    QStringList tables;
    {
        // Tables are listed by name, so the digest does not depend on their order in the
        // catalogue.
        const Statement list = prepared(handle, "Select name From sqlite_master Where type = 'table' Order By name");
        while (sqlite3_step(list.get()) == SQLITE_ROW)
            tables << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(list.get(), 0)));
    }
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const QString &table : tables) {
        hash.addData(table.toUtf8());
        const Statement rows =
            prepared(handle, "Select * From \"" + table.toUtf8().replace('"', "\"\"") + "\" Order By rowid");
        const int columns = sqlite3_column_count(rows.get());
        while (sqlite3_step(rows.get()) == SQLITE_ROW) {
            for (int i = 0; i < columns; ++i) {
                // The type is read before the blob, which may convert the value, so the stored
                // type goes into the hash; SQLite's codes 1 to 5 become '1' to '5'.
                const char type = char('0' + sqlite3_column_type(rows.get(), i));
                const auto *data = static_cast<const char *>(sqlite3_column_blob(rows.get(), i));
                const int size = sqlite3_column_bytes(rows.get(), i);
                hash.addData(QByteArrayView(&type, 1));
                // Hashing the length keeps value boundaries apart, so "ab","c" and "a","bc" give
                // different digests.
                hash.addData(QByteArrayView(reinterpret_cast<const char *>(&size), sizeof size));
                if (data)
                    hash.addData(QByteArrayView(data, size));
            }
        }
    }
    return hash.result();
}

// Also asks SQLite itself, so a transaction opened outside the connection's own guard counts too.
bool transactionOpen(db::Connection &c) { return c.transactionDepth() != 0 || sqlite3_get_autocommit(c.handle()) == 0; }

void checkRefusalLeftNothing(db::Connection &c, const QByteArray &before)
{
    if (transactionOpen(c))
        broken("a refused import leaves no transaction open");
    if (contentDigest(c) != before)
        broken("a refused import changes nothing");
}

}  // namespace fuzzing
