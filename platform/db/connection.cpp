#include "platform/db/connection.h"
#include "platform/db/collations.h"
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <sqlite3.h>

namespace db {
namespace {

constexpr int BusyTimeoutMs = 5000;
// Attached name of the target of exportTo().
constexpr auto ExportSchema = "dz_export";

[[noreturn]] void throwLast(sqlite3 *db) { throw Error::last(db); }

FieldType typeOfKind(Value::Kind k)
{
    switch (k) {
    case Value::Kind::Integer: return FieldType::Integer;
    case Value::Kind::Currency: return FieldType::Currency;
    case Value::Kind::Decimal: return FieldType::Decimal;
    case Value::Kind::Date: return FieldType::Date;
    case Value::Kind::Boolean: return FieldType::Boolean;
    default: return FieldType::Text;
    }
}

// True when the engine's own check of the main database finds its pages damaged.
bool failsQuickCheck(sqlite3 *db)
{
    sqlite3_stmt *raw = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA main.quick_check(1)", -1, &raw, nullptr) != SQLITE_OK)
        return false;
    const int rc = sqlite3_step(raw);
    bool damaged = false;
    if (rc == SQLITE_ROW) {
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(raw, 0));
        damaged = !text || std::strcmp(text, "ok") != 0;
    } else {
        damaged = (rc & 0xff) == SQLITE_CORRUPT || (rc & 0xff) == SQLITE_NOTADB;
    }
    sqlite3_finalize(raw);
    return damaged;
}

// The descriptor's own path of an open file ("/proc/self/fd/N"): the one way to reach a
// file that has no name yet, as a copy before it is put in place.
bool isDescriptorPath(const QString &path) { return path.startsWith(QLatin1String("/proc/self/fd/")); }

int fullPathAsGiven(sqlite3_vfs *, const char *path, int size, char *out)
{
    if (int(std::strlen(path)) >= size)
        return SQLITE_CANTOPEN;
    std::strcpy(out, path);
    return SQLITE_OK;
}

// The system's file layer with the path taken as given: SQLite's own follows a link to
// the name it leads to, and a descriptor's link leads to a name that no file has.
const char *pathAsGivenVfs()
{
    static sqlite3_vfs vfs;
    static std::once_flag registered;
    std::call_once(registered, [] {
        vfs = *sqlite3_vfs_find(nullptr);
        vfs.zName = "dz-path-as-given";
        vfs.xFullPathname = &fullPathAsGiven;
        vfs.pNext = nullptr;
        sqlite3_vfs_register(&vfs, 0);
    });
    return vfs.zName;
}

struct SqliteCloser {
    void operator()(sqlite3 *db) const { sqlite3_close_v2(db); }
};

}  // namespace

Connection::Connection(sqlite3 *db, QString path) : m_db(db), m_path(std::move(path))
{
}

Connection::~Connection()
{
    // close_v2 waits for statements a caller may still hold instead of failing.
    sqlite3_close_v2(m_db);
}

std::shared_ptr<Connection> Connection::open(const QString &path, const QString &key, bool create)
{
    const QFileInfo info(path);
    // SQLite takes an empty file for an empty database; without `create` it is not ours.
    if (!create && info.isFile() && info.size() == 0)
        throw Error::engine(SQLITE_NOTADB);

    sqlite3 *raw = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0);
    const char *vfs = isDescriptorPath(path) ? pathAsGivenVfs() : nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &raw, flags, vfs);
    std::unique_ptr<sqlite3, SqliteCloser> db(raw);
    if (rc != SQLITE_OK) {
        if (!raw)
            throw Error::engine(rc);
        throwLast(raw);
    }
    sqlite3_extended_result_codes(raw, 1);

    if (!key.isEmpty()) {
        QByteArray k = key.toUtf8();
        const int krc = sqlite3_key(raw, k.constData(), int(k.size()));
        k.fill('\0');
        if (krc != SQLITE_OK)
            throwLast(raw);
    }
    sqlite3_busy_timeout(raw, BusyTimeoutMs);
    if (registerCollations(raw) != SQLITE_OK)
        throwLast(raw);
    // The key is only tried when a page is read.
    if (sqlite3_exec(raw, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) != SQLITE_OK)
        throwLast(raw);

    return std::shared_ptr<Connection>(new Connection(db.release(), path));
}

QString Connection::path() const
{
    return m_path;
}

Statement Connection::prepare(const QString &sql)
{
    const QByteArray utf8 = sql.toUtf8();
    sqlite3_stmt *stmt = nullptr;
    const char *tail = nullptr;
    if (sqlite3_prepare_v2(m_db, utf8.constData(), int(utf8.size()), &stmt, &tail) != SQLITE_OK)
        throwLast(m_db);
    if (!stmt)
        throw Error(QStringLiteral("Puste polecenie SQL."), SQLITE_MISUSE);
    Statement st(this, stmt);
    // One statement per prepare: anything after it would be silently skipped.
    const QString rest = QString::fromUtf8(tail, int(utf8.constData() + utf8.size() - tail)).trimmed();
    if (!rest.isEmpty() && rest != QLatin1String(";"))
        throw Error(QStringLiteral("Polecenie zawiera więcej niż jedną instrukcję SQL."), SQLITE_MISUSE);
    return st;
}

void Connection::exec(const QString &sql)
{
    // The connection keeps the failure's words and code (and the C library's number of a
    // file that failed), as every other statement reports it.
    if (sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
        throwLast(m_db);
}

int Connection::execute(const QString &sql, const std::vector<Value> &binds)
{
    Statement st = prepare(sql);
    st.bindAll(binds);
    return st.execute();
}

Recordset Connection::query(const QString &sql, const std::vector<Value> &binds)
{
    Statement st = prepare(sql);
    st.bindAll(binds);
    const int n = st.columnCount();
    std::vector<Field> fields;
    fields.reserve(n);
    for (int i = 0; i < n; ++i)
        fields.push_back(st.columnField(i));

    // An expression column takes its type from the first value it holds.
    std::vector<bool> typed(std::size_t(n), false);
    for (int i = 0; i < n; ++i)
        typed[std::size_t(i)] = st.m_types[i].declared;
    int untyped = int(std::count(typed.begin(), typed.end(), false));

    Recordset rs(fields);
    Recordset::RowWriter row(rs);
    while (st.step()) {
        for (int i = 0; i < n; ++i) {
            if (const auto text = st.textBytes(i)) {
                row.utf8Text(*text);
                continue;
            }
            const Value v = st.value(i);
            if (untyped > 0 && !typed[std::size_t(i)] && !v.isNothing()) {
                rs.setFieldType(i, typeOfKind(v.kind()));
                typed[std::size_t(i)] = true;
                --untyped;
            }
            row.value(v);
        }
        row.finish();
    }
    rs.moveFirst();
    return rs;
}

Value Connection::scalar(const QString &sql, const std::vector<Value> &binds)
{
    Statement st = prepare(sql);
    st.bindAll(binds);
    if (st.columnCount() == 0 || !st.step())
        return Value::null();
    return st.value(0);
}

qint64 Connection::lastInsertRowId() const
{
    return sqlite3_last_insert_rowid(m_db);
}

int Connection::changes() const
{
    return sqlite3_changes(m_db);
}

bool Connection::tableExists(const QString &table)
{
    return !scalar(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"),
                   {table})
                .isNull();
}

bool Connection::columnExists(const QString &table, const QString &column)
{
    if (!tableExists(table))
        return false;
    // PRAGMA takes no binds: the name is quoted as an identifier.
    QString quoted = table;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    Statement st = prepare(QStringLiteral("PRAGMA table_info(\"%1\")").arg(quoted));
    while (st.step()) {
        if (st.valueAs(1, FieldType::Text).text().compare(column, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

void Connection::exportTo(const QString &targetPath, const QString &key)
{
    if (m_depth > 0 || !sqlite3_get_autocommit(m_db))
        throw Error(QStringLiteral("Nie można skopiować bazy w trakcie transakcji."), SQLITE_MISUSE);
    if (QFileInfo::exists(targetPath))
        throw Error(QStringLiteral("Plik docelowy już istnieje: %1").arg(targetPath), SQLITE_CANTOPEN);

    // ATTACH opens its file with this connection's flags, which may not allow creating
    // one: the target starts as an empty file of our own (private to the user).
    {
        QFile target(targetPath);
        errno = 0;
        if (!target.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            throw Error(reasons::ofFile(target, errno), SQLITE_CANTOPEN);
        target.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    // ATTACH takes its file name and key as expressions, so both go in as binds.
    try {
    prepare(QStringLiteral("ATTACH DATABASE ? AS %1 KEY ?").arg(QLatin1String(ExportSchema)))
        .bind(1, Value(targetPath))
        .bind(2, Value(key))
        .execute();
    } catch (const Error &) {
        QFile::remove(targetPath);
        throw;
    }
    try {
        const qint64 version = scalar(QStringLiteral("PRAGMA user_version")).toInt64().value_or(0);
        scalar(QStringLiteral("SELECT sqlcipher_export('%1')").arg(QLatin1String(ExportSchema)));
        exec(QStringLiteral("PRAGMA %1.user_version = %2").arg(QLatin1String(ExportSchema)).arg(version));
        exec(QStringLiteral("DETACH DATABASE %1").arg(QLatin1String(ExportSchema)));
    } catch (const Error &e) {
        sqlite3_exec(m_db, "DETACH DATABASE dz_export", nullptr, nullptr, nullptr);
        QFile::remove(targetPath);
        // sqlcipher_export reports whatever stopped it as a plain error, a damaged page too.
        if ((e.code() & 0xff) == SQLITE_ERROR && failsQuickCheck(m_db))
            throw Error::engine(SQLITE_CORRUPT, e.message());
        throw;
    }
}

void Connection::readStoredFile(const std::function<void(QByteArrayView block)> &sink)
{
    if (m_depth > 0 || !sqlite3_get_autocommit(m_db))
        throw Error(QStringLiteral("Nie można skopiować bazy w trakcie transakcji."), SQLITE_MISUSE);
    // Under the rollback journal the file changes only while a writer holds it
    // exclusively; under WAL it changes beside readers, and the log is part of the data.
    if (scalar(QStringLiteral("PRAGMA journal_mode")).text().compare(QLatin1String("wal"), Qt::CaseInsensitive) == 0)
        throw Error(QStringLiteral("Baza danych pracuje w trybie WAL, w którym jej pliku nie można skopiować."),
                    SQLITE_MISUSE);
    exec(QStringLiteral("BEGIN DEFERRED"));
    try {
        // The first read takes the shared lock (rolling back what a writer that died
        // midway left in a hot journal); the file then holds committed data only.
        scalar(QStringLiteral("SELECT count(*) FROM sqlite_master"));
        sqlite3_file *file = nullptr;
        if (sqlite3_file_control(m_db, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file
            || !file->pMethods)
            throw Error(QStringLiteral("Plik bazy danych nie jest otwarty."), SQLITE_MISUSE);
        sqlite3_int64 size = 0;
        if (const int rc = file->pMethods->xFileSize(file, &size); rc != SQLITE_OK)
            throw Error::engine(rc);
        constexpr sqlite3_int64 Block = 1 << 20;
        QByteArray buffer(int(std::min(Block, std::max<sqlite3_int64>(size, 1))), Qt::Uninitialized);
        for (sqlite3_int64 offset = 0; offset < size;) {
            const int n = int(std::min<sqlite3_int64>(Block, size - offset));
            if (const int rc = file->pMethods->xRead(file, buffer.data(), n, offset); rc != SQLITE_OK)
                throw Error::engine(rc);
            sink(QByteArrayView(buffer.constData(), n));
            offset += n;
        }
        exec(QStringLiteral("COMMIT"));
    } catch (...) {
        // The connection must not stay inside the transaction (nor keep the lock).
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

}  // namespace db
