// Documents made to stall the parser, in every encoding the messages come in, through
// both readers: each is refused with its reason or read, and a flood of attributes is
// refused by the guard that reads a document before the parser, by name, whatever bytes
// its characters are made of.
#include "platform/xml/attributeguard.h"
#include "platform/xml/readrules.h"
#include "platform/xml/readtally.h"
#include "platform/xml/tests/bytereaders.h"
#include "platform/xml/tests/hostiledocuments.h"
#include "platform/xml/xmldocument.h"
#include "platform/xml/xmlstreamreader.h"
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

using namespace hostilexml;
using namespace bytereaders;

TEST(HostileXml, EveryReaderRefusesOrReadsEveryShapeInEveryEncoding)
{
    const int cap = xml::Document::MaxAttributesPerElement;
    const QString crowdedOnLine3 =
        QStringLiteral("Element w wierszu 3 dokumentu XML ma więcej niż %1 atrybutów.").arg(cap);
    // The parser's own limit of depth, reached on the line the nesting begins.
    const QString tooDeepOnLine2 = QStringLiteral("Błąd XML w wierszu 2: dokument nie jest poprawnym XML");
    enum class Outcome { Read, TooDeep, CrowdedRefused };
    const struct {
        const char *name;
        std::function<QString(Encoding)> body;
        Outcome outcome;
    } shapes[] = {
        {"at the cap", [cap](Encoding e) { return manyAttributes(e, cap); }, Outcome::Read},
        {"one over the cap", [cap](Encoding e) { return manyAttributes(e, cap + 1); }, Outcome::CrowdedRefused},
        {"150000 attributes", [](Encoding e) { return manyAttributes(e, 150000); }, Outcome::CrowdedRefused},
        {"a value of two million characters", [](Encoding e) { return longValue(e, 2'000'000); }, Outcome::Read},
        {"a hundred thousand levels", [](Encoding) { return deepNesting(100000); }, Outcome::TooDeep},
    };
    const struct {
        const char *name;
        Reader read;
    } readers[] = {{"document", byDocument}, {"stream", byStream}};
    for (const auto &shape : shapes) {
        for (const Encoding e : kEncodings) {
            const QByteArray bytes = encoded(e, shape.body(e));
            for (const auto &reader : readers) {
                SCOPED_TRACE(std::string(shape.name) + " / " + nameOf(e) + " / " + reader.name);
                const QString error = reader.read(bytes);
                switch (shape.outcome) {
                case Outcome::Read: EXPECT_EQ(error.toStdString(), ""); break;
                case Outcome::TooDeep: EXPECT_EQ(error.toStdString(), tooDeepOnLine2.toStdString()); break;
                case Outcome::CrowdedRefused: EXPECT_EQ(error.toStdString(), crowdedOnLine3.toStdString()); break;
                }
            }
        }
    }
}

// A large document is scanned in pieces, telling the caller how far it has read so that
// the pages behind can go; a flood of attributes across the seam of two pieces is still
// found, on its own line.
TEST(HostileXml, TheGuardTellsHowFarItReadAndFindsAFloodAcrossItsPieces)
{
    const int cap = xml::Document::MaxAttributesPerElement;
    const QByteArray line = "<a v=\"x\"/>\n";
    QByteArray filler = "<?xml version=\"1.0\" encoding=\"windows-1250\"?>\n<r>\n";
    while (filler.size() < 4 * 1024 * 1024 - 100)
        filler += line;
    const qint64 floodLine = filler.count('\n') + 1;
    QByteArray flood = "<b";
    for (int i = 0; i <= cap; ++i)
        flood += " a" + QByteArray::number(i) + "=\"1\"";
    flood += "/>\n";
    QByteArray tail;
    while (tail.size() < 5 * 1024 * 1024)
        tail += line;
    const struct {
        const char *name;
        QByteArray bytes;
        QString refusal;
    } cases[] = {
        {"no flood", filler + tail + "</r>", QString()},
        {"a flood across the seam", filler + flood + tail + "</r>",
         QStringLiteral("Element w wierszu %1 dokumentu XML ma więcej niż %2 atrybutów.").arg(floodLine).arg(cap)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<qsizetype> told;
        EXPECT_EQ(xml::refusalBeforeParsing(c.bytes, [&](qsizetype read) { told.push_back(read); }), c.refusal);
        ASSERT_FALSE(told.empty());
        EXPECT_TRUE(std::is_sorted(told.begin(), told.end()));
        if (c.refusal.isEmpty()) {
            EXPECT_GT(told.size(), 1u);
            EXPECT_EQ(told.back(), c.bytes.size());
        } else {
            // Nothing past the piece that held the flood's start is reported as read.
            EXPECT_LT(told.back(), filler.size() + flood.size());
        }
    }
}

// A test holds each reader to a budget of characters for its guard (xml::ReadTally): past it
// the guard stops where it stands, also where it scans from within the parser's first
// callback (a document it must decode first, in UTF-16 and UTF-32), and the reader returns
// refused, having parsed nothing. Nothing is thrown, through libxml2's frames or out of the
// reader; the tally tells the budget was passed. Without a budget the same file is read whole.
TEST(HostileXml, AReaderPastItsBudgetStopsThereAndReturnsRefused)
{
    QString body = QStringLiteral("<r>\n");
    constexpr int Lines = 20000;
    const QString line = QStringLiteral("<a v=\"x\"/>\n");
    for (int i = 0; i < Lines; ++i)
        body += line;
    body += QStringLiteral("</r>");
    constexpr qint64 Budget = 1000;
    // The elements each hands on, read whole (the stream reader counts none).
    const struct {
        const char *name;
        Reader read;
        qint64 elements;
    } readers[] = {{"document", byDocument, Lines + 1}, {"stream", byStream, 0}, {"walk", byWalk, Lines + 1}};
    xml::ReadTally &tally = xml::readTally();
    for (const Encoding e : kEncodings) {
        const QByteArray bytes = encoded(e, body);
        for (const auto &reader : readers) {
            SCOPED_TRACE(std::string(nameOf(e)) + " / " + reader.name);
            tally = {};
            tally.budget = Budget;
            QString error;
            EXPECT_NO_THROW(error = reader.read(bytes));
            const xml::ReadTally stopped = tally;
            EXPECT_TRUE(stopped.pastBudget()) << stopped.scanned;
            EXPECT_EQ(error.toStdString(), xml::readrules::pastBudget(Budget).toStdString());
            // Stopped within the markup it was passing over, before the parser met an element.
            EXPECT_LE(stopped.scanned, Budget + line.size());
            EXPECT_EQ(stopped.elements, 0);

            tally = {};
            EXPECT_EQ(reader.read(bytes).toStdString(), "");
            EXPECT_FALSE(tally.pastBudget());
            EXPECT_EQ(tally.elements, reader.elements);
        }
    }
    tally = {};
}
