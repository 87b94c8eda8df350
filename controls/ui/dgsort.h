#pragma once
// Click-to-sort columns for a list grid bound to a RecordsetModel: a click on a column
// header sorts the grid's recordset on that column's field, a second click on the same
// field reverses the order, a click on another column keeps the direction. The header's
// own sort indicator marks the sorted column. The current row stays on its record.
//
// A list window creates one per grid, gives it the grid, may ask a first sort (also
// before the grid is bound: it takes effect at the first refresh) and calls
// Sortowanie(SortColRefresh, loading) after every rebinding, so a chosen sort survives
// reloads and searches. Nothing here shows a message: a sort that cannot be done is
// dropped and the grid stays as it was.
#include <QObject>
#include <QPointer>
#include <QString>

class QTableView;
class RecordsetModel;

class DGSort : public QObject {
    Q_OBJECT
public:
    static constexpr int SortColRefresh = -2;  // re-read the remembered column's field, sort again
    static constexpr int SortColReapply = -1;  // sort again with the remembered field and direction
    static constexpr int SortAscending = 0;
    static constexpr int SortDescending = 1;  // any value but 0 sorts descending

    explicit DGSort(QObject *parent = nullptr);

    // The grid to sort; its header clicks sort from now on. The view's own sorting is
    // switched off so that only this sorter orders the rows, and a header click no
    // longer selects the column.
    void setDataGrid(QTableView *grid);
    void setSortDirection(int direction) { m_direction = direction; }

    // A sort request: a column index of the grid, SortColRefresh or SortColReapply.
    // With `loading` the recordset's position is left where the sort put it; otherwise
    // the row current before the sort is made current again.
    void Sortowanie(int ColIndex, bool loading);

    // What the sorter remembers.
    int sortColumn() const { return m_sortColumn; }
    QString sortField() const { return m_sortField; }
    int sortDirection() const { return m_direction; }
    QString sortExpression() const { return m_sortExpression; }
    bool isSorted() const { return m_sorted; }

private:
    QPointer<QTableView> m_grid;
    int m_sortColumn = 0;
    QString m_sortField;
    int m_direction = SortAscending;
    QString m_sortExpression;
    bool m_sorted = false;
    // What the header shows; the header flips its indicator on every click by itself.
    bool m_arrowShown = false;

    RecordsetModel *model() const;
    QString fieldOf(int column) const;
    void headerClicked(int column);
    void ShowArrow();
    void syncIndicator();
};
