// A detail statement of 100,000 positions (about 2,000 A4 pages): its layout, its PDF and
// the first preview page, beside the floor of reading every value of the same rows once.
// The budgets (layout 2 s, PDF 20 s, first preview page 0.5 s after layout, page cache
// 300 MB) fail the case when missed. They are checked against the CPU time of the
// thread doing the work, so that a busy machine (parallel tests) does not fail them.
#include "platform/report/report.h"
#include "printing/reportdefinitions.h"
#include "printing/ui/dlgviewreport.h"
#include <QApplication>
#include <QLocale>
#include <QPrintPreviewWidget>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <ctime>

namespace {

const QString kDefinition = QStringLiteral(":/definitions/zs_v1.clr");

Recordset positions(int count)
{
    Recordset rs({{"Pesel", FieldType::Text},         {"Nazwisko", FieldType::Text},  {"Imie", FieldType::Text},
                  {"Nrwniosku", FieldType::Text},     {"DataRealizacji", FieldType::Date},
                  {"KodSrodka", FieldType::Text},     {"Ilosc", FieldType::Integer},  {"Brutto", FieldType::Currency},
                  {"Refundacja", FieldType::Currency}, {"Doplata", FieldType::Currency},
                  {"LimitCenowy", FieldType::Currency}});
    static const char *names[] = {"Małgorzata Wiśniewska", "Łukasz Żółtowski", "Grzegorz Brzęczyszczykiewicz", "Anna Nowak"};
    for (int i = 0; i < count; ++i)
        rs.appendRow({Value(QString::number(44051401359LL + i)), Value(QString::fromUtf8(names[i % 4])),
                      Value(QStringLiteral("Imię")), Value(QStringLiteral("W/%1/2026").arg(i)),
                      Value(QDate(2026, 1, 1 + i % 28)), Value(QStringLiteral("A.%1").arg(i % 300)), Value(1 + i % 3),
                      Value(Currency::fromRaw(1234500 + i)), Value(Currency::fromRaw(1000000)),
                      Value(Currency::fromRaw(234500 + i)), Value(Currency::fromRaw(1500000))});
    return rs;
}

const Recordset &rows(int count)
{
    static std::map<int, Recordset> cache;
    auto it = cache.find(count);
    if (it == cache.end())
        it = cache.emplace(count, positions(count)).first;
    return it->second;
}

// A portrait A4 statement, about 50 positions a page.
bool openStatement(report::Report &r, int count)
{
    if (!r.open(kDefinition))
        return false;
    r.setPaperOrientation(1);
    r.setParameter(QStringLiteral("{?Okres}"), QStringLiteral("Rozliczenie za miesiąc Styczeń 2026 r."));
    r.setData(rows(count));
    return true;
}

// Seconds of CPU time this thread has used.
double threadSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

class CpuTimer {
public:
    CpuTimer() : m_start(threadSeconds()) {}
    double seconds() const { return threadSeconds() - m_start; }
private:
    double m_start;
};

void budget(benchmark::State &state, double seconds, double limit, const char *what)
{
    if (seconds > limit)
        state.SkipWithError((std::string(what) + " over budget: " + std::to_string(seconds) + " s").c_str());
}

void BM_Floor_ReadEveryValue(benchmark::State &state)
{
    const Recordset &rs = rows(int(state.range(0)));
    for (auto _ : state) {
        qsizetype chars = 0;
        for (int r = 0; r < rs.recordCount(); ++r)
            for (int f = 0; f < rs.fieldCount(); ++f)
                chars += rs.valueAt(r, f).toDisplayString().size();
        benchmark::DoNotOptimize(chars);
    }
}

void BM_Layout(benchmark::State &state)
{
    double worst = 0;
    std::size_t cache = 0;
    int pages = 0;
    for (auto _ : state) {
        state.PauseTiming();
        report::Report r;
        if (!openStatement(r, int(state.range(0)))) {
            state.SkipWithError("definition not found");
            return;
        }
        state.ResumeTiming();
        const CpuTimer t;
        pages = r.pageCount();
        worst = std::max(worst, t.seconds());
        cache = r.layout().bytes();
    }
    state.counters["pages"] = pages;
    state.counters["cache_MB"] = double(cache) / (1024.0 * 1024.0);
    budget(state, worst, 2.0, "layout");
    if (cache > std::size_t(300) * 1024 * 1024)
        state.SkipWithError("page cache over 300 MB");
}

void BM_Pdf(benchmark::State &state)
{
    report::Report r;
    if (!openStatement(r, int(state.range(0)))) {
        state.SkipWithError("definition not found");
        return;
    }
    const int pages = r.pageCount();
    QTemporaryDir dir;
    double worst = 0;
    for (auto _ : state) {
        const CpuTimer t;
        if (!r.exportPdf(dir.filePath(QStringLiteral("statement.pdf")))) {
            state.SkipWithError("PDF could not be written");
            return;
        }
        worst = std::max(worst, t.seconds());
    }
    state.counters["pages"] = pages;
    // 20 s for the 2,000 pages of 100,000 positions; smaller runs in proportion.
    budget(state, worst, 20.0 * std::max(1, pages) / 2000.0 + 0.5, "PDF");
}

void BM_FirstPreviewPage(benchmark::State &state)
{
    report::Report r;
    if (!openStatement(r, int(state.range(0)))) {
        state.SkipWithError("definition not found");
        return;
    }
    r.pageCount();  // laid out before the window opens, as the builders hand it over
    double worst = 0;
    for (auto _ : state) {
        printing::dlgViewReport w;
        const CpuTimer t;
        w.Load(r, QStringLiteral("Zestawienie szczegółowe"));
        worst = std::max(worst, t.seconds());
        auto *viewer = w.findChild<QPrintPreviewWidget *>();
        if (!viewer || viewer->pageCount() < 1) {
            state.SkipWithError("no preview page");
            return;
        }
    }
    budget(state, worst, 0.5, "first preview page");
}

}  // namespace

BENCHMARK(BM_Floor_ReadEveryValue)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Layout)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_FirstPreviewPage)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Pdf)->Arg(5000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
