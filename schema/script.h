#pragma once
// The ordered list of statements that one migration run executes. Besides plain SQL
// it holds two kinds of schema change that SQLite has no single statement for:
// adding a column only when it is missing, and changing a column's declared type
// (done by rebuilding the table).
#include "platform/value/value.h"
#include <QDate>
#include <QString>
#include <vector>

namespace schema {

struct ScriptItem {
    enum class Kind { Sql, AddColumn, AlterColumn };
    Kind kind = Kind::Sql;
    QString sql;               // Sql and AddColumn: the statement text
    std::vector<Value> binds;  // Sql: values for its '?' places
    QString table;             // AddColumn, AlterColumn
    QString column;
    QString type;              // the declared type the column gets
};

class Script {
public:
    void add(const QString &sql, std::vector<Value> binds = {});
    // "ALTER TABLE <table> ADD <column> <type>", passed over when the column exists.
    void addColumn(const QString &table, const QString &column, const QString &type);
    // Gives an existing column a new declared type, keeping its data.
    void alterColumn(const QString &table, const QString &column, const QString &type);
    // The two statements that record a step: its row in T_MODYFIKACJE_BAZY and the
    // version in T_WERSJA (with WersjaProgramu from step 2.3.0 on).
    void bookkeeping(const QString &version, bool setsProgramVersion, const QDate &today);

    const std::vector<ScriptItem> &items() const { return m_items; }
    int size() const { return int(m_items.size()); }
    bool isEmpty() const { return m_items.empty(); }

private:
    std::vector<ScriptItem> m_items;
};

// Text in single quotes for SQL, each quote doubled. Only for the program's own
// constants; values from outside are always bound.
QString sqlText(const QString &text);
// A day as the stored date text in single quotes: 'yyyy-MM-dd 00:00:00'.
QString sqlDay(const QDate &day);

}  // namespace schema
