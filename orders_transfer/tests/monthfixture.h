#pragma once
// One month of orders (March 2009) that covers the cases of the transfer message and
// the listings: several branches, a deleted order, an order without positions, supply
// periods with and without a length, trade products and amounts of every kind, Polish
// letters, markup characters, a character outside Windows-1250 and a control character.
#include "orders_transfer/tests/transferdb.h"
#include <QByteArray>
#include <QString>
#include <vector>

namespace transfertest {

struct MonthFixture {
    std::vector<int> branch01;  // ids of the orders of branch "01", in the order of their date
    int otherBranch = 0;        // an order of branch "02"
};

// Fills the month into the database (branch "01" is the sending one); the catalogue gets
// the items of the positions, so that the listing lists them.
MonthFixture fillMonth(TransferDb &db);

// The golden file's bytes, or, with DZ_UPDATE_GOLDEN set in the environment, writes
// `actual` as the new golden file and gives it back.
QByteArray golden(const QString &name, const QByteArray &actual);

}  // namespace transfertest
