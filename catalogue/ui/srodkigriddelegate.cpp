/*
 * Turns a cell's Value into the text of one of three number formats and right-aligns it;
 * initStyleOption reads the raw Value through ValueRole, not the model's display text, so each
 * column's delegate alone decides how its numbers look.
 */
#include "catalogue/ui/srodkigriddelegate.h"
#include "platform/recordset/recordsetmodel.h"
#include "shell/functions.h"

QString SrodkiGridDelegate::text(Format format, const Value &v)
{
    if (v.isNothing())
        return QString();
    const std::optional<Decimal> d = v.toDecimal();
    // A value that is not a number falls back to its plain text.
    if (!d)
        return Functions::NzStr(v);
    switch (format) {
    case Format::Kwota:
        return Functions::FormatKwota(Value(*d)) + QStringLiteral(" zł");
    case Format::Procent:
        return d->toFixed(2, QLatin1Char(','));
    case Format::Ilosc:
        return d->normalized().toString().replace(QLatin1Char('.'), QLatin1Char(','));
    }
    return QString();
}

void SrodkiGridDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    option->text = text(m_format, index.data(RecordsetModel::ValueRole).value<Value>());
    option->displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
}
