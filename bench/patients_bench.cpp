// The patient list of a large register: loading 100,000 patients and narrowing them by a
// search text, beside the floor of reading the same rows with one plain query.
#include "bench/benchmain.h"
#include "patients/pacjenci.h"
#include "platform/core/appconfig.h"
#include "platform/db/connection.h"
#include "schema/dbupdate.h"
#include "schema/templates.h"
#include "shell/global.h"
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <array>
#include <benchmark/benchmark.h>

namespace {

constexpr int kPatients = 100000;

const QString kListSql = QStringLiteral(
    "Select Id, Pesel, Nazwisko, Imie, Uprawnienie As Upr, AdrKod as Kodpocztowy, AdrUlica As Ulica, AdrMiasto As Miasto "
    "From T_Pacjenci Where Aktywny = ?");

QString pesel(int n)
{
    static constexpr int kWeights[10] = {1, 3, 7, 9, 1, 3, 7, 9, 1, 3};
    const QString digits = QString::number(4405000000LL + n).right(10);
    int sum = 0;
    for (int i = 0; i < 10; ++i)
        sum += digits[i].digitValue() * kWeights[i];
    return digits + QString::number((10 - sum % 10) % 10);
}

// A migrated branch database holding the register, made once for the whole run.
bool makeRegister(const QString &file)
{
    if (!Templates::copyTo(Templates::BranchTemplate, file))
        return false;
    Global::gDBConnection = db::Connection::open(file, AppConfig::databasePassword());
    QString msg;
    if (!DBUpdate().UpdateLocalDB(msg))
        return false;
    static const std::array<const char *, 8> surnames{"NOWAK", "KOWALSKA", "WIŚNIEWSKI", "WÓJCIK", "KOWALCZYK",
                                                      "KAMIŃSKA", "LEWANDOWSKI", "ZIELIŃSKA"};
    static const std::array<const char *, 6> names{"JAN", "ANNA", "PIOTR", "MAŁGORZATA", "ŁUKASZ", "ŻANETA"};
    static const std::array<const char *, 5> towns{"GDAŃSK", "ŁÓDŹ", "KRAKÓW", "WROCŁAW", "SZCZECIN"};
    static const std::array<const char *, 4> entitlements{"U", "IB", "IW", "OB"};
    db::Connection &c = *Global::gDBConnection;
    db::Transaction tx(c);
    db::Statement st = c.prepare(QStringLiteral(
        "Insert Into T_PACJENCI (Pesel, Nazwisko, Imie, Uprawnienie, AdrKod, AdrUlica, AdrMiasto, ZgodaNaPrzetwarzanie) "
        "Values (?,?,?,?,?,?,?,1)"));
    for (int i = 0; i < kPatients; ++i) {
        st.bindAll({pesel(i), QString::fromUtf8(surnames[i % surnames.size()]) + QString::number(i / 97),
                    QString::fromUtf8(names[i % names.size()]), QString::fromUtf8(entitlements[i % entitlements.size()]),
                    QStringLiteral("%1-%2").arg(i % 100, 2, 10, QLatin1Char('0')).arg(i % 1000, 3, 10, QLatin1Char('0')),
                    QStringLiteral("DŁUGA %1").arg(i % 300), QString::fromUtf8(towns[i % towns.size()])});
        st.execute();
        st.reset();
    }
    tx.commit();
    return true;
}

// What the list window does on opening with a search text: load, then filter.
void BM_LoadAndFilterPatients(benchmark::State &state)
{
    int shown = 0;
    for (auto _ : state) {
        Recordset rs;
        QString msg;
        if (!pacjenci::Load(rs, msg)) {
            state.SkipWithError("load failed");
            break;
        }
        pacjenci::Filter(rs, QStringLiteral("wiśniewski1"));
        shown = rs.recordCount();
    }
    state.counters["rows"] = kPatients;
    state.counters["shown"] = shown;
}

// The search alone, on a list already loaded (the search button).
void BM_FilterLoadedPatients(benchmark::State &state)
{
    Recordset rs;
    QString msg;
    if (!pacjenci::Load(rs, msg)) {
        state.SkipWithError("load failed");
        return;
    }
    int shown = 0;
    for (auto _ : state) {
        pacjenci::Filter(rs, QStringLiteral("łódź"));
        shown = rs.recordCount();
    }
    state.counters["shown"] = shown;
}

// The floor: the same rows read with one plain query, every column read, nothing kept.
void BM_PlainQueryFloor(benchmark::State &state)
{
    int rows = 0;
    for (auto _ : state) {
        db::Statement st = Global::gDBConnection->prepare(kListSql);
        st.bind(1, Value(QStringLiteral("1")));
        rows = 0;
        while (st.step()) {
            for (int col = 0; col < 8; ++col)
                benchmark::DoNotOptimize(st.value(col));
            ++rows;
        }
    }
    state.counters["rows"] = rows;
}

BENCHMARK(BM_PlainQueryFloor)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoadAndFilterPatients)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FilterLoadedPatients)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char **argv)
{
    return benchmain::runInTemporaryFolder(
        argc, argv, [](const QDir &dir) { return makeRegister(dir.filePath(QStringLiteral("baza.mdb"))); },
        "the patient register");
}
