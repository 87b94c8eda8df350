// Documents made to stall the parser, in every encoding the messages come in, through
// both readers: each is refused or read within a second, and a flood of attributes is
// refused by name whatever bytes its characters are made of.
#include "platform/xml/tests/hostiledocuments.h"
#include "platform/xml/xmldocument.h"
#include "platform/xml/xmlstreamreader.h"
#include <QElapsedTimer>
#include <functional>
#include <gtest/gtest.h>

using namespace hostilexml;

namespace {

// Reads the bytes through one of the readers; empty when read, else the reason.
using Reader = std::function<QString(const QByteArray &)>;

QString byDocument(const QByteArray &bytes)
{
    QString error;
    return xml::Document::parseMemory(bytes, &error) ? QString() : error;
}

QString byStream(const QByteArray &bytes)
{
    xml::StreamReader r(bytes);
    while (r.next()) {
    }
    return r.errorString();
}

}  // namespace

TEST(HostileXml, EveryReaderRefusesOrReadsEveryShapeInEveryEncodingWithinASecond)
{
    const int cap = xml::Document::MaxAttributesPerElement;
    const QString crowdedOnLine3 =
        QStringLiteral("Element w wierszu 3 dokumentu XML ma więcej niż %1 atrybutów.").arg(cap);
    enum class Outcome { Read, Refused, CrowdedRefused };
    const struct {
        const char *name;
        std::function<QString(Encoding)> body;
        Outcome outcome;
    } shapes[] = {
        {"at the cap", [cap](Encoding e) { return manyAttributes(e, cap); }, Outcome::Read},
        {"one over the cap", [cap](Encoding e) { return manyAttributes(e, cap + 1); }, Outcome::CrowdedRefused},
        {"150000 attributes", [](Encoding e) { return manyAttributes(e, 150000); }, Outcome::CrowdedRefused},
        {"a value of two million characters", [](Encoding e) { return longValue(e, 2'000'000); }, Outcome::Read},
        {"a hundred thousand levels", [](Encoding) { return deepNesting(100000); }, Outcome::Refused},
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
                QElapsedTimer timer;
                timer.start();
                const QString error = reader.read(bytes);
                EXPECT_LT(timer.elapsed(), 1000);
                switch (shape.outcome) {
                case Outcome::Read: EXPECT_EQ(error.toStdString(), ""); break;
                case Outcome::Refused: EXPECT_NE(error.toStdString(), ""); break;
                case Outcome::CrowdedRefused: EXPECT_EQ(error.toStdString(), crowdedOnLine3.toStdString()); break;
                }
            }
        }
    }
}
