#include "platform/recordset/recordset.h"
#include "sample.h"
#include <functional>
#include <gtest/gtest.h>
#include <limits>

using sample::dec;
using sample::ids;
using Ids = std::vector<std::int64_t>;

namespace {

class RecordsetTest : public ::testing::Test {
protected:
    Recordset rs = sample::people();
};

bool activeOnly(const Recordset::RowView &row)
{
    return row["Aktywny"] == Value(true);
}

}  // namespace

// --- structure and cursor

TEST(RecordsetStructure, FieldLookUpIgnoresCaseIncludingPolishLetters)
{
    Recordset rs({{"Miesiąc", FieldType::Integer}, {"Łączna kwota", FieldType::Currency}});
    EXPECT_EQ(rs.fieldIndex("MIESIĄC"), 0);
    EXPECT_EQ(rs.fieldIndex("łĄCZNA KWOTA"), 1);
    EXPECT_EQ(rs.fieldIndex("Miesiac"), -1);
    EXPECT_FALSE(rs.appendField({"miesiąc", FieldType::Text}));  // same name
    EXPECT_TRUE(rs.appendField({"Uwagi", FieldType::Text, 50}));
    rs.appendRow({1});
    EXPECT_FALSE(rs.appendField({"Później", FieldType::Text}));  // rows exist
    EXPECT_EQ(rs.fieldCount(), 3);
    EXPECT_TRUE(rs.value("Uwagi").isNull());  // short row filled with nulls
    EXPECT_TRUE(rs.value("Brak").isNull());
}

// A join can give one name twice, spelt differently: every spelling finds the first of
// them, in the set, in a copy of it, and after a field is added.
TEST(RecordsetStructure, RepeatedNameFindsTheFirstFieldInAnySpelling)
{
    Recordset rs({{"ID", FieldType::Integer}, {"Nazwa", FieldType::Text, 20}, {"Id", FieldType::Integer}});
    ASSERT_TRUE(rs.appendField({"NAZWA2", FieldType::Text, 20}));
    rs.appendRow({7, QStringLiteral("a"), 9, QStringLiteral("b")});
    const Recordset copy = rs.copy();
    const struct {
        const char *name;
        int index;
    } cases[] = {{"ID", 0}, {"Id", 0}, {"id", 0}, {"iD", 0}, {"nazwa", 1}, {"Nazwa", 1},
                 {"NAZWA2", 3}, {"Nazwa2", 3}, {"Nazwa3", -1}, {"", -1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(rs.fieldIndex(QString::fromUtf8(c.name)), c.index);
        EXPECT_EQ(copy.fieldIndex(QString::fromUtf8(c.name)), c.index);
    }
    EXPECT_EQ(copy.value("Id"), Value(7));
    EXPECT_EQ(copy.fieldCount(), 4);
}

TEST(RecordsetCursor, EmptySetIsAtBofAndEof)
{
    Recordset rs(sample::fields());
    EXPECT_TRUE(rs.bof());
    EXPECT_TRUE(rs.eof());
    rs.moveFirst();
    rs.moveNext();
    EXPECT_TRUE(rs.bof() && rs.eof());
    EXPECT_EQ(rs.absolutePosition(), -1);
    EXPECT_EQ(rs.bookmark(), -1);
    EXPECT_TRUE(rs.value(0).isNull());
    EXPECT_FALSE(rs.setValue(0, 1));
}

TEST_F(RecordsetTest, LoadedSetStandsOnItsFirstRowAndMovesBothWays)
{
    EXPECT_FALSE(rs.bof());
    EXPECT_EQ(rs.value("id"), Value(1));
    rs.moveLast();
    EXPECT_EQ(rs.absolutePosition(), 4);
    rs.moveNext();
    EXPECT_TRUE(rs.eof());
    EXPECT_FALSE(rs.bof());
    rs.moveNext();  // stays past the end
    EXPECT_TRUE(rs.eof());
    rs.movePrevious();
    EXPECT_EQ(rs.value("Id"), Value(5));
    rs.moveFirst();
    rs.movePrevious();
    EXPECT_TRUE(rs.bof());
    rs.moveNext();
    EXPECT_EQ(rs.value("Id"), Value(1));
    rs.setAbsolutePosition(2);
    EXPECT_EQ(rs.value("Id"), Value(3));
    rs.setAbsolutePosition(5);
    EXPECT_TRUE(rs.eof());
    EXPECT_TRUE(rs.value("Id").isNull());
}

// --- values against their fields

struct FitCase {
    const char *field;
    Value given;
    bool accepted;
    Value stored;  // when accepted
};

void PrintTo(const FitCase &c, std::ostream *os)
{
    *os << c.field << " <- \"" << c.given.toDisplayString().toStdString() << '"';
}

class RecordsetValueFit : public ::testing::TestWithParam<FitCase> {};

TEST_P(RecordsetValueFit, ValueIsStoredInTheFieldsKindOrRefused)
{
    const FitCase &c = GetParam();
    Recordset rs({{"Id", FieldType::Integer, 0, false},
                  {"Kod", FieldType::Text, 5},
                  {"Uwagi", FieldType::Text},
                  {"Kwota", FieldType::Currency},
                  {"Ilosc", FieldType::Decimal},
                  {"Data", FieldType::Date},
                  {"Tak", FieldType::Boolean}});
    rs.appendRow({7, "old", "old", Currency::fromRaw(1), dec("1"), QDate(2020, 1, 1), true});
    const Value before = rs.value(c.field);
    EXPECT_EQ(rs.setValue(c.field, c.given), c.accepted);
    EXPECT_EQ(rs.value(c.field), c.accepted ? c.stored : before);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RecordsetValueFit,
    ::testing::Values(
        FitCase{"Kod", "abcde", true, "abcde"},
        FitCase{"Kod", "żółćx", true, "żółćx"},
        FitCase{"Kod", "abcdef", false, {}},  // never cut to "abcde"
        FitCase{"Uwagi", QString(4000, QLatin1Char('x')), true, QString(4000, QLatin1Char('x'))},
        FitCase{"Kod", 12, false, {}},
        FitCase{"Id", dec("2.00"), true, 2},
        FitCase{"Id", dec("2.5"), false, {}},
        FitCase{"Id", Value::null(), false, {}},  // not nullable
        FitCase{"Kwota", 3, true, Currency::fromRaw(30000)},
        FitCase{"Kwota", dec("1.2345"), true, Currency::fromRaw(12345)},
        FitCase{"Kwota", dec("1.23456"), false, {}},
        FitCase{"Ilosc", Currency::fromRaw(15000), true, dec("1.5")},
        FitCase{"Ilosc", "1.5", false, {}},
        FitCase{"Data", "2024-01-01", false, {}},
        FitCase{"Tak", 1, false, {}},
        FitCase{"Tak", Value::missing(), true, Value::null()},
        FitCase{"Data", Value(), true, Value()}));

// --- editing in memory

TEST_F(RecordsetTest, AddNewAppendsANullRowAtTheEndAndMakesItCurrent)
{
    rs.sort({{"Nazwisko", false}});
    rs.setAbsolutePosition(1);
    rs.addNew();
    EXPECT_EQ(rs.recordCount(), 6);
    EXPECT_EQ(rs.absolutePosition(), 5);  // end of the sorted order, not sorted in
    for (int f = 0; f < rs.fieldCount(); ++f)
        EXPECT_TRUE(rs.value(f).isNull());
    EXPECT_TRUE(rs.setValue("Id", 6));
    EXPECT_TRUE(rs.setValue("Nazwisko", "Bąk"));
    rs.update();
    EXPECT_EQ(ids(rs), (Ids{5, 2, 3, 1, 4, 6}));
    rs.sort({{"Nazwisko", false}});
    EXPECT_EQ(ids(rs), (Ids{5, 6, 2, 3, 1, 4}));
}

TEST_F(RecordsetTest, DeleteMovesToTheNextRowOrPastTheEnd)
{
    rs.setAbsolutePosition(1);
    const qint64 deleted = rs.bookmark();
    rs.deleteCurrent();
    EXPECT_EQ(rs.value("Id"), Value(3));
    EXPECT_EQ(ids(rs), (Ids{1, 3, 4, 5}));
    EXPECT_FALSE(rs.moveToBookmark(deleted));
    EXPECT_EQ(rs.value("Id"), Value(3));  // a failed move leaves the cursor alone

    rs.moveLast();
    rs.deleteCurrent();
    EXPECT_TRUE(rs.eof());
    rs.deleteCurrent();  // nothing to delete past the end
    EXPECT_EQ(ids(rs), (Ids{1, 3, 4}));

    rs.moveFirst();
    while (!rs.eof())
        rs.deleteCurrent();
    EXPECT_TRUE(rs.bof() && rs.eof());
    rs.sort({{"Id", false}});  // still empty after a rebuild
    EXPECT_EQ(rs.recordCount(), 0);
}

// --- sorting

TEST(RecordsetSort, TextsInPolishOrderIgnoringCaseNullFirstTiesStable)
{
    Recordset rs({{"Id", FieldType::Integer}, {"Nazwa", FieldType::Text}});
    const std::vector<std::pair<int, Value>> rows = {
        {1, "Źdźbło"}, {2, "żaba"},  {3, Value::null()}, {4, "Łoś"},   {5, "lis"},   {6, "Śliwa"},
        {7, "sowa"},   {8, "ąkacja"}, {9, "akacja"},      {10, "ŁOŚ"}, {11, "zebra"}, {12, ""},
        {13, Value()}};
    for (const auto &[id, name] : rows)
        rs.appendRow({id, name});

    rs.sort({{"nazwa", false}});
    EXPECT_EQ(ids(rs), (Ids{3, 13, 12, 9, 8, 5, 4, 10, 7, 6, 11, 1, 2}));
    rs.sort({{"Nazwa", true}});
    EXPECT_EQ(ids(rs), (Ids{2, 1, 11, 6, 7, 4, 10, 5, 8, 9, 12, 3, 13}));
    rs.sort({});
    EXPECT_EQ(ids(rs), (Ids{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}));
}

TEST(RecordsetSort, TiesKeepTheNaturalOrderInALargeSet)
{
    // Case-insensitive ties ("a"/"A", "b"/"B") among enough rows to need a real merge.
    const QStringList names = {"b", "A", "a", "B", "ą"};
    Recordset rs({{"Id", FieldType::Integer}, {"Nazwa", FieldType::Text}});
    for (int i = 0; i < 200; ++i)
        rs.appendRow({i, names[i % 5]});
    rs.sort({{"Nazwa", false}});
    Ids expected;
    for (const std::vector<int> &group : {std::vector<int>{1, 2}, {4}, {0, 3}}) {
        for (int i = 0; i < 200; ++i) {
            if (std::find(group.begin(), group.end(), i % 5) != group.end())
                expected.push_back(i);
        }
    }
    EXPECT_EQ(ids(rs), expected);
}

struct TypedSortCase {
    const char *field;
    Ids ascending;
};

class RecordsetTypedSort : public ::testing::TestWithParam<TypedSortCase> {};

TEST_P(RecordsetTypedSort, EachTypeSortsByItsValueNullFirst)
{
    Recordset rs = sample::people();
    rs.sort({{GetParam().field, false}});
    EXPECT_EQ(ids(rs), GetParam().ascending);
    rs.sort({{GetParam().field, true}});
    Ids descending(GetParam().ascending.rbegin(), GetParam().ascending.rend());
    EXPECT_EQ(ids(rs), descending);
}

// No ties among these, so descending is the exact reverse.
INSTANTIATE_TEST_SUITE_P(Types, RecordsetTypedSort,
                         ::testing::Values(TypedSortCase{"Ilosc", {4, 2, 5, 1, 3}},
                                           TypedSortCase{"Data", {4, 2, 1, 3, 5}},
                                           TypedSortCase{"Id", {1, 2, 3, 4, 5}}));

TEST_F(RecordsetTest, SortByMoreKeysKeepsTiesAndTheCurrentRow)
{
    rs.setAbsolutePosition(2);  // Id 3
    // Kwota ties between 1 and 5, Aktywny between 2 and 4 / 1 and 3.
    rs.sort(Recordset::parseSort("Kwota DESC, [Id] ASC, Nieznane DESC"));
    EXPECT_EQ(ids(rs), (Ids{1, 5, 4, 2, 3}));
    EXPECT_EQ(rs.sortKeys(), (std::vector<Recordset::SortKey>{{"Kwota", true}, {"Id", false}}));
    EXPECT_EQ(rs.value("Id"), Value(3));
    EXPECT_EQ(rs.absolutePosition(), 4);

    rs.sort({{"Aktywny", true}});
    EXPECT_EQ(ids(rs), (Ids{1, 3, 2, 4, 5}));  // natural order within each tie
}

TEST(RecordsetSort, ParseSortReadsDirectionsAndBracketedNames)
{
    const auto keys = Recordset::parseSort(" Nazwisko asc ,[Data od] DESC, Imie, Zle KIERUNEK, ,[Bez");
    EXPECT_EQ(keys, (std::vector<Recordset::SortKey>{{"Nazwisko", false}, {"Data od", true}, {"Imie", false}}));
}

TEST_F(RecordsetTest, BookmarksSurviveSortAndFilter)
{
    rs.setAbsolutePosition(1);
    const qint64 kowalski = rs.bookmark();
    rs.sort({{"Nazwisko", true}});
    rs.moveFirst();
    ASSERT_TRUE(rs.moveToBookmark(kowalski));
    EXPECT_EQ(rs.value("Nazwisko"), Value("kowalski"));
    EXPECT_EQ(rs.visibleRowOf(kowalski), rs.absolutePosition());
    EXPECT_EQ(rs.bookmarkAt(rs.absolutePosition()), kowalski);

    rs.setFilter(activeOnly);
    EXPECT_EQ(rs.visibleRowOf(kowalski), -1);
    EXPECT_FALSE(rs.moveToBookmark(kowalski));
    rs.clearFilter();
    EXPECT_TRUE(rs.moveToBookmark(kowalski));
}

// --- find and filter

TEST_F(RecordsetTest, FindStartsAtTheCurrentRow)
{
    const auto paid = [](const Recordset::RowView &r) { return r["Kwota"] == Value(Currency::fromRaw(125000)); };
    rs.setAbsolutePosition(1);
    ASSERT_TRUE(rs.find(paid));
    EXPECT_EQ(rs.value("Id"), Value(5));  // row 1 lies behind the cursor
    ASSERT_TRUE(rs.find(paid));           // the current row itself counts
    EXPECT_EQ(rs.value("Id"), Value(5));
    rs.moveNext();
    ASSERT_TRUE(rs.eof());
    ASSERT_TRUE(rs.find(paid));  // from EOF: from the first row
    EXPECT_EQ(rs.value("Id"), Value(1));

    rs.setAbsolutePosition(3);  // the active rows 1 and 3 lie behind
    EXPECT_FALSE(rs.find(activeOnly));
    EXPECT_TRUE(rs.eof());
}

TEST_F(RecordsetTest, FilterShowsMatchingRowsUntilCleared)
{
    rs.sort({{"Nazwisko", false}});
    rs.moveLast();
    rs.setFilter(activeOnly);
    EXPECT_TRUE(rs.isFiltered());
    EXPECT_EQ(ids(rs), (Ids{3, 1}));  // sort still applies: Łukasiewicz, Nowak
    EXPECT_EQ(rs.absolutePosition(), 0);
    EXPECT_FALSE(rs.find([](const Recordset::RowView &r) { return r["Id"] == Value(2); }));

    rs.setFilter([](const Recordset::RowView &) { return false; });
    EXPECT_TRUE(rs.bof() && rs.eof());

    rs.clearFilter();
    EXPECT_FALSE(rs.isFiltered());
    EXPECT_EQ(ids(rs), (Ids{5, 2, 3, 1, 4}));
    EXPECT_EQ(rs.absolutePosition(), 0);
}

// The visible rows a set showing the same stored rows gets when it sorts and filters them
// from nothing: what a kept order and a row put in place must give.
Ids sortedAfresh(const Recordset &rs, const std::vector<Recordset::SortKey> &keys, const Recordset::Predicate &filter)
{
    Recordset all = rs.clone();
    all.sort({});
    all.clearFilter();
    Recordset fresh = all.copy();
    fresh.sort(keys);
    if (filter)
        fresh.setFilter(filter);
    return ids(fresh);
}

// A search in a sorted list walks the order the sort kept, not a sort of its own: the
// order must follow every change of the rows, through any clone.
TEST_F(RecordsetTest, FiltersOfASortedSetFollowEveryChangeOfTheRows)
{
    const std::vector<Recordset::SortKey> byName{{"Nazwisko", false}};
    const auto named = [](const char *part) {
        return [text = QString::fromUtf8(part)](const Recordset::RowView &r) {
            return r["Nazwisko"].text().contains(text, Qt::CaseInsensitive);
        };
    };
    rs.sort(byName);
    Recordset other = rs.clone();
    const struct {
        const char *step;
        std::function<void()> change;
        Recordset::Predicate filter;
        Ids shown;
    } steps[] = {
        {"a filter", [] {}, named("ski"), {5, 2}},
        {"another", [] {}, named("a"), {5, 2, 3, 1, 4}},
        {"a value set through a clone",
         [&] {
             other.moveFirst();
             other.setValue("Nazwisko", "Zyga");
         },
         named("a"),
         {2, 3, 1, 5, 4}},
        {"a row added",
         [&] {
             rs.appendRow({6, "Baka"});
         },
         named("a"),
         {6, 2, 3, 1, 5, 4}},
        {"a row deleted through a clone",
         [&] {
             other.moveToBookmark(rs.bookmarkAt(0));
             other.deleteCurrent();
         },
         named("a"),
         {2, 3, 1, 5, 4}},
        {"no filter", [] {}, nullptr, {2, 3, 1, 5, 4}},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.step);
        step.change();
        if (step.filter)
            rs.setFilter(step.filter);
        else
            rs.clearFilter();
        EXPECT_EQ(ids(rs), step.shown);
        EXPECT_EQ(ids(rs), sortedAfresh(rs, byName, step.filter));
    }
}

// A list that saved one row puts it where its sort and filter place it, tells where from
// and where to before its rows change, and keeps the cursor on its row.
TEST_F(RecordsetTest, APutRowTakesItsSortedAndFilteredPlace)
{
    const std::vector<Recordset::SortKey> asc{{"Nazwisko", false}}, desc{{"Nazwisko", true}};
    const QDate d(2024, 3, 1);
    const struct {
        const char *name;
        std::vector<Recordset::SortKey> sort;
        bool activeOnly;
        std::int64_t standOn;  // the id of the current row before
        std::int64_t id;       // the row put; 0 for a new one
        Recordset::Row row;
        Ids shown;
        int from, to;
        std::int64_t current;  // 0: EOF
    } cases[] = {
        {"moves down", asc, false, 5, 5, {5, "Ostrowski"}, {2, 3, 1, 5, 4}, 0, 3, 5},
        {"moves up behind the row it ties with", asc, false, 1, 4, {4, "KOWALSKI"}, {5, 2, 4, 3, 1}, 4, 2, 1},
        {"keeps its place", asc, false, 4, 3, {3, "Łukasz"}, {5, 2, 3, 1, 4}, 2, 2, 4},
        {"descending", desc, false, 3, 2, {2, "Zieliński"}, {4, 2, 1, 3, 5}, 3, 1, 3},
        {"new row", asc, false, 2, 0, {6, "Bąk"}, {5, 6, 2, 3, 1, 4}, -1, 1, 2},
        {"new row unsorted", {}, false, 5, 0, {6, "Bąk"}, {1, 2, 3, 4, 5, 6}, -1, 5, 5},
        {"hidden by the filter", asc, true, 3, 3, {3, "Łukasiewicz", {}, {}, d, false}, {1}, 0, -1, 1},
        {"the last shown row hidden", asc, true, 1, 1, {1, "Nowak", {}, {}, d, false}, {3}, 1, -1, 0},
        {"shown by the filter", asc, true, 1, 2, {2, "Kowalski", {}, {}, d, true}, {2, 3, 1}, -1, 0, 1},
        {"new row shown", asc, true, 3, 0, {6, "Bąk", {}, {}, d, true}, {6, 3, 1}, -1, 0, 3},
        {"new row hidden", asc, true, 3, 0, {6, "Bąk"}, {3, 1}, -1, -1, 3},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Recordset set = sample::people();
        set.sort(c.sort);
        if (c.activeOnly)
            set.setFilter(activeOnly);
        // The sample stores the row with Id n n-th.
        const qint64 put = c.id == 0 ? -1 : c.id - 1;
        ASSERT_TRUE(set.moveToBookmark(c.standOn - 1));
        const Ids before = ids(set);
        int from = -9, to = -9;
        const qint64 stored = set.putRow(put, c.row, [&](int f, int t) {
            from = f;
            to = t;
            EXPECT_EQ(ids(set), before);  // told before the rows change
        });
        ASSERT_GE(stored, 0);
        EXPECT_EQ(from, c.from);
        EXPECT_EQ(to, c.to);
        EXPECT_EQ(ids(set), c.shown);
        EXPECT_EQ(set.visibleRowOf(stored), c.to);
        EXPECT_EQ(set.eof() ? 0 : set.value("Id").integer(), c.current);
        if (c.to >= 0) {
            EXPECT_EQ(set.valueAt(c.to, 1), c.row[1]);
        }
        // The order kept for the next search holds the row at its new place.
        const Recordset::Predicate filter = c.activeOnly ? Recordset::Predicate(activeOnly) : Recordset::Predicate();
        EXPECT_EQ(c.shown, sortedAfresh(set, c.sort, filter));
        set.setFilter(filter);
        EXPECT_EQ(ids(set), c.shown);
    }
    EXPECT_EQ(rs.putRow(99, {1}), -1);  // no such stored row
    rs.moveFirst();
    rs.deleteCurrent();
    EXPECT_EQ(rs.putRow(0, {1}), -1);  // a deleted one
    EXPECT_EQ(ids(rs), (Ids{2, 3, 4, 5}));
}

// A clone and a filtered view hold the order the sort kept along with the cursor that
// puts a row: the putter places the row in an order of its own, the others keep showing
// their rows as they stood until they sort or filter again, and then find the rows afresh.
TEST_F(RecordsetTest, APutRowLeavesTheOrderItSharesWithOtherCursorsAlone)
{
    const std::vector<Recordset::SortKey> byName{{"Nazwisko", false}};
    const QDate d(2024, 3, 1);
    rs.sort(byName);
    Recordset clone = rs.clone();
    Recordset view = rs.clone();
    view.setFilter(activeOnly);
    ASSERT_EQ(ids(view), (Ids{3, 1}));

    ASSERT_EQ(rs.putRow(0, {1, "Adamczyk", {}, {}, d, true}), 0);
    EXPECT_EQ(ids(rs), (Ids{1, 5, 2, 3, 4}));
    EXPECT_EQ(ids(clone), (Ids{5, 2, 3, 1, 4}));
    EXPECT_EQ(ids(view), (Ids{3, 1}));
    rs.setFilter(activeOnly);
    EXPECT_EQ(ids(rs), (Ids{1, 3}));
    EXPECT_EQ(ids(rs), sortedAfresh(rs, byName, activeOnly));

    // Now the view puts a row into the order it shares with a clone of its own.
    view.setFilter(activeOnly);
    EXPECT_EQ(ids(view), (Ids{1, 3}));
    clone = view.clone();
    clone.clearFilter();
    EXPECT_EQ(ids(clone), (Ids{1, 5, 2, 3, 4}));
    ASSERT_EQ(view.putRow(3, {4, "Bąk", {}, {}, d, true}), 3);
    EXPECT_EQ(ids(view), (Ids{1, 4, 3}));
    EXPECT_EQ(ids(clone), (Ids{1, 5, 2, 3, 4}));
    view.setFilter(activeOnly);
    EXPECT_EQ(ids(view), (Ids{1, 4, 3}));
    for (Recordset *other : {&rs, &clone}) {
        other->clearFilter();
        EXPECT_EQ(ids(*other), (Ids{1, 5, 4, 2, 3}));
        EXPECT_EQ(ids(*other), sortedAfresh(*other, byName, nullptr));
    }
}

// --- clone and copy

TEST_F(RecordsetTest, CloneSharesRowsButHasItsOwnCursorSortAndFilter)
{
    rs.setAbsolutePosition(1);
    Recordset other = rs.clone();
    EXPECT_EQ(other.value("Id"), Value(2));  // starts where the source stood

    other.sort({{"Id", true}});
    other.moveFirst();
    ASSERT_TRUE(other.setValue("Nazwisko", "Zmieniony"));
    rs.setAbsolutePosition(4);
    EXPECT_EQ(rs.value("Nazwisko"), Value("Zmieniony"));
    EXPECT_EQ(ids(rs), (Ids{1, 2, 3, 4, 5}));

    // A row deleted through the clone: the source, standing on it, moves to the next.
    rs.setAbsolutePosition(2);
    ASSERT_TRUE(other.moveToBookmark(rs.bookmark()));
    other.deleteCurrent();
    EXPECT_EQ(rs.value("Id"), Value(4));
    EXPECT_EQ(ids(rs), (Ids{1, 2, 4, 5}));

    // A row added through the source shows up at the end of the clone.
    rs.addNew();
    ASSERT_TRUE(rs.setValue("Id", 9));
    EXPECT_EQ(ids(other), (Ids{5, 4, 2, 1, 9}));
    EXPECT_EQ(other.value("Id"), Value(2));  // after the deleted row
}

TEST_F(RecordsetTest, CopyTakesTheVisibleRowsAndIsIndependent)
{
    rs.sort({{"Nazwisko", false}});
    rs.setFilter([](const Recordset::RowView &r) { return r["Id"].integer() != 4; });
    rs.moveLast();
    Recordset copy = rs.copy();
    EXPECT_EQ(copy.fields(), rs.fields());
    EXPECT_EQ(ids(copy), (Ids{5, 2, 3, 1}));
    EXPECT_EQ(copy.absolutePosition(), 0);
    EXPECT_FALSE(copy.isFiltered());
    EXPECT_TRUE(copy.sortKeys().empty());

    ASSERT_TRUE(copy.setValue("Nazwisko", "Kopia"));
    copy.addNew();
    rs.moveFirst();
    EXPECT_EQ(rs.value("Nazwisko"), Value("Adamski"));
    EXPECT_EQ(rs.recordCount(), 4);
    rs.deleteCurrent();
    EXPECT_EQ(copy.recordCount(), 5);
    copy.moveFirst();
    EXPECT_EQ(copy.value("Nazwisko"), Value("Kopia"));
}

// --- listeners

TEST_F(RecordsetTest, ListenersHearChangesThroughEveryCloneUntilUnsubscribed)
{
    int calls = 0;
    const int token = rs.subscribe([&] { ++calls; });
    Recordset other = rs.clone();
    EXPECT_TRUE(other.setValue("Nazwisko", "X"));
    EXPECT_FALSE(other.setValue("Nazwisko", QString(21, QLatin1Char('a'))));
    EXPECT_EQ(calls, 1);  // a refused value changes nothing
    other.addNew();
    other.deleteCurrent();
    rs.sort({{"Id", true}});
    EXPECT_EQ(calls, 4);
    rs.unsubscribe(token);
    other.moveFirst();
    EXPECT_TRUE(other.setValue("Nazwisko", "Y"));
    EXPECT_EQ(calls, 4);
}

// Rows are held in a compact form of their own, not as the values given: every kind comes
// back as it was stored, after a text is replaced by a longer or shorter one, and in a copy.
TEST(RecordsetStorage, EveryKindComesBackAsStoredThroughChangesAndCopies)
{
    const std::vector<Value> kinds{Value(),
                                   Value::null(),
                                   Value(QString()),
                                   Value(QStringLiteral("Żółć")),
                                   Value(std::int64_t(-9007199254740993LL)),
                                   Value(Currency::fromRaw(-123456789)),
                                   Value(*Decimal::parse(QStringLiteral("-0.000001"))),
                                   Value(QDateTime(QDate(2007, 9, 25), QTime(16, 40))),
                                   Value(true),
                                   Value(false),
                                   // Values at and past the ends of the compact forms.
                                   Value(std::numeric_limits<std::int64_t>::min()),
                                   Value(std::numeric_limits<std::int64_t>::max()),
                                   Value(Currency::fromRaw(std::numeric_limits<std::int64_t>::max())),
                                   Value(Decimal::fromParts(__int128(1) << 70, 3)),
                                   Value(Decimal::fromParts(-7, 28)),
                                   Value(QDateTime(QDate(2008, 3, 31), QTime(23, 59, 59, 999))),
                                   Value(QDateTime(QDate(1899, 12, 30), QTime(0, 0))),
                                   Value(QDateTime(QDate(2008, 3, 1), QTime(12, 0), Qt::UTC)),
                                   Value(QDateTime())};
    Recordset rs({{"Wartosc", FieldType::Binary}, {"Opis", FieldType::Text}});
    for (std::size_t i = 0; i < kinds.size(); ++i)
        rs.appendRow({kinds[i], Value(QStringLiteral("wiersz %1").arg(i))});
    rs.moveFirst();
    ASSERT_TRUE(rs.setValue(1, Value(QStringLiteral("dłuższy opis pierwszego wiersza"))));
    rs.moveNext();
    ASSERT_TRUE(rs.setValue(1, Value(QStringLiteral("k"))));
    const Recordset copy = rs.copy();
    for (const Recordset *set : std::initializer_list<const Recordset *>{&rs, &copy}) {
        for (std::size_t i = 0; i < kinds.size(); ++i) {
            EXPECT_EQ(set->valueAt(int(i), 0), kinds[i]) << i;
            EXPECT_EQ(set->valueAt(int(i), 0).kind(), kinds[i].kind()) << i;
        }
        EXPECT_EQ(set->valueAt(0, 1), Value(QStringLiteral("dłuższy opis pierwszego wiersza")));
        EXPECT_EQ(set->valueAt(1, 1), Value(QStringLiteral("k")));
        EXPECT_EQ(set->valueAt(2, 1), Value(QStringLiteral("wiersz 2")));
    }
    // A row view reads a text in place and gives no text for any other kind.
    rs.moveFirst();
    std::vector<QString> seen;
    rs.setFilter([&seen](const Recordset::RowView &row) {
        seen.push_back(row.text(0).toString() + QLatin1Char('|') + row.text(1).toString());
        return true;
    });
    EXPECT_EQ(seen[3], QStringLiteral("Żółć|wiersz 3"));
    EXPECT_EQ(seen[4], QStringLiteral("|wiersz 4"));
}

// A loader writing a row cell by cell, texts as UTF-8 bytes, gets what the same values
// appended as a row give: texts decoded as QString::fromUtf8 decodes them (a broken byte
// included), cells not given null, the first row current.
TEST(RecordsetStorage, ARowWrittenCellByCellEqualsTheSameRowAppended)
{
    const std::vector<QByteArray> texts{QByteArray("Łódź"), QByteArray(), QByteArray("Kraków\xff", 8),
                                        QByteArray(40000, 'x')};
    Recordset written({{"Tekst", FieldType::Text}, {"Liczba", FieldType::Integer}, {"Brak", FieldType::Text}});
    Recordset appended(written.fields());
    Recordset::RowWriter writer(written);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        writer.utf8Text(texts[i]);
        writer.value(Value(std::int64_t(i)));
        writer.finish();
        appended.appendRow({Value(QString::fromUtf8(texts[i])), Value(std::int64_t(i))});
    }
    ASSERT_EQ(written.recordCount(), int(texts.size()));
    EXPECT_EQ(written.absolutePosition(), 0);
    for (int r = 0; r < written.recordCount(); ++r) {
        for (int f = 0; f < written.fieldCount(); ++f)
            EXPECT_EQ(written.valueAt(r, f), appended.valueAt(r, f)) << r << "/" << f;
    }
    EXPECT_TRUE(written.valueAt(0, 2).isNull());
}
