#pragma once
// A recordset model whose grid shows some fields through a display format of their own
// (a date as "yyyy-MM-dd", a branch code as its name, money with its currency sign).
// The typed value stays available under RecordsetModel::ValueRole.
#include "platform/recordset/recordsetmodel.h"
#include "platform/value/value.h"
#include <QHash>
#include <functional>

class FormattedModel : public RecordsetModel {
    Q_OBJECT
public:
    using Format = std::function<QString(const Value &)>;

    explicit FormattedModel(QObject *parent = nullptr) : RecordsetModel({}, parent) {}

    // The field (letter case ignored) is shown through the format.
    void setFormat(const QString &field, Format format) { m_formats.insert(field.toLower(), std::move(format)); }

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    QHash<QString, Format> m_formats;
};
