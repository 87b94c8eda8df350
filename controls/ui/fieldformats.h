#pragma once
// How a grid over a recordset model shows the cells of its fields. A format belongs to a
// field by its name, never to a column position: the same grid is bound in turn to lists
// holding their fields in different orders (a list without rows holds only the shown
// fields, the storage's rows those of its query), and each field keeps its own format.
#include "platform/value/value.h"
#include <QHash>
#include <QStyledItemDelegate>
#include <functional>

class QTableView;

namespace listgrid {

class FieldFormats : public QStyledItemDelegate {
    Q_OBJECT
public:
    using Format = std::function<QString(const Value &)>;

    // The grid's formats, installed as its delegate on first use and owned by the grid.
    static FieldFormats &of(QTableView &grid);

    // Shows the field (letter case ignored) through the format, aligned as given; a field
    // without a format shows the model's text.
    FieldFormats &set(const QString &field, Format format, Qt::Alignment alignment = Qt::AlignLeft);

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    explicit FieldFormats(QObject *parent) : QStyledItemDelegate(parent) {}

    struct Entry {
        Format format;
        Qt::Alignment alignment;
    };
    QHash<QString, Entry> m_formats;
};

}  // namespace listgrid
