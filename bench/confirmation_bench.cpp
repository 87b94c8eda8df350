// Importing the payer's confirmation of a report for the first time, the whole road a user
// waits for: the header check (which reads and walks the file) and the import (which walks
// it again, stores the findings and marks orders and positions). Three sizes of report:
// 1x is 10,000 orders of two positions (20,000 findings), 4x and 10x the same shape; a
// tenth of the file's positions belong to no report (stored, named in the message, never
// marked). The finding tables hold a year of earlier confirmations, which the import must
// not read. Beside each, the floor: the same rows inserted into the two finding tables with
// bare prepared statements in one transaction, with the page cache the import's save sets
// (on the same connection). Goals, held by hand: the whole road within 2.5 times the floor
// at every size, its ratio at a larger size within 1.5 times that at 1x (so it grows with
// the rows), under a second at 1x. Under CTest, where a ratio of two kinds of work moves
// with the machine: the findings stored and the import's instructions near their record and growing no faster
// than the findings (benchmain::Growth). A last case, by hand and under CTest alike (there
// in an entry of its own, not under valgrind), reads a file at the size cap (about 900,000
// findings) and checks the peak memory of the process during the import stays under
// 200 MB, which no machine moves. `--times=N` runs one size of report; CTest runs
// `--times=1,4`.
#include "bench/benchmain.h"
#include "platform/core/appconfig.h"
#include "platform/core/clock.h"
#include "platform/db/bulkcache.h"
#include "platform/db/connection.h"
#include "schema/dbupdate.h"
#include "schema/templates.h"
#include "settings/ustawienia.h"
#include "settings/ustawieniaprops.h"
#include "settlements/rozliczenieimport.h"
#include "shell/global.h"
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

// Under CTest, whose run valgrind counts some fifty times slower, a tenth (the year of
// earlier confirmations too).
const int kBaseOrders = benchmain::underCTest() ? 1000 : 10000;
constexpr std::int32_t kObce = 900000000;  // position ids no report holds
bool g_failed = false;
QDir g_dir;

struct Finding {
    std::int64_t idPozycji, idWniosku, idPozycjiWniosku;
};

struct Size {
    std::int64_t raport = 0;
    QString file;
    std::vector<Finding> findings;
};
std::map<int, Size> g_sizes;

const char *const kWagi[] = {"I", "O", "B"};

QByteArray header(int miesiac)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<komunikat typ=\"P_QRT\" "
                          "czas-gen=\"2009-04-02\"><swiadczeniodawca id-swd=\"DOST1\"/><potw-spraw-rozlicz-qrtek "
                          "id-dok-rozl=\"2009/%1\" nr-korekty=\"0\" nr-przeslania=\"1\"><potw-poz-spraw-qrtek>\n")
        .arg(miesiac, 2, 10, QLatin1Char('0'))
        .toUtf8();
}

const QByteArray kFooter = "</potw-poz-spraw-qrtek></potw-spraw-rozlicz-qrtek></komunikat>\n";

QByteArray position(std::int64_t id, int n)
{
    return QStringLiteral("<potw-poz-rozl-qrtek id-poz-rozl=\"%1\" id-inst=\"{INST-1}\"><problem waga=\"%2\" "
                          "kod=\"K%3\" opis=\"Opis uwagi do pozycji %1\"/></potw-poz-rozl-qrtek>\n")
        .arg(id)
        .arg(QLatin1String(kWagi[n % 3]))
        .arg(n % 100)
        .toUtf8();
}

std::int64_t addReport(db::Connection &c, int miesiac)
{
    c.execute(QStringLiteral("Insert Into T_RAPORTY (OkresRok, OkresTyp, OkresNumer, RozliczTyp, NumerDokumentu, "
                             "RodzajWysylki, Status, IsRozliczPrzyrost, IdDokRozl) "
                             "Values ('2009', 'M', ?, '', 1, 'S', 1, 1, ?)"),
              {QString::number(miesiac), QStringLiteral("2009/%1").arg(miesiac, 2, 10, QLatin1Char('0'))});
    return c.lastInsertRowId();
}

// A year of earlier confirmations, as a branch that has confirmed its months holds them: twelve
// reports of the base month's findings, on orders of their own.
constexpr std::int64_t kHistoryReport = 1000000;
void addHistory(db::Connection &c)
{
    db::Transaction tx(c);
    db::Statement a = c.prepare(QStringLiteral("Insert Into T_RAPORT_POZYCJA_POTWIERDZENIE (IdRaport, "
                                               "IdRaportPozycja, Waga, Kod, Opis) VALUES (?,?,'I','K1',?)"));
    db::Statement b = c.prepare(QStringLiteral("Insert Into T_WNIOSEK_POTWIERDZENIE (IdRaport, IdWniosek, "
                                               "IdWniosekPozycja, Waga, Kod, Opis) VALUES (?,?,?,'I','K1',?)"));
    std::int64_t id = 50000000;
    for (int month = 0; month < 12; ++month) {
        c.execute(QStringLiteral("Insert Into T_RAPORT_POTWIERDZENIE (IdRaport, NrPrzeslania, DataAkt, Uzytkownik) "
                                 "Values (?, 1, ?, 'Admin')"),
                  {kHistoryReport + month, Value(QDateTime(QDate(2008, 12, 1), QTime(9, 0)))});
        for (int i = 0; i < 2 * kBaseOrders + kBaseOrders / 10; ++i, ++id) {
            const Value opis(QStringLiteral("Uwaga do pozycji %1").arg(id));
            a.bindAll({Value(kHistoryReport + month), Value(id), opis});
            a.execute();
            a.reset();
            b.bindAll({Value(kHistoryReport + month), Value(id / 2), Value(id), opis});
            b.execute();
            b.reset();
        }
    }
    tx.commit();
}

bool openDatabase()
{
    const QString dbFile = g_dir.filePath(QStringLiteral("baza.mdb"));
    if (!Templates::copyTo(Templates::BranchTemplate, dbFile))
        return false;
    Global::gDBConnection = db::Connection::open(dbFile, AppConfig::databasePassword());
    QString msg;
    if (!DBUpdate().UpdateLocalDB(msg))
        return false;
    // The settings as the program saves them: the import reads them whole and refuses
    // settings it cannot read.
    std::shared_ptr<ustawieniaProps> settings;
    if (!ustawienia::Load(settings, msg) || !settings)
        return false;
    if (settings->IsEmpty()) {
        settings->setKodOddzialu(QStringLiteral("F1"));
        if (!ustawienia::Save(settings, msg))
            return false;
    }
    db::Connection &c = *Global::gDBConnection;
    c.execute(QStringLiteral("Update T_USTAWIENIA Set KodDuzedavivaa = 'DOST1'"));
    addHistory(c);
    return true;
}

// The report of `factor` times the base month (its own month), its orders and the file.
Size *sizeOf(int factor)
{
    if (const auto it = g_sizes.find(factor); it != g_sizes.end())
        return &it->second;
    db::Connection &c = *Global::gDBConnection;
    const int miesiac = 2 + factor;
    Size s;
    s.file = g_dir.filePath(QStringLiteral("potw-%1x.xml").arg(factor));
    db::Transaction tx(c);
    s.raport = addReport(c, miesiac);
    db::Statement order = c.prepare(QStringLiteral("Insert Into T_WNIOSKI (Aktywny, ZlecNumer) Values ('1', ?)"));
    db::Statement pos = c.prepare(QStringLiteral("Insert Into T_WNIOSKI_POZYCJE (IdWniosku, Kod) Values (?, 'P1')"));
    db::Statement rpos = c.prepare(
        QStringLiteral("Insert Into T_RAPORTY_POZYCJE (RaportId, IdWniosek, IdWniosekPozycja, IdPozKoryg, Aktywny) "
                       "Values (?, ?, ?, 0, '1')"));
    QByteArray xml = header(miesiac);
    const int orders = kBaseOrders * factor;
    for (int i = 0; i < orders; ++i) {
        order.bindAll({QStringLiteral("Z/%1/%2").arg(factor).arg(i)});
        order.execute();
        order.reset();
        const std::int64_t idWniosek = c.lastInsertRowId();
        for (int p = 0; p < 2; ++p) {
            pos.bindAll({idWniosek});
            pos.execute();
            pos.reset();
            const std::int64_t idPozycji = c.lastInsertRowId();
            rpos.bindAll({s.raport, idWniosek, idPozycji});
            rpos.execute();
            rpos.reset();
            s.findings.push_back({c.lastInsertRowId(), idWniosek, idPozycji});
            xml += position(c.lastInsertRowId(), i + p);
        }
        if (i % 10 == 9) {
            s.findings.push_back({kObce + i, 0, 0});
            xml += position(kObce + i, i);
        }
    }
    xml += kFooter;
    tx.commit();
    QFile f(s.file);
    if (!f.open(QIODevice::WriteOnly) || f.write(xml) != xml.size())
        return nullptr;
    return &(g_sizes[factor] = std::move(s));
}

// The page cache the confirmation's save sets for itself (settlements/
// rozliczeniepersist_potwierdzenie.cpp): the floor writes with the same.
constexpr qint64 kSaveCacheKib = 64 * 1024;

// The same findings into the two tables, prepared once, bound row by row; its times go
// to the floor's side of `pairs`.
void floorRun(const Size &s, benchmain::Pairs &pairs)
{
    db::Connection &c = *Global::gDBConnection;
    const benchmain::Stopwatch clock(false);
    {
        const db::BulkCacheScope cache(c, kSaveCacheKib);
        db::Transaction tx(c);
        db::Statement a = c.prepare(QStringLiteral("Insert Into T_RAPORT_POZYCJA_POTWIERDZENIE (IdRaport, "
                                                   "IdRaportPozycja, Waga, Kod, Opis) VALUES (?,?,?,?,?)"));
        db::Statement b = c.prepare(QStringLiteral("Insert Into T_WNIOSEK_POTWIERDZENIE (IdRaport, IdWniosek, "
                                                   "IdWniosekPozycja, Waga, Kod, Opis) VALUES (?,?,?,?,?,?)"));
        for (const Finding &f : s.findings) {
            const Value opis(QStringLiteral("Opis uwagi do pozycji %1").arg(f.idPozycji));
            a.bindAll({Value(-1), Value(f.idPozycji), Value(QStringLiteral("B")), Value(QStringLiteral("K1")), opis});
            a.execute();
            a.reset();
            b.bindAll({Value(-1), Value(f.idWniosku), Value(f.idPozycjiWniosku), Value(QStringLiteral("B")),
                       Value(QStringLiteral("K1")), opis});
            b.execute();
            b.reset();
        }
        tx.commit();
    }
    clock.stop(pairs, false);
    c.execute(QStringLiteral("Delete From T_RAPORT_POZYCJA_POTWIERDZENIE Where IdRaport = -1"));
    c.execute(QStringLiteral("Delete From T_WNIOSEK_POTWIERDZENIE Where IdRaport = -1"));
}

// The benchmark's own confirmations go; the year before stays.
void forgetConfirmations()
{
    for (const char *table : {"T_RAPORT_POTWIERDZENIE", "T_RAPORT_POZYCJA_POTWIERDZENIE", "T_WNIOSEK_POTWIERDZENIE"})
        Global::gDBConnection->execute(QStringLiteral("Delete From %1 Where IdRaport < ?").arg(QLatin1String(table)),
                                       {kHistoryReport});
}

// The check and the import, as the window runs them after the user's Yes; `check` gets
// the seconds of the check alone.
bool importOnce(const QString &file, std::int64_t expected, QString &msg, double *check = nullptr)
{
    RozliczenieImport imp;
    std::int64_t id = 0;
    QElapsedTimer t;
    t.start();
    if (!imp.CheckXMLHead(file, id, msg))
        return false;
    if (check)
        *check = double(t.nsecsElapsed()) / 1e9;
    if (id != expected) {
        msg = QStringLiteral("the check found another report");
        return false;
    }
    return imp.ImportXML(file, id, msg);
}

// The goals of the import's paired ratio and of how it grows from 1x to 4x or 10x, held by
// hand.
constexpr double kGoal = 2.5;
constexpr double kGrowthGoal = 1.5;
std::map<int, double> g_ratio;  // median paired ratio by size

void BM_ImportConfirmation(benchmark::State &state)
{
    const int factor = int(state.range(0));
    Size *s = sizeOf(factor);
    if (!s) {
        state.SkipWithError("cannot make the report");
        g_failed = true;
        return;
    }
    benchmain::Pairs pairs;
    std::vector<double> checks;
    std::int64_t stored = 0;
    int run = 0;
    for (auto _ : state) {
        // In turns which goes first, so that neither always finds the pages warm.
        const bool floorFirst = run++ % 2 == 0;
        if (floorFirst)
            floorRun(*s, pairs);
        forgetConfirmations();  // each run is a first import, as the floor's rows are new
        const benchmain::Stopwatch clock;
        QString msg;
        double check = 0;
        const bool ok = importOnce(s->file, s->raport, msg, &check);
        clock.stop(pairs, true);
        state.SetIterationTime(pairs.path.back());
        if (!ok) {
            state.SkipWithError(msg.toStdString().c_str());
            g_failed = true;
            return;
        }
        stored =
            Global::gDBConnection
                ->scalar(QStringLiteral("Select Count(*) From T_WNIOSEK_POTWIERDZENIE Where IdRaport = ?"), {s->raport})
                .toInt64()
                .value_or(0);
        if (!floorFirst)
            floorRun(*s, pairs);
        checks.push_back(check);
    }
    // The ratio held is Pairs::ratio(); the line shows that of each clock.
    const double wallRatio = benchmain::pairedRatio(pairs.path, pairs.floor);
    const double cpuRatio = pairs.cpuRatio();
    const double ratio = pairs.ratio();
    const double perFinding = benchmain::median(pairs.path) / double(s->findings.size());
    state.counters["findings"] = double(stored);
    state.counters["ratio_to_floor"] = ratio;
    std::fprintf(
        stderr,
        "confirmation %2dx: %7lld findings | path min %7.0f ms median %7.0f ms | floor min %6.0f ms median "
        "%6.0f ms | ratio %.2f (of CPU time %.2f; goal %.2f%s) | %.1f us a finding (the check alone: median %.0f "
        "ms)\n",
        factor, static_cast<long long>(stored), benchmain::minimum(pairs.path) * 1000,
        benchmain::median(pairs.path) * 1000, benchmain::minimum(pairs.floor) * 1000,
        benchmain::median(pairs.floor) * 1000, wallRatio, cpuRatio, kGoal,
        benchmain::underCTest() ? ", held by hand" : "", perFinding * 1e6, benchmain::median(checks) * 1000);
    bool missed = stored != std::int64_t(s->findings.size()) || !benchmain::goalMet(ratio, kGoal);
    if (factor == 1 && !benchmain::underCTest() && !benchmain::within(benchmain::median(pairs.path), 1.0))
        missed = true;
    // Linear, by hand: the ratio at a larger size at most half as much again as at 1x. The
    // ratio rather than the time per finding, so that load that comes and goes between the
    // sizes does not count; the floor is linear itself once its fixed costs are paid.
    g_ratio[factor] = ratio;
    if (factor > 1 && g_ratio.count(1)) {
        const double growth = ratio / g_ratio[1];
        const bool linear = benchmain::goalMet(growth, kGrowthGoal);
        std::fprintf(stderr, "confirmation %2dx against 1x: the ratio grows %.2f times (goal %.2f%s)%s\n", factor,
                     growth, kGrowthGoal, benchmain::underCTest() ? ", held by hand" : "",
                     linear ? "" : "  NOT LINEAR");
        missed = missed || !linear;
    }
    static benchmain::Growth growth("confirmation", 10000.0 / kBaseOrders);
    if (!growth.add(factor, pairs))
        missed = true;
    if (missed) {
        state.SkipWithError("findings missing, the import over its goals, or its time or instructions off their bounds or growing faster than the "
                            "findings");
        g_failed = true;
    }
}

// The process's peak resident memory in KiB since the last reset.
long peakKib()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6));
    return -1;
}

void resetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

// A file just under the size cap: many findings on each of many positions of no report.
void BM_FileAtTheCap(benchmark::State &state)
{
    const QString file = g_dir.filePath(QStringLiteral("potw-cap.xml"));
    std::int64_t raport = 0;
    qint64 bytes = 0, findings = 0;
    {
        db::Connection &c = *Global::gDBConnection;
        raport = addReport(c, 1);  // the sizes take months 3, 6 and 12
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly)) {
            state.SkipWithError("cannot write the file");
            g_failed = true;
            return;
        }
        bytes += f.write(header(1));
        const QByteArray problem = "<problem waga=\"B\" kod=\"K1\" opis=\"Uwaga\"/>";
        for (std::int32_t id = 1; bytes < RozliczenieImport::MaxBytes - 4096; ++id) {
            QByteArray p = "<potw-poz-rozl-qrtek id-poz-rozl=\"" + QByteArray::number(kObce + id) + "\">";
            for (int i = 0; i < 8; ++i)
                p += problem;
            p += "</potw-poz-rozl-qrtek>\n";
            bytes += f.write(p);
            findings += 8;
        }
        bytes += f.write(kFooter);
    }
    long peak = 0;
    double seconds = 0;
    for (auto _ : state) {
        forgetConfirmations();
        resetPeak();
        QElapsedTimer t;
        t.start();
        QString msg;
        if (!importOnce(file, raport, msg)) {
            state.SkipWithError(msg.toStdString().c_str());
            g_failed = true;
            return;
        }
        seconds = double(t.nsecsElapsed()) / 1e9;
        state.SetIterationTime(seconds);
        peak = peakKib();
    }
    forgetConfirmations();
    state.counters["findings"] = double(findings);
    state.counters["peak_MB"] = double(peak) / 1024;
    std::fprintf(stderr, "confirmation at the cap: %lld bytes, %lld findings, %.1f s, peak %.0f MB\n",
                 static_cast<long long>(bytes), static_cast<long long>(findings), seconds, double(peak) / 1024);
    if (!(peak >= 0 && benchmain::within(double(peak), 200 * 1024))) {
        state.SkipWithError("the import at the size cap took 200 MB or more");
        g_failed = true;
    }
}

}  // namespace

int main(int argc, char **argv)
{
    const std::vector<int> sizes = benchmain::sizes(argc, argv);
    if (sizes.empty())
        return 2;
    for (const int times : sizes)
        benchmain::timedByHand("BM_ImportConfirmation", BM_ImportConfirmation, benchmain::runs(5))->Arg(times);
    benchmain::timedByHand("BM_FileAtTheCap", BM_FileAtTheCap, 1);
    return benchmain::runInTemporaryFolder(
        argc, argv,
        [](const QDir &dir) {
            g_dir = dir;
            return openDatabase();
        },
        "the database", &g_failed);
}
