/*
 * Tests CopyRecordset on a seven-column fixture of three rows that mixes text, currency, decimal,
 * date, boolean, binary and null values. The copy must follow the source's current sort and filter
 * and keep every field's name, type and size while making each field nullable. Its binary columns
 * must be left null, and it must stay independent of the source afterwards. A row whose values its
 * columns cannot hold gives no copy at all.
 */
#include "shell/functions_copy.h"
#include <gtest/gtest.h>

using Functions::CopyRecordset;

namespace {

Decimal dec(const char *text)
{
    // The optional from Decimal::parse is dereferenced unchecked, so only valid number texts may
    // be passed here.
    return *Decimal::parse(QString::fromLatin1(text));
}

class CopyRecordsetTest : public ::testing::Test {
protected:
    CopyRecordsetTest()
    {
        source.appendRow({1, "Nowak", Currency::fromRaw(125000), dec("2.5"), QDate(2024, 3, 1), true, "skan-1"});
        source.appendRow({2, "Żak", Currency::fromRaw(-5000), dec("0.125"), Value::null(), false, "skan-2"});
        // The third row is null in every nullable column, so nulls are checked to pass through
        // unchanged.
        source.appendRow({3, "Adamski", Value::null(), Value::null(), QDate(2023, 1, 31), Value::null(), Value::null()});
    }

    static std::vector<std::int64_t> ids(const Recordset &rs)
    {
        std::vector<std::int64_t> out;
        for (int r = 0; r < rs.recordCount(); ++r)
            out.push_back(rs.valueAt(r, 0).integer());
        return out;
    }

    Recordset source{std::vector<Field>{
        {"Id", FieldType::Integer, 0, false},
        {"Nazwisko", FieldType::Text, 30, false},
        {"Kwota", FieldType::Currency},
        {"Ilosc", FieldType::Decimal},
        {"Data", FieldType::Date},
        {"Aktywny", FieldType::Boolean},
        {"Skan", FieldType::Binary},
    }};
};

}  // namespace

TEST_F(CopyRecordsetTest, CopiesTheVisibleRowsInVisibleOrderWithBinaryLeftNull)
{
    // With the sort and the filter that drops Id 1, the visible rows are Adamski (3) and then Żak
    // (2). Moving to the last row first shows that the copy reads the source from its first
    // visible row, not from where the cursor stood.
    source.sort({{"Nazwisko", false}});
    source.setFilter([](const Recordset::RowView &r) { return r["Id"].integer() != 1; });
    source.moveLast();

    const auto copy = CopyRecordset(source);
    ASSERT_TRUE(copy);
    // Copying walks the source's cursor past its last row and leaves it there.
    EXPECT_TRUE(source.eof());
    EXPECT_FALSE(source.bof());
    EXPECT_EQ(copy->absolutePosition(), 0);
    EXPECT_EQ(ids(*copy), (std::vector<std::int64_t>{3, 2}));

    ASSERT_EQ(copy->fieldCount(), source.fieldCount());
    for (int c = 0; c < copy->fieldCount(); ++c) {
        const Field &f = copy->fields()[c];
        EXPECT_EQ(f.name, source.fields()[c].name);
        EXPECT_EQ(f.type, source.fields()[c].type);  // Decimal stays Decimal, no floating point
        EXPECT_EQ(f.size, source.fields()[c].size);
        EXPECT_TRUE(f.nullable);
        for (int r = 0; r < copy->recordCount(); ++r) {
            if (f.type == FieldType::Binary)
                EXPECT_TRUE(copy->valueAt(r, c).isNull());
            else
                EXPECT_EQ(copy->valueAt(r, c), source.valueAt(r, c)) << r << " " << c;
        }
    }
}

TEST_F(CopyRecordsetTest, CopyIsDisconnectedFromTheSource)
{
    auto copy = CopyRecordset(source);
    ASSERT_TRUE(copy);
    ASSERT_TRUE(copy->setValue("Nazwisko", "Kopia"));
    copy->addNew();
    EXPECT_TRUE(copy->setValue("Id", Value::null()));  // nullable in the copy
    source.moveFirst();
    EXPECT_EQ(source.value("Nazwisko"), Value("Nowak"));
    EXPECT_EQ(source.recordCount(), 3);
    // Deleting from the source must leave all four rows of the copy: the three copied rows plus
    // the one added above.
    source.deleteCurrent();
    EXPECT_EQ(copy->recordCount(), 4);
}

TEST_F(CopyRecordsetTest, EmptySourceGivesAnEmptyCopyWithItsFields)
{
    // A filter that rejects every row still yields a copy with the full field list.
    source.setFilter([](const Recordset::RowView &) { return false; });
    const auto copy = CopyRecordset(source);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->fieldCount(), 7);
    EXPECT_EQ(copy->fields()[1].size, 30);
    // The empty copy is at both bof and eof, and the source cursor still ends at eof.
    EXPECT_TRUE(copy->bof() && copy->eof());
    EXPECT_TRUE(source.eof());
}

TEST_F(CopyRecordsetTest, ARowItsColumnsCannotHoldGivesNoCopy)
{
    // Bulk loading takes values as given; a text in the Id column is a broken source.
    source.appendRow({"nie liczba", "Kowal"});
    const auto copy = CopyRecordset(source);
    // The failure gives no copy at all, not one with the rows copied before the broken row.
    EXPECT_FALSE(copy);
    EXPECT_EQ(source.value("Nazwisko"), Value("Kowal"));  // stands where the copy stopped
}
