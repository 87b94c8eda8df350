// The statements of an incremental report at the end of a busy month: 12 documents of
// 10,000 rows each, 30 % of every later document being corrections of earlier positions.
// The summary (merge, scratch table, totals) and the detail (merge, rows, date order) of
// the last document are each loaded beside the floor of reading the same rows bare. The
// run fails when the median load takes a second or more of the working thread's CPU time
// (so tests running in parallel do not fail it; the wall time is reported beside).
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
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <ctime>
#include <random>
#include <vector>

namespace {

constexpr int kDocuments = 12;
constexpr int kRows = 10000;
constexpr int kCorrections = kRows * 3 / 10;
bool g_failed = false;
std::int64_t g_last = 0;
int g_survivors = 0;

bool makePeriod(const QString &file)
{
    if (!Templates::copyTo(Templates::BranchTemplate, file))
        return false;
    Global::gDBConnection = db::Connection::open(file, AppConfig::databasePassword());
    QString msg;
    if (!DBUpdate().UpdateLocalDB(msg))
        return false;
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
    alive.reserve(kDocuments * kRows);
    int serial = 0;
    for (int d = 1; d <= kDocuments; ++d) {
        doc.bindAll({d, d == 1 ? QStringLiteral("S") : QStringLiteral("K")});
        doc.execute();
        doc.reset();
        const std::int64_t id = c.lastInsertRowId();
        g_last = id;
        const int corrections = d == 1 ? 0 : kCorrections;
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
        for (int k = corrections; k < kRows; ++k, ++serial) {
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
    g_survivors = int(alive.size());
    return true;
}

// Seconds of CPU time this thread has used.
double threadSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// Reading every row of the period's documents once, nothing more.
double floorSeconds()
{
    const double start = threadSeconds();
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
    return threadSeconds() - start;
}

template <typename Load> void measure(benchmark::State &state, const char *what, Load load, int expectedRows)
{
    std::vector<double> times, ratios, floors;
    int rows = -1;
    for (auto _ : state) {
        const double floor = floorSeconds();
        floors.push_back(floor);
        QElapsedTimer t;
        t.start();
        const double cpu = threadSeconds();
        rows = load();
        const double s = threadSeconds() - cpu;
        state.SetIterationTime(double(t.nsecsElapsed()) / 1e9);
        times.push_back(s);
        ratios.push_back(s / floor);
    }
    // Medians: one slow run on a busy machine says little.
    std::sort(times.begin(), times.end());
    std::sort(ratios.begin(), ratios.end());
    std::sort(floors.begin(), floors.end());
    const double typical = times.empty() ? 0 : times[times.size() / 2];
    state.counters["rows"] = rows;
    state.counters["median_cpu_ms"] = typical * 1000;
    state.counters["ratio_to_floor"] = ratios.empty() ? 0 : ratios[ratios.size() / 2];
    if (!times.empty())
        fprintf(stderr, "%s: %d rows, path %.0f / %.0f ms, floor %.0f / %.0f ms (min / median CPU time), ratio %.2f\n",
                what, rows, times.front() * 1000, typical * 1000, floors.front() * 1000,
                floors[floors.size() / 2] * 1000, ratios[ratios.size() / 2]);
    if (rows != expectedRows || typical >= 1.0) {
        state.SkipWithError("loading took a second or more, or rows are wrong");
        g_failed = true;
    }
}

void BM_Summary(benchmark::State &state)
{
    measure(
        state, "summary",
        [] {
            std::optional<Recordset> rs;
            QString kod, umowa, rodzaj, okres, msg;
            std::int32_t nr = 0;
            if (!ZestawienieZbiorczePersist().Load(g_last, QString(), 0, rs, kod, umowa, nr, rodzaj, okres, msg) || !rs)
                return -1;
            // Pieces summed over the codes: one per surviving position.
            std::int64_t pieces = 0;
            for (int r = 0; r < rs->recordCount(); ++r)
                pieces += rs->valueAt(r, 1).toInt64().value_or(0);
            return int(pieces);
        },
        g_survivors);
}

void BM_Detail(benchmark::State &state)
{
    measure(
        state, "detail",
        [] {
            std::optional<Recordset> rs;
            QString kod, umowa, rodzaj, okres, typ, msg;
            std::int32_t nr = 0;
            if (!ZestawienieSzczegolyPersist().Load(g_last, QString(), 0, rs, kod, umowa, nr, rodzaj, okres, typ, msg,
                                                    true)
                || !rs)
                return -1;
            return rs->recordCount();
        },
        g_survivors);
}

BENCHMARK(BM_Summary)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_Detail)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

}  // namespace

int main(int argc, char **argv)
{
    return benchmain::runInTemporaryFolder(
        argc, argv, [](const QDir &dir) { return makePeriod(dir.filePath(QStringLiteral("baza.mdb"))); },
        "the period's documents", &g_failed);
}
