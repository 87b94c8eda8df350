#include "platform/db/parametertargets.h"
#include "platform/db/connection.h"
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <map>
#include <sqlite3.h>

namespace db::storage {
namespace {

QString bare(QString name)
{
    name = name.trimmed();
    if (name.size() >= 2
        && ((name.front() == QLatin1Char('[') && name.back() == QLatin1Char(']'))
            || (name.front() == QLatin1Char('"') && name.back() == QLatin1Char('"'))
            || (name.front() == QLatin1Char('`') && name.back() == QLatin1Char('`'))))
        name = name.mid(1, name.size() - 2);
    return name;
}

// Calls f(i, ch, depth) for each character of the text outside quoted strings and names
// ('…', "…", `…`, […]), the opening quote included, with the bracket depth before it;
// stops, giving false, when f does.
template <typename F>
bool walkOutsideQuotes(const QString &text, F &&f)
{
    int depth = 0;
    QChar quote;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        if (!quote.isNull()) {
            if (ch == quote)
                quote = QChar();
            continue;
        }
        if (!f(i, ch, depth))
            return false;
        if (ch == QLatin1Char('\'') || ch == QLatin1Char('"') || ch == QLatin1Char('`'))
            quote = ch;
        else if (ch == QLatin1Char('['))
            quote = QLatin1Char(']');
        else if (ch == QLatin1Char('('))
            ++depth;
        else if (ch == QLatin1Char(')'))
            --depth;
    }
    return true;
}

// The offset of the first top-level WHERE of an UPDATE's SET list, or -1.
qsizetype topLevelWhere(const QString &text)
{
    static const QRegularExpression where(QStringLiteral("\\bWHERE\\b"), QRegularExpression::CaseInsensitiveOption);
    qsizetype found = -1;
    walkOutsideQuotes(text, [&](qsizetype i, QChar ch, int depth) {
        if (depth == 0 && (ch == QLatin1Char('W') || ch == QLatin1Char('w'))
            && where.match(text, i, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption)
                   .hasMatch()
            && (i == 0 || !text.at(i - 1).isLetterOrNumber())) {
            found = i;
            return false;
        }
        return true;
    });
    return found;
}

// A table of the statement's database: `schema` empty for a name as the statement gave
// it unqualified (SQLite looks in every schema, as the statement does).
struct Table {
    QString schema, name;
};

ColumnType declaredType(sqlite3 *db, const Table &table, const QString &column)
{
    const char *declared = nullptr;
    const QByteArray s = table.schema.toUtf8();
    const QByteArray t = table.name.toUtf8();
    const QByteArray c = column.toUtf8();
    if (sqlite3_table_column_metadata(db, table.schema.isEmpty() ? nullptr : s.constData(), t.constData(),
                                      c.constData(), &declared, nullptr, nullptr, nullptr, nullptr)
        != SQLITE_OK)
        return ColumnType();
    return fromDeclaredType(declared);
}

// True when the name an INSERT or UPDATE gave, as taken from its text, is a table whose
// columns can be looked up. A schema-qualified name ("main.t", "temp"."t") is not: its
// parameters are then placed as those of a statement of another shape.
bool isTable(sqlite3 *db, const QString &name)
{
    const QByteArray t = name.toUtf8();
    return sqlite3_table_column_metadata(db, nullptr, t.constData(), nullptr, nullptr, nullptr, nullptr, nullptr,
                                         nullptr)
        == SQLITE_OK;
}

QString quotedName(const QString &name)
{
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

}  // namespace

namespace {

// The columns of a table in their order (an INSERT without a column list writes them all).
QStringList tableColumns(sqlite3 *db, const Table &table)
{
    QStringList columns;
    sqlite3_stmt *st = nullptr;
    const QString schema = table.schema.isEmpty() ? QString() : quotedName(table.schema) + QLatin1Char('.');
    const QByteArray sql = QStringLiteral("PRAGMA %1table_info(%2)").arg(schema, quotedName(table.name)).toUtf8();
    if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &st, nullptr) == SQLITE_OK) {
        while (sqlite3_step(st) == SQLITE_ROW)
            columns << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 1)));
    }
    sqlite3_finalize(st);
    return columns;
}

// The name of each attached schema by its number ("main" 0, "temp" 1, ...).
std::map<int, QString> schemaNames(sqlite3 *db)
{
    std::map<int, QString> names;
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA database_list", -1, &st, nullptr) == SQLITE_OK) {
        while (sqlite3_step(st) == SQLITE_ROW)
            names[sqlite3_column_int(st, 0)] =
                QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 1)));
    }
    sqlite3_finalize(st);
    return names;
}

// The tables a statement of another shape (a common table expression in front, a
// schema-qualified name, ...) writes rows into, in whichever schema, as SQLite's own
// program for it says: the tables whose write cursor receives an Insert.
std::vector<Table> writtenTables(sqlite3 *db, const QString &sql)
{
    std::vector<Table> tables;
    sqlite3_stmt *st = nullptr;
    const QByteArray text = (QStringLiteral("EXPLAIN ") + sql).toUtf8();
    if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &st, nullptr) != SQLITE_OK) {
        sqlite3_finalize(st);
        return tables;
    }
    struct Cursor {
        int cursor, root, schema;
    };
    std::vector<Cursor> cursors;
    std::vector<int> inserted;
    while (sqlite3_step(st) == SQLITE_ROW) {
        const QByteArray op(reinterpret_cast<const char *>(sqlite3_column_text(st, 1)));
        if (op == "OpenWrite")
            cursors.push_back({sqlite3_column_int(st, 2), sqlite3_column_int(st, 3), sqlite3_column_int(st, 4)});
        else if (op == "Insert")
            inserted.push_back(sqlite3_column_int(st, 2));
    }
    sqlite3_finalize(st);
    const std::map<int, QString> schemas = schemaNames(db);
    for (const Cursor &c : cursors) {
        const auto schema = schemas.find(c.schema);
        if (schema == schemas.end() || std::find(inserted.begin(), inserted.end(), c.cursor) == inserted.end())
            continue;
        sqlite3_stmt *name = nullptr;
        // This SQLite knows the temporary schema's list only by its own name.
        const QString master = schema->first == 1 ? QStringLiteral("sqlite_temp_master")
                                                  : quotedName(schema->second) + QStringLiteral(".sqlite_master");
        const QByteArray lookup =
            QStringLiteral("SELECT name FROM %1 WHERE type = 'table' AND rootpage = ?").arg(master).toUtf8();
        if (sqlite3_prepare_v2(db, lookup.constData(), int(lookup.size()), &name, nullptr) == SQLITE_OK) {
            sqlite3_bind_int(name, 1, c.root);
            if (sqlite3_step(name) == SQLITE_ROW)
                tables.push_back(
                    {schema->second, QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(name, 0)))});
        }
        sqlite3_finalize(name);
    }
    return tables;
}

// The bracketed groups of "(...), (...)" after VALUES; false when the text is anything else.
bool valueRows(const QString &text, QStringList &rows)
{
    qsizetype open = -1;
    bool expectRow = true, inRow = false, ended = false;
    const bool walked = walkOutsideQuotes(text, [&](qsizetype i, QChar ch, int depth) {
        if (depth > 0) {
            if (ch == QLatin1Char(')') && depth == 1) {
                rows << text.mid(open + 1, i - open - 1);
                inRow = false;
            }
            return true;
        }
        if (ch.isSpace())
            return true;
        if (ch == QLatin1Char('(') && expectRow) {
            open = i;
            inRow = true;
            expectRow = false;
            return true;
        }
        if (ch == QLatin1Char(',') && !expectRow) {
            expectRow = true;
            return true;
        }
        ended = ch == QLatin1Char(';') && !expectRow && text.mid(i + 1).trimmed().isEmpty();
        return false;
    });
    return (walked || ended) && !inRow && !expectRow && !rows.isEmpty();
}

}  // namespace

std::vector<ColumnType> parameterTargets(sqlite3 *db, const QString &sql, int parameterCount)
{
    std::vector<ColumnType> targets(std::max(parameterCount, 0));
    if (parameterCount <= 0)
        return targets;
    // Numbered or named parameters are not counted in order here: every column such a
    // statement writes counts as one whose parameter is not known.
    static const QRegularExpression numbered(QStringLiteral("[?][0-9]|[:@$][A-Za-z_]"));
    const bool inOrder = !numbered.match(sql).hasMatch();

    static const QRegularExpression insert(
        QStringLiteral("^\\s*(?:INSERT|REPLACE)(?:\\s+OR\\s+\\w+)?\\s+INTO\\s+(\\[[^\\]]*\\]|\"[^\"]*\"|`[^`]*`|[^\\s(]+)"
                       "\\s*(?:\\(([^)]*)\\))?\\s*(.*)$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression values(QStringLiteral("^VALUES\\b(.*)$"),
                                           QRegularExpression::CaseInsensitiveOption
                                               | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression update(
        QStringLiteral("^\\s*UPDATE(?:\\s+OR\\s+\\w+)?\\s+(\\[[^\\]]*\\]|\"[^\"]*\"|`[^`]*`|[^\\s]+)\\s+SET\\s+(.*)$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression deletion(QStringLiteral("^\\s*DELETE\\b"), QRegularExpression::CaseInsensitiveOption);

    std::vector<std::pair<QString, int>> written;  // column, parameter index
    // Columns written from a value whose parameter cannot be told: harmless unless the
    // column counts finer places than a bare number would be bound with.
    std::vector<std::pair<Table, QString>> unknown;  // table, column
    Table table;
    const auto m = insert.match(sql);
    const auto u = m.hasMatch() ? QRegularExpressionMatch() : update.match(sql);
    if (m.hasMatch() && isTable(db, bare(m.captured(1)))) {
        table.name = bare(m.captured(1));
        QStringList columns;
        if (m.capturedLength(2) > 0) {
            for (const QString &c : splitTopLevel(m.captured(2)))
                columns << bare(c);
        } else {
            columns = tableColumns(db, table);
        }
        QStringList rows;
        const auto v = values.match(m.captured(3).trimmed());
        bool mapped = inOrder && m.capturedLength(2) > 0 && v.hasMatch() && valueRows(v.captured(1), rows);
        std::vector<std::pair<QString, int>> found;
        int index = 0;
        for (qsizetype r = 0; mapped && r < rows.size(); ++r) {
            std::vector<int> marks;
            const QStringList items = splitTopLevel(rows.at(r), &marks);
            if (items.size() != columns.size()) {
                mapped = false;
                break;
            }
            for (qsizetype i = 0; i < items.size(); ++i) {
                if (items.at(i) == QLatin1String("?"))
                    found.emplace_back(columns.at(i), index);
                else if (marks[size_t(i)] > 0)
                    unknown.emplace_back(table, columns.at(i));
                index += marks[size_t(i)];
            }
        }
        if (mapped) {
            written = std::move(found);
        } else {
            written.clear();
            unknown.clear();
            for (const QString &c : columns)
                unknown.emplace_back(table, c);
        }
    } else if (u.hasMatch() && isTable(db, bare(u.captured(1)))) {
        table.name = bare(u.captured(1));
        QString assignments = u.captured(2);
        const qsizetype where = topLevelWhere(assignments);
        if (where >= 0)
            assignments.truncate(where);
        std::vector<int> marks;
        const QStringList parts = splitTopLevel(assignments, &marks);
        int index = 0;
        for (qsizetype i = 0; i < parts.size(); ++i) {
            const QString &part = parts.at(i);
            const qsizetype eq = part.indexOf(QLatin1Char('='));
            const QString target = eq > 0 ? part.left(eq).trimmed() : QString();
            const bool plain = !target.startsWith(QLatin1Char('('));
            if (inOrder && plain && eq > 0 && part.mid(eq + 1).trimmed() == QLatin1String("?")) {
                written.emplace_back(bare(target), index);
            } else if (marks[size_t(i)] > 0 || !inOrder) {
                // "(a, b) = (...)" writes each column in the brackets.
                QString names = target;
                if (!plain)
                    names = names.mid(1, names.endsWith(QLatin1Char(')')) ? names.size() - 2 : -1);
                for (const QString &c : splitTopLevel(names))
                    unknown.emplace_back(table, bare(c));
            }
            index += marks[size_t(i)];
        }
    } else if (!deletion.match(sql).hasMatch()) {
        for (const Table &t : writtenTables(db, sql)) {
            for (const QString &c : tableColumns(db, t))
                unknown.emplace_back(t, c);
        }
    }
    for (const auto &[t, column] : unknown) {
        const ColumnType type = declaredType(db, t, column);
        if (type.storedPlaces() > 4)
            throw Error(QStringLiteral("Polecenie zapisuje kolumnę %1.%2 o %3 miejscach po przecinku, a nie da się "
                                       "ustalić, który parametr do niej trafia. Kolumnę zapisuje się jako "
                                       "„%2 = ?” albo w INSERT ... VALUES z samym „?” na jej miejscu.")
                            .arg(t.name, column)
                            .arg(type.scale),
                        SQLITE_MISUSE);
    }
    if (!inOrder)
        return targets;
    for (const auto &[column, index] : written) {
        if (index >= 0 && index < parameterCount)
            targets[size_t(index)] = declaredType(db, table, column);
    }
    return targets;
}

QStringList splitTopLevel(const QString &text, std::vector<int> *marks)
{
    QStringList parts;
    qsizetype start = 0;
    int count = 0;
    auto cut = [&](qsizetype end) {
        parts << text.mid(start, end - start).trimmed();
        if (marks)
            marks->push_back(count);
        start = end + 1;
        count = 0;
    };
    walkOutsideQuotes(text, [&](qsizetype i, QChar ch, int depth) {
        if (ch == QLatin1Char('?'))
            ++count;
        else if (ch == QLatin1Char(',') && depth == 0)
            cut(i);
        return true;
    });
    cut(text.size());
    return parts;
}

}  // namespace db::storage
