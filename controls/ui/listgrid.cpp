/*
 * Lays a QTableView over a RecordsetModel from a table of Column entries. layout hides every
 * field, then shows the named ones, moves them into column order, and sets their captions and
 * widths through fitSection. fitSection sizes a column from the rows in view and
 * fitSectionToAllRows from every row, and both keep the last section stretching. noRows builds an
 * empty recordset with the columns' fields, and showCurrentRow follows the model's current row.
 */
#include "controls/ui/listgrid.h"
#include "platform/recordset/recordsetmodel.h"
#include <QAbstractItemDelegate>
#include <QHeaderView>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <algorithm>

namespace listgrid {

void layout(QTableView &grid, RecordsetModel &model, std::span<const Column> columns,
            const std::function<int(int)> &px, const std::function<QString(const QString &)> &caption)
{
    const std::shared_ptr<Recordset> &rs = model.recordset();
    if (!rs)
        return;
    QHeaderView *header = grid.horizontalHeader();
    // Hiding every field first leaves hidden each field the columns don't name. A column whose
    // field is not in the list is skipped and takes no visual slot, so the shown columns stay
    // packed in table order.
    for (int i = 0; i < rs->fieldCount(); ++i)
        header->setSectionHidden(i, true);
    int visual = 0;
    for (const Column &c : columns) {
        const int logical = rs->fieldIndex(QLatin1String(c.field));
        if (logical < 0)
            continue;
        header->setSectionHidden(logical, false);
        header->moveSection(header->visualIndex(logical), visual++);
        const QString text = QString::fromUtf8(c.caption);
        model.setCaption(logical, caption ? caption(text) : text);
        fitSection(grid, logical, px(c.width));
    }
}

std::shared_ptr<Recordset> noRows(std::span<const Column> columns)
{
    std::vector<Field> fields;
    for (const Column &c : columns)
        fields.push_back(Field{QLatin1String(c.field)});
    return std::make_shared<Recordset>(std::move(fields));
}

void fitSection(QTableView &grid, int logical, int width)
{
    QHeaderView *header = grid.horizontalHeader();
    header->setStretchLastSection(true);
    // The item view measures as many rows as the header's precision allows (a thousand by
    // default, for every column and every reset of a long list); the rows a user sees are
    // what must not be cut.
    const QHeaderView *rows = grid.verticalHeader();
    // With a 400-pixel viewport and 30-pixel rows, 400/30 + 1 = 14 rows are measured.
    header->setResizeContentsPrecision(
        std::max(1, grid.viewport()->height() / std::max(1, rows->defaultSectionSize()) + 1));
    const int contents = static_cast<QAbstractItemView &>(grid).sizeHintForColumn(logical);
    // The widest of the asked width, the caption's size hint and the measured contents wins.
    header->resizeSection(logical, std::max({width, header->sectionSizeHint(logical), contents}));
}

void fitSectionToAllRows(QTableView &grid, int logical, int width)
{
    QHeaderView *header = grid.horizontalHeader();
    header->setStretchLastSection(true);
    const QAbstractItemModel *model = grid.model();
    int widest = std::max(width, header->sectionSizeHint(logical));
    QStyleOptionViewItem option;
    option.initFrom(&grid);
    option.font = grid.font();
    // Each row is measured by the cell's own delegate, so the work grows with the length of the
    // list.
    for (int row = 0; model && row < model->rowCount(); ++row) {
        const QModelIndex index = model->index(row, logical);
        widest = std::max(widest, grid.itemDelegateForIndex(index)->sizeHint(option, index).width());
    }
    header->resizeSection(logical, widest);
}

void showCurrentRow(QTableView &grid, const RecordsetModel &model, int visualColumn)
{
    const int row = model.currentRow();
    if (row < 0)
        return;
    // The visual column is turned into the logical one, since layout has moved the sections.
    const QModelIndex index = model.index(row, grid.horizontalHeader()->logicalIndex(visualColumn));
    grid.setCurrentIndex(index);
    grid.scrollTo(index);
}

}  // namespace listgrid
