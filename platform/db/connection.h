#pragma once
// A connection to one SQLCipher database file, keyed with the database password.
// All SQL takes its values through positional '?' binds; no outside text is ever
// spliced into a statement.
//
// Storage conventions (the same for every table):
//   - TEXT / VARCHAR(n) / NCHAR VARYING (n) / MEMO ........ UTF-8 text
//   - INTEGER, LONG, SMALLINT, TINYINT, BYTE, COUNTER ..... whole numbers
//   - CURRENCY, MONEY, DECIMAL(p,s), NUMERIC(p,s) ......... whole ten-thousandths (value * 10^4);
//     DECIMAL(p,s) / NUMERIC(p,s) with s > 4 ............... whole units of 10^-s (value * 10^s),
//     for values that an INSERT ... VALUES or UPDATE ... SET parameter writes into them
//   - DATETIME, DATE ....................................... text "yyyy-MM-dd HH:mm:ss"
//   - BIT, YESNO, BOOLEAN ................................. 1 / 0
// A column is read back by its declared type; an expression column (no declared type)
// by what SQLite holds (a text in exactly the stored date form reads as a date, a real
// as a Decimal). Currency and Decimal values are bound as ten-thousandths (Decimal
// rounded half to even to four places). Binary columns read as null through value();
// their bytes come from blob().
//
// Collations registered on every connection:
//   CODE   case-insensitive, Polish letters folded with their capitals (codes, logins)
//   PL     Polish alphabetical order, case-insensitive (names)
#include "platform/core/reasons.h"
#include "platform/db/storage.h"
#include "platform/recordset/recordset.h"
#include "platform/value/value.h"
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace db {

// Thrown by the data layer; every operation of the program catches it at its boundary.
// The words of an error the engine reports are SQLite's own English: the user reads
// reason() (reasons::Failure) instead, and message() goes to the log.
class Error : public reasons::Failure {
public:
    // The program's own words, in Polish, shown as they are.
    Error(const QString &message, int code = 0);
    // A failure SQLite reports with `code`, in its own words `said`.
    static Error engine(int code, const QString &said);
    // A failure SQLite reports with `code`, in its words for that code.
    static Error engine(int code);
    // The failure SQLite keeps on the connection `db`: its extended code and its words, and,
    // for a file the engine could not open, read or write, the C library's reason.
    static Error last(sqlite3 *db);
    QString message() const;             // the words as given
    int code() const { return m_code; }  // SQLite's extended result code
    // What the error log keeps: the reason with SQLite's own words beside it.
    QString logText() const;
    // The reason, SQLite's own words handed to the error log on the way
    // (reasons::logOriginal), for a caller that writes no log line of its own.
    QString loggedReason() const;

private:
    Error(const QString &reason, const QString &said, int code);
    int m_code;
};

// The reason a user reads for an SQLite result code (an extended code counts as its
// primary one), from the program's one table of reasons.
QString reasonOf(int code);

class Connection;

class Statement {
public:
    Statement(Statement &&) noexcept;
    Statement &operator=(Statement &&) noexcept;
    ~Statement();

    // Positions count from 1, as in SQL. Returns *this for chaining.
    Statement &bind(int pos, const Value &v);
    Statement &bindAll(const std::vector<Value> &values);
    Statement &bindBlob(int pos, const QByteArray &bytes);
    // Next row: true while a row is available.
    bool step();
    // Runs a statement that gives no rows; the number of rows changed.
    int execute();
    void reset();  // for running again with new binds (binds are cleared)

    int columnCount() const;
    QString columnName(int col) const;  // 0-based
    Field columnField(int col) const;    // name, type from the declared type, size
    Value value(int col) const;          // typed by the declared type (see above)
    Value value(const QString &name) const;  // unknown name: throws Error
    // The UTF-8 bytes of a column declared as text and not null, for a reader that keeps
    // them in its own form; nullopt for every other column, which value() reads. Valid
    // until the statement steps on.
    std::optional<QByteArrayView> textBytes(int col) const;
    // Reads a column by the given convention whatever its declared type, for
    // expressions such as Sum(Kwota) that SQLite hands back without one.
    Value valueAs(int col, FieldType type) const;
    QByteArray blob(int col) const;

private:
    friend class Connection;
    Statement(Connection *c, sqlite3_stmt *s);
    Connection *m_conn = nullptr;
    sqlite3_stmt *m_stmt = nullptr;
    std::vector<storage::ColumnType> m_types;  // per column, from the declared types
    std::vector<storage::ColumnType> m_targets;  // per parameter, the column it writes
};

class Connection {
public:
    // Opens (creating when missing only if `create`) and keys the file; checks the key
    // by reading the schema. A wrong key or a file that is not a database throws Error
    // with SQLite's description ("file is encrypted or is not a database"); so does an
    // empty file when `create` is not set. Busy timeout 5 s; collations CODE and PL.
    // A file that has no name yet is opened by its descriptor's path, "/proc/self/fd/N".
    static std::shared_ptr<Connection> open(const QString &path, const QString &key, bool create = false);
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    QString path() const;
    sqlite3 *handle() const { return m_db; }

    Statement prepare(const QString &sql);
    // Runs one or more statements without binds (schema scripts).
    void exec(const QString &sql);
    int execute(const QString &sql, const std::vector<Value> &binds = {});
    // Runs a query and hands back every row as a disconnected recordset, typed fields.
    Recordset query(const QString &sql, const std::vector<Value> &binds = {});
    // First column of the first row, or Value::null() when there is no row.
    Value scalar(const QString &sql, const std::vector<Value> &binds = {});

    qint64 lastInsertRowId() const;
    int changes() const;

    bool tableExists(const QString &table);                      // case-insensitive
    bool columnExists(const QString &table, const QString &column);

    // Copies the whole database into a new keyed file (sqlcipher_export through ATTACH).
    // The target must not exist yet; not inside a transaction. On failure the partly
    // written target is removed.
    void exportTo(const QString &targetPath, const QString &key);

    // Hands the database file as it is stored (encrypted, byte for byte) to `sink` in
    // blocks, all of it within one read transaction of this connection. The file is read
    // through the engine's own open handle: its shared lock, which no writer of any
    // process gets past to the file, holds from the first block to the last (a second
    // descriptor of the file, once closed, would drop every lock the process holds on it).
    // A writer that has begun to change the file is waited for as long as the busy
    // timeout, then the read fails with SQLITE_BUSY. Not inside a transaction of this
    // connection, and not for a database in WAL mode, whose file alone is not the whole.
    void readStoredFile(const std::function<void(QByteArrayView block)> &sink);

    int transactionDepth() const { return m_depth; }

private:
    friend class Transaction;
    friend class ReadSnapshot;
    explicit Connection(sqlite3 *db, QString path);
    sqlite3 *m_db = nullptr;
    QString m_path;
    int m_depth = 0;
    int m_savepointSeq = 0;
};

// Nested transaction guard: the outermost guard runs BEGIN IMMEDIATE, inner guards
// a SAVEPOINT. A guard that is destroyed without commit() rolls back its own work.
class Transaction {
public:
    explicit Transaction(Connection &c);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;
    void commit();
    void rollback();
private:
    Connection &m_conn;
    QString m_savepoint;  // empty for the outer transaction
    bool m_done = false;
};

// Many reads seen as one: outside any transaction the guard runs a deferred BEGIN, so
// the file is locked and checked once instead of before every statement, and every
// read sees the same state. Inside a transaction it does nothing. Writes made under
// it (through Transaction guards, which nest as savepoints) are kept when it ends.
class ReadSnapshot {
public:
    explicit ReadSnapshot(Connection &c);
    ~ReadSnapshot();
    ReadSnapshot(const ReadSnapshot &) = delete;
    ReadSnapshot &operator=(const ReadSnapshot &) = delete;
private:
    Connection &m_conn;
    bool m_began = false;
};

}  // namespace db
