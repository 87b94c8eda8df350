/*
 * Wraps one prepared SQLite statement and owns its handle. The constructor records each result
 * column's declared type and, for a statement that writes through parameters, the column type each
 * parameter goes into. bind() passes that target to storage::bind so a value is stored the way its
 * column stores it, and value() reads through the recorded column types. step() turns an engine
 * failure into a db::Error taken from the connection, then resets the statement.
 */
#include "platform/db/connection.h"
#include "platform/db/parametertargets.h"
#include <sqlite3.h>
#include <utility>

namespace db {

Statement::Statement(Connection *c, sqlite3_stmt *s) : m_conn(c), m_stmt(s)
{
    const int n = sqlite3_column_count(m_stmt);
    m_types.reserve(n);
    for (int i = 0; i < n; ++i)
        m_types.push_back(storage::fromDeclaredType(sqlite3_column_decltype(m_stmt, i)));
    // A statement that writes learns the columns its parameters go into.
    const int params = sqlite3_bind_parameter_count(m_stmt);
    // Only a statement that writes gets targets; parameterTargets may throw db::Error, for example
    // for an INSERT ... SELECT into a column with more than four decimal places.
    if (params > 0 && !sqlite3_stmt_readonly(m_stmt)) {
        try {
            m_targets = storage::parameterTargets(c->handle(), QString::fromUtf8(sqlite3_sql(m_stmt)), params);
        } catch (...) {
            // No destructor runs for a statement that was never made.
            sqlite3_finalize(std::exchange(m_stmt, nullptr));
            throw;
        }
    }
}

Statement::Statement(Statement &&o) noexcept
    : m_conn(std::exchange(o.m_conn, nullptr)), m_stmt(std::exchange(o.m_stmt, nullptr)),
      m_types(std::move(o.m_types)), m_targets(std::move(o.m_targets))
{
}

Statement &Statement::operator=(Statement &&o) noexcept
{
    if (this != &o) {
        // Any statement already held is finalized first. The moved-from object keeps null handles,
        // and finalizing a null handle does nothing, so its destructor is harmless.
        sqlite3_finalize(m_stmt);
        m_conn = std::exchange(o.m_conn, nullptr);
        m_stmt = std::exchange(o.m_stmt, nullptr);
        m_types = std::move(o.m_types);
        m_targets = std::move(o.m_targets);
    }
    return *this;
}

Statement::~Statement()
{
    sqlite3_finalize(m_stmt);
}

Statement &Statement::bind(int pos, const Value &v)
{
    // Positions are 1-based and targets 0-based, so position 3 uses m_targets[2]. A read-only
    // statement has no targets, and it binds with no column type.
    if (pos >= 1 && size_t(pos) <= m_targets.size())
        storage::bind(m_stmt, pos, v, m_targets[size_t(pos - 1)]);
    else
        storage::bind(m_stmt, pos, v);
    return *this;
}

Statement &Statement::bindAll(const std::vector<Value> &values)
{
    // The counts must match exactly: two values for three parameters throw SQLITE_RANGE before
    // anything is bound.
    if (int(values.size()) != sqlite3_bind_parameter_count(m_stmt))
        throw Error(QStringLiteral("Liczba parametrów (%1) nie zgadza się z poleceniem (%2).")
                        .arg(values.size())
                        .arg(sqlite3_bind_parameter_count(m_stmt)),
                    SQLITE_RANGE);
    for (int i = 0; i < int(values.size()); ++i)
        bind(i + 1, values[i]);
    return *this;
}

Statement &Statement::bindBlob(int pos, const QByteArray &bytes)
{
    storage::bindBlob(m_stmt, pos, bytes);
    return *this;
}

bool Statement::step()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // The error stays on the connection until the statement is reset, so read it first.
    const Error failed = Error::last(m_conn->handle());
    sqlite3_reset(m_stmt);
    throw failed;
}

int Statement::execute()
{
    while (step()) {
    }
    // Gives the rows changed by the connection's most recent INSERT, UPDATE or DELETE; after a
    // SELECT this is still the earlier statement's count.
    return sqlite3_changes(m_conn->handle());
}

void Statement::reset()
{
    // Reset alone keeps the bound values; clearing them sets every parameter to NULL for the next
    // run.
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
}

int Statement::columnCount() const
{
    return int(m_types.size());
}

QString Statement::columnName(int col) const
{
    return QString::fromUtf8(sqlite3_column_name(m_stmt, col));
}

Field Statement::columnField(int col) const
{
    Field f;
    f.name = columnName(col);
    // at() throws std::out_of_range for a column outside the result.
    const storage::ColumnType &t = m_types.at(col);
    f.type = t.type;
    f.size = t.size;
    const char *table = sqlite3_column_table_name(m_stmt, col);
    const char *origin = sqlite3_column_origin_name(m_stmt, col);
    // An expression column has no table or origin, so nullable keeps Field's default.
    if (table && origin) {
        int notNull = 0;
        if (sqlite3_table_column_metadata(m_conn->handle(), sqlite3_column_database_name(m_stmt, col),
                                          table, origin, nullptr, nullptr, &notNull, nullptr, nullptr)
            == SQLITE_OK)
            f.nullable = notNull == 0;
    }
    return f;
}

Value Statement::value(int col) const
{
    return storage::read(m_stmt, col, m_types.at(col));
}

Value Statement::value(const QString &name) const
{
    // The search is linear and ignores case; when names repeat, the first match wins.
    for (int i = 0; i < columnCount(); ++i)
        if (columnName(i).compare(name, Qt::CaseInsensitive) == 0)
            return value(i);
    throw Error(QStringLiteral("Brak kolumny %1 w wyniku zapytania.").arg(name), SQLITE_RANGE);
}

std::optional<QByteArrayView> Statement::textBytes(int col) const
{
    const storage::ColumnType &t = m_types.at(col);
    // A column not declared as text, or a NULL, gives nothing. The bytes stay valid only until the
    // next step, reset or other conversion of this column.
    if (!t.declared || t.type != FieldType::Text || sqlite3_column_type(m_stmt, col) == SQLITE_NULL)
        return std::nullopt;
    // What value() turns into a text: the column read as text, whatever was stored.
    const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, col));
    return QByteArrayView(p, sqlite3_column_bytes(m_stmt, col));
}

Value Statement::valueAs(int col, FieldType type) const
{
    // Reads as though the column were declared with this type, with the other ColumnType fields
    // left at their defaults.
    storage::ColumnType t;
    t.declared = true;
    t.type = type;
    return storage::read(m_stmt, col, t);
}

QByteArray Statement::blob(int col) const
{
    // An empty blob gives a null pointer with zero bytes, which yields an empty array.
    const auto *p = static_cast<const char *>(sqlite3_column_blob(m_stmt, col));
    return QByteArray(p, sqlite3_column_bytes(m_stmt, col));
}

}  // namespace db
