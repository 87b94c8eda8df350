// Writing the newer payer message of a large report (20,000 rows, 1,000 of them
// corrections), beside the floor of a bare libxml2 text writer writing the very same
// bytes from values prepared in advance (checked byte for byte before anything is timed).
// The two are timed in pairs by the CPU time of the thread, so that other work on a busy
// machine counts against neither; the run fails when the median of the pairs' ratios is
// more than twice the floor (under CTest: more than half as much again as it is today).
#include "bench/benchmain.h"
#include "platform/xml/xmldocument.h"
#include "platform/value/currency.h"
#include "settings/ustawieniaprops.h"
#include "settlement_export/eksportramka.h"
#include "settlement_export/rozliczeniaeksport.h"
#include <QCoreApplication>
#include <algorithm>
#include <cstdio>
#include <benchmark/benchmark.h>
#include <libxml/xmlwriter.h>
#include <memory>
#include <string>
#include <ctime>
#include <utility>
#include <vector>

namespace {

constexpr int kRows = 20000;
constexpr int kCorrections = 1000;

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

Recordset positions()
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
    for (int r = 0; r < kRows; ++r) {
        if (r < kCorrections) {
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

// The message read back into a flat list of open / close steps.
void flatten(const xml::Node &n, std::vector<Element> &out)
{
    Element e;
    e.name = n.qualifiedName().toStdString();
    if (out.empty()) {
        // The reader keeps namespace declarations apart from the attributes.
        e.attributes.emplace_back("xmlns", RozliczeniaEksport::PrzestrzenCentrum.toStdString());
        e.attributes.emplace_back("xmlns:juv", RozliczeniaEksport::PrzestrzenPlatnika.toStdString());
    }
    for (const xml::Node::Attribute &a : n.attributes()) {
        const QString name = a.prefix.isEmpty() ? a.localName : a.prefix + QLatin1Char(':') + a.localName;
        e.attributes.emplace_back(name.toStdString(), a.value.toStdString());
    }
    e.depthAfter = 0;
    out.push_back(std::move(e));
    for (const xml::Node &c : n.childElements())
        flatten(c, out);
    out.push_back({std::string(), {}, -1});  // close
}

// The floor: libxml2 alone, nothing to format.
QByteArray writeBare(const std::vector<Element> &steps)
{
    xmlBufferPtr buf = xmlBufferCreate();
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

struct Fixture {
    Recordset nag = header();
    Recordset poz = positions();
    ustawieniaProps settings;
    std::vector<Element> steps;
    QByteArray expected;

    Fixture()
    {
        settings.setidInstalacji(QStringLiteral("{00000000-0000-0000-0000-00000000000A}"));
        settings.setJuvInfoKontakt(QStringLiteral("Jan Kowalski"));
        expected = writeMessage();
        const std::optional<xml::Document> doc = xml::Document::parseMemory(expected);
        if (doc)
            flatten(doc->root(), steps);
    }
    QByteArray writeMessage()
    {
        RozliczeniaEksport e;
        QByteArray out;
        QString msg;
        eksport::writeQrtek(e, nag, poz, settings, 7, out, msg);
        return out;
    }
};

Fixture &fixture()
{
    static Fixture f;
    return f;
}

void BM_QrtekFloor(benchmark::State &state)
{
    Fixture &f = fixture();
    for (auto _ : state)
        benchmark::DoNotOptimize(writeBare(f.steps));
    state.counters["rows"] = kRows;
}

void BM_QrtekMessage(benchmark::State &state)
{
    Fixture &f = fixture();
    for (auto _ : state)
        benchmark::DoNotOptimize(f.writeMessage());
    state.counters["rows"] = kRows;
}

BENCHMARK(BM_QrtekFloor)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_QrtekMessage)->Unit(benchmark::kMillisecond)->UseRealTime();

// CPU time of this thread: other work on a busy machine does not count against either side.
qint64 cpuNanos()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// Runs of each taken in pairs, in turns which goes first; the median of the pairs' ratios.
double pairedRatio(Fixture &f, qint64 &floorMedian, qint64 &messageMedian)
{
    std::vector<double> floors, messages;
    for (int i = 0; i < 9; ++i) {
        for (int turn = 0; turn < 2; ++turn) {
            const qint64 t = cpuNanos();
            if ((turn == 0) == (i % 2 == 0)) {
                benchmark::DoNotOptimize(writeBare(f.steps));
                floors.push_back(double(cpuNanos() - t));
            } else {
                benchmark::DoNotOptimize(f.writeMessage());
                messages.push_back(double(cpuNanos() - t));
            }
        }
    }
    floorMedian = qint64(benchmain::median(floors));
    messageMedian = qint64(benchmain::median(messages));
    return benchmain::pairedRatio(messages, floors);
}

// The paired ratio the message shows today: CTest holds it to half as
// much again (benchmain::ratioBound).
constexpr double kGoal = 2.0, kUsual = 2.0;

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    Fixture &f = fixture();
    if (f.steps.empty() || writeBare(f.steps) != f.expected) {
        fprintf(stderr, "the floor does not write the same bytes as the message\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    qint64 floor = 0, message = 0;
    const double ratio = pairedRatio(f, floor, message);
    const double bound = benchmain::ratioBound(kGoal, kUsual);
    printf("QRTEK message of %d rows: %.1f ms, floor %.1f ms (medians of thread CPU time), ratio %.2f (bound %.2f)\n",
           kRows, message / 1e6, floor / 1e6, ratio, bound);
    return ratio <= bound ? 0 : 1;
}
