#pragma once
// The grid of a list window over a recordset model: which fields it shows, in what
// order, how wide and under what captions, and the grid's cursor following the list's.
#include <QString>
#include <functional>
#include <memory>
#include <span>

class QTableView;
class Recordset;
class RecordsetModel;

namespace listgrid {

struct Column {
    const char *field;
    const char *caption;
    int width;  // in the window's own unit, turned into pixels by layout()'s `px`
};

// Shows the fields the columns name in their order, at their widths and under their
// captions (`caption` may change one); every other field of the list stays hidden.
// Nothing happens without a list.
void layout(QTableView &grid, RecordsetModel &model, std::span<const Column> columns,
            const std::function<int(int)> &px, const std::function<QString(const QString &)> &caption = {});
// Gives the column at least `width` pixels and as many as its caption and the texts of its
// rows need, so that nothing is cut while there is room; the last column takes what is left.
void fitSection(QTableView &grid, int logical, int width);

// A list without rows holding just the columns' fields: a grid with nothing to show yet
// still shows its captions, as it does over rows.
std::shared_ptr<Recordset> noRows(std::span<const Column> columns);

// The same over every row of the list, not only those in view: for a column of long texts
// that would otherwise be cut in the rows further down (the grid then scrolls sideways).
void fitSectionToAllRows(QTableView &grid, int logical, int width);

// Puts the grid's cursor on the list's current row, in the column standing at
// `visualColumn`, and brings it into view; nothing at BOF/EOF.
void showCurrentRow(QTableView &grid, const RecordsetModel &model, int visualColumn);

}  // namespace listgrid
