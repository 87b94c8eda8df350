// The migration of a new branch database from the template to "5.0.28", beside the
// floor of as many plain inserts in one transaction on the same kind of file.
#include "platform/core/appconfig.h"
#include "platform/db/connection.h"
#include "schema/dbupdate.h"
#include "schema/templates.h"
#include "shell/global.h"
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

QTemporaryDir *workDir = nullptr;
int statementCount = 0;

QString freshFile(int n)
{
    return workDir->filePath(QStringLiteral("baza%1.mdb").arg(n));
}

void BM_MigrateNewDatabase(benchmark::State &state)
{
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString file = freshFile(++n);
        if (!Templates::copyTo(Templates::BranchTemplate, file)) {
            state.SkipWithError("no template");
            break;
        }
        Global::gDBConnection = db::Connection::open(file, AppConfig::databasePassword());
        state.ResumeTiming();

        DBUpdate update;
        QString msg;
        if (!update.UpdateLocalDB(msg) || !update.failures().empty()) {
            state.SkipWithError("migration failed");
            break;
        }
        statementCount = update.statementsRun();

        state.PauseTiming();
        Global::gDBConnection.reset();
        QFile::remove(file);
        state.ResumeTiming();
    }
    state.counters["statements"] = statementCount;
}

void BM_PlainInsertsFloor(benchmark::State &state)
{
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString file = workDir->filePath(QStringLiteral("floor%1.mdb").arg(++n));
        auto c = db::Connection::open(file, AppConfig::databasePassword(), true);
        c->execute(QStringLiteral("CREATE TABLE T (Kod NCHAR VARYING (3), Opis NCHAR VARYING (250))"));
        state.ResumeTiming();

        db::Transaction tx(*c);
        for (int i = 0; i < statementCount; ++i)
            c->execute(QStringLiteral("INSERT INTO T (Kod, Opis) VALUES (?, ?)"),
                       {QString::number(i), QStringLiteral("Zespoły naczyniowe mózgu")});
        tx.commit();

        state.PauseTiming();
        c.reset();
        QFile::remove(file);
        state.ResumeTiming();
    }
    state.counters["statements"] = statementCount;
}

// The migration first: it tells how many statements the floor must match.
BENCHMARK(BM_MigrateNewDatabase)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlainInsertsFloor)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    workDir = &dir;
    // Settings and the error log of the run go to the temporary folder.
    qputenv("DUZEDAVIVA_HOME", QFile::encodeName(dir.path()));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
