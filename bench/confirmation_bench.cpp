// Importing the payer's confirmation of a report with 20,000 findings (one per position
// of 10,000 orders) for the first time, from the file to the stored findings and the
// marks on orders and positions. The whole road (the header check, which parses the
// file, and the import) must take less than a second; the import proper - what runs
// after the user has answered the check's question: the findings taken from the parsed
// document, stored and marked - must stay within three times the floor of inserting the
// same rows into the two finding tables with bare prepared statements in one transaction.
#include "bench/benchmain.h"
#include "platform/core/appconfig.h"
#include "platform/core/clock.h"
#include "platform/db/connection.h"
#include "schema/dbupdate.h"
#include "schema/templates.h"
#include "settlements/rozliczenieimport.h"
#include "shell/global.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <vector>

namespace {

constexpr int kOrders = 10000;
constexpr int kFindings = 2 * kOrders;
bool g_failed = false;
std::int64_t g_raport = 0;
QString g_file;

bool makeReport(const QString &dbFile, const QString &xmlFile)
{
    if (!Templates::copyTo(Templates::BranchTemplate, dbFile))
        return false;
    Global::gDBConnection = db::Connection::open(dbFile, AppConfig::databasePassword());
    QString msg;
    if (!DBUpdate().UpdateLocalDB(msg))
        return false;
    db::Connection &c = *Global::gDBConnection;
    db::Transaction tx(c);
    if (c.scalar(QStringLiteral("Select Count(*) From T_USTAWIENIA")).toInt64().value_or(0) == 0)
        c.execute(QStringLiteral("Insert Into T_USTAWIENIA (KodDuzedavivaa) Values ('DOST1')"));
    c.execute(QStringLiteral("Update T_USTAWIENIA Set KodDuzedavivaa = 'DOST1'"));
    c.execute(QStringLiteral("Insert Into T_RAPORTY (OkresRok, OkresTyp, OkresNumer, RozliczTyp, NumerDokumentu, "
                             "RodzajWysylki, Status, IsRozliczPrzyrost, IdDokRozl) "
                             "Values ('2009', 'M', '3', '', 1, 'S', 1, 1, '2009/03')"));
    g_raport = c.lastInsertRowId();
    db::Statement order = c.prepare(QStringLiteral("Insert Into T_WNIOSKI (Aktywny, ZlecNumer) Values ('1', ?)"));
    db::Statement pos = c.prepare(QStringLiteral("Insert Into T_WNIOSKI_POZYCJE (IdWniosku, Kod) Values (?, 'P1')"));
    db::Statement rpos = c.prepare(
        QStringLiteral("Insert Into T_RAPORTY_POZYCJE (RaportId, IdWniosek, IdWniosekPozycja, IdPozKoryg, Aktywny) "
                       "Values (?, ?, ?, 0, '1')"));
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<komunikat typ=\"P_QRT\" czas-gen=\"2009-04-02\">"
                     "<swiadczeniodawca id-swd=\"DOST1\"/><potw-spraw-rozlicz-qrtek id-dok-rozl=\"2009/03\" "
                     "nr-korekty=\"0\" nr-przeslania=\"1\"><potw-poz-spraw-qrtek>\n";
    const char *wagi[] = {"I", "O", "B"};
    for (int i = 0; i < kOrders; ++i) {
        order.bindAll({QStringLiteral("Z/%1").arg(i)});
        order.execute();
        order.reset();
        const std::int64_t idWniosek = c.lastInsertRowId();
        for (int p = 0; p < 2; ++p) {
            pos.bindAll({idWniosek});
            pos.execute();
            pos.reset();
            const std::int64_t idPozycji = c.lastInsertRowId();
            rpos.bindAll({g_raport, idWniosek, idPozycji});
            rpos.execute();
            rpos.reset();
            xml += QStringLiteral("<potw-poz-rozl-qrtek id-poz-rozl=\"%1\" id-inst=\"{INST-1}\"><problem waga=\"%2\" "
                                  "kod=\"K%3\" opis=\"Opis uwagi do pozycji %1\"/></potw-poz-rozl-qrtek>\n")
                       .arg(c.lastInsertRowId())
                       .arg(QLatin1String(wagi[(i + p) % 3]))
                       .arg(i % 100)
                       .toUtf8();
        }
    }
    xml += "</potw-poz-spraw-qrtek></potw-spraw-rozlicz-qrtek></komunikat>\n";
    tx.commit();
    QFile f(xmlFile);
    if (!f.open(QIODevice::WriteOnly) || f.write(xml) != xml.size())
        return false;
    g_file = xmlFile;
    return true;
}

// The same 20,000 findings into the two tables, prepared once, bound row by row.
double floorSeconds()
{
    db::Connection &c = *Global::gDBConnection;
    const Recordset rs =
        c.query(QStringLiteral("Select Id, IdWniosek, IdWniosekPozycja From T_RAPORTY_POZYCJE Where RaportId = ?"),
                {g_raport});
    QElapsedTimer t;
    t.start();
    {
        db::Transaction tx(c);
        db::Statement a = c.prepare(QStringLiteral("Insert Into T_RAPORT_POZYCJA_POTWIERDZENIE (IdRaport, "
                                                   "IdRaportPozycja, Waga, Kod, Opis) VALUES (?,?,?,?,?)"));
        db::Statement b = c.prepare(QStringLiteral("Insert Into T_WNIOSEK_POTWIERDZENIE (IdRaport, IdWniosek, "
                                                   "IdWniosekPozycja, Waga, Kod, Opis) VALUES (?,?,?,?,?,?)"));
        for (int r = 0; r < rs.recordCount(); ++r) {
            const Value opis(QStringLiteral("Opis uwagi do pozycji %1").arg(r));
            a.bindAll({Value(-1), rs.valueAt(r, 0), Value(QStringLiteral("B")), Value(QStringLiteral("K1")), opis});
            a.execute();
            a.reset();
            b.bindAll({Value(-1), rs.valueAt(r, 1), rs.valueAt(r, 2), Value(QStringLiteral("B")),
                       Value(QStringLiteral("K1")), opis});
            b.execute();
            b.reset();
        }
        tx.commit();
    }
    const double s = double(t.nsecsElapsed()) / 1e9;
    c.execute(QStringLiteral("Delete From T_RAPORT_POZYCJA_POTWIERDZENIE Where IdRaport = -1"));
    c.execute(QStringLiteral("Delete From T_WNIOSEK_POTWIERDZENIE Where IdRaport = -1"));
    return s;
}

void BM_ImportConfirmation(benchmark::State &state)
{
    std::vector<double> ratios, times;
    std::int64_t stored = 0;
    for (auto _ : state) {
        const double floor = floorSeconds();
        // Each run is a first import: the earlier run's findings go outside the timing,
        // as the floor's rows do.
        for (const char *table :
             {"T_RAPORT_POTWIERDZENIE", "T_RAPORT_POZYCJA_POTWIERDZENIE", "T_WNIOSEK_POTWIERDZENIE"})
            Global::gDBConnection->execute(QStringLiteral("Delete From %1").arg(QLatin1String(table)));
        QElapsedTimer t;
        t.start();
        RozliczenieImport imp;
        std::int64_t id = 0;
        QString msg;
        bool ok = imp.CheckXMLHead(g_file, id, msg);
        QElapsedTimer proper;
        proper.start();
        ok = ok && imp.ImportXML(g_file, id, msg);
        const double importOnly = double(proper.nsecsElapsed()) / 1e9;
        const double s = double(t.nsecsElapsed()) / 1e9;
        state.SetIterationTime(s);
        if (!ok) {
            state.SkipWithError(msg.toStdString().c_str());
            g_failed = true;
            return;
        }
        stored =
            Global::gDBConnection
                ->scalar(QStringLiteral("Select Count(*) From T_WNIOSEK_POTWIERDZENIE Where IdRaport = ?"), {g_raport})
                .toInt64()
                .value_or(0);
        ratios.push_back(importOnly / floor);
        times.push_back(s);
    }
    std::sort(ratios.begin(), ratios.end());
    std::sort(times.begin(), times.end());
    const double median = ratios.empty() ? 0 : ratios[ratios.size() / 2];
    const double typical = times.empty() ? 0 : times[times.size() / 2];
    state.counters["findings"] = double(stored);
    state.counters["ratio_to_floor"] = median;
    fprintf(stderr, "confirmation import: %lld findings, median %.0f ms, the import proper %.2f times the floor\n",
            static_cast<long long>(stored), typical * 1000, median);
    if (stored != kFindings || typical >= 1.0 || median > 3.0) {
        state.SkipWithError("import slower than 1 s or three times the floor, or findings missing");
        g_failed = true;
    }
}

BENCHMARK(BM_ImportConfirmation)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

}  // namespace

int main(int argc, char **argv)
{
    return benchmain::runInTemporaryFolder(
        argc, argv,
        [](const QDir &dir) {
            return makeReport(dir.filePath(QStringLiteral("baza.mdb")), dir.filePath(QStringLiteral("potw.xml")));
        },
        "the report", &g_failed);
}
