// Documents made to stall the parser, in every encoding the messages come in, through
// both readers: each is refused or read within a second, and a flood of attributes is
// refused by name whatever bytes its characters are made of.
#include "platform/core/cp1250.h"
#include "platform/xml/xmldocument.h"
#include "platform/xml/xmlstreamreader.h"
#include <QElapsedTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

enum class Encoding { Windows1250, Utf8, Utf16LE, Utf16BE, Utf32LE };

const char *nameOf(Encoding e)
{
    switch (e) {
    case Encoding::Windows1250: return "windows-1250";
    case Encoding::Utf8: return "UTF-8";
    case Encoding::Utf16LE: return "UTF-16LE";
    case Encoding::Utf16BE: return "UTF-16BE";
    case Encoding::Utf32LE: return "UTF-32LE";
    }
    return "";
}

QByteArray utf16(const QString &text, bool littleEndian)
{
    QByteArray out;
    out.reserve((text.size() + 1) * 2);
    auto put = [&](char16_t unit) {
        const char low = char(unit & 0xff), high = char(unit >> 8);
        out.append(littleEndian ? low : high).append(littleEndian ? high : low);
    };
    put(0xfeff);
    for (const QChar c : text)
        put(c.unicode());
    return out;
}

// The document in the encoding, with the declaration a sender would write.
QByteArray encoded(Encoding e, const QString &body)
{
    switch (e) {
    case Encoding::Windows1250:
        return cp1250::encode(QStringLiteral("<?xml version=\"1.0\" encoding=\"windows-1250\"?>\n") + body);
    case Encoding::Utf8: return (QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n") + body).toUtf8();
    case Encoding::Utf16LE:
    case Encoding::Utf16BE:
        return utf16(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n") + body, e == Encoding::Utf16LE);
    case Encoding::Utf32LE: {
        // Declared after an ASCII start: the parser decodes what follows the name of the
        // encoding in it.
        QByteArray out = "<?xml version=\"1.0\" encoding=\"UTF-32LE\"";
        for (const char32_t c : (QStringLiteral("?>\n") + body).toUcs4())
            for (int shift = 0; shift < 32; shift += 8)
                out.append(char((c >> shift) & 0xff));
        return out;
    }
    }
    return {};
}

// A character of the values: in UTF-16 one whose low byte is a double quote (U+0122),
// so that a scan of the bytes sees an odd number of quotes in every value.
QString valueCharacter(Encoding e)
{
    return e == Encoding::Windows1250 ? QStringLiteral("ą") : QStringLiteral("\u0122");
}

QString manyAttributes(Encoding e, int count)
{
    QString tag = QStringLiteral("<komunikat>\n<p");
    const QString v = valueCharacter(e);
    for (int i = 0; i < count; ++i)
        tag += QStringLiteral(" a%1=\"%2\"").arg(i).arg(v);
    return tag + QStringLiteral("/></komunikat>");
}

QString longValue(Encoding e, int length)
{
    return QStringLiteral("<komunikat v=\"") + QString(length, valueCharacter(e).at(0)) + QStringLiteral("\"/>");
}

QString deepNesting(int depth)
{
    return QStringLiteral("<e>").repeated(depth) + QStringLiteral("</e>").repeated(depth);
}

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
        for (const Encoding e :
             {Encoding::Windows1250, Encoding::Utf8, Encoding::Utf16LE, Encoding::Utf16BE, Encoding::Utf32LE}) {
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
