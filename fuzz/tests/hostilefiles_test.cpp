// Every reader of a file from outside, through the entry its window calls, against files
// up to the size cap made to stall the XML parser, in each encoding a message may come in:
// what each reader does with each (refuses it with its reason, or reads it and says what it
// found), and how much it went through on the way by its own count (xml::readTally): the
// elements its parser handed on, and the characters the guard before the parser passed
// over, held to the document's own length. A reader that turned quadratic goes past that
// bound on a fast machine as on a slow one, and is stopped there: the test fails on it
// rather than wait for CTest's timeout. The CPU time of each case is printed beside that
// of an ordinary document of the cap's size, for a reader by hand; DZ_READER_RUNS=5 runs
// each case five times and prints the least and the median.
#include "fuzz/tests/filereaders.h"
#include "platform/core/reasons.h"
#include "platform/xml/readtally.h"
#include "platform/xml/tests/hostiledocuments.h"
#include "schema/testing/migrateddb.h"
#include "testsupport/resourcechecks.h"
#include <algorithm>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <string>

using namespace hostilexml;
using namespace filereaders;

namespace {

int wide(Encoding e) { return e == Encoding::Utf32LE ? 2 : 1; }

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The characters of a document in UTF-8, the form the guard scans it in (a windows-1250
// one in its own bytes, fewer): the body and its declaration, which is shorter than this.
constexpr qint64 kDeclaration = 64;

// What a reader did with a file, and what it counted on the way.
struct Outcome {
    QString reason;  // the sentence it ends with; a read file too ends with one (no header, ...)
    qint64 elements = 0;
    qint64 scanned = 0;
    bool stopped = false;  // passed its budget and was stopped there
};

// Runs the reader with the guard held to `budget` characters: past them the guard stops and
// the reader ends refused, which the tally tells once it has returned.
Outcome readWithin(const NamedReader &reader, const QString &path, qint64 budget)
{
    xml::ReadTally &tally = xml::readTally();
    tally = {};
    tally.budget = budget;
    Outcome out;
    out.reason = reader.read(path);
    out.stopped = tally.pastBudget();
    out.elements = tally.elements;
    out.scanned = tally.scanned;
    tally = {};
    return out;
}

QString badXml(int line)
{
    return QStringLiteral("Błąd XML w wierszu %1: %2").arg(line).arg(reasons::document(reasons::Document::BadMarkup));
}

}  // namespace

TEST(HostileFiles, EveryReaderRefusesOrReadsEachShapeInEachEncodingWithinWorkInProportionToIt)
{
    schematesting::MigratedDb db;
    db.addUsersDb();
    db.logIn(QStringLiteral("operator"));
    const int runs = std::max(1, qEnvironmentVariableIntValue("DZ_READER_RUNS"));
    const int cap = xml::Document::MaxAttributesPerElement;
    const QString crowded = QStringLiteral("Element w wierszu 3 dokumentu XML ma więcej niż %1 atrybutów.").arg(cap);
    // The parser's limit of depth: the elements down to it are handed on, the next one
    // refused on the line the nesting is on.
    const qint64 deepest = 257;
    struct Expected {
        QString reason;
        qint64 elements;
    };
    // What a reader that holds a tree says of one with no header in it.
    const std::map<std::string, QString> noHeader{
        {"item dictionary", QStringLiteral("Nie odnaleziono nagłówka!")},
        {"contract", QStringLiteral("Nie udało się odczytać informacji o typie komunikatu!")},
        {"zipped contract", QStringLiteral("Nie udało się odczytać informacji o typie komunikatu!")},
    };
    // A value past the parser's own limit of length (ten million bytes) is refused where it
    // stands. In UTF-32 (half the characters, seven million bytes) it is under that limit: a
    // tree holds the one element and the reader finds no header in it. The element walk is
    // given the bytes in pieces and looks for the end of the declaration in them, which it
    // cannot find in UTF-32 before it passes its limit of look-ahead (ten million bytes
    // again): it refuses any such document of more on the first line, having read nothing.
    const auto walkPastItsLookAhead = [](const NamedReader &reader, Encoding e) {
        return !reader.tree && e == Encoding::Utf32LE;
    };
    const struct {
        const char *name;
        std::function<QString(Encoding)> body;
        // The characters the guard may pass over in the body: up to the attribute over the
        // cap in a crowded element, where it refuses the file; otherwise all of them, once.
        std::function<qint64(const QString &)> toScan;
        std::function<Expected(const NamedReader &, Encoding)> expected;
    } shapes[] = {
        {"1.2 million attributes", [](Encoding e) { return manyAttributes(e, 1'200'000 / wide(e)); },
         [cap](const QString &body) {
             const QByteArray utf8 = body.toUtf8();
             qsizetype at = -1;
             for (int i = 0; i <= cap; ++i)
                 at = utf8.indexOf('=', at + 1);
             return qint64(at + 1);
         },
         [&](const NamedReader &, Encoding) {
             return Expected{crowded, 0};
         }},
        {"a value of 7 million characters", [](Encoding e) { return longValue(e, 7'000'000 / wide(e)); },
         [](const QString &body) { return qint64(body.toUtf8().size()); },
         [&](const NamedReader &reader, Encoding e) {
             if (e != Encoding::Utf32LE)
                 return Expected{badXml(2), 0};
             if (walkPastItsLookAhead(reader, e))
                 return Expected{badXml(1), 0};
             return Expected{noHeader.at(reader.name), 1};
         }},
        {"1.5 million levels", [](Encoding e) { return deepNesting(1'500'000 / wide(e)); },
         [](const QString &body) { return qint64(body.toUtf8().size()); },
         [&](const NamedReader &reader, Encoding e) {
             return walkPastItsLookAhead(reader, e) ? Expected{badXml(1), 0} : Expected{badXml(2), deepest};
         }},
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
            const QString body = shape.body(e);
            const QByteArray bytes = encoded(e, body);
            ASSERT_LE(bytes.size(), qint64(32) << 20) << shape.name << " / " << nameOf(e);
            const qint64 budget = kDeclaration + shape.toScan(body);
            for (std::size_t i = 0; i < readers.size(); ++i) {
                const auto &reader = readers[i];
                SCOPED_TRACE(std::string(reader.name) + " / " + nameOf(e) + " / " + shape.name);
                const QString path = db.file(reader.zipped ? QStringLiteral("plik.zip") : QStringLiteral("plik.xml"));
                ASSERT_TRUE(write(reader, path, bytes));
                std::vector<double> took;
                Outcome got;
                for (int run = 0; run < runs; ++run)
                    took.push_back(testsupport::threadCpuMsOf([&] { got = readWithin(reader, path, budget); }));
                std::printf("%-18s %-13s %-32s %9.0f %9.0f %9.0f\n", reader.name, nameOf(e), shape.name,
                            *std::min_element(took.begin(), took.end()), median(took), benign[i]);
                const Expected want = shape.expected(reader, e);
                EXPECT_FALSE(got.stopped) << "the guard passed over more than " << budget << " characters";
                EXPECT_LE(got.scanned, budget);
                EXPECT_TRUE(got.reason.endsWith(want.reason) || got.reason.endsWith(want.reason + QLatin1Char(']')))
                    << got.reason.toStdString() << "\nexpected to end with: " << want.reason.toStdString();
                EXPECT_EQ(got.elements, want.elements);
            }
        }
    }
}
