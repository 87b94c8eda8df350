// The element walk is a faster way through a document than the stream reader: for every
// document, in every encoding, it must see the same elements with the same attributes
// and refuse with the same words.
#include "platform/xml/attributeguard.h"
#include "platform/xml/elementwalk.h"
#include "platform/xml/tests/hostiledocuments.h"
#include "platform/xml/xmlstreamreader.h"
#include <QStringList>
#include <algorithm>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace hostilexml;

namespace {

QString describe(const std::vector<xml::Node::Attribute> &attributes)
{
    QStringList out;
    for (const auto &a : attributes)
        out << a.prefix + QLatin1Char(':') + a.localName + QLatin1Char('=') + a.namespaceUri + QLatin1Char('|') +
                   a.value;
    return out.join(QLatin1Char(' '));
}

// Every start element with its depth, line and attributes, every end element and every
// other node with its depth; the refusal last.
QStringList byReader(const QByteArray &bytes)
{
    xml::StreamReader r(bytes);
    QStringList out;
    while (r.next()) {
        if (r.isStartElement()) {
            out << QStringLiteral("<%1 %2 %3 %4")
                       .arg(r.depth())
                       .arg(r.line())
                       .arg(r.localName(), describe(r.attributes()));
            if (r.isEmptyElement())
                out << QStringLiteral(">%1").arg(r.depth());
        } else if (r.isEndElement()) {
            out << QStringLiteral(">%1").arg(r.depth());
        } else {
            out << QStringLiteral("-%1").arg(r.depth());
        }
    }
    out << r.errorMessage();
    return out;
}

QStringList byWalk(const QByteArray &bytes)
{
    xml::ElementWalk walk;
    QStringList out;
    walk.onStart = [&](int depth, const char *name, const xml::ElementWalk::Attributes &a) {
        out << QStringLiteral("<%1 %2 %3 %4")
                   .arg(depth)
                   .arg(walk.line())
                   .arg(QString::fromUtf8(name), describe(a.all()));
    };
    walk.onEnd = [&](int depth) { out << QStringLiteral(">%1").arg(depth); };
    walk.onOther = [&](int depth) { out << QStringLiteral("-%1").arg(depth); };
    out << walk.run(bytes);
    return out;
}

// The same refusal; for a document read whole, the same elements. (Before a fault the
// reader has handed out fewer elements than the walk: it keeps one node back.)
void expectAlike(const QStringList &walked, const QStringList &read)
{
    EXPECT_EQ(walked.back().toStdString(), read.back().toStdString());
    if (read.back().isEmpty()) {
        EXPECT_EQ(walked.join(QLatin1Char('\n')).toStdString(), read.join(QLatin1Char('\n')).toStdString());
    }
}

}  // namespace

TEST(ElementWalk, SeesWhatTheStreamReaderSeesAndRefusesAlike)
{
    const QString body = QStringLiteral(
        "<k:komunikat xmlns:k=\"urn:x\" typ=\"PXD\">\n"
        "\t<naglowek a=\"Żółw &amp; &lt;&#937;&#x41;&gt; &#38;amp; \u0122\" k:b=\"2\" c=\"x\ty\nz\">\n"
        "\t\t<wniosek id=\"1\"/>\n\t\t<wniosek id=\"2\"><!-- uwaga --><srodek kod=\"P\">tekst &amp; więcej</srodek>"
        "<?pi x?><![CDATA[<nie/>]]></wniosek>\n"
        "\t</naglowek>\n</k:komunikat>\n");
    // Runs of text as the parser hands them over in pieces and as they are cut: by
    // references, CDATA sections side by side, comments and instructions, around the root too.
    const QString nodes =
        QStringLiteral(
            "<!-- przed -->\n<?pi przed?>\n<a>tekst &amp; &#937; dalej<![CDATA[x]]><![CDATA[y]]>po\n<!--k-->\n"
            "<b\n c=\"1\"\n/>  <c><![CDATA[]]></c>%1<?pi?>\n</a>\n<!-- po -->\n")
            .arg(QString(5000, QLatin1Char('t')));
    const struct {
        const char *name;
        QString body;
        bool refused;
    } shapes[] = {
        {"a message", body, false},
        {"text, sections, comments and instructions", nodes, false},
        {"an element not closed", QStringLiteral("<a>\n<b></a>"), true},
        {"a second root", QStringLiteral("<a/>\n<b/>"), true},
        {"an undeclared entity", QStringLiteral("<a>\n&x;</a>"), true},
        {"a repeated attribute", QStringLiteral("<a x=\"1\" x=\"2\"/>"), true},
        {"a DOCTYPE", QStringLiteral("<!DOCTYPE a [<!ENTITY e \"x\">]>\n<a>&e;</a>"), true},
        {"a DOCTYPE soon followed by a fault", QStringLiteral("<!DOCTYPE a>\n<a></b>"), true},
        {"nothing but a comment", QStringLiteral("<!-- x -->"), true},
        {"an undeclared prefix", QStringLiteral("<p:a q:b=\"1\" c=\"2\"/>"), false},
        {"too many attributes", manyAttributes(Encoding::Utf8, xml::MaxAttributesPerElement + 1), true},
        {"deep nesting", deepNesting(300), true},
        {"nesting at the limit", deepNesting(257), false},
    };
    for (const Encoding e : kEncodings) {
        for (const auto &s : shapes) {
            SCOPED_TRACE(std::string(nameOf(e)) + ": " + s.name);
            const QByteArray bytes = encoded(e, s.body);
            expectAlike(byWalk(bytes), byReader(bytes));
            EXPECT_EQ(byReader(bytes).back().isEmpty(), !s.refused) << byReader(bytes).back().toStdString();
        }
    }
    // Every character of windows-1250 in attributes and text well past the first pieces,
    // which the walk decodes from its own table once the declaration is read.
    QByteArray all;
    for (int b = 0x20; b < 256; ++b)
        if (b != '"' && b != '&' && b != '<' && b != 0x81 && b != 0x83 && b != 0x88 && b != 0x90 && b != 0x98)
            all += char(b);
    const QByteArray late = "<?xml version=\"1.0\" encoding=\"windows-1250\"?>\n<a>" + QByteArray(6000, ' ')
                            + "<b v=\"" + all + "\">" + all + "</b>";
    expectAlike(byWalk(late + "</a>"), byReader(late + "</a>"));
    EXPECT_TRUE(byReader(late + "</a>").back().isEmpty()) << byReader(late + "</a>").back().toStdString();
    // Bytes that are not the declared encoding (0x81 is no character of windows-1250, here
    // after the root element, and far into the document), and no bytes at all.
    for (const QByteArray &bytes :
         {QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<a v=\"\xff\"/>"), QByteArray("<a>\xc3</a>"),
          QByteArray("<?xml version=\"1.0\" encoding=\"windows-1250\"?>\n<a/>\n\x81"), late + "\x81</a>",
          QByteArray()}) {
        SCOPED_TRACE(bytes.toStdString());
        expectAlike(byWalk(bytes), byReader(bytes));
        EXPECT_FALSE(byReader(bytes).back().isEmpty());
    }
}

TEST(ElementWalk, AsksForOneAttributeAndTellsHowFarItRead)
{
    QByteArray doc = "<?xml version=\"1.0\" encoding=\"windows-1250\"?>\n<k>";
    int orders = 0;
    while (doc.size() < 3 * 1024 * 1024) {
        ++orders;
        doc += "<w id=\"" + QByteArray::number(orders) + "\" lp=\"" + QByteArray::number(orders * 2) +
               "\" n=\"A&amp;B\"/>\n";
    }
    doc += "</k>";
    xml::ElementWalk walk;
    qint64 sum = 0;
    int seen = 0;
    std::vector<qsizetype> read;
    walk.onStart = [&](int depth, const char *, const xml::ElementWalk::Attributes &a) {
        if (depth != 1)
            return;
        ++seen;
        sum += a.value("lp").value_or(QString()).toLongLong();
        EXPECT_EQ(a.value("n"), QStringLiteral("A&B"));
        EXPECT_FALSE(a.value("l"));
    };
    walk.onRead = [&](qsizetype at) { read.push_back(at); };
    EXPECT_EQ(walk.run(doc), QString());
    EXPECT_EQ(seen, orders);
    EXPECT_EQ(sum, qint64(orders) * (orders + 1));
    ASSERT_GT(read.size(), 2u);
    EXPECT_TRUE(std::is_sorted(read.begin(), read.end()));
    EXPECT_EQ(read.back(), doc.size());
}

TEST(ElementWalk, AnExceptionOfACallbackEndsTheWalkAndReachesTheCaller)
{
    xml::ElementWalk walk;
    int seen = 0;
    walk.onStart = [&](int depth, const char *, const xml::ElementWalk::Attributes &) {
        ++seen;
        if (depth == 1)
            throw std::runtime_error("enough");
    };
    EXPECT_THROW(walk.run("<a><b/><c/><d/></a>"), std::runtime_error);
    EXPECT_EQ(seen, 2);
}

// Inputs on which the two once parted: each is refused by both, in the same words. The
// parser is handed the bytes in the same pieces by both, so that it meets the same fault
// first (a markup fault before a byte the encoding lacks, or the byte first), a run of
// nodes is counted before either reads, and an end of input before the root element is
// told as such however few bytes came.
TEST(ElementWalk, RefusesWhatTheStreamReaderRefusesInTheSameWords)
{
    const QString runOfNodes =
        QStringLiteral("Dokument XML wymaga przechowania naraz więcej niż %1 węzłów; odczyt przerwano w wierszu 4.")
            .arg(xml::MaxNodesInARun);
    const QByteArray head = "<?xml version=\"1.0\"?>\n<r>\n<a/>\n<b>";
    static const char cutDoctype[] = "\xfe\xff\0<\0!\0D\0O\0C\0T\0Y\0P\0E\0a\xdb\0"
                                     "6\n";
    const struct {
        const char *name;
        QByteArray bytes;
        QString refusal;
    } cases[] = {
        {"two bytes of no markup", "lz", "Błąd XML w wierszu 1: dokument jest pusty albo nie zaczyna się od elementu"},
        {"a NUL character before a byte windows-1250 lacks",
         "<?xml version=\"1.0\" encoding=\"windows-1250\"?>\n<a>" + QByteArray(1, '\0') + QByteArray(1000, 'x')
             + "\x81</a>",
         "Błąd XML w wierszu 2: dokument nie jest poprawnym XML"},
        {"a byte the declared encoding lacks that ends the decoding",
         "<?xml version=\"1.0\" encoding=\"UTF_8\"?>\n<a v=\"\xff\"/>",
         "Błąd XML w wierszu 2: plik zawiera znaki niezgodne z kodowaniem, które deklaruje"},
        {"a DOCTYPE in UTF-16 cut by half a surrogate pair", QByteArray(cutDoctype, sizeof cutDoctype - 1),
         "Błąd XML w wierszu 1: plik zawiera znaki niezgodne z kodowaniem, które deklaruje"},
        {"a run of empty comments past the bound",
         head + QByteArray("<!---->").repeated(xml::MaxNodesInARun + 1) + "</b></r>", runOfNodes},
        {"a run of comments and texts past the bound",
         head + QByteArray("t<!---->").repeated(xml::MaxNodesInARun / 2 + 1) + "</b></r>", runOfNodes},
        {"a run at the bound", head + QByteArray("<!---->").repeated(xml::MaxNodesInARun) + "</b></r>", QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(byWalk(c.bytes).back().toStdString(), c.refusal.toStdString());
        EXPECT_EQ(byReader(c.bytes).back().toStdString(), c.refusal.toStdString());
    }
}
