// The detail statement from the database to its preview, at 100,000, 400,000 and 1,000,000
// printed positions (1x, 4x, 10x; about 2,900 to 29,000 pages): what a user waits for
// after choosing the statement, and what the process holds meanwhile.
//
// Each size is a period of its own in one branch database (SQLCipher, the program's key
// and connection), written before any clock starts: four documents of the incremental
// regime, the later three also correcting a tenth as many earlier positions as they bring
// (a correction row cancels one, a new version of it follows), so that the statement
// prints exactly the size's positions after the merge.
//
// - First page: from asking for the statement (header, documents, merge keys, merge,
//   order, the first rows, definition) to the preview's first page painted; the rest of
//   the rows is read afterwards from the window's event loop. Goal: under 0.5 s at 100,000
//   positions and under 2 s at 1,000,000. Beside it the floor, on the same connection: the
//   statement's key query over the same documents (each row's id, correction, flag and
//   date, from the same index) read into the least the first page needs (the merge and
//   the order on those alone), the first page's rows read again by their ids, and the same
//   window painting them.
// - Peak memory of the process (VmHWM, set back before each size), from asking for the
//   statement to its first page, and then ("all") with every row read and every page laid
//   out in the steps the window's event loop takes after the first page (25 ms each).
//   Goal: both under 300 MB at 1,000,000 positions. Beside them ("ready") the pages laid
//   out at the first page and ("step") the longest of those steps, for a reader: a step
//   overruns its deadline by what it does between two looks at the clock.
// - Layout of every page beside the floor of the same essential work: every row's
//   summed values read and added through the same route (the set's cells, Decimal), the
//   rows read whole before either. Goal: within 4x at every size.
// - The PDF of 100,000 positions. Goal: within 10 ms a page.
//
// Path and floor run in turn in the same process (paired, in turns which goes first), seven
// pairs each, timed by benchmain::Stopwatch; a figure is the minimum and median, a ratio the
// median of the pairs' ratios (the first page's has no goal of its own: its goals are
// absolute). `--fast` runs a twentieth of each size (CTest a fifth, at 1x and 4x); the goals
// are held by hand, at the full sizes. Under CTest, where neither a ratio of two kinds of work nor a
// time a user waits for holds on every machine, the run fails instead when the first page's
// or the layout's instructions stray from their record or grow faster than the positions (benchmain::Growth), or no
// page is painted. Exits 1 when a goal is missed. `--times=N` runs one size;
// `--path-only` runs the path alone, for a profiler.
#include "bench/benchmain.h"
#include "platform/core/appconfig.h"
#include "platform/core/clock.h"
#include "platform/core/heap.h"
#include "platform/db/connection.h"
#include "platform/report/report.h"
#include "printing/ui/dlgviewreport.h"
#include "printing/zestawieniedane.h"
#include "printing/zestawienierpt.h"
#include "printing/zestawienieszczegolypersist.h"
#include "schema/dbupdate.h"
#include "schema/templates.h"
#include "shell/global.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QPrintPreviewWidget>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <random>
#include <unordered_map>
#include <vector>

namespace {

const QString kTitle = QStringLiteral("Zestawienie szczegółowe");
const int kRuns = benchmain::runs(7);
constexpr int kDocuments = 4;
constexpr std::uint8_t kSort = 0;  // realisation date, the statement's first order
bool g_failed = false;

void goal(bool met, const char *what)
{
    if (!met) {
        std::fprintf(stderr, "GOAL MISSED: %s\n", what);
        g_failed = true;
    }
}

// --- the database

// One period whose statement prints `positions` rows; the id of its last document.
std::int64_t seedPeriod(db::Connection &c, int month, int positions)
{
    db::Transaction tx(c);
    db::Statement doc = c.prepare(QStringLiteral(
        "Insert Into T_RAPORTY (OkresRok, OkresTyp, OkresNumer, RozliczTyp, NumerDokumentu, RodzajWysylki, Status, "
        "IsRozliczPrzyrost, KodDuzedavivaa, Umowa) Values ('2026', 'M', ?, '', ?, ?, 1, 1, 'DOST1', 'UM/2026')"));
    db::Statement pos = c.prepare(QStringLiteral(
        "Insert Into T_RAPORTY_POZYCJE (RaportId, Pesel, Imie, Nazwisko, ZlecNumer, ZlecKod, ZlecData, ZlecIlosc, "
        "ZlecLimit, ZlecBrutto, ZlecRefundacja, ZlecDoplata, KodOddzialu, LpWniosku, IdPozKoryg, Aktywny) "
        "Values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'F1', ?, ?, ?)"));
    static const char *const names[][2] = {{"Małgorzata", "Wiśniewska"},
                                           {"Łukasz", "Żółtowski"},
                                           {"Grzegorz", "Brzęczyszczykiewicz"},
                                           {"Anna", "Nowak"}};
    std::mt19937 random(std::uint32_t(20260100 + month));
    std::vector<std::int64_t> alive;
    alive.reserve(std::size_t(positions));
    std::int64_t last = 0;
    int serial = 0;
    auto own = [&](std::int64_t raport) {
        const int i = serial++;
        const Currency brutto = Currency::fromRaw(1234500 + (i % 5000) * 100);
        const auto &name = names[i % 4];
        pos.bindAll({raport, QString::number(44051401359LL + i), QString::fromUtf8(name[0]), QString::fromUtf8(name[1]),
                     QStringLiteral("W/%1/2026").arg(i), QStringLiteral("A.%1").arg(i % 300),
                     Value(QDateTime(QDate(2026, month, 1 + i % 28), QTime(0, 0))), 1 + i % 3,
                     Value(Currency::fromRaw(1500000)), Value(brutto), Value(Currency::fromRaw(1000000)),
                     Value(brutto - Currency::fromRaw(1000000)), Value(Decimal(i)), Value(std::int64_t(0)),
                     QStringLiteral("1")});
        pos.execute();
        pos.reset();
        alive.push_back(c.lastInsertRowId());
    };
    for (int d = 1; d <= kDocuments; ++d) {
        doc.bindAll({QString::number(month), d, d == 1 ? QStringLiteral("S") : QStringLiteral("K")});
        doc.execute();
        doc.reset();
        last = c.lastInsertRowId();
        const int fresh = positions / kDocuments + (d == kDocuments ? positions % kDocuments : 0);
        const int corrections = d == 1 ? 0 : fresh / 10;
        for (int k = 0; k < corrections; ++k) {
            std::uniform_int_distribution<std::size_t> pick(0, alive.size() - 1);
            const std::size_t at = pick(random);
            const std::int64_t target = alive[at];
            alive[at] = alive.back();
            alive.pop_back();
            pos.bindAll({last, Value::null(), Value::null(), Value::null(), Value::null(), Value::null(), Value::null(),
                         Value::null(), Value::null(), Value::null(), Value::null(), Value::null(), Value::null(),
                         Value(target), Value::null()});
            pos.execute();
            pos.reset();
            own(last);  // the new version
        }
        for (int k = 0; k < fresh; ++k)
            own(last);
    }
    tx.commit();
    if (int(alive.size()) != positions) {
        std::fprintf(stderr, "seeded %d positions instead of %d\n", int(alive.size()), positions);
        std::exit(1);
    }
    return last;
}

bool makeDatabase(const QString &file)
{
    if (!Templates::copyTo(Templates::BranchTemplate, file))
        return false;
    Global::gDBConnection = db::Connection::open(file, AppConfig::databasePassword());
    QString msg;
    return DBUpdate().UpdateLocalDB(msg);
}

// --- the process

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

// Sets the peak back to what the process holds now; false where the kernel does not let it.
bool resetPeak()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    return f.open(QIODevice::WriteOnly) && f.write("5") == 1;
}

// --- the first page

// Notes the first paint of the viewer's page area.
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

// Shows the report in the preview window until its first page is painted (two minutes at
// the most).
void showFirstPage(report::Report &r, const QDeadlineTimer &t)
{
    printing::dlgViewReport w;
    w.Load(r, kTitle);
    PaintWatch watch;
    auto *viewer = w.findChild<QPrintPreviewWidget *>();
    for (QWidget *child : viewer->findChildren<QWidget *>())
        child->installEventFilter(&watch);
    w.show();
    while (!watch.painted && !t.hasExpired())
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    if (!watch.painted || viewer->pageCount() < 1) {
        std::fprintf(stderr, "no preview page painted\n");
        g_failed = true;
    }
}

// After the first page, as the window goes on: the peak memory then and once every row is
// read and laid out in the window's steps, and the longest step.
struct AfterFirst {
    double peakFirst = -1, peakAll = -1, longestStepMs = 0;
};

// From asking for the statement to its first page painted, into the path's side of
// `pairs` when it is given.
void pathRun(std::int64_t raport, benchmain::Pairs *pairs, int *pagesShown = nullptr, AfterFirst *after = nullptr)
{
    const benchmain::Stopwatch clock;
    std::unique_ptr<report::Report> r;
    QString msg;
    if (!ZestawienieSzczegolyRpt().ShowReportVer10(raport, QString(), QString(), kSort, r, msg)) {
        std::fprintf(stderr, "statement failed: %s\n", qPrintable(msg));
        std::exit(1);
    }
    showFirstPage(*r, QDeadlineTimer(120000));
    if (pairs)
        clock.stop(*pairs, true);
    if (pagesShown)
        *pagesShown = r->pagesReady();
    if (after) {
        after->peakFirst = statusMb("VmHWM");
        for (bool done = false; !done;) {
            QElapsedTimer step;
            step.start();
            done = r->layOutPages(-1, QDeadlineTimer(25));
            after->longestStepMs = std::max(after->longestStepMs, double(step.nsecsElapsed()) / 1e6);
        }
        after->peakAll = statusMb("VmHWM");
    }
}

// The least the first page needs, read with the statement's own key query on the same
// connection: per row its id, correction, flag and date (its stored text: it sorts as the
// date does); the merge and the order on those; the rows of the pages the preview paints
// first read again by id into a set of the statement's fields; the same window painting
// the same pages.
void floorRun(std::int64_t raport, int shownRows, benchmain::Pairs &pairs)
{
    const benchmain::Stopwatch clock(false);
    const std::optional<zestawienie::Naglowek> n = zestawienie::czytajNaglowek(raport);
    db::Connection &c = *Global::gDBConnection;
    struct Row {
        std::int64_t id;
        std::int64_t date;  // the stored text's digits: yyyyMMddHHmmss
        bool gone;
    };
    std::vector<Row> rows;
    std::unordered_map<std::int64_t, std::size_t> at;
    bool first = true;
    for (std::int64_t d : zestawienie::dokumentyOkresu(*n)) {
        db::Statement st = c.prepare(zestawienie::zapytanieKluczy(QString(), kSort));
        st.bindAll(zestawienie::parametryDokumentu(d, QString()));
        while (st.step()) {
            const std::int64_t id = st.value(zestawienie::kolId).integer();
            const std::int64_t koryg = st.value(zestawienie::kolKoryg).toInt64().value_or(0);
            if (koryg != 0) {
                if (auto it = at.find(koryg); it != at.end()) {
                    rows[it->second].gone = true;
                    at.erase(it);
                }
                continue;
            }
            // The first document keeps every row not switched off, the later ones their active rows.
            const std::optional<QByteArrayView> flag = st.textBytes(zestawienie::kolAktywny);
            if (first ? flag && *flag == QByteArrayView("0") : !flag || *flag != QByteArrayView("1"))
                continue;
            std::int64_t date = 0;
            // The stored text, through the cheapest read the connection has for a date column.
            for (QChar ch : st.valueAs(zestawienie::kolData, FieldType::Text).text())
                if (ch.isDigit())
                    date = date * 10 + ch.digitValue();
            at.emplace(id, rows.size());
            rows.push_back({id, date, false});
        }
        first = false;
    }
    std::vector<std::size_t> order;
    order.reserve(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (!rows[i].gone)
            order.push_back(i);
    const std::size_t shown = std::min(order.size(), std::size_t(shownRows));
    std::partial_sort(order.begin(), order.begin() + std::ptrdiff_t(shown), order.end(),
                      [&](std::size_t a, std::size_t b) {
                          return rows[a].date != rows[b].date ? rows[a].date < rows[b].date : rows[a].id < rows[b].id;
                      });
    Recordset page = ZestawienieSzczegolyPersist::PustyZestaw(true);
    db::Statement one = c.prepare(QStringLiteral("Select Pesel, Imie || ' ' || Nazwisko, Imie, ZlecNumer, ZlecData, "
                                                 "ZlecKod, ZlecIlosc, ZlecBrutto, ZlecRefundacja, ZlecDoplata, "
                                                 "ZlecLimit From T_RAPORTY_POZYCJE Where Id = ?"));
    for (std::size_t i = 0; i < shown; ++i) {
        one.bind(1, Value(rows[order[i]].id));
        if (one.step()) {
            Recordset::Row row;
            for (int col = 0; col < 11; ++col)
                row.push_back(one.value(col));
            page.appendRow(row);
        }
        one.reset();
    }
    report::Report r;
    if (!r.open(QStringLiteral(":/definitions/zs_v1.clr")))
        std::exit(1);
    r.setParameter(QStringLiteral("{?Okres}"), QStringLiteral("w miesiącu Styczeń 2026 r."));
    r.setData(page);
    showFirstPage(r, QDeadlineTimer(120000));
    clock.stop(pairs, false);
}

// --- the layout

void layoutRun(report::Report &r, const std::shared_ptr<const report::Rows> &rows, benchmain::Pairs &pairs)
{
    r.setRows(rows);  // laid out anew
    const benchmain::Stopwatch clock;
    r.pageCount();
    clock.stop(pairs, true);
}

// What the layout of this definition must do for every row: read the summed values from
// the rows the report holds and add them up as the footer shows them.
void sumsRun(const report::Rows &rows, benchmain::Pairs &pairs)
{
    const benchmain::Stopwatch clock(false);
    std::vector<int> columns;
    for (const char *f : {"Ilosc", "Brutto", "Refundacja", "Doplata"})
        columns.push_back(rows.fieldIndex(QLatin1String(f)));
    std::vector<Decimal> sums(columns.size());
    for (int r = 0; r < rows.count(); ++r)
        for (std::size_t s = 0; s < columns.size(); ++s) {
            const Value v = rows.value(r, columns[s]);
            if (v.isNumeric())
                sums[s] = sums[s] + *v.toDecimal();
        }
    if (sums[0].isZero() && rows.count() > 0)
        std::fprintf(stderr, "nothing summed\n");
    clock.stop(pairs, false);
}

struct Figure {
    double min = 0, median = 0;
};

// In milliseconds, from runs in seconds.
Figure figure(const std::vector<double> &v) { return {benchmain::minimum(v) * 1000, benchmain::median(v) * 1000}; }

// The layout's goal beside its floor, held by hand.
constexpr double kLayoutGoal = 4.0;

struct Size {
    int scale, positions;
    std::int64_t raport;
};

}  // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    dzclock::keepLocalZone();  // as the program does
    heap::keepFreedMemory();
    const std::vector<int> scales = benchmain::sizes(argc, argv);
    if (scales.empty())
        return 2;
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
    const bool fast = app.arguments().contains(QStringLiteral("--fast"));
    QTemporaryDir dir;
    qputenv("DUZEDAVIVA_HOME", QFile::encodeName(dir.path()));
    if (!makeDatabase(dir.filePath(QStringLiteral("baza.mdb")))) {
        std::fprintf(stderr, "cannot make the branch database\n");
        return 1;
    }
    // Under CTest a fifth: the first page's fixed work (the definition, the painting) is most
    // of it at a twentieth, where its growth would hide a quadratic part.
    const int base = fast ? (benchmain::underCTest() ? 20000 : 5000) : 100000;
    if (app.arguments().contains(QStringLiteral("--path-only"))) {
        // For a profiler: the path alone, ten times at the base size.
        const std::int64_t raport = seedPeriod(*Global::gDBConnection, 1, base);
        for (int i = 0; i < 10; ++i) {
            benchmain::Pairs one;
            pathRun(raport, &one);
            std::printf("%.1f ms\n", one.path.back() * 1000);
        }
        return g_failed ? 1 : 0;
    }
    std::vector<Size> sizes;
    QElapsedTimer seeding;
    seeding.start();
    for (int scale : scales)
        sizes.push_back({scale, base * scale, seedPeriod(*Global::gDBConnection, int(sizes.size()) + 1, base * scale)});
    int seeded = 0;
    for (const Size &s : sizes)
        seeded += s.positions;
    std::printf("Detail statement from the database (%d positions seeded in %.1f s; %s times, %d paired runs)\n",
                seeded, double(seeding.elapsed()) / 1000, benchmain::Pairs::clock(), kRuns);
    std::printf("%-5s %9s | %-23s | %-23s | %-11s | %-6s | %-21s | %s\n", "scale", "positions", "first page ms min/med",
                "floor ms min/med", "ratio med", "ready", "peak RSS MB first/all", "step ms");

    // Rows of the pages the preview paints first (its first block): the floor paints the same.
    int firstBlockRows = 0;
    {
        std::unique_ptr<report::Report> r;
        QString msg;
        ZestawienieSzczegolyRpt().ShowReportVer10(sizes.front().raport, QString(), QString(), kSort, r, msg);
        r->layOutPages(printing::dlgViewReport::PagesPerBlock);
        const report::Layout &lay = r->layout();
        for (int page = 0; page < std::min(lay.pagesReady(), printing::dlgViewReport::PagesPerBlock); ++page)
            for (const report::Placed &p : lay.pages[std::size_t(page)])
                firstBlockRows = std::max(firstBlockRows, p.row + 1);
    }

    struct Line {
        Size size;
        Figure path, floor;
        double ratio, peak, peakAll, step;
        int pages;
    };
    std::vector<Line> lines;
    benchmain::Growth firstPageGrowth("first page", 100000.0 / base);
    for (const Size &s : sizes) {
        benchmain::Pairs pairs;
        double peak = 0, peakAll = 0, step = 0;
        int pages = 0;
        for (int i = 0; i < kRuns; ++i) {
            for (int turn = 0; turn < 2; ++turn) {
                if ((turn == 0) == (i % 2 == 0)) {
                    floorRun(s.raport, firstBlockRows, pairs);
                    continue;
                }
                const bool peakKnown = resetPeak();
                AfterFirst after;
                pathRun(s.raport, &pairs, &pages, &after);
                peak = std::max(peak, peakKnown ? after.peakFirst : -1);
                peakAll = std::max(peakAll, peakKnown ? after.peakAll : -1);
                step = std::max(step, after.longestStepMs);
            }
        }
        Line l{s, figure(pairs.pathHeld()), figure(pairs.floorHeld()), pairs.ratio(), peak, peakAll, step, pages};
        std::printf("%4dx  %9d | %10.1f / %-10.1f | %10.1f / %-10.1f | %11.2f | %6d | %9.0f / %-9.0f | %.0f\n",
                    s.scale, s.positions, l.path.min, l.path.median, l.floor.min, l.floor.median, l.ratio, l.pages,
                    l.peak, l.peakAll, l.step);
        std::fflush(stdout);
        lines.push_back(l);
        goal(firstPageGrowth.add(s.scale, pairs), "first page's instructions within their record, at the real size and in their growth");
        if (!fast && !benchmain::underCTest()) {
            if (s.scale == 1)
                goal(l.path.median < 500, "first page painted within 0.5 s at 100,000 positions");
            if (s.scale == 10) {
                goal(l.path.median < 2000, "first page painted within 2 s at 1,000,000 positions");
                goal(l.peak < 300, "peak memory under 300 MB at 1,000,000 positions");
                goal(l.peakAll < 300, "peak memory under 300 MB at 1,000,000 positions, every row read");
            }
        }
    }
    for (const Line &l : lines)
        goal(benchmain::goalMet(l.ratio, benchmain::kNoGoal), "first page's ratio to its floor told");

    std::printf("\nLayout of every page beside its floor: the summed values read and added (goal: within 4x%s)\n",
                benchmain::underCTest() ? ", held by hand" : "");
    std::printf("%-5s %9s | %-23s | %-23s | %s\n", "scale", "positions", "layout ms min/med", "floor ms min/med",
                "ratio med");
    benchmain::Growth layoutGrowth("layout", 100000.0 / base);
    for (const Size &s : sizes) {
        std::shared_ptr<const report::Rows> rows;
        QString kod, umowa, rodzaj, okres, typ, msg;
        std::int32_t nr = 0;
        ZestawienieSzczegolyPersist().LoadRows(s.raport, QString(), kSort, rows, kod, umowa, nr, rodzaj, okres, typ,
                                               msg, false);
        rows->readMore(QDeadlineTimer(QDeadlineTimer::Forever));  // every row, before either clock
        report::Report r;
        r.open(QStringLiteral(":/definitions/zs_v1.clr"));
        benchmain::Pairs pairs;
        for (int i = 0; i < kRuns; ++i) {
            for (int turn = 0; turn < 2; ++turn) {
                if ((turn == 0) == (i % 2 == 0))
                    sumsRun(*rows, pairs);
                else
                    layoutRun(r, rows, pairs);
            }
        }
        const Figure a = figure(pairs.pathHeld()), b = figure(pairs.floorHeld());
        const double ratio = pairs.ratio();
        std::printf("%4dx  %9d | %10.1f / %-10.1f | %10.1f / %-10.1f | %.2f\n", s.scale, s.positions, a.min,
                    a.median, b.min, b.median, ratio);
        goal(benchmain::goalMet(ratio, kLayoutGoal), "layout within its goal beside its floor");
        goal(layoutGrowth.add(s.scale, pairs), "layout's instructions within their record, at the real size and in their growth");
    }

    {
        std::unique_ptr<report::Report> r;
        QString msg;
        ZestawienieSzczegolyRpt().ShowReportVer10(sizes.front().raport, QString(), QString(), kSort, r, msg);
        const int pages = r->pageCount();
        QTemporaryDir out;
        std::vector<double> wall, cpu;
        for (int i = 0; i < kRuns; ++i) {
            const benchmain::Stopwatch clock(false);
            if (!r->exportPdf(out.filePath(QStringLiteral("statement.pdf"))))
                goal(false, "PDF written");
            clock.stop(wall, cpu);
        }
        const Figure pdf = figure(wall);
        std::printf("\nPDF of %d positions, %d pages: %.0f / %.0f ms (min/med), %.2f ms a page (goal: under 10)\n",
                    sizes.front().positions, pages, pdf.min, pdf.median, pdf.min / pages);
        // A budget in wall time: a machine busy with other work breaks it whatever the code
        // does, so CTest's run prints it and only a run by hand at the base size holds it.
        if (!fast && !benchmain::underCTest() && sizes.front().scale == 1)
            goal(pdf.min / pages < 10, "PDF within 10 ms a page");
    }
    Global::gDBConnection.reset();
    return g_failed ? 1 : 0;
}
