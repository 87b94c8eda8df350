// Writing the newer payer message of a large report (20,000 rows, 1,000 of them
// corrections) and of four and ten times one, beside the floor of a bare libxml2 text
// writer writing the very same bytes from values prepared in advance (checked byte for
// byte before anything is timed). The two are timed with benchmain::Stopwatch in nine
// pairs a size, in turns which goes first, and compared in the CPU time of the thread, so
// that other work on a busy machine counts against neither; by hand the run fails when the
// median of the pairs' ratios is more than twice the floor at any size, under CTest when
// the message's instructions stray from their record or grow faster than its rows (benchmain::Growth). Google Benchmark
// also times each of the two alone, for its own table. By hand it runs the three sizes,
// each made once before its clocks start, and prints a line for each; `--times=N` runs one
// size alone: CTest runs `--times=1,4`, at a fifth of the rows.
#include "bench/benchmain.h"
#include "platform/value/currency.h"
#include "settings/ustawieniaprops.h"
#include "settlement_export/eksportramka.h"
#include "settlement_export/rozliczeniaeksport.h"
#include <QCoreApplication>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <libxml/xmlreader.h>
#include <libxml/xmlwriter.h>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// Under CTest, whose run valgrind counts some fifty times slower, a fifth.
const int kBaseRows = benchmain::underCTest() ? 4000 : 20000;
const int kBaseCorrections = kBaseRows / 20;
bool g_failed = false;

Recordset header()
{
    Recordset rs({{QStringLiteral("OddzialJuv"), FieldType::Integer}, {QStringLiteral("KodDuzedavivaa"), FieldType::Text},
                  {QStringLiteral("IdInstalacji"), FieldType::Text}, {QStringLiteral("Umowa"), FieldType::Text},
                  {QStringLiteral("OkresRok"), FieldType::Text}, {QStringLiteral("OkresNumer"), FieldType::Text},
                  {QStringLiteral("NumerDokumentu"), FieldType::Integer}, {QStringLiteral("NumerWysylki"), FieldType::Integer},
                  {QStringLiteral("RozliczTyp"), FieldType::Text}, {QStringLiteral("IdDokRozl"), FieldType::Text},
                  {QStringLiteral("NrDokFin"), FieldType::Text}});
    rs.appendRow({Value(7), QStringLiteral("ABC"), QStringLiteral("{00000000-0000-0000-0000-00000000000A}"),
                  QStringLiteral("U-2008"), QStringLiteral("2008"), QStringLiteral("3"), Value(2), Value(1),
                  QStringLiteral("S"), QStringLiteral("DR-1"), QStringLiteral("FV/1/2008")});
    return rs;
}

Recordset positions(int rows, int corrections)
{
    auto t = [](const char *n) { return Field{QString::fromLatin1(n), FieldType::Text}; };
    auto i = [](const char *n) { return Field{QString::fromLatin1(n), FieldType::Integer}; };
    auto d = [](const char *n) { return Field{QString::fromLatin1(n), FieldType::Date}; };
    auto m = [](const char *n) { return Field{QString::fromLatin1(n), FieldType::Currency}; };
    Recordset rs({i("Id"), t("Rodzaj"), t("Pesel"), t("KodSrodka"), d("Data"), {QStringLiteral("Ilosc"), FieldType::Decimal},
                  m("Refundacja"), m("Doplata"), t("ZlecNumer"), t("Uprawnienie"), t("OkresVivediziradeOd"),
                  i("OkresVivediziradeDlugosc"), t("Umiejscowienie"), t("KodSwiadczenia"), d("DataZlecenia"), d("DataOd"),
                  t("KodSchorzenia"), t("KodWGRozp"), t("IdInstalacji"), t("MiejsceWydania"),
                  {QStringLiteral("LpWniosku"), FieldType::Decimal}, i("IdPozKoryg"), i("IdProdHandl")});
    const char *upraw[] = {"IB", "", "OB", "U"};
    const char *place[] = {"L", "P", "N", ""};
    for (int r = 0; r < rows; ++r) {
        if (r < corrections) {
            Recordset::Row row(rs.fields().size());
            row[0] = Value(r + 1);
            row[18] = QString();
            row[21] = Value(100000 + r);
            rs.appendRow(std::move(row));
            continue;
        }
        const QDateTime day(QDate(2008, 3, 1 + r % 28), QTime(0, 0));
        rs.appendRow({Value(r + 1), QString::fromLatin1(r % 5 ? "Z" : "K"), QStringLiteral("8001011%1").arg(r % 10000, 4, 10, QLatin1Char('0')),
                      QStringLiteral("P%1").arg(r % 300), Value(day), Value(Decimal(1 + r % 3)),
                      Value(*Currency::parse(QStringLiteral("%1.%2").arg(100 + r % 900).arg(r % 100))),
                      Value(*Currency::parse(QStringLiteral("%1.5").arg(r % 40))),
                      QStringLiteral("Z/%1/2008").arg(r), QString::fromLatin1(upraw[r % 4]),
                      r % 3 ? QStringLiteral("200803") : QString(), Value(r % 12), QString::fromLatin1(place[r % 4]),
                      QStringLiteral("40.18"), Value(day.addDays(-10)), Value(day), QStringLiteral("M16"),
                      QStringLiteral("K-%1").arg(r % 300), r % 7 ? QString() : QStringLiteral("{00000000-0000-0000-0000-0000000000B2}"),
                      QStringLiteral("F%1").arg(r % 4), Value(Decimal(r)), Value(0), Value(r % 2 ? 0 : 555)});
    }
    return rs;
}

// What the floor writes: every element with its attributes in order, as UTF-8.
struct Element {
    std::string name;
    std::vector<std::pair<std::string, std::string>> attributes;
    int depthAfter;  // elements to close after this one is opened
};

// The message read back into a flat list of open / close steps, attributes (namespace
// declarations among them) in the order written. Read as a stream: a tree of the message
// at ten times the base size would hold some ten million nodes, over a gigabyte.
std::vector<Element> flatten(const QByteArray &message)
{
    std::vector<Element> out;
    using Reader = std::unique_ptr<xmlTextReader, void (*)(xmlTextReaderPtr)>;
    const Reader r(xmlReaderForMemory(message.constData(), int(message.size()), nullptr, nullptr,
                                      XML_PARSE_NONET | XML_PARSE_NOWARNING | XML_PARSE_NOERROR),
                   xmlFreeTextReader);
    const auto text = [](const xmlChar *s) { return std::string(reinterpret_cast<const char *>(s)); };
    int read = r ? xmlTextReaderRead(r.get()) : -1;
    for (; read == 1; read = xmlTextReaderRead(r.get())) {
        const int type = xmlTextReaderNodeType(r.get());
        if (type == XML_READER_TYPE_END_ELEMENT) {
            out.push_back({std::string(), {}, -1});
            continue;
        }
        if (type != XML_READER_TYPE_ELEMENT)
            continue;
        const bool empty = xmlTextReaderIsEmptyElement(r.get()) == 1;
        Element e{text(xmlTextReaderConstName(r.get())), {}, 0};
        for (int a = xmlTextReaderMoveToFirstAttribute(r.get()); a == 1; a = xmlTextReaderMoveToNextAttribute(r.get()))
            e.attributes.emplace_back(text(xmlTextReaderConstName(r.get())), text(xmlTextReaderConstValue(r.get())));
        xmlTextReaderMoveToElement(r.get());
        out.push_back(std::move(e));
        if (empty)
            out.push_back({std::string(), {}, -1});
    }
    if (read != 0)
        out.clear();  // not read to its end: the byte check fails
    return out;
}

// The floor: libxml2 alone, nothing to format, into a buffer made at once as large as the
// `bytes` it will hold (known in advance like everything it writes). Grown by each piece the
// writer hands over, as libxml2 grows it by default, it was copied or moved over and over:
// that took more than the writing at four times the base size, and the more, the larger.
QByteArray writeBare(const std::vector<Element> &steps, qsizetype bytes)
{
    xmlBufferPtr buf = xmlBufferCreateSize(std::size_t(bytes) + 64);
    xmlTextWriterPtr w = xmlNewTextWriterMemory(buf, 0);
    xmlTextWriterSetIndent(w, 1);
    xmlTextWriterSetIndentString(w, BAD_CAST "\t");
    xmlTextWriterStartDocument(w, "1.0", "Windows-1250", "yes");
    for (const Element &e : steps) {
        if (e.depthAfter < 0) {
            xmlTextWriterEndElement(w);
            continue;
        }
        xmlTextWriterStartElement(w, BAD_CAST e.name.c_str());
        for (const auto &[name, value] : e.attributes)
            xmlTextWriterWriteAttribute(w, BAD_CAST name.c_str(), BAD_CAST value.c_str());
    }
    xmlTextWriterEndDocument(w);
    xmlFreeTextWriter(w);
    QByteArray out(reinterpret_cast<const char *>(xmlBufferContent(buf)), xmlBufferLength(buf));
    xmlBufferFree(buf);
    return out;
}

// One size's report, its message and the floor's steps to write the same bytes.
struct Fixture {
    const int times;
    const int rows;
    Recordset nag = header();
    Recordset poz;
    ustawieniaProps settings;
    std::vector<Element> steps;
    QByteArray expected;

    explicit Fixture(int t) : times(t), rows(kBaseRows * t), poz(positions(rows, kBaseCorrections * t))
    {
        settings.setidInstalacji(QStringLiteral("{00000000-0000-0000-0000-00000000000A}"));
        settings.setJuvInfoKontakt(QStringLiteral("Jan Kowalski"));
        expected = writeMessage();
        steps = flatten(expected);
    }
    QByteArray writeMessage()
    {
        RozliczeniaEksport e;
        QByteArray out;
        QString msg;
        eksport::writeQrtek(e, nag, poz, settings, 7, out, msg);
        return out;
    }
    bool floorWritesTheSame() const { return !steps.empty() && writeBare(steps, expected.size()) == expected; }
};

// The size the benchmark asks for, made when its first benchmark starts (the one before
// it freed first) and kept for the others; null, the benchmark failed, when the floor
// would write other bytes than the message.
Fixture *fixture(benchmark::State &state)
{
    static std::unique_ptr<Fixture> current;
    static bool same = false;
    const int times = int(state.range(0));
    if (!current || current->times != times) {
        current.reset();
        current = std::make_unique<Fixture>(times);
        same = current->floorWritesTheSame();
    }
    if (same)
        return current.get();
    state.SkipWithError("the floor does not write the same bytes as the message");
    g_failed = true;
    return nullptr;
}

void BM_QrtekFloor(benchmark::State &state)
{
    Fixture *f = fixture(state);
    if (!f)
        return;
    for (auto _ : state)
        benchmark::DoNotOptimize(writeBare(f->steps, f->expected.size()));
    state.counters["rows"] = f->rows;
}

void BM_QrtekMessage(benchmark::State &state)
{
    Fixture *f = fixture(state);
    if (!f)
        return;
    for (auto _ : state)
        benchmark::DoNotOptimize(f->writeMessage());
    state.counters["rows"] = f->rows;
}

// The goal of the message's paired ratio, held by hand.
constexpr double kGoal = 2.0;
double g_ratioAt1x = 0;

// Each iteration one pair, in turns which goes first.
void BM_QrtekPaired(benchmark::State &state)
{
    Fixture *f = fixture(state);
    if (!f)
        return;
    benchmain::Pairs pairs;
    int run = 0;
    for (auto _ : state) {
        const bool floorFirst = run++ % 2 == 0;
        for (int turn = 0; turn < 2; ++turn) {
            const bool floor = (turn == 0) == floorFirst;
            const benchmain::Stopwatch clock(!floor);
            if (floor)
                benchmark::DoNotOptimize(writeBare(f->steps, f->expected.size()));
            else
                benchmark::DoNotOptimize(f->writeMessage());
            clock.stop(pairs, !floor);
        }
        state.SetIterationTime(pairs.pathCpu.back());
    }
    const double ratio = pairs.cpuRatio();
    if (f->times == 1)
        g_ratioAt1x = ratio;
    const bool met = benchmain::goalMet(ratio, kGoal);
    const QString goal = benchmain::underCTest() ? QStringLiteral("growth") : QString::asprintf("ratio <= %.2f", kGoal);
    benchmain::printSize("QRTEK", f->times, QByteArray::number(f->rows).append(" rows").constData(), "CPU",
                         pairs.pathCpu, pairs.floorCpu, ratio, g_ratioAt1x, goal.toUtf8().constData(), met);
    static benchmain::Growth growth("QRTEK", 20000.0 / kBaseRows);
    state.counters["rows"] = f->rows;
    state.counters["ratio_to_floor"] = ratio;
    if (!growth.add(f->times, pairs) || !met) {
        state.SkipWithError("the message is over its goal to the floor, or its time grows faster than its rows");
        g_failed = true;
    }
}

}  // namespace

int main(int argc, char **argv)
{
    const std::vector<int> sizes = benchmain::sizes(argc, argv);
    if (sizes.empty())
        return 2;
    QCoreApplication app(argc, argv);
    // Size by size, so that each is made once and freed before the next.
    for (const int times : sizes) {
        if (!benchmain::underCTest()) {  // Google Benchmark's own table, of times alone
            benchmark::RegisterBenchmark("BM_QrtekFloor", BM_QrtekFloor)
                ->Arg(times)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
            benchmark::RegisterBenchmark("BM_QrtekMessage", BM_QrtekMessage)
                ->Arg(times)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
        }
        benchmain::timedByHand("BM_QrtekPaired", BM_QrtekPaired, benchmain::runs(9))->Arg(times);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return g_failed ? 1 : 0;
}
