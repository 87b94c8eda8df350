#pragma once
// An in-memory set of rows with typed fields and a current row, as the lists of the
// program travel between data access, list classes and grids. Connected to nothing:
// every change stays in memory.
//
// Clone() gives a second cursor over the same rows (changes through either are seen
// by both); Copy() gives an independent set. Filters are predicates over typed values.
// Copying a Recordset object is the same as clone(): the rows are shared, the cursor
// is not.
//
// Cursor rules:
//   - A set that shows no rows is at BOF and EOF at once.
//   - Rows added by appendRow() or addNew() go to the end of the visible order (a sort
//     or filter is applied to them only when it is set again); rows added or deleted
//     through another clone show up in this cursor the next time it is used, and a
//     cursor whose row was deleted elsewhere moves to the following row (or EOF).
//   - sort() keeps the current row; setFilter()/clearFilter() move to the first row.
//
// Values are checked against their field: a Text field takes texts (no longer than
// its size when one is defined), Integer/Currency/Decimal fields take any number that
// converts exactly (it is stored in the field's own kind), Date and Boolean fields take
// their own kind, a Binary field keeps whatever it is given. A non-nullable field
// refuses null and empty; a "missing" value is stored as null.
#include "platform/recordset/field.h"
#include "platform/value/value.h"
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <cstddef>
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
        bool operator==(const SortKey &) const = default;
    };

    Recordset();  // no fields, no rows
    explicit Recordset(std::vector<Field> fields);

    // --- structure
    const std::vector<Field> &fields() const;
    int fieldCount() const;
    // Case-insensitive look-up; -1 when there is no such field.
    int fieldIndex(const QString &name) const;
    // Only while the set holds no rows and no field has the same name (case-insensitive);
    // false otherwise.
    bool appendField(const Field &f);
    // For a loader that learns a column's type from the values it holds (an expression
    // column of a query): the values already held are not touched.
    void setFieldType(int field, FieldType type);

    // --- rows visible through the current filter, in the current sort order
    int recordCount() const;
    bool bof() const;
    bool eof() const;
    bool isEmpty() const { return recordCount() == 0; }
    void moveFirst();
    void moveLast();
    void moveNext();      // from BOF to the first row; stays at EOF
    void movePrevious();  // from EOF to the last row; stays at BOF
    // Position counted from 0 among the visible rows; -1 at BOF/EOF.
    int absolutePosition() const;
    void setAbsolutePosition(int pos);  // out of range: EOF

    // Stable identity of the current row (survives sort, filter and clone); -1 at BOF/EOF.
    qint64 bookmark() const;
    bool moveToBookmark(qint64 bookmark);  // false when the row is gone or filtered out
    // The visible row (0-based) holding the bookmarked row; -1 when it is not visible.
    int visibleRowOf(qint64 bookmark) const;

    // --- values of the current row (Value::null() past the ends or for an unknown name)
    Value value(int field) const;
    Value value(const QString &field) const;
    Value operator[](const QString &field) const { return value(field); }
    // Change the current row in memory. Texts longer than a Text field's size are an
    // error (returns false), never silently cut; so is a value the field cannot hold.
    bool setValue(int field, const Value &v);
    bool setValue(const QString &field, const Value &v);

    // --- editing in memory
    // Appends a row (all fields null) and makes it current; it is kept at once,
    // Update() only ends the edit.
    void addNew();
    void update();
    // Deletes the current row; the cursor then stands on the next row (or EOF).
    // Nothing happens at BOF/EOF.
    void deleteCurrent();

    // --- ordering, searching, filtering
    // Stable sort by the keys; texts in Polish alphabetical order, case-insensitive;
    // null/empty first ascending (last descending). Rows that tie keep their natural
    // order. An empty key list restores the natural order. Keys naming no field are
    // dropped. The order of every stored row is kept for the next filter, so a search in
    // a sorted list walks it instead of sorting again; any change of a value drops it.
    void sort(const std::vector<SortKey> &keys);
    const std::vector<SortKey> &sortKeys() const;
    // Parses "Nazwisko ASC, Imie DESC" into keys ("[Data od] DESC" for names with
    // blanks); malformed entries are dropped. Unknown fields are dropped by sort().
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

    // --- files: a documented format of our own (see recordsetfile.h), written atomically.
    // The visible rows are saved in visible order; an opened set stands on its first row.
    bool save(const QString &path, QString *error = nullptr) const;
    static std::optional<Recordset> open(const QString &path, QString *error = nullptr);

    // Raw access for models and bulk readers: visible row i (0-based).
    Value valueAt(int visibleRow, int field) const;
    bool setValueAt(int visibleRow, int field, const Value &v);
    qint64 bookmarkAt(int visibleRow) const;  // -1 out of range

    // --- one stored row saved in place (a list whose window saved one of its rows)
    // Writes the cells of the stored row with the bookmark, or of a new stored row for -1
    // (values taken as they are; a short row filled with nulls), and puts the row where
    // this cursor's filter and sort place it among its visible rows: at its sorted place
    // (after the rows that tie with it in natural order), hidden when the filter no longer
    // lets it through. The rest of the visible rows keep their order and the cursor its
    // row; when the cursor's own row is hidden, it stands on the row that followed (or EOF).
    // `moving` hears, before the visible rows change, where the row stood and where it
    // goes (-1: not shown), `to` counted among the rows as they stand afterwards: a model
    // announces the change with it. Returns the row's bookmark; -1 when the bookmark names
    // no stored row (nothing is done).
    using Moving = std::function<void(int from, int to)>;
    qint64 putRow(qint64 bookmark, const Row &row, const Moving &moving = {});

    // Adds a complete row without moving the cursor (for bulk loading); a row shorter
    // than the fields is filled with nulls, a longer one is cut to the fields. Values are
    // taken as they are. When the set showed no row, the new row becomes current, as an
    // opened set stands on its first row.
    void appendRow(const Row &row);
    // The same, a cell at a time, for a reader that holds texts as UTF-8 bytes: they are
    // decoded straight into the set, without a string of their own on the way. The row
    // counts once finish() is called; cells not given are null.
    class RowWriter {
    public:
        explicit RowWriter(Recordset &rs) : m_rs(rs) {}
        void value(const Value &v);
        void utf8Text(QByteArrayView utf8);
        void finish();

    private:
        Recordset &m_rs;
        int m_next = 0;
    };

    // Notifications for models bound to the set (rows changed, reset of the view). The
    // listeners belong to the rows: a change through any clone reaches all of them.
    // Returns a token to unsubscribe.
    using Listener = std::function<void()>;
    int subscribe(Listener onReset);
    void unsubscribe(int token);

private:
    struct Shared;
    static constexpr int kBof = -1;
    static constexpr int kEof = -2;

    std::shared_ptr<Shared> m_shared;
    // Cursor state. The view is brought up to date lazily (sync()) when another clone
    // added or deleted rows, hence mutable.
    mutable std::vector<int> m_view;  // indexes into the shared rows
    mutable int m_pos = kBof;         // index into m_view, or kBof / kEof
    mutable quint64 m_seenGeneration = 0;
    mutable std::size_t m_seenRows = 0;
    std::vector<SortKey> m_sort;
    // Every stored row in the order of m_sort (deleted ones skipped when walked), valid
    // while the rows' values are those it was made from (Shared::values). Shared with
    // clones: a cursor changes it in place only while it is the only holder, else it
    // changes a copy of its own.
    std::shared_ptr<std::vector<int>> m_order;
    quint64 m_orderValues = 0;
    Predicate m_filter;
    bool m_hasFilter = false;

    void sync() const;
    void markSynced() const;
    void rebuildView();
    bool orderValid() const;
    // The fields of m_sort as columns, each with whether it descends.
    using SortColumns = std::vector<std::pair<int, bool>>;
    SortColumns sortColumns() const;
    // Stored rows a and b in the order of the columns, ties in natural order.
    bool sortsBefore(const SortColumns &keys, int a, int b) const;
    int currentRow() const;  // index into the shared rows, -1 at BOF/EOF
    bool storeValue(int row, int field, const Value &v);
    void notify() const;
    // Makes the row whose cells were just pushed count: visible, current when it is the first.
    void rowAppended();
    friend class RowView;
};

class Recordset::RowView {
public:
    RowView(const Recordset &rs, int rowIndex) : m_rs(rs), m_row(rowIndex) {}
    Value operator[](const QString &field) const;
    Value at(int field) const;
    // The text of a Text cell without copying it (valid while the set is not changed);
    // empty for every other kind, as Value::text().
    QStringView text(int field) const;
private:
    const Recordset &m_rs;
    int m_row;
};
