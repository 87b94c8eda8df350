// The statements of an incremental report at the end of a busy month: 12 documents of
// 10,000 rows each, 30 % of every later document being corrections of earlier positions,
// and the same month at four and ten times the rows of each document. The summary (merge,
// scratch table, totals) and the detail (merge, rows, date order) of the last document are
// each loaded beside the floor of reading the same rows bare, in five pairs a size, in
// turns which goes first, timed by benchmain::Stopwatch and compared in the working
// thread's CPU time (so tests running in parallel do not fail it; the wall time goes to
// Google Benchmark's table); the ratio is the median of the pairs' and has no goal of its
// own. The run fails when rows are missing; by hand also when, at the base size, the
// median load takes a second of CPU time or more (the time of the larger sizes has no
// goal); under CTest when a load's instructions stray from their record or grow faster than the rows
// (benchmain::Growth). By hand it runs the three sizes, each in a database of its own made
// before its clocks start, and prints a line for each; `--times=N` runs one size alone:
// CTest runs `--times=1,4`.
#include "bench/benchmain.h"
#include "platform/core/appconfig.h"
#include "platform/core/clock.h"
#include "platform/db/connection.h"
#include "printing/zestawienieszczegolypersist.h"
#include "printing/zestawieniezbiorczepersist.h"
#include "schema/dbupdate.h"
#include "schema/templates.h"
#include "shell/global.h"
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kDocuments = 12;
// Under CTest, whose run valgrind counts some fifty times slower, a tenth.
const int kBaseRows = benchmain::underCTest() ? 1000 : 10000;
bool g_failed = false;
QDir g_dir;

// The month of one size in its database (the connection open): its last document and the
// positions that survive the corrections.
struct Period {
    int times = 0;
    int rows = 0;  // of each document
    std::int64_t last = 0;
    int survivors = 0;
};
Period g_period;

QString fileOf(int times) { return g_dir.filePath(QStringLiteral("baza%1.mdb").arg(times)); }

bool makePeriod(int times)
{
    Global::gDBConnection.reset();
    if (g_period.times != 0)
        QFile::remove(fileOf(g_period.times));
    g_period = {};
    const QString file = fileOf(times);
    if (!Templates::copyTo(Templates::BranchTemplate, file))
        return false;
    Global::gDBConnection = db::Connection::open(file, AppConfig::databasePassword());
    benchmain::wholeDatabaseInCache(*Global::gDBConnection);
    QString msg;
    if (!DBUpdate().UpdateLocalDB(msg))
        return false;
    const int rows = kBaseRows * times;
    db::Connection &c = *Global::gDBConnection;
    db::Transaction tx(c);
    db::Statement doc = c.prepare(QStringLiteral(
        "Insert Into T_RAPORTY (OkresRok, OkresTyp, OkresNumer, RozliczTyp, NumerDokumentu, RodzajWysylki, Status, "
        "IsRozliczPrzyrost, KodDuzedavivaa, Umowa) Values ('2009', 'M', '3', '', ?, ?, 1, 1, 'DOST1', 'UM')"));
    db::Statement pos = c.prepare(QStringLiteral(
        "Insert Into T_RAPORTY_POZYCJE (RaportId, Pesel, Imie, Nazwisko, ZlecNumer, ZlecKod, ZlecData, ZlecIlosc, "
        "ZlecLimit, ZlecBrutto, ZlecRefundacja, ZlecDoplata, KodOddzialu, LpWniosku, IdPozKoryg, Aktywny) "
        "Values (?, '44051401359', 'ANNA', 'NOWAK', ?, ?, ?, 1, ?, ?, ?, ?, 'F1', ?, ?, ?)"));
    std::mt19937 random(20090331);
    std::vector<std::int64_t> alive;
    alive.reserve(std::size_t(kDocuments) * std::size_t(rows));
    std::int64_t last = 0;
    int serial = 0;
    for (int d = 1; d <= kDocuments; ++d) {
        doc.bindAll({d, d == 1 ? QStringLiteral("S") : QStringLiteral("K")});
        doc.execute();
        doc.reset();
        const std::int64_t id = c.lastInsertRowId();
        last = id;
        const int corrections = d == 1 ? 0 : rows * 3 / 10;
        for (int k = 0; k < corrections; ++k) {
            std::uniform_int_distribution<std::size_t> pick(0, alive.size() - 1);
            const std::size_t at = pick(random);
            const std::int64_t target = alive[at];
            alive[at] = alive.back();
            alive.pop_back();
            pos.bindAll({id, Value::null(), Value::null(), Value::null(), Value::null(), Value::null(), Value::null(),
                         Value::null(), Value::null(), Value(target), Value::null()});
            pos.execute();
            pos.reset();
        }
        for (int k = corrections; k < rows; ++k, ++serial) {
            const Currency brutto = Currency::fromRaw(100005 + serial * 7);
            const QDateTime data(QDate(2009, 3, 1 + serial % 31), QTime(serial % 24, 0));
            pos.bindAll({id, QStringLiteral("Z/%1").arg(serial), QStringLiteral("P%1").arg(serial % 80), Value(data),
                         Value(brutto), Value(brutto), Value(Currency::fromRaw(brutto.raw() * 9 / 10)),
                         Value(Currency::fromRaw(brutto.raw() / 10)), Value(Decimal(serial)), Value(std::int64_t(0)),
                         QStringLiteral("1")});
            pos.execute();
            pos.reset();
            alive.push_back(c.lastInsertRowId());
        }
    }
    tx.commit();
    g_period = {times, rows, last, int(alive.size())};
    return true;
}

// The period the benchmark asks for, made before its clocks start (the one before it
// removed first); null, the benchmark failed, when it cannot be made.
const Period *period(benchmark::State &state)
{
    const int times = int(state.range(0));
    if (g_period.times == times || makePeriod(times))
        return &g_period;
    state.SkipWithError("cannot make the period's documents");
    g_failed = true;
    return nullptr;
}

// Reading every row of the period's documents once, nothing more; its times go to the
// floor's side of `pairs`.
void floorRun(benchmain::Pairs &pairs)
{
    const benchmain::Stopwatch clock(false);
    auto st = Global::gDBConnection->prepare(
        QStringLiteral("Select Pesel, Imie, Nazwisko, ZlecNumer, ZlecData, ZlecKod, ZlecIlosc, ZlecBrutto, "
                       "ZlecRefundacja, ZlecDoplata, ZlecLimit, Id, IdPozKoryg, LpWniosku, Aktywny "
                       "From T_RAPORTY_POZYCJE Order By RaportId, Id"));
    int rows = 0;
    while (st.step()) {
        for (int col = 0; col < 15; ++col)
            benchmark::DoNotOptimize(st.value(col));
        ++rows;
    }
    benchmark::DoNotOptimize(rows);
    clock.stop(pairs, false);
}

// The most the median load may take by hand, in CPU seconds, at the base size.
constexpr double kBudget = 1.0;

// `load` loads the statement of the given document and answers the rows it counts: one
// for each surviving position, -1 when the load failed.
template <typename Load> void measure(benchmark::State &state, const char *what, Load load)
{
    const Period *p = period(state);
    if (!p)
        return;
    benchmain::Pairs pairs;
    int rows = -1, run = 0;
    for (auto _ : state) {
        const bool floorFirst = run++ % 2 == 0;
        if (floorFirst)
            floorRun(pairs);
        const benchmain::Stopwatch clock;
        rows = load(p->last);
        clock.stop(pairs, true);
        state.SetIterationTime(pairs.path.back());
        if (!floorFirst)
            floorRun(pairs);
    }
    // Medians: one slow run on a busy machine says little.
    const double typical = benchmain::median(pairs.pathCpu);
    const double ratio = pairs.cpuRatio();
    static std::map<std::string, double> ratioAt1x;
    static std::map<std::string, benchmain::Growth> growth;
    if (p->times == 1)
        ratioAt1x[what] = ratio;
    const bool budgeted = p->times == 1 && !benchmain::underCTest();
    const bool met = rows == p->survivors && !(budgeted && !benchmain::within(typical, kBudget))
        && benchmain::goalMet(ratio, benchmain::kNoGoal);
    state.counters["rows"] = rows;
    state.counters["median_cpu_ms"] = typical * 1000;
    state.counters["ratio_to_floor"] = ratio;
    const QByteArray size = QByteArray::number(kDocuments) + " x " + QByteArray::number(p->rows) + " rows";
    const QByteArray goal = budgeted ? QString::asprintf("median < %.0f ms, rows", kBudget * 1000).toUtf8()
        : benchmain::underCTest()    ? QByteArray("rows, growth")
                                     : QByteArray("rows");
    benchmain::printSize(what, p->times, size.constData(), "CPU", pairs.pathCpu, pairs.floorCpu, ratio,
                         ratioAt1x[what], goal.constData(), met);
    const bool grows = growth.try_emplace(what, what, 10000.0 / kBaseRows).first->second.add(p->times, pairs);
    if (!met || !grows) {
        state.SkipWithError("rows are wrong, loading took a second or more, or its time grows faster than the rows");
        g_failed = true;
    }
}

void BM_Summary(benchmark::State &state)
{
    measure(state, "summary", [](std::int64_t last) {
        std::optional<Recordset> rs;
        QString kod, umowa, rodzaj, okres, msg;
        std::int32_t nr = 0;
        if (!ZestawienieZbiorczePersist().Load(last, QString(), 0, rs, kod, umowa, nr, rodzaj, okres, msg) || !rs)
            return -1;
        // Pieces summed over the codes: one per surviving position.
        std::int64_t pieces = 0;
        for (int r = 0; r < rs->recordCount(); ++r)
            pieces += rs->valueAt(r, 1).toInt64().value_or(0);
        return int(pieces);
    });
}

void BM_Detail(benchmark::State &state)
{
    measure(state, "detail", [](std::int64_t last) {
        std::optional<Recordset> rs;
        QString kod, umowa, rodzaj, okres, typ, msg;
        std::int32_t nr = 0;
        if (!ZestawienieSzczegolyPersist().Load(last, QString(), 0, rs, kod, umowa, nr, rodzaj, okres, typ, msg, true)
            || !rs)
            return -1;
        return rs->recordCount();
    });
}

}  // namespace

int main(int argc, char **argv)
{
    const std::vector<int> sizes = benchmain::sizes(argc, argv);
    if (sizes.empty())
        return 2;
    // Size by size, so that each period is made once.
    for (const int times : sizes) {
        benchmain::timedByHand("BM_Summary", BM_Summary, benchmain::runs(5))->Arg(times);
        benchmain::timedByHand("BM_Detail", BM_Detail, benchmain::runs(5))->Arg(times);
    }
    return benchmain::runInTemporaryFolder(
        argc, argv,
        [](const QDir &dir) {
            g_dir = dir;
            return true;
        },
        "the data folder", &g_failed);
}
