// Every reader of a file from outside, through the entry its window calls, against files
// up to the size cap made to stall the XML parser, in each encoding a message may come in:
// each is refused or read and the test goes on (a reader that stalls holds the test until
// CTest's timeout fails it), and an element of more attributes than the cap is refused by
// name. The CPU time of each case is printed beside that of an ordinary document of the
// cap's size, for a reader by hand; DZ_READER_RUNS=5 runs each case five times and prints
// the least and the median.
#include "fuzz/tests/filereaders.h"
#include "platform/xml/tests/hostiledocuments.h"
#include "schema/testing/migrateddb.h"
#include "testsupport/resourcechecks.h"
#include <algorithm>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>

using namespace hostilexml;
using namespace filereaders;

namespace {

int wide(Encoding e) { return e == Encoding::Utf32LE ? 2 : 1; }

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

TEST(HostileFiles, EveryReaderRefusesOrReadsEachShapeInEachEncodingWithoutStalling)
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
    const std::vector<NamedReader> &readers = all();
    std::printf("%-18s %-13s %-32s %9s %9s %9s\n", "reader", "encoding", "shape", "min ms", "median", "ordinary");
    for (const Encoding e : kEncodings) {
        // What each reader takes on an ordinary document as large as the cap allows.
        const QByteArray ordinary = ordinaryOfSize(e, qint64(32) << 20);
        std::vector<double> benign;
        for (const auto &reader : readers) {
            const QString path = db.file(reader.zipped ? QStringLiteral("zwykly.zip") : QStringLiteral("zwykly.xml"));
            ASSERT_TRUE(write(reader, path, ordinary));
            std::vector<double> took;
            for (int run = 0; run < runs; ++run)
                took.push_back(testsupport::threadCpuMsOf([&] { (void)reader.read(path); }));
            benign.push_back(median(took));
        }
        for (const auto &shape : shapes) {
            const QByteArray bytes = encoded(e, shape.body(e));
            ASSERT_LE(bytes.size(), qint64(32) << 20) << shape.name << " / " << nameOf(e);
            for (std::size_t i = 0; i < readers.size(); ++i) {
                const auto &reader = readers[i];
                SCOPED_TRACE(std::string(reader.name) + " / " + nameOf(e) + " / " + shape.name);
                const QString path = db.file(reader.zipped ? QStringLiteral("plik.zip") : QStringLiteral("plik.xml"));
                ASSERT_TRUE(write(reader, path, bytes));
                std::vector<double> took;
                QString reason;
                for (int run = 0; run < runs; ++run)
                    took.push_back(testsupport::threadCpuMsOf([&] { reason = reader.read(path); }));
                std::printf("%-18s %-13s %-32s %9.0f %9.0f %9.0f\n", reader.name, nameOf(e), shape.name,
                            *std::min_element(took.begin(), took.end()), median(took), benign[i]);
                // A zipped flood of attributes may already fall to the archive's limits.
                if (shape.crowded && !reader.zipped) {
                    EXPECT_TRUE(reason.contains(crowded)) << reason.toStdString();
                }
            }
        }
    }
}
