#pragma once
// Helpers for driving the contract windows headless on a migrated database holding the
// test message's contract.
#include "contracts/tests/contractsdb.h"
#include "contracts/tests/kwlfixture.h"
#include "contracts/umowaimport.h"
#include <QHeaderView>
#include <QString>
#include <QStringList>
#include <QTableView>
#include <QWidget>
#include <gtest/gtest.h>

namespace contractsuitest {

template <typename T> T *child(const QWidget &w, const char *name)
{
    T *c = w.findChild<T *>(QLatin1String(name));
    if (!c)
        ADD_FAILURE() << "no control " << name;
    return c;
}

// The captions of the shown columns, left to right.
inline QStringList shownCaptions(const QTableView &grid)
{
    QStringList out;
    const QHeaderView *h = grid.horizontalHeader();
    for (int visual = 0; visual < h->count(); ++visual) {
        const int logical = h->logicalIndex(visual);
        if (!h->isSectionHidden(logical))
            out << grid.model()->headerData(logical, Qt::Horizontal).toString();
    }
    return out;
}

// The texts the grid shows in the column of the caption, top to bottom.
inline QStringList column(const QTableView &grid, const QString &caption)
{
    QStringList out;
    const QAbstractItemModel *m = grid.model();
    const QHeaderView *h = grid.horizontalHeader();
    for (int c = 0; c < m->columnCount(); ++c) {
        if (h->isSectionHidden(c) || m->headerData(c, Qt::Horizontal).toString() != caption)
            continue;
        for (int r = 0; r < m->rowCount(); ++r)
            out << m->index(r, c).data().toString();
    }
    return out;
}

// Stands the grid on the row whose column shows the text.
inline void goTo(QTableView &grid, const QString &caption, const QString &text)
{
    const int row = int(column(grid, caption).indexOf(text));
    ASSERT_GE(row, 0) << text.toStdString();
    const QHeaderView *h = grid.horizontalHeader();
    grid.setCurrentIndex(grid.model()->index(row, h->logicalIndex(0)));
}

// Imports the message as the contract list window would, answering yes.
inline void importKwl(contractstest::ContractsDb &db, const contractstest::Kwl &kwl)
{
    const QString path = db.file(QStringLiteral("fixture.kwl"));
    ASSERT_TRUE(kwl.write(path));
    UmowaImport import;
    umowaProps header;
    QString msg;
    ASSERT_TRUE(import.CheckXMLHead(path, QString(), header, msg)) << msg.toStdString();
    ASSERT_TRUE(import.ImportXML(path, header, msg)) << msg.toStdString();
}

}  // namespace contractsuitest
