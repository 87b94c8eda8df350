// The two payer messages of the fixture report, byte for byte, and the frame around them.
#include "platform/core/clock.h"
#include "platform/xml/xmldocument.h"
#include "settings/ustawieniaprops.h"
#include "settlement_export/eksportpersist.h"
#include "settlement_export/rozliczeniaeksport.h"
#include "settlement_export/tests/exportdb.h"
#include <QSignalSpy>

namespace exporttest {
namespace {

// Records the progress signals in order: "I<n>", "C", "E".
struct Progress {
    // Connects one lambda per progress signal of e. events collects "I<n>", "C" and "E" in
    // emission order, so a test can compare the whole sequence at once.
    explicit Progress(RozliczeniaEksport &e)
    {
        QObject::connect(&e, &RozliczeniaEksport::InitProgresBar, [this](int n) { events << QStringLiteral("I%1").arg(n); });
        QObject::connect(&e, &RozliczeniaEksport::ChangeProgresBar, [this] { events << QStringLiteral("C"); });
        QObject::connect(&e, &RozliczeniaEksport::EndProgressBar, [this] { events << QStringLiteral("E"); });
    }
    QStringList events;
};

// The sequence a successful export of rows positions emits. progressOf(2) is I2, C, C, E;
// progressOf(0) is I0, E.
QStringList progressOf(int rows)
{
    QStringList out{QStringLiteral("I%1").arg(rows)};
    for (int i = 0; i < rows; ++i)
        out << QStringLiteral("C");
    return out << QStringLiteral("E");
}

// Parses written bytes. On failure the EXPECT records the reader's error, and a parsed "<empty/>"
// document is returned so that the caller goes on with an empty root.
xml::Document parse(const QByteArray &bytes)
{
    QString error;
    std::optional<xml::Document> doc = xml::Document::parseMemory(bytes, &error);
    EXPECT_TRUE(doc.has_value()) << error.toStdString();
    return doc ? *doc : *xml::Document::parseMemory("<empty/>");
}

// Uses ExportDb's report reportId and its contract as they are.
class Messages : public ExportDb {};

TEST_F(Messages, GoldenFilesOfBothMessagesParseBack)
{
    // The clock is pinned so that the time written into each message equals the one in the golden
    // files.
    const dzclock::Pin pin(Now);
    struct Case {
        const char *golden;
        bool newer;
        bool withContract;
        const char *obowiazuje21;  // the setting
        int rows;                  // position elements
        QString firstPosition;     // element name under the header
        QString version;
    };
    // The older message takes version 2.1 or 2.0 from the ObowiazujeKomunikat21 setting; a setting
    // one day later gives 2.0. The newer message is version 1.3 with a contract and 1.2 without,
    // and the latter has one more position element.
    const Case cases[] = {
        {"gvu-2.1.xml", false, true, "2008-03-01 00:00:00", 7, QStringLiteral("pozycja"), QStringLiteral("2.1")},
        {"gvu-2.0.xml", false, true, "2008-03-02 00:00:00", 7, QStringLiteral("pozycja"), QStringLiteral("2.0")},
        {"qrtek-umowa.xml", true, true, "2007-06-01 00:00:00", 7, QStringLiteral("poz-spraw-qrtek"), QStringLiteral("1.3")},
        {"qrtek-bez-umowy.xml", true, false, "2007-06-01 00:00:00", 8, QStringLiteral("poz-spraw-qrtek"),
         QStringLiteral("1.2")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.golden);
        setSetting("ObowiazujeKomunikat21", QString::fromLatin1(c.obowiazuje21));
        // The contract is removed for good, so the case without it must stand last.
        if (!c.withContract)
            removeContract();
        RozliczeniaEksport e;
        Progress progress(e);
        QByteArray out;
        QString fileName, msg;
        // The fifth argument is the same flag the ordering test below passes as byLp.
        const bool ok = c.newer ? e.Eksport2XMLver11(reportId, 1, fileName, out, true, msg)
                                : e.Eksport2XML(reportId, 1, fileName, out, true, msg);
        ASSERT_TRUE(ok) << msg.toStdString();
        EXPECT_TRUE(msg.isEmpty());
        // The name comes from the report header by the rule FileNameRule checks below.
        EXPECT_EQ(fileName, "ABC_2008_3_3_S");
        EXPECT_EQ(progress.events, progressOf(c.rows));
        expectGolden(out, QString::fromLatin1(c.golden));

        const xml::Document doc = parse(out);
        EXPECT_EQ(doc.declaredEncoding().toLower(), "windows-1250");
        const xml::Node root = doc.root();
        EXPECT_EQ(root.localName(), "komunikat");
        const xml::Node list = root.firstChildElement(c.newer ? QStringLiteral("spraw-rozlicz-qrtek") : QStringLiteral("naglowek"));
        // Each position is a child of the list element, under the case's element name. Their count
        // equals the number of ChangeProgresBar signals.
        EXPECT_EQ(int(list.childElements(c.firstPosition).size()), c.rows);
        if (!c.newer) {
            EXPECT_EQ(root.attribute(QStringLiteral("wersja")), c.version);
        } else {
            EXPECT_EQ(root.attribute(QStringLiteral("wersja")), QStringLiteral("1"));
            // juv:wersja answers to its local name only through the reader's namespace handling.
            bool found = false;
            for (const xml::Node::Attribute &a : root.attributes())
                if (a.prefix == QLatin1String("juv") && a.localName == QLatin1String("wersja")) {
                    EXPECT_EQ(a.value, c.version);
                    found = true;
                }
            EXPECT_TRUE(found);
        }
    }
}

// Reading the message back gives the surname exactly, including the markup characters and the
// double space. A character the declared encoding lacks is written as a numeric character
// reference, which the reader turns back into the character.
TEST_F(Messages, TextsReadBackAsWritten)
{
    // What the payer reads for the name with markup and characters the encoding lacks.
    RozliczeniaEksport e;
    QByteArray out;
    QString fileName, msg;
    ASSERT_TRUE(e.Eksport2XML(reportId, 1, fileName, out, true, msg)) << msg.toStdString();
    const xml::Node head = parse(out).root().firstChildElement(QStringLiteral("naglowek"));
    QStringList names;
    for (const xml::Node &p : head.childElements(QStringLiteral("pozycja")))
        names << p.attribute(QStringLiteral("nazwisko")).value_or(QStringLiteral("-"));
    EXPECT_TRUE(names.contains(QString::fromUtf8("Żółć & <Syn>  € ✓"))) << names.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(out.contains("&#10003;"));
}

// Every refusal or failure returns false with a message and leaves the output buffer and the file
// name as they were. The progress list shows how far each case got before it stopped.
TEST_F(Messages, RefusalsAndFailuresLeaveTheBufferAndNameAlone)
{
    // Status 0: a report still in preparation.
    const int inPreparation = addReport(QStringLiteral("2007"), QStringLiteral("11"), 0);
    // Approved when added, then its Status is set to Null.
    const int statusEmpty = addReport(QStringLiteral("2007"), QStringLiteral("11"), 1);
    conn->execute(QStringLiteral("Update T_RAPORTY Set Status = Null Where Id = ?"), {statusEmpty});
    // Its one position loses its start date, which the exporter reports by naming the order.
    const int withoutStart = addReport(QStringLiteral("2008"), QStringLiteral("3"), 1, 1);
    addPosition(withoutStart, QStringLiteral("P01"), QStringLiteral("Z/77/2008"), QDate(2008, 3, 1));
    conn->execute(QStringLiteral("Update T_RAPORTY_POZYCJE Set DataOd = Null Where RaportId = ?"), {withoutStart});

    struct Case {
        const char *what;
        int id;
        std::uint8_t status;
        bool newer;
        QString msgPart;
        QStringList events;
    };
    const QString notApproved = QStringLiteral("Wybrane rozliczenie nie jest zatwierdzone. Nie można dla niego wykonać eksportu");
    // A status argument of 0 is refused before any progress signal. A stored status of 0 or Null,
    // or an unknown id, emits only the end. The position without a start date gets as far as the
    // init for its one row.
    const Case cases[] = {
        {"status argument 0", reportId, 0, false,
         QStringLiteral("Nie można eksportować rozliczenia, które nie zostało zatwierdzone!"), {}},
        {"status argument 0, newer", reportId, 0, true,
         QStringLiteral("Nie można eksportować rozliczenia, które nie zostało zatwierdzone!"), {}},
        {"stored status 0", inPreparation, 1, false, notApproved, {QStringLiteral("E")}},
        {"stored status 0, newer", inPreparation, 1, true, notApproved, {QStringLiteral("E")}},
        {"stored status empty", statusEmpty, 1, false, notApproved, {QStringLiteral("E")}},
        {"no such report", 987654, 1, true, QStringLiteral("Nie znaleziono"), {QStringLiteral("E")}},
        {"own position without start date names its order", withoutStart, 1, true, QStringLiteral("Z/77/2008"),
         {QStringLiteral("I1"), QStringLiteral("E")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        RozliczeniaEksport e;
        Progress progress(e);
        // Prefilled so that any write to either output is seen.
        QByteArray out("earlier bytes");
        QString fileName = QStringLiteral("untouched");
        QString msg;
        const bool ok = c.newer ? e.Eksport2XMLver11(c.id, c.status, fileName, out, true, msg)
                                : e.Eksport2XML(c.id, c.status, fileName, out, true, msg);
        EXPECT_FALSE(ok);
        EXPECT_TRUE(msg.contains(c.msgPart)) << msg.toStdString();
        EXPECT_EQ(out, "earlier bytes");
        EXPECT_EQ(fileName, "untouched");
        EXPECT_EQ(progress.events, c.events);
    }
}

TEST_F(Messages, LoadFailureGivesTheLoadersMessage)
{
    // Without this table, loading the positions fails and both exporters return the loader's
    // message.
    conn->execute(QStringLiteral("Drop Table T_ODDZIALY"));
    for (bool newer : {false, true}) {
        SCOPED_TRACE(newer);
        // The removal persists; it matters only for the newer exporter, which runs second.
        if (newer)
            removeContract();  // the newer loader reads T_ODDZIALY without a contract
        RozliczeniaEksport e;
        Progress progress(e);
        QByteArray out;
        QString fileName, msg;
        EXPECT_FALSE(newer ? e.Eksport2XMLver11(reportId, 1, fileName, out, true, msg)
                           : e.Eksport2XML(reportId, 1, fileName, out, true, msg));
        EXPECT_TRUE(msg.startsWith(QStringLiteral("Wystąpił błąd podczas wczytywania pozycji rozliczenia!\n[")))
            << msg.toStdString();
        // A failed load writes nothing and emits only the end signal.
        EXPECT_TRUE(out.isEmpty());
        EXPECT_EQ(progress.events, QStringList{QStringLiteral("E")});
    }
}

// A report without positions still exports, writing the list element with no children. The newer
// message also states the month on that element.
TEST_F(Messages, EmptyReportWritesHeaderOnly)
{
    const int empty = addReport(QStringLiteral("2008"), QStringLiteral("11"), 1, 1);
    for (bool newer : {false, true}) {
        SCOPED_TRACE(newer);
        RozliczeniaEksport e;
        Progress progress(e);
        QByteArray out;
        QString fileName, msg;
        ASSERT_TRUE(newer ? e.Eksport2XMLver11(empty, 1, fileName, out, false, msg)
                          : e.Eksport2XML(empty, 1, fileName, out, false, msg));
        EXPECT_EQ(progress.events, progressOf(0));
        const xml::Node root = parse(out).root();
        const xml::Node list = root.firstChildElement(newer ? QStringLiteral("spraw-rozlicz-qrtek") : QStringLiteral("naglowek"));
        ASSERT_FALSE(list.isNull());
        EXPECT_TRUE(list.childElements().empty());
        if (newer) {
            EXPECT_EQ(list.attribute(QStringLiteral("miesiac")), QStringLiteral("11"));
        }
    }
}

// Loads the fixture report's positions directly with the ordering flag set and cleared and checks
// the order numbers. Rows are read by index rather than through the cursor.
TEST_F(Messages, PositionOrderFollowsTheChosenKeyWithTheIdSettlingTies)
{
    for (bool byLp : {true, false}) {
        SCOPED_TRACE(byLp);
        std::optional<Recordset> rs;
        QString msg;
        ASSERT_TRUE(RozliczenieEksportPersist::LoadPozycje4Export(reportId, rs, byLp, msg));
        QStringList numbers;
        for (int r = 0; r < rs->recordCount(); ++r)
            numbers << rs->valueAt(r, rs->fieldIndex(QStringLiteral("ZlecNumer"))).text();
        // By sequence number: null, 0, 5, 7 (ids 2 then 4), 9, 11; by date: 5th (ids 1 then 4), 6th ...
        const QStringList expected =
            byLp ? QStringList{"Z/6/2008", "Z/3/2008", "Z/1/2008", "K/2/2008", "Z/4/2008", "Z/5/2008", "Z/7/2008"}
                 : QStringList{"Z/1/2008", "Z/4/2008", "K/2/2008", "Z/3/2008", "Z/5/2008", "Z/6/2008", "Z/7/2008"};
        EXPECT_EQ(numbers, expected);
    }
}

TEST_F(Messages, NewerMessageOrdersPositionsByDateOrBySequenceNumberWithTheIdSettlingTies)
{
    const dzclock::Pin pin(Now);
    // Two positions of one order with the date and sequence number of Z/1/2008: the first
    // written of an item the contract lists after the second's, so an order that follows
    // the items rather than the ids would put them the other way round.
    for (const char *kod : {"P02", "P01"}) {
        // P02 is added first, so it gets the smaller id, which must decide the tie.
        const int p = addPosition(reportId, QString::fromLatin1(kod), QStringLiteral("Z/8/2008"), QDate(2008, 3, 5));
        setPositionColumn(p, "LpWniosku", Value(Decimal(5)));
    }
    struct Case {
        const char *golden;
        bool byLp;
        bool withContract;
    };
    const Case cases[] = {
        {"qrtek-umowa-wg-daty.xml", false, true},
        {"qrtek-umowa-wg-lp.xml", true, true},
        {"qrtek-bez-umowy-wg-daty.xml", false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.golden);
        // The contract is removed for good, so the case without it comes last.
        if (!c.withContract)
            removeContract();
        RozliczeniaEksport e;
        QByteArray out;
        QString fileName, msg;
        ASSERT_TRUE(e.Eksport2XMLver11(reportId, 1, fileName, out, c.byLp, msg)) << msg.toStdString();
        expectGolden(out, QString::fromLatin1(c.golden));
    }
}

TEST_F(Messages, FileNameRule)
{
    struct Case {
        const char *kod;
        const char *typ;
        int genDwa, genOsob;
        const char *expected;
    };
    const Case cases[] = {
        {"ABC", "S", 1, 0, "ABC_2008_3_2_S"},
        {"ABC", "S", 0, 1, "ABC_2008_3_2_S"},
        {"ABC", "S", 0, 0, "ABC_2008_3_2"},
        {"ABC", "", 1, 1, "ABC_2008_3_2"},
        {"A/B:C*?\"<>|\\", "N", 1, 0, "ABC*_2008_3_2_N"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expected);
        // A one-row header recordset built by hand, without a database.
        Recordset nag({{QStringLiteral("KodDuzedavivaa"), FieldType::Text},
                       {QStringLiteral("OkresRok"), FieldType::Text},
                       {QStringLiteral("OkresNumer"), FieldType::Text},
                       {QStringLiteral("NumerDokumentu"), FieldType::Integer},
                       {QStringLiteral("RozliczTyp"), FieldType::Text}});
        nag.appendRow({QString::fromLatin1(c.kod), QStringLiteral("2008"), QStringLiteral("3"), Value(2),
                       QString::fromLatin1(c.typ)});
        // Default settings, then the two flags of the case.
        ustawieniaProps s;
        s.setGenDwaRozlicz(quint8(c.genDwa));
        s.setGenOsobRozliczDlaRodZlec(quint8(c.genOsob));
        EXPECT_EQ(RozliczeniaEksport::NazwaPliku(nag, s), QString::fromLatin1(c.expected));
    }
}

}  // namespace
}  // namespace exporttest
