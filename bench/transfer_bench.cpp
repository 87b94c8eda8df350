// The orders transfer of a large month: 20,000 orders with 3 positions each sent as a
// PXD message and taken in by another installation. Each is measured beside a floor of
// the same run: the export beside a bare xmlTextWriter writing the same elements from
// memory, the import beside bare inserts of the same rows in one transaction. The run
// fails when the export takes 3 s or more, the import 6 s or more, or either more than
// four times its floor.
#include "orders_transfer/wnioskieksport.h"
#include "orders_transfer/wnioskiimport.h"
#include "platform/core/appconfig.h"
#include "platform/core/clock.h"
#include "platform/db/connection.h"
#include "platform/xml/xmldocument.h"
#include "schema/dbupdate.h"
#include "schema/templates.h"
#include "settings/ustawienia.h"
#include "shell/global.h"
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <libxml/xmlwriter.h>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kOrders = 20000;
constexpr int kPositions = 3;

QTemporaryDir *gDir = nullptr;
QByteArray gMessage;          // the exported message, the import's input
std::map<std::string, double> gSeconds;

QString file(const char *name)
{
    return gDir->filePath(QString::fromLatin1(name));
}

std::shared_ptr<db::Connection> openMigrated(const QString &path)
{
    if (!Templates::copyTo(Templates::BranchTemplate, path))
        return nullptr;
    Global::gDBConnection = db::Connection::open(path, AppConfig::databasePassword());
    QString msg;
    if (!DBUpdate().UpdateLocalDB(msg))
        return nullptr;
    return Global::gDBConnection;
}

void settings(db::Connection &c, const QString &kod, const QString &inst)
{
    std::shared_ptr<ustawieniaProps> props;
    QString msg;
    ustawienia::Load(props, msg);
    if (props && props->IsEmpty()) {
        props->setKodOddzialu(kod);
        ustawienia::Save(props, msg);
    }
    c.execute(QStringLiteral("Update T_USTAWIENIA Set KodDuzedavivaa = 'P', KodOddzialu = ?, IdInstalacji = ?"),
              {kod, inst});
}

// The sender: the month of branch 01.
bool makeSender()
{
    auto c = openMigrated(file("a.mdb"));
    if (!c)
        return false;
    settings(*c, QStringLiteral("01"), QStringLiteral("{INST-A}"));
    db::Transaction tx(*c);
    auto order = c->prepare(QStringLiteral(
        "Insert Into T_WNIOSKI (Data, Pesel, Nazwisko, Imie, Uprawnienie, AdrKod, AdrUlica, AdrMiasto, ZlecRodzaj, "
        "ZlecNumer, KodOddzialu, Aktywny, ZlecTyp, InsUser, InsData, DataOd, KodSchorzenia, DataZlecenia, LpWniosku, "
        "IdRaport, KodUmowy, IdInstalacji) Values (?, ?, ?, 'JAN', 'U', '00-950', 'DŁUGA 5', 'ŁÓDŹ', 'Z', ?, '01', '1', "
        "'S', 'anna', ?, ?, 'M17', ?, ?, 0, 'UM-2009', '{INST-A}')"));
    auto pos = c->prepare(QStringLiteral(
        "Insert Into T_WNIOSKI_POZYCJE (IdWniosku, Kod, Ilosc, [Limit], Brutto, Refundacja, Doplata, Aktywny, "
        "Karencja, OkresVivediziradeOd, OkresVivediziradeDlugosc, Umiejscowienie, KodSwiadczenia, IdProdHandl) "
        "Values (?, ?, 1, ?, ?, ?, ?, '1', '2010-03-01 00:00:00', '200903', 3, 'L', '12345', 777)"));
    for (int i = 0; i < kOrders; ++i) {
        const QDate d(2009, 3, 1 + i % 28);
        order.bindAll({Value(d), QStringLiteral("800101%1").arg(i % 100000, 5, 10, QLatin1Char('0')),
                       QStringLiteral("KOWALSKI-%1").arg(i), QStringLiteral("DOK/%1").arg(i),
                       Value(QDateTime(d, QTime(14, 5, 9))), Value(d), Value(d), Value(Decimal(i + 1))});
        order.execute();
        order.reset();
        const qint64 id = c->lastInsertRowId();
        for (int p = 0; p < kPositions; ++p) {
            pos.bindAll({Value(std::int64_t(id)), QStringLiteral("P%1").arg(p), Value(Currency::fromWhole(100)),
                         Value(Currency::fromWhole(90)), Value(Currency::fromWhole(80)),
                         Value(Currency::fromWhole(10))});
            pos.execute();
            pos.reset();
        }
    }
    tx.commit();
    return true;
}

// The receiver before any import; each import starts from a fresh copy of it.
bool makeReceiver()
{
    auto c = openMigrated(file("b0.mdb"));
    if (!c)
        return false;
    settings(*c, QStringLiteral("02"), QStringLiteral("{INST-B}"));
    c->execute(QStringLiteral("Insert Into T_Oddzialy (Kod, Nazwa, Aktywny) Values ('01', 'Filia Jeden', 1)"));
    Global::gDBConnection.reset();
    return true;
}

void useFreshReceiver()
{
    Global::gDBConnection.reset();
    QFile::remove(file("b.mdb"));
    QFile::copy(file("b0.mdb"), file("b.mdb"));
    Global::gDBConnection = db::Connection::open(file("b.mdb"), AppConfig::databasePassword());
}

void BM_Export(benchmark::State &state)
{
    Global::gDBConnection = db::Connection::open(file("a.mdb"), AppConfig::databasePassword());
    for (auto _ : state) {
        wnioskiEksport e;
        std::int32_t nr = 0;
        QString fileName, msg;
        QByteArray bytes;
        if (!e.Eksport2XML(QDate(2009, 3, 1), QDate(2009, 3, 31), QStringLiteral("01"), nr, fileName, bytes, msg)) {
            state.SkipWithError(msg.toStdString().c_str());
            return;
        }
        gMessage = bytes;
    }
}

// The floor of the export: the elements and attributes of the same message, held in
// memory, written by a bare xmlTextWriter.
struct Element {
    std::string name;
    std::vector<std::pair<std::string, std::string>> attributes;
    std::vector<Element> children;
};

Element toElement(const xml::Node &n)
{
    Element e{n.localName().toStdString(), {}, {}};
    for (const auto &a : n.attributes())
        e.attributes.emplace_back(a.localName.toStdString(), a.value.toStdString());
    for (const xml::Node &c : n.childElements())
        e.children.push_back(toElement(c));
    return e;
}

void write(xmlTextWriterPtr w, const Element &e)
{
    xmlTextWriterStartElement(w, reinterpret_cast<const xmlChar *>(e.name.c_str()));
    for (const auto &[k, v] : e.attributes)
        xmlTextWriterWriteAttribute(w, reinterpret_cast<const xmlChar *>(k.c_str()),
                                    reinterpret_cast<const xmlChar *>(v.c_str()));
    for (const Element &c : e.children)
        write(w, c);
    xmlTextWriterEndElement(w);
}

void BM_ExportFloor(benchmark::State &state)
{
    const auto doc = xml::Document::parseMemory(gMessage);
    if (!doc) {
        state.SkipWithError("no message");
        return;
    }
    const Element root = toElement(doc->root());
    for (auto _ : state) {
        xmlBufferPtr buffer = xmlBufferCreate();
        xmlTextWriterPtr w = xmlNewTextWriterMemory(buffer, 0);
        xmlTextWriterSetIndent(w, 1);
        xmlTextWriterStartDocument(w, "1.0", "Windows-1250", "yes");
        write(w, root);
        xmlTextWriterEndDocument(w);
        xmlFreeTextWriter(w);
        benchmark::DoNotOptimize(xmlBufferLength(buffer));
        xmlBufferFree(buffer);
    }
}

void BM_Import(benchmark::State &state)
{
    QFile f(file("pxd.xml"));
    if (!f.open(QIODevice::WriteOnly) || f.write(gMessage) != gMessage.size()) {
        state.SkipWithError("cannot write the message");
        return;
    }
    f.close();
    for (auto _ : state) {
        state.PauseTiming();
        useFreshReceiver();
        state.ResumeTiming();
        WnioskiImport imp;
        QString msg;
        if (!imp.ImportXML(file("pxd.xml"), QStringLiteral("01"), msg)) {
            state.SkipWithError(msg.toStdString().c_str());
            return;
        }
    }
}

// The floor of the import: the same rows inserted bare, in one transaction.
void BM_ImportFloor(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        useFreshReceiver();
        state.ResumeTiming();
        db::Connection &c = *Global::gDBConnection;
        db::Transaction tx(c);
        auto order = c.prepare(QStringLiteral(
            "Insert Into T_WNIOSKI (Data, Pesel, Nazwisko, Imie, Uprawnienie, AdrKod, AdrUlica, AdrMiasto, "
            "ZlecRodzaj, ZlecNumer, KodOddzialu, Aktywny, ZlecTyp, InsUser, InsData, DataOd, KodSchorzenia, "
            "DataZlecenia, LpWniosku, IdRaport, KodUmowy, IdInstalacji, IdOryg) "
            "Values (?, ?, ?, 'JAN', 'U', '00-950', 'DŁUGA 5', 'ŁÓDŹ', 'Z', ?, '01', '1', 'S', 'anna', ?, ?, 'M17', ?, "
            "?, 0, 'UM-2009', '{INST-A}', ?)"));
        auto pos = c.prepare(QStringLiteral(
            "Insert Into T_WNIOSKI_POZYCJE (IdWniosku, Kod, Ilosc, [Limit], Brutto, Refundacja, Doplata, Aktywny, "
            "Karencja, OkresVivediziradeOd, OkresVivediziradeDlugosc, Umiejscowienie, KodSwiadczenia, IdProdHandl) "
            "Values (?, ?, 1, ?, ?, ?, ?, '1', '2010-03-01 00:00:00', '200903', 3, 'L', '12345', 777)"));
        for (int i = 0; i < kOrders; ++i) {
            const QDate d(2009, 3, 1 + i % 28);
            order.bindAll({Value(d), QStringLiteral("800101%1").arg(i % 100000, 5, 10, QLatin1Char('0')),
                           QStringLiteral("KOWALSKI-%1").arg(i), QStringLiteral("DOK/%1").arg(i),
                           Value(QDateTime(d, QTime(14, 5, 9))), Value(d), Value(d), Value(Decimal(i + 1)),
                           QStringLiteral("01%1").arg(i + 1)});
            order.execute();
            order.reset();
            const qint64 id = c.lastInsertRowId();
            for (int p = 0; p < kPositions; ++p) {
                pos.bindAll({Value(std::int64_t(id)), QStringLiteral("P%1").arg(p), Value(Currency::fromWhole(100)),
                             Value(Currency::fromWhole(90)), Value(Currency::fromWhole(80)),
                             Value(Currency::fromWhole(10))});
                pos.execute();
                pos.reset();
            }
        }
        tx.commit();
    }
}

// Keeps the best real time of each benchmark over its repetitions: on a shared machine
// the best run is the one least disturbed, for the operation and its floor alike.
class Recorder : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &r : runs) {
            if (r.error_occurred || r.iterations <= 0 || r.run_type != Run::RT_Iteration)
                continue;
            const double t = r.real_accumulated_time / double(r.iterations);
            auto [it, fresh] = gSeconds.emplace(r.run_name.function_name, t);
            if (!fresh && t < it->second)
                it->second = t;
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

BENCHMARK(BM_Export)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3);
BENCHMARK(BM_ExportFloor)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3);
BENCHMARK(BM_Import)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3);
BENCHMARK(BM_ImportFloor)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3);

bool within(const char *name, const char *floor, double limit)
{
    if (!gSeconds.count(name) || !gSeconds.count(floor)) {
        std::fprintf(stderr, "%s or %s did not run\n", name, floor);
        return false;
    }
    const double t = gSeconds[name], f = gSeconds[floor];
    const bool ok = t < limit && t <= 4 * f;
    std::fprintf(stderr, "%s: %.3f s, floor %.3f s (%.1fx), limit %.1f s: %s\n", name, t, f, t / f, limit,
                 ok ? "ok" : "TOO SLOW");
    return ok;
}

}  // namespace

int main(int argc, char **argv)
{
    dzclock::keepLocalZone();  // as the program does
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    gDir = &dir;
    qputenv("DUZEDAVIVA_HOME", QFile::encodeName(dir.path()));
    if (!makeReceiver() || !makeSender()) {
        std::fprintf(stderr, "cannot make the databases\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    Recorder reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    Global::gDBConnection.reset();
    const bool ok = within("BM_Export", "BM_ExportFloor", 3.0) & within("BM_Import", "BM_ImportFloor", 6.0);
    return ok ? 0 : 1;
}
