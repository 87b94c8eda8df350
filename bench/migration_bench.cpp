// The migration of a branch database from the template to the current schema, the branch
// holding 2,500 orders of two positions (1x; by hand also 4x and 10x) in the template's
// tables, which the migration widens and so rebuilds; beside a floor that makes the same
// writes: every statement the migration ran that changed the file, as SQLite ran it
// (parameters written in), replayed in one transaction on another copy of the same file.
// What the migration spends beyond the floor is its own work: looking at the schema,
// preparing, step bookkeeping, its transactions.
//
// Both files are opened (and their key derived) before the clocks start and closed after
// they stop: the program opens its database once, and the migration is what follows.
// Each run times the migration and the floor side by side, in turns which goes first, so
// that the load of the machine falls on both and neither always finds the pages warm; the
// binary prints the sizes, path, floor and ratio (min and median over the runs, the ratio
// the median of the pairs') and fails when the orders did not come through, by hand when
// the ratio is over its goal, under CTest when the migration's instructions stray from their record or grow faster
// than the orders (benchmain::Growth). `--times=N` runs one size; CTest runs `--times=1,4`.
#include "bench/benchmain.h"
#include "platform/core/appconfig.h"
#include "platform/db/connection.h"
#include "platform/value/currency.h"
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

// The migration may take this many times the floor of its writes.
constexpr double kGoalRatio = 3.0;
constexpr int kRuns = 7;
constexpr int kBaseOrders = 2500;

QDir workFolder;
QStringList recordedWrites;
bool goalMissed = false;
int fileNumber = 0;

// The template holding the orders of one size, made once; the runs migrate copies of it.
QString filledTemplate(int times)
{
    return workFolder.filePath(QStringLiteral("szablon%1.mdb").arg(times));
}

bool makeFilledTemplate(int times)
{
    const QString file = filledTemplate(times);
    if (!Templates::copyTo(Templates::BranchTemplate, file))
        return false;
    auto c = db::Connection::open(file, AppConfig::databasePassword());
    db::Transaction tx(*c);
    db::Statement order = c->prepare(
        QStringLiteral("Insert Into T_WNIOSKI (Data, Pesel, Nazwisko, Imie, Uprawnienie, ZlecRodzaj, ZlecNumer, "
                       "RazemIlosc, RazemBrutto, Aktywny) Values (?, '44051401359', 'NOWAK', 'ANNA', 'U', 'Z', ?, 2, "
                       "?, '1')"));
    db::Statement pos = c->prepare(
        QStringLiteral("Insert Into T_WNIOSKI_POZYCJE (IdWniosku, Kod, Ilosc, [Limit], Brutto, Refundacja, Doplata, "
                       "Aktywny) Values (?, ?, 1, ?, ?, ?, ?, '1')"));
    for (int i = 0; i < kBaseOrders * times; ++i) {
        const QDateTime data(QDate(2009, 3, 1 + i % 28), QTime(i % 24, 0));
        order.bindAll({Value(data), QStringLiteral("Z/%1/2009").arg(i), Value(Currency::fromRaw(2000000 + i))});
        order.execute();
        order.reset();
        const std::int64_t id = c->lastInsertRowId();
        for (int p = 0; p < 2; ++p) {
            const Currency brutto = Currency::fromRaw(1000000 + i + p);
            pos.bindAll({id, QStringLiteral("P%1").arg((i + p) % 50), Value(brutto), Value(brutto),
                         Value(Currency::fromRaw(brutto.raw() * 9 / 10)), Value(Currency::fromRaw(brutto.raw() / 10))});
            pos.execute();
            pos.reset();
        }
    }
    tx.commit();
    return true;
}

QString freshCopy(int times)
{
    const QString file = workFolder.filePath(QStringLiteral("baza%1.mdb").arg(++fileNumber));
    return QFile::copy(filledTemplate(times), file) ? file : QString();
}

// Whether every order and position of the template came through the migration.
bool ordersKept(db::Connection &c, int times)
{
    return c.scalar(QStringLiteral("Select Count(*) From T_WNIOSKI")).toInt64() == std::int64_t(kBaseOrders) * times
        && c.scalar(QStringLiteral("Select Count(*) From T_WNIOSKI_POZYCJE")).toInt64()
        == 2 * std::int64_t(kBaseOrders) * times;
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
        benchmain::Stopwatch t(false);
        replayWrites(c);
        t.stop(pairs, false);
        return true;
    } catch (const std::exception &e) {
        error = std::string("floor failed: ") + e.what();
        return false;
    }
}

// The writes of one migration at the size, untimed: what the floor makes.
bool recordWrites(int times)
{
    recordedWrites.clear();
    const QString first = freshCopy(times);
    if (first.isEmpty())
        return false;
    Global::gDBConnection = openAsTheProgram(first);
    const bool recorded = migrate(true) && ordersKept(*Global::gDBConnection, times);
    Global::gDBConnection.reset();
    QFile::remove(first);
    return recorded && !recordedWrites.isEmpty();
}

void BM_MigrationBesideItsWrites(benchmark::State &state)
{
    const int times = int(state.range(0));
    if (!makeFilledTemplate(times) || !recordWrites(times)) {
        state.SkipWithError("no template, or its first migration failed");
        goalMissed = true;
        return;
    }
    benchmain::Pairs pairs;
    int run = 0;
    bool kept = true;
    for (auto _ : state) {
        const QString a = freshCopy(times);
        const QString b = freshCopy(times);
        if (a.isEmpty() || b.isEmpty()) {
            state.SkipWithError("no copy of the template");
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
        kept = kept && ordersKept(*Global::gDBConnection, times);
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
    QFile::remove(filledTemplate(times));
    static benchmain::Growth growth("migration", 1);  // CTest runs the base size itself
    const double ratio = pairs.ratio();
    state.counters["writes"] = double(recordedWrites.size());
    state.counters["floor_ms"] = benchmain::median(pairs.floor) * 1000;
    state.counters["ratio_to_floor"] = ratio;
    const QByteArray size = QByteArray::number(kBaseOrders * times) + " orders";
    const bool met = benchmain::goalMet(ratio, kGoalRatio) && kept;
    const QString goal = benchmain::underCTest() ? QStringLiteral("orders kept")
                                                 : QString::asprintf("ratio <= %.2f, orders kept", kGoalRatio);
    benchmain::printSize("migration", times, size.constData(), benchmain::Pairs::clock(), pairs.pathHeld(),
                         pairs.floorHeld(), ratio, 0, goal.toUtf8().constData(), met);
    if (!growth.add(times, pairs) || !met) {
        goalMissed = true;
        state.SkipWithError("orders lost, the ratio to the floor over its goal, or its instructions off their record or growing faster than the "
                            "orders");
    }
}

}  // namespace

int main(int argc, char **argv)
{
    const std::vector<int> sizes = benchmain::sizes(argc, argv);
    if (sizes.empty())
        return 2;
    for (const int times : sizes)
        benchmain::timedByHand("BM_MigrationBesideItsWrites", BM_MigrationBesideItsWrites, benchmain::runs(kRuns))
            ->Arg(times);
    return benchmain::runInTemporaryFolder(
        argc, argv,
        [](const QDir &dir) {
            workFolder = dir;
            return true;
        },
        "the data folder", &goalMissed);
}
