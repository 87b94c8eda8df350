// The type and status dictionaries, the list filter, the positions and confirmation text
// of a report, and the branch code filled into old positions.
#include "settlements/rozliczenia.h"
#include "settlements/rozliczenie.h"
#include "settlements/tests/raportdb.h"
#include "settlements/typrozlicz.h"
#include "shell/functions.h"
#include <gtest/gtest.h>

using namespace raporttest;

namespace {

// Joins one field over every row with commas, each value passed through Functions::NzStr, so one
// string compare checks both the values and their row order; rows holding 0, 1 and 2 give "0,1,2".
QString column(const Recordset &rs, const char *field)
{
    QStringList values;
    const int f = rs.fieldIndex(QLatin1String(field));
    for (int row = 0; row < rs.recordCount(); ++row)
        values << Functions::NzStr(rs.valueAt(row, f));
    return values.join(QLatin1Char(','));
}

// With the sentinel the type list gains a first "All" row, and both type lists end with an empty
// key for Nieokreślone. LoadEx takes two flags: "10" gives S and N, "01" gives Z and K, "11" gives
// N, NZ and K without S, while "00" and an empty text succeed with no rows.
TEST(ReportDictionaries, TypesAndStatusesInTheirOrder)
{
    struct Case {
        const char *name;
        std::function<bool(std::optional<Recordset> &)> load;
        const char *keyField;
        const char *keys;
        const char *texts;
    } cases[] = {
        {"types with the sentinel", [](auto &rs) { return typRozlicz::Load(rs, true); }, "Typ", "All,S,N,Z,K,",
         "----------,Zaopatrzenie,Naprawa,Wniosek potwierdzony,Karta vivedizirade,Nieokreślone"},
        {"types", [](auto &rs) { return typRozlicz::Load(rs, false); }, "Typ", "S,N,Z,K,",
         "Zaopatrzenie,Naprawa,Wniosek potwierdzony,Karta vivedizirade,Nieokreślone"},
        {"10", [](auto &rs) { return typRozlicz::LoadEx(rs, QStringLiteral("10")); }, "Typ", "S,N", "Zaopatrzenie,Naprawa"},
        {"01", [](auto &rs) { return typRozlicz::LoadEx(rs, QStringLiteral("01")); }, "Typ", "Z,K",
         "Wniosek potwierdzony,Karta vivedizirade"},
        {"11", [](auto &rs) { return typRozlicz::LoadEx(rs, QStringLiteral("11")); }, "Typ", "N,NZ,K",
         "Naprawa,Wniosek potwierdzony,Karta vivedizirade"},
        {"00", [](auto &rs) { return typRozlicz::LoadEx(rs, QStringLiteral("00")); }, "Typ", "", ""},
        {"empty", [](auto &rs) { return typRozlicz::LoadEx(rs, QString()); }, "Typ", "", ""},
        {"statuses", [](auto &rs) { return statusRozlicz::Load(rs); }, "Status", "0,1,2",
         "---------,W przygotowaniu,Zatwierdzone"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<Recordset> rs;
        ASSERT_TRUE(c.load(rs));
        ASSERT_TRUE(rs.has_value());
        EXPECT_EQ(column(*rs, c.keyField), QLatin1String(c.keys));
        // Type lists carry their text in TypOpis, the status list in StatusOpis.
        const char *textField = QLatin1String(c.keyField) == QLatin1String("Typ") ? "TypOpis" : "StatusOpis";
        EXPECT_EQ(column(*rs, textField), QString::fromUtf8(c.texts));
    }
}

class ReportReads : public ::testing::Test {
protected:
    RaportDb db;
};

TEST_F(ReportReads, FilterByTypeStatusAndWeights)
{
    auto &c = db.conn();
    const std::int64_t s0 = addReport(c, 2009, 3, "S", 0, 1);
    const std::int64_t s1 = addReport(c, 2009, 3, "S", 1, 1, 2);
    const std::int64_t k1 = addReport(c, 2009, 3, "K", 1, 1);
    const std::int64_t k2 = addReport(c, 2009, 3, "K", 1, 1, 2);
    const std::int64_t u0 = addReport(c, 2009, 3, "", 0, 1);
    for (auto [id, waga] : {std::pair{s1, "I"}, std::pair{k1, "I"}, std::pair{k2, "B"}, std::pair{u0, "O"}})
        c.execute(QStringLiteral("Insert Into T_RAPORT_POTWIERDZENIE (IdRaport, NrPrzeslania, Uzytkownik, Waga) "
                                 "Values (?, 1, 'operator', ?)"),
                  {id, QString::fromLatin1(waga)});
    struct Case {
        const char *typ;
        int status;
        std::array<QString, 3> wagi;
        std::vector<std::int64_t> shown;  // newest first
    } cases[] = {
        {"All", 0, {}, {u0, k2, k1, s1, s0}},
        {"", 0, {}, {u0}},
        {"All", 1, {}, {u0, s0}},
        {"All", 2, {}, {k2, k1, s1}},
        {"S", 2, {}, {s1}},
        {"K", 0, {QStringLiteral("I"), QStringLiteral("O"), QString()}, {k1}},
        {"All", 0, {QString(), QString(), QStringLiteral("B")}, {k2}},
        {"All", 0, {QStringLiteral("I"), QStringLiteral("O"), QString()}, {u0, k1, s1}},
        {"All", 1, {QStringLiteral("I"), QString(), QString()}, {}},
    };
    std::optional<Recordset> rs;
    QString msg;
    ASSERT_TRUE(rozliczenia::Load(QStringLiteral("2009"), QStringLiteral("3"), rs, msg)) << msg.toStdString();
    for (const Case &cs : cases) {
        SCOPED_TRACE(std::string(cs.typ) + " " + std::to_string(cs.status));
        // Filter runs on the same recordset for every case; case three showing u0 and s0 right
        // after case two showed u0 alone means each call replaces the previous filter instead of
        // narrowing it.
        rozliczenia::Filter(*rs, QString::fromLatin1(cs.typ), cs.status, cs.wagi);
        std::vector<std::int64_t> shown;
        for (int row = 0; row < rs->recordCount(); ++row)
            shown.push_back(rs->valueAt(row, rs->fieldIndex(QStringLiteral("Id"))).toInt64().value_or(0));
        EXPECT_EQ(shown, cs.shown);
    }
}

TEST_F(ReportReads, PositionsAndConfirmationText)
{
    auto &c = db.conn();
    const std::int64_t sprawozdanie = addReport(c, 2009, 3, "S", 1, 1);
    addPosition(c, sprawozdanie, 1, "1.015");
    const std::int64_t inactive = addPosition(c, sprawozdanie, 2, "2.00");
    c.execute(QStringLiteral("Update T_RAPORTY_POZYCJE Set Aktywny = '0' Where Id = ?"), {inactive});
    addPosition(c, sprawozdanie, 3, "1.00", inactive);  // a correction row never shows

    struct Case {
        const char *rodzaj;
        const char *aktywny;
        const char *brutto;
    } cases[] = {{"Sprawozdanie", "", "1,02"}, {"Korekta", ",X", "1,02,2"}};
    for (const Case &cs : cases) {
        SCOPED_TRACE(cs.rodzaj);
        std::optional<Recordset> rs;
        QString msg;
        ASSERT_TRUE(rozliczenie::LoadPozycje(sprawozdanie, QString::fromLatin1(cs.rodzaj), rs, msg)) << msg.toStdString();
        EXPECT_EQ(column(*rs, "Aktywny"), QLatin1String(cs.aktywny));
        EXPECT_EQ(column(*rs, "Brutto"), QLatin1String(cs.brutto));
    }

    // No confirmation row gives Brak potwierdzenia, an empty weight gives Rozliczenie poprawne
    // whatever its Opis holds, and weight B gives the stored Opis unchanged, markup included.
    struct Opis {
        const char *waga;
        const char *opis;
        const char *expected;
    } opisy[] = {{nullptr, nullptr, "Brak potwierdzenia"},
                 {"", "ignorowany", "Rozliczenie poprawne"},
                 {"B", "Błędny PESEL <b>", "Błędny PESEL <b>"}};
    for (const Opis &o : opisy) {
        SCOPED_TRACE(o.expected);
        // Cleared each time so only this case's row, if any, is read.
        c.execute(QStringLiteral("Delete From T_RAPORT_POTWIERDZENIE"));
        if (o.waga)
            c.execute(QStringLiteral("Insert Into T_RAPORT_POTWIERDZENIE (IdRaport, NrPrzeslania, Uzytkownik, Waga, Opis) "
                                     "Values (?, 1, 'operator', ?, ?)"),
                      {sprawozdanie, QString::fromLatin1(o.waga), QString::fromUtf8(o.opis)});
        QString opis, msg;
        ASSERT_TRUE(rozliczenie::GetOpisRozliczenia(sprawozdanie, opis, msg));
        EXPECT_EQ(opis, QString::fromUtf8(o.expected));
    }
}

// A null and a blank code both count as empty and receive F1, while F7 is kept.
TEST_F(ReportReads, BranchCodeFillsOnlyEmptyPositions)
{
    auto &c = db.conn();
    const std::int64_t id = addReport(c, 2009, 3, "S", 1, 1);
    for (const Value &kod : {Value::null(), Value(QStringLiteral("   ")), Value(QStringLiteral("F7"))}) {
        const std::int64_t p = addPosition(c, id, 1, "1.00");
        c.execute(QStringLiteral("Update T_RAPORTY_POZYCJE Set KodOddzialu = ? Where Id = ?"), {kod, p});
    }
    QString msg;
    ASSERT_TRUE(rozliczenia::UpdateKodOddzial(QStringLiteral("F1"), msg)) << msg.toStdString();
    const Recordset rs = c.query(QStringLiteral("Select KodOddzialu From T_RAPORTY_POZYCJE Order By Id"));
    EXPECT_EQ(column(rs, "KodOddzialu"), "F1,F1,F7");

    // Emptied again so the update has rows to write, then a temporary trigger refuses every
    // update; the call returns false and msg carries exactly the trigger's text.
    c.execute(QStringLiteral("Update T_RAPORTY_POZYCJE Set KodOddzialu = Null"), {});
    c.exec(QStringLiteral("Create Temp Trigger Odmowa Before Update On main.T_RAPORTY_POZYCJE "
                          "Begin Select Raise(Abort, 'odmowa zapisu'); End"));
    EXPECT_FALSE(rozliczenia::UpdateKodOddzial(QStringLiteral("F1"), msg));
    EXPECT_EQ(msg, QStringLiteral("odmowa zapisu"));
}

}  // namespace
