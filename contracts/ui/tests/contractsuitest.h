#pragma once
// Helpers for driving the contract windows headless on a migrated database holding the
// test message's contract (finding a control and the shown captions are testsupport's).
#include "contracts/tests/contractsdb.h"
#include "contracts/tests/kwlfixture.h"
#include "contracts/umowaimport.h"
#include <QHeaderView>
#include <QString>
#include <QStringList>
#include <QTableView>
#include <gtest/gtest.h>

namespace contractsuitest {

// The texts the grid shows in the column of the caption, top to bottom; unlike
// testsupport::column a hidden column of the same caption is passed over.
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
    ASSERT_TRUE(import.CheckXMLHead(path, QStringLiteral("SWD-77"), header, msg)) << msg.toStdString();
    ASSERT_TRUE(import.ImportXML(path, header, msg)) << msg.toStdString();
}

}  // namespace contractsuitest
