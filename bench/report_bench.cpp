// The detail statement in its preview window, at 100,000, 400,000 and 1,000,000 positions
// (1x, 4x, 10x; about 2,000 to 20,000 pages): what a user waits for and what the process
// holds.
//
// - First page: from opening the report (definition, rows, parameters) to the preview's
//   first page painted on the screen, beside the floor of the same window showing the
//   same definition without rows. Goal: under 0.5 s at every size.
// - Peak memory of the process (VmHWM), the rows themselves included. Goal: under 300 MB
//   at 1,000,000 positions.
// - Layout of every page beside the floor of reading every value of the rows once, and
//   the PDF of the whole statement. Goals: layout within 4x of its floor at every size,
//   the PDF within 10 ms a page.
//
// Each figure is the minimum and median of five runs, path and floor measured in turn in
// the same process. `--fast` (CTest) runs a tenth of each size and leaves the memory goal,
// which is about the largest size, to the full run. Exits 1 when a goal is missed.
#include "platform/report/report.h"
#include "printing/ui/dlgviewreport.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QPrintPreviewWidget>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

const QString kDefinition = QStringLiteral(":/definitions/zs_v1.clr");
constexpr int kRuns = 5;
bool g_failed = false;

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

void openStatement(report::Report &r, const Recordset &rows)
{
    if (!r.open(kDefinition)) {
        std::fprintf(stderr, "definition not found: %s\n", qPrintable(r.errorString()));
        std::exit(1);
    }
    r.setParameter(QStringLiteral("{?Okres}"), QStringLiteral("Rozliczenie za miesiąc Styczeń 2026 r."));
    r.setData(rows);
}

// Megabytes of a line of /proc/self/status ("VmHWM", "VmRSS").
double statusMb(const char *key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(int(qstrlen(key)) + 1).trimmed().split(' ').first().toDouble() / 1024.0;
    return -1;
}

// Waits for the first paint of the viewer's page area.
class PaintWatch : public QObject {
public:
    bool painted = false;
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint)
            painted = true;
        return false;
    }
};

// Milliseconds from opening the report to its first page painted in the preview.
double firstPagePainted(const Recordset &rows)
{
    QElapsedTimer t;
    t.start();
    report::Report r;
    openStatement(r, rows);
    printing::dlgViewReport w;
    w.Load(r, QStringLiteral("Zestawienie szczegółowe"));
    PaintWatch watch;
    auto *viewer = w.findChild<QPrintPreviewWidget *>();
    for (QWidget *child : viewer->findChildren<QWidget *>())
        child->installEventFilter(&watch);
    w.show();
    while (!watch.painted && t.elapsed() < 60000)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    const double ms = double(t.nsecsElapsed()) / 1e6;
    if (!watch.painted || viewer->pageCount() < 1) {
        std::fprintf(stderr, "no preview page painted\n");
        g_failed = true;
    }
    return ms;
}

double layoutMs(const Recordset &rows)
{
    report::Report r;
    openStatement(r, rows);
    QElapsedTimer t;
    t.start();
    r.pageCount();
    return double(t.nsecsElapsed()) / 1e6;
}

double readEveryValueMs(const Recordset &rs)
{
    QElapsedTimer t;
    t.start();
    qsizetype chars = 0;
    for (int r = 0; r < rs.recordCount(); ++r)
        for (int f = 0; f < rs.fieldCount(); ++f)
            chars += rs.valueAt(r, f).toDisplayString().size();
    if (chars == 0)
        std::fprintf(stderr, "no values read\n");
    return double(t.nsecsElapsed()) / 1e6;
}

struct Figure {
    double min = 0, median = 0;
};

Figure measure(const std::function<double()> &run)
{
    std::vector<double> v;
    for (int i = 0; i < kRuns; ++i)
        v.push_back(run());
    std::sort(v.begin(), v.end());
    return {v.front(), v[v.size() / 2]};
}

void goal(bool met, const char *what)
{
    if (!met) {
        std::fprintf(stderr, "GOAL MISSED: %s\n", what);
        g_failed = true;
    }
}

}  // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
    const bool fast = app.arguments().contains(QStringLiteral("--fast"));
    const int base = fast ? 10000 : 100000;
    const Recordset none = positions(0);

    std::printf("Detail statement preview (machine shared with other work: wall times, min/median of %d runs)\n",
                kRuns);
    std::printf("%-6s %9s | %-27s | %-27s | %-13s | %-9s | %s\n", "scale", "positions", "first page painted ms",
                "floor: no rows ms", "ratio min/med", "pages", "peak RSS MB (RSS with only the rows)");
    struct Row {
        int scale, size;
        Figure layout, floor;
    };
    std::vector<Row> layouts;
    for (int scale : {1, 4, 10}) {
        const int size = base * scale;
        Recordset rows = positions(size);
        const double rowsMb = statusMb("VmRSS");
        Figure path, floor;
        {
            std::vector<double> p, f;
            for (int i = 0; i < kRuns; ++i) {
                f.push_back(firstPagePainted(none));
                p.push_back(firstPagePainted(rows));
            }
            std::sort(p.begin(), p.end());
            std::sort(f.begin(), f.end());
            path = {p.front(), p[p.size() / 2]};
            floor = {f.front(), f[f.size() / 2]};
        }
        report::Report counted;
        openStatement(counted, rows);
        const int pages = counted.pageCount();
        const double peak = statusMb("VmHWM");
        std::printf("%4dx   %9d | %12.1f / %-12.1f | %12.1f / %-12.1f | %5.2f / %-5.2f | %9d | %.0f (%.0f)\n", scale,
                    size, path.min, path.median, floor.min, floor.median, path.min / floor.min,
                    path.median / floor.median, pages, peak, rowsMb);
        goal(path.min < 500, "first page painted within 0.5 s");
        if (!fast && scale == 10)
            goal(peak < 300, "peak memory under 300 MB at 1,000,000 positions");
        Row l{scale, size, {}, {}};
        l.layout = measure([&] { return layoutMs(rows); });
        l.floor = measure([&] { return readEveryValueMs(rows); });
        layouts.push_back(l);
    }

    std::printf("\nLayout of every page beside reading every value once (goal: within 4x at every size)\n");
    std::printf("%-6s %9s | %-27s | %-27s | %s\n", "scale", "positions", "layout ms min/med", "floor ms min/med",
                "ratio min/med");
    for (const Row &l : layouts) {
        std::printf("%4dx   %9d | %12.1f / %-12.1f | %12.1f / %-12.1f | %5.2f / %-5.2f\n", l.scale, l.size,
                    l.layout.min, l.layout.median, l.floor.min, l.floor.median, l.layout.min / l.floor.min,
                    l.layout.median / l.floor.median);
        goal(l.layout.min / l.floor.min < 4, "layout within 4x of reading the values");
    }

    {
        const Recordset rows = positions(fast ? 5000 : 100000);
        report::Report r;
        openStatement(r, rows);
        const int pages = r.pageCount();
        QTemporaryDir dir;
        const Figure pdf = measure([&] {
            QElapsedTimer t;
            t.start();
            if (!r.exportPdf(dir.filePath(QStringLiteral("statement.pdf"))))
                goal(false, "PDF written");
            return double(t.nsecsElapsed()) / 1e6;
        });
        std::printf("\nPDF of %d positions, %d pages: %.0f / %.0f ms (min/med), %.2f ms a page (goal: under 10)\n",
                    rows.recordCount(), pages, pdf.min, pdf.median, pdf.min / pages);
        goal(pdf.min / pages < 10, "PDF within 10 ms a page");
    }
    return g_failed ? 1 : 0;
}
