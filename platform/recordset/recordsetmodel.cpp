/*
 * Presents the visible rows of a shared Recordset as a Qt table, with field names as headers
 * unless a caption overrides them. The model subscribes to the set and resets itself when the set
 * reports a change made elsewhere. m_ownChange suppresses that reset while the model makes a
 * change itself, so it can announce that change precisely instead. Sorting goes through the set,
 * and persistent indexes are kept by bookmark. putRow turns the set's moving callback into Qt's
 * begin/end row signals.
 */
#include "platform/recordset/recordsetmodel.h"

#include <QHash>

RecordsetModel::RecordsetModel(std::shared_ptr<Recordset> rs, QObject *parent)
    : QAbstractTableModel(parent), m_rs(std::move(rs))
{
    attach();
}

// Unsubscribes so the listener, which captures this, is never called after the model is gone.
RecordsetModel::~RecordsetModel()
{
    detach();
}

void RecordsetModel::attach()
{
    if (!m_rs)
        return;
    // Any change the set reports, through any clone, resets the model unless this model is making
    // it.
    m_token = m_rs->subscribe([this] {
        if (m_ownChange)
            return;
        // The set has already changed when it tells; a reset is the honest answer.
        beginResetModel();
        endResetModel();
    });
}

void RecordsetModel::detach()
{
    if (m_rs && m_token)
        m_rs->unsubscribe(m_token);
    // Zero means no subscription, so a second detach does nothing.
    m_token = 0;
}

void RecordsetModel::setRecordset(std::shared_ptr<Recordset> rs)
{
    // The old set is dropped inside the reset, and captions are cleared because they were set by
    // column for the old set.
    beginResetModel();
    detach();
    m_rs = std::move(rs);
    m_captions.clear();
    attach();
    endResetModel();
}

void RecordsetModel::setCaption(int column, const QString &caption)
{
    if (column < 0 || column >= columnCount())
        return;
    // Pads with empty captions; an empty caption makes headerData fall back to the field name.
    while (m_captions.size() <= column)
        m_captions.append(QString());
    m_captions[column] = caption;
    emit headerDataChanged(Qt::Horizontal, column, column);
}

bool RecordsetModel::setCaption(const QString &field, const QString &caption)
{
    const int column = m_rs ? m_rs->fieldIndex(field) : -1;
    if (column < 0)
        return false;
    setCaption(column, caption);
    return true;
}

int RecordsetModel::rowCount(const QModelIndex &parent) const
{
    return (parent.isValid() || !m_rs) ? 0 : m_rs->recordCount();
}

int RecordsetModel::columnCount(const QModelIndex &parent) const
{
    return (parent.isValid() || !m_rs) ? 0 : m_rs->fieldCount();
}

QVariant RecordsetModel::data(const QModelIndex &index, int role) const
{
    if (!m_rs || !checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const Value v = m_rs->valueAt(index.row(), index.column());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        // Display and edit both give the display text; an editor that needs the typed value asks
        // for ValueRole.
        return v.toDisplayString();
    case ValueRole:
        return QVariant::fromValue(v);
    case Qt::TextAlignmentRole:
        // Numbers align right; other kinds keep the view's default alignment.
        if (v.isNumeric())
            return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
        return {};
    default:
        return {};
    }
}

QVariant RecordsetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || !m_rs)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (section < 0 || section >= m_rs->fieldCount())
        return {};
    if (section < m_captions.size() && !m_captions[section].isEmpty())
        return m_captions[section];
    return m_rs->fields()[section].name;
}

Qt::ItemFlags RecordsetModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    // Every valid cell is editable once editing is on; whether the value fits is decided in
    // setData.
    if (m_editable && index.isValid())
        f |= Qt::ItemIsEditable;
    return f;
}

bool RecordsetModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!m_editable || !m_rs || (role != Qt::EditRole && role != ValueRole)
        || !checkIndex(index, CheckIndexOption::IndexIsValid))
        return false;
    Value v;
    // Only a Value, or a plain QString for a Text field, is taken; any other QVariant type is
    // refused instead of converted.
    if (value.metaType() == QMetaType::fromType<Value>())
        v = value.value<Value>();
    else if (value.metaType() == QMetaType::fromType<QString>()
             && m_rs->fields()[index.column()].type == FieldType::Text)
        v = Value(value.toString());
    else
        return false;
    // m_ownChange stops the listener from resetting the model for this edit, so the view keeps its
    // state and only this cell is announced.
    m_ownChange = true;
    const bool ok = m_rs->setValueAt(index.row(), index.column(), v);
    m_ownChange = false;
    if (ok)
        emit dataChanged(index, index);
    return ok;
}

void RecordsetModel::sort(int column, Qt::SortOrder order)
{
    // A negative column restores the natural order through an empty key list.
    if (!m_rs || column >= m_rs->fieldCount())
        return;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Persistent indexes are remembered by bookmark, because bookmarks survive the sort while row
    // numbers do not.
    const QModelIndexList before = persistentIndexList();
    std::vector<qint64> bookmarks;
    bookmarks.reserve(before.size());
    for (const QModelIndex &i : before)
        bookmarks.push_back(m_rs->bookmarkAt(i.row()));

    m_ownChange = true;
    if (column < 0)
        m_rs->sort({});
    else
        m_rs->sort({{m_rs->fields()[column].name, order == Qt::DescendingOrder}});
    m_ownChange = false;

    // A view keeps a few persistent indexes (its current row, a selection): looking each
    // up costs less than a table of every row of a long list.
    constexpr qsizetype kLookedUpAlone = 32;
    QHash<qint64, int> rowOf;
    // Above 32 indexes, one pass builds a table of every row; at 32 or fewer, each bookmark is
    // looked up alone with visibleRowOf.
    if (before.size() > kLookedUpAlone) {
        for (int r = 0; r < m_rs->recordCount(); ++r)
            rowOf.insert(m_rs->bookmarkAt(r), r);
    }
    QModelIndexList after;
    after.reserve(before.size());
    for (qsizetype i = 0; i < before.size(); ++i) {
        const int row =
            before.size() > kLookedUpAlone ? rowOf.value(bookmarks[i], -1) : m_rs->visibleRowOf(bookmarks[i]);
        // A bookmark that is no longer found gives an invalid index, which drops that persistent
        // index.
        after.append(row < 0 ? QModelIndex() : index(row, before[i].column()));
    }
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

// begin is called inside the putRow callback, before the rows change, and the matching end after
// putRow returns; the callback's to becomes the row that is reported.
int RecordsetModel::putRow(qint64 bookmark, const Recordset::Row &row)
{
    if (!m_rs)
        return -1;
    enum { Unchanged, Moved, Inserted, Removed } told = Unchanged;
    int shownAt = -1;
    m_ownChange = true;
    const qint64 stored = m_rs->putRow(bookmark, row, [&](int from, int to) {
        shownAt = to;
        if (from >= 0 && to >= 0) {
            // Qt counts the destination among the rows as they stand before the move.
            if (from != to && beginMoveRows({}, from, from, {}, to > from ? to + 1 : to))
                told = Moved;
        } else if (to >= 0) {
            beginInsertRows({}, to, to);
            told = Inserted;
        } else if (from >= 0) {
            beginRemoveRows({}, from, from);
            told = Removed;
        }
    });
    m_ownChange = false;
    if (told == Moved)
        endMoveRows();
    else if (told == Inserted)
        endInsertRows();
    else if (told == Removed)
        endRemoveRows();
    // The whole row is announced, since putRow may have written any of its cells whether it moved
    // or not.
    if (stored >= 0 && shownAt >= 0)
        emit dataChanged(index(shownAt, 0), index(shownAt, columnCount() - 1));
    // The visible row of the stored row, or -1 when it is hidden or the bookmark named no stored
    // row.
    return stored >= 0 ? shownAt : -1;
}

int RecordsetModel::currentRow() const
{
    return m_rs ? m_rs->absolutePosition() : -1;
}

bool RecordsetModel::setCurrentRow(int row)
{
    // Out-of-range rows are refused here, where the set itself would move to EOF.
    if (!m_rs || row < 0 || row >= m_rs->recordCount())
        return false;
    m_rs->setAbsolutePosition(row);
    return true;
}

qint64 RecordsetModel::bookmarkAt(int row) const
{
    return m_rs ? m_rs->bookmarkAt(row) : -1;
}

int RecordsetModel::rowOfBookmark(qint64 bookmark) const
{
    return m_rs ? m_rs->visibleRowOf(bookmark) : -1;
}
