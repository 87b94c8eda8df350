#include "platform/db/parametertargets.h"
#include <QRegularExpression>
#include <algorithm>
#include <QStringList>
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

// The offset of the first top-level WHERE of an UPDATE's SET list, or -1.
qsizetype topLevelWhere(const QString &text)
{
    static const QRegularExpression where(QStringLiteral("\\bWHERE\\b"), QRegularExpression::CaseInsensitiveOption);
    int depth = 0;
    QChar quote;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        if (!quote.isNull()) {
            if (ch == quote)
                quote = QChar();
            continue;
        }
        if (ch == QLatin1Char('\'') || ch == QLatin1Char('"') || ch == QLatin1Char('`'))
            quote = ch;
        else if (ch == QLatin1Char('['))
            quote = QLatin1Char(']');
        else if (ch == QLatin1Char('('))
            ++depth;
        else if (ch == QLatin1Char(')'))
            --depth;
        else if (depth == 0 && (ch == QLatin1Char('W') || ch == QLatin1Char('w'))
                 && where.match(text, i, QRegularExpression::NormalMatch,
                                QRegularExpression::AnchorAtOffsetMatchOption).hasMatch()
                 && (i == 0 || !text.at(i - 1).isLetterOrNumber()))
            return i;
    }
    return -1;
}

ColumnType declaredType(sqlite3 *db, const QString &table, const QString &column)
{
    const char *declared = nullptr;
    const QByteArray t = table.toUtf8();
    const QByteArray c = column.toUtf8();
    if (sqlite3_table_column_metadata(db, nullptr, t.constData(), c.constData(), &declared, nullptr, nullptr,
                                      nullptr, nullptr)
        != SQLITE_OK)
        return ColumnType();
    return fromDeclaredType(declared);
}

}  // namespace

std::vector<ColumnType> parameterTargets(sqlite3 *db, const QString &sql, int parameterCount)
{
    std::vector<ColumnType> targets(std::max(parameterCount, 0));
    if (parameterCount <= 0)
        return targets;
    // Numbered or named parameters are not counted in order here.
    static const QRegularExpression numbered(QStringLiteral("[?][0-9]|[:@$][A-Za-z_]"));
    if (numbered.match(sql).hasMatch())
        return targets;

    static const QRegularExpression insert(
        QStringLiteral("^\\s*(?:INSERT|REPLACE)(?:\\s+OR\\s+\\w+)?\\s+INTO\\s+(\\[[^\\]]*\\]|\"[^\"]*\"|`[^`]*`|[^\\s(]+)"
                       "\\s*\\(([^)]*)\\)\\s*"
                       "VALUES\\s*\\((.*)\\)\\s*;?\\s*$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression update(
        QStringLiteral("^\\s*UPDATE(?:\\s+OR\\s+\\w+)?\\s+(\\[[^\\]]*\\]|\"[^\"]*\"|`[^`]*`|[^\\s]+)\\s+SET\\s+(.*)$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);

    std::vector<std::pair<QString, int>> written;  // column, parameter index
    QString table;
    if (const auto m = insert.match(sql); m.hasMatch()) {
        table = bare(m.captured(1));
        std::vector<int> none;
        const QStringList columns = splitTopLevel(m.captured(2), &none);
        std::vector<int> marks;
        const QStringList values = splitTopLevel(m.captured(3), &marks);
        if (columns.size() != values.size())
            return targets;
        int index = 0;
        for (qsizetype i = 0; i < values.size(); ++i) {
            if (values.at(i) == QLatin1String("?"))
                written.emplace_back(bare(columns.at(i)), index);
            index += marks[size_t(i)];
        }
    } else if (const auto u = update.match(sql); u.hasMatch()) {
        table = bare(u.captured(1));
        QString assignments = u.captured(2);
        const qsizetype where = topLevelWhere(assignments);
        if (where >= 0)
            assignments.truncate(where);
        std::vector<int> marks;
        const QStringList parts = splitTopLevel(assignments, &marks);
        int index = 0;
        for (qsizetype i = 0; i < parts.size(); ++i) {
            const qsizetype eq = parts.at(i).indexOf(QLatin1Char('='));
            if (eq > 0 && parts.at(i).mid(eq + 1).trimmed() == QLatin1String("?"))
                written.emplace_back(bare(parts.at(i).left(eq)), index);
            index += marks[size_t(i)];
        }
    } else {
        return targets;
    }
    for (const auto &[column, index] : written) {
        if (index >= 0 && index < parameterCount)
            targets[size_t(index)] = declaredType(db, table, column);
    }
    return targets;
}

QStringList splitTopLevel(const QString &text, std::vector<int> *marks)
{
    QStringList parts;
    QString current;
    int depth = 0;
    int count = 0;
    QChar quote;
    for (const QChar ch : text) {
        if (!quote.isNull()) {
            current += ch;
            if (ch == quote)
                quote = QChar();
            continue;
        }
        if (ch == QLatin1Char('\'') || ch == QLatin1Char('"') || ch == QLatin1Char('`')) {
            quote = ch;
        } else if (ch == QLatin1Char('[')) {
            quote = QLatin1Char(']');
        } else if (ch == QLatin1Char('(')) {
            ++depth;
        } else if (ch == QLatin1Char(')')) {
            --depth;
        } else if (ch == QLatin1Char('?')) {
            ++count;
        } else if (ch == QLatin1Char(',') && depth == 0) {
            parts << current.trimmed();
            if (marks)
                marks->push_back(count);
            current.clear();
            count = 0;
            continue;
        }
        current += ch;
    }
    parts << current.trimmed();
    if (marks)
        marks->push_back(count);
    return parts;
}

}  // namespace db::storage
