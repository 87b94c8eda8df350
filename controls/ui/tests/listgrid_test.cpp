#include "controls/ui/listgrid.h"

#include "platform/recordset/recordsetmodel.h"
#include "testsupport/uitest.h"
#include <QHeaderView>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A grid over a long list: the column is fitted to what the rows in view show; a long
// text further down neither widens it nor makes every reset measure the whole list.
TEST(ListGridFit, FitsAColumnToTheRowsInView)
{
    struct Case {
        const char *what;
        int longRow;  // the row holding a long text
        bool widened;
    };
    const QString longText(120, QLatin1Char('W'));
    for (const Case &c : {Case{"in view", 1, true}, Case{"far below the view", 600, false}}) {
        auto rs = std::make_shared<Recordset>(std::vector<Field>{{QStringLiteral("Nazwa"), FieldType::Text, 0}});
        for (int r = 0; r < 2000; ++r)
            rs->appendRow({Value(r == c.longRow ? longText : QStringLiteral("Kula"))});
        rs->moveFirst();
        RecordsetModel model(rs);
        QTableView grid;
        grid.setModel(&model);
        grid.resize(400, 300);
        grid.show();
        ASSERT_TRUE(testsupport::exposed(grid));
        listgrid::fitSection(grid, 0, 50);
        const int longWidth = grid.fontMetrics().horizontalAdvance(longText);
        EXPECT_EQ(grid.horizontalHeader()->sectionSize(0) >= longWidth, c.widened) << c.what;
    }
}

}  // namespace
