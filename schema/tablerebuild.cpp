/*
 * Changes a column's declared type, or a collation used by a table, in SQLite by rebuilding the
 * table. Both public functions read the table's CREATE statement from sqlite_master and split it
 * into column and constraint definitions. They edit those definitions and hand rebuild the new
 * ones, together with matching lists of target columns and source expressions. rebuild moves the
 * rows into a copy and puts the copy in the table's place. Type changes between integer and scaled
 * types convert the stored values on the way.
 */
#include "schema/tablerebuild.h"
#include "platform/db/connection.h"
#include "platform/db/parametertargets.h"
#include "platform/db/storage.h"
#include <QRegularExpression>
#include <QStringList>
#include <functional>

namespace schema {
namespace {

QString quoted(const QString &name)
{
    QString n = name;
    n.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

// Splits "a INTEGER, b NUMERIC(12,0), [c] ..." into its definitions.
QStringList splitDefinitions(const QString &body)
{
    QStringList parts = db::storage::splitTopLevel(body);
    // A trailing empty part is dropped so that it is not taken for a column definition.
    if (!parts.isEmpty() && parts.back().isEmpty())
        parts.removeLast();
    return parts;
}

// One column definition taken apart: its name as written, the name itself, the
// declared type and whatever constraints follow it.
struct ColumnDef {
    QString nameAsWritten;
    QString name;
    QString type;
    QString constraints;
};

bool isConstraintWord(const QString &word)
{
    static const QStringList words = {QStringLiteral("CONSTRAINT"), QStringLiteral("PRIMARY"),
                                      QStringLiteral("NOT"), QStringLiteral("NULL"),
                                      QStringLiteral("UNIQUE"), QStringLiteral("CHECK"),
                                      QStringLiteral("DEFAULT"), QStringLiteral("COLLATE"),
                                      QStringLiteral("REFERENCES"), QStringLiteral("GENERATED"),
                                      QStringLiteral("AS")};
    return words.contains(word.toUpper());
}

ColumnDef parseColumn(const QString &def)
{
    ColumnDef c;
    int i = 0;
    const QChar first = def.isEmpty() ? QChar() : def.at(0);
    // A name in double quotes, backticks or brackets runs to its closing mark: "[Limit] CURRENCY"
    // gives name Limit and nameAsWritten [Limit].
    if (first == QLatin1Char('"') || first == QLatin1Char('`') || first == QLatin1Char('[')) {
        const QChar close = first == QLatin1Char('[') ? QLatin1Char(']') : first;
        const int end = def.indexOf(close, 1);
        i = end < 0 ? int(def.size()) : end + 1;
        c.name = def.mid(1, i - 2);
    } else {
        while (i < def.size() && !def.at(i).isSpace())
            ++i;
        c.name = def.left(i);
    }
    c.nameAsWritten = def.left(i);

    // The type: words and one bracketed group, up to the first constraint word.
    int typeEnd = i;
    int pos = i;
    // Words and bracket groups go into the type until a constraint word or another character
    // appears. "NUMERIC(12,0) NOT NULL" gives type NUMERIC(12,0) and constraints NOT NULL, while
    // "NCHAR VARYING (38)" is all type.
    while (pos < def.size()) {
        while (pos < def.size() && def.at(pos).isSpace())
            ++pos;
        if (pos >= def.size())
            break;
        if (def.at(pos) == QLatin1Char('(')) {
            const int close = def.indexOf(QLatin1Char(')'), pos);
            pos = close < 0 ? int(def.size()) : close + 1;
            typeEnd = pos;
            continue;
        }
        int wordEnd = pos;
        while (wordEnd < def.size() && (def.at(wordEnd).isLetterOrNumber() || def.at(wordEnd) == QLatin1Char('_')))
            ++wordEnd;
        if (wordEnd == pos || isConstraintWord(def.mid(pos, wordEnd - pos)))
            break;
        pos = wordEnd;
        typeEnd = pos;
    }
    c.type = def.mid(i, typeEnd - i).trimmed();
    c.constraints = def.mid(typeEnd).trimmed();
    return c;
}

bool isTableConstraint(const QString &def)
{
    const QString head = def.section(QLatin1Char(' '), 0, 0).toUpper();
    return head == QLatin1String("CONSTRAINT") || head == QLatin1String("PRIMARY")
        || head == QLatin1String("UNIQUE") || head == QLatin1String("CHECK") || head == QLatin1String("FOREIGN");
}

QString normalisedType(const QString &type)
{
    // Case and spaces are ignored, so "nchar varying(4)" equals "NCHAR VARYING (4)" and no rebuild
    // is made.
    QString t = type.toUpper();
    t.remove(QLatin1Char(' '));
    return t;
}

bool isScaled(FieldType t)
{
    return t == FieldType::Currency || t == FieldType::Decimal;
}

// The value of the column as the new type stores it.
QString convertedValue(const QString &column, const QString &oldType, const QString &newType)
{
    const QByteArray o = oldType.toUtf8();
    const QByteArray n = newType.toUtf8();
    const db::storage::ColumnType from = db::storage::fromDeclaredType(o.constData());
    const db::storage::ColumnType to = db::storage::fromDeclaredType(n.constData());
    const QString q = quoted(column);
    // The scaled types hold values multiplied by 10000: integer 5 becomes 50000, and a stored
    // 125000 turned into an integer becomes round(12.5), that is 13. Values of other storage
    // classes, such as text or NULL, pass unchanged.
    if (from.type == FieldType::Integer && isScaled(to.type))
        return QStringLiteral("CASE WHEN typeof(%1) = 'integer' THEN %1 * 10000 ELSE %1 END").arg(q);
    if (isScaled(from.type) && to.type == FieldType::Integer)
        return QStringLiteral("CASE WHEN typeof(%1) IN ('integer', 'real') THEN CAST(round(%1 / 10000.0) AS INTEGER) ELSE %1 END").arg(q);
    return q;
}

}  // namespace

namespace {

// The copy with the given definitions takes the place of the table: rows copied through
// the column and value lists, indexes and triggers made again (their SQL passed through
// `dependentSql`), the autonumber counter kept. One savepoint: on a failure the table is
// as it was.
void rebuild(db::Connection &c, const QString &name, const QStringList &definitions, const QStringList &columns,
             const QStringList &values, const std::function<QString(const QString &)> &dependentSql)
{
    // Index and trigger SQL is read before the drop, because DROP TABLE removes them along with
    // the table.
    const Recordset dependents = c.query(
        QStringLiteral("SELECT sql FROM sqlite_master WHERE type IN ('index', 'trigger') AND tbl_name = ? "
                       "AND sql IS NOT NULL"),
        {name});
    // sqlite_sequence exists only after some table in the database has used AUTOINCREMENT, so its
    // existence is checked before it is queried.
    const bool hasSequence = c.tableExists(QStringLiteral("sqlite_sequence"));
    const Value sequence = hasSequence
        ? c.scalar(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = ?"), {name})
        : Value::null();

    const QString copy = name + QStringLiteral("_dz_rebuild");
    db::Transaction tx(c);
    c.execute(QStringLiteral("CREATE TABLE %1 (%2)").arg(quoted(copy), definitions.join(QStringLiteral(", "))));
    // Targets and sources pair up by position: the n-th entry of columns receives the n-th
    // expression of values.
    c.execute(QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %4")
                  .arg(quoted(copy), columns.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")),
                       quoted(name)));
    c.execute(QStringLiteral("DROP TABLE %1").arg(quoted(name)));
    // Dropping first frees the name for the rename.
    c.execute(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(quoted(copy), quoted(name)));
    // Dependents are created only after the rename, so they attach to the copy under the original
    // table name.
    for (int i = 0; i < dependents.recordCount(); ++i)
        c.execute(dependentSql(dependents.valueAt(i, 0).text()));
    // Numbers handed out before stay used, also those of rows deleted since.
    if (!sequence.isNull()
        && c.execute(QStringLiteral("UPDATE sqlite_sequence SET seq = max(seq, ?) WHERE name = ?"), {sequence, name}) == 0)
        c.execute(QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES (?, ?)"), {name, sequence});
    // Before the commit the counter is raised to at least its old value. When no row was updated,
    // because the new table has no row in sqlite_sequence yet, one is inserted.
    tx.commit();
}

struct TableDefinition {
    QString name;
    QStringList definitions;
};

TableDefinition readTable(db::Connection &c, const QString &table)
{
    const Recordset master = c.query(
        QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"), {table});
    if (master.isEmpty())
        throw db::Error(QStringLiteral("no such table: %1").arg(table));
    TableDefinition t;
    t.name = master.value(0).text();
    const QString createSql = master.value(1).text();
    // The definitions lie between the first opening bracket and the last closing bracket of the
    // CREATE statement.
    const int open = createSql.indexOf(QLatin1Char('('));
    const int close = createSql.lastIndexOf(QLatin1Char(')'));
    if (open < 0 || close < open)
        throw db::Error(QStringLiteral("cannot read the definition of %1").arg(t.name));
    t.definitions = splitDefinitions(createSql.mid(open + 1, close - open - 1));
    return t;
}

// "COLLATE <name>" as written in a definition, the name bare, quoted or bracketed.
QRegularExpression collateClause(const QString &collation)
{
    // The closing mark is optional, and the lookahead stops a longer name from matching: for
    // collation X, COLLATE X and COLLATE [X] match but COLLATE XY does not.
    return QRegularExpression(QStringLiteral("\\bCOLLATE\\s+([\"`\\[]?)%1([\"`\\]]?)(?![\\w])")
                                  .arg(QRegularExpression::escape(collation)),
                              QRegularExpression::CaseInsensitiveOption);
}

}  // namespace

void changeColumnType(db::Connection &c, const QString &table, const QString &column, const QString &type)
{
    TableDefinition t = readTable(c, table);
    QStringList columns;
    QStringList values;
    bool found = false;
    for (QString &def : t.definitions) {
        if (isTableConstraint(def))
            continue;
        const ColumnDef col = parseColumn(def);
        columns << quoted(col.name);
        // Every column that is not a table constraint goes into columns; only the named one gets a
        // converted value and a rewritten definition.
        if (col.name.compare(column, Qt::CaseInsensitive) != 0) {
            values << quoted(col.name);
            continue;
        }
        found = true;
        // The type is the same after normalising, so nothing is rebuilt and the table is left
        // untouched.
        if (normalisedType(col.type) == normalisedType(type))
            return;
        values << convertedValue(col.name, col.type, type);
        // The new definition keeps the name as written and its trailing constraints, and swaps
        // only the type.
        def = col.nameAsWritten + QLatin1Char(' ') + type;
        if (!col.constraints.isEmpty())
            def += QLatin1Char(' ') + col.constraints;
    }
    if (!found)
        throw db::Error(QStringLiteral("no such column: %1.%2").arg(t.name, column));
    rebuild(c, t.name, t.definitions, columns, values, [](const QString &sql) { return sql; });
}

bool usesCollation(db::Connection &c, const QString &table, const QString &collation)
{
    const QRegularExpression clause = collateClause(collation);
    const Recordset rs = c.query(
        QStringLiteral("SELECT sql FROM sqlite_master WHERE tbl_name = ? COLLATE NOCASE AND sql IS NOT NULL"), {table});
    for (int i = 0; i < rs.recordCount(); ++i)
        if (clause.match(rs.valueAt(i, 0).text()).hasMatch())
            return true;
    return false;
}

bool replaceCollation(db::Connection &c, const QString &table, const QString &from, const QString &to)
{
    // When the collation appears nowhere, false is returned without a rebuild.
    if (!usesCollation(c, table, from))
        return false;
    const QRegularExpression clause = collateClause(from);
    const QString replacement = QStringLiteral("COLLATE ") + to;
    auto replaced = [&clause, &replacement](QString sql) { return sql.replace(clause, replacement); };

    TableDefinition t = readTable(c, table);
    QStringList columns;
    for (QString &def : t.definitions) {
        if (!isTableConstraint(def))
            columns << quoted(parseColumn(def).name);
        def = replaced(def);
    }
    // Each column is copied as itself. The same replacement is applied to index and trigger SQL,
    // and a quoted or bracketed collation name is replaced by the bare to name.
    rebuild(c, t.name, t.definitions, columns, columns, replaced);
    return true;
}

}  // namespace schema
