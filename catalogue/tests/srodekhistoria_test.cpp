/*
 * Tests of the srodekPersist queries over one patient's stored orders and their positions. Each
 * test writes orders and positions through CatalogueDb and then asks one query. The fixture's
 * blocked() wraps SaWTymOkresiePobranePrzedmioty, expects the call itself to succeed, and returns
 * its flag. The cases vary one condition at a time: the date against the issue day and waiting
 * period, the side, the document, the item code, and the order left out by id.
 */
#include "catalogue/srodekpersist.h"
#include "catalogue/tests/cataloguedb.h"
#include <gtest/gtest.h>

using cataloguetest::CatalogueDb;

namespace {

// Patient and document shared by most rows, so each other row differs from them in a single field.
const QString kPesel = QStringLiteral("44051401359");
const QString kKarta = QStringLiteral("KZ/2009/15");

class SupplyHistoryTest : public ::testing::Test {
protected:
    CatalogueDb db;

    bool blocked(const QDate &date, const QString &side, std::int32_t idWniosku = 0, const QString &kod = QStringLiteral("A01"),
                 const QString &karta = kKarta)
    {
        // Starts true, so a call that never sets the flag reads as blocked and shows up as a
        // failure.
        bool saPobrane = true;
        EXPECT_TRUE(srodekPersist::SaWTymOkresiePobranePrzedmioty(kod, date, kPesel, idWniosku, karta, saPobrane, side));
        return saPobrane;
    }
};

}  // namespace

TEST_F(SupplyHistoryTest, AWaitingPeriodBlocksTheSameItemOnTheSameDocument)
{
    // Issued 2009-03-10, waiting period to 2009-06-30, left side.
    const std::int32_t stored = db.addOrder(kPesel, kKarta, QDate(2009, 3, 10));
    // This is the only position meant to count. It is on side L, with a waiting period to
    // 2009-06-30.
    db.addPosition(stored, QStringLiteral("A01"), 1, QDate(2009, 6, 30), QStringLiteral("L"));
    // The same on another document, on a deleted order and for another patient.
    db.addPosition(db.addOrder(kPesel, QStringLiteral("INNA"), QDate(2009, 3, 10)), QStringLiteral("A01"), 1,
                   QDate(2009, 12, 31), QStringLiteral("P"));
    // These three rows run to the end of 2009 on side P. If any of them counted, the "right side
    // asked" and "day after the period" cases would be blocked.
    db.addPosition(db.addOrder(kPesel, kKarta, QDate(2009, 3, 10), QStringLiteral("0")), QStringLiteral("A01"), 1,
                   QDate(2009, 12, 31), QStringLiteral("P"));
    db.addPosition(db.addOrder(QStringLiteral("02070803628"), kKarta, QDate(2009, 3, 10)), QStringLiteral("A01"), 1,
                   QDate(2009, 12, 31), QStringLiteral("P"));

    // Cases run from the issue day through the last waiting day, both inclusive. Asking for side O
    // or no side matches the left-side position, while N and P do not. The code matches without
    // regard to case. Passing the stored order's id leaves that order out.
    const struct {
        const char *name;
        QDate date;
        const char *side;
        std::int32_t idWniosku;
        const char *kod;
        bool blocked;
    } cases[] = {
        {"within the period", QDate(2009, 5, 1), "L", 0, "A01", true},
        {"code in another case", QDate(2009, 5, 1), "L", 0, "a01", true},
        {"last day of the period", QDate(2009, 6, 30), "L", 0, "A01", true},
        {"day after the period", QDate(2009, 7, 1), "L", 0, "A01", false},
        {"on the issue day", QDate(2009, 3, 10), "L", 0, "A01", true},
        {"before the issue day", QDate(2009, 3, 9), "L", 0, "A01", false},
        {"both sides asked", QDate(2009, 5, 1), "O", 0, "A01", true},
        {"no side asked", QDate(2009, 5, 1), "", 0, "A01", true},
        {"right side asked", QDate(2009, 5, 1), "P", 0, "A01", false},
        {"no side on the position", QDate(2009, 5, 1), "N", 0, "A01", false},
        {"the stored order itself", QDate(2009, 5, 1), "L", stored, "A01", false},
        {"another item", QDate(2009, 5, 1), "L", 0, "A02", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(blocked(c.date, QLatin1String(c.side), c.idWniosku, QLatin1String(c.kod)), c.blocked);
    }
}

TEST_F(SupplyHistoryTest, AStoredBothSidesPositionBlocksEverySide)
{
    // A position stored for side O blocks whatever side is asked, including N and empty.
    db.addPosition(db.addOrder(kPesel, kKarta, QDate(2009, 3, 10)), QStringLiteral("A01"), 1, QDate(2009, 6, 30),
                   QStringLiteral("O"));
    for (const char *side : {"N", "L", "P", "O", ""}) {
        SCOPED_TRACE(side);
        EXPECT_TRUE(blocked(QDate(2009, 4, 1), QLatin1String(side)));
    }
}

TEST_F(SupplyHistoryTest, ListsTheSupplyPeriodsOfOtherOrdersOnTheDocument)
{
    // The first order holds two positions with supply periods 200901 and 200904, both of length 3.
    // The second order holds one, and a third order stands on another document.
    const std::int32_t first = db.addOrder(kPesel, kKarta, QDate(2009, 1, 5));
    db.addPosition(first, QStringLiteral("A01"), 1, QDate(2009, 3, 31), QStringLiteral("N"), QStringLiteral("200901"), 3);
    db.addPosition(first, QStringLiteral("A01"), 2, QDate(2009, 6, 30), QStringLiteral("N"), QStringLiteral("200904"), 3);
    const std::int32_t second = db.addOrder(kPesel, kKarta, QDate(2009, 7, 5));
    db.addPosition(second, QStringLiteral("A01"), 1, QDate(2009, 9, 30), QStringLiteral("N"), QStringLiteral("200907"), 3);
    db.addPosition(db.addOrder(kPesel, QStringLiteral("INNA"), QDate(2009, 1, 5)), QStringLiteral("A01"), 1,
                   QDate(2009, 3, 31));

    Recordset rows;
    // Passing the second order's id leaves only the first order's two positions. The row on the
    // other document is not listed.
    ASSERT_TRUE(srodekPersist::SaJuzPobraneTakiePrzedmioty(QStringLiteral("A01"), kPesel, kKarta, second, rows));
    QStringList got;
    for (rows.moveFirst(); !rows.eof(); rows.moveNext())
        got << rows.value(QStringLiteral("Id")).toDisplayString() + QLatin1Char('/')
                   + rows.value(QStringLiteral("OkresVivediziradeOd")).toDisplayString() + QLatin1Char('/')
                   + rows.value(QStringLiteral("OkresVivediziradeDlugosc")).toDisplayString();
    // Sorted, since the row order of the query is not what is checked.
    got.sort();
    EXPECT_EQ(got, QStringList({QStringLiteral("%1/200901/3").arg(first), QStringLiteral("%1/200904/3").arg(first)}));

    // A recordset with a single field of its own. After a query that finds nothing it must still
    // hold only that field.
    Recordset untouched({{QStringLiteral("Znacznik"), FieldType::Text, 5}});
    EXPECT_FALSE(srodekPersist::SaJuzPobraneTakiePrzedmioty(QStringLiteral("A02"), kPesel, kKarta, 0, untouched));
    EXPECT_EQ(untouched.fieldCount(), 1);
    EXPECT_EQ(untouched.fields()[0].name, "Znacznik");
}

TEST_F(SupplyHistoryTest, CountsThePiecesOfOneWaitingPeriod)
{
    // Two issues ending their waiting period on 2009-06-30, one ending later, one on
    // another document (the count ignores documents), one issued after the date asked.
    db.addPosition(db.addOrder(kPesel, kKarta, QDate(2009, 1, 10)), QStringLiteral("A01"), 2, QDate(2009, 6, 30));
    db.addPosition(db.addOrder(kPesel, QStringLiteral("INNA"), QDate(2009, 2, 10)), QStringLiteral("A01"), 3,
                   QDate(2009, 6, 30));
    db.addPosition(db.addOrder(kPesel, kKarta, QDate(2009, 2, 20)), QStringLiteral("A01"), 7, QDate(2009, 9, 30));
    db.addPosition(db.addOrder(kPesel, kKarta, QDate(2009, 7, 1)), QStringLiteral("A01"), 9, QDate(2009, 6, 30));

    std::int32_t count = -1;
    QString karencja;
    // From 2009-03-01 the waiting period found ends 2009-06-30. The pieces ending then and issued
    // by the date asked add up to 2 + 3 = 5, leaving out the 7 ending later and the 9 issued
    // 2009-07-01.
    ASSERT_TRUE(srodekPersist::IlePrzedmiotowJestPobranych(QStringLiteral("A01"), QDate(2009, 3, 1), kPesel, 0, count,
                                                           karencja));
    EXPECT_EQ(karencja, "2009-06-30");
    EXPECT_EQ(count, 5);

    // No later waiting period: the caller's date is the one compared.
    karencja = QStringLiteral("2009-06-30");
    // With a later date, the caller's 2009-06-30 is kept and the count is still 5.
    ASSERT_TRUE(srodekPersist::IlePrzedmiotowJestPobranych(QStringLiteral("A01"), QDate(2010, 1, 1), kPesel, 0, count,
                                                           karencja));
    EXPECT_EQ(karencja, "2009-06-30");
    EXPECT_EQ(count, 5);

    // Neither gives a date: nothing can be compared.
    karencja.clear();
    // Without any date the call returns false and resets the count to 0.
    EXPECT_FALSE(srodekPersist::IlePrzedmiotowJestPobranych(QStringLiteral("A01"), QDate(2010, 1, 1), kPesel, 0, count,
                                                            karencja));
    EXPECT_EQ(count, 0);
}

TEST_F(SupplyHistoryTest, AFailedQueryNeverReportsASupply)
{
    // Dropping the positions table makes the query fail. The call returns false and clears the
    // flag that started true, so a failure never reads as a supply.
    db.conn().exec(QStringLiteral("DROP TABLE T_WNIOSKI_POZYCJE"));
    bool saPobrane = true;
    EXPECT_FALSE(srodekPersist::SaWTymOkresiePobranePrzedmioty(QStringLiteral("A01"), QDate(2009, 1, 1), kPesel, 0, kKarta,
                                                                saPobrane, QStringLiteral("L")));
    EXPECT_FALSE(saPobrane);
}
