#pragma once
// A table model over a recordset for the grids: one row per visible row of the set,
// one column per field, in the set's own order (so a view's row i is the set's visible
// row i and absolutePosition() of the set maps straight onto it).
//
// The model holds the recordset by shared_ptr: the list class that loaded it keeps
// moving, filtering and editing the same object, and the model follows. Any change
// reported by the set (through it or through a clone sharing its rows) resets the
// model. Read-only unless setEditable(true).
#include "platform/recordset/recordset.h"
#include <QAbstractTableModel>
#include <QStringList>
#include <memory>

class RecordsetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // The typed value of a cell (a Value in the QVariant); editable models accept it back.
    static constexpr int ValueRole = Qt::UserRole + 1;

    explicit RecordsetModel(std::shared_ptr<Recordset> rs = {}, QObject *parent = nullptr);
    ~RecordsetModel() override;

    void setRecordset(std::shared_ptr<Recordset> rs);
    const std::shared_ptr<Recordset> &recordset() const { return m_rs; }

    // Captions shown in the header instead of the field names; an empty text puts the
    // field name back.
    void setCaption(int column, const QString &caption);
    bool setCaption(const QString &field, const QString &caption);  // false: no such field
    void setEditable(bool editable) { m_editable = editable; }
    bool isEditable() const { return m_editable; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // Edit role: a Value, or a text for a Text field. Refused when the set refuses it.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    // Sorts the set by the column's field; selections and the current index of views
    // stay on their rows.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    // Writes one stored row of the set (a new one for bookmark -1) and puts it where the
    // set's filter and sort place it (Recordset::putRow), telling the views of that row
    // alone: moved, shown, hidden or changed, never a reset, so what they hold of the
    // other rows stays. Returns the row's model row, -1 when it is not shown.
    int putRow(qint64 bookmark, const Recordset::Row &row);

    // --- view rows and the set's current row
    int currentRow() const;           // the set's current row as a model row, -1 at BOF/EOF
    bool setCurrentRow(int row);      // moves the set's cursor to the model row
    qint64 bookmarkAt(int row) const;  // -1 out of range
    int rowOfBookmark(qint64 bookmark) const;  // -1 when not shown

private:
    std::shared_ptr<Recordset> m_rs;
    int m_token = 0;
    bool m_editable = false;
    bool m_ownChange = false;  // the model's own edit or sort: no reset for it
    QStringList m_captions;

    void attach();
    void detach();
};
