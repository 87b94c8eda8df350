// Every reader of a file from outside, through the entry its window calls, against files
// up to the size cap made to stall the XML parser, in each encoding a message may come in:
// each is refused or read within a second, and an element of more attributes than the
// cap is refused by name. DZ_READER_RUNS=5 runs each case five times and prints the
// least and the median time beside the time to read the file's bytes alone.
#include "catalogue/srodkiimport.h"
#include "contracts/umowaimport.h"
#include "orders_transfer/wnioskiimport.h"
#include "platform/xml/tests/hostiledocuments.h"
#include "platform/zip/tests/testarchive.h"
#include "schema/testing/migrateddb.h"
#include "settlements/rozliczenieimport.h"
#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>

using namespace hostilexml;

namespace {

// Reads the file as the window does, up to the first refusal; the reason, or empty.
using Reader = std::function<QString(const QString &path)>;

QString itemDictionary(const QString &path)
{
    SrodkiImport import;
    QString msg;
    return import.CheckXMLHead(path, msg) ? QString() : msg;
}

QString contract(const QString &path)
{
    UmowaImport import;
    QString file = path, msg;
    if (import.UmowaAsZip(file, msg))
        return msg;
    umowaProps header;
    return import.CheckXMLHead(file, QStringLiteral("SWD-77"), header, msg) ? QString() : msg;
}

QString confirmation(const QString &path)
{
    RozliczenieImport import;
    std::int64_t id = 0;
    QString msg;
    return import.CheckXMLHead(path, id, msg) ? QString() : msg;
}

QString ordersTransfer(const QString &path)
{
    WnioskiImport import;
    QString kod, msg;
    bool obowiazkowe = false;
    return import.CheckXMLHead(path, kod, obowiazkowe, msg) ? QString() : msg;
}

int wide(Encoding e) { return e == Encoding::Utf32LE ? 2 : 1; }

qint64 median(std::vector<qint64> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

TEST(HostileFiles, EveryReaderRefusesOrReadsEachShapeInEachEncodingWithinASecond)
{
    schematesting::MigratedDb db;
    db.addUsersDb();
    db.logIn(QStringLiteral("operator"));
    const int runs = std::max(1, qEnvironmentVariableIntValue("DZ_READER_RUNS"));
    const QString crowded = QStringLiteral("Element w wierszu 3 dokumentu XML ma więcej niż %1 atrybutów.")
                                .arg(xml::Document::MaxAttributesPerElement);
    // Each shape as large as the 32 MB cap of the readers allows in UTF-16 (half of it
    // in UTF-32).
    const struct {
        const char *name;
        std::function<QString(Encoding)> body;
        bool crowded;
    } shapes[] = {
        {"1.2 million attributes", [](Encoding e) { return manyAttributes(e, 1'200'000 / wide(e)); }, true},
        {"a value of 7 million characters", [](Encoding e) { return longValue(e, 7'000'000 / wide(e)); }, false},
        {"1.5 million levels", [](Encoding e) { return deepNesting(1'500'000 / wide(e)); }, false},
    };
    const struct {
        const char *name;
        Reader read;
        bool zipped;
    } readers[] = {
        {"item dictionary", itemDictionary, false}, {"contract", contract, false},
        {"zipped contract", contract, true},        {"confirmation", confirmation, false},
        {"orders transfer", ordersTransfer, false},
    };
    std::printf("%-18s %-13s %-32s %9s %9s %9s\n", "reader", "encoding", "shape", "min ms", "median", "read ms");
    for (const auto &shape : shapes) {
        for (const Encoding e : kEncodings) {
            const QByteArray bytes = encoded(e, shape.body(e));
            ASSERT_LE(bytes.size(), qint64(32) << 20) << shape.name << " / " << nameOf(e);
            for (const auto &reader : readers) {
                SCOPED_TRACE(std::string(reader.name) + " / " + nameOf(e) + " / " + shape.name);
                const QString path = db.file(reader.zipped ? QStringLiteral("plik.zip") : QStringLiteral("plik.xml"));
                if (reader.zipped) {
                    ASSERT_TRUE(ziptest::writeZip(path, {{"umowa.xml", bytes}}));
                } else {
                    QFile f(path);
                    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
                    ASSERT_EQ(f.write(bytes), bytes.size());
                }
                std::vector<qint64> took, floor;
                QString reason;
                for (int run = 0; run < runs; ++run) {
                    QElapsedTimer timer;
                    timer.start();
                    QFile f(path);
                    if (f.open(QIODevice::ReadOnly))
                        (void)f.readAll();
                    floor.push_back(timer.restart());
                    reason = reader.read(path);
                    took.push_back(timer.elapsed());
                }
                std::printf("%-18s %-13s %-32s %9lld %9lld %9lld\n", reader.name, nameOf(e), shape.name,
                            *std::min_element(took.begin(), took.end()), median(took), median(floor));
                EXPECT_LT(median(took), 1000);
                // A zipped flood of attributes may already fall to the archive's limits.
                if (shape.crowded && !reader.zipped) {
                    EXPECT_TRUE(reason.contains(crowded)) << reason.toStdString();
                }
            }
        }
    }
}
