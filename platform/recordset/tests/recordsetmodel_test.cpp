/*
 * Checks RecordsetModel, the Qt item model over a shared Recordset, against the five-person sample
 * set. The tests cover captions and display texts, read-only and editable cells, sorting through
 * the set, the current row and bookmarks across sorts, and the signals each change sends. Every
 * test gets a fresh fixture whose model and test code hold the same Recordset pointer, so a change
 * made through rs shows in the model. The order of rows shown is checked by reading the Id of
 * column 0 through ValueRole.
 */
#include "platform/recordset/recordsetmodel.h"
#include "sample.h"
#include <QHeaderView>
#include <QSignalSpy>
#include <QTableView>
#include <gtest/gtest.h>

namespace {

class RecordsetModelTest : public ::testing::Test {
protected:
    std::shared_ptr<Recordset> rs = std::make_shared<Recordset>(sample::people());
    RecordsetModel model{rs};

    QString text(int row, int column) const { return model.index(row, column).data().toString(); }
    // Reads Id as a Value rather than display text so the order compares as numbers, e.g. {1, 2,
    // 3, 4, 5} before any sort.
    std::vector<std::int64_t> modelIds() const
    {
        std::vector<std::int64_t> out;
        for (int r = 0; r < model.rowCount(); ++r)
            out.push_back(model.index(r, 0).data(RecordsetModel::ValueRole).value<Value>().integer());
        return out;
    }
};

}  // namespace

TEST_F(RecordsetModelTest, ShowsRowsFieldsAndDisplayTexts)
{
    EXPECT_EQ(model.rowCount(), 5);
    EXPECT_EQ(model.columnCount(), 7);
    // With no caption set, a header shows the field's name.
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Nazwisko"));
    model.setCaption(1, QStringLiteral("Nazwisko pacjenta"));
    // The field is named "Ilosc", so a true result shows that a caption given by field name
    // ignores case; a name no field has gives false.
    EXPECT_TRUE(model.setCaption(QStringLiteral("ilosc"), QStringLiteral("Ilość")));
    EXPECT_FALSE(model.setCaption(QStringLiteral("Brak"), QStringLiteral("x")));
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Nazwisko pacjenta"));
    EXPECT_EQ(model.headerData(3, Qt::Horizontal).toString(), QStringLiteral("Ilość"));
    // An empty caption takes the column back to its field name.
    model.setCaption(1, QString());
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Nazwisko"));

    EXPECT_EQ(text(2, 1), QStringLiteral("Łukasiewicz"));
    for (int c = 0; c < model.columnCount(); ++c)  // each cell shows the value's own text form
        EXPECT_EQ(text(2, c), rs->valueAt(2, c).toDisplayString()) << c;
    // Row 2 holds the Decimal 10.25, shown with a comma as the decimal separator.
    EXPECT_EQ(text(2, 3), QStringLiteral("10,25"));
    EXPECT_EQ(text(2, 2), QString());  // null
    EXPECT_EQ(model.index(3, 1).data(RecordsetModel::ValueRole).value<Value>(), Value("Żak"));
    // Column 2 is the Currency field and aligns right; a Text column returns no alignment at all.
    EXPECT_EQ(model.index(0, 2).data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight, Qt::AlignRight);
    EXPECT_FALSE(model.index(0, 1).data(Qt::TextAlignmentRole).isValid());
}

TEST_F(RecordsetModelTest, IsReadOnlyUntilMadeEditable)
{
    const QModelIndex name = model.index(0, 1);
    EXPECT_FALSE(model.flags(name) & Qt::ItemIsEditable);
    // A read-only model refuses setData and leaves the set as it was.
    EXPECT_FALSE(model.setData(name, QStringLiteral("Nowy")));
    EXPECT_EQ(rs->valueAt(0, 1), Value("Nowak"));

    model.setEditable(true);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    EXPECT_TRUE(model.flags(name) & Qt::ItemIsEditable);
    EXPECT_TRUE(model.setData(name, QStringLiteral("Nowy")));
    EXPECT_FALSE(model.setData(name, QString(21, QLatin1Char('x'))));  // longer than the field
    EXPECT_FALSE(model.setData(model.index(0, 2), QStringLiteral("12")));  // text into Currency
    // A Currency Value inside the QVariant is accepted where the same amount as text was not;
    // refused writes send no dataChanged, so only two are counted.
    EXPECT_TRUE(model.setData(model.index(0, 2), QVariant::fromValue(Value(Currency::fromWhole(12)))));
    EXPECT_EQ(rs->valueAt(0, 1), Value("Nowy"));
    EXPECT_EQ(rs->valueAt(0, 2), Value(Currency::fromWhole(12)));
    EXPECT_EQ(changed.count(), 2);
    // Edits change cells in place, with no model reset.
    EXPECT_EQ(reset.count(), 0);
}

TEST_F(RecordsetModelTest, SortDelegatesToTheSetAndKeepsPersistentRows)
{
    const QPersistentModelIndex kowalski = model.index(1, 1);
    // Names compare by letters, not by case or code point: "kowalski" sorts as K, Ł after L and Ż
    // after Z, giving Żak, Nowak, Łukasiewicz, kowalski, Adamski.
    model.sort(1, Qt::DescendingOrder);
    EXPECT_EQ(modelIds(), (std::vector<std::int64_t>{4, 1, 3, 2, 5}));
    EXPECT_EQ(rs->sortKeys(), (std::vector<Recordset::SortKey>{{"Nazwisko", true}}));
    ASSERT_TRUE(kowalski.isValid());
    // The persistent index followed kowalski from row 1 to row 3 instead of keeping its row
    // number.
    EXPECT_EQ(kowalski.row(), 3);
    EXPECT_EQ(kowalski.data().toString(), QStringLiteral("kowalski"));

    // Column -1 drops the sort and restores the order the rows were appended in.
    model.sort(-1);
    EXPECT_EQ(modelIds(), (std::vector<std::int64_t>{1, 2, 3, 4, 5}));
}

TEST_F(RecordsetModelTest, HeaderClickInATableViewSorts)
{
    QTableView view;
    view.setModel(&model);
    view.setSortingEnabled(true);
    view.sortByColumn(3, Qt::AscendingOrder);  // what a click on the header does
    // Ascending by Ilosc puts Żak's null first, then 0.5, 1.75, 2 and 10.25; descending reverses
    // it, with the null last.
    EXPECT_EQ(modelIds(), (std::vector<std::int64_t>{4, 2, 5, 1, 3}));
    view.sortByColumn(3, Qt::DescendingOrder);
    EXPECT_EQ(modelIds(), (std::vector<std::int64_t>{3, 1, 5, 2, 4}));
}

TEST_F(RecordsetModelTest, MapsViewRowsToTheCurrentRowThroughSortsAndBookmarks)
{
    ASSERT_TRUE(model.setCurrentRow(3));
    EXPECT_EQ(rs->value("Id"), Value(4));
    // Row 5 is past the last of five rows, so the call fails.
    EXPECT_FALSE(model.setCurrentRow(5));
    const qint64 zak = model.bookmarkAt(3);
    // Descending by Id shows 5, 4, 3, 2, 1, and the bookmark finds Żak at its new row 1.
    model.sort(0, Qt::DescendingOrder);
    EXPECT_EQ(model.currentRow(), 1);  // the set kept its row, now shown second
    EXPECT_EQ(model.rowOfBookmark(zak), 1);
    EXPECT_EQ(model.bookmarkAt(1), zak);
    rs->moveNext();
    EXPECT_EQ(model.index(model.currentRow(), 0).data().toString(), QStringLiteral("3"));
}

TEST_F(RecordsetModelTest, ResetsWhenTheSetChangesAnywhere)
{
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    // The clone shares rows with rs but filters on its own: deleting kowalski through it resets
    // the model, which drops to four rows.
    Recordset other = rs->clone();
    other.setFilter([](const Recordset::RowView &r) { return r["Id"].integer() == 2; });
    other.deleteCurrent();
    EXPECT_GE(reset.count(), 1);
    EXPECT_EQ(model.rowCount(), 4);
    EXPECT_EQ(text(1, 1), QStringLiteral("Łukasiewicz"));

    const int before = reset.count();
    // Of the four rows left, only Nowak and Łukasiewicz are active.
    rs->setFilter([](const Recordset::RowView &r) { return r["Aktywny"] == Value(true); });
    EXPECT_GT(reset.count(), before);
    EXPECT_EQ(model.rowCount(), 2);

    auto fresh = std::make_shared<Recordset>(std::vector<Field>{{"Kod", FieldType::Text, 3}});
    // Switching sets resets the model to the new set's one field and no rows.
    model.setRecordset(fresh);
    EXPECT_EQ(model.columnCount(), 1);
    EXPECT_EQ(model.rowCount(), 0);
    const int afterSwitch = reset.count();
    rs->clearFilter();  // the old set no longer reaches the model
    EXPECT_EQ(reset.count(), afterSwitch);
    fresh->appendRow({"ABC"});
    EXPECT_EQ(model.rowCount(), 1);
    EXPECT_EQ(reset.count(), afterSwitch + 1);
}

// A list that saved one of its rows tells its views of that row alone: what they hold of
// the others (a persistent index, the current row) stays, and no reset makes them start
// over.
TEST_F(RecordsetModelTest, APutRowIsToldAsAMoveAnInsertionOrARemoval)
{
    model.sort(1, Qt::AscendingOrder);  // Adamski, kowalski, Łukasiewicz, Nowak, Żak
    QTableView view;
    view.setModel(&model);
    view.setCurrentIndex(model.index(2, 1));
    const QPersistentModelIndex kowalski = model.index(1, 1);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    QSignalSpy moved(&model, &QAbstractItemModel::rowsMoved);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

    // Adamski's row is rewritten as Ostrowski, which sorts after Nowak; the return is its new row
    // 3, told as one move plus one dataChanged.
    EXPECT_EQ(model.putRow(model.bookmarkAt(0), {5, "Ostrowski"}), 3);
    EXPECT_EQ(modelIds(), (std::vector<std::int64_t>{2, 3, 1, 5, 4}));
    ASSERT_EQ(moved.count(), 1);
    EXPECT_EQ(moved[0][1].toInt(), 0);  // from row 0
    EXPECT_EQ(moved[0][4].toInt(), 4);  // before the row that stood fourth
    EXPECT_EQ(kowalski.row(), 0);
    EXPECT_EQ(view.currentIndex().row(), 1);  // still on Łukasiewicz
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed[0][0].value<QModelIndex>().row(), 3);

    // A bookmark of -1 adds a row; "Bąk" sorts first, so it is inserted at row 0 and the rows
    // below move down one.
    EXPECT_EQ(model.putRow(-1, {6, "Bąk"}), 0);
    EXPECT_EQ(modelIds(), (std::vector<std::int64_t>{6, 2, 3, 1, 5, 4}));
    ASSERT_EQ(inserted.count(), 1);
    EXPECT_EQ(inserted[0][1].toInt(), 0);
    EXPECT_EQ(kowalski.row(), 1);
    EXPECT_EQ(view.currentIndex().row(), 2);

    const std::vector<std::int64_t> shown = modelIds();
    EXPECT_EQ(model.putRow(model.bookmarkAt(2), {3, "Łukasiewicz"}), 2);  // stays where it is
    EXPECT_EQ(modelIds(), shown);
    EXPECT_EQ(moved.count(), 1);

    rs->setFilter([](const Recordset::RowView &r) { return r["Id"].integer() != 7; });
    const int resets = reset.count();
    // Bąk rewritten with Id 7 fails the filter: putRow returns -1 and the model removes row 0
    // rather than resetting.
    EXPECT_EQ(model.putRow(model.bookmarkAt(0), {7, "Bąk"}), -1);
    EXPECT_EQ(modelIds(), (std::vector<std::int64_t>{2, 3, 1, 5, 4}));
    ASSERT_EQ(removed.count(), 1);
    EXPECT_EQ(removed[0][1].toInt(), 0);
    EXPECT_EQ(reset.count(), resets);
    EXPECT_EQ(resets, 1);  // the filter's own
}
