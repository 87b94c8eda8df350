/*
 * Tests the order dictionaries: the three fixed lists with and without their sentinel row, then
 * the disease dictionary against a table refilled with five rows before each test. The disease
 * checks cover search, description, existence, and what each call gives once the table is dropped.
 */
#include "orders/kodyswiadczen.h"
#include "orders/rodzajezlecen.h"
#include "orders/schorzenia.h"
#include "orders/tests/modelfixture.h"
#include "orders/typyzlecen.h"
#include <functional>
#include <gtest/gtest.h>

using namespace ordersmodeltest;

namespace {

// Walks the cursor from the first row to eof, so it leaves the cursor at eof. Every caller starts
// again with moveFirst.
QStringList column(Recordset &rs, int field)
{
    QStringList out;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        out << rs.value(field).text();
    return out;
}

TEST(OrderDictionaries, RowsWithAndWithoutTheSentinel)
{
    using Loader = std::function<bool(std::optional<Recordset> &, bool)>;
    // codes is compared with the whole first column, but only the first row of the second column
    // is checked, which is the sentinel's description when one is added.
    struct Case {
        const char *name;
        Loader load;
        bool addEmpty;
        QStringList codes;
        QString firstDescription;
        QStringList fields;
    } cases[] = {
        {"kinds", rodzajeZlecen::Load, false, {"Z", "K"}, "Wniosek potwierdzony", {"Rodzaj", "RodzajOpis"}},
        {"kinds with sentinel", rodzajeZlecen::Load, true, {"All", "Z", "K"}, "----------", {"Rodzaj", "RodzajOpis"}},
        {"types", typyZlecen::Load, false, {"NULL", "S", "N"}, "", {"Typ", "TypOpis"}},
        {"types with sentinel", typyZlecen::Load, true, {"All", "NULL", "S", "N"}, "----------", {"Typ", "TypOpis"}},
        {"benefit codes", kodySwiadczen::Load, false, {"35.18", "36.18", "37.18", "38.18", "40.18"},
         "35.18 - Okulary i pozostałe produkty optyczne", {"Kod", "Swiadczenie"}},
        {"benefit codes with sentinel", kodySwiadczen::Load, true,
         {"Empty", "35.18", "36.18", "37.18", "38.18", "40.18"}, "-----------", {"Kod", "Swiadczenie"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<Recordset> rs;
        ASSERT_TRUE(c.load(rs, c.addEmpty));
        ASSERT_TRUE(rs);
        EXPECT_EQ(column(*rs, 0), c.codes);
        EXPECT_EQ(column(*rs, 1).first(), c.firstDescription);
        EXPECT_EQ(rs->fields()[0].name, c.fields[0]);
        EXPECT_EQ(rs->fields()[1].name, c.fields[1]);
    }
    std::optional<Recordset> types;
    // Row 1 of the sentinel version of the types list is the NULL code, whose description is
    // checked on its own.
    ASSERT_TRUE(typyZlecen::Load(types, true));
    EXPECT_EQ(column(*types, 1).at(1), QStringLiteral("Nieokreślony"));
}

class DiseaseDictionary : public ::testing::Test {
protected:
    OrdersDb db;
    void SetUp() override
    {
        // The table is emptied so that only these five rows exist. Q65's "%" and Z01's apostrophe
        // give the search characters that SQL treats specially.
        db.conn().execute(QStringLiteral("Delete From T_RODZAJE_SCHORZEN"));
        const char *rows[][2] = {{"A01", "Dur brzuszny"},
                                 {"M16", "Zwyrodnienie stawu biodrowego"},
                                 {"M17", "Zwyrodnienie stawu kolanowego"},
                                 {"Q65", "Wrodzone zniekształcenie bioder 100%"},
                                 {"Z01", "Badanie o'kontrolne"}};
        for (const auto &r : rows)
            db.conn().execute(QStringLiteral("Insert Into T_RODZAJE_SCHORZEN (Kod, Opis) Values (?, ?)"),
                              {QString::fromLatin1(r[0]), QString::fromUtf8(r[1])});
    }
};

TEST_F(DiseaseDictionary, SearchKeepsCodesAndDescriptionsContainingTheText)
{
    std::optional<Recordset> rs;
    QString msg;
    ASSERT_TRUE(schorzenia::Load(rs, msg)) << msg.toStdString();
    const struct {
        const char *search;
        QStringList codes;
    } cases[] = {
        {"", {"A01", "M16", "M17", "Q65", "Z01"}},
        {"  zwyrodnienie ", {"M16", "M17"}},
        {"ZNIEKSZTAŁ", {"Q65"}},  // Polish letters in either case
        {"m1", {"M16", "M17"}},
        {"o'k", {"Z01"}},
        {"%", {"Q65"}},  // a typed wildcard is a plain character
        {"_", {}},
        {"stawu_", {}},
    };
    for (const auto &c : cases) {
        // The same set is filtered again and again; each call drops the previous filter before
        // applying its own.
        schorzenia::Filter(rs, QString::fromUtf8(c.search));
        EXPECT_EQ(column(*rs, 0), c.codes) << c.search;
    }
}

TEST_F(DiseaseDictionary, DescriptionAndExistenceOfACode)
{
    const struct {
        const char *kod;
        const char *opis;
        bool exists;
    } cases[] = {
        {"M16", "Zwyrodnienie stawu biodrowego", true},
        {"m16", "", true},   // the dictionary compares codes without regard to case
        {" M16", "", false},
        {"", "", false},
        {"B99", "", false},
        {"M160", "", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kod);
        EXPECT_EQ(schorzenia::GetSchorzenieOpis(QString::fromLatin1(c.kod)), QString::fromUtf8(c.opis));
        QString msg;
        EXPECT_EQ(schorzenia::KodSchorzeniaExist(QString::fromLatin1(c.kod), msg), c.exists);
        EXPECT_EQ(msg, c.exists ? QString() : QStringLiteral("W bazie nie odnaleziono schorzenia o podanym kodzie!"));
    }

    // A dictionary that cannot be read.
    db.conn().execute(QStringLiteral("Drop Table T_RODZAJE_SCHORZEN"));
    QString msg;
    // After the drop, the existence check reports its fixed failure sentence, not the not-found
    // one.
    EXPECT_FALSE(schorzenia::KodSchorzeniaExist(QStringLiteral("M16"), msg));
    EXPECT_EQ(msg, QStringLiteral("Nie można dokonać walidacji kodu schorzenia!"));
    std::optional<Recordset> rs;
    EXPECT_FALSE(schorzenia::Load(rs, msg));
    // The load message is the heading followed by a newline and the bracketed cause.
    EXPECT_TRUE(msg.startsWith(QStringLiteral("Wystąpił błąd podczas wczytywania listy schorzeń!\n[")));
    // The optional stays unset because the failing query never assigned it.
    EXPECT_FALSE(rs);
    // The description lookup swallows the failure and returns "".
    EXPECT_EQ(schorzenia::GetSchorzenieOpis(QStringLiteral("M16")), QString());
}

}  // namespace
