// The data of the summary and the detail statements over report rows written by the
// fixture: the merge of a period's documents, rounding, branches, types, header texts
// and the orders of the detail.
#include "printing/tests/statementsdb.h"
#include "printing/zestawienieszczegolypersist.h"
#include "printing/zestawieniezbiorczepersist.h"
#include "platform/report/reportrows.h"
#include "shell/functions.h"
#include <QStringList>
#include <gtest/gtest.h>
#include <map>

namespace {

using statementstest::Pozycja;
using statementstest::Raport;

// One position of a merge case, written into the document at index dok.
struct Wiersz {
    int dok;                     // index into the case's documents
    Pozycja p;
    const char *anuluje = nullptr;  // the number of the row a correction row cancels
};

// One period: its documents, the one the statements are made for, the branch filter and the rows,
// with what the summary and the detail must give for it.
struct MergeCase {
    const char *name;
    std::vector<Raport> dokumenty;
    int raport;                  // the document the statement is made of
    const char *oddzial;
    std::vector<Wiersz> wiersze;
    QStringList zbiorcze;        // "code pieces gross refund" per row; empty with a message
    const char *komunikat;       // the summary's message, nullptr when it succeeds
    bool bezZestawu;             // the summary succeeds without rows
    QStringList szczegolowe;     // the detail rows' numbers in merge order
};

// Builds a position from the fields the merge cases vary; the rest keep their defaults, such as
// one piece dated 2009-03-10.
Pozycja poz(const char *numer, const char *kod, const char *brutto, const char *refundacja, const char *aktywny = "1",
            const char *oddzial = "F1")
{
    Pozycja p;
    p.numer = numer;
    p.kod = kod;
    p.brutto = brutto;
    p.refundacja = refundacja;
    p.aktywny = aktywny;
    p.oddzial = oddzial;
    return p;
}

// A correction row has no number, code or flag; the caller sets koryguje to the id it cancels.
Pozycja korekta(const char *oddzial = "F1")
{
    Pozycja p;
    p.numer = nullptr;
    p.kod = nullptr;
    p.aktywny = nullptr;
    p.oddzial = oddzial;
    return p;
}

// przyrost 1 makes an incremental-regime document, 0 one of the older regime.
Raport dok(int numer, const char *typ = "", int przyrost = 1)
{
    Raport r;
    r.numer = numer;
    r.typ = typ;
    r.przyrost = przyrost;
    return r;
}

// One line per row from the first four columns, e.g. "A1 1 12.00 9.00"; a count that is not an
// integer shows as -1.
QStringList sumy(const Recordset &rs)
{
    QStringList out;
    for (int r = 0; r < rs.recordCount(); ++r)
        out << QStringLiteral("%1 %2 %3 %4")
                   .arg(rs.valueAt(r, 0).text())
                   .arg(rs.valueAt(r, 1).toInt64().value_or(-1))
                   .arg(rs.valueAt(r, 2).currency().toString2(), rs.valueAt(r, 3).currency().toString2());
    return out;
}

// Null values come out as empty strings, so a correction row without a number shows as an empty
// entry.
QStringList kolumna(const Recordset &rs, const char *pole)
{
    QStringList out;
    const int f = rs.fieldIndex(QLatin1String(pole));
    for (int r = 0; r < rs.recordCount(); ++r)
        out << Functions::NzStr(rs.valueAt(r, f));
    return out;
}

// Each test writes its rows into a fresh RaportDb.
class Zestawienie : public ::testing::Test {
protected:
    raporttest::RaportDb db;

    // Writes the documents and rows of a case; the id of the chosen report.
    std::int64_t zapisz(const MergeCase &c)
    {
        std::vector<std::int64_t> ids;
        // Documents are written in the case's order, so ids[i] belongs to dokumenty[i] and
        // Wiersz::dok indexes both.
        for (const Raport &r : c.dokumenty)
            ids.push_back(statementstest::addRaport(db.conn(), r));
        std::map<QString, std::int64_t> pozycje;
        // Taken by value, so koryguje can be set without touching the shared case.
        for (Wiersz w : c.wiersze) {
            // anuluje names a row written earlier in the case. An unknown name gets 999999, an id
            // no row of these small cases reaches, so that correction cancels nothing.
            if (w.anuluje)
                w.p.koryguje = pozycje.count(QString::fromLatin1(w.anuluje)) ? pozycje[QString::fromLatin1(w.anuluje)]
                                                                             : 999999;
            const std::int64_t id = statementstest::addPozycja(db.conn(), ids.at(w.dok), w.p);
            // Numbers map to ids for later corrections; correction rows have no number and are not
            // recorded.
            if (w.p.numer)
                pozycje[QString::fromLatin1(w.p.numer)] = id;
        }
        return ids.at(c.raport);
    }
};

class Scalanie : public Zestawienie, public ::testing::WithParamInterface<MergeCase> {};

// The same written case goes through the summary first and then the detail.
TEST_P(Scalanie, SummaryAndDetailKeepWhatThePeriodLeaves)
{
    const MergeCase &c = GetParam();
    const std::int64_t id = zapisz(c);
    const QString oddzial = QString::fromLatin1(c.oddzial);

    std::optional<Recordset> rs;
    QString kod, umowa, rodzaj, okres, msg;
    std::int32_t nr = 0;
    // An empty branch takes every branch; the sort argument is 0.
    const bool ok = ZestawienieZbiorczePersist().Load(id, oddzial, 0, rs, kod, umowa, nr, rodzaj, okres, msg);
    if (c.komunikat) {
        EXPECT_FALSE(ok);
        EXPECT_EQ(msg, QString::fromUtf8(c.komunikat));
    } else {
        ASSERT_TRUE(ok) << msg.toStdString();
        EXPECT_TRUE(msg.isEmpty());
        // bezZestawu means success without a recordset, as when only correction rows are left.
        if (c.bezZestawu) {
            EXPECT_FALSE(rs.has_value());
        } else {
            ASSERT_TRUE(rs.has_value());
            EXPECT_EQ(sumy(*rs), c.zbiorcze);
        }
    }

    std::optional<Recordset> det;
    QString typ;
    msg.clear();
    // The detail always loads, even where the summary reports no data, and its row numbers must
    // come in the case's order.
    ASSERT_TRUE(ZestawienieSzczegolyPersist().Load(id, oddzial, 9, det, kod, umowa, nr, rodzaj, okres, typ, msg, true))
        << msg.toStdString();
    ASSERT_TRUE(det.has_value());
    EXPECT_EQ(kolumna(*det, "Nrwniosku"), c.szczegolowe);
}

// Worked numbers: in HalvesToEven the gross values 0.125 and 0.135 round to 0.12 and 0.14 before
// summing to 0.26. In the older regime 0.005 and 0.015 become 0.00 and 0.02. In CorrectionCancels
// row a is cancelled and a2 counts in its place, giving A1 1 12.00 9.00. In the older regime the
// inactive b counts and the correction does not cancel a (A1 2 3.00 3.00), yet the correction row
// is still listed in the detail with an empty number.
const MergeCase kScalanie[] = {
    {"CorrectionCancelsAndTheNewVersionCounts", {dok(1), dok(2)}, 1, "",
     {{0, poz("a", "A1", "10.00", "8.00")}, {0, poz("b", "B1", "5.00", "5.00")}, {1, korekta(), "a"},
      {1, poz("a2", "A1", "12.00", "9.00")}},
     {"A1 1 12.00 9.00", "B1 1 5.00 5.00"}, nullptr, false, {"b", "a2"}},
    {"HalvesToEvenBeforeTheSum", {dok(1)}, 0, "",
     {{0, poz("a", "A1", "0.125", "0.145")}, {0, poz("b", "A1", "0.135", "0.155")}},
     {"A1 2 0.26 0.30"}, nullptr, false, {"a", "b"}},
    {"HalvesToEvenInTheOlderRegime", {dok(1, "", 0)}, 0, "",
     {{0, poz("a", "A1", "0.125", "0.145")}, {0, poz("b", "A1", "0.135", "0.155")}, {0, poz("c", "B1", "0.005", "0.015")}},
     {"A1 2 0.26 0.30", "B1 1 0.00 0.02"}, nullptr, false, {"a", "b", "c"}},
    {"InactiveNeverCountsInTheIncrementalRegime", {dok(1), dok(2)}, 1, "",
     {{0, poz("a", "A1", "1.00", "1.00")}, {0, poz("b", "A1", "2.00", "2.00", "0")},
      {1, poz("c", "A1", "4.00", "4.00", "0")}},
     {"A1 1 1.00 1.00"}, nullptr, false, {"a"}},
    {"InactiveCountsInTheOlderRegimeButCorrectionRowsDoNot", {dok(1, "", 0)}, 0, "",
     {{0, poz("a", "A1", "1.00", "1.00")}, {0, poz("b", "A1", "2.00", "2.00", "0")}, {0, korekta(), "a"}},
     {"A1 2 3.00 3.00"}, nullptr, false, {"a", "b", ""}},
    {"EmptyFlagStaysInTheFirstDocumentOnly", {dok(1), dok(2)}, 1, "",
     {{0, poz("a", "A1", "1.00", "1.00", "")}, {0, poz("b", "A1", "2.00", "2.00", nullptr)},
      {1, poz("c", "A1", "4.00", "4.00", "")}},
     {"A1 2 3.00 3.00"}, nullptr, false, {"a", "b"}},
    {"CorrectionUnderAnotherBranchStillCancels", {dok(1), dok(2)}, 1, "F1",
     {{0, poz("a", "A1", "1.00", "1.00")}, {0, poz("c", "B1", "2.00", "2.00")},
      {0, poz("x", "A1", "8.00", "8.00", "1", "F2")}, {1, korekta("F2"), "a"}},
     {"B1 1 2.00 2.00"}, nullptr, false, {"c"}},
    {"OlderRegimeBranchFilter", {dok(1, "", 0)}, 0, "F2",
     {{0, poz("a", "A1", "1.00", "1.00")}, {0, poz("x", "C1", "8.00", "7.00", "1", "F2")}},
     {"C1 1 8.00 7.00"}, nullptr, false, {"x"}},
    {"TypedReportMergesOnlyItsType", {dok(1, "S"), dok(1, "N"), dok(2, "S")}, 2, "",
     {{0, poz("s1", "A1", "1.00", "1.00")}, {1, poz("n1", "N1", "2.00", "2.00")}, {2, poz("s2", "A2", "3.00", "3.00")}},
     {"A1 1 1.00 1.00", "A2 1 3.00 3.00"}, nullptr, false, {"s1", "s2"}},
    {"UntypedReportMergesEveryTypeUpToItsNumber", {dok(1), dok(1, "N"), dok(2), dok(3)}, 2, "",
     {{0, poz("d1", "A1", "1.00", "1.00")}, {1, poz("n1", "N1", "2.00", "2.00")}, {2, poz("d2", "A1", "3.00", "3.00")},
      {3, poz("d3", "A1", "9.00", "9.00")}},
     {"A1 2 4.00 4.00", "N1 1 2.00 2.00"}, nullptr, false, {"d1", "n1", "d2"}},
    {"OnlyCorrectionRowsOfTheFirstDocument", {dok(1)}, 0, "", {{0, korekta(), "gone"}}, {}, nullptr, true, {}},
    {"EverythingCancelled", {dok(1), dok(2)}, 1, "",
     {{0, poz("a", "A1", "1.00", "1.00")}, {1, korekta(), "a"}}, {}, "Brak danych na raport!", false, {}},
    {"CorrectionOfTheSameDocument", {dok(1), dok(2)}, 1, "",
     {{0, poz("a", "A1", "1.00", "1.00")}, {1, poz("b", "B1", "2.00", "2.00")}, {1, korekta(), "b"},
      {1, poz("b2", "B1", "3.00", "3.00")}},
     {"A1 1 1.00 1.00", "B1 1 3.00 3.00"}, nullptr, false, {"a", "b2"}},
};

// Test names are taken from the case names.
INSTANTIATE_TEST_SUITE_P(Okres, Scalanie, ::testing::ValuesIn(kScalanie),
                         [](const auto &info) { return std::string(info.param.name); });

// The summary's Load replaces the contents of T_RPT_POZ_TMP: the pre-seeded STARY row is gone and
// one row per item code remains.
TEST_F(Zestawienie, ScratchTableHoldsTheLastSummaryOnly)
{
    const std::int64_t first = statementstest::addRaport(db.conn(), dok(1));
    statementstest::addPozycja(db.conn(), first, poz("a", "A1", "1.005", "1.00"));
    statementstest::addPozycja(db.conn(), first, poz("b", "B1", "2.00", "2.00"));
    db.conn().execute(QStringLiteral("Insert Into T_RPT_POZ_TMP (KodSrodka, Ilosc, Brutto, Refundacja) "
                                     "Values ('STARY', 1, 1, 1)"));
    std::optional<Recordset> rs;
    QString kod, umowa, rodzaj, okres, msg;
    std::int32_t nr = 0;
    ASSERT_TRUE(ZestawienieZbiorczePersist().Load(first, QString(), 3, rs, kod, umowa, nr, rodzaj, okres, msg));
    EXPECT_EQ(db.count(QStringLiteral("Select Count(*) From T_RPT_POZ_TMP")), 2);
    EXPECT_EQ(db.count(QStringLiteral("Select Count(*) From T_RPT_POZ_TMP Where KodSrodka = 'STARY'")), 0);
    // The stored value is the rounded one.
    EXPECT_EQ(db.scalar(QStringLiteral("Select Brutto From T_RPT_POZ_TMP Where KodSrodka = 'A1'")).currency().raw(), 10000);
}

TEST_F(Zestawienie, ScratchTableKeepsItsRowsWhenTheFillFails)
{
    const std::int64_t first = statementstest::addRaport(db.conn(), dok(1));
    statementstest::addPozycja(db.conn(), first, poz("a", "A1", "1.00", "1.00"));
    db.conn().execute(QStringLiteral("Insert Into T_RPT_POZ_TMP (KodSrodka, Ilosc, Brutto, Refundacja) "
                                     "Values ('STARY', 1, 1, 1)"));
    // Every insert into the scratch table fails after the delete has run.
    db.conn().exec(QStringLiteral("CREATE TEMP TRIGGER stop_fill BEFORE INSERT ON T_RPT_POZ_TMP "
                                  "BEGIN SELECT RAISE(ABORT, 'zapis wstrzymany'); END"));
    std::optional<Recordset> rs;
    QString kod, umowa, rodzaj, okres, msg;
    std::int32_t nr = 0;
    // Load fails with its read-error prefix followed by the trigger's message.
    EXPECT_FALSE(ZestawienieZbiorczePersist().Load(first, QString(), 0, rs, kod, umowa, nr, rodzaj, okres, msg));
    EXPECT_TRUE(msg.startsWith(QStringLiteral("Wystąpił błąd podczas odczytywania danych na zestawienie!\r\n[")))
        << msg.toStdString();
    EXPECT_TRUE(msg.contains(QStringLiteral("zapis wstrzymany")));
    // The STARY row survives, so the delete that ran before the failing insert is undone along
    // with it.
    EXPECT_EQ(db.count(QStringLiteral("Select Count(*) From T_RPT_POZ_TMP Where KodSrodka = 'STARY'")), 1);
}

TEST_F(Zestawienie, NoReportGivesNoData)
{
    std::optional<Recordset> rs;
    QString kod, umowa, rodzaj, okres, typ, msg;
    std::int32_t nr = 0;
    // No report has id 4711: both statements fail with the no-data message and the recordset stays
    // empty.
    EXPECT_FALSE(ZestawienieZbiorczePersist().Load(4711, QString(), 0, rs, kod, umowa, nr, rodzaj, okres, msg));
    EXPECT_EQ(msg, QStringLiteral("Brak danych na raport!"));
    msg.clear();
    EXPECT_FALSE(ZestawienieSzczegolyPersist().Load(4711, QString(), 0, rs, kod, umowa, nr, rodzaj, okres, typ, msg, false));
    EXPECT_EQ(msg, QStringLiteral("Brak danych na raport!"));
    EXPECT_FALSE(rs.has_value());
}

// Header texts of both statements.
struct NaglowekCase {
    const char *name;
    Raport raport;
    bool umowa;  // a contract of the year with its own codes
    // The expected summary header: provider code, contract and title.
    const char *kodZbiorcze, *umowaZbiorcze, *okresZbiorcze;
    // The expected detail kind, and the detail's period text in its first and second version.
    const char *rodzajSzczegolowe, *okresV1, *okresV2;
};

class Naglowek : public Zestawienie, public ::testing::WithParamInterface<NaglowekCase> {};

TEST_P(Naglowek, TitlesAndCodes)
{
    const NaglowekCase &c = GetParam();
    // The contract, when the case has one, is for the report's year.
    if (c.umowa)
        statementstest::addUmowa(db.conn(), 5, c.raport.rok, "UM-KONTRAKTU", "SW-KONTRAKTU");
    const std::int64_t id = statementstest::addRaport(db.conn(), c.raport);
    statementstest::addPozycja(db.conn(), id, poz("a", "A1", "1.00", "1.00"));

    std::optional<Recordset> rs;
    QString kod, umowa, rodzaj, okres, typ, msg;
    std::int32_t nr = 0;
    ASSERT_TRUE(ZestawienieZbiorczePersist().Load(id, QString(), 0, rs, kod, umowa, nr, rodzaj, okres, msg))
        << msg.toStdString();
    EXPECT_EQ(kod, QString::fromUtf8(c.kodZbiorcze));
    EXPECT_EQ(umowa, QString::fromUtf8(c.umowaZbiorcze));
    EXPECT_EQ(okres, QString::fromUtf8(c.okresZbiorcze));
    // The summary passes the document number through and gives Sprawozdanie for number 1 and
    // Korekta for any other.
    EXPECT_EQ(nr, c.raport.numer);
    EXPECT_EQ(rodzaj, c.raport.numer == 1 ? QStringLiteral("Sprawozdanie") : QStringLiteral("Korekta"));

    // Both versions of the detail take the codes from the report header, contract or not; only the
    // period text differs between them.
    for (bool nowy : {false, true}) {
        ASSERT_TRUE(ZestawienieSzczegolyPersist().Load(id, QString(), 0, rs, kod, umowa, nr, rodzaj, okres, typ, msg, nowy))
            << msg.toStdString();
        EXPECT_EQ(kod, QStringLiteral("KOD-RAPORTU"));
        EXPECT_EQ(umowa, QStringLiteral("UM-RAPORTU"));
        EXPECT_EQ(rodzaj, QString::fromUtf8(c.rodzajSzczegolowe));
        EXPECT_EQ(typ, QString::fromUtf8(c.raport.typ));
        EXPECT_EQ(okres, QString::fromUtf8(nowy ? c.okresV2 : c.okresV1));
    }
}

// A header for a given month and year, built on dok.
Raport naglowek(int rok, int miesiac, const char *typ, int numer, int przyrost = 1)
{
    Raport r = dok(numer, typ, przyrost);
    r.rok = rok;
    r.miesiac = miesiac;
    return r;
}

// The 2007 case takes the header's codes despite a contract, while the 2009 contract wins in the
// summary. Types N and S change the summary title and add the type to the detail's kind. Month 13
// leaves the month name empty.
const NaglowekCase kNaglowki[] = {
    {"Year2007TakesTheHeader", naglowek(2007, 3, "", 1, 0), true, "KOD-RAPORTU", "UM-RAPORTU",
     "Zestawienie zbiorcze za okres 3/2007", "Sprawozdanie", "dla ubezpieczonych w JUV w miesiącu Marzec 2007 r.",
     "w miesiącu Marzec 2007 r."},
    {"ContractOfTheYearWinsInTheSummary", naglowek(2009, 3, "N", 1), true, "SW-KONTRAKTU", "UM-KONTRAKTU",
     "Zestawienie zbiorcze napraw za okres 3/2009", "Sprawozdanie -  /N/", "w miesiącu Marzec 2009 r.",
     "w miesiącu Marzec 2009 r."},
    {"NoContractTakesTheHeader", naglowek(2009, 11, "S", 1), false, "KOD-RAPORTU", "UM-RAPORTU",
     "Zestawienie zbiorcze vivedizirade za okres 11/2009", "Sprawozdanie -  /S/", "JUV w miesiącu Listopad 2009 r.",
     "w miesiącu Listopad 2009 r."},
    {"CorrectionOfTypeZ", naglowek(2009, 1, "Z", 2), false, "KOD-RAPORTU", "UM-RAPORTU",
     "Zestawienie zbiorcze za okres 1/2009", "Korekta -  /Z/", "dla ubezpieczonych w JUV w miesiącu Styczeń 2009 r.",
     "w miesiącu Styczeń 2009 r."},
    {"MonthOutsideTheYear", naglowek(2009, 13, "", 1, 0), false, "KOD-RAPORTU", "UM-RAPORTU",
     "Zestawienie zbiorcze za okres 13/2009", "Sprawozdanie", "dla ubezpieczonych w JUV w miesiącu  2009 r.",
     "w miesiącu  2009 r."},
};

INSTANTIATE_TEST_SUITE_P(Raporty, Naglowek, ::testing::ValuesIn(kNaglowki),
                         [](const auto &info) { return std::string(info.param.name); });

// The orders of the detail statement in both regimes.
struct SortCase {
    // Passed as the sort argument of the detail load; each case expects the same order from the
    // older single report and from the incremental pair.
    int sortWg;
    QStringList starszy;   // older regime: every row of the report
    QStringList przyrost;  // incremental: the first document's rows and those of the second
};

class Sortowanie : public Zestawienie, public ::testing::WithParamInterface<SortCase> {
protected:
    // Positions that differ only in the fields the orders use.
    static Pozycja wiersz(const char *numer, const char *data, const char *pesel, int lp, const char *nazwisko,
                          const char *imie)
    {
        Pozycja p = poz(numer, "A1", "1.00", "1.00");
        p.data = data;
        p.pesel = pesel;
        p.lp = lp;
        p.nazwisko = nazwisko;
        p.imie = imie;
        return p;
    }
    // Uses EXPECT rather than ASSERT because gtest's fatal assertions need a function returning
    // void; a failed load returns an empty list.
    QStringList load(std::int64_t id, int sortWg)
    {
        std::optional<Recordset> rs;
        QString kod, umowa, rodzaj, okres, typ, msg;
        std::int32_t nr = 0;
        EXPECT_TRUE(ZestawienieSzczegolyPersist().Load(id, QString(), std::uint8_t(sortWg), rs, kod, umowa, nr, rodzaj,
                                                       okres, typ, msg, false))
            << msg.toStdString();
        return rs ? kolumna(*rs, "Nrwniosku") : QStringList();
    }
};

TEST_P(Sortowanie, RowsFollowTheChosenOrder)
{
    const SortCase &c = GetParam();
    // The same five rows in each regime: the older one in a single report, the
    // incremental one split over two documents.
    const Pozycja rows[] = {wiersz("20", "2009-03-12 00:00:00", "3", 4, "Zięba", "Ewa"),
                            wiersz("100", "2009-03-02 00:00:00", "5", 2, "Ąbel", "Jan"),
                            wiersz("3", nullptr, "1", 5, "Żak", "Ola"),
                            wiersz("100", "2009-03-20 00:00:00", "4", 1, "Abel", "Adam"),
                            wiersz("7", "2009-03-02 00:00:00", "2", 3, "Nowak", "Iga")};
    // The older regime keeps all five rows in one March report.
    const std::int64_t starszy = statementstest::addRaport(db.conn(), dok(1, "", 0));
    for (const Pozycja &p : rows)
        statementstest::addPozycja(db.conn(), starszy, p);
    Raport r1 = dok(1), r2 = dok(2);
    // The incremental pair sits in April so it does not share a period with the older report; rows
    // 0 to 2 go to the first document, 3 and 4 to the second.
    r1.miesiac = r2.miesiac = 4;
    const std::int64_t d1 = statementstest::addRaport(db.conn(), r1);
    const std::int64_t d2 = statementstest::addRaport(db.conn(), r2);
    for (int i = 0; i < 5; ++i)
        statementstest::addPozycja(db.conn(), i < 3 ? d1 : d2, rows[i]);

    EXPECT_EQ(load(starszy, c.sortWg), c.starszy);
    // Loading the second document merges the first one's rows into its statement.
    EXPECT_EQ(load(d2, c.sortWg), c.przyrost);
}

// The statement itself reads only what it prints and orders by: under every order its rows
// are those of the full set, field for field, in the same order.
TEST_P(Sortowanie, TheStatementsRowsAreTheFullSetsPrintedFields)
{
    // The same rows as in the test above, with blanks around one surname and one first name.
    const Pozycja rows[] = {wiersz("20", "2009-03-12 00:00:00", "3", 4, "Zięba", "Ewa"),
                            wiersz("100", "2009-03-02 00:00:00", "5", 2, "Ąbel", "Jan"),
                            wiersz("3", nullptr, "1", 5, "Żak", "Ola"),
                            wiersz("100", "2009-03-20 00:00:00", "4", 1, "Abel", "Adam"),
                            wiersz("7", "2009-03-02 00:00:00", "2", 3, " Nowak", "Iga ")};
    Raport r1 = dok(1), r2 = dok(2);
    const std::int64_t d1 = statementstest::addRaport(db.conn(), r1);
    const std::int64_t d2 = statementstest::addRaport(db.conn(), r2);
    std::vector<std::int64_t> ids;
    for (int i = 0; i < 5; ++i)
        ids.push_back(statementstest::addPozycja(db.conn(), i < 3 ? d1 : d2, rows[i]));
    // A correction in the second document cancels row 20 of the first.
    Pozycja k = korekta();
    k.koryguje = ids[0];
    statementstest::addPozycja(db.conn(), d2, k);
    Raport r0 = dok(1, "", 0);
    r0.miesiac = 4;  // a period of its own
    const std::int64_t starszy = statementstest::addRaport(db.conn(), r0);
    for (const Pozycja &p : rows)
        statementstest::addPozycja(db.conn(), starszy, p);

    // For both the incremental and the older report, LoadRows must give the same rows as Load,
    // field by field.
    for (std::int64_t id : {d2, starszy}) {
        std::optional<Recordset> pelny;
        std::shared_ptr<const report::Rows> druk;
        QString kod, umowa, rodzaj, okres, typ, msg;
        std::int32_t nr = 0;
        const auto sortWg = std::uint8_t(GetParam().sortWg);
        ASSERT_TRUE(ZestawienieSzczegolyPersist().Load(id, QString(), sortWg, pelny, kod, umowa, nr, rodzaj, okres, typ,
                                                       msg, false));
        ASSERT_TRUE(ZestawienieSzczegolyPersist().LoadRows(id, QString(), sortWg, druk, kod, umowa, nr, rodzaj, okres,
                                                           typ, msg, false));
        ASSERT_EQ(druk->count(), pelny->recordCount());
        // Four for the incremental pair, since row 20 is cancelled and the correction row is not
        // listed; five for the older report.
        EXPECT_EQ(druk->count(), id == d2 ? 4 : 5);
        for (const char *pole : {"Pesel", "Nazwisko", "Nrwniosku", "DataRealizacji", "KodSrodka", "Ilosc", "Brutto",
                                 "Refundacja", "Doplata", "LimitCenowy"}) {
            const int f = druk->fieldIndex(QLatin1String(pole));
            ASSERT_GE(f, 0) << pole;
            for (int r = 0; r < druk->count(); ++r)
                EXPECT_EQ(druk->value(r, f), pelny->valueAt(r, pelny->fieldIndex(QLatin1String(pole))))
                    << pole << " row " << r << " sort " << GetParam().sortWg;
        }
    }
}

// Rows in insertion order: 20, 100 (Ąbel), 3 (no date), 100 (Abel), 7. A row without a
// date keeps an empty date and sorts first by date.
INSTANTIATE_TEST_SUITE_P(Kody, Sortowanie,
                         ::testing::Values(SortCase{0, {"3", "100", "7", "20", "100"}, {"3", "100", "7", "20", "100"}},
                                           SortCase{1, {"3", "7", "20", "100", "100"}, {"3", "7", "20", "100", "100"}},
                                           SortCase{2, {"100", "100", "20", "3", "7"}, {"100", "100", "20", "3", "7"}},
                                           SortCase{3, {"100", "100", "7", "20", "3"}, {"100", "100", "7", "20", "3"}},
                                           SortCase{4, {"20", "100", "3", "100", "7"}, {"20", "100", "3", "100", "7"}}));

TEST_F(Zestawienie, DetailRowsCarryRoundedAmountsAndTheFullName)
{
    const std::int64_t id = statementstest::addRaport(db.conn(), dok(1));
    Pozycja p = poz("a", "A1", "10.125", "8.135");
    // With no first name the full name is the surname alone.
    p.imie = nullptr;
    p.nazwisko = "KOWALSKA";
    statementstest::addPozycja(db.conn(), id, p);
    std::optional<Recordset> rs;
    QString kod, umowa, rodzaj, okres, typ, msg;
    std::int32_t nr = 0;
    // nowy set to true loads the second version of the detail.
    ASSERT_TRUE(ZestawienieSzczegolyPersist().Load(id, QString(), 0, rs, kod, umowa, nr, rodzaj, okres, typ, msg, true));
    ASSERT_EQ(rs->recordCount(), 1);
    rs->moveFirst();
    EXPECT_EQ(rs->value(QStringLiteral("Nazwisko")).text(), QStringLiteral("KOWALSKA"));
    EXPECT_EQ(rs->value(QStringLiteral("PacjentNazwisko")).text(), QStringLiteral("KOWALSKA"));
    // 10.125 rounds to 10.12 and 8.135 to 8.14, both to the even digit; the co-payment comes out
    // as 1.99.
    EXPECT_EQ(rs->value(QStringLiteral("Brutto")).currency().toString2(), QStringLiteral("10.12"));
    EXPECT_EQ(rs->value(QStringLiteral("Refundacja")).currency().toString2(), QStringLiteral("8.14"));
    EXPECT_EQ(rs->value(QStringLiteral("Doplata")).currency().toString2(), QStringLiteral("1.99"));
    // The date is the Pozycja default.
    EXPECT_EQ(rs->value(QStringLiteral("DataRealizacji")).dateTime().date(), QDate(2009, 3, 10));
}

}  // namespace
