/*
 * Translates between Value and SQLite storage: fromDeclaredType turns a declared column type into
 * a ColumnType, bind writes a Value into a statement parameter, and read turns a result column
 * back into a Value by that ColumnType. Currency and decimals are stored as whole ten-thousandths,
 * or as whole units of a finer declared scale through the ColumnType overload of bind; dates as
 * 'yyyy-MM-dd HH:mm:ss' text; booleans as 0 or 1. A fine decimal must be bound with the same
 * ColumnType that read later uses, or it reads back scaled by a power of ten.
 */
#include "platform/db/storage.h"
#include <cstdio>
#include "platform/db/connection.h"
#include <QLocale>
#include <QRegularExpression>
#include <QStringList>
#include <limits>
#include <optional>
#include <sqlite3.h>

namespace db::storage {
namespace {

bool isOneOf(const QString &base, std::initializer_list<const char *> names)
{
    for (const char *n : names)
        if (base == QLatin1String(n))
            return true;
    return false;
}

// Matches by substring, so 'NVARCHAR', 'NCHAR VARYING' and 'LONGTEXT' all count as text.
bool containsAny(const QString &base, std::initializer_list<const char *> parts)
{
    for (const char *p : parts)
        if (base.contains(QLatin1String(p)))
            return true;
    return false;
}

// The length comes from the byte count, not a terminating zero; sqlite3_column_text is called
// first so the count is that of its UTF-8 result.
QString columnText(sqlite3_stmt *stmt, int col)
{
    const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(stmt, col));
    return QString::fromUtf8(p, sqlite3_column_bytes(stmt, col));
}

// The stored form "yyyy-MM-dd HH:mm:ss" read by position: lists of many thousand rows
// read their dates here, and the general parser costs too much per value.
std::optional<QDateTime> readStoredForm(const QString &text)
{
    // Exactly 19 characters with separators at positions 4, 7, 10, 13 and 16; any other shape goes
    // on to readDate's slower parsers.
    if (text.size() != 19 || text[4] != QLatin1Char('-') || text[7] != QLatin1Char('-') || text[10] != QLatin1Char(' ')
        || text[13] != QLatin1Char(':') || text[16] != QLatin1Char(':'))
        return std::nullopt;
    // Accumulates ASCII digits; any other character fails the whole text. In '2024-02-29
    // 13:45:07', (0,4) gives 2024 and (5,2) gives 2.
    auto number = [&](int from, int length, int &out) {
        out = 0;
        for (int i = from; i < from + length; ++i) {
            const char16_t c = text[i].unicode();
            if (c < u'0' || c > u'9')
                return false;
            out = out * 10 + (c - u'0');
        }
        return true;
    };
    int y, mo, d, h, mi, se;
    if (!number(0, 4, y) || !number(5, 2, mo) || !number(8, 2, d) || !number(11, 2, h) || !number(14, 2, mi)
        || !number(17, 2, se))
        return std::nullopt;
    // Impossible fields such as 2023-02-29 or hour 24 fail here and give nullopt.
    const QDate date(y, mo, d);
    const QTime time(h, mi, se);
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return QDateTime(date, time);
}

// A date as stored; a date without time is accepted as midnight.
Value readDate(const QString &text)
{
    if (const auto fast = readStoredForm(text))
        return Value(*fast);
    const QDateTime dt = QDateTime::fromString(text, DateFormat);
    if (dt.isValid())
        return Value(dt);
    // '2024-03-01' lands here and reads back as a QDate, not a QDateTime.
    const QDate d = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    if (d.isValid())
        return Value(d);
    return Value(text);  // not ours: handed back as it is rather than lost
}

// Checks the shape only; readDate then checks the fields and keeps an impossible date as text.
bool looksLikeStoredDate(const QString &text)
{
    static const QRegularExpression re(QStringLiteral("^\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}$"));
    return re.match(text).hasMatch();
}

// Formats in the C locale, first with the shortest digits that round-trip, then with ten fixed
// places if Decimal::parse refuses that; null when both are refused. Example: 0.1 becomes '0.1',
// not a long binary expansion.
Value decimalFromDouble(double d)
{
    const QLocale c = QLocale::c();
    for (int places : {int(QLocale::FloatingPointShortest), 10}) {
        if (auto dec = Decimal::parse(c.toString(d, 'f', places)))
            return Value(*dec);
    }
    return Value::null();
}

// The stored whole number of ten-thousandths of a money or decimal column.
std::optional<qint64> scaledRaw(sqlite3_stmt *stmt, int col)
{
    // Integers are taken as stored, floats rounded to the nearest whole, and text parsed and
    // rounded to zero places; unparsable text gives nullopt, and read then hands the text back.
    switch (sqlite3_column_type(stmt, col)) {
    case SQLITE_INTEGER:
        return sqlite3_column_int64(stmt, col);
    case SQLITE_FLOAT:
        return qRound64(sqlite3_column_double(stmt, col));
    default:
        if (auto d = Decimal::parse(columnText(stmt, col).trimmed()))
            return d->rounded(0).toInt64();
        return std::nullopt;
    }
}

// With scale 2, raw 125000 is 12.5000, rounds to 12.50 without loss and reads as 12.50; raw 125001
// would lose a place and reads as 12.5001. A scale of -1 (none given) or 4 keeps four places.
Value readDecimal(qint64 raw, int scale)
{
    // A column finer than ten-thousandths stores whole units of its own last place.
    if (scale > 4 && scale <= Decimal::MaxScale)
        return Value(Decimal::fromParts(raw, scale));
    const Decimal d = Decimal::fromParts(raw, 4);
    // DECIMAL(p,2) reads back with its two places when nothing finer is stored.
    if (scale >= 0 && scale < 4) {
        const Decimal r = d.rounded(scale);
        if (r == d)
            return Value(r);
    }
    return Value(d);
}

}  // namespace

ColumnType fromDeclaredType(const char *declared)
{
    ColumnType t;
    // Expression columns have no declared type: undeclared Text, size 0, scale -1.
    if (!declared || !*declared)
        return t;
    const QString decl = QString::fromUtf8(declared).toUpper().simplified();
    const int paren = decl.indexOf(QLatin1Char('('));
    // 'NCHAR VARYING (255)' gives base 'NCHAR VARYING' and numbers [255]; parts that are not
    // integers are dropped.
    const QString base = (paren < 0 ? decl : decl.left(paren)).trimmed();
    QList<int> numbers;
    if (paren >= 0) {
        const int close = decl.indexOf(QLatin1Char(')'), paren);
        const QString inner = decl.mid(paren + 1, close < 0 ? -1 : close - paren - 1);
        for (const QString &part : inner.split(QLatin1Char(','))) {
            bool ok = false;
            const int n = part.trimmed().toInt(&ok);
            if (ok)
                numbers.append(n);
        }
    }

    t.declared = true;
    // The order of these tests settles overlapping names: text is tested first and by substring,
    // so a name containing CHAR or TEXT is text before the INT substring test further down is
    // reached.
    if (containsAny(base, {"CHAR", "TEXT", "MEMO", "CLOB", "STRING"})) {
        t.type = FieldType::Text;
        t.size = numbers.isEmpty() ? 0 : numbers.first();
    } else if (containsAny(base, {"BINARY", "BLOB", "IMAGE", "OLEOBJECT"})) {
        t.type = FieldType::Binary;
    } else if (isOneOf(base, {"CURRENCY", "MONEY"})) {
        t.type = FieldType::Currency;
    } else if (isOneOf(base, {"DECIMAL", "NUMERIC", "DEC"})) {
        t.type = FieldType::Decimal;
        // DECIMAL(18,2) gives 2, DECIMAL(18) gives 0 and a bare DECIMAL gives -1, which
        // storedPlaces and readDecimal treat as four places.
        t.scale = numbers.size() >= 2 ? numbers.at(1) : (numbers.size() == 1 ? 0 : -1);
    } else if (isOneOf(base, {"DATETIME", "DATE", "TIMESTAMP", "TIME"})) {
        t.type = FieldType::Date;
    } else if (isOneOf(base, {"BIT", "YESNO", "BOOLEAN", "BOOL", "LOGICAL"})) {
        t.type = FieldType::Boolean;
    } else if (base.contains(QLatin1String("INT"))
               || isOneOf(base, {"LONG", "BYTE", "COUNTER", "AUTOINCREMENT", "SHORT"})) {
        t.type = FieldType::Integer;
    } else {
        // Unknown names stay undeclared, so read goes by the storage class SQLite reports.
        t.declared = false;
    }
    return t;
}

// Rescales the rounded mantissa to exactly four places in 128 bits, so the range test itself
// cannot overflow. Example: 12.5 (mantissa 125, scale 1) becomes 125000; 0.00015 rounds half to
// even to 0.0002, giving 2.
bool toTenThousandths(const Decimal &d, qint64 *raw)
{
    const Decimal r = d.rounded(4);
    __int128 m = r.mantissa();
    for (int s = r.scale(); s < 4; ++s)
        m *= 10;
    for (int s = r.scale(); s > 4; --s)
        m /= 10;  // rounded(4) leaves nothing here but zeros
    if (m > std::numeric_limits<qint64>::max() || m < std::numeric_limits<qint64>::min())
        return false;
    *raw = static_cast<qint64>(m);
    return true;
}

// Each Value kind maps to one storage class; SQLITE_TRANSIENT has SQLite copy the text, so the
// local UTF-8 buffers may end with their case.
void bind(sqlite3_stmt *stmt, int pos, const Value &v)
{
    int rc = SQLITE_OK;
    switch (v.kind()) {
    case Value::Kind::Empty:
    case Value::Kind::Null:
    case Value::Kind::Missing:
        rc = sqlite3_bind_null(stmt, pos);
        break;
    case Value::Kind::Text: {
        const QByteArray utf8 = v.text().toUtf8();
        rc = sqlite3_bind_text(stmt, pos, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        break;
    }
    case Value::Kind::Integer:
        rc = sqlite3_bind_int64(stmt, pos, v.integer());
        break;
    case Value::Kind::Currency:
        // Ten-thousandths, the scale that scaledRaw and Currency::fromRaw read back.
        rc = sqlite3_bind_int64(stmt, pos, v.currency().raw());
        break;
    case Value::Kind::Decimal: {
        qint64 raw = 0;
        // A decimal too large for qint64 ten-thousandths throws with SQLITE_RANGE instead of
        // storing a truncated value.
        if (!toTenThousandths(v.decimal(), &raw))
            throw Error(QStringLiteral("Wartość %1 jest poza zakresem.").arg(v.decimal().toString()), SQLITE_RANGE);
        rc = sqlite3_bind_int64(stmt, pos, raw);
        break;
    }
    case Value::Kind::Date: {
        const QDateTime dt = v.dateTime();
        if (!dt.isValid()) {
            rc = sqlite3_bind_null(stmt, pos);
        } else {
            // The stored form written directly (a format string parsed per value is slow).
            const QDate d = dt.date();
            const QTime t = dt.time();
            char text[32];
            const int n = std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", d.year(), d.month(),
                                        d.day(), t.hour(), t.minute(), t.second());
            // Years outside 0..9999, or output that is not 19 characters, go through Qt's
            // formatter instead; year 999 prints as '0999', which readStoredForm accepts.
            if (d.year() < 0 || d.year() > 9999 || n != 19) {
                const QByteArray slow = dt.toString(DateFormat).toUtf8();
                rc = sqlite3_bind_text(stmt, pos, slow.constData(), int(slow.size()), SQLITE_TRANSIENT);
            } else {
                rc = sqlite3_bind_text(stmt, pos, text, n, SQLITE_TRANSIENT);
            }
        }
        break;
    }
    case Value::Kind::Boolean:
        // read's Boolean case takes any non-zero number as true.
        rc = sqlite3_bind_int(stmt, pos, v.boolean() ? 1 : 0);
        break;
    }
    if (rc != SQLITE_OK)
        throw Error::engine(rc);
}

// Scales only a Decimal, Currency or Integer going into a column that stores more than four
// places; everything else, and any scale past Decimal::MaxScale, takes the plain bind. Example:
// Currency raw 25000 into DECIMAL(20,8) is 2.5, mantissa 25 at scale 1, multiplied by ten seven
// times to give 250000000.
void bind(sqlite3_stmt *stmt, int pos, const Value &v, const ColumnType &target)
{
    const int places = target.storedPlaces();
    std::optional<Decimal> d;
    if (places > 4) {
        switch (v.kind()) {
        case Value::Kind::Decimal: d = v.decimal(); break;
        case Value::Kind::Currency: d = v.currency().toDecimal(); break;
        case Value::Kind::Integer: d = Decimal(std::int64_t(v.integer())); break;
        default: break;
        }
    }
    if (!d || places > Decimal::MaxScale) {
        bind(stmt, pos, v);
        return;
    }
    // Example: 0.3333335 into NUMERIC(16,6) rounds to 0.333334 and binds 333334.
    const Decimal r = d->rounded(places);
    __int128 m = r.mantissa();
    for (int s = r.scale(); s < places; ++s)
        m *= 10;
    // A mantissa outside qint64 throws SQLITE_RANGE before anything is bound.
    if (m > std::numeric_limits<qint64>::max() || m < std::numeric_limits<qint64>::min())
        throw Error(QStringLiteral("Wartość %1 jest poza zakresem.").arg(d->toString()), SQLITE_RANGE);
    const int rc = sqlite3_bind_int64(stmt, pos, static_cast<qint64>(m));
    if (rc != SQLITE_OK)
        throw Error::engine(rc);
}

void bindBlob(sqlite3_stmt *stmt, int pos, const QByteArray &bytes)
{
    const int rc = sqlite3_bind_blob(stmt, pos, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
    if (rc != SQLITE_OK)
        throw Error::engine(rc);
}

// NULL reads as null for every type. Undeclared columns go by storage class and declared ones by
// FieldType; a stored value that does not fit its type comes back as text.
Value read(sqlite3_stmt *stmt, int col, const ColumnType &type)
{
    const int stored = sqlite3_column_type(stmt, col);
    if (stored == SQLITE_NULL)
        return Value::null();

    if (!type.declared) {
        switch (stored) {
        case SQLITE_INTEGER:
            return Value(std::int64_t(sqlite3_column_int64(stmt, col)));
        case SQLITE_FLOAT:
            // Goes through the shortest text, so 0.1 reads as 0.1.
            return decimalFromDouble(sqlite3_column_double(stmt, col));
        case SQLITE_BLOB:
            return Value::null();
        default: {
            // Max(Data) and the like lose the declared type but keep the stored form.
            const QString text = columnText(stmt, col);
            return looksLikeStoredDate(text) ? readDate(text) : Value(text);
        }
        }
    }

    switch (type.type) {
    case FieldType::Text:
        return Value(columnText(stmt, col));
    case FieldType::Binary:
        return Value::null();  // read through Statement::blob
    case FieldType::Integer:
        if (stored == SQLITE_INTEGER)
            return Value(std::int64_t(sqlite3_column_int64(stmt, col)));
        if (stored == SQLITE_FLOAT)
            return Value(std::int64_t(qRound64(sqlite3_column_double(stmt, col))));
        return Value(columnText(stmt, col));
    case FieldType::Currency:
        if (auto raw = scaledRaw(stmt, col))
            return Value(Currency::fromRaw(*raw));
        return Value(columnText(stmt, col));
    case FieldType::Decimal:
        if (auto raw = scaledRaw(stmt, col))
            return readDecimal(*raw, type.scale);
        return Value(columnText(stmt, col));
    case FieldType::Date:
        // Parsed from text whatever the storage class, so a number stored here comes back as its
        // text.
        return readDate(columnText(stmt, col));
    case FieldType::Boolean:
        if (stored == SQLITE_INTEGER)
            return Value(sqlite3_column_int64(stmt, col) != 0);
        if (stored == SQLITE_FLOAT)
            return Value(sqlite3_column_double(stmt, col) != 0.0);
        return Value(columnText(stmt, col));
    }
    return Value::null();
}

}  // namespace db::storage
