#pragma once
// An in-memory set of rows with typed fields and a current row, as the lists of the
// program travel between data access, list classes and grids. Connected to nothing:
// every change stays in memory.
//
// Clone() gives a second cursor over the same rows (changes through either are seen
// by both); Copy() gives an independent set. Filters are predicates over typed values.
#include "platform/recordset/field.h"
#include "platform/value/value.h"
#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class Recordset {
public:
    using Row = std::vector<Value>;
    // Reads a row through a cursor positioned on it.
    class RowView;
    using Predicate = std::function<bool(const RowView &)>;

    struct SortKey {
        QString field;
        bool descending = false;
    };

    Recordset();  // no fields, no rows
    explicit Recordset(std::vector<Field> fields);

    // --- structure
    const std::vector<Field> &fields() const;
    int fieldCount() const;
    // Case-insensitive look-up; -1 when there is no such field.
    int fieldIndex(const QString &name) const;
    void appendField(const Field &f);  // only while the set holds no rows

    // --- rows visible through the current filter, in the current sort order
    int recordCount() const;
    bool bof() const;
    bool eof() const;
    bool isEmpty() const { return recordCount() == 0; }
    void moveFirst();
    void moveLast();
    void moveNext();
    void movePrevious();
    // Position counted from 0 among the visible rows; -1 at BOF/EOF.
    int absolutePosition() const;
    void setAbsolutePosition(int pos);  // out of range: EOF

    // Stable identity of the current row (survives sort, filter and clone); -1 at BOF/EOF.
    qint64 bookmark() const;
    bool moveToBookmark(qint64 bookmark);  // false when the row is gone or filtered out

    // --- values of the current row (Value::null() past the ends or for an unknown name)
    Value value(int field) const;
    Value value(const QString &field) const;
    Value operator[](const QString &field) const { return value(field); }
    // Change the current row in memory. Texts longer than a Text field's size are an
    // error (returns false), never silently cut.
    bool setValue(int field, const Value &v);
    bool setValue(const QString &field, const Value &v);

    // --- editing in memory
    // Appends a row (all fields null) and makes it current; it is kept at once,
    // Update() only ends the edit.
    void addNew();
    void update();
    // Deletes the current row; the cursor then stands on the next row (or EOF).
    void deleteCurrent();

    // --- ordering, searching, filtering
    // Stable sort by the keys; texts in Polish alphabetical order, case-insensitive;
    // null/empty first ascending. An empty key list restores the natural order.
    void sort(const std::vector<SortKey> &keys);
    const std::vector<SortKey> &sortKeys() const;
    // Parses "Nazwisko ASC, Imie DESC" (unknown fields: ignored) into keys.
    static std::vector<SortKey> parseSort(const QString &spec);

    // From the current row forward (or from the first when at BOF/EOF), the first row
    // matching; on failure the cursor stands at EOF and the result is false.
    bool find(const Predicate &p);
    // Restricts the visible rows; the cursor moves to the first visible row.
    void setFilter(const Predicate &p);
    void clearFilter();
    bool isFiltered() const;

    // --- copies
    Recordset clone() const;  // same rows, own cursor/filter/sort (copied from this)
    Recordset copy() const;   // independent rows: the visible rows in visible order

    // --- files: a documented format of our own (see recordsetfile.h), written atomically
    bool save(const QString &path, QString *error = nullptr) const;
    static std::optional<Recordset> open(const QString &path, QString *error = nullptr);

    // Raw access for models and bulk readers: visible row i (0-based).
    Value valueAt(int visibleRow, int field) const;
    bool setValueAt(int visibleRow, int field, const Value &v);
    qint64 bookmarkAt(int visibleRow) const;

    // Adds a complete row without touching the cursor (for bulk loading).
    void appendRow(Row row);

    // Notifications for models bound to the set (rows changed, reset of the view).
    // Returns a token to unsubscribe.
    using Listener = std::function<void()>;
    int subscribe(Listener onReset);
    void unsubscribe(int token);

private:
    struct Shared;
    std::shared_ptr<Shared> m_shared;
    // cursor state
    std::vector<int> m_view;  // indexes into the shared rows
    int m_pos = -1;           // index into m_view, -1 BOF, m_view.size() EOF
    bool m_bof = true;
    std::vector<SortKey> m_sort;
    Predicate m_filter;
    bool m_hasFilter = false;
    void rebuildView();
    friend class RowView;
};

class Recordset::RowView {
public:
    RowView(const Recordset &rs, int rowIndex) : m_rs(rs), m_row(rowIndex) {}
    Value operator[](const QString &field) const;
    Value at(int field) const;
private:
    const Recordset &m_rs;
    int m_row;
};
