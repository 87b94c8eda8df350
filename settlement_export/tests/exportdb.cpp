/*
 * Fills a migrated database for export tests: one settings row, catalogue items, two branches, the
 * contract of 2008 with three items valid all year, and one incremental report of March 2008. The
 * report's seven positions each carry one edge case. SetUp also sets the global date for the newer
 * message rules and TearDown clears it. The remaining helpers add reports and positions, change
 * single columns, delete the contract and compare output bytes with golden files.
 */
#include "settlement_export/tests/exportdb.h"
#include "platform/value/currency.h"
#include "shell/global.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace exporttest {

// Written as DataGeneracji by addReport, so generated headers do not depend on the real clock.
const QDateTime ExportDb::Now(QDate(2008, 4, 2), QTime(14, 5, 9));

namespace {

Value money(const char *text)
{
    return Value(*Currency::parse(QString::fromLatin1(text)));
}

Value day(int y, int m, int d)
{
    return Value(QDateTime(QDate(y, m, d), QTime(0, 0)));
}

}  // namespace

// No Where clause, so every settings row changes; SetUp asserts there is exactly one. The column
// name is spliced into the SQL, so only fixed names from the code belong here.
void ExportDb::setSetting(const char *column, const Value &v)
{
    conn->execute(QStringLiteral("Update T_USTAWIENIA Set %1 = ?").arg(QLatin1String(column)), {v});
}

void ExportDb::SetUp()
{
    // The row is inserted only when the migrated database has none, so a seeded row is kept and
    // then overwritten column by column.
    if (count(QStringLiteral("Select Count(*) From T_USTAWIENIA")) == 0)
        conn->execute(QStringLiteral("Insert Into T_USTAWIENIA (OddzialJuv, KodDuzedavivaa, NowyWniosekOdDaty, "
                                     "ObowiazujeKomunikat21, DataOdKomunikatQRTEK, IsKomunikatQRTEK) "
                                     "Values (7, 'ABC', ?, ?, ?, 1)"),
                      {day(2007, 1, 1), day(2007, 6, 1), day(2008, 1, 1)});
    ASSERT_EQ(count(QStringLiteral("Select Count(*) From T_USTAWIENIA")), 1);
    setSetting("KodOddzialu", QStringLiteral("F1"));
    setSetting("JednostkaOrganizacyjna", QStringLiteral("JO-OWN"));
    setSetting("KomorkaOrganizacyjna", QStringLiteral("KO-OWN"));
    setSetting("JuvInfoKontakt", QStringLiteral("Jan Kowalski, tel. 22 123 45 67"));
    setSetting("IdInstalacji", QStringLiteral("{00000000-0000-0000-0000-00000000000A}"));
    setSetting("GenDwaRozlicz", 1);
    setSetting("GenOsobRozliczDlaRodZlec", 0);
    setSetting("Szyfrowanie", 0);
    // The column and Global::gObowiazujeKomunikat21 are both set, because exportReport decides
    // sorting from the global rather than the settings row.
    setSetting("ObowiazujeKomunikat21", day(2007, 6, 1));
    Global::gObowiazujeKomunikat21 = QDate(2007, 6, 1);

    auto exec = [this](const char *sql, const std::vector<Value> &binds = {}) {
        conn->execute(QString::fromUtf8(sql), binds);
    };
    exec("Insert Into T_PRZEDMIOTY (Kod, Opis, KodWGRozp, Aktywny) Values ('P01', 'Kula', '11.01', '1')");
    exec("Insert Into T_PRZEDMIOTY (Kod, Opis, KodWGRozp, Aktywny) Values ('P02', 'Orteza', '12.02', '1')");
    exec("Insert Into T_PRZEDMIOTY (Kod, Opis, KodWGRozp, Aktywny) Values ('P03', 'Wkładka', '', '1')");
    exec("Insert Into T_ODDZIALY (Kod, Nazwa, Aktywny, IdInstalacji, JednostkaOrganizacyjna, KomorkaOrganizacyjna) "
         "Values ('F1', 'Własny', 1, '{00000000-0000-0000-0000-0000000000F1}', 'JO-F1', 'KO-F1')");
    exec("Insert Into T_ODDZIALY (Kod, Nazwa, Aktywny, IdInstalacji, JednostkaOrganizacyjna, KomorkaOrganizacyjna) "
         "Values ('F2', 'Filia 2', 1, '{00000000-0000-0000-0000-0000000000F2}', 'JO-F2', 'KO-F2')");
    // Deleting this row through removeContract leaves the 2008 report with no contract for its
    // year.
    exec("Insert Into T_UMOWA (IDUmowy, KodUmowy, Rok) Values (?, 'U-2008', 2008)", {ContractId});
    int idSrodek = 0;
    // Gives P01, P02 and P03 the item ids 1, 2 and 3, each valid from 2008-01-01 to 2008-12-31.
    // P03 has an empty regulation code, and P99 used by position 5 is never added.
    for (const auto &[kod, wg] : {std::pair{"P01", "K-11.01"}, {"P02", "K-12.02"}, {"P03", ""}}) {
        ++idSrodek;
        exec("Insert Into T_UMOWA_SRODEK (IDSrodek, IDUmowy, KodSrodka, KodWGRozp) Values (?, ?, ?, ?)",
             {idSrodek, ContractId, QString::fromLatin1(kod), QString::fromLatin1(wg)});
        exec("Insert Into T_UMOWA_SRODEK_OKRES (IDSrodekOkres, IdSrodek, IDUmowy, DataOd, DataDo) Values (?, ?, ?, ?, ?)",
             {idSrodek, idSrodek, ContractId, day(2008, 1, 1), day(2008, 12, 31)});
    }
    // Branch F3 is known only from this list, which is where position 6 takes its installation.
    exec("Insert Into T_UMOWA_FILIA_ZAKRESY_LP (KodKomorki, IdInstalacji) "
         "Values ('F3', '{00000000-0000-0000-0000-0000000000F3}')");

    // Report of year 2008, month 3, document number 3, status 1 and incremental, so exportReport
    // takes the contract check and the newer format.
    conn->execute(QStringLiteral(
                      "Insert Into T_RAPORTY (OddzialJuv, KodDuzedavivaa, IdInstalacji, Umowa, OkresRok, OkresTyp, "
                      "OkresNumer, NumerDokumentu, NumerWysylki, RodzajWysylki, DataGeneracji, Status, RozliczTyp, "
                      "IdDokRozl, NrDokFin, IsRozliczPrzyrost) "
                      "Values (7, 'ABC', '{00000000-0000-0000-0000-00000000000A}', 'U-2008', '2008', 'M', '3', 3, 2, "
                      "'K', ?, 1, 'S', 'DR-2008-03', 'FV/12/2008', 1)"),
                  {Value(QDateTime(QDate(2008, 4, 1), QTime(9, 7, 30)))});
    // Row ids come from lastInsertRowId, so each id is read right after its own insert, before any
    // later statement.
    reportId = int(conn->lastInsertRowId());

    // 1: every attribute present; own branch.
    const int p1 = addPosition(reportId, QStringLiteral("P01"), QStringLiteral("Z/1/2008"), QDate(2008, 3, 5));
    for (const auto &[col, v] : std::vector<std::pair<const char *, Value>>{
             {"Nazwisko", QStringLiteral("Kowalska")}, {"Imie", QStringLiteral("Anna")},
             {"Uprawnienie", QStringLiteral("IB")}, {"ZlecRodzaj", QStringLiteral("Z")},
             {"LpWniosku", Value(Decimal(5))}, {"OkresVivediziradeOd", QStringLiteral("200803")},
             {"OkresVivediziradeDlugosc", 3}, {"Umiejscowienie", QStringLiteral("L")},
             {"DataZlecenia", day(2008, 2, 20)}, {"KodSchorzenia", QStringLiteral("M16")},
             {"IdProdHandl", 555}, {"ZlecIlosc", 2}, {"ZlecBrutto", money("125.5")},
             {"ZlecRefundacja", money("100.4")}, {"ZlecDoplata", money("25.1")}})
        setPositionColumn(p1, col, v);
    // 2: no entitlement, no name; a supply card.
    const int p2 = addPosition(reportId, QStringLiteral("P02"), QStringLiteral("K/2/2008"), QDate(2008, 3, 6));
    setPositionColumn(p2, "ZlecRodzaj", QStringLiteral("K"));
    setPositionColumn(p2, "LpWniosku", Value(Decimal(7)));
    // 3: placement "N", a length without a start, sequence number 0, an item without regulation code.
    const int p3 = addPosition(reportId, QStringLiteral("P03"), QStringLiteral("Z/3/2008"), QDate(2008, 3, 7));
    setPositionColumn(p3, "Umiejscowienie", QStringLiteral("N"));
    setPositionColumn(p3, "OkresVivediziradeDlugosc", 6);
    setPositionColumn(p3, "LpWniosku", Value(Decimal(0)));
    setPositionColumn(p3, "Uprawnienie", QStringLiteral("OB"));
    // 4: another branch that T_ODDZIALY knows, entered at another installation; same
    // sequence number as 2 (the id decides).
    const int p4 = addPosition(reportId, QStringLiteral("P01"), QStringLiteral("Z/4/2008"), QDate(2008, 3, 5));
    setPositionColumn(p4, "KodOddzialu", QStringLiteral("F2"));
    setPositionColumn(p4, "IdInstalacji", QStringLiteral("{00000000-0000-0000-0000-0000000000B2}"));
    setPositionColumn(p4, "LpWniosku", Value(Decimal(7)));
    setPositionColumn(p4, "ZlecDoplata", money("-3"));
    // 5: a branch T_ODDZIALY lacks; an item neither the catalogue nor the contract has;
    // a start without a length; this installation's own identifier.
    const int p5 = addPosition(reportId, QStringLiteral("P99"), QStringLiteral("Z/5/2008"), QDate(2008, 3, 8));
    setPositionColumn(p5, "KodOddzialu", QStringLiteral("F9"));
    setPositionColumn(p5, "OkresVivediziradeOd", QStringLiteral("200711"));
    setPositionColumn(p5, "IdInstalacji", QStringLiteral("{00000000-0000-0000-0000-00000000000A}"));
    setPositionColumn(p5, "LpWniosku", Value(Decimal(9)));
    // 6: markup, a control character and signs outside Windows-1250 in a name; a branch
    // whose installation comes from the contract's branch list; no sequence number.
    const int p6 = addPosition(reportId, QStringLiteral("P02"), QStringLiteral("Z/6/2008"), QDate(2008, 3, 9));
    setPositionColumn(p6, "KodOddzialu", QStringLiteral("F3"));
    setPositionColumn(p6, "Nazwisko", QString::fromUtf8("Żółć & <Syn>\x01 € ✓"));
    setPositionColumn(p6, "LpWniosku", Value::null());
    // 7: inactive: the newer message leaves it out.
    const int p7 = addPosition(reportId, QStringLiteral("P01"), QStringLiteral("Z/7/2008"), QDate(2008, 3, 10));
    setPositionColumn(p7, "Aktywny", QStringLiteral("0"));
    setPositionColumn(p7, "LpWniosku", Value(Decimal(11)));
    // Correction rows of positions sent earlier in the month.
    for (int corrected : {101, 102})
        conn->execute(QStringLiteral("Insert Into T_RAPORTY_POZYCJE (RaportId, IdPozKoryg, IdInstalacji, IdWniosek) "
                                     "Values (?, ?, ?, 40)"),
                      {reportId, corrected,
                       corrected == 101 ? QString() : QStringLiteral("{00000000-0000-0000-0000-0000000000B2}")});
}

// Clears the global so that later tests do not inherit the fixture's date.
void ExportDb::TearDown()
{
    Global::gObowiazujeKomunikat21 = QDate();
}

// Uses installation '{G}', contract 'U-1', an empty RozliczTyp and Now as the generation time. The
// caller sets the year, month, status, incremental flag and document number.
int ExportDb::addReport(const QString &rok, const QString &miesiac, int status, int przyrost, int nrDokumentu)
{
    conn->execute(QStringLiteral("Insert Into T_RAPORTY (OddzialJuv, KodDuzedavivaa, IdInstalacji, Umowa, OkresRok, "
                                 "OkresTyp, OkresNumer, NumerDokumentu, NumerWysylki, RodzajWysylki, DataGeneracji, "
                                 "Status, RozliczTyp, IsRozliczPrzyrost) "
                                 "Values (7, 'ABC', '{G}', 'U-1', ?, 'M', ?, ?, 1, 'S', ?, ?, '', ?)"),
                  {rok, miesiac, nrDokumentu, Value(Now), status, przyrost});
    return int(conn->lastInsertRowId());
}

// Each new position starts own and active: branch F1, quantity 1, gross 12.50 of which 10 is
// refunded and 2.50 paid, no corrected position, and DataOd equal to the order date at midnight.
int ExportDb::addPosition(int raportId, const QString &kod, const QString &zlecNumer, const QDate &data)
{
    conn->execute(QStringLiteral("Insert Into T_RAPORTY_POZYCJE (RaportId, Pesel, ZlecRodzaj, ZlecNumer, ZlecKod, "
                                 "ZlecData, ZlecIlosc, ZlecBrutto, ZlecRefundacja, ZlecDoplata, KodOddzialu, DataOd, "
                                 "KodSwiadczenia, IdPozKoryg, IdInstalacji, Aktywny, IdProdHandl) "
                                 "Values (?, '80010112345', 'Z', ?, ?, ?, 1, ?, ?, ?, 'F1', ?, '40.18', 0, '', '1', 0)"),
                  {raportId, zlecNumer, kod, Value(QDateTime(data, QTime(0, 0))), money("12.5"), money("10"),
                   money("2.5"), Value(QDateTime(data, QTime(0, 0)))});
    return int(conn->lastInsertRowId());
}

void ExportDb::setPositionColumn(int id, const char *column, const Value &v)
{
    conn->execute(QStringLiteral("Update T_RAPORTY_POZYCJE Set %1 = ? Where Id = ?").arg(QLatin1String(column)), {v, id});
}

void ExportDb::removeContract()
{
    conn->execute(QStringLiteral("Delete From T_UMOWA Where IDUmowy = ?"), {ContractId});
}

// An unreadable or absent file gives empty bytes, which expectGolden reports as a missing golden
// file.
QByteArray ExportDb::readFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

QString ExportDb::goldenPath(const QString &name)
{
    return QStringLiteral(DZ_EXPORT_GOLDEN "/") + name;
}

// With DZ_UPDATE_GOLDEN=1 the bytes are written and nothing is compared, so such a run passes
// whatever the output is. Any other value compares byte for byte.
void ExportDb::expectGolden(const QByteArray &bytes, const QString &name)
{
    const QString path = goldenPath(name);
    if (qEnvironmentVariableIntValue("DZ_UPDATE_GOLDEN") == 1) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return;
    }
    const QByteArray golden = readFile(path);
    ASSERT_FALSE(golden.isEmpty()) << "missing golden file " << path.toStdString();
    EXPECT_EQ(bytes, golden) << name.toStdString();
}

}  // namespace exporttest
