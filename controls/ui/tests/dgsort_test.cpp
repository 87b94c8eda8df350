/*
 * Tests DGSort on a real, shown QTableView over a RecordsetModel of three rows, which load as B2
 * A1 C3 with prices 30, 10 and 20. The tests drive it by mouse clicks on the header and by direct
 * Sortowanie calls. The fixture's helpers read back the visible order of codes, the current row
 * and the header's sort mark. Each test therefore checks what the user sees alongside
 * sortExpression and the recordset's own position.
 */
#include "controls/ui/dgsort.h"

#include "platform/recordset/recordsetmodel.h"
#include "testsupport/uitest.h"
#include <QHeaderView>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The rows are in an order no sort gives, so every sort visibly reorders them; moveFirst leaves
// the set on B2.
std::shared_ptr<Recordset> items()
{
    auto rs = std::make_shared<Recordset>(std::vector<Field>{
        {QStringLiteral("Kod"), FieldType::Text, 10},
        {QStringLiteral("Nazwa"), FieldType::Text, 50},
        {QStringLiteral("Cena"), FieldType::Decimal, 0}});
    rs->appendRow({Value("B2"), Value("Kula"), Value(Decimal(30))});
    rs->appendRow({Value("A1"), Value("Orteza"), Value(Decimal(10))});
    rs->appendRow({Value("C3"), Value("Aparat"), Value(Decimal(20))});
    rs->moveFirst();
    return rs;
}

// A list window's grid with its sorter.
class DGSortTest : public ::testing::Test {
protected:
    QTableView grid;
    RecordsetModel model;
    DGSort sorter;

    void SetUp() override
    {
        model.setRecordset(items());
        grid.setModel(&model);
        grid.resize(600, 300);
        grid.show();
        // Header clicks need a shown, laid-out header; the test stops here if the window never
        // appears.
        ASSERT_TRUE(testsupport::exposed(grid));
        // The sorter is attached last, once the grid already has its model and rows.
        sorter.setDataGrid(&grid);
    }

    void clickHeader(int column)
    {
        QHeaderView *h = grid.horizontalHeader();
        // sectionViewportPosition is already in viewport coordinates, so the click goes to the
        // header's viewport and lands mid-section.
        const QPoint at(h->sectionViewportPosition(column) + h->sectionSize(column) / 2, h->height() / 2);
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, at);
    }
    // The codes in the order the grid shows them.
    QString shown() const
    {
        QStringList codes;
        for (int r = 0; r < model.rowCount(); ++r)
            codes << model.data(model.index(r, 0)).toString();
        return codes.join(QLatin1Char(' '));
    }
    QString currentCode() const
    {
        return model.data(model.index(grid.currentIndex().row(), 0)).toString();
    }
    void makeCurrent(const QString &code)
    {
        for (int r = 0; r < model.rowCount(); ++r) {
            if (model.data(model.index(r, 0)).toString() == code) {
                // Column 1 is used on purpose: a later check confirms that the column also
                // survives a sort.
                grid.setCurrentIndex(model.index(r, 1));
                return;
            }
        }
        // FAIL() returns only from this helper; the calling test goes on but is already marked
        // failed.
        FAIL() << "no row " << code.toStdString();
    }
    // Which column the header marks, and how; -1 when it shows no mark.
    std::pair<int, Qt::SortOrder> arrow() const
    {
        const QHeaderView *h = grid.horizontalHeader();
        // The value -1 means no mark, so a grid that was never sorted compares unequal to any real
        // column.
        if (!h->isSortIndicatorShown())
            return {-1, Qt::AscendingOrder};
        return {h->sortIndicatorSection(), h->sortIndicatorOrder()};
    }
};

TEST_F(DGSortTest, SameColumnFlipsAnotherColumnKeepsTheDirection)
{
    EXPECT_EQ(shown(), QStringLiteral("B2 A1 C3"));
    EXPECT_EQ(arrow().first, -1);

    // Each click is checked against the shown order, the header mark and the expression. A column
    // that differs from the last one keeps the last direction. Cena descending gives B2 (30), C3
    // (20), A1 (10). Nazwa is Kula B2, Orteza A1 and Aparat C3, so descending gives A1 B2 C3.
    const struct {
        int column;
        const char *order;
        Qt::SortOrder arrow;
        const char *expression;
    } clicks[] = {
        {0, "A1 B2 C3", Qt::AscendingOrder, "Kod ASC"},     // first click: ascending
        {0, "C3 B2 A1", Qt::DescendingOrder, "Kod DESC"},   // the same column again
        {0, "A1 B2 C3", Qt::AscendingOrder, "Kod ASC"},     // and once more
        {0, "C3 B2 A1", Qt::DescendingOrder, "Kod DESC"},
        {2, "B2 C3 A1", Qt::DescendingOrder, "Cena DESC"},  // another column keeps descending
        {1, "A1 B2 C3", Qt::DescendingOrder, "Nazwa DESC"},
        {1, "C3 B2 A1", Qt::AscendingOrder, "Nazwa ASC"},
    };
    for (const auto &c : clicks) {
        clickHeader(c.column);
        // The expression is streamed into the failure message to show which click failed.
        EXPECT_EQ(shown(), QString::fromLatin1(c.order)) << c.expression;
        EXPECT_EQ(arrow(), std::make_pair(c.column, c.arrow)) << c.expression;
        EXPECT_EQ(sorter.sortExpression(), QString::fromLatin1(c.expression));
    }
}

TEST_F(DGSortTest, TheCurrentRowStaysOnItsRecord)
{
    makeCurrent(QStringLiteral("C3"));
    // After an ascending sort by Kod, C3 is last both before and after, so only the second,
    // descending click moves it to the top.
    clickHeader(0);  // C3 moves from the last row to the last row
    clickHeader(0);  // and to the first
    EXPECT_EQ(grid.currentIndex().row(), 0);
    EXPECT_EQ(currentCode(), QStringLiteral("C3"));
    EXPECT_EQ(grid.currentIndex().column(), 1);
    // The recordset's own position follows the current row too, not only the view.
    EXPECT_EQ(model.recordset()->value(QStringLiteral("Kod")).text(), QStringLiteral("C3"));

    makeCurrent(QStringLiteral("A1"));
    // Cena descending gives B2 30, C3 20 and A1 10, so A1 ends on row 2.
    clickHeader(2);  // Cena descending: A1 last
    EXPECT_EQ(grid.currentIndex().row(), 2);
    EXPECT_EQ(currentCode(), QStringLiteral("A1"));
}

TEST_F(DGSortTest, RefreshAfterRebindingReappliesTheSortAndKeepsTheRecord)
{
    // SortColRefresh before any column has been chosen leaves the rows and the header untouched.
    sorter.Sortowanie(DGSort::SortColRefresh, false);  // nothing chosen yet: nothing happens
    EXPECT_EQ(shown(), QStringLiteral("B2 A1 C3"));
    EXPECT_EQ(arrow().first, -1);

    clickHeader(1);
    clickHeader(1);  // Nazwa descending
    EXPECT_EQ(shown(), QStringLiteral("A1 B2 C3"));

    // The window reloads the list, binds it and puts the set on the record it remembered.
    auto reloaded = items();
    reloaded->appendRow({Value("D4"), Value("Stabilizator"), Value(Decimal(5))});
    reloaded->moveFirst();
    ASSERT_TRUE(reloaded->find([](const Recordset::RowView &r) { return r[QStringLiteral("Kod")].text() == QLatin1String("B2"); }));
    model.setRecordset(reloaded);
    // A newly bound recordset shows in load order; the sort is not reapplied by itself.
    EXPECT_EQ(shown(), QStringLiteral("B2 A1 C3 D4"));
    sorter.Sortowanie(DGSort::SortColRefresh, false);
    // The refresh reapplies Nazwa descending: Stabilizator, Orteza, Kula and Aparat give D4 A1 B2
    // C3, and the current row follows B2.
    EXPECT_EQ(shown(), QStringLiteral("D4 A1 B2 C3"));
    EXPECT_EQ(arrow(), std::make_pair(1, Qt::DescendingOrder));
    EXPECT_EQ(currentCode(), QStringLiteral("B2"));
    EXPECT_EQ(reloaded->value(QStringLiteral("Kod")).text(), QStringLiteral("B2"));
}

TEST_F(DGSortTest, LoadingLeavesTheSetWhereTheSortPutIt)
{
    clickHeader(0);
    makeCurrent(QStringLiteral("C3"));
    Recordset &rs = *model.recordset();
    // From here on, the recordset and the grid disagree on the current record.
    rs.moveFirst();  // the set stands on A1, the grid on C3
    // With the second argument true, the set stays on A1; the following call with false moves it
    // to the grid's current record, C3.
    sorter.Sortowanie(DGSort::SortColReapply, true);
    EXPECT_EQ(rs.value(QStringLiteral("Kod")).text(), QStringLiteral("A1"));
    sorter.Sortowanie(DGSort::SortColReapply, false);
    EXPECT_EQ(rs.value(QStringLiteral("Kod")).text(), QStringLiteral("C3"));
}

TEST_F(DGSortTest, AFirstSortAskedBeforeBindingWaitsForTheFirstRefresh)
{
    QTableView unbound;
    DGSort first;
    first.setDataGrid(&unbound);
    first.setSortDirection(DGSort::SortDescending);
    // Column 2 is requested, descending, while the grid has no model: the header stays unmarked
    // and the request is held.
    first.Sortowanie(2, false);  // newest first, before any rows are there
    EXPECT_FALSE(unbound.horizontalHeader()->isSortIndicatorShown());

    RecordsetModel m(items());
    unbound.setModel(&m);
    // The first refresh after binding applies the held request, so Cena descending gives B2 30, C3
    // 20, A1 10.
    first.Sortowanie(DGSort::SortColRefresh, false);
    QStringList codes;
    for (int r = 0; r < m.rowCount(); ++r)
        codes << m.data(m.index(r, 0)).toString();
    EXPECT_EQ(codes.join(QLatin1Char(' ')), QStringLiteral("B2 C3 A1"));
    EXPECT_EQ(first.sortExpression(), QStringLiteral("Cena DESC"));
    EXPECT_TRUE(unbound.horizontalHeader()->isSortIndicatorShown());
    EXPECT_EQ(unbound.horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
}

TEST_F(DGSortTest, AColumnWithoutAFieldChangesNothing)
{
    clickHeader(0);
    // Column 7 has no field, so the earlier Kod ascending order and its mark stay as they were.
    sorter.Sortowanie(7, false);  // no such column: the request is remembered, nothing moves
    EXPECT_EQ(shown(), QStringLiteral("A1 B2 C3"));
    EXPECT_EQ(arrow(), std::make_pair(0, Qt::AscendingOrder));
    // The view's built-in sorting stays off throughout.
    EXPECT_FALSE(grid.isSortingEnabled());
}

}  // namespace
