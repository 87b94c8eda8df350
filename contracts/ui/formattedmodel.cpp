/*
 * Display text for a field with a registered format, matched by its lowercase name, comes from
 * that format; every other role, column or field falls back to RecordsetModel.
 */
#include "contracts/ui/formattedmodel.h"

QVariant FormattedModel::data(const QModelIndex &index, int role) const
{
    if (role == Qt::DisplayRole && index.isValid() && recordset()) {
        const auto &fields = recordset()->fields();
        if (index.column() < int(fields.size())) {
            const auto it = m_formats.constFind(fields[index.column()].name.toLower());
            if (it != m_formats.constEnd())
                return (*it)(recordset()->valueAt(index.row(), index.column()));
        }
    }
    return RecordsetModel::data(index, role);
}
