// The orders transfer of a large month and of four and ten times one: N orders with 3
// positions each (N = 20,000; --fast: 2,000) sent as a PXD message and taken in by
// another installation. Every figure is measured beside its floor in the same run, the
// two taken one right after the other (in turns which goes first), at least five times;
// min and median of each are printed with the ratio: the median of the ratios of the
// pairs, so that one lucky run of either does not decide it:
//   - export: wnioskiEksport::Eksport2XML beside a bare xmlTextWriter writing the same
//     elements from memory (checked to write the very same bytes);
//   - import: what the orders window runs for a chosen file - CheckXMLHead, the sender
//     and the range check, ImportXML - beside bare inserts of the same rows in one
//     transaction, on the same fresh copy with the page cache the import sets; once with
//     the settings of a fresh database (numbers mandatory from 2007-06-01, no branch
//     ranges: this database numbers the orders) and once with branch ranges (the numbers
//     come from the file);
//   - the import's peak memory, in a process of its own.
// Goals, held by hand: each path within four times its floor at every size and linear to
// ten times (its ratio at the largest size within 1.5 times that at the smallest), the
// import of N orders under 6 s. Held by hand and under CTest alike: the import's peak
// memory under 100 MB, which no machine moves. Under CTest, where a ratio of two kinds of
// work moves with the machine, each path's instructions must grow no faster than the
// orders (benchmain::Growth) instead. Options: --fast, --orders=N, --runs=N (at least 5),
// --export-only, --times=N (one size; benchmain::sizes). CTest runs --fast --times=1,4: a
// fortieth of the sizes, at 1x and 4x.
#include "bench/benchmain.h"
#include "orders_transfer/wnioskieksport.h"
#include "orders_transfer/wnioskiimport.h"
#include "platform/core/appconfig.h"
#include "platform/core/clock.h"
#include "platform/core/heap.h"
#include "platform/db/bulkcache.h"
#include "platform/db/connection.h"
#include "platform/xml/xmldocument.h"
#include "schema/dbupdate.h"
#include "schema/templates.h"
#include "settings/ustawienia.h"
#include "shell/global.h"
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <libxml/xmlwriter.h>
#include <limits>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char **environ;

namespace {

constexpr int kPositions = 3;
const QDate kKomunikat21(2007, 6, 1);  // as a fresh database holds it
// The page cache the import sets for its writes (orders_transfer/wnioskiimport_zapis.cpp):
// the floor of the import writes with the same.
constexpr qint64 kImportCacheKib = 48 * 1024;
QTemporaryDir *gDir = nullptr;

QString file(const QString &name) { return gDir->filePath(name); }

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

void settings(db::Connection &c, const QString &kod, const QString &inst, int zakresy)
{
    std::shared_ptr<ustawieniaProps> props;
    QString msg;
    ustawienia::Load(props, msg);
    if (props && props->IsEmpty()) {
        props->setKodOddzialu(kod);
        ustawienia::Save(props, msg);
    }
    c.execute(QStringLiteral("Update T_USTAWIENIA Set KodDuzedavivaa = 'P', KodOddzialu = ?, IdInstalacji = ?, "
                             "UzywajZakresowPrzyGeneracjiLp = ?"),
              {kod, inst, zakresy});
}

const char *kOrderColumns =
    "Insert Into T_WNIOSKI (Data, Pesel, Nazwisko, Imie, Uprawnienie, AdrKod, AdrUlica, AdrMiasto, ZlecRodzaj, "
    "ZlecNumer, KodOddzialu, Aktywny, ZlecTyp, InsUser, InsData, DataOd, KodSchorzenia, DataZlecenia, LpWniosku, "
    "IdRaport, KodUmowy, IdInstalacji, IdOryg) Values (?, ?, ?, 'JAN', 'U', '00-950', 'DŁUGA 5', 'ŁÓDŹ', 'Z', ?, "
    "'01', '1', 'S', 'anna', ?, ?, 'M17', ?, ?, 0, 'UM-2009', '{INST-A}', ?)";
const char *kPositionColumns =
    "Insert Into T_WNIOSKI_POZYCJE (IdWniosku, Kod, Ilosc, [Limit], Brutto, Refundacja, Doplata, Aktywny, "
    "Karencja, OkresVivediziradeOd, OkresVivediziradeDlugosc, Umiejscowienie, KodSwiadczenia, IdProdHandl) "
    "Values (?, ?, 1, ?, ?, ?, ?, '1', '2010-03-01 00:00:00', '200903', 3, 'L', '12345', 777)";

// The orders of the month with their positions, as bare inserts in one transaction: the
// sender's month, and the floor of the import (with the ids the import keeps).
void insertOrders(db::Connection &c, int orders, bool withIdOryg)
{
    db::Transaction tx(c);
    auto order = c.prepare(QString::fromUtf8(kOrderColumns));
    auto pos = c.prepare(QString::fromUtf8(kPositionColumns));
    for (int i = 0; i < orders; ++i) {
        const QDate d(2009, 3, 1 + i % 28);
        order.bindAll({Value(d), QStringLiteral("800101%1").arg(i % 100000, 5, 10, QLatin1Char('0')),
                       QStringLiteral("KOWALSKI-%1").arg(i), QStringLiteral("DOK/%1").arg(i),
                       Value(QDateTime(d, QTime(14, 5, 9))), Value(d), Value(d), Value(Decimal(i + 1)),
                       withIdOryg ? Value(QStringLiteral("01%1").arg(i + 1)) : Value::null()});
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

// The receiver before any import, with or without branch ranges; each import starts
// from a fresh copy of it.
bool makeReceiver(const QString &name, int zakresy)
{
    auto c = openMigrated(file(name));
    if (!c)
        return false;
    settings(*c, QStringLiteral("02"), QStringLiteral("{INST-B}"), zakresy);
    c->execute(QStringLiteral("Insert Into T_Oddzialy (Kod, Nazwa, Aktywny, LpWnioskuOd, LpWnioskuDo) "
                              "Values ('01', 'Filia Jeden', 1, ?, ?)"),
               {Decimal(0), Decimal(zakresy ? 100000000 : 0)});
    Global::gDBConnection.reset();
    return true;
}

void useCopyOf(const QString &name)
{
    Global::gDBConnection.reset();
    QFile::remove(file(QStringLiteral("b.mdb")));
    QFile::copy(file(name), file(QStringLiteral("b.mdb")));
    Global::gDBConnection = db::Connection::open(file(QStringLiteral("b.mdb")), AppConfig::databasePassword());
}

// What the orders window runs for a chosen file, answering Yes to its questions.
bool importAsTheWindow(const QString &path, QString &msg)
{
    WnioskiImport imp;
    QString kod;
    bool obowiazkowe = false;
    if (!imp.CheckXMLHead(path, kod, obowiazkowe, msg))
        return false;
    std::shared_ptr<ustawieniaProps> s;
    QString ignored;
    ustawienia::Load(s, ignored);
    if (obowiazkowe && s && s->UzywajZakresowPrzyGeneracjiLp() == 1) {
        const auto branch = imp.Nadawca(path, kod);
        if (branch && !(branch->LpWnioskuOd().isZero() && branch->LpWnioskuDo().isZero()))
            imp.WszystkieLpWXMLSaZeZdefinowanegoZakresu(path, kod, ignored);
    }
    return imp.ImportXML(path, kod, msg);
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

// Into a buffer made at once as large as the message (`bytes`): grown by each piece the
// writer hands over, as libxml2 grows it by default, it is copied over and over, and the
// floor would slow with the size far beyond the export it is the floor of.
QByteArray writeFloor(const Element &root, qsizetype bytes)
{
    xmlBufferPtr buffer = xmlBufferCreateSize(std::size_t(bytes) + 64);
    xmlTextWriterPtr w = xmlNewTextWriterMemory(buffer, 0);
    xmlTextWriterSetIndent(w, 1);
    xmlTextWriterSetIndentString(w, reinterpret_cast<const xmlChar *>("\t"));
    xmlTextWriterStartDocument(w, "1.0", "Windows-1250", "yes");
    write(w, root);
    xmlTextWriterEndDocument(w);
    xmlFreeTextWriter(w);
    QByteArray out(reinterpret_cast<const char *>(xmlBufferContent(buffer)), xmlBufferLength(buffer));
    xmlBufferFree(buffer);
    return out;
}

// Runs the path and its floor `runs` times, one right after the other, in turns which
// goes first; `prepare` (untimed) comes before each. False when the path failed. Their
// ratio (benchmain::Pairs::ratio) is under CTest of their CPU time, since the runs at the
// base size take tens of milliseconds and the wall clock of so short a run on a machine
// loaded beyond its cores is mostly luck.
bool measure(int runs, benchmain::Pairs &t, const std::function<void()> &prepare, const std::function<bool()> &path,
             const std::function<void()> &floor)
{
    for (int r = 0; r < runs; ++r) {
        for (int turn = 0; turn < 2; ++turn) {
            const bool pathNow = (turn == 0) == (r % 2 == 0);
            prepare();
            const benchmain::Stopwatch clock(pathNow);
            if (pathNow) {
                if (!path())
                    return false;
            } else {
                floor();
            }
            clock.stop(t, pathNow);
        }
    }
    return true;
}

// The import alone in a process of its own (this program run with --peak-import); its
// peak resident memory in MB, negative when it failed.
double peakImportMb(const char *self, const QString &receiver, const QString &message)
{
    useCopyOf(receiver);
    Global::gDBConnection.reset();
    const QByteArray db = QFile::encodeName(file(QStringLiteral("b.mdb")));
    const QByteArray xml = QFile::encodeName(message);
    const QByteArray out = QFile::encodeName(file(QStringLiteral("peak.txt")));
    std::vector<char *> argv = {const_cast<char *>(self), const_cast<char *>("--peak-import"),
                                const_cast<char *>(db.constData()), const_cast<char *>(xml.constData()), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, self, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    QFile f(file(QStringLiteral("peak.txt")));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    bool read = false;
    const double kb = f.readAll().trimmed().toDouble(&read);
    return read ? kb / 1024.0 : -1;
}

int peakImportChild(const char *dbPath, const char *xmlPath)
{
    Global::gObowiazujeKomunikat21 = kKomunikat21;
    Global::gDBConnection = db::Connection::open(QFile::decodeName(dbPath), AppConfig::databasePassword());
    QString msg;
    const bool ok = importAsTheWindow(QFile::decodeName(xmlPath), msg);
    if (!ok)
        std::fprintf(stderr, "%s\n", msg.toLocal8Bit().constData());
    Global::gDBConnection.reset();
    // The high-water mark of this process (the parent's rusage would count the memory of
    // the parent it was spawned from).
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            std::printf("%s\n", line.mid(6).trimmed().split(' ').front().constData());
    return ok ? 0 : 1;
}

struct Row {
    const char *what;
    int times, orders;
    benchmain::Pairs t;
};

// The goals of every path, held by hand: its paired ratio to the floor, and how that grows
// from the smallest size to the largest.
constexpr double kGoalRatio = 4.0, kGoalGrowth = 1.5;

bool report(const std::vector<Row> &rows, int baseOrders)
{
    bool ok = true;
    std::printf("\n%-26s %8s %19s %19s %7s %7s\n", "path", "orders", "path min/median s", "floor min/median s", "ratio",
                "goal");
    for (const Row &r : rows) {
        const bool within = benchmain::goalMet(r.t.ratio(), kGoalRatio);
        ok = ok && within;
        std::printf("%-26s %8d %9.3f/%-9.3f %9.3f/%-9.3f %6.2fx %6.2fx%s%s\n", r.what, r.orders,
                    benchmain::minimum(r.t.path), benchmain::median(r.t.path), benchmain::minimum(r.t.floor),
                    benchmain::median(r.t.floor), r.t.ratio(), kGoalRatio,
                    benchmain::underCTest() ? " (held by hand)" : "", within ? "" : "  ABOVE THE GOAL");
    }
    // Linear, by hand: the ratio at the largest size at most half as much again as at the
    // smallest. The ratio rather than the time, so that load that comes and goes between
    // the sizes does not count; a loop over the orders within each order shows as a ratio
    // that grows. Under CTest: the instructions per order (benchmain::Growth).
    int smallest = 0;
    for (const Row &r : rows)
        smallest = smallest == 0 ? r.times : std::min(smallest, r.times);
    for (const Row &r : rows) {
        if (r.times != smallest)
            continue;
        benchmain::Growth growth(r.what, 20000.0 / baseOrders);
        for (const Row &big : rows) {
            if (std::strcmp(big.what, r.what) != 0)
                continue;
            ok = growth.add(big.times, big.t) && ok;
            if (big.times == smallest)
                continue;
            const double ratioGrowth = big.t.ratio() / r.t.ratio();
            const bool linear = benchmain::goalMet(ratioGrowth, kGoalGrowth);
            ok = ok && linear;
            std::printf("%-26s %dx the orders: %.1fx the time, the ratio %.2fx that at %dx (goal %.2fx%s)%s\n", r.what,
                        big.times / smallest, benchmain::median(big.t.path) / benchmain::median(r.t.path), ratioGrowth,
                        smallest, kGoalGrowth, benchmain::underCTest() ? ", held by hand" : "",
                        linear ? "" : "  NOT LINEAR");
        }
        if (std::strncmp(r.what, "import", 6) == 0 && r.orders == baseOrders && !benchmain::underCTest()
            && !benchmain::within(benchmain::median(r.t.path), 6.0)) {
            ok = false;
            std::printf("%-26s %d orders take %.2f s: 6 s or more\n", r.what, r.orders, benchmain::median(r.t.path));
        }
    }
    return ok;
}

}  // namespace

int main(int argc, char **argv)
{
    dzclock::keepLocalZone();  // as the program does
    heap::keepFreedMemory();
    QCoreApplication app(argc, argv);
    if (argc == 4 && std::strcmp(argv[1], "--peak-import") == 0)
        return peakImportChild(argv[2], argv[3]);
    const std::vector<int> sizes = benchmain::sizes(argc, argv);
    if (sizes.empty())
        return 2;
    int baseOrders = 20000, runs = benchmain::runs(5);
    bool exportOnly = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--fast") == 0)
            baseOrders = benchmain::underCTest() ? 500 : 2000;  // valgrind counts CTest's run slowly
        else if (std::strncmp(argv[i], "--runs=", 7) == 0)
            runs = std::max(5, std::atoi(argv[i] + 7));
        else if (std::strcmp(argv[i], "--export-only") == 0)
            exportOnly = true;
        else if (std::strncmp(argv[i], "--orders=", 9) == 0)
            baseOrders = std::max(100, std::atoi(argv[i] + 9));
    }
    QTemporaryDir dir;
    gDir = &dir;
    qputenv("DUZEDAVIVA_HOME", QFile::encodeName(dir.path()));
    Global::gObowiazujeKomunikat21 = kKomunikat21;
    if (!makeReceiver(QStringLiteral("b0.mdb"), 0) || !makeReceiver(QStringLiteral("bz.mdb"), 1)) {
        std::fprintf(stderr, "cannot make the receivers\n");
        return 1;
    }
    std::vector<Row> rows;
    std::vector<std::pair<int, double>> peaks;
    bool ok = true;
    for (const int times : sizes) {
        const int orders = baseOrders * times;
        const QString sender = QStringLiteral("a%1.mdb").arg(times);
        auto c = openMigrated(file(sender));
        if (!c) {
            std::fprintf(stderr, "cannot make the sender\n");
            return 1;
        }
        settings(*c, QStringLiteral("01"), QStringLiteral("{INST-A}"), 0);
        insertOrders(*c, orders, false);

        // Export.
        QByteArray message;
        Row exportRow{"export", times, orders, {}};
        {
            QByteArray first;
            wnioskiEksport e;
            std::int32_t nr = 0;
            QString fileName, msg;
            if (!e.Eksport2XML(QDate(2009, 3, 1), QDate(2009, 3, 31), QStringLiteral("01"), nr, fileName, first, msg)) {
                std::fprintf(stderr, "export: %s\n", msg.toLocal8Bit().constData());
                return 1;
            }
            message = first;
        }
        {
            std::unique_ptr<Element> root;
            {
                // The whole message: at 10x it holds more nodes than a reader of outside
                // files may.
                QString error;
                const auto doc = xml::Document::parseMemory(message, &error, std::numeric_limits<qint64>::max());
                if (!doc) {
                    std::fprintf(stderr, "export: the message does not parse: %s\n", qPrintable(error));
                    return 1;
                }
                root = std::make_unique<Element>(toElement(doc->root()));
            }
            // The floor writes what the export wrote, byte for byte, or it would be the floor
            // of another message.
            if (writeFloor(*root, message.size()) != message) {
                std::fprintf(stderr, "export: the floor does not write the same bytes as the export\n");
                return 1;
            }
            ok = measure(
                     runs, exportRow.t, [] {},
                     [&] {
                         wnioskiEksport e;
                         std::int32_t nr = 0;
                         QString fileName, msg;
                         QByteArray bytes;
                         return e.Eksport2XML(QDate(2009, 3, 1), QDate(2009, 3, 31), QStringLiteral("01"), nr, fileName,
                                              bytes, msg);
                     },
                     [&] { benchmark::DoNotOptimize(writeFloor(*root, message.size())); })
                && ok;
        }
        rows.push_back(exportRow);
        Global::gDBConnection.reset();
        c.reset();
        QFile::remove(file(sender));

        if (exportOnly)
            continue;
        const QString path = file(QStringLiteral("pxd%1.xml").arg(times));
        {
            QFile f(path);
            if (!f.open(QIODevice::WriteOnly) || f.write(message) != message.size()) {
                std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
                return 1;
            }
        }
        message = QByteArray();

        // Import, with the settings of a fresh database and with branch ranges.
        const struct {
            const char *what;
            const char *receiver;
        } variants[] = {{"import (fresh settings)", "b0.mdb"}, {"import (branch ranges)", "bz.mdb"}};
        for (const auto &v : variants) {
            Row row{v.what, times, orders, {}};
            const QString receiver = QString::fromLatin1(v.receiver);
            QString failure;
            const bool measured = measure(
                runs, row.t, [&] { useCopyOf(receiver); },
                [&] {
                    QString msg;
                    const bool imported = importAsTheWindow(path, msg);
                    if (!imported)
                        failure = msg;
                    return imported;
                },
                [&] {
                    db::BulkCacheScope cache(*Global::gDBConnection, kImportCacheKib);
                    insertOrders(*Global::gDBConnection, orders, true);
                });
            if (!measured) {
                std::fprintf(stderr, "%s: %s\n", v.what, failure.toLocal8Bit().constData());
                return 1;
            }
            rows.push_back(row);
        }
        peaks.emplace_back(orders, peakImportMb(argv[0], QStringLiteral("b0.mdb"), path));
        Global::gDBConnection.reset();
        QFile::remove(path);
    }
    ok = report(rows, baseOrders) && ok;
    for (const auto &[orders, mb] : peaks) {
        const bool within = mb > 0 && mb < 100.0;
        ok = ok && within;
        std::printf("import peak memory, %d orders: %.1f MB%s\n", orders, mb, within ? "" : "  NOT UNDER 100 MB");
    }
    std::printf("%s\n", ok ? "all goals met" : "GOAL MISSED");
    return ok ? 0 : 1;
}
