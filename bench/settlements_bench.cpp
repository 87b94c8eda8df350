// Generation of a month's settlement report from 20,000 orders (40,000 positions),
// beside the floor of copying the same rows with one bare INSERT ... SELECT, and moving
// the report window onto such a report (its positions loaded, bound and sorted). The run
// fails when a generation takes a second or more, or more than twice the floor, or when
// moving onto the report takes 300 ms or more.
#include "bench/benchmain.h"
#include "platform/core/appconfig.h"
#include "platform/core/clock.h"
#include "platform/db/connection.h"
#include "schema/dbupdate.h"
#include "schema/templates.h"
#include "platform/recordset/recordsetmodel.h"
#include "settlements/rozliczenie.h"
#include "settlements/rozliczeniepersist.h"
#include "shell/global.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <vector>

namespace {

constexpr int kOrders = 20000;
bool g_failed = false;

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

bool makeMonth(const QString &file)
{
    if (!Templates::copyTo(Templates::BranchTemplate, file))
        return false;
    Global::gDBConnection = db::Connection::open(file, AppConfig::databasePassword());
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
    for (int i = 0; i < kOrders; ++i) {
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
    return true;
}

double floorSeconds()
{
    db::Connection &c = *Global::gDBConnection;
    QElapsedTimer t;
    t.start();
    {
        db::Transaction tx(c);
        c.execute(kFloorSql);
        tx.commit();
    }
    const double s = double(t.nsecsElapsed()) / 1e9;
    c.execute(QStringLiteral("Delete From T_RAPORTY_POZYCJE Where RaportId = 0"));
    return s;
}

// One report of all orders of March 2009, generated anew and removed after each run.
void BM_GenerateMonth(benchmark::State &state)
{
    std::vector<double> ratios, times;
    int positions = 0;
    for (auto _ : state) {
        const double floor = floorSeconds();
        NaglowekRozliczenia n;
        n.KodDuzedavivaa = QStringLiteral("DOST1");
        n.IdInstalacji = QStringLiteral("{INST-1}");
        std::int64_t id = 0;
        QString msg;
        QElapsedTimer t;
        t.start();
        const bool ok = RozliczeniePersist().UtworzRozliczenie(QDate(2009, 3, 1), QDate(2009, 3, 31), QString(),
                                                               QStringLiteral("00"), id, QStringLiteral("1"),
                                                               QStringLiteral("S"), n, 0, 0, msg);
        const double s = double(t.nsecsElapsed()) / 1e9;
        state.SetIterationTime(s);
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
        ratios.push_back(s / floor);
        times.push_back(s);
    }
    // Medians: one slow run on a busy machine says little.
    std::sort(ratios.begin(), ratios.end());
    std::sort(times.begin(), times.end());
    const double median = ratios.empty() ? 0 : ratios[ratios.size() / 2];
    const double typical = times.empty() ? 0 : times[times.size() / 2];
    state.counters["positions"] = positions;
    state.counters["ratio_to_floor"] = median;
    fprintf(stderr, "generation: %d positions, median %.0f ms, %.2f times the floor\n", positions, typical * 1000,
            median);
    if (positions != 2 * kOrders || typical >= 1.0 || median > 2.0) {
        state.SkipWithError("generation slower than 1 s or twice the floor, or rows missing");
        g_failed = true;
    }
}

// What the report window does when its current row moves onto a report: the positions
// are read, handed to the grid's model and put in the chosen order.
void BM_MoveOntoReport(benchmark::State &state)
{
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
    std::vector<double> times;
    int rows = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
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
        const double s = double(t.nsecsElapsed()) / 1e9;
        state.SetIterationTime(s);
        times.push_back(s);
        model.setRecordset(nullptr);
    }
    RozliczeniePersist().UsunRozliczenie(id, msg);
    state.counters["positions"] = rows;
    std::sort(times.begin(), times.end());
    const double typical = times.empty() ? 0 : times[times.size() / 2];
    state.counters["median_ms"] = typical * 1000;
    const double budget = 0.3 * benchmain::allowance();
    fprintf(stderr, "moving onto the report: %d positions, min %.0f ms, median %.0f ms (budget %.0f ms)\n", rows,
            times.empty() ? 0 : times.front() * 1000, typical * 1000, budget * 1000);
    if (rows != 2 * kOrders || typical >= budget) {
        state.SkipWithError("moving onto the report took 300 ms or more, or rows missing");
        g_failed = true;
    }
}

BENCHMARK(BM_GenerateMonth)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_MoveOntoReport)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

}  // namespace

int main(int argc, char **argv)
{
    return benchmain::runInTemporaryFolder(
        argc, argv, [](const QDir &dir) { return makeMonth(dir.filePath(QStringLiteral("baza.mdb"))); },
        "the month of orders", &g_failed);
}
