// The statement builders: which definition each kind and report type opens, the
// parameters each fills, and the failures of a definition that cannot be read.
#include "platform/core/clock.h"
#include "platform/core/datafolder.h"
#include "printing/tests/statementsdb.h"
#include "printing/zestawienierpt.h"
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <map>

namespace {

// Picks the builder and entry point that build() calls: Zbiorcze the summary ShowReport, V1 the
// detail ShowReportVer10, V2 the detail ShowReportVer20.
enum Rodzaj { Zbiorcze, V1, V2 };

// One parameterized case: typ and numer go into the seeded report, oddzialNazwa is passed as the
// branch name, ulica is written to the settings street, and plik is the expected definition file
// name without its folder.
struct BuilderCase {
    const char *name;
    Rodzaj rodzaj;
    const char *typ;
    int numer;
    const char *oddzialNazwa;
    const char *ulica;
    const char *plik;
    std::map<QString, QString> parametry;  // every parameter the definition has
};

// Always passes 0 as the order argument, so the cases check only the default order; out and msg
// are whatever the chosen builder leaves in them.
bool build(Rodzaj r, std::int64_t id, const QString &kod, const QString &nazwa, std::unique_ptr<report::Report> &out,
           QString &msg)
{
    switch (r) {
    case Zbiorcze: return ZestawienieZbiorczeRpt().ShowReport(id, kod, nazwa, 0, out, msg);
    case V1: return ZestawienieSzczegolyRpt().ShowReportVer10(id, kod, nazwa, 0, out, msg);
    case V2: return ZestawienieSzczegolyRpt().ShowReportVer20(id, kod, nazwa, 0, out, msg);
    }
    // Reached only for a value outside the three enumerators.
    return false;
}

class Budowa : public ::testing::TestWithParam<BuilderCase> {
protected:
    raporttest::RaportDb db;

    // Seeds one report of the given type and number with exactly one position, so every successful
    // build must show one row (checked below).
    std::int64_t raport(const char *typ, int numer)
    {
        statementstest::Raport r;
        r.typ = typ;
        r.numer = numer;
        const std::int64_t id = statementstest::addRaport(db.conn(), r);
        statementstest::Pozycja p;
        p.numer = "Z/1";
        p.brutto = "12.50";
        p.refundacja = "10.00";
        statementstest::addPozycja(db.conn(), id, p);
        return id;
    }
};

TEST_P(Budowa, DefinitionAndParameters)
{
    const BuilderCase &c = GetParam();
    // The provider name and address are set before building so the V2 cases can check Adres:
    // "Długa 5" gains the "ul." prefix, "ul. Marszałkowska 10" is kept as typed, and an empty
    // street leaves just "00-950 Warszawa".
    db.conn().execute(QStringLiteral("Update T_USTAWIENIA Set NazwaSwiadcz = 'Ortopedia Sp. z o.o.', AdrKod = '00-950', "
                                     "AdrMiasto = 'Warszawa', AdrUlica = ?"),
                      {QString::fromUtf8(c.ulica)});
    const std::int64_t id = raport(c.typ, c.numer);
    // Pins the clock so MiejscowoscData is built from a fixed date: 23:59 on 2010-05-06 gives
    // "Warszawa, 2010-05-06".
    dzclock::Pin pin(QDateTime(QDate(2010, 5, 6), QTime(23, 59, 0)));

    std::unique_ptr<report::Report> r;
    // Starts with non-empty text so the next check proves a successful build clears the message
    // instead of leaving it.
    QString msg = QStringLiteral("stare");
    ASSERT_TRUE(build(c.rodzaj, id, QString(), QString::fromUtf8(c.oddzialNazwa), r, msg)) << msg.toStdString();
    EXPECT_TRUE(msg.isEmpty());
    ASSERT_TRUE(r);
    // Only the file name is compared, so the data folder's location does not affect the result.
    EXPECT_EQ(QFileInfo(r->fileName()).fileName(), QString::fromLatin1(c.plik));
    EXPECT_EQ(r->rows().count(), 1);
    // Collects every parameter the opened definition declares, with its value; comparing whole
    // maps fails on a missing, extra or differently filled parameter.
    std::map<QString, QString> shown;
    for (const QString &name : r->parameterFields())
        shown[name] = r->parameter(name);
    EXPECT_EQ(shown, c.parametry);
}

// Expected values assume the seeded report's default period and codes. For the summary, type "N"
// selects the correction wording, and the branch name is trimmed ("  Filia Północ " becomes "Filia
// : Filia Północ", while "   " becomes empty). For the detail sets, the type selects the file:
// lowercase "s" and "K" fall to the general definition.
const BuilderCase kBudowa[] = {
    {"SummaryOfATypedCorrection",
     Zbiorcze,
     "N",
     3,
     "  Filia Północ ",
     "",
     "zz.clr",
     {{"{?KodSwiadczeniodawcy}", "KOD-RAPORTU"},
      {"{?NumerUmowy}", "UM-RAPORTU"},
      {"{?NumerDokumentu}", "3"},
      {"{?Rodzaj}", "Korekta"},
      {"{?Okres}", "Zestawienie zbiorcze napraw za okres 3/2009"},
      {"{?Oddzial}", "Filia : Filia Północ"}}},
    {"SummaryWithABlankBranchName",
     Zbiorcze,
     "",
     1,
     "   ",
     "",
     "zz.clr",
     {{"{?KodSwiadczeniodawcy}", "KOD-RAPORTU"},
      {"{?NumerUmowy}", "UM-RAPORTU"},
      {"{?NumerDokumentu}", "1"},
      {"{?Rodzaj}", "Sprawozdanie"},
      {"{?Okres}", "Zestawienie zbiorcze za okres 3/2009"},
      {"{?Oddzial}", ""}}},
    {"FirstSetTypeS",
     V1,
     "S",
     1,
     "",
     "",
     "zsz_v1.clr",
     {{"{?KodSwiadczeniodawcy}", "KOD-RAPORTU"},
      {"{?NumerUmowy}", "UM-RAPORTU"},
      {"{?NumerDokumentu}", "1"},
      {"{?Rodzaj}", "Sprawozdanie -  /S/"},
      {"{?Okres}", "JUV w miesiącu Marzec 2009 r."},
      {"{?Oddzial}", ""}}},
    {"FirstSetTypeN",
     V1,
     "N",
     2,
     "F1",
     "",
     "zsn_v1.clr",
     {{"{?KodSwiadczeniodawcy}", "KOD-RAPORTU"},
      {"{?NumerUmowy}", "UM-RAPORTU"},
      {"{?NumerDokumentu}", "2"},
      {"{?Rodzaj}", "Korekta -  /N/"},
      {"{?Okres}", "w miesiącu Marzec 2009 r."},
      {"{?Oddzial}", "Filia : F1"}}},
    {"FirstSetLowerCaseTypeIsGeneral",
     V1,
     "s",
     1,
     "",
     "",
     "zs_v1.clr",
     {{"{?KodSwiadczeniodawcy}", "KOD-RAPORTU"},
      {"{?NumerUmowy}", "UM-RAPORTU"},
      {"{?NumerDokumentu}", "1"},
      {"{?Rodzaj}", "Sprawozdanie -  /s/"},
      {"{?Okres}", "dla ubezpieczonych w JUV w miesiącu Marzec 2009 r."},
      {"{?Oddzial}", ""}}},
    {"SecondSetTypeZWithStreet",
     V2,
     "Z",
     1,
     "",
     "Długa 5",
     "zsz_v2.clr",
     {{"{?NazwaSwiadczeniodawcy}", "Ortopedia Sp. z o.o."},
      {"{?Adres}", "00-950 Warszawa, ul.Długa 5"},
      {"{?MiejscowoscData}", "Warszawa, 2010-05-06"},
      {"{?Okres}", "w miesiącu Marzec 2009 r."},
      {"{?Oddzial}", ""}}},
    {"SecondSetTypeZWithTheStreetTypedWithItsPrefix",
     V2,
     "Z",
     1,
     "",
     "ul. Marszałkowska 10",
     "zsz_v2.clr",
     {{"{?NazwaSwiadczeniodawcy}", "Ortopedia Sp. z o.o."},
      {"{?Adres}", "00-950 Warszawa, ul. Marszałkowska 10"},
      {"{?MiejscowoscData}", "Warszawa, 2010-05-06"},
      {"{?Okres}", "w miesiącu Marzec 2009 r."},
      {"{?Oddzial}", ""}}},
    {"SecondSetTypeNWithoutStreet",
     V2,
     "N",
     1,
     "Filia",
     "",
     "zsn_v2.clr",
     {{"{?NazwaSwiadczeniodawcy}", "Ortopedia Sp. z o.o."},
      {"{?Adres}", "00-950 Warszawa"},
      {"{?MiejscowoscData}", "Warszawa, 2010-05-06"},
      {"{?Okres}", "w miesiącu Marzec 2009 r."},
      {"{?Oddzial}", "Filia : Filia"}}},
    {"SecondSetTypeKIsGeneral",
     V2,
     "K",
     1,
     "",
     "",
     "zs_v2.clr",
     {{"{?NazwaSwiadczeniodawcy}", "Ortopedia Sp. z o.o."},
      {"{?Adres}", "00-950 Warszawa"},
      {"{?MiejscowoscData}", "Warszawa, 2010-05-06"},
      {"{?Okres}", "w miesiącu Marzec 2009 r."},
      {"{?Oddzial}", ""}}},
};

// Each case's name becomes its test name, so names must stay unique and use only letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Rodzaje, Budowa, ::testing::ValuesIn(kBudowa),
                         [](const auto &info) { return std::string(info.param.name); });

// Reuses the fixture's database and raport() helper for the failure tests, which take no
// parameter.
class BudowaBledy : public Budowa {};

// Id 4711 has no report in the fresh database. Every builder must return false with the no-data
// message, leave the output empty and create no definition file in the data folder.
TEST_F(BudowaBledy, LoaderMessageComesBackAndNoDefinitionIsOpened)
{
    std::unique_ptr<report::Report> r;
    QString msg;
    // The same r and msg are reused, so each builder in turn must still leave r empty.
    for (Rodzaj k : {Zbiorcze, V1, V2}) {
        EXPECT_FALSE(build(k, 4711, QString(), QString(), r, msg));
        EXPECT_EQ(msg, QStringLiteral("Brak danych na raport!"));
        EXPECT_FALSE(r);
    }
    EXPECT_FALSE(QFileInfo::exists(DataFolder::file(QStringLiteral("zz.clr"))));
}

// An unclosed definition in zz.clr makes loading fail. The message wraps the loader's error in
// brackets after a fixed prefix, the caller's pointer is left untouched, and Error.Log names the
// failing method.
TEST_F(BudowaBledy, UnreadableDefinitionIsReportedAndLogged)
{
    // An empty type with the summary builder opens zz.clr, as in the summary cases above.
    const std::int64_t id = raport("", 1);
    QFile f(DataFolder::file(QStringLiteral("zz.clr")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<report><niewiadomo/>");
    f.close();

    // Pre-filled with an object so the test can check that a failed build neither replaces nor
    // resets it.
    auto keep = std::make_unique<report::Report>();
    report::Report *kept = keep.get();
    QString msg;
    EXPECT_FALSE(build(Zbiorcze, id, QString(), QString(), keep, msg));
    EXPECT_TRUE(msg.startsWith(QStringLiteral("Wystąpił błąd podczas ładownia wydruku!\r\n["))) << msg.toStdString();
    EXPECT_TRUE(msg.endsWith(QLatin1Char(']')));
    EXPECT_EQ(keep.get(), kept);
    QFile log(DataFolder::file(QStringLiteral("Error.Log")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(log.readAll()).contains(QStringLiteral("ZestawienieZbiorczeRpt.ShowReport")));
}

// The zsn_v1.clr definition (V1 with type "N") declares only names the builder does not fill; even
// lowercase {?okres} stays empty. It must still open and load the single row.
TEST_F(BudowaBledy, DefinitionWithOtherParametersStillOpens)
{
    const std::int64_t id = raport("N", 1);
    QFile f(DataFolder::file(QStringLiteral("zsn_v1.clr")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<report><parameter name=\"{?Inny}\"/>"
            "<parameter name=\"{?okres}\"/><band type=\"detail\" height=\"5\">"
            "<field name=\"KodSrodka\" x=\"0\" y=\"0\" w=\"20\" h=\"5\"/></band></report>");
    f.close();
    std::unique_ptr<report::Report> r;
    QString msg;
    ASSERT_TRUE(build(V1, id, QString(), QString(), r, msg)) << msg.toStdString();
    EXPECT_EQ(r->parameterFields(), QStringList({QStringLiteral("{?Inny}"), QStringLiteral("{?okres}")}));
    EXPECT_TRUE(r->parameter(QStringLiteral("{?Inny}")).isEmpty());
    EXPECT_TRUE(r->parameter(QStringLiteral("{?okres}")).isEmpty());
    EXPECT_EQ(r->rows().count(), 1);
}

// The report's only position corrects another one. The summary shows no rows but still has its
// Refundacja column, the plain period heading and at least one page.
TEST_F(BudowaBledy, SummaryOfOnlyCorrectionRowsPrintsItsHeading)
{
    statementstest::Raport rr;
    const std::int64_t id = statementstest::addRaport(db.conn(), rr);
    statementstest::Pozycja p;
    // A non-zero reference is what marks the row as a correction; the referenced id does not
    // exist.
    p.koryguje = 999999;
    statementstest::addPozycja(db.conn(), id, p);
    std::unique_ptr<report::Report> r;
    QString msg;
    ASSERT_TRUE(build(Zbiorcze, id, QString(), QString(), r, msg)) << msg.toStdString();
    EXPECT_EQ(r->rows().count(), 0);
    EXPECT_GE(r->rows().fieldIndex(QStringLiteral("Refundacja")), 0);
    EXPECT_EQ(r->parameter(QStringLiteral("{?Okres}")), QStringLiteral("Zestawienie zbiorcze za okres 3/2009"));
    EXPECT_GE(r->pageCount(), 1);
}

}  // namespace
