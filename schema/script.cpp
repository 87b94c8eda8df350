/*
 * Collects statements in call order. The column helpers keep table, column and type next to their
 * SQL text, and bookkeeping expands into two plain statements.
 */
#include "schema/script.h"

namespace schema {

void Script::add(const QString &sql, std::vector<Value> binds)
{
    ScriptItem item;
    item.sql = sql;
    item.binds = std::move(binds);
    m_items.push_back(std::move(item));
}

void Script::addColumn(const QString &table, const QString &column, const QString &type)
{
    ScriptItem item;
    item.kind = ScriptItem::Kind::AddColumn;
    item.sql = QStringLiteral("ALTER TABLE %1 ADD %2 %3").arg(table, column, type);
    item.table = table;
    item.column = column;
    item.type = type;
    m_items.push_back(std::move(item));
}

void Script::alterColumn(const QString &table, const QString &column, const QString &type)
{
    ScriptItem item;
    item.kind = ScriptItem::Kind::AlterColumn;
    item.sql = QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 %3").arg(table, column, type);
    item.table = table;
    item.column = column;
    item.type = type;
    m_items.push_back(std::move(item));
}

void Script::bookkeeping(const QString &version, bool setsProgramVersion, const QDate &today)
{
    // The version is quoted once and used for both nazwa and wersja: version "4.0.3" gives VALUES
    // ('<day> 00:00:00', '4.0.3', '4.0.3').
    const QString v = sqlText(version);
    add(QStringLiteral("INSERT INTO T_MODYFIKACJE_BAZY (data,nazwa,wersja) VALUES (%1, %2, %2)")
            .arg(sqlDay(today), v));
    // T_WERSJA.Data is a text column: the day alone, as the first row "1900-01-01".
    const QString day = sqlText(today.toString(QStringLiteral("yyyy-MM-dd")));
    if (setsProgramVersion)
        add(QStringLiteral("UPDATE T_WERSJA SET [WersjaBazy]=%1, [WersjaProgramu]=%1, Data = %2").arg(v, day));
    else
        add(QStringLiteral("UPDATE T_WERSJA SET [WersjaBazy]=%1, Data = %2").arg(v, day));
}

QString sqlText(const QString &text)
{
    QString t = text;
    // Each single quote is doubled and outer quotes are added, so it's becomes 'it''s'.
    t.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + t + QLatin1Char('\'');
}

QString sqlDay(const QDate &day)
{
    // The date text is the day followed by midnight, e.g. QDate(2007, 9, 1) gives '2007-09-01
    // 00:00:00'.
    return sqlText(day.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00"));
}

}  // namespace schema
