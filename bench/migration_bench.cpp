// The migration of a new branch database from the template to the current schema, beside
// a floor that makes the same writes: every statement the migration ran that changed the
// file, as SQLite ran it (parameters written in), replayed in one transaction on another
// copy of the template. What the migration spends beyond the floor is its own work:
// looking at the schema, preparing, step bookkeeping, its transactions.
//
// Both files are opened (and their key derived) before the clocks start and closed after
// they stop: the program opens its database once, and the migration is what follows.
// Each run times the migration and the floor side by side, in turns which goes first, so
// that the load of the machine falls on both and neither always finds the pages warm; the
// binary prints the sizes, path, floor and ratio (min and median over the runs, the ratio
// the median of the pairs') and fails when the ratio is above its bound
// (benchmain::ratioBound: the goal by hand; under CTest, in the thread's CPU time, half as
// much again as it is today).
#include "bench/benchmain.h"
#include "platform/core/appconfig.h"
#include "platform/db/connection.h"
#include "schema/dbupdate.h"
#include "schema/templates.h"
#include "shell/global.h"
#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <sqlite3.h>
#include <vector>

namespace {

// The migration may take this many times the floor of its writes; the ratio (of CPU time)
// it shows today at CTest's size.
constexpr double kGoalRatio = 3.0, kUsualRatio = 1.8;
constexpr int kRuns = 7;

QDir workFolder;
QStringList recordedWrites;
bool goalMissed = false;
int fileNumber = 0;

QString freshCopy()
{
    const QString file = workFolder.filePath(QStringLiteral("baza%1.mdb").arg(++fileNumber));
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

// The floor: the recorded writes replayed on the other file; false when one failed.
bool floorRun(db::Connection &c, benchmain::Pairs &pairs, std::string &error)
{
    try {
        benchmain::Stopwatch t;
        replayWrites(c);
        t.stop(pairs, false);
        return true;
    } catch (const std::exception &e) {
        error = std::string("floor failed: ") + e.what();
        return false;
    }
}

void BM_MigrationBesideItsWrites(benchmark::State &state)
{
    benchmain::Pairs pairs;
    int run = 0;
    for (auto _ : state) {
        const QString a = freshCopy();
        const QString b = freshCopy();
        if (a.isEmpty() || b.isEmpty()) {
            state.SkipWithError("no template");
            goalMissed = true;
            return;
        }
        Global::gDBConnection = openAsTheProgram(a);
        auto floorConnection = openAsTheProgram(b);
        const bool floorFirst = run++ % 2 == 0;
        std::string error;
        if (floorFirst && !floorRun(*floorConnection, pairs, error)) {
            state.SkipWithError(error.c_str());
            goalMissed = true;
            return;
        }
        benchmain::Stopwatch t;
        if (!migrate(false)) {
            state.SkipWithError("migration failed");
            goalMissed = true;
            return;
        }
        t.stop(pairs, true);
        if (!floorFirst && !floorRun(*floorConnection, pairs, error)) {
            state.SkipWithError(error.c_str());
            goalMissed = true;
            return;
        }
        Global::gDBConnection.reset();
        floorConnection.reset();
        QFile::remove(a);
        QFile::remove(b);
        state.SetIterationTime(pairs.path.back());
    }
    const double ratio = pairs.ratio();
    const double bound = benchmain::ratioBound(kGoalRatio, kUsualRatio);
    state.counters["writes"] = double(recordedWrites.size());
    state.counters["floor_ms"] = benchmain::median(pairs.floor) * 1000;
    state.counters["ratio_to_floor"] = ratio;
    const QByteArray size = QByteArray::number(recordedWrites.size()) + " writes";
    benchmain::printSize("migration", 1, size.constData(), benchmain::Pairs::clock(), pairs.pathHeld(),
                         pairs.floorHeld(), ratio, 0, QString::asprintf("ratio <= %.2f", bound).toUtf8().constData(),
                         ratio <= bound);
    if (ratio > bound) {
        goalMissed = true;
        state.SkipWithError("ratio to the floor above its bound");
    }
}

BENCHMARK(BM_MigrationBesideItsWrites)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(kRuns);

}  // namespace

int main(int argc, char **argv)
{
    return benchmain::runInTemporaryFolder(
        argc, argv,
        [](const QDir &dir) {
            workFolder = dir;
            // One migration, untimed, tells which writes the floor makes.
            const QString first = freshCopy();
            if (first.isEmpty())
                return false;
            Global::gDBConnection = openAsTheProgram(first);
            const bool recorded = migrate(true);
            Global::gDBConnection.reset();
            QFile::remove(first);
            return recorded && !recordedWrites.isEmpty();
        },
        "the record of the migration's writes", &goalMissed);
}
