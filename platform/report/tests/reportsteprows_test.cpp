// Rows that come in while the first pages are shown: the layout lays out only the rows
// there so far, asks for more when it reaches the last of them, and ends with the pages,
// group sums and totals of the rows read at once.
#include "platform/report/report.h"
#include "platform/report/tests/pagepicture.h"
#include <QBuffer>
#include <gtest/gtest.h>

namespace {

const QString kData = QStringLiteral(DZ_REPORT_TEST_DATA);

// 400 rows in four branches; the amounts differ from row to row.
Recordset statementRows()
{
    Recordset rs({{"Lp", FieldType::Integer},
                  {"Oddzial", FieldType::Text},
                  {"Pacjent", FieldType::Text},
                  {"Data", FieldType::Date},
                  {"Ilosc", FieldType::Integer},
                  {"Kwota", FieldType::Currency}});
    const QStringList branches = {QStringLiteral("Białystok"), QStringLiteral("Łódź"), QStringLiteral("Gdańsk"),
                                  QStringLiteral("Opole")};
    for (int lp = 1; lp <= 400; ++lp)
        rs.appendRow({Value(lp), Value(branches[(lp - 1) / 100]), Value(QStringLiteral("Łucja %1").arg(lp)),
                      Value(QDate(2026, 1, 1 + lp % 28)), Value(lp % 5 + 1), Value(Currency::fromRaw(lp * 12345))});
    return rs;
}

// The rows of a set handed over `step` at a time, the first `first` at once; a row not
// there yet reads as a value no row has, so that a page showing one differs.
class StepRows : public report::Rows {
public:
    StepRows(const Recordset &rs, int first, int step) : m_all(rs), m_ready(first), m_step(step) {}
    int count() const override { return m_all.count(); }
    int fieldIndex(const QString &name) const override { return m_all.fieldIndex(name); }
    Value value(int row, int field) const override
    {
        if (row >= m_ready)
            return field == fieldIndex(QStringLiteral("Kwota")) ? Value(Currency::fromWhole(-999))
                                                                : Value(QStringLiteral("nieprzeczytany"));
        return m_all.value(row, field);
    }
    int ready() const override { return m_ready; }
    bool readMore(QDeadlineTimer) const override
    {
        ++calls;
        m_ready = std::min(count(), m_ready + m_step);
        return m_ready == count();
    }
    mutable int calls = 0;

private:
    report::RecordsetRows m_all;
    mutable int m_ready;
    int m_step;
};

using reporttest::picture;

class StepRowsLayout : public ::testing::Test {
protected:
    report::Report eager, stepped;
    std::shared_ptr<StepRows> rows;

    void SetUp() override
    {
        for (report::Report *r : {&eager, &stepped}) {
            ASSERT_TRUE(r->open(kData + QStringLiteral("/grouped.xml"))) << r->errorMessage().toStdString();
            r->setParameter(QStringLiteral("{?Okres}"), QStringLiteral("Styczeń 2026"));
        }
        eager.setData(statementRows());
    }
    void step(int first, int by)
    {
        rows = std::make_shared<StepRows>(statementRows(), first, by);
        stepped.setRows(rows);
    }
    // Every page of both, painted, the same; the sums the same.
    void expectSamePages()
    {
        ASSERT_EQ(stepped.pageCount(), eager.pageCount());
        EXPECT_EQ(stepped.layout().sumValues, eager.layout().sumValues);
        for (int page = 0; page < eager.pageCount(); ++page)
            EXPECT_TRUE(picture(stepped, page) == picture(eager, page)) << "page " << page + 1;
    }
};

// Laid out a page more at a time: nothing past the rows read is ever placed, and more is
// asked for only when the layout reaches their end.
TEST_F(StepRowsLayout, LaysOutOnlyTheRowsThereAndEndsWithTheSamePages)
{
    step(30, 45);
    ASSERT_GT(eager.pageCount(), 3);
    int rounds = 0;
    int readyBefore = 0;
    while (!stepped.layOutPages(rounds + 1) && rounds < 1000) {
        ++rounds;
        ASSERT_FALSE(stepped.laidOut());
        const int ready = stepped.pagesReady();
        EXPECT_GE(ready, readyBefore);
        // The pages done so far are those of the rows read at once, while the count is unknown.
        eager.layOutPages(ready);
        if (!eager.laidOut()) {
            for (int page = readyBefore; page < ready; ++page)
                EXPECT_TRUE(picture(stepped, page) == picture(eager, page))
                    << "page " << page + 1 << " round " << rounds;
        }
        readyBefore = ready;
    }
    EXPECT_TRUE(stepped.laidOut());
    EXPECT_EQ(rows->ready(), rows->count());
    // One more step for each 45 rows past the first 30: never one a row while some were there.
    EXPECT_EQ(rows->calls, (400 - 30 + 44) / 45);
    expectSamePages();
}

// The first pages paint from the first rows alone; a page count, a page far on or every
// page painted reads the rest at once.
TEST_F(StepRowsLayout, FirstPagesPaintFromTheFirstRowsAndTheRestComesWhenAskedFor)
{
    step(120, 50);
    stepped.layOutPages(2);
    eager.layOutPages(2);
    EXPECT_EQ(rows->calls, 0);
    EXPECT_FALSE(stepped.laidOut());
    // Before the page count is known both show it as not known yet.
    EXPECT_EQ(picture(stepped, 0), picture(eager, 0));
    EXPECT_EQ(picture(stepped, 1), picture(eager, 1));
    expectSamePages();
    EXPECT_EQ(rows->ready(), 400);
}

}  // namespace
