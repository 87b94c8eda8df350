#include "controls/ui/dgsort.h"

#include "platform/recordset/recordsetmodel.h"
#include <QHeaderView>
#include <QTableView>
#include <algorithm>

DGSort::DGSort(QObject *parent) : QObject(parent) {}

void DGSort::setDataGrid(QTableView *grid)
{
    if (m_grid)
        disconnect(m_grid->horizontalHeader(), nullptr, this, nullptr);
    m_grid = grid;
    if (!grid)
        return;
    grid->setSortingEnabled(false);
    QHeaderView *header = grid->horizontalHeader();
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(false);
    // A header click sorts; it does not select the column or move the current row there.
    QObject::disconnect(header, &QHeaderView::sectionPressed, grid, nullptr);
    QObject::disconnect(header, &QHeaderView::sectionEntered, grid, nullptr);
    connect(header, &QHeaderView::sectionClicked, this, &DGSort::headerClicked);
}

RecordsetModel *DGSort::model() const
{
    return m_grid ? qobject_cast<RecordsetModel *>(m_grid->model()) : nullptr;
}

QString DGSort::fieldOf(int column) const
{
    const RecordsetModel *m = model();
    if (!m || !m->recordset() || column < 0 || column >= m->recordset()->fieldCount())
        return QString();
    return m->recordset()->fields()[column].name;
}

void DGSort::headerClicked(int column)
{
    Sortowanie(column, false);
    syncIndicator();
}

void DGSort::Sortowanie(int ColIndex, bool loading)
{
    if (ColIndex == SortColRefresh) {
        if (!m_sorted)
            return;
        // The rebound grid may carry another field at the remembered column.
        m_sortField = fieldOf(m_sortColumn);
    } else if (ColIndex != SortColReapply) {
        m_sortColumn = ColIndex;
        const QString candidate = fieldOf(m_sortColumn);
        // A column that cannot be read yet (a first sort asked before binding) is not
        // "the same column again": it keeps the direction the window chose.
        if (!candidate.isEmpty() && candidate == m_sortField) {
            m_direction = m_direction == SortAscending ? SortDescending : SortAscending;
        } else {
            m_sortField = candidate;
        }
        m_sorted = true;
    }
    if (!m_sorted)
        return;
    const bool descending = m_direction != SortAscending;
    m_sortExpression = m_sortField + (descending ? QStringLiteral(" DESC") : QStringLiteral(" ASC"));

    RecordsetModel *m = model();
    if (!m || !m->recordset())
        return;  // remembered: the next refresh applies it
    const std::shared_ptr<Recordset> &rs = m->recordset();
    const int fieldColumn = rs->fieldIndex(m_sortField);
    if (m_sortField.isEmpty() || fieldColumn < 0)
        return;

    // The grid's current row, or the set's own when the grid has none (just rebound).
    const QModelIndex current = m_grid->currentIndex();
    const qint64 bookmark = current.isValid() ? m->bookmarkAt(current.row()) : rs->bookmark();

    m->sort(fieldColumn, descending ? Qt::DescendingOrder : Qt::AscendingOrder);
    if (!loading && bookmark >= 0) {
        const int row = m->rowOfBookmark(bookmark);
        if (row >= 0) {
            m->setCurrentRow(row);
            const int column = current.isValid() ? current.column() : std::max(m_grid->currentIndex().column(), 0);
            m_grid->setCurrentIndex(m->index(row, column));
            m_grid->scrollTo(m->index(row, column));
        }
    }
    ShowArrow();
}

void DGSort::ShowArrow()
{
    if (!m_sorted || !m_grid)
        return;
    m_arrowShown = true;
    syncIndicator();
}

void DGSort::syncIndicator()
{
    if (!m_grid)
        return;
    QHeaderView *header = m_grid->horizontalHeader();
    if (!m_arrowShown) {
        header->setSortIndicatorShown(false);
        return;
    }
    header->setSortIndicatorShown(true);
    header->setSortIndicator(m_sortColumn,
                             m_direction == SortAscending ? Qt::AscendingOrder : Qt::DescendingOrder);
}
