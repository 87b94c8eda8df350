/*
 * Runs the order import between two installations, end to end, with a few lower-level checks. The
 * Import fixture holds two TransferDb databases: A sends as branch "01", and B runs as branch "02"
 * and knows branches "01" and "013". It also holds a pinned clock and a temporary directory for
 * the message files. Tests either build PXD messages with pxd() and wniosek() or export A's month,
 * then run the same two calls the window makes: CheckXMLHead, then ImportXML with the sender code
 * the check returned. Results are judged by carried() rows, row counts of the kTabele tables, the
 * branch record and the import log. The last test checks the strict value readers in pxd.
 */
#include "orders_transfer/pxdfile.h"
#include "orders_transfer/pxdread.h"
#include "orders_transfer/tests/monthfixture.h"
#include "orders_transfer/tests/transferdb.h"
#include "orders_transfer/wnioskieksport.h"
#include "orders_transfer/wnioskiimport.h"
#include "platform/core/clock.h"
#include "shell/functions.h"
#include "shell/global.h"
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace transfertest;

namespace {

// Tables whose row counts counts() returns in this order. A refused file must leave all three
// counts as they were.
const QString kTabele[] = {QStringLiteral("T_WNIOSKI"), QStringLiteral("T_WNIOSKI_POZYCJE"),
                           QStringLiteral("IMPORT_REAL_LOG")};

QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    // A file that cannot be written is a non-fatal test failure. The path is still returned, so
    // the caller's import fails visibly rather than the test stopping here.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        ADD_FAILURE() << "cannot write " << path.toStdString();
    return path;
}

// A message from branch "01" with `orders` inside the header.
QByteArray pxd(const QByteArray &orders, const QByteArray &header = "okres-rok=\"2009\" okres-nr=\"3\"",
               const QByteArray &extra = "id-inst=\"{INST-A}\" data-gen=\"2009-04-02 09:30\"")
{
    // The branch is fixed at "01" and nr-przeslania at 1. A test drops id-inst or data-gen by
    // passing an `extra` without it, and changes the period through `header`.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<komunikat typ=\"PXD\" wersja=\"1.1\">"
           "<naglowek kod-kwad=\"P\" kod-oddzialu=\"01\" " +
           extra + " " + header + " nr-przeslania=\"1\">" + orders + "</naglowek></komunikat>";
}

QByteArray wniosek(int n, const QByteArray &nazwisko = "NOWAK")
{
    // The order id is "01" followed by n, so wniosek(1) has id "011" and wniosek(3) has "013".
    // Each order holds one P01 position whose amounts keep 10.00 = 8.00 + 2.00. The document
    // number is "D/n", which the order-by-order reading test checks.
    return "<wniosek id=\"01" + QByteArray::number(n) + "\" id-inst=\"{INST-A}\" dok-rodz=\"Z\" dok-nr=\"D/" +
           QByteArray::number(n) + "\" pesel=\"80010112345\" nazwisko=\"" + nazwisko +
           "\" data-real=\"2009-03-10\" aktywny=\"A\" zlec-typ=\"S\"><srodek kod=\"P01\" ilosc-szt=\"1\" "
           "rzecz-wart=\"10.00\" kwota-ref=\"8.00\" doplata-pac=\"2.00\" limit=\"10.00\"/></wniosek>";
}

// Both databases live for one test. Each test picks the one that calls act on with use(), because
// WnioskiImport and wnioskiEksport are built without a database.
class Import : public ::testing::Test {
protected:
    Import()
    {
        // A's organisational unit and cell ("JO-A", "KO-A") are what the round trip expects to
        // find in B's record of branch "01" after an import.
        a.setSettings(QStringLiteral("P"), QStringLiteral("01"), QStringLiteral("{INST-A}"), QStringLiteral("JO-A"),
                      QStringLiteral("KO-A"));
        b.setSettings(QStringLiteral("P"), QStringLiteral("02"), QStringLiteral("{INST-B}"));
        b.addOddzial(QStringLiteral("01"), QStringLiteral("Filia Jeden"));
        b.addOddzial(QStringLiteral("013"), QStringLiteral("Filia Trzynaście"));
    }

    // Writes the month of branch "01" of A into a file and gives its path.
    QString exportFromA() { return exportMonth(a); }

    // Writes the month of branch "01" of the database into a file and gives its path.
    QString exportMonth(TransferDb &d)
    {
        // Made current before the exporter is built, since the exporter is handed no database.
        d.use();
        wnioskiEksport e;
        std::int32_t nr = 0;
        QString fileName, msg;
        QByteArray bytes;
        // Exports the March 2009 period of branch "01". The export fills nr, the file name and the
        // bytes, and nr then goes into the export log call.
        EXPECT_TRUE(e.Eksport2XML(QDate(2009, 3, 1), QDate(2009, 3, 31), QStringLiteral("01"), nr, fileName, bytes,
                                  msg))
            << msg.toStdString();
        EXPECT_TRUE(e.LogExport(QStringLiteral("anna"), 2009, 3, nr, msg));
        return writeFile(dir, fileName, bytes);
    }

    // The whole import as the window runs it, answering Yes: header check, then import.
    bool importIntoB(const QString &path, QString &msg) { return importInto(b, path, msg); }

    // Stops at a failed header check with the check's message, so ImportXML never runs.
    // obowiazkowe is filled by the check but not looked at here.
    bool importInto(TransferDb &d, const QString &path, QString &msg)
    {
        d.use();
        WnioskiImport imp;
        QString kod;
        bool obowiazkowe = false;
        if (!imp.CheckXMLHead(path, kod, obowiazkowe, msg))
            return false;
        // The sender code comes from the check, as in the window. Passing another code is refused,
        // as ImportRefusesAFileOfAnotherSenderThanConfirmed shows.
        return imp.ImportXML(path, kod, msg);
    }

    std::vector<qint64> counts(TransferDb &d)
    {
        std::vector<qint64> out;
        for (const QString &t : kTabele)
            out.push_back(d.count(t));
        return out;
    }

    GlobalState state;
    // Every clock read during a test returns 2009-04-02 09:30:15. The data-gen default in pxd()
    // uses the same date and minute.
    dzclock::Pin clock{QDateTime(QDate(2009, 4, 2), QTime(9, 30, 15))};
    QTemporaryDir dir;
    TransferDb a;
    TransferDb b;
};

// The texts and values of an order as both installations hold them.
Recordset carried(TransferDb &d, const QString &where, const std::vector<Value> &binds)
{
    // The left join keeps an order without positions as one row with null position columns.
    // coalesce turns missing amounts, the sequence number and the product id into 0. The period
    // column is "from/length" only when both parts are set, else empty. Sorting by W.Id and P.Kod
    // lines the rows up so expectSameRows can compare them one by one. Column 1 is Nazwisko and
    // column 19 is P.Kod; the round trip reads both by index.
    return d.conn().query(
        QStringLiteral("Select W.Pesel, W.Nazwisko, W.Imie, W.Uprawnienie, W.AdrKod, W.AdrUlica, W.AdrMiasto, "
                       "W.ZlecRodzaj, W.ZlecNumer, W.Aktywny, W.ZlecTyp, W.InsData, W.Data, W.DataOd, "
                       "W.DataZlecenia, W.KodSchorzenia, coalesce(W.LpWniosku, 0) As Lp, W.KodUmowy, W.IdInstalacji, "
                       "P.Kod, P.Ilosc, coalesce(P.Brutto, 0) As Brutto, coalesce(P.Refundacja, 0) As Refundacja, "
                       "coalesce(P.Doplata, 0) As Doplata, coalesce(P.[Limit], 0) As Lim, P.Karencja, "
                       "CASE WHEN coalesce(P.OkresVivediziradeDlugosc, 0) <> 0 And coalesce(P.OkresVivediziradeOd, '') "
                       "<> '' THEN P.OkresVivediziradeOd || '/' || P.OkresVivediziradeDlugosc ELSE '' END As Okres, "
                       "P.Umiejscowienie, P.KodSwiadczenia, coalesce(P.IdProdHandl, 0) As IdProdHandl "
                       "From T_WNIOSKI W Left Join T_WNIOSKI_POZYCJE P On P.IdWniosku = W.Id ") +
            where + QStringLiteral(" Order By W.Id, P.Kod"),
        binds);
}

// The message carries no control character: it arrives as a blank.
QString readable(const Value &v)
{
    // Each character below 0x20 becomes a space, so "A\nB" in one database compares equal to "A B"
    // in the other.
    QString t = Functions::NzStr(v);
    for (QChar &c : t)
        if (c.unicode() < 0x20)
            c = QLatin1Char(' ');
    return t;
}

void expectSameRows(const Recordset &x, const Recordset &y)
{
    // A failed ASSERT here leaves only this helper. The cell loop is skipped, but the calling test
    // goes on.
    ASSERT_EQ(x.recordCount(), y.recordCount());
    // The column count comes from x, so both recordsets must come from the same query shape, as
    // carried() gives.
    for (int r = 0; r < x.recordCount(); ++r)
        for (int c = 0; c < x.fieldCount(); ++c)
            EXPECT_EQ(readable(x.valueAt(r, c)), readable(y.valueAt(r, c)))
                << "row " << r << " column " << x.fields()[std::size_t(c)].name.toStdString();
}

TEST_F(Import, RoundTripCarriesTheOrdersAndASecondSendingReplacesThem)
{
    // f.branch01 holds A's ids of the branch "01" orders that the export carries.
    const MonthFixture f = fillMonth(a);
    // Numbers are mandatory and B keeps the sender's numbers.
    state.setNumbersMandatoryFrom(QDate(2009, 1, 1));
    b.setSettings(QStringLiteral("P"), QStringLiteral("02"), QStringLiteral("{INST-B}"), QString(), QString(), 1);
    // An order of branch 013 already in B whose original id reads like one of A's.
    b.use();
    // The collider shares the IdOryg that A's first order gets in B but sits under branch "013".
    // The snapshot taken of it is compared after the second sending, so matching on the id alone
    // would show up as a changed collider.
    Order collider;
    collider.kodOddzialu = QStringLiteral("013");
    collider.nazwisko = QStringLiteral("NIE RUSZAĆ");
    collider.idOryg = QStringLiteral("01") + QString::number(f.branch01[0]);
    const int idCollider = b.addOrder(collider);
    b.addPosition(idCollider, Position{});
    const Recordset colliderBefore = carried(b, QStringLiteral("Where W.Id = ?"), {idCollider});

    QString msg;
    // The first sending must succeed with exactly the message the test expects.
    ASSERT_TRUE(importIntoB(exportFromA(), msg)) << msg.toStdString();
    EXPECT_EQ(msg, QStringLiteral("Import został zakończony pomyślnie"));

    // Each of A's orders must appear in B under IdOryg "01"+id and branch "01", with every carried
    // value equal.
    for (const int id : f.branch01) {
        SCOPED_TRACE(id);
        const Recordset inA = carried(a, QStringLiteral("Where W.Id = ?"), {id});
        const Recordset inB = carried(b, QStringLiteral("Where W.IdOryg = ? And W.KodOddzialu = '01'"),
                                      {QStringLiteral("01") + QString::number(id)});
        expectSameRows(inA, inB);
    }
    // No extra orders of branch "01" were made, so each order in the file became exactly one order
    // in B.
    EXPECT_EQ(b.conn().scalar(QStringLiteral("Select Count(*) From T_WNIOSKI Where KodOddzialu = '01'")).toInt64(),
              qint64(f.branch01.size()));
    // The sender's branch record took the sending installation's data.
    const Recordset branch = b.conn().query(
        QStringLiteral("Select IdInstalacji, JednostkaOrganizacyjna, KomorkaOrganizacyjna From T_Oddzialy "
                       "Where Kod = '01'"));
    EXPECT_EQ(branch.valueAt(0, 0), Value(QStringLiteral("{INST-A}")));
    EXPECT_EQ(branch.valueAt(0, 1), Value(QStringLiteral("JO-A")));
    EXPECT_EQ(branch.valueAt(0, 2), Value(QStringLiteral("KO-A")));
    // One log row per import. DataGen is the header's data-gen, kept to the minute (09:30, not the
    // clock's 09:30:15), with period 2009/3 and sending number 1.
    const Recordset log = b.conn().query(QStringLiteral(
        "Select KodOddzialu, IdInstalacji, DataGen, OkresRok, OkresNr, NrPrzeslania, DataAkt From IMPORT_REAL_LOG"));
    ASSERT_EQ(log.recordCount(), 1);
    EXPECT_EQ(log.valueAt(0, 0), Value(QStringLiteral("01")));
    EXPECT_EQ(log.valueAt(0, 1), Value(QStringLiteral("{INST-A}")));
    EXPECT_EQ(log.valueAt(0, 2), Value(QDateTime(QDate(2009, 4, 2), QTime(9, 30))));
    EXPECT_EQ(log.valueAt(0, 3).toInt64(), 2009);
    EXPECT_EQ(log.valueAt(0, 4).toInt64(), 3);
    EXPECT_EQ(log.valueAt(0, 5).toInt64(), 1);

    // A edits an order and replaces its positions, then sends the month again.
    a.use();
    // The last order gets a new surname and a single P02 position in place of its old ones, with
    // amounts 7.77 = 7 + 0.77.
    const int edited = f.branch01.back();
    a.conn().execute(QStringLiteral("Update T_WNIOSKI Set Nazwisko = 'ZMIENIONY' Where Id = ?"), {edited});
    a.conn().execute(QStringLiteral("Delete From T_WNIOSKI_POZYCJE Where IdWniosku = ?"), {edited});
    Position nowa;
    nowa.kod = QStringLiteral("P02");
    nowa.brutto = money("7.77");
    nowa.refundacja = money("7");
    nowa.doplata = money("0.77");
    nowa.limit = money("8");
    a.addPosition(edited, nowa);
    ASSERT_TRUE(importIntoB(exportFromA(), msg)) << msg.toStdString();

    // The count is the same after the second sending, so orders already taken in are replaced, not
    // added again.
    EXPECT_EQ(b.conn().scalar(QStringLiteral("Select Count(*) From T_WNIOSKI Where KodOddzialu = '01'")).toInt64(),
              qint64(f.branch01.size()));
    const Recordset again = carried(b, QStringLiteral("Where W.IdOryg = ? And W.KodOddzialu = '01'"),
                                    {QStringLiteral("01") + QString::number(edited)});
    ASSERT_EQ(again.recordCount(), 1);
    EXPECT_EQ(again.valueAt(0, 1), Value(QStringLiteral("ZMIENIONY")));
    // Only one row is left for the order, and its position is P02, so the old P01 position did not
    // survive the replacement.
    EXPECT_EQ(Functions::NzStr(again.valueAt(0, 19)), QStringLiteral("P02"));
    // The branch "013" order with the colliding id is still exactly as it was before either
    // import.
    expectSameRows(carried(b, QStringLiteral("Where W.Id = ?"), {idCollider}), colliderBefore);
    // The second sending adds its own log row beside the first.
    EXPECT_EQ(b.count(QStringLiteral("IMPORT_REAL_LOG")), 2);
}

TEST_F(Import, ABadFileChangesNothingAndSaysWhy)
{
    // Each case is one file that must be refused. text is a part the message must contain. Both
    // entity cases, the oversized file and the file cut to 200 bytes fail at opening with the same
    // text. The other cases fail on the period, a missing header attribute, a sender that is B
    // itself or unknown to B, or a value that cannot be read or stored. The sender check reads the
    // period too: wlasna-filia is dated 2007.
    const struct {
        const char *name;
        QByteArray bytes;
        const char *text;
        qint64 rozmiar = 0;  // the file is extended to this size (the tail reads as zeros)
    } cases[] = {
        {"encja", "<?xml version=\"1.0\"?><!DOCTYPE k [<!ENTITY x \"y\">]><komunikat>&x;</komunikat>",
         "Wystąpił błąd podczas otwarcia pliku: "},
        {"encja-zewn",
         "<?xml version=\"1.0\"?><!DOCTYPE k [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"
         "<komunikat><naglowek kod-oddzialu=\"&x;\"/></komunikat>",
         "Wystąpił błąd podczas otwarcia pliku: "},
        {"za-duzy", pxd(wniosek(1)), "Wystąpił błąd podczas otwarcia pliku: ", WnioskiImport::MaxFileBytes + 10},
        {"niepoprawny", pxd(wniosek(1)).left(200), "Wystąpił błąd podczas otwarcia pliku: "},
        {"miesiac-300", pxd(wniosek(1), "okres-rok=\"2009\" okres-nr=\"300\""), "Nie udało się odczytać okresu!"},
        {"bez-data-gen", pxd(wniosek(1), "okres-rok=\"2009\" okres-nr=\"3\"", "id-inst=\"{INST-A}\""),
         "Nagłówek nie zawiera daty wygenerowania pliku (data-gen)!"},
        {"bez-id-inst", pxd(wniosek(1), "okres-rok=\"2009\" okres-nr=\"3\"", "data-gen=\"2009-04-02 09:30\""),
         "Nagłówek nie zawiera identyfikatora instalacji (id-inst)!"},
        {"bez-wnioskow", pxd("<inny/>"), "Plik nie zawiera pozycji z wnioskami. Import został przerwany!"},
        {"wlasna-filia",
         pxd(wniosek(1), "okres-rok=\"2007\" okres-nr=\"3\"").replace("kod-oddzialu=\"01\"", "kod-oddzialu=\"02\""),
         "Wnioski zostały wyeksportowane z tej samej filii, do której teraz wykonywany jest import!"},
        {"nieznana-filia", pxd(wniosek(1)).replace("kod-oddzialu=\"01\"", "kod-oddzialu=\"77\""),
         "Wnioski zostały wyeksportowane z filii której nie ma w kartotece filii!"},
        {"za-dlugie-nazwisko",
         pxd(wniosek(1) + wniosek(2) + wniosek(3, "NAZWISKO-O-WIELE-ZA-DLUGIE-DLA-KOLUMNY") + wniosek(4) + wniosek(5)),
         "Nie można zapisać wniosku 3 (id: 013)"},
        {"data-nieczytelna", pxd(wniosek(1).replace("2009-03-10", "10.03.2009")),
         "Niepoprawna data w atrybucie data-real"},
        {"kwota-z-przecinkiem", pxd(wniosek(1).replace("10.00\" kwota", "10,00\" kwota")),
         "Niepoprawna liczba w atrybucie rzecz-wart"},
        // Each amount fits the money range, the order's total would not.
        {"kwoty-ponad-granice",
         pxd(wniosek(1) + wniosek(2).replace("<srodek kod=\"P01\" ilosc-szt=\"1\" rzecz-wart=\"10.00\"",
                                             "<srodek kod=\"P02\" rzecz-wart=\"900000000000000\"/>"
                                             "<srodek kod=\"P01\" ilosc-szt=\"1\" rzecz-wart=\"900000000000000\"")),
         "Nie można zapisać wniosku 2 (id: 012)"},
        {"ujemna-kwota-ponad-granice", pxd(wniosek(1).replace("kwota-ref=\"8.00\"", "kwota-ref=\"-100000000\"")),
         "Kwota poza dopuszczalnym zakresem w atrybucie kwota-ref"},
    };
    // In "za-dlugie-nazwisko" orders 1 and 2 come before the failing one. Equal counts afterwards
    // show they were not kept either, so a failing file leaves nothing behind.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = writeFile(dir, QString::fromLatin1(c.name) + QStringLiteral(".xml"), c.bytes);
        // QFile::resize pads with zero bytes, putting the file 10 bytes past MaxFileBytes.
        if (c.rozmiar) {
            ASSERT_TRUE(QFile::resize(path, c.rozmiar));
        }
        b.use();
        const auto before = counts(b);
        // A successful import rewrites the sender's branch record, as the round trip shows. The
        // snapshot checks that a refused file leaves it alone.
        const Value branchBefore = b.conn().scalar(QStringLiteral("Select IdInstalacji From T_Oddzialy Where Kod = '01'"));
        QString msg;
        EXPECT_FALSE(importIntoB(path, msg));
        EXPECT_TRUE(msg.contains(QString::fromUtf8(c.text))) << msg.toStdString();
        EXPECT_EQ(counts(b), before);
        EXPECT_EQ(b.conn().scalar(QStringLiteral("Select IdInstalacji From T_Oddzialy Where Kod = '01'")), branchBefore);
    }
}

// An amount is held to the bound in the form the position keeps it: the gross amount and
// the refund rounded to grosze, so one that rounds past the bound is refused although its
// four places keep to it.
TEST_F(Import, AmountsKeepToTheBoundAsTheyAreStored)
{
    // The bound taken from the cases is 99999999.99. 99999999.995 comes out past it and is
    // refused, while 99999999.985 is stored as 99999999.98 and 99999999.9949 as 99999999.99. Limit
    // and payment are refused at 99999999.9999 and accepted at 99999999.99.
    const struct {
        const char *attribute, *value;
        const char *brutto, *limit;  // as stored; nullptr: the file is refused
    } cases[] = {
        {"rzecz-wart", "99999999.9999", nullptr, nullptr},
        {"rzecz-wart", "99999999.995", nullptr, nullptr},
        {"rzecz-wart", "-99999999.995", nullptr, nullptr},
        {"kwota-ref", "99999999.995", nullptr, nullptr},
        {"kwota-ref", "-99999999.9999", nullptr, nullptr},
        {"doplata-pac", "99999999.9999", nullptr, nullptr},
        {"limit", "99999999.9999", nullptr, nullptr},
        {"rzecz-wart", "99999999.9949", "99999999.99", "10"},
        {"rzecz-wart", "99999999.985", "99999999.98", "10"},
        {"limit", "99999999.99", "10", "99999999.99"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.attribute) + "=" + c.value);
        b.use();
        // Emptied each round, so a refusal can be checked against {0, 0, 0} and an acceptance
        // against exactly one position.
        b.conn().exec(
            QStringLiteral("Delete From T_WNIOSKI_POZYCJE; Delete From T_WNIOSKI; Delete From IMPORT_REAL_LOG"));
        const QByteArray attribute = QByteArray(c.attribute) + "=\"";
        QByteArray order = wniosek(1);
        // The leading space matches the whole attribute name. at then points just past the opening
        // quote of its value.
        const qsizetype at = order.indexOf(" " + attribute) + 1 + attribute.size();
        // Replaces the old value up to its closing quote, whatever its length.
        order.replace(at, order.indexOf('"', at) - at, c.value);
        // Guards the test itself: if the replacement missed, the case would test the unchanged
        // order.
        ASSERT_TRUE(order.contains(attribute + c.value + "\"")) << order.toStdString();
        const QString path = writeFile(dir, QStringLiteral("kwota.xml"), pxd(order));
        QString msg;
        if (!c.brutto) {
            EXPECT_FALSE(importIntoB(path, msg));
            EXPECT_TRUE(msg.contains(QStringLiteral("Kwota poza dopuszczalnym zakresem w atrybucie ")
                                     + QString::fromLatin1(c.attribute)))
                << msg.toStdString();
            EXPECT_EQ(counts(b), (std::vector<qint64>{0, 0, 0}));
            continue;
        }
        ASSERT_TRUE(importIntoB(path, msg)) << msg.toStdString();
        const Recordset rs = b.conn().query(QStringLiteral("Select Brutto, [Limit] From T_WNIOSKI_POZYCJE"));
        ASSERT_EQ(rs.recordCount(), 1);
        EXPECT_EQ(rs.valueAt(0, 0).toDecimal(), Decimal::parse(QString::fromLatin1(c.brutto)));
        EXPECT_EQ(rs.valueAt(0, 1).toDecimal(), Decimal::parse(QString::fromLatin1(c.limit)));
    }
}

// The patient's payment is worked out from the gross amount and the refund, so it can
// leave the bound although both keep to it: such a file is refused. Whatever is taken in
// goes on: the month sent from here reads again in another installation with the same
// amounts.
TEST_F(Import, WhatTheImportTakesInTheExportSendsOnUnchanged)
{
    // The payment is computed and stored, not taken from the file. With 10.00 and 8.00, a file
    // payment of 99999999.99 is stored as 2.00. 0.00 minus -99999999.99 stores 99999999.99. 0.01
    // minus -99999999.99 gives 100000000.00 and is refused. The case of -99999999.99 and
    // 99999999.99 is stored as 0.00.
    const struct {
        const char *brutto, *refundacja, *doplata;  // doplata nullptr: the attribute is left out
        const char *stored;                         // the payment as stored; nullptr: the file is refused
    } cases[] = {
        {"99999999.99", "-99999999.99", "0.00", nullptr},
        {"99999999.99", "-99999999.99", nullptr, nullptr},
        {"99999999.99", "-50.00", "0.00", nullptr},
        {"99999999.99", "-0.01", nullptr, nullptr},
        {"0.00", "-99999999.99", "0.00", "99999999.99"},
        {"0.01", "-99999999.99", "0.00", nullptr},
        // Gross and refund each round to an amount inside the bound, their difference past it.
        {"99999999.9949", "-0.0049", "0.00", nullptr},
        {"99999999.98", "-0.01", nullptr, "99999999.99"},
        {"99999999.99", "0.00", nullptr, "99999999.99"},
        {"99999999.99", "99999999.99", "0.00", "0.00"},
        {"-99999999.99", "99999999.99", "0.00", "0.00"},
        {"-99999999.99", "-99999999.99", "0.00", "0.00"},
        {"10.00", "8.00", "99999999.99", "2.00"},
    };
    const QString amounts = QStringLiteral("Select Brutto, Refundacja, Doplata, [Limit] From T_WNIOSKI_POZYCJE");
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.brutto) + " " + c.refundacja + " " + (c.doplata ? c.doplata : "-"));
        // Fresh databases per case. Both know branch "01", so first takes in the file from "01"
        // and second takes in first's export of that branch.
        TransferDb first, second;
        for (TransferDb *d : {&first, &second}) {
            d->setSettings(QStringLiteral("P"), d == &first ? QStringLiteral("02") : QStringLiteral("03"),
                           d == &first ? QStringLiteral("{INST-B}") : QStringLiteral("{INST-C}"));
            d->addOddzial(QStringLiteral("01"), QStringLiteral("Filia Jeden"));
        }
        QByteArray order = wniosek(1);
        // Puts in the case's gross and refund and drops doplata-pac when the case gives none.
        order.replace("rzecz-wart=\"10.00\" kwota-ref=\"8.00\" doplata-pac=\"2.00\"",
                      "rzecz-wart=\"" + QByteArray(c.brutto) + "\" kwota-ref=\"" + c.refundacja + "\""
                          + (c.doplata ? " doplata-pac=\"" + QByteArray(c.doplata) + "\"" : QByteArray()));
        ASSERT_TRUE(order.contains(QByteArray("kwota-ref=\"") + c.refundacja)) << order.toStdString();
        QString msg;
        const bool accepted = importInto(first, writeFile(dir, QStringLiteral("kwoty.xml"), pxd(order)), msg);
        // The refusal names the order (1, id "011") and the payment attribute, and leaves first
        // empty.
        if (!c.stored) {
            EXPECT_FALSE(accepted);
            EXPECT_TRUE(msg.contains(QStringLiteral("Nie można zapisać wniosku 1 (id: 011)"))) << msg.toStdString();
            EXPECT_TRUE(msg.contains(QStringLiteral("Kwota poza dopuszczalnym zakresem w atrybucie doplata-pac")))
                << msg.toStdString();
            EXPECT_EQ(counts(first), (std::vector<qint64>{0, 0, 0}));
        } else {
            ASSERT_TRUE(accepted) << msg.toStdString();
            EXPECT_EQ(first.conn().scalar(QStringLiteral("Select Doplata From T_WNIOSKI_POZYCJE")).toDecimal(),
                      Decimal::parse(QString::fromLatin1(c.stored)));
        }
        if (!accepted)
            continue;
        // An accepted file must pass through first's export into second with all four amounts
        // unchanged.
        const bool sentOn = importInto(second, exportMonth(first), msg);
        EXPECT_TRUE(sentOn) << msg.toStdString();
        if (sentOn)
            expectSameRows(first.conn().query(amounts), second.conn().query(amounts));
    }
}

TEST_F(Import, ImportRefusesAFileOfAnotherSenderThanConfirmed)
{
    const QString path = writeFile(dir, QStringLiteral("f.xml"), pxd(wniosek(1)));
    b.use();
    WnioskiImport imp;
    QString msg;
    // The file's sender is "01", but the confirmed code is "013". ImportXML alone refuses it and
    // writes nothing.
    EXPECT_FALSE(imp.ImportXML(path, QStringLiteral("013"), msg));
    EXPECT_TRUE(msg.startsWith(QStringLiteral("Import nie może zostać wykonany!"))) << msg.toStdString();
    EXPECT_EQ(counts(b), (std::vector<qint64>{0, 0, 0}));
}

// The file is replaced after its header was shown: the orders imported are those of
// the file the user was asked about.
TEST_F(Import, ImportsTheOrdersOfTheFileWhoseHeaderWasChecked)
{
    // Both calls use the same WnioskiImport. The file on disk is replaced between them.
    const QString path = writeFile(dir, QStringLiteral("f.xml"), pxd(wniosek(1, "SPRAWDZONY")));
    b.use();
    WnioskiImport imp;
    QString kod, msg;
    bool obowiazkowe = false;
    ASSERT_TRUE(imp.CheckXMLHead(path, kod, obowiazkowe, msg)) << msg.toStdString();
    writeFile(dir, QStringLiteral("f.xml"), pxd(wniosek(2, "PODMIENIONY")));
    // The stored surname is the checked file's, so ImportXML reads what CheckXMLHead read, not the
    // file as it now is on disk.
    ASSERT_TRUE(imp.ImportXML(path, kod, msg)) << msg.toStdString();
    const Recordset rs = b.conn().query(QStringLiteral("Select Nazwisko From T_WNIOSKI"));
    ASSERT_EQ(rs.recordCount(), 1);
    EXPECT_EQ(rs.valueAt(0, 0), Value(QStringLiteral("SPRAWDZONY")));
}

TEST_F(Import, AnOrderMatchingTwoStoredOrdersIsRefusedByName)
{
    // Two stored orders with IdOryg "011" and no installation id both match the incoming order
    // "011".
    b.use();
    for (int i = 0; i < 2; ++i) {
        Order twin;
        twin.idOryg = QStringLiteral("011");
        twin.idInstalacji = QString();  // without an installation id both match
        b.addOrder(twin);
    }
    const QString path = writeFile(dir, QStringLiteral("f.xml"), pxd(wniosek(1)));
    const auto before = counts(b);
    QString msg;
    // The refusal names the order and that more than one stored order matches, and nothing is
    // written.
    EXPECT_FALSE(importIntoB(path, msg));
    EXPECT_TRUE(msg.contains(QStringLiteral("Nie można zapisać wniosku 1 (id: 011)"))) << msg.toStdString();
    EXPECT_TRUE(msg.contains(QStringLiteral("więcej niż jeden wniosek"))) << msg.toStdString();
    EXPECT_EQ(counts(b), before);
    // Another installation's order under the same id is not this one: it is taken in anew.
    b.conn().execute(QStringLiteral("Update T_WNIOSKI Set IdInstalacji = '{INST-X}'"));
    // Once both stored orders carry another installation's id, neither matches and the order is
    // added as a third.
    EXPECT_TRUE(importIntoB(path, msg)) << msg.toStdString();
    EXPECT_EQ(b.count(QStringLiteral("T_WNIOSKI")), 3);
}

TEST_F(Import, AnOrderRepeatedInOneFileIsStoredOnce)
{
    // The same id "011" appears twice in one file. The later copy, "DRUGI", is stored, with one
    // position rather than two.
    const QString path = writeFile(dir, QStringLiteral("f.xml"), pxd(wniosek(1) + wniosek(1, "DRUGI")));
    QString msg;
    ASSERT_TRUE(importIntoB(path, msg)) << msg.toStdString();
    const Recordset rs = b.conn().query(QStringLiteral("Select Nazwisko From T_WNIOSKI Where IdOryg = '011'"));
    ASSERT_EQ(rs.recordCount(), 1);
    EXPECT_EQ(rs.valueAt(0, 0), Value(QStringLiteral("DRUGI")));
    EXPECT_EQ(b.count(QStringLiteral("T_WNIOSKI_POZYCJE")), 1);
}

TEST_F(Import, HeaderCheckInTheContractYearsLooksAtTheContractsDefaultCell)
{
    b.use();
    // In contract year 2009 the check compares the sender with the contract's default cell "01",
    // so A's branch counts as B's own.
    b.addUmowa(5, 2009, {QStringLiteral("01"), QStringLiteral("02")});  // 01 is this installation's default cell
    const QString path = writeFile(dir, QStringLiteral("f.xml"), pxd(wniosek(1)));
    WnioskiImport imp;
    QString kod, msg;
    bool obowiazkowe = false;
    EXPECT_FALSE(imp.CheckXMLHead(path, kod, obowiazkowe, msg));
    EXPECT_TRUE(msg.contains(QStringLiteral("z tej samej filii"))) << msg.toStdString();

    // Before 2008 the settings name this installation's branch; the sender comes from the
    // program's own table.
    const QString before2008 = writeFile(dir, QStringLiteral("g.xml"),
                                         pxd(wniosek(1), "okres-rok=\"2007\" okres-nr=\"3\""));
    // Numbers are mandatory from March 2007, which the 2007/3 period reaches, so the check answers
    // obowiazkowe true.
    state.setNumbersMandatoryFrom(QDate(2007, 3, 1));
    EXPECT_TRUE(imp.CheckXMLHead(before2008, kod, obowiazkowe, msg)) << msg.toStdString();
    EXPECT_EQ(kod, QStringLiteral("01"));
    EXPECT_TRUE(obowiazkowe);
    // The question names the sending branch by its name in B's table, with a CRLF line break.
    EXPECT_EQ(msg, QStringLiteral("Wnioski zostały wyeksportowane przez filie: Filia Jeden\r\nKontynuować import?"));
}

TEST_F(Import, RangeCheckOfTheSequenceNumbers)
{
    b.use();
    // Gives branch "01" the range 10 to 20.
    b.conn().execute(QStringLiteral("Update T_Oddzialy Set LpWnioskuOd = ?, LpWnioskuDo = ? Where Kod = '01'"),
                     {Decimal(10), Decimal(20)});
    const struct {
        const char *lp;
        bool inside;
    } cases[] = {{"10", false}, {"11", true}, {"20", true}, {"21", false}, {"0", true}, {nullptr, true}};
    // The cases show the lower end is left out and the upper end kept: 10 and 21 fall outside, 11
    // and 20 inside. An order with 0 or with no number passes.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.lp ? c.lp : "none");
        QByteArray order = wniosek(1);
        if (c.lp)
            order.replace("aktywny=", "lp-zlec-swd=\"" + QByteArray(c.lp) + "\" aktywny=");
        const QString path = writeFile(dir, QStringLiteral("lp.xml"), pxd(order));
        WnioskiImport imp;
        QString msg;
        EXPECT_EQ(imp.WszystkieLpWXMLSaZeZdefinowanegoZakresu(path, QStringLiteral("01"), msg), c.inside);
    }
}

TEST_F(Import, SequenceNumbersFromTheFileUnderBranchRanges)
{
    b.use();
    // The sixth setting argument is the same 1 the round trip passes.
    b.setSettings(QStringLiteral("P"), QStringLiteral("02"), QStringLiteral("{INST-B}"), QString(), QString(), 1);
    state.setNumbersMandatoryFrom(QDate(2009, 1, 1));
    QByteArray first = wniosek(1), third = wniosek(3);
    first.replace("aktywny=", "lp-zlec-swd=\"15\" aktywny=");
    third.replace("aktywny=", "lp-zlec-swd=\"17\" aktywny=");
    const QString path = writeFile(dir, QStringLiteral("lp.xml"), pxd(first + wniosek(2) + third));
    QString msg;
    // The sequence numbers in the file are kept: orders "011" and "013" get 15 and 17. Order "012"
    // has none and reads as 0 through NzDec.
    ASSERT_TRUE(importIntoB(path, msg)) << msg.toStdString();
    const Recordset rs = b.conn().query(QStringLiteral("Select IdOryg, LpWniosku From T_WNIOSKI Order By IdOryg"));
    ASSERT_EQ(rs.recordCount(), 3);
    EXPECT_EQ(rs.valueAt(0, 1).toInt64(), 15);
    EXPECT_EQ(Functions::NzDec(rs.valueAt(1, 1)).toInt64().value_or(0), 0);
    EXPECT_EQ(rs.valueAt(2, 1).toInt64(), 17);
}

// A month of a large branch runs past tens of megabytes: such a file is taken in whole.
TEST_F(Import, AFileOfTensOfMegabytesIsTakenIn)
{
    // A 64 KiB XML comment, added between the two orders until the content passes 40 MiB.
    const QByteArray uwaga = "<!--" + QByteArray(64 * 1024, 'u') + "-->\n";
    QByteArray orders = wniosek(1);
    while (orders.size() < 40 * 1024 * 1024)
        orders += uwaga;
    orders += wniosek(2);
    const QString path = writeFile(dir, QStringLiteral("duzy.xml"), pxd(orders));
    // Frees the 40 MiB buffer before the import.
    orders.clear();
    QString msg;
    // Must pass, so MaxFileBytes is above this file's size. Both orders on either side of the
    // filler are stored.
    ASSERT_TRUE(importIntoB(path, msg)) << msg.toStdString();
    EXPECT_EQ(b.count(QStringLiteral("T_WNIOSKI")), 2);
    EXPECT_EQ(b.count(QStringLiteral("T_WNIOSKI_POZYCJE")), 2);
}

// A file of some forty megabytes of orders is read through in two passes over its copy,
// the header check's and the orders': each order is shown to the check and then handed
// out whole, one at a time, in the file's order. (What the process holds meanwhile is
// held by the transfer benchmark: the import's peak memory in a process of its own.)
TEST_F(Import, AFileOfTensOfMegabytesOfOrdersIsReadOrderByOrder)
{
    b.use();
    QString path;
    // The inner block lets the 40 MiB buffer go before the file is opened.
    int sent = 0;
    {
        QByteArray orders;
        while (orders.size() < 40 * 1024 * 1024)
            orders += wniosek(++sent);
        path = writeFile(dir, QStringLiteral("duzy.xml"), pxd(orders));
    }
    // The n-th order of the file is "D/n".
    const auto isNumber = [](const PxdFile::Wniosek &w, int n) {
        // atrybut gives null when the attribute is absent, which counts as a mismatch.
        const QString *nr = atrybut(w.atrybuty, "dok-nr");
        return nr && *nr == QStringLiteral("D/%1").arg(n);
    };
    QString error;
    // A counter "InOrder" grows only when the n-th order seen is "D/n". Equal to sent, it shows
    // every order came once, in file order. readInOrder also needs exactly one position per order.
    int checked = 0, checkedInOrder = 0, read = 0, readInOrder = 0;
    // Opening runs the check's pass and hands each order to the callback. The attribute list holds
    // the one attribute the callback reads.
    const auto plik =
        PxdFile::open(path, WnioskiImport::MaxFileBytes, error,
                      [&](const PxdFile::Wniosek &w) { checkedInOrder += isNumber(w, ++checked); }, {"dok-nr"});
    ASSERT_TRUE(plik) << error.toStdString();
    EXPECT_EQ(plik->liczbaWnioskow(), sent);
    // The second pass, wnioski(), hands the orders out again with their positions.
    ASSERT_TRUE(
        plik->wnioski([&](const PxdFile::Wniosek &w) { readInOrder += isNumber(w, ++read) && w.pozycje.size() == 1; },
                      error))
        << error.toStdString();
    EXPECT_EQ(checked, sent);
    EXPECT_EQ(checkedInOrder, sent);
    EXPECT_EQ(read, sent);
    EXPECT_EQ(readInOrder, sent);
}

// Without branch ranges the new orders take this database's next numbers of their
// month: the month's highest is read once, not once per order.
TEST_F(Import, NewOrdersCountOnFromTheMonthsHighestNumber)
{
    b.use();
    state.setNumbersMandatoryFrom(QDate(2009, 1, 1));
    // Two orders of B's branch "02": one with number 7 and one with number 40 dated April 2009.
    // Imported numbers start at 8, so only the 7 counts as the month's highest.
    Order stored;
    stored.kodOddzialu = QStringLiteral("02");
    stored.lp = 7;
    b.addOrder(stored);
    stored.data = QDate(2009, 4, 1);
    stored.lp = 40;
    b.addOrder(stored);
    QByteArray orders;
    // Each order carries sequence number 3. Without a branch range it is not used, as the stored 8
    // to 12 show.
    for (int n = 1; n <= 5; ++n)
        orders += wniosek(n).replace("aktywny=", "lp-zlec-swd=\"3\" aktywny=");
    const QString path = writeFile(dir, QStringLiteral("lp.xml"), pxd(orders));

    int monthQueries = 0;
    // The trace callback counts the month-maximum queries. Statements with "W.Id = ?" are left
    // out, since those are other queries that also take Max(LpWniosku).
    sqlite3_trace_v2(
        b.conn().handle(), SQLITE_TRACE_STMT,
        [](unsigned, void *count, void *, void *sql) {
            const QByteArray text(static_cast<const char *>(sql));
            if (text.contains("Max(LpWniosku)") && !text.contains("W.Id = ?"))
                ++*static_cast<int *>(count);
            return 0;
        },
        &monthQueries);
    QString msg;
    const bool ok = importIntoB(path, msg);
    // The trace is removed before any ASSERT can end the test, so the callback is never left
    // holding the address of the local counter.
    sqlite3_trace_v2(b.conn().handle(), 0, nullptr, nullptr);
    ASSERT_TRUE(ok) << msg.toStdString();
    const Recordset rs =
        b.conn().query(QStringLiteral("Select LpWniosku From T_WNIOSKI Where IdOryg Is Not Null Order By Id"));
    ASSERT_EQ(rs.recordCount(), 5);
    // Numbers continue from 7: the r-th new order gets 8 + r.
    for (int r = 0; r < 5; ++r)
        EXPECT_EQ(rs.valueAt(r, 0).toInt64(), 8 + r) << r;
    // The month's highest was read once for all five orders.
    EXPECT_EQ(monthQueries, 1);
}

}  // namespace

namespace {

TEST(PxdValues, NumbersAndDatesAreReadStrictly)
{
    // Whole numbers accept only an optional minus and digits. Decimals add one dot with digits on
    // both sides. Spaces, a comma, an exponent, a plus, a lone minus and empty text are refused.
    const struct {
        const char *text;
        bool whole, decimal;
    } numbers[] = {
        {"12", true, true},     {"-3", true, true},     {"12.50", false, true}, {"0.5", false, true},
        {"12,50", false, false}, {" 12", false, false}, {"1e3", false, false},  {"12.", false, false},
        {".5", false, false},    {"-", false, false},   {"", false, false},     {"+1", false, false},
    };
    for (const auto &n : numbers) {
        SCOPED_TRACE(n.text);
        EXPECT_EQ(pxd::readWhole(QString::fromLatin1(n.text)).has_value(), n.whole);
        EXPECT_EQ(pxd::readDecimal(QString::fromLatin1(n.text)).has_value(), n.decimal);
    }
    // 12.5 equals raw 125000, so Currency keeps four decimal places.
    EXPECT_EQ(pxd::readMoney(QStringLiteral("12.5")), Currency::fromRaw(125000));
    const struct {
        const char *text;
        QDateTime expected;
    } dates[] = {
        {"2009-03-10", QDateTime(QDate(2009, 3, 10), QTime(0, 0))},
        {"2009-03-10 14:05", QDateTime(QDate(2009, 3, 10), QTime(14, 5))},
        {"2009-03-10 14:05:09", QDateTime(QDate(2009, 3, 10), QTime(14, 5, 9))},
        {"2009-02-30", QDateTime()},
        {"10.03.2009", QDateTime()},
        {"2009-03-10T14:05", QDateTime()},
        {"2009-03-10 25:00", QDateTime()},
    };
    // Only "yyyy-MM-dd", optionally with " HH:mm" or " HH:mm:ss", is read. A "T" separator, a
    // dotted date, 30 February and hour 25 are refused, and a refusal maps to a null QDateTime
    // here.
    for (const auto &d : dates) {
        SCOPED_TRACE(d.text);
        const auto read = pxd::readDateTime(QString::fromLatin1(d.text));
        EXPECT_EQ(read.value_or(QDateTime()), d.expected);
    }
}

}  // namespace
