// Generation of a month's settlement report from 20,000 orders (40,000 positions), and
// from four and ten times as many, beside the floor of copying the same rows with one bare
// INSERT ... SELECT, and moving the report window onto such a report (its positions
// loaded, bound and sorted) beside the floor of reading the same rows with a bare
// statement and sorting their indices. Path and floor run in five pairs a size, in turns
// which goes first; the ratio is the median of the pairs'. The run fails when rows are
// missing; by hand also when a generation takes more than twice the floor, or moving onto
// the report more than three times its floor, at any size; or, at the base size, when a
// generation takes a second or more or moving onto the report 300 ms or more. Under CTest
// it fails instead when the instructions of either path stray from their record or grow faster than the orders
// (benchmain::Growth): a ratio of two kinds of work moves with the machine, and the machine
// may be loaded far beyond its cores. By hand it runs the three sizes, each month in a
// database of its own made before its clocks start, and prints a line for each;
// `--times=N` runs one size alone: CTest runs `--times=1,4`.
#include "bench/benchmain.h"
#include "platform/core/appconfig.h"
#include "platform/core/clock.h"
#include "platform/db/connection.h"
#include "schema/dbupdate.h"
#include "schema/templates.h"
#include "platform/recordset/recordsetmodel.h"
#include "settlements/rozliczenie.h"
#include "settlements/rozliczeniepersist.h"
#include "settlements/rozliczeniesql.h"
#include "shell/global.h"
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace {

// Under CTest, whose run valgrind counts some fifty times slower, a tenth.
const int kBaseOrders = benchmain::underCTest() ? 2000 : 20000;
bool g_failed = false;
QDir g_dir;
int g_times = 0;  // the size whose month is in the open database, 0 before the first

const QString kFloorSql = QStringLiteral(
    "INSERT INTO T_RAPORTY_POZYCJE (RaportId, Pesel, Imie, Nazwisko, Uprawnienie, ZlecRodzaj, ZlecNumer, ZlecKod, "
    "ZlecData, ZlecIlosc, ZlecLimit, ZlecBrutto, ZlecRefundacja, ZlecDoplata, DataZlecenia, KodOddzialu, "
    "OkresVivediziradeOd, OkresVivediziradeDlugosc, Umiejscowienie, DataOd, KodSchorzenia, IdWniosek, "
    "IdWniosekPozycja, KodSwiadczenia, LpWniosku, IdPozKoryg, IdInstalacji, IdProdHandl, Aktywny) "
    "SELECT 0, W.Pesel, W.Imie, W.Nazwisko, W.Uprawnienie, W.ZlecRodzaj, W.ZlecNumer, WP.Kod, W.Data, WP.Ilosc, "
    "WP.[Limit], WP.Brutto, WP.Refundacja, WP.Doplata, W.DataZlecenia, W.KodOddzialu, WP.OkresVivediziradeOd, "
    "WP.OkresVivediziradeDlugosc, WP.Umiejscowienie, W.DataOd, W.KodSchorzenia, W.Id, WP.Id, WP.KodSwiadczenia, "
    "W.LpWniosku, 0, W.IdInstalacji, WP.IdProdHandl, '1' "
    "FROM T_WNIOSKI W INNER JOIN T_WNIOSKI_POZYCJE WP ON W.Id = WP.IdWniosku "
    "WHERE W.Aktywny = '1' AND (W.Data BETWEEN '2009-03-01 00:00:00' AND '2009-03-31 23:59:59') AND W.IdRaport = 0");

QString fileOf(int times) { return g_dir.filePath(QStringLiteral("baza%1.mdb").arg(times)); }

bool makeMonth(int times)
{
    Global::gDBConnection.reset();
    if (g_times != 0)
        QFile::remove(fileOf(g_times));
    g_times = 0;
    const QString file = fileOf(times);
    if (!Templates::copyTo(Templates::BranchTemplate, file))
        return false;
    Global::gDBConnection = db::Connection::open(file, AppConfig::databasePassword());
    benchmain::wholeDatabaseInCache(*Global::gDBConnection);
    QString msg;
    if (!DBUpdate().UpdateLocalDB(msg))
        return false;
    db::Connection &c = *Global::gDBConnection;
    db::Transaction tx(c);
    for (int i = 0; i < 50; ++i)
        c.execute(QStringLiteral("Insert Into T_PRZEDMIOTY (Kod, Opis, KodSwiadczenia) Values (?, 'Środek', '36.18')"),
                  {QStringLiteral("P%1").arg(i)});
    db::Statement order = c.prepare(QStringLiteral(
        "Insert Into T_WNIOSKI (Aktywny, Data, DataModyfikacji, ZlecTyp, ZlecRodzaj, IdRaport, Pesel, Imie, Nazwisko, "
        "Uprawnienie, ZlecNumer, DataZlecenia, KodOddzialu, DataOd, KodSchorzenia, LpWniosku, IdInstalacji) "
        "Values ('1', ?, ?, ?, ?, 0, '44051401359', 'ANNA', 'NOWAK', 'U', ?, ?, 'F1', ?, 'M16', ?, '{INST-1}')"));
    db::Statement pos = c.prepare(QStringLiteral(
        "Insert Into T_WNIOSKI_POZYCJE (IdWniosku, Kod, Ilosc, [Limit], Brutto, Refundacja, Doplata, OkresVivediziradeOd, "
        "OkresVivediziradeDlugosc, Umiejscowienie, KodSwiadczenia, IdProdHandl) "
        "Values (?, ?, 1, ?, ?, ?, ?, '200903', 1, 'N', ?, 1)"));
    for (int i = 0; i < kBaseOrders * times; ++i) {
        const QDateTime data(QDate(2009, 3, 1 + i % 31), QTime(i % 24, i % 60, i % 60));
        order.bindAll({Value(data), Value(data), i % 2 ? QStringLiteral("S") : QStringLiteral("N"),
                       i % 3 ? QStringLiteral("Z") : QStringLiteral("K"), QStringLiteral("Z/%1").arg(i),
                       Value(data.date()), Value(data.date()), Value(Decimal(i))});
        order.execute();
        order.reset();
        const std::int64_t id = c.lastInsertRowId();
        for (int p = 0; p < 2; ++p) {
            const Currency brutto = Currency::fromRaw(100000 + i * 7 + p * 55);
            pos.bindAll({id, QStringLiteral("P%1").arg((i + p) % 50), Value(brutto), Value(brutto),
                         Value(Currency::fromRaw(brutto.raw() * 9 / 10)), Value(Currency::fromRaw(brutto.raw() / 10)),
                         p ? Value::null() : Value(QStringLiteral("36.18"))});
            pos.execute();
            pos.reset();
        }
    }
    tx.commit();
    g_times = times;
    return true;
}

// The month the benchmark asks for, made before its clocks start (the one before it
// removed first); false, the benchmark failed, when it cannot be made.
bool month(benchmark::State &state)
{
    const int times = int(state.range(0));
    if (g_times == times || makeMonth(times))
        return true;
    state.SkipWithError("cannot make the month of orders");
    g_failed = true;
    return false;
}

// One line of the table; whether the goals that hold at this size are met: by hand the
// ratio's goal at every size and the wall-clock `budget` (seconds) at the base size; under
// CTest the growth of the path's instructions from the smaller size.
bool reportSize(benchmark::State &state, const char *what, int positions, const benchmain::Pairs &p, double goal,
                double budget, double &ratioAt1x, benchmain::Growth &growth)
{
    const double ratio = p.ratio();
    const bool budgeted = g_times == 1 && !benchmain::underCTest();
    if (g_times == 1)
        ratioAt1x = ratio;
    state.counters["ratio_to_floor"] = ratio;
    const bool met = benchmain::goalMet(ratio, goal) && !(budgeted && !benchmain::within(benchmain::median(p.path), budget));
    const QString goals = benchmain::underCTest() ? QStringLiteral("rows, growth")
        : budgeted ? QString::asprintf("ratio <= %.2f, median < %.0f ms", goal, budget * 1000)
                   : QString::asprintf("ratio <= %.2f", goal);
    benchmain::printSize(what, g_times, QByteArray::number(positions).append(" positions").constData(),
                         benchmain::Pairs::clock(), p.pathHeld(), p.floorHeld(), ratio, ratioAt1x,
                         goals.toUtf8().constData(), met);
    return growth.add(g_times, p) && met;
}

// The floor of a generation: the same rows copied with one bare INSERT ... SELECT, into
// the floor's side of `pairs`; then removed, untimed.
void floorRun(benchmain::Pairs &pairs)
{
    db::Connection &c = *Global::gDBConnection;
    const benchmain::Stopwatch clock(false);
    {
        db::Transaction tx(c);
        c.execute(kFloorSql);
        tx.commit();
    }
    clock.stop(pairs, false);
    c.execute(QStringLiteral("Delete From T_RAPORTY_POZYCJE Where RaportId = 0"));
}

// The goals of the paths' ratios to their floors, held by hand.
constexpr double kGenerationGoal = 2.0;
constexpr double kMoveGoal = 3.0;

// One report of all orders of March 2009, generated anew and removed after each run,
// beside its floor, the two in turns which goes first.
void BM_GenerateMonth(benchmark::State &state)
{
    if (!month(state))
        return;
    benchmain::Pairs pairs;
    int positions = 0;
    int run = 0;
    for (auto _ : state) {
        const bool floorFirst = run++ % 2 == 0;
        if (floorFirst)
            floorRun(pairs);
        NaglowekRozliczenia n;
        n.KodDuzedavivaa = QStringLiteral("DOST1");
        n.IdInstalacji = QStringLiteral("{INST-1}");
        std::int64_t id = 0;
        QString msg;
        const benchmain::Stopwatch clock;
        const bool ok = RozliczeniePersist().UtworzRozliczenie(QDate(2009, 3, 1), QDate(2009, 3, 31), QString(),
                                                               QStringLiteral("00"), id, QStringLiteral("1"),
                                                               QStringLiteral("S"), n, 0, 0, msg);
        clock.stop(pairs, true);
        state.SetIterationTime(pairs.path.back());
        if (!ok) {
            state.SkipWithError(msg.toStdString().c_str());
            g_failed = true;
            return;
        }
        positions = int(Global::gDBConnection
                            ->scalar(QStringLiteral("Select Count(*) From T_RAPORTY_POZYCJE Where RaportId = ?"), {id})
                            .toInt64()
                            .value_or(0));
        RozliczeniePersist().UsunRozliczenie(id, msg);
        if (!floorFirst)
            floorRun(pairs);
    }
    // Medians: one slow run on a busy machine says little.
    static double ratioAt1x = 0;
    static benchmain::Growth growth("generation", 20000.0 / kBaseOrders);
    state.counters["positions"] = positions;
    const bool met = reportSize(state, "generation", positions, pairs, kGenerationGoal, 1.0, ratioAt1x, growth);
    if (positions != 2 * kBaseOrders * g_times || !met) {
        state.SkipWithError("rows missing, the generation over its goals, or its instructions off their record");
        g_failed = true;
    }
}

// The floor of moving onto a report: the same rows read by the same query (the window's
// own text for a report of the first kind) with a bare SQLite statement, and row indices
// put in the same order.
const QString kMoveFloorSql = rozliczeniesql::pozycjeRaportu(false);
constexpr int kMoveFloorColumns = 24, kMoveFloorLp = 22;

// The rows as SQLite hands them over, packed one after another into one buffer (a type
// byte, then the number or the text's length and bytes); then the row indices in the
// order of LpWniosku; its times go to the floor's side of `pairs`.
void moveFloorRun(std::int64_t id, int &rows, benchmain::Pairs &pairs)
{
    const benchmain::Stopwatch clock(false);
    std::string packed;
    std::vector<std::pair<double, int>> order;
    sqlite3 *db = Global::gDBConnection->handle();
    sqlite3_stmt *st = nullptr;
    const QByteArray sql = kMoveFloorSql.toUtf8();
    sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &st, nullptr);
    sqlite3_bind_int64(st, 1, id);
    rows = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        for (int c = 0; c < kMoveFloorColumns; ++c) {
            const int type = sqlite3_column_type(st, c);
            packed += char(type);
            if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) {
                const double d = sqlite3_column_double(st, c);
                packed.append(reinterpret_cast<const char *>(&d), sizeof d);
                if (c == kMoveFloorLp)
                    order.emplace_back(d, rows);
            } else if (type != SQLITE_NULL) {
                const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(st, c));
                const int size = sqlite3_column_bytes(st, c);
                packed.append(reinterpret_cast<const char *>(&size), sizeof size);
                packed.append(text, std::size_t(size));
            }
            if (c == kMoveFloorLp && type != SQLITE_INTEGER && type != SQLITE_FLOAT)
                order.emplace_back(0.0, rows);
        }
        ++rows;
    }
    sqlite3_finalize(st);
    std::stable_sort(order.begin(), order.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    benchmark::DoNotOptimize(order.data());
    benchmark::DoNotOptimize(packed.data());
    clock.stop(pairs, false);
}

// What the report window does when its current row moves onto a report: the positions
// are read, handed to the grid's model and put in the chosen order.
void BM_MoveOntoReport(benchmark::State &state)
{
    if (!month(state))
        return;
    NaglowekRozliczenia n;
    n.KodDuzedavivaa = QStringLiteral("DOST1");
    std::int64_t id = 0;
    QString msg;
    if (!RozliczeniePersist().UtworzRozliczenie(QDate(2009, 3, 1), QDate(2009, 3, 31), QString(), QStringLiteral("00"),
                                                id, QStringLiteral("1"), QStringLiteral("S"), n, 0, 0, msg)) {
        state.SkipWithError("generation failed");
        g_failed = true;
        return;
    }
    RecordsetModel model;
    benchmain::Pairs pairs;
    int rows = 0, floorRows = 0, run = 0;
    for (auto _ : state) {
        const bool floorFirst = run++ % 2 == 0;
        if (floorFirst)
            moveFloorRun(id, floorRows, pairs);
        const benchmain::Stopwatch clock;
        std::optional<Recordset> rs;
        if (!rozliczenie::LoadPozycje(id, QStringLiteral("Sprawozdanie"), rs, msg) || !rs) {
            state.SkipWithError("load failed");
            g_failed = true;
            break;
        }
        auto shown = std::make_shared<Recordset>(std::move(*rs));
        model.setRecordset(shown);
        shown->sort(Recordset::parseSort(QStringLiteral("LpWniosku ASC")));
        rows = model.rowCount();
        clock.stop(pairs, true);
        state.SetIterationTime(pairs.path.back());
        model.setRecordset(nullptr);
        if (!floorFirst)
            moveFloorRun(id, floorRows, pairs);
    }
    RozliczeniePersist().UsunRozliczenie(id, msg);
    static double ratioAt1x = 0;
    static benchmain::Growth growth("moving onto", 20000.0 / kBaseOrders);
    state.counters["positions"] = rows;
    state.counters["median_ms"] = benchmain::median(pairs.path) * 1000;
    const bool met = reportSize(state, "moving onto", rows, pairs, kMoveGoal, 0.3, ratioAt1x, growth);
    if (rows != 2 * kBaseOrders * g_times || floorRows != rows || !met) {
        state.SkipWithError("rows missing, moving onto the report over its goals, or its instructions off their "
                            "record");
        g_failed = true;
    }
}

}  // namespace

int main(int argc, char **argv)
{
    const std::vector<int> sizes = benchmain::sizes(argc, argv);
    if (sizes.empty())
        return 2;
    // Size by size, so that each month is made once.
    for (const int times : sizes) {
        benchmain::timedByHand("BM_GenerateMonth", BM_GenerateMonth, benchmain::runs(5))->Arg(times);
        benchmain::timedByHand("BM_MoveOntoReport", BM_MoveOntoReport, benchmain::runs(5))->Arg(times);
    }
    return benchmain::runInTemporaryFolder(
        argc, argv,
        [](const QDir &dir) {
            g_dir = dir;
            return true;
        },
        "the data folder", &g_failed);
}
