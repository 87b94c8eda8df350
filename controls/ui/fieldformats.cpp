/*
 * A delegate that looks up the field under each cell by its lower-cased name and, when a format is
 * set for it, replaces the cell's text and horizontal alignment. of installs it on a grid once,
 * and set fills its table.
 */
#include "controls/ui/fieldformats.h"
#include "platform/recordset/recordsetmodel.h"
#include <QTableView>

namespace listgrid {

FieldFormats &FieldFormats::of(QTableView &grid)
{
    // A grid that already has these formats keeps them; any other delegate the grid has is
    // replaced.
    if (auto *own = qobject_cast<FieldFormats *>(grid.itemDelegate()))
        return *own;
    auto *formats = new FieldFormats(&grid);
    grid.setItemDelegate(formats);
    return *formats;
}

FieldFormats &FieldFormats::set(const QString &field, Format format, Qt::Alignment alignment)
{
    m_formats.insert(field.toLower(), Entry{std::move(format), alignment});
    return *this;
}

void FieldFormats::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    // The base fills the option first, so a cell without a format keeps everything the model
    // gives; the alignment set below always adds vertical centring.
    QStyledItemDelegate::initStyleOption(option, index);
    const auto *model = qobject_cast<const RecordsetModel *>(index.model());
    if (!model || !model->recordset() || index.column() >= model->recordset()->fieldCount())
        return;
    const auto found = m_formats.constFind(model->recordset()->fields()[index.column()].name.toLower());
    if (found == m_formats.constEnd())
        return;
    option->text = found->format(index.data(RecordsetModel::ValueRole).value<Value>());
    option->displayAlignment = found->alignment | Qt::AlignVCenter;
}

}  // namespace listgrid
