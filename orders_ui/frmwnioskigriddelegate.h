#pragma once
// How the order grids show a column: money as "1 234,50 zł", dates as "yyyy-MM-dd", a
// quantity with an empty cell for zero, anything else as stored; each column with its
// own alignment. An empty or null value shows nothing.
#include "platform/value/value.h"
#include <QStyledItemDelegate>

class frmWnioskiGridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    enum class Format { Tekst, Kwota, Data, IloscBezZera };

    frmWnioskiGridDelegate(Format format, Qt::Alignment alignment, QObject *parent)
        : QStyledItemDelegate(parent), m_format(format), m_alignment(alignment)
    {
    }

    static QString text(Format format, const Value &v);

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    Format m_format;
    Qt::Alignment m_alignment;
};
