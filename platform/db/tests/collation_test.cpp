/*
 * Checks the collations the connection registers. CODE compares equal regardless of letter case,
 * Polish letters included, while keeping letters with and without diacritics apart. PL orders
 * Polish words alphabetically and also ignores case.
 */
#include "dbtestutil.h"
#include <QStringList>

using dbtest::DbTest;

namespace {

TEST_F(DbTest, CodeCollationIgnoresCaseOfPolishLettersOnly)
{
    struct Case {
        const char *a;
        const char *b;
        bool equal;
    } cases[] = {
        {"ś", "Ś", true},       {"ŁÓDŹ", "łódź", true}, {"ząb", "ZĄB", true}, {"abc", "ABC", true},
        {"ą", "a", false},      {"ł", "l", false},      {"abc", "abcd", false},
    };
    for (const Case &c : cases) {
        const Value r = db->scalar(QStringLiteral("SELECT ? = ? COLLATE CODE"), {Value(c.a), Value(c.b)});
        EXPECT_EQ(r.integer() != 0, c.equal) << c.a << " / " << c.b;
    }
    // Declared on the column, CODE applies to a plain = in a query that has no COLLATE of its own.
    db->exec(QStringLiteral("CREATE TABLE u (Login VARCHAR(20) COLLATE CODE)"));
    db->execute(QStringLiteral("INSERT INTO u VALUES (?)"), {Value("Łukasz")});
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM u WHERE Login = ?"), {Value("ŁUKASZ")}).integer(), 1);
}

TEST_F(DbTest, PolishCollationSortsInAlphabeticalOrder)
{
    db->exec(QStringLiteral("CREATE TABLE n (Nazwa VARCHAR(20))"));
    for (const char *name : {"m", "ł", "b", "Ą", "l", "a", "ż", "z", "ź", "ć", "c"})
        db->execute(QStringLiteral("INSERT INTO n VALUES (?)"), {Value(name)});
    QStringList order;
    db::Statement st = db->prepare(QStringLiteral("SELECT Nazwa FROM n ORDER BY Nazwa COLLATE PL"));
    while (st.step())
        order << st.value(0).text();
    // Each letter with a diacritic sorts right after its base letter, whatever its case.
    EXPECT_EQ(order.join(QLatin1Char(' ')), QStringLiteral("a Ą b c ć l ł m z ź ż"));
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT 'łąka' = 'ŁĄKA' COLLATE PL")).integer(), 1);
}

}  // namespace
