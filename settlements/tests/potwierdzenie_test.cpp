// The payer's confirmation: the header check and its refusals, the report's weight, the
// marks on orders and positions over several imports, a failing save, and the details.
#include "settlements/rozliczenie.h"
#include "settlements/rozliczenieimport.h"
#include "settlements/tests/raportdb.h"
#include "testsupport/tempdatafolder.h"
#include <QDir>
#include <QFile>
#include <QTimer>
#include <array>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

using namespace raporttest;

namespace {

// Line break between the sentences of the import's messages; the tests compare messages exactly,
// so the separator must match character for character.
const QString kCrLf = QStringLiteral("\r\n");

// One problem element of a position, where only the weight must be given: {"B"} yields waga="B"
// kod="K1" opis="opis".
struct Finding {
    const char *waga;
    const char *kod = "K1";
    const char *opis = "opis";
};

// Report 2009/03 (raport) holds two report positions for each of two orders, each linked to one
// order position; report 2009/02 (inny) holds one position of order 0, so a confirmation of raport
// can name a position that is not its own.
class Confirmation : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Fixed clock, so anything the import stamps with the current time is predictable; it
        // differs from the message's generation date of 2 April.
        db.setNow(QDateTime(QDate(2009, 4, 10), QTime(9, 0)));
        // The messages carry id-dok-rozl 2009/03 and no or zero correction, and the tests expect
        // the header check to return this report's id.
        raport = addReport(db.conn(), 2009, 3, "", 1, 1, 1);
        db.conn().execute(QStringLiteral("Update T_RAPORTY Set IdDokRozl = '2009/03' Where Id = ?"), {raport});
        inny = addReport(db.conn(), 2009, 2, "", 1, 1, 1);
        db.conn().execute(QStringLiteral("Update T_RAPORTY Set IdDokRozl = '2009/02' Where Id = ?"), {inny});
        // Order w is dated 5+w March and its positions get order number Z/w dated 20-w March, so
        // order 1's positions carry the earlier date, which the details test relies on.
        for (int w = 0; w < 2; ++w) {
            wnioski[w] = db.addOrder(QDateTime(QDate(2009, 3, 5 + w), QTime(10, 0)), QStringLiteral("S"),
                                     QStringLiteral("Z"), {{"A1", "10.00", "8.00"}, {"A2", "20.00", "15.00"}});
            // Ordered by Id, so index p of pozycjeWnioskow matches index p of pozycje and each
            // report position links to its own order position.
            const Recordset rs =
                db.conn().query(QStringLiteral("Select Id From T_WNIOSKI_POZYCJE Where IdWniosku = ? Order By Id"),
                                {wnioski[w]});
            for (int p = 0; p < 2; ++p) {
                // A missing row gives 0, which would link the report position to no order
                // position.
                pozycjeWnioskow[w][p] = int(rs.valueAt(p, 0).toInt64().value_or(0));
                pozycje[w][p] = addPosition(db.conn(), raport, wnioski[w], "10.00");
                db.conn().execute(QStringLiteral("Update T_RAPORTY_POZYCJE Set IdWniosekPozycja = ?, ZlecNumer = ?, "
                                                 "ZlecData = ? Where Id = ?"),
                                  {pozycjeWnioskow[w][p], QStringLiteral("Z/%1").arg(w),
                                   Value(QDateTime(QDate(2009, 3, 20 - w), QTime(0, 0))), pozycje[w][p]});
            }
        }
        // The position of the other report points at order 0; the tests use it to show that it is
        // stored but never marks that order.
        obcaPozycja = addPosition(db.conn(), inny, wnioski[0], "5.00");
    }

    // A confirmation of the report; `raportProblem` and `pozycjeXml` go in as written.
    static QString message(const QString &raportProblem, const QString &pozycjeXml,
                           const QString &korekta = QStringLiteral(" nr-korekty=\"0\""))
    {
        // %1 takes the correction attribute with its leading space, so an empty korekta drops it
        // entirely; %2 and %3 are inserted unescaped. Provider DOST1 matches the settings RaportDb
        // writes, and nr-przeslania 5 and czas-gen 2 April are read back by the weight test.
        return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                              "<komunikat typ=\"P_QRT\" czas-gen=\"2009-04-02T10:11:12\">\n"
                              " <swiadczeniodawca id-swd=\"DOST1\"/>\n"
                              " <potw-spraw-rozlicz-qrtek id-dok-rozl=\"2009/03\"%1 nr-przeslania=\"5\" rok=\"2009\" "
                              "miesiac=\"3\">\n  %2\n  <potw-poz-spraw-qrtek>%3</potw-poz-spraw-qrtek>\n"
                              " </potw-spraw-rozlicz-qrtek>\n</komunikat>\n")
            .arg(korekta, raportProblem, pozycjeXml);
    }

    // One position element with the given id and one problem per finding; an empty list gives a
    // position with no problems.
    static QString position(std::int64_t id, const std::vector<Finding> &findings)
    {
        QString x = QStringLiteral("<potw-poz-rozl-qrtek id-poz-rozl=\"%1\" id-inst=\"{INST-1}\">").arg(id);
        for (const Finding &f : findings)
            x += QStringLiteral("<problem waga=\"%1\" kod=\"%2\" opis=\"%3\"/>")
                     .arg(QString::fromUtf8(f.waga), QString::fromUtf8(f.kod), QString::fromUtf8(f.opis));
        return x + QStringLiteral("</potw-poz-rozl-qrtek>");
    }

    // Truncates, so repeated calls with the default name replace the one file that import() checks
    // and reads.
    QString write(const QString &content, const char *name = "potw.xml")
    {
        const QString path = QDir(folder.path()).filePath(QString::fromLatin1(name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content.toUtf8());
        return path;
    }

    // checked false means the import was never attempted and imported stays false.
    struct Outcome {
        bool checked = false;
        bool imported = false;
        QString msg;
    };
    // Check, then import, in the order a caller must use; the import gets the id the check
    // produced, which must be this fixture's report.
    Outcome import(const QString &content)
    {
        const QString path = write(content);
        RozliczenieImport imp;
        Outcome o;
        std::int64_t id = 0;
        o.checked = imp.CheckXMLHead(path, id, o.msg);
        if (!o.checked)
            return o;
        EXPECT_EQ(id, raport);
        o.imported = imp.ImportXML(path, id, o.msg);
        return o;
    }

    // Everything an import may write, as one text.
    QString state()
    {
        // Columns joined by commas and rows by '|', so any added, removed or changed row changes
        // the text.
        auto rows = [&](const QString &sql) {
            const Recordset rs = db.conn().query(sql);
            QStringList out;
            for (int r = 0; r < rs.recordCount(); ++r) {
                QStringList cols;
                for (int c = 0; c < rs.fieldCount(); ++c)
                    cols << rs.valueAt(r, c).toDisplayString();
                out << cols.join(QLatin1Char(','));
            }
            return out.join(QLatin1Char('|'));
        };
        // The three confirmation tables and the marks, separated by '#'; the tests compare this
        // text before and after a refused import to prove nothing was written.
        return rows(QStringLiteral("Select IdRaport, NrPrzeslania, Waga, Kod, Opis From T_RAPORT_POTWIERDZENIE"))
            + QLatin1Char('#')
            + rows(QStringLiteral("Select IdRaportPozycja, Waga, Kod, Opis From T_RAPORT_POZYCJA_POTWIERDZENIE "
                                  "Order By rowid"))
            + QLatin1Char('#')
            + rows(QStringLiteral(
                "Select IdWniosek, IdWniosekPozycja, Waga From T_WNIOSEK_POTWIERDZENIE Order By rowid"))
            + QLatin1Char('#') + marks();
    }

    // "I O B Waga" of each order, then the weight of each of its positions.
    QString marks()
    {
        QStringList out;
        for (int w = 0; w < 2; ++w) {
            const Recordset o = db.conn().query(
                QStringLiteral(
                    "Select IfNull(I,0), IfNull(O,0), IfNull(B,0), IfNull(Waga,' ') From T_WNIOSKI Where Id = ?"),
                {wnioski[w]});
            QString m = QStringLiteral("%1%2%3%4")
                            .arg(o.valueAt(0, 0).toDisplayString(), o.valueAt(0, 1).toDisplayString(),
                                 o.valueAt(0, 2).toDisplayString(), o.valueAt(0, 3).toDisplayString().trimmed());
            // Each position's weight follows a slash, so "101B/B/" means the first position has B
            // and the second has none.
            for (int p = 0; p < 2; ++p)
                m += QLatin1Char('/')
                    + db.scalar(QStringLiteral("Select IfNull(Waga,' ') From T_WNIOSKI_POZYCJE "
                                               "Where Id = ?"),
                                {pozycjeWnioskow[w][p]})
                          .toDisplayString()
                          .trimmed();
            out << m;
        }
        return out.join(QLatin1Char(' '));
    }

    RaportDb db;
    testsupport::TempDataFolder folder;
    // inny is report 2009/02, and obcaPozycja is its only position.
    std::int64_t raport = 0, inny = 0, obcaPozycja = 0;
    // ints, because addOrder returns the order id as int.
    int wnioski[2] = {};
    int pozycjeWnioskow[2][2] = {};
    std::int64_t pozycje[2][2] = {};
};

TEST_F(Confirmation, EachFaultOfTheFileIsRefusedWithItsMessageAndNothingIsStored)
{
    const QString path = QDir(folder.path()).filePath(QStringLiteral("potw.xml"));
    // Format faults carry this prefix and a CR LF before the specific reason.
    const QString badFormat = QStringLiteral("Niepoprawny format pliku: ") + path + QStringLiteral(" !") + kCrLf;
    const QString open = QStringLiteral("Wystąpił błąd podczas otwarcia pliku: ") + path;
    const QString importing = QStringLiteral("Wystąpił błąd podczas importu z pliku: ") + path;
    const QString good = message(QString(), position(pozycje[0][0], {{"B"}}));
    // A copy of the good file with every occurrence of `from` replaced.
    auto replaced = [&](const char *from, const char *to) {
        QString c = good;
        c.replace(QString::fromUtf8(from), QString::fromUtf8(to));
        return c;
    };
    // The provider comparison is case sensitive, so "dost1" is refused. Correction 32767 is
    // refused as out of range while the file is opened, and correction 4 is refused because no
    // such report exists. The last five refusals come from the import after a passing check: a
    // 251-character description (250 is the limit), an 11-character report code (10 is the limit),
    // and a position id of 2^32. The DOCTYPE and non-XML cases expect only the opening prefix.
    struct Case {
        const char *name;
        QString content;
        bool checked;  // refused by the import rather than the check
        QString msg;
    } cases[] = {
        {"wrong root",
         replaced("<komunikat ", "<potwierdzenie ")
             .replace(QStringLiteral("</komunikat>"), QStringLiteral("</potwierdzenie>")),
         false, badFormat + QStringLiteral("Nie odnaleziono główny element komunikatu.")},
        {"no type", replaced(" typ=\"P_QRT\"", ""), false,
         badFormat + QStringLiteral("Nie odnaleziono informacji o typie komunikatu.")},
        {"wrong type", replaced("P_QRT", "QRTEK"), false, QStringLiteral("Niepoprawny typ komunikatu.")},
        {"provider differing in letter case", replaced("DOST1", "dost1"), false,
         QStringLiteral("Import komunikatu nie zostanie wykonany.") + kCrLf
             + QStringLiteral("Identyfikator świadczeniodawcy zawarty w komunikacie nie zgadza się z identyfikatorem "
                              "świadczeniodawcy wczytującego potwierdzenie.")},
        {"no provider id", replaced(" id-swd=\"DOST1\"", ""), false,
         badFormat + QStringLiteral("Nie odnaleziono informacji o identyfikatorze świadczeniodawcy.")},
        {"no report element", replaced("potw-spraw-rozlicz-qrtek", "inne-sprawozdanie"), false,
         badFormat + QStringLiteral("Nie odnaleziono informacji o sprawozdaniu.")},
        {"correction number 32767", replaced("nr-korekty=\"0\"", "nr-korekty=\"32767\""), false,
         open + kCrLf
             + QStringLiteral(
                 "Sprawozdanie: wartość \"32767\" atrybutu nr-korekty jest niepoprawna lub poza zakresem.")},
        {"correction of a report that does not exist", replaced("nr-korekty=\"0\"", "nr-korekty=\"4\""), false,
         QStringLiteral("Import komunikatu nie zostanie wykonany.") + kCrLf
             + QStringLiteral("Nie odnaleziono sprawozdania, którego wczytywany komunikat dotyczy.")},
        {"over-long description",
         message(QString(), position(pozycje[0][0], {{"B", "K1", "x"}, {"I", "K2", ""}}))
             .replace(QStringLiteral("opis=\"x\""), QStringLiteral("opis=\"%1\"").arg(QString(251, QLatin1Char('y')))),
         true,
         importing + kCrLf + QStringLiteral("Pozycja %1: atrybut opis ma więcej niż 250 znaków.").arg(pozycje[0][0])},
        {"over-long report code", message(QStringLiteral("<problem waga=\"B\" kod=\"12345678901\"/>"), QString()), true,
         importing + kCrLf + QStringLiteral("Sprawozdanie: atrybut kod ma więcej niż 10 znaków.")},
        {"position id beyond 32 bits", message(QString(), position(4294967296LL, {{"B"}})), true,
         importing + kCrLf
             + QStringLiteral(
                 "Pozycja w linii 6: wartość \"4294967296\" atrybutu id-poz-rozl jest niepoprawna lub poza "
                 "zakresem.")},
        {"DOCTYPE with an entity",
         replaced("<komunikat ", "<!DOCTYPE komunikat [<!ENTITY x \"DOST1\">]>\n<komunikat "),
         false,
         {}},
        {"not XML at all", QStringLiteral("to nie jest plik XML"), false, {}},
    };
    // Taken once: every case must leave it unchanged, so a refusal that wrote partway would also
    // fail each later case.
    const QString before = state();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome o = import(c.content);
        // checked true marks the cases that the import refuses after the check has passed.
        EXPECT_EQ(o.checked, c.checked);
        EXPECT_FALSE(o.imported);
        if (c.msg.isEmpty())  // the parser's own reason follows the sentence
            EXPECT_TRUE(o.msg.startsWith(open + kCrLf)) << o.msg.toStdString();
        else
            EXPECT_EQ(o.msg, c.msg);
        // Compared after each case, not just the last, so the failing case is the one named by the
        // trace.
        EXPECT_EQ(state(), before);
    }
}

TEST_F(Confirmation, AFileOverTheCapIsRefusedUnread)
{
    const QString path = write(message(QString(), position(pozycje[0][0], {{"B"}})));
    QFile f(path);
    ASSERT_TRUE(f.resize(RozliczenieImport::MaxBytes + 1));  // sparse: nothing is really written
    RozliczenieImport imp;
    std::int64_t id = 0;
    QString msg;
    const QString before = state();
    EXPECT_FALSE(imp.CheckXMLHead(path, id, msg));
    EXPECT_TRUE(msg.startsWith(QStringLiteral("Wystąpił błąd podczas otwarcia pliku: ") + path + kCrLf))
        << msg.toStdString();
    // Even called directly, with the report id and no passing check, the import refuses the file
    // and writes nothing.
    EXPECT_FALSE(imp.ImportXML(path, raport, msg));
    EXPECT_EQ(state(), before);
}

// The reader reads ahead until the next element begins or ends, holding what it has read:
// a confirmation with a long run of comments or instructions among its positions is
// refused where the run passes what the reader may hold, and nothing is stored; elements,
// however many, are read as they come.
TEST_F(Confirmation, ARunOfMoreNodesThanTheReaderMayHoldIsRefused)
{
    // Comments: 110000 nodes. Instructions: 110000. Text plus comment: 60000 × 2 = 120000. Each
    // run passes the 100000 limit, which the third case reaches using only half as many repeats.
    const QString refusal = QStringLiteral("Dokument XML wymaga przechowania naraz więcej niż 100000 węzłów");
    const struct {
        const char *name;
        QString run;
    } cases[] = {
        {"comments", QStringLiteral("<!---->").repeated(110000)},
        {"instructions", QStringLiteral("<?p?>").repeated(110000)},
        {"texts between comments", QStringLiteral("t<!---->").repeated(60000)},
    };
    const QString before = state();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome o = import(message(QString(), position(pozycje[0][0], {{"B"}}) + c.run));
        EXPECT_FALSE(o.checked);
        EXPECT_TRUE(o.msg.contains(refusal)) << o.msg.toStdString();
        EXPECT_EQ(state(), before);
    }
    // 200000 empty elements are far more nodes than the limit, yet the file imports, because each
    // element ends the read-ahead.
    EXPECT_TRUE(import(message(QString(), position(pozycje[0][0], {{"B"}}) + QStringLiteral("<x/>").repeated(200000)))
                    .imported);
}

TEST_F(Confirmation, AcceptedShapesFindTheReportAndAskTheRightQuestion)
{
    const QString first = QStringLiteral("Potwierdzenie dotyczy sprawozdania: 2009/03/nr dok.:1") + kCrLf
        + QStringLiteral("Czy kontynuować import?");
    // Without a correction attribute the check looks for document 1. A namespace prefix on the
    // element names still matches the expected local names.
    struct Case {
        const char *name;
        QString content;
    } cases[] = {
        {"no correction number looks for document 1", message(QString(), QString(), QString())},
        {"prefixed element names",
         QStringLiteral("<?xml version=\"1.0\"?><q:komunikat xmlns:q=\"urn:x\" typ=\"P_QRT\"><q:swiadczeniodawca "
                        "id-swd=\"DOST1\"/><q:potw-spraw-rozlicz-qrtek id-dok-rozl=\"2009/03\" nr-korekty=\"0\"/>"
                        "</q:komunikat>")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RozliczenieImport imp;
        std::int64_t id = 0;
        QString msg;
        ASSERT_TRUE(imp.CheckXMLHead(write(c.content), id, msg)) << msg.toStdString();
        EXPECT_EQ(id, raport);
        EXPECT_EQ(msg, first);
    }
    // Once a confirmation is stored, the same check returns true but warns that a re-import
    // overwrites the stored findings.
    ASSERT_TRUE(import(message(QString(), QString())).imported);
    RozliczenieImport imp;
    std::int64_t id = 0;
    QString msg;
    ASSERT_TRUE(imp.CheckXMLHead(write(message(QString(), QString())), id, msg));
    EXPECT_EQ(msg,
              QStringLiteral("Potwierdzenie dotyczy sprawozdania: 2009/03/nr dok.:1") + kCrLf
                  + QStringLiteral("Dla tego sprawozdania zostało już wczytane potwierdzenie.") + kCrLf
                  + QStringLiteral(
                      "Ponowny import nadpisze wcześniej wczytane informacje o błędach. Czy kontynuować?"));
}

TEST_F(Confirmation, ReportWeightComesFromItsOwnFindingOrTheWorstPosition)
{
    // The description the tests expect when the weight comes from the positions rather than the
    // report's own finding.
    const QString bledne = RozliczenieImport::OpisBledowPozycji;
    struct Case {
        const char *name;
        QString raportProblem;
        std::vector<Finding> naPozycjach;
        QString waga, kod, opis;
    } cases[] = {
        {"own weight I beats worse positions",
         QStringLiteral("<problem waga=\"I\" kod=\"R1\" opis=\"raport\"/>"),
         {{"B"}, {"O"}},
         "I",
         "R1",
         "raport"},
        {"no own finding: worst position", QString(), {{"I"}, {"O"}}, "O", "", bledne},
        {"no own finding: B anywhere", QString(), {{"I"}, {"B"}, {"O"}}, "B", "", bledne},
        {"own finding without a weight keeps its code",
         QStringLiteral("<problem kod=\"R2\" opis=\"bez wagi\"/>"),
         {{"I"}},
         "I",
         "R2",
         bledne},
        {"own empty weight counts as given",
         QStringLiteral("<problem waga=\"\" opis=\"pusta\"/>"),
         {{"B"}},
         "",
         "",
         "pusta"},
        {"unknown letters never become the weight", QString(), {{"X"}, {""}}, "", "", ""},
        {"no findings at all", QString(), {}, "", "", ""},
    };
    // Cases import one after another over the same report; the single row found each time shows
    // that a re-import replaces the report's confirmation.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome o = import(
            message(c.raportProblem, c.naPozycjach.empty() ? QString() : position(pozycje[0][0], c.naPozycjach)));
        ASSERT_TRUE(o.imported) << o.msg.toStdString();
        EXPECT_EQ(o.msg, QStringLiteral("Import komunikatu z potwierdzeniem zakończony pomyślnie."));
        const Recordset rs = db.conn().query(
            QStringLiteral(
                "Select Waga, Kod, Opis, NrPrzeslania, DataGen From T_RAPORT_POTWIERDZENIE Where IdRaport = ?"),
            {raport});
        ASSERT_EQ(rs.recordCount(), 1);
        EXPECT_EQ(rs.valueAt(0, 0).toDisplayString(), c.waga);
        EXPECT_EQ(rs.valueAt(0, 1).toDisplayString(), c.kod);
        EXPECT_EQ(rs.valueAt(0, 2).toDisplayString(), c.opis);
        // From nr-przeslania, and the date from czas-gen rather than the clock set to 10 April.
        EXPECT_EQ(rs.valueAt(0, 3).toInt64(), 5);
        EXPECT_EQ(rs.valueAt(0, 4).dateTime().date(), QDate(2009, 4, 2));
        // One stored row per position finding; a position with no problems adds none.
        EXPECT_EQ(db.count(QStringLiteral("Select Count(*) From T_RAPORT_POZYCJA_POTWIERDZENIE")),
                  std::int64_t(c.naPozycjach.size()));
    }
}

TEST_F(Confirmation, MarksFollowTheFindingsThatRemainOverSeveralImports)
{
    // Steps build on each other, and each expected string shows only the findings of the latest
    // import.
    struct Step {
        const char *name;
        QString pozycjeXml;
        QString marks;  // order 0 "IOBWaga/pos/pos", order 1 likewise
    } steps[] = {
        {"I and B on one position, O on another order",
         position(pozycje[0][0], {{"I"}, {"B"}}) + position(pozycje[1][1], {{"O"}}), "101B/B/ 010O//O"},
        {"re-import: the first order only has an I left", position(pozycje[0][1], {{"I"}}), "100I//I 000//"},
        {"a letter without a weight and a position of another report mark nothing",
         position(pozycje[1][0], {{"X"}}) + position(obcaPozycja, {{"B"}}), "000// 000//"},
        {"O and I on two positions of one order", position(pozycje[1][0], {{"O"}}) + position(pozycje[1][1], {{"I"}}),
         "000// 110O/O/I"},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.name);
        const Outcome o = import(message(QString(), s.pozycjeXml));
        ASSERT_TRUE(o.imported) << o.msg.toStdString();
        EXPECT_EQ(marks(), s.marks);
    }
    // The position of the other report was stored as given and reported, never marked.
    const Outcome o = import(message(QString(), position(obcaPozycja, {{"B"}})));
    EXPECT_EQ(o.msg,
              QStringLiteral("Import komunikatu z potwierdzeniem zakończony pomyślnie.") + kCrLf + kCrLf
                  + QStringLiteral("Komunikat wskazuje pozycje, których nie ma w tym sprawozdaniu (nie oznaczono "
                                   "wniosków): %1")
                        .arg(obcaPozycja));
    // Findings on positions outside the report are stored with order and order position 0.
    EXPECT_EQ(db.count(QStringLiteral("Select Count(*) From T_WNIOSEK_POTWIERDZENIE Where IdWniosek = 0 And "
                                      "IdWniosekPozycja = 0 And Waga = 'B'")),
              1);
}

TEST_F(Confirmation, EachOfManyOrdersGetsItsOwnMarksOverTwoImports)
{
    // Enough orders and positions that one mark is shared by hundreds of them.
    constexpr int kOrders = 520;
    std::vector<std::int64_t> orders;
    std::vector<std::array<std::int64_t, 2>> own, reported;
    {
        // The 520 orders, 1040 order positions and 1040 report positions are committed together at
        // tx.commit().
        db::Transaction tx(db.conn());
        for (int i = 0; i < kOrders; ++i) {
            db.conn().execute(QStringLiteral("Insert Into T_WNIOSKI (Aktywny, ZlecNumer) Values ('1', ?)"),
                              {QStringLiteral("M/%1").arg(i)});
            orders.push_back(db.conn().lastInsertRowId());
            // o holds the order-position ids and r the report-position ids, with the same index p
            // linking each pair.
            std::array<std::int64_t, 2> o{}, r{};
            for (int p = 0; p < 2; ++p) {
                db.conn().execute(QStringLiteral("Insert Into T_WNIOSKI_POZYCJE (IdWniosku, Kod) Values (?, 'P')"),
                                  {orders.back()});
                o[std::size_t(p)] = db.conn().lastInsertRowId();
                r[std::size_t(p)] = addPosition(db.conn(), raport, int(orders.back()), "10.00");
                db.conn().execute(QStringLiteral("Update T_RAPORTY_POZYCJE Set IdWniosekPozycja = ? Where Id = ?"),
                                  {o[std::size_t(p)], r[std::size_t(p)]});
            }
            own.push_back(o);
            reported.push_back(r);
        }
        tx.commit();
    }
    const char *const letters[] = {"I", "O", "B"};
    // The weights of each position as bits (I 1, O 2, B 4) in each import: most orders
    // share one set, the rest go through every set.
    const std::function<int(int, int)> imports[] = {
        [](int i, int p) { return p == 0 ? (i < 400 ? 7 : i % 8) : i % 3; },
        [](int i, int p) { return p == 0 ? (i % 5 == 0 ? 0 : 4) : (i < 300 ? 1 : i % 8); },
    };
    for (const auto &weights : imports) {
        QString xml;
        for (int i = 0; i < kOrders; ++i)
            for (int p = 0; p < 2; ++p) {
                std::vector<Finding> f;
                for (int b = 0; b < 3; ++b)
                    if (weights(i, p) & (1 << b))
                        f.push_back({letters[b]});
                xml += position(reported[std::size_t(i)][std::size_t(p)], f);
            }
        const Outcome o = import(message(QString(), xml));
        ASSERT_TRUE(o.imported) << o.msg.toStdString();
        // The highest set bit gives the weight, and no bits give an empty weight.
        const auto worst = [&](int bits) {
            return QString::fromLatin1(bits & 4 ? "B" : bits & 2 ? "O" : bits & 1 ? "I" : "");
        };
        for (int i = 0; i < kOrders; ++i) {
            SCOPED_TRACE(i);
            // The order's I, O and B flags are the union of both positions' findings in this
            // import only.
            const int bits = weights(i, 0) | weights(i, 1);
            const Recordset m = db.conn().query(
                QStringLiteral("Select IfNull(I,0), IfNull(O,0), IfNull(B,0), Trim(IfNull(Waga,'')) From T_WNIOSKI "
                               "Where Id = ?"),
                {orders[std::size_t(i)]});
            EXPECT_EQ(QStringLiteral("%1%2%3%4")
                          .arg(m.valueAt(0, 0).toDisplayString(), m.valueAt(0, 1).toDisplayString(),
                               m.valueAt(0, 2).toDisplayString(), m.valueAt(0, 3).toDisplayString())
                          .toStdString(),
                      QStringLiteral("%1%2%3%4")
                          .arg(bits & 1)
                          .arg(bits >> 1 & 1)
                          .arg(bits >> 2 & 1)
                          .arg(worst(bits))
                          .toStdString());
            for (int p = 0; p < 2; ++p)
                EXPECT_EQ(db.scalar(QStringLiteral("Select Trim(IfNull(Waga,'')) From T_WNIOSKI_POZYCJE Where Id = ?"),
                                    {own[std::size_t(i)][std::size_t(p)]})
                              .toDisplayString()
                              .toStdString(),
                          worst(weights(i, p)).toStdString());
        }
    }
}

TEST_F(Confirmation, AFailingSaveKeepsTheEarlierConfirmationAndMarks)
{
    ASSERT_TRUE(import(message(QString(), position(pozycje[0][0], {{"B"}}))).imported);
    const QString before = state();
    // Every update of an order position now aborts, so saving the second import's marks fails
    // after the check has passed.
    db.conn().exec(QStringLiteral("CREATE TEMP TRIGGER refuse BEFORE UPDATE ON T_WNIOSKI_POZYCJE "
                                  "BEGIN SELECT RAISE(ABORT, 'odmowa zapisu'); END"));
    const Outcome o = import(message(QString(), position(pozycje[1][0], {{"O"}})));
    // Dropped right after the import, so the later state() read and any other use of the
    // connection run without it.
    db.conn().exec(QStringLiteral("DROP TRIGGER temp.refuse"));
    EXPECT_TRUE(o.checked);
    EXPECT_FALSE(o.imported);
    // This message separates its sentences with a bare newline and puts the database's reason in
    // brackets.
    EXPECT_EQ(o.msg.toStdString(),
              (QStringLiteral("Wystąpił błąd podczas zapisu komunikatu z potwierdzeniem sprawozdania!\n")
               + QStringLiteral("[odmowa zapisu]"))
                  .toStdString());
    // The first import's confirmation and marks survive intact, so the second import's earlier
    // writes were undone too.
    EXPECT_EQ(state(), before);
}

TEST_F(Confirmation, TheImportStoresWhatWasCheckedEvenWhenTheFileChangesInBetween)
{
    const QString path = write(message(QString(), position(pozycje[0][0], {{"I"}})));
    RozliczenieImport imp;
    std::int64_t id = 0;
    QString msg;
    ASSERT_TRUE(imp.CheckXMLHead(path, id, msg));
    // Rewritten after the check with another provider and another position; a fresh check of this
    // content would refuse it.
    write(
        message(QString(), position(pozycje[1][0], {{"B"}})).replace(QStringLiteral("DOST1"), QStringLiteral("OBCY")));
    ASSERT_TRUE(imp.ImportXML(path, id, msg)) << msg.toStdString();
    // Order 0's first position carries I, as in the checked content; the rewritten B on order 1 is
    // absent.
    EXPECT_EQ(marks(), QStringLiteral("100I/I/ 000//"));
    // A file that was never checked is not imported at all.
    RozliczenieImport unchecked;
    const QString before = state();
    EXPECT_FALSE(unchecked.ImportXML(path, raport, msg));
    EXPECT_EQ(msg,
              QStringLiteral("Wystąpił błąd podczas importu z pliku: ") + path + kCrLf
                  + QStringLiteral("Plik nie został sprawdzony przed importem."));
    EXPECT_EQ(state(), before);
}

TEST_F(Confirmation, AReportDeletedAfterTheCheckIsNotConfirmed)
{
    const QString path = write(message(QString(), position(pozycje[0][0], {{"B"}})));
    RozliczenieImport imp;
    std::int64_t id = 0;
    QString msg;
    ASSERT_TRUE(imp.CheckXMLHead(path, id, msg));
    // Deleted between the check and the import, so the report id the check returned no longer
    // exists.
    db.conn().execute(QStringLiteral("Delete From T_RAPORTY Where Id = ?"), {raport});
    const QString before = state();
    EXPECT_FALSE(imp.ImportXML(path, id, msg));
    EXPECT_EQ(msg.toStdString(), "Wystąpił błąd podczas zapisu komunikatu z potwierdzeniem sprawozdania!\n"
                                 "[Sprawozdanie, którego dotyczy potwierdzenie, zostało usunięte.]");
    EXPECT_EQ(state(), before);
}

TEST_F(Confirmation, DetailsListTheReportsOwnRemarksByDateThenPosition)
{
    // The report code is given as " R9 " and expected back as "R9". The last position belongs to
    // the other report.
    ASSERT_TRUE(import(message(QStringLiteral("<problem waga=\"O\" kod=\" R9 \" opis=\"uwaga\"/>"),
                               position(pozycje[0][0], {{"I", "K1", "pierwsza"}})
                                   + position(pozycje[1][1], {{"B", "K2", "druga"}, {"O", "K3", "trzecia"}})
                                   + position(obcaPozycja, {{"B", "K4", "obca"}})))
                    .imported);
    RozliczenieKomunikatProps props;
    props.setIdRaport(raport);
    QString msg;
    ASSERT_TRUE(rozliczenie::GetRozliczenieKomunikat(props, msg)) << msg.toStdString();
    EXPECT_EQ(props.Waga(), QStringLiteral("O"));
    EXPECT_EQ(props.Kod(), QStringLiteral("R9"));
    EXPECT_EQ(props.Opis(), QStringLiteral("uwaga"));
    ASSERT_TRUE(props.Pozycje());
    // The other report's position is absent from the listed rows even though its finding was
    // stored.
    Recordset rs = *props.Pozycje();
    QStringList rows;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        rows << rs.value(QStringLiteral("Waga")).toDisplayString() + QLatin1Char(' ')
                + rs.value(QStringLiteral("PozycjaInfo")).toDisplayString() + QLatin1Char(' ')
                + rs.value(QStringLiteral("Opis")).toDisplayString();
    // Order 1's positions were realised earlier in the month than order 0's.
    EXPECT_EQ(rows,
              (QStringList{QStringLiteral("B Z/1/A1 druga"), QStringLiteral("O Z/1/A1 trzecia"),
                           QStringLiteral("I Z/0/A1 pierwsza")}));

    // The other report has no confirmation: the call still succeeds, with an empty weight and no
    // positions.
    RozliczenieKomunikatProps none;
    none.setIdRaport(inny);
    ASSERT_TRUE(rozliczenie::GetRozliczenieKomunikat(none, msg));
    EXPECT_EQ(none.Waga(), QString());
    EXPECT_FALSE(none.Pozycje());
}

TEST_F(Confirmation, ManyPositionsOfOtherReportsAreCountedAndTheFirstFewNamed)
{
    // Positions this report does not hold, some named twice; the message keeps the order
    // of the file, names each once and counts the rest.
    struct Case {
        const char *name;
        // Number of positions that are not this report's, with ids from 900001 upward.
        int obcych;
        QString ids;  // what the message lists
    } cases[] = {
        {"as many as are named", 10,
         QStringLiteral("900001, 900002, 900003, 900004, 900005, 900006, 900007, 900008, 900009, 900010")},
        {"more than are named", 25,
         QStringLiteral("900001, 900002, 900003, 900004, 900005, 900006, 900007, 900008, 900009, 900010 i inne, "
                        "razem 25.")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QString xml = position(pozycje[0][0], {{"B"}});
        // Every third id gets a second position element with O, so 10 ids store 10 + 3 = 13
        // findings and 25 store 25 + 8 = 33.
        for (int i = 1; i <= c.obcych; ++i)
            xml += position(900000 + i, {{"I"}}) + (i % 3 ? QString() : position(900000 + i, {{"O"}}));
        const Outcome o = import(message(QString(), xml));
        ASSERT_TRUE(o.imported) << o.msg.toStdString();
        EXPECT_EQ(o.msg,
                  QStringLiteral("Import komunikatu z potwierdzeniem zakończony pomyślnie.") + kCrLf + kCrLf
                      + QStringLiteral("Komunikat wskazuje pozycje, których nie ma w tym sprawozdaniu (nie "
                                       "oznaczono wniosków): ")
                      + c.ids);
        // Every finding is stored, those of the other positions too.
        EXPECT_EQ(db.count(QStringLiteral("Select Count(*) From T_WNIOSEK_POTWIERDZENIE Where IdWniosek = 0")),
                  c.obcych + c.obcych / 3);
        // Only pozycje[0][0] marks anything, so order 0 shows B and order 1 nothing, in each case.
        EXPECT_EQ(marks(), QStringLiteral("001B/B/ 000//"));
    }
}

TEST_F(Confirmation, ProgressCountsTheContainersChildNodesAndTheWindowRepaintsMeanwhile)
{
    // Text between the positions, a comment and an element of another name are child
    // nodes too; only the first container counts.
    const QString pozycjeXml = QStringLiteral("\n   ") + position(pozycje[0][0], {{"B"}, {"I"}})
        + QStringLiteral("<!-- uwaga -->") + position(pozycje[1][0], {}) + QStringLiteral("<inny/>\n");
    // A second container is added holding an O on pozycje[1][1]; the marks for order 1 stay empty,
    // so it is neither counted nor read.
    const QString content = message(QString(), pozycjeXml)
                                .replace(QStringLiteral("</potw-spraw-rozlicz-qrtek>"),
                                         QStringLiteral("<potw-poz-spraw-qrtek>%1</potw-poz-spraw-qrtek>"
                                                        "</potw-spraw-rozlicz-qrtek>")
                                             .arg(position(pozycje[1][1], {{"O"}})));
    RozliczenieImport imp;
    QStringList events;
    QObject::connect(&imp, &RozliczenieImport::InitProgresBar, [&](int n) { events << QStringLiteral("I%1").arg(n); });
    QObject::connect(&imp, &RozliczenieImport::ChangeProgresBar, [&] { events << QStringLiteral("C"); });
    QObject::connect(&imp, &RozliczenieImport::EndProgressBar, [&] { events << QStringLiteral("E"); });
    const QString path = write(content);
    std::int64_t id = 0;
    QString msg;
    ASSERT_TRUE(imp.CheckXMLHead(path, id, msg)) << msg.toStdString();
    // The check reports no progress.
    EXPECT_TRUE(events.isEmpty());
    ASSERT_TRUE(imp.ImportXML(path, id, msg)) << msg.toStdString();
    // First container: a text, a position, a comment, a position, an element <inny/> and a final
    // text, giving six children, so I6, one C each, then E.
    EXPECT_EQ(events, (QStringList{"I6", "C", "C", "C", "C", "C", "C", "E"}));
    EXPECT_EQ(marks(), QStringLiteral("101B/B/ 000//"));

    // A long import lets queued work (the window's repaint) run while it goes on, on a fast
    // machine too: a few thousand positions take less than the repaint's 50 ms there.
    QString big;
    // 3000 positions cycle over the four report positions: i % 2 picks the order and i / 2 % 2 its
    // position.
    for (int i = 0; i < 3000; ++i)
        big += position(pozycje[i % 2][i / 2 % 2], {{"I", "K1", "opis uwagi do pozycji"}});
    const QString bigPath = write(message(QString(), big), "duzy.xml");
    // Checked again before the import, because the import refuses what the same object has not
    // checked.
    ASSERT_TRUE(imp.CheckXMLHead(bigPath, id, msg)) << msg.toStdString();
    int ticks = 0;
    QTimer timer;
    // A zero-interval timer fires only when the event loop processes events, so a positive count
    // means the import let queued work run while it went on.
    timer.setInterval(0);
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start();
    ASSERT_TRUE(imp.ImportXML(bigPath, id, msg)) << msg.toStdString();
    EXPECT_GT(ticks, 0);
}

}  // namespace
