/*
 * These tests check the wniosekRules lookups that search stored orders for a clashing document
 * number, order number or original id, using the RulesDb fixture to insert rows and build orders.
 * The table-driven tests preset the message to a marker, then expect it either replaced by the
 * exact user text or cleared, which shows when the out parameter is written. The last test renames
 * the orders table and expects every lookup to answer "not found" instead of failing the test.
 */
#include "orders/tests/rulesdb.h"
#include "orders/wniosekrules.h"
#include "settings/ustawieniaprops.h"
#include <gtest/gtest.h>

namespace orderstest {
namespace {

// This empty subclass gives these tests their own suite name over the RulesDb fixture.
class RulesExistTest : public RulesDb {};

const QString kIstnieje = QStringLiteral("Istnieje wniosek o podanym numerze dokumentu!\r\nProszę wprowadzić inny numer");

TEST_F(RulesExistTest, ExistNrDocumentuCountsOnlyOtherActiveConfirmedOrders)
{
    // Three rows share z's other fields: an active Z-1, a copy K-1 of kind K, and an inactive D-1.
    // The cases expect only Z-1 to count, and only for an order with another id.
    Stored z;
    z.nr = QStringLiteral("Z-1");
    const int idZ = addStored(z);
    Stored karta = z;
    karta.nr = QStringLiteral("K-1");
    karta.rodzaj = QStringLiteral("K");
    addStored(karta);
    Stored usuniety = z;
    usuniety.nr = QStringLiteral("D-1");
    usuniety.aktywny = QStringLiteral("0");
    const int idD = addStored(usuniety);

    struct Case {
        const char *nr;
        int id;
        // Per the last two cases, Z-1 is stored at 2009-05-10 00:00. A bound equal to that instant
        // hides it, while a bound one second later finds it, so only rows dated strictly before
        // the bound count.
        std::optional<QDateTime> granica;
        bool result;
    } cases[] = {
        {"Z-1", 0, std::nullopt, true},
        {"z-1", 0, std::nullopt, true},  // letter case does not count
        {"Z-1", idZ, std::nullopt, false},
        {"K-1", 0, std::nullopt, false},
        {"D-1", 0, std::nullopt, false},
        {"", 0, std::nullopt, false},
        {"Z-1", 0, QDateTime(QDate(2009, 5, 10), QTime(0, 0)), false},  // dated exactly at the bound
        {"Z-1", 0, QDateTime(QDate(2009, 5, 10), QTime(0, 0, 1)), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.nr) + " id " + std::to_string(c.id));
        // The marker shows the call writes msg on both outcomes: the exact message when a clash is
        // found, and an empty string when none is.
        QString msg = QStringLiteral("stare");
        EXPECT_EQ(wniosekRules::ExistNrDocumentu(QString::fromLatin1(c.nr), c.id, msg, c.granica), c.result);
        EXPECT_EQ(msg, c.result ? kIstnieje : QString());
    }

    QString msg;
    // The inactive-number check mirrors the one above. It finds D-1 for a new order, not for D-1's
    // own id, and never finds the active Z-1.
    EXPECT_TRUE(wniosekRules::ExistDeactivateNrDocumentu(QStringLiteral("D-1"), 0, msg));
    EXPECT_EQ(msg, QStringLiteral("Istnieje nieaktywny wniosek o podanym numerze dokumentu!\r\nCzy kontynuować i "
                                  "zapisać wniosek z podanym numerem?"));
    EXPECT_FALSE(wniosekRules::ExistDeactivateNrDocumentu(QStringLiteral("D-1"), idD, msg));
    EXPECT_EQ(msg, "");
    EXPECT_FALSE(wniosekRules::ExistDeactivateNrDocumentu(QStringLiteral("Z-1"), 0, msg));
}

TEST_F(RulesExistTest, ExistNrDocumentuFindsADuplicateWhateverTheRowOrder)
{
    // Two rows share one number. Asking with the first row's id must still find the second, so
    // excluding the order's own id must not stop the search at the first matching row.
    Stored z;
    z.nr = QStringLiteral("Z-2");
    const int first = addStored(z);
    addStored(z);
    QString msg;
    EXPECT_TRUE(wniosekRules::ExistNrDocumentu(QStringLiteral("Z-2"), first, msg, std::nullopt));
}

TEST_F(RulesExistTest, CheckNrDocumentuGuardsTheRestore)
{
    Stored z;
    z.nr = QStringLiteral("Z-1");
    addStored(z);
    QString msg = QStringLiteral("nietknięte");
    // With kind K the restore check returns false and leaves msg exactly as it was. Kind Z finds
    // the active Z-1. An empty number returns false and does clear msg.
    EXPECT_FALSE(wniosekRules::checkNrDocumentu(QStringLiteral("Z-1"), QStringLiteral("K"), msg));
    EXPECT_EQ(msg, "nietknięte");
    EXPECT_TRUE(wniosekRules::checkNrDocumentu(QStringLiteral("Z-1"), QStringLiteral("Z"), msg));
    EXPECT_EQ(msg, QStringLiteral("Nie można przywrócić wybranego wniosku!\r\nW katotece wniosków istnieje aktywny "
                                  "wniosek o podanym numerze dokumentu."));
    EXPECT_FALSE(wniosekRules::checkNrDocumentu(QString(), QStringLiteral("Z"), msg));
    EXPECT_EQ(msg, "");
}

TEST_F(RulesExistTest, ExistLpWniosku)
{
    auto stored = [&](const char *data, qint64 lp, const char *aktywny, const char *typ, const char *rodzaj,
                      const char *filia) {
        Stored s;
        s.data = QDateTime::fromString(QString::fromLatin1(data), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        s.lp = lp;
        s.aktywny = QString::fromLatin1(aktywny);
        s.typ = QString::fromLatin1(typ);
        s.rodzaj = QString::fromLatin1(rodzaj);
        s.kodOddzialu = QString::fromLatin1(filia);
        return addStored(s);
    };
    stored("2009-04-30 12:00:00", 1, "1", "S", "Z", "F1");  // previous month
    stored("2009-05-31 23:59:59", 2, "1", "S", "Z", "F1");  // last second of the month
    stored("2009-05-03 00:00:00", 3, "0", "S", "Z", "F1");  // deleted
    stored("2009-05-03 00:00:00", 4, "1", "N", "Z", "F2");  // repair, other branch
    stored("2009-05-03 00:00:00", 5, "1", "N", "K", "F1");  // repair on a card
    const int own = stored("2009-05-03 00:00:00", 6, "1", "S", "Z", "F1");
    // This row with number 0 lets the last case show that an order without a number matches
    // nothing, not even this row.
    stored("2009-05-03 00:00:00", 0, "1", "S", "Z", "F1");

    struct Case {
        const char *name;
        qint64 lp;
        const char *typ;
        const char *rodzaj;
        int id;
        // In the case names, the two digits are dwa then osob, applied with uwzgRodz set. Per the
        // table, 11 keeps supply apart from repairs but pools both repair kinds, 10 splits by
        // type, 01 splits by kind, and 00 uses one numbering; zakresy 1 separates branches.
        quint8 zakresy, uwzgRodz, dwa, osob;
        bool result;
    } cases[] = {
        {"previous month", 1, "S", "Z", 0, 0, 0, 0, 0, false},
        {"last second of the month", 2, "S", "Z", 0, 0, 0, 0, 0, true},
        {"deleted", 3, "S", "Z", 0, 0, 0, 0, 0, false},
        {"itself", 6, "S", "Z", own, 0, 0, 0, 0, false},
        {"other branch, one numbering", 4, "S", "Z", 0, 0, 0, 0, 0, true},
        {"other branch, numbering per branch", 4, "S", "Z", 0, 1, 0, 0, 0, false},
        {"11: supply beside a repair", 4, "S", "Z", 0, 0, 1, 1, 1, false},
        {"11: repairs of both kinds together", 5, "N", "Z", 0, 0, 1, 1, 1, true},
        {"10: per type", 5, "S", "K", 0, 0, 1, 1, 0, false},
        {"01: per kind", 5, "N", "Z", 0, 0, 1, 0, 1, false},
        {"00: one numbering", 5, "S", "Z", 0, 0, 1, 0, 0, true},
        {"no number shares none", 0, "S", "Z", 0, 0, 0, 0, 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto w = order();
        w->setid(c.id);
        w->setlpWniosku(Decimal(c.lp));
        w->setTypZlecenia(QString::fromLatin1(c.typ));
        w->setRodzaj(QString::fromLatin1(c.rodzaj));
        // The case's flags reach ExistLpWniosku only through this settings object, which is built
        // fresh for each case.
        ustawieniaProps s;
        s.setUzywajZakresowPrzyGeneracjiLp(c.zakresy);
        s.setUwzgRodzSprPrzyGenLpWniosku(c.uwzgRodz);
        s.setGenDwaRozlicz(c.dwa);
        s.setGenOsobRozliczDlaRodZlec(c.osob);
        QString msg = QStringLiteral("stare");
        EXPECT_EQ(wniosekRules::ExistLpWniosku(*w, s, msg), c.result);
        EXPECT_EQ(msg, c.result ? QStringLiteral("Istnieje wniosek o takim numerze porządkowym!\r\nProszę wprowadzić "
                                                 "inny numer")
                                : QString());
    }
}

TEST_F(RulesExistTest, ExistIdOrygCopiesTheStoredIdsAlsoOfADeletedOrder)
{
    Stored s;
    s.idOryg = QStringLiteral("ORYG-7");
    s.aktywny = QStringLiteral("0");
    s.idRaport = 12;
    // The stored row is inactive and carries report 12, yet a match still copies its id and
    // IdRaport into the order.
    const int id = addStored(s);
    auto w = order();
    w->setIdOryg(QStringLiteral("ORYG-7"));
    EXPECT_TRUE(wniosekRules::ExistIdOryg(*w));
    EXPECT_EQ(w->id(), id);
    EXPECT_EQ(w->IdRaport(), 12);

    auto nowy = order();
    EXPECT_FALSE(wniosekRules::ExistIdOryg(*nowy));  // empty IdOryg matches nothing
    nowy->setIdOryg(QStringLiteral("INNY"));
    EXPECT_FALSE(wniosekRules::ExistIdOryg(*nowy));
    EXPECT_EQ(nowy->id(), 0);
}

TEST_F(RulesExistTest, AStorageFailureCountsAsNoSuchOrder)
{
    // Renaming T_WNIOSKI makes every query on it fail. Each check is then expected to return
    // false, the two document-number checks leave an explanation in msg, and the order's id stays
    // 0.
    conn->execute(QStringLiteral("ALTER TABLE T_WNIOSKI RENAME TO T_WNIOSKI_GDZIE_INDZIEJ"));
    QString msg;
    EXPECT_FALSE(wniosekRules::ExistNrDocumentu(QStringLiteral("Z-1"), 0, msg, std::nullopt));
    EXPECT_FALSE(msg.isEmpty());  // the reason
    EXPECT_FALSE(wniosekRules::ExistDeactivateNrDocumentu(QStringLiteral("Z-1"), 0, msg));
    EXPECT_FALSE(msg.isEmpty());
    auto w = order();
    w->setlpWniosku(Decimal(3));
    EXPECT_FALSE(wniosekRules::ExistLpWniosku(*w, ustawieniaProps(), msg));
    w->setIdOryg(QStringLiteral("ORYG"));
    EXPECT_FALSE(wniosekRules::ExistIdOryg(*w));
    EXPECT_EQ(w->id(), 0);
}

}  // namespace
}  // namespace orderstest
