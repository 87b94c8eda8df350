// The migration of a new branch database from the template to the current schema, beside
// a floor that makes the same writes: every statement the migration ran that changed the
// file, as SQLite ran it (parameters written in), replayed in one transaction on another
// copy of the template. What the migration spends beyond the floor is its own work:
// looking at the schema, preparing, step bookkeeping, its transactions.
//
// Both files are opened (and their key derived) before the clocks start and closed after
// they stop: the program opens its database once, and the migration is what follows.
// Each run times the migration and the floor side by side, so that the load of the
// machine falls on both; the binary prints the sizes, path, floor and ratio (min and
// median over the runs) and fails when the median ratio is above the goal.
#include "platform/core/appconfig.h"
#include "platform/db/connection.h"
#include "schema/dbupdate.h"
#include "schema/templates.h"
#include "shell/global.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <sqlite3.h>
#include <vector>

namespace {

// The migration may take this many times the floor of its writes.
constexpr double kGoalRatio = 3.0;
constexpr int kRuns = 7;

QTemporaryDir *workDir = nullptr;
QStringList recordedWrites;
bool goalMissed = false;
int fileNumber = 0;

QString freshCopy()
{
    const QString file = workDir->filePath(QStringLiteral("baza%1.mdb").arg(++fileNumber));
    return Templates::copyTo(Templates::BranchTemplate, file) ? file : QString();
}

// Notes every statement that changes the file; transaction control is left out, the
// floor brings its own transaction.
int recordWrite(unsigned type, void *, void *statement, void *text)
{
    if (type != SQLITE_TRACE_STMT)
        return 0;
    const char *sql = static_cast<const char *>(text);
    auto *st = static_cast<sqlite3_stmt *>(statement);
    if ((sql && sql[0] == '-' && sql[1] == '-') || sqlite3_stmt_readonly(st))  // a trigger's own line
        return 0;
    static const QRegularExpression control(QStringLiteral("^\\s*(BEGIN|COMMIT|END|ROLLBACK|SAVEPOINT|RELEASE)\\b"),
                                            QRegularExpression::CaseInsensitiveOption);
    if (char *expanded = sqlite3_expanded_sql(st)) {
        const QString text = QString::fromUtf8(expanded);
        sqlite3_free(expanded);
        if (!control.match(text).hasMatch())
            recordedWrites << text;
    }
    return 0;
}

// The migration of the database open as the program's connection.
bool migrate(bool record)
{
    if (record)
        sqlite3_trace_v2(Global::gDBConnection->handle(), SQLITE_TRACE_STMT, &recordWrite, nullptr);
    DBUpdate update;
    QString msg;
    const bool ok = update.UpdateLocalDB(msg) && update.failures().empty();
    if (record)
        sqlite3_trace_v2(Global::gDBConnection->handle(), 0, nullptr, nullptr);
    if (!ok)
        std::fprintf(stderr, "migration failed: %s\n", qPrintable(msg));
    return ok;
}

void replayWrites(db::Connection &c)
{
    db::Transaction tx(c);
    for (const QString &sql : recordedWrites)
        c.exec(sql);
    tx.commit();
}

// The file opened as the program opens it: the open reads a page, so the key is derived
// there and not under a clock.
std::shared_ptr<db::Connection> openAsTheProgram(const QString &file)
{
    return db::Connection::open(file, AppConfig::databasePassword());
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void BM_MigrationBesideItsWrites(benchmark::State &state)
{
    std::vector<double> path, floor, ratios;
    for (auto _ : state) {
        const QString a = freshCopy();
        const QString b = freshCopy();
        if (a.isEmpty() || b.isEmpty()) {
            state.SkipWithError("no template");
            return;
        }
        Global::gDBConnection = openAsTheProgram(a);
        auto floorConnection = openAsTheProgram(b);
        QElapsedTimer t;
        t.start();
        if (!migrate(false)) {
            state.SkipWithError("migration failed");
            return;
        }
        const double p = double(t.nsecsElapsed()) / 1e6;
        t.restart();
        try {
            replayWrites(*floorConnection);
        } catch (const std::exception &e) {
            state.SkipWithError((std::string("floor failed: ") + e.what()).c_str());
            return;
        }
        const double f = double(t.nsecsElapsed()) / 1e6;
        Global::gDBConnection.reset();
        floorConnection.reset();
        QFile::remove(a);
        QFile::remove(b);
        path.push_back(p);
        floor.push_back(f);
        ratios.push_back(p / f);
        state.SetIterationTime(p / 1e3);
    }
    const double ratio = median(ratios);
    state.counters["writes"] = double(recordedWrites.size());
    state.counters["floor_ms"] = median(floor);
    state.counters["ratio_to_floor"] = ratio;
    std::printf("migration of a new database: %lld statements that write\n"
                "  path  (migration)        min %8.1f ms  median %8.1f ms\n"
                "  floor (the same writes)  min %8.1f ms  median %8.1f ms\n"
                "  ratio median %.2f (min %.2f), goal at most %.2f: %s\n",
                static_cast<long long>(recordedWrites.size()), *std::min_element(path.begin(), path.end()),
                median(path), *std::min_element(floor.begin(), floor.end()), median(floor), ratio,
                *std::min_element(ratios.begin(), ratios.end()), kGoalRatio, ratio <= kGoalRatio ? "met" : "MISSED");
    if (ratio > kGoalRatio) {
        goalMissed = true;
        state.SkipWithError("ratio to the floor above the goal");
    }
}

BENCHMARK(BM_MigrationBesideItsWrites)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(kRuns);

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    workDir = &dir;
    // Settings and the error log of the run go to the temporary folder.
    qputenv("DUZEDAVIVA_HOME", QFile::encodeName(dir.path()));
    // One migration, untimed, tells which writes the floor makes.
    const QString first = freshCopy();
    if (!first.isEmpty())
        Global::gDBConnection = openAsTheProgram(first);
    const bool recorded = !first.isEmpty() && migrate(true);
    Global::gDBConnection.reset();
    if (!recorded || recordedWrites.isEmpty()) {
        std::fprintf(stderr, "cannot record the writes of the migration\n");
        return 1;
    }
    QFile::remove(first);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return goalMissed ? 1 : 0;
}
