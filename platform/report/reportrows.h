#pragma once
// The rows a report prints, read a value at a time: a recordset's visible rows, or a
// loader's own compact form, so that a long report need not be copied into a recordset
// before its first page is shown.
#include "platform/recordset/recordset.h"
#include "platform/value/value.h"
#include <QDeadlineTimer>
#include <QString>

namespace report {

class Rows {
public:
    virtual ~Rows() = default;
    virtual int count() const = 0;
    // Case-insensitive, as a recordset's; -1 when there is no such field.
    virtual int fieldIndex(const QString &name) const = 0;
    // Null past the rows or for an unknown field.
    virtual Value value(int row, int field) const = 0;

    // A loader that reads the rest of its rows while the first pages are shown: the rows
    // that can be read so far, the first ones in order: at least the first row when there
    // is any, count() once all are there.
    virtual int ready() const { return count(); }
    // Reads on until the deadline has passed (at least a small step) or every row is
    // there; true then. The rows already there keep their values: the layout reads them
    // while the rest comes in.
    virtual bool readMore(QDeadlineTimer deadline) const
    {
        Q_UNUSED(deadline);
        return true;
    }
};

// The visible rows of a recordset, in their order (a clone: the caller's cursor stays).
class RecordsetRows : public Rows {
public:
    explicit RecordsetRows(const Recordset &rows) : m_rows(rows.clone()) {}
    int count() const override { return m_rows.recordCount(); }
    int fieldIndex(const QString &name) const override { return m_rows.fieldIndex(name); }
    Value value(int row, int field) const override { return m_rows.valueAt(row, field); }

private:
    Recordset m_rows;
};

}  // namespace report
