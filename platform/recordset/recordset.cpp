/*
 * Keeps a recordset's rows in a Shared block that every clone points to: the fields, one
 * CellColumn per field, a tombstone flag per stored row, change counters and listeners. Each
 * Recordset adds its own cursor state: a view of the visible stored-row indexes, a position in it,
 * and a cached sort order. A change to the rows bumps `generation` (rows added or deleted) or
 * `values` (cells or types changed). Each cursor's sync() compares `generation` with what it last
 * saw, to drop deleted rows and take rows that others appended. A cached order stays good only
 * while `values` is unchanged, and changes call notify() to tell the listeners.
 */
#include "platform/recordset/recordset.h"

#include "platform/recordset/cellcolumn.h"
#include "platform/recordset/recordsetfile.h"
#include <QHash>
#include <algorithm>
#include <map>

namespace {

// The value as the field stores it, or nullopt when the field cannot hold it.
std::optional<Value> fitToField(const Field &f, const Value &v)
{
    // Null, empty and missing values are refused by a non-nullable field; a missing value is
    // stored as null, the other two as given.
    if (v.isNothing()) {
        if (!f.nullable)
            return std::nullopt;
        return v.isMissing() ? Value::null() : v;
    }
    // A Binary field takes any value unchanged.
    if (f.type == FieldType::Binary)
        return v;
    const auto kind = v.kind();
    switch (f.type) {
    case FieldType::Text:
        if (kind != Value::Kind::Text)
            return std::nullopt;
        // A defined size limits the length: with size 5, "abcdef" (6 characters) is refused; size
        // 0 sets no limit.
        if (f.size > 0 && v.text().size() > f.size)
            return std::nullopt;
        return v;
    case FieldType::Integer: {
        if (kind == Value::Kind::Integer)
            return v;
        if (!v.isNumeric())
            return std::nullopt;
        // isNumeric() was checked, so toDecimal() has a value. 3.0 normalizes to scale 0 and
        // becomes the integer 3; 3.5 is refused, and so is a whole number that toInt64 cannot
        // hold.
        const Decimal d = *v.toDecimal();
        if (d.normalized().scale() != 0)
            return std::nullopt;
        const auto whole = d.toInt64();
        return whole ? std::optional<Value>(Value(*whole)) : std::nullopt;
    }
    case FieldType::Currency: {
        if (kind == Value::Kind::Currency)
            return v;
        if (!v.isNumeric())
            return std::nullopt;
        const Decimal d = *v.toDecimal();
        // Kept only when the round trip is exact: a decimal with more places than Currency holds,
        // or out of its range, is refused rather than rounded.
        const auto c = Currency::fromDecimal(d);
        if (!c || c->toDecimal() != d)
            return std::nullopt;
        return Value(*c);
    }
    case FieldType::Decimal:
        if (kind == Value::Kind::Decimal)
            return v;
        if (!v.isNumeric())
            return std::nullopt;
        // Any numeric value is accepted as a decimal.
        return Value(*v.toDecimal());
    case FieldType::Date:
        return kind == Value::Kind::Date ? std::optional<Value>(v) : std::nullopt;
    case FieldType::Boolean:
        return kind == Value::Kind::Boolean ? std::optional<Value>(v) : std::nullopt;
    case FieldType::Binary:
        break;
    }
    return v;
}

}  // namespace

// State that a recordset shares with all its clones; cursor position, view, sort and filter stay
// per object.
struct Recordset::Shared {
    std::vector<Field> fields;
    QHash<QString, int> index;  // case-folded name -> first field of that name
    // The names as written, for the first field of each folded name: most look-ups
    // spell a name as it was defined, and folding costs an allocation per look-up.
    QHash<QString, int> exact;
    // One column of cells per field; a stored row is the same index in every column.
    std::vector<CellColumn> columns;
    // Deleted rows stay as tombstones so indexes never move. Bytes, not bits: a search
    // asks about every row for every text it reads.
    std::vector<char> deleted;
    quint64 generation = 0;     // counts additions and deletions of rows
    quint64 values = 0;         // counts changes of values and additions of rows
    // Keyed by token in a std::map, so listeners are told in the order they subscribed.
    std::map<int, Listener> listeners;
    int nextToken = 1;

    // Counts deleted rows too, since their tombstones keep their indexes.
    std::size_t rowCount() const { return deleted.size(); }

    // Only the first field of a folded name enters either table, so both look-ups find the same
    // field.
    void addField(const Field &f)
    {
        const int at = int(fields.size());
        const QString folded = f.name.toCaseFolded();
        if (!index.contains(folded)) {
            index.insert(folded, at);
            exact.insert(f.name, at);
        }
        fields.push_back(f);
        columns.emplace_back();
    }

    // The row's cells; rowAppended() makes it count.
    void pushRow(const Row &row)
    {
        ++values;
        // A short row is padded with nulls and extra values are dropped: with 2 values and 4
        // fields, fields 2 and 3 get null.
        const std::size_t given = std::min(row.size(), columns.size());
        for (std::size_t f = 0; f < given; ++f)
            columns[f].push(row[f]);
        for (std::size_t f = given; f < columns.size(); ++f)
            columns[f].push(Value::null());
    }
};

Recordset::Recordset() : m_shared(std::make_shared<Shared>()) {}

Recordset::Recordset(std::vector<Field> fields) : Recordset()
{
    // Every field is kept, even a repeated name (a join can give two "ID" columns);
    // a look-up by name finds the first.
    for (const Field &f : fields)
        m_shared->addField(f);
}

// --- structure

const std::vector<Field> &Recordset::fields() const { return m_shared->fields; }

int Recordset::fieldCount() const { return int(m_shared->fields.size()); }

// Tries the name as written first, then the case-folded name. "id" against a field "ID" misses the
// exact table and hits the folded one; no match gives -1.
int Recordset::fieldIndex(const QString &name) const
{
    const auto hit = m_shared->exact.constFind(name);
    if (hit != m_shared->exact.cend())
        return *hit;
    return m_shared->index.value(name.toCaseFolded(), -1);
}

bool Recordset::appendField(const Field &f)
{
    // Refused once any row is stored (deleted rows count), because the new column would have no
    // cells for those rows; a name already in use is refused too.
    if (m_shared->rowCount() != 0 || fieldIndex(f.name) >= 0)
        return false;
    m_shared->addField(f);
    return true;
}

void Recordset::setFieldType(int field, FieldType type)
{
    if (field >= 0 && field < fieldCount()) {
        m_shared->fields[std::size_t(field)].type = type;
        // Existing cells are not converted; bumping `values` makes every cached sort order stale.
        ++m_shared->values;
    }
}

// --- cursor

void Recordset::markSynced() const
{
    m_seenGeneration = m_shared->generation;
    m_seenRows = m_shared->rowCount();
}

// Brings this cursor's view up to date with changes made through clones. Example: view [0,2,5] at
// position 1 (row 2); a clone deletes row 2 and appends row 7. The survivors are [0,5], the
// position moves to index 1 (row 5), and row 7 is appended, giving [0,5,7].
void Recordset::sync() const
{
    if (m_seenGeneration == m_shared->generation)
        return;
    const auto &deleted = m_shared->deleted;
    std::vector<int> view;
    view.reserve(m_view.size());
    int pos = m_pos;
    // A cursor before the first row or past the last needs no placing.
    bool placed = m_pos < 0;
    for (std::size_t i = 0; i < m_view.size(); ++i) {
        const int r = m_view[i];
        if (deleted[r])
            continue;
        // The current row, or the first survivor after it when it was deleted.
        if (!placed && int(i) >= m_pos) {
            pos = int(view.size());
            placed = true;
        }
        view.push_back(r);
    }
    // No survivor at or after the old position: the cursor goes past the end.
    if (!placed)
        pos = kEof;
    // Rows added since the last sync are appended at the end, without the filter or the sort being
    // applied to them.
    for (std::size_t r = m_seenRows; r < deleted.size(); ++r) {
        if (!deleted[r])
            view.push_back(int(r));
    }
    m_view = std::move(view);
    m_pos = pos;
    markSynced();
}

int Recordset::currentRow() const
{
    sync();
    // A stored-row index, or -1 when the cursor is before the first row or past the last.
    return m_pos >= 0 ? m_view[m_pos] : -1;
}

int Recordset::recordCount() const
{
    sync();
    return int(m_view.size());
}

bool Recordset::bof() const
{
    sync();
    // An empty view counts as both at the start and at the end.
    return m_view.empty() || m_pos == kBof;
}

bool Recordset::eof() const
{
    sync();
    return m_view.empty() || m_pos == kEof;
}

void Recordset::moveFirst()
{
    sync();
    m_pos = m_view.empty() ? kBof : 0;
}

void Recordset::moveLast()
{
    sync();
    m_pos = m_view.empty() ? kEof : int(m_view.size()) - 1;
}

void Recordset::moveNext()
{
    sync();
    if (m_view.empty() || m_pos == kEof)
        return;
    // From before the first row the cursor goes to the first; stepping past the last row gives
    // EOF.
    m_pos = m_pos == kBof ? 0 : m_pos + 1;
    if (m_pos >= int(m_view.size()))
        m_pos = kEof;
}

void Recordset::movePrevious()
{
    sync();
    if (m_view.empty() || m_pos == kBof)
        return;
    // From past the end the cursor goes to the last row; stepping before the first gives BOF.
    m_pos = m_pos == kEof ? int(m_view.size()) - 1 : m_pos - 1;
    if (m_pos < 0)
        m_pos = kBof;
}

int Recordset::absolutePosition() const
{
    sync();
    return m_pos >= 0 ? m_pos : -1;
}

void Recordset::setAbsolutePosition(int pos)
{
    sync();
    // Any position outside the view, negatives included, sends the cursor past the end.
    m_pos = (pos >= 0 && pos < int(m_view.size())) ? pos : kEof;
}

qint64 Recordset::bookmark() const
{
    // A bookmark is the stored-row index, which tombstones keep stable for as long as the row
    // exists.
    return currentRow();
}

bool Recordset::moveToBookmark(qint64 bookmark)
{
    const int row = visibleRowOf(bookmark);
    // On failure the position is left where it was.
    if (row < 0)
        return false;
    m_pos = row;
    return true;
}

int Recordset::visibleRowOf(qint64 bookmark) const
{
    sync();
    // A linear search through the view.
    const auto it = std::find(m_view.begin(), m_view.end(), bookmark);
    return it == m_view.end() ? -1 : int(it - m_view.begin());
}

// --- values

Value Recordset::value(int field) const
{
    const int row = currentRow();
    if (row < 0 || field < 0 || field >= fieldCount())
        return Value::null();
    return m_shared->columns[field].get(std::size_t(row));
}

Value Recordset::value(const QString &field) const
{
    return value(fieldIndex(field));
}

bool Recordset::storeValue(int row, int field, const Value &v)
{
    if (row < 0 || field < 0 || field >= fieldCount())
        return false;
    // Converts the value to the field's type first; a refused value leaves the cell as it was.
    const auto fitted = fitToField(m_shared->fields[field], v);
    if (!fitted)
        return false;
    m_shared->columns[field].set(std::size_t(row), *fitted);
    // Every cursor sharing these rows sees its cached sort order go stale.
    ++m_shared->values;
    notify();
    return true;
}

bool Recordset::setValue(int field, const Value &v)
{
    return storeValue(currentRow(), field, v);
}

bool Recordset::setValue(const QString &field, const Value &v)
{
    return setValue(fieldIndex(field), v);
}

// --- editing

void Recordset::addNew()
{
    // Syncs before adding, and markSynced() after, so that a later sync does not append this row a
    // second time.
    sync();
    // An empty row: every field is null.
    m_shared->pushRow({});
    m_shared->deleted.push_back(false);
    ++m_shared->generation;
    // Goes at the end of this view whatever the sort or filter, and becomes the current row.
    m_view.push_back(int(m_shared->rowCount()) - 1);
    m_pos = int(m_view.size()) - 1;
    markSynced();
    notify();
}

void Recordset::update()
{
    // Rows are kept as soon as they are added and every value as soon as it is set.
}

void Recordset::deleteCurrent()
{
    const int row = currentRow();
    if (row < 0)
        return;
    // Left as a tombstone; other cursors drop it at their next sync.
    m_shared->deleted[std::size_t(row)] = true;
    ++m_shared->generation;
    // The cursor now stands on the row that followed, or past the end if the deleted row was last.
    m_view.erase(m_view.begin() + m_pos);
    if (m_pos >= int(m_view.size()))
        m_pos = kEof;
    markSynced();
    notify();
}

// Adds a row when `bookmark` is negative, otherwise replaces the stored row. It then moves the row
// to its sorted place in this view, or removes it from the view when the filter rejects it, and
// reports the move through `moving(from, to)`. Returns the stored index, or -1.
qint64 Recordset::putRow(qint64 bookmark, const Row &row, const Moving &moving)
{
    sync();
    Shared &s = *m_shared;
    // Refuses a bookmark past the stored rows or one that points to a deleted row.
    if (bookmark >= qint64(s.rowCount()) || (bookmark >= 0 && s.deleted[std::size_t(bookmark)]))
        return -1;
    const int current = m_pos >= 0 ? m_view[std::size_t(m_pos)] : -1;
    // Checked before the write, because the write bumps `values` and would make the order look
    // stale.
    const bool orderKept = !m_sort.empty() && orderValid();
    const SortColumns keys = sortColumns();
    int r = int(bookmark);
    if (bookmark < 0) {
        // A new stored row; other cursors take it at their end, this one places it.
        s.pushRow(row);
        s.deleted.push_back(false);
        ++s.generation;
        r = int(s.rowCount()) - 1;
    } else {
        const std::size_t given = std::min(row.size(), s.columns.size());
        for (std::size_t f = 0; f < s.columns.size(); ++f)
            s.columns[f].set(std::size_t(r), f < given ? row[f] : Value::null());
        ++s.values;
    }
    markSynced();
    if (orderKept) {
        // The kept order stays whole: only this row changed its place in it. A clone may
        // share it; then this cursor takes a copy of its own.
        if (m_order.use_count() > 1)
            m_order = std::make_shared<std::vector<int>>(*m_order);
        std::vector<int> &order = *m_order;
        // The row is removed and inserted again by binary search, which relies on the rest of the
        // order still being sorted.
        const auto old = std::find(order.begin(), order.end(), r);
        if (old != order.end())
            order.erase(old);
        order.insert(std::lower_bound(order.begin(), order.end(), r,
                                      [this, &keys](int a, int b) { return sortsBefore(keys, a, b); }),
                     r);
        // Marks the patched order as valid under the new counter.
        m_orderValues = s.values;
    }

    const auto at = std::find(m_view.begin(), m_view.end(), r);
    const int from = at == m_view.end() ? -1 : int(at - m_view.begin());
    int to = -1;
    if (!m_hasFilter || m_filter(RowView(*this, r))) {
        // Among the other visible rows, which stand in the order of the sort.
        const int others = int(m_view.size()) - (from >= 0 ? 1 : 0);
        // Indexes the view as if the row itself were absent: view [4,7,9] with r = 7 at from = 1
        // gives others = 2, other(0) = 4, other(1) = 9.
        const auto other = [&](int i) { return m_view[std::size_t(from >= 0 && i >= from ? i + 1 : i)]; };
        int lo = 0, hi = others;
        // A binary search that assumes the view is in sort order. With no sort keys, sortsBefore
        // compares stored indexes, so the row goes into stored order.
        while (lo < hi) {
            const int mid = lo + (hi - lo) / 2;
            if (sortsBefore(keys, other(mid), r))
                lo = mid + 1;
            else
                hi = mid;
        }
        to = lo;
    }
    // Called before the view changes, so the caller sees the old indexes; -1 means "not in the
    // view" on either side.
    if (moving)
        moving(from, to);
    if (from >= 0)
        m_view.erase(m_view.begin() + from);
    if (to >= 0)
        m_view.insert(m_view.begin() + to, r);

    if (current == r) {
        // The cursor follows its row. If the filter removed the row, the cursor stays on the row
        // that took its place, or goes past the end.
        m_pos = to >= 0 ? to : (from < int(m_view.size()) ? from : kEof);
    } else if (current >= 0) {
        // Another current row is shifted for the removal first, then for the insertion, which is
        // indexed in the view after the removal.
        if (from >= 0 && from < m_pos)
            --m_pos;
        if (to >= 0 && to <= m_pos)
            ++m_pos;
    } else if (m_view.size() == 1 && to == 0) {
        m_pos = 0;  // as an appended row in a set that showed none
    }
    notify();
    return r;
}

void Recordset::appendRow(const Row &row)
{
    m_shared->pushRow(row);
    rowAppended();
}

void Recordset::rowAppended()
{
    // The row's cells are in place; it counts from now on.
    sync();
    const bool wasEmpty = m_view.empty();
    // Pushing the tombstone flag makes the row count, so every column must already hold a cell for
    // it.
    m_shared->deleted.push_back(false);
    ++m_shared->generation;
    ++m_shared->values;
    m_view.push_back(int(m_shared->rowCount()) - 1);
    // The first row becomes current only when the view was empty; otherwise the position stays.
    if (wasEmpty)
        m_pos = 0;
    markSynced();
    notify();
}

void Recordset::RowWriter::value(const Value &v)
{
    // Values past the last field are dropped.
    if (m_next < m_rs.fieldCount())
        m_rs.m_shared->columns[std::size_t(m_next++)].push(v);
}

void Recordset::RowWriter::utf8Text(QByteArrayView utf8)
{
    if (m_next < m_rs.fieldCount())
        m_rs.m_shared->columns[std::size_t(m_next++)].pushUtf8(utf8);
}

void Recordset::RowWriter::finish()
{
    // Fields not written get null, and the writer starts again at field 0 for the next row.
    while (m_next < m_rs.fieldCount())
        m_rs.m_shared->columns[std::size_t(m_next++)].push(Value::null());
    m_next = 0;
    m_rs.rowAppended();
}

// --- ordering, searching, filtering

bool Recordset::orderValid() const { return m_order && m_orderValues == m_shared->values; }

Recordset::SortColumns Recordset::sortColumns() const
{
    SortColumns keys;
    for (const SortKey &k : m_sort)
        keys.emplace_back(fieldIndex(k.field), k.descending);
    return keys;
}

bool Recordset::sortsBefore(const SortColumns &keys, int a, int b) const
{
    const auto &columns = m_shared->columns;
    for (const auto &[field, descending] : keys) {
        // Descending negates a key's result. Ties fall back to the stored index, so the order is
        // total: equal rows 3 and 8 put 3 first even under descending keys.
        int c = columns[std::size_t(field)].compare(std::size_t(a), std::size_t(b));
        if (descending)
            c = -c;
        if (c != 0)
            return c < 0;
    }
    return a < b;
}

void Recordset::rebuildView()
{
    const auto &deleted = m_shared->deleted;
    // The cached order is rebuilt only when it is missing or stale.
    if (!m_sort.empty() && !orderValid()) {
        // Every stored row, so that the next filter only walks it.
        const SortColumns keys = sortColumns();
        std::vector<int> order;
        order.reserve(deleted.size());
        for (std::size_t r = 0; r < deleted.size(); ++r) {
            if (!deleted[r])
                order.push_back(int(r));
        }
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return sortsBefore(keys, a, b); });
        // A new vector: clones that held the old order keep it.
        m_order = std::make_shared<std::vector<int>>(std::move(order));
        m_orderValues = m_shared->values;
    }
    // The filter looks at the rows in the order they are stored, which the memory
    // holding them follows; the sorted order only picks out those it let through.
    std::vector<char> shown;
    if (m_hasFilter) {
        shown.assign(deleted.size(), 0);
        // The predicate runs once for each live stored row.
        for (std::size_t r = 0; r < deleted.size(); ++r)
            shown[r] = !deleted[r] && m_filter(RowView(*this, int(r)));
    }
    const auto visible = [&](int r) { return m_hasFilter ? shown[std::size_t(r)] != 0 : !deleted[std::size_t(r)]; };
    m_view.clear();
    if (m_sort.empty()) {
        for (std::size_t r = 0; r < deleted.size(); ++r) {
            if (visible(int(r)))
                m_view.push_back(int(r));
        }
    } else {
        for (int r : *m_order) {
            if (visible(r))
                m_view.push_back(r);
        }
    }
    markSynced();
}

void Recordset::sort(const std::vector<SortKey> &keys)
{
    const int current = currentRow();
    std::vector<SortKey> sort;
    for (const SortKey &k : keys) {
        if (fieldIndex(k.field) >= 0)
            sort.push_back(k);
    }
    // Keys naming unknown fields are dropped; changed keys throw away the cached order.
    if (sort != m_sort)
        m_order.reset();
    m_sort = std::move(sort);
    rebuildView();
    if (current >= 0)
        m_pos = visibleRowOf(current);
    else if (m_view.empty())
        m_pos = kBof;
    notify();
}

const std::vector<Recordset::SortKey> &Recordset::sortKeys() const { return m_sort; }

std::vector<Recordset::SortKey> Recordset::parseSort(const QString &spec)
{
    std::vector<SortKey> keys;
    // "[Last Name] DESC, City" gives (Last Name, descending) and (City, ascending). Brackets allow
    // blanks in a name. Items with no closing bracket, an empty name or a word other than ASC or
    // DESC (as in "City DOWN") are skipped.
    for (const QString &part : spec.split(QLatin1Char(','))) {
        QString item = part.trimmed();
        QString name;
        if (item.startsWith(QLatin1Char('['))) {
            const int close = item.indexOf(QLatin1Char(']'));
            if (close < 0)
                continue;
            name = item.mid(1, close - 1).trimmed();
            item = item.mid(close + 1).trimmed();
        } else {
            const int blank = item.indexOf(QLatin1Char(' '));
            name = blank < 0 ? item : item.left(blank);
            item = blank < 0 ? QString() : item.mid(blank + 1).trimmed();
        }
        if (name.isEmpty())
            continue;
        SortKey key{name, false};
        if (item.compare(QLatin1String("DESC"), Qt::CaseInsensitive) == 0)
            key.descending = true;
        else if (!item.isEmpty() && item.compare(QLatin1String("ASC"), Qt::CaseInsensitive) != 0)
            continue;
        keys.push_back(key);
    }
    return keys;
}

bool Recordset::find(const Predicate &p)
{
    sync();
    // Searches from the current row inclusive, or from the first row when before it; a miss leaves
    // the cursor past the end.
    for (int i = std::max(m_pos, 0); i < int(m_view.size()); ++i) {
        if (p(RowView(*this, m_view[i]))) {
            m_pos = i;
            return true;
        }
    }
    m_pos = kEof;
    return false;
}

void Recordset::setFilter(const Predicate &p)
{
    sync();
    m_filter = p;
    // An empty predicate clears the filter.
    m_hasFilter = bool(p);
    rebuildView();
    // The position always resets to the first row, or to BOF when nothing is shown.
    m_pos = m_view.empty() ? kBof : 0;
    notify();
}

void Recordset::clearFilter()
{
    setFilter(Predicate());
}

bool Recordset::isFiltered() const { return m_hasFilter; }

// --- copies

Recordset Recordset::clone() const
{
    // Syncs first, then copies the cursor; the copy shares the rows, the listeners and the cached
    // order.
    sync();
    return *this;
}

// Builds independent rows holding only the visible rows, in view order, with no tombstones. The
// copy has no listeners, sort keys or filter, and its cursor stands on the first row.
Recordset Recordset::copy() const
{
    sync();
    Recordset out;
    // The same fields: their look-up tables are shared rather than built again.
    out.m_shared->fields = m_shared->fields;
    out.m_shared->index = m_shared->index;
    out.m_shared->exact = m_shared->exact;
    out.m_shared->columns.resize(m_shared->columns.size());
    for (std::size_t f = 0; f < m_shared->columns.size(); ++f) {
        for (int r : m_view)
            out.m_shared->columns[f].pushFrom(m_shared->columns[f], std::size_t(r));
    }
    out.m_shared->deleted.assign(m_view.size(), false);
    out.m_shared->generation = 1;
    out.rebuildView();
    out.moveFirst();
    return out;
}

// --- files

bool Recordset::save(const QString &path, QString *error) const
{
    return RecordsetFile::write(*this, path, error);
}

std::optional<Recordset> Recordset::open(const QString &path, QString *error)
{
    return RecordsetFile::read(path, error);
}

// --- raw access

Value Recordset::valueAt(int visibleRow, int field) const
{
    const qint64 row = bookmarkAt(visibleRow);
    if (row < 0 || field < 0 || field >= fieldCount())
        return Value::null();
    return m_shared->columns[field].get(std::size_t(row));
}

bool Recordset::setValueAt(int visibleRow, int field, const Value &v)
{
    // An out-of-range visible row gives -1, which storeValue refuses.
    return storeValue(int(bookmarkAt(visibleRow)), field, v);
}

qint64 Recordset::bookmarkAt(int visibleRow) const
{
    sync();
    if (visibleRow < 0 || visibleRow >= int(m_view.size()))
        return -1;
    return m_view[visibleRow];
}

// --- listeners

int Recordset::subscribe(Listener onReset)
{
    // Tokens start at 1 and are never reused.
    const int token = m_shared->nextToken++;
    m_shared->listeners.emplace(token, std::move(onReset));
    return token;
}

void Recordset::unsubscribe(int token)
{
    m_shared->listeners.erase(token);
}

void Recordset::notify() const
{
    // A listener may subscribe or unsubscribe (itself or others) while being told.
    std::vector<int> tokens;
    // Iterates over a snapshot of the tokens. Each listener is copied before the call, so it
    // survives unsubscribing itself.
    for (const auto &entry : m_shared->listeners)
        tokens.push_back(entry.first);
    for (int token : tokens) {
        const auto it = m_shared->listeners.find(token);
        if (it == m_shared->listeners.end())
            continue;
        const Listener listener = it->second;
        if (listener)
            listener();
    }
}

// --- RowView

Value Recordset::RowView::at(int field) const
{
    const Shared &s = *m_rs.m_shared;
    // Null for a row out of range, a deleted row or an unknown field.
    if (m_row < 0 || m_row >= int(s.rowCount()) || field < 0 || field >= m_rs.fieldCount() || s.deleted[m_row])
        return Value::null();
    return s.columns[field].get(std::size_t(m_row));
}

QStringView Recordset::RowView::text(int field) const
{
    const Shared &s = *m_rs.m_shared;
    // Casting to size_t turns negative indexes into huge ones, so one comparison rejects both
    // ends.
    if (std::size_t(m_row) >= s.deleted.size() || std::size_t(field) >= s.columns.size()
        || s.deleted[std::size_t(m_row)])
        return {};
    return s.columns[std::size_t(field)].text(std::size_t(m_row));
}

Value Recordset::RowView::operator[](const QString &field) const
{
    return at(m_rs.fieldIndex(field));
}
