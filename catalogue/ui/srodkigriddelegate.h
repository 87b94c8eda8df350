#pragma once
// How the item grids show their number columns: a price limit as money ("1 234,50 zł",
// digit groups split by a non-breaking space), a refund with two decimals ("70,00"), a
// quantity as stored without trailing zeros ("2,5"); an empty or null value shows
// nothing. Numbers stand right-aligned.
#include "platform/value/value.h"
#include <QStyledItemDelegate>

class SrodkiGridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    enum class Format { Kwota, Procent, Ilosc };

    SrodkiGridDelegate(Format format, QObject *parent) : QStyledItemDelegate(parent), m_format(format) {}

    static QString text(Format format, const Value &v);
    Format format() const { return m_format; }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    Format m_format;
};
