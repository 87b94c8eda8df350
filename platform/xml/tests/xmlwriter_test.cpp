/*
 * Tests the XML writer by comparing its exact output bytes and by parsing that output back through
 * xml::Document. A shared sample message covers a namespace prefix, an empty element, text and
 * attribute escaping, and Polish letters. Further cases check how characters the encoding or XML
 * cannot hold are written, that the first error is kept and later calls are refused, and that the
 * options turn off indentation and the standalone declaration.
 */
#include "platform/xml/xmldocument.h"
#include "platform/xml/xmlwriter.h"
#include <gtest/gtest.h>

namespace {

// One small message with nested, empty and prefixed elements, escaping and text.
void sample(xml::XmlWriter &w)
{
    w.startDocument();
    w.startElement("komunikat");
    // The prefix is declared on the root before the child uses it, so the parse-back test can
    // resolve juv to urn:payer.
    w.attribute("xmlns:juv", QStringLiteral("urn:payer"));
    w.attribute("typ", QStringLiteral("GVU"));
    // The value mixes letters that Windows-1250 encodes as single bytes with all four characters
    // that an attribute must escape.
    w.attribute("nazwa", QStringLiteral("Łódź & \"Żuraw\" <sp. z o.o.>"));
    w.startElement("juv:pozycja");
    w.attribute("lp", QStringLiteral("1"));
    w.endElement();
    w.startElement(QStringLiteral("uwagi"));
    w.text(QStringLiteral("a < b & c"));
    w.endElement();
    w.endDocument();
}

}  // namespace

TEST(XmlWriter, WritesDeclarationIndentedElementsAndAttributesInWindows1250)
{
    QByteArray out("prefix|");  // the writer appends, it never replaces
    {
        // The writer lives in its own block, so out is compared only after the writer has been
        // destroyed.
        xml::XmlWriter w(&out);
        sample(w);
        EXPECT_FALSE(w.hasError()) << w.errorMessage().toStdString();
    }
    const QByteArray expected =
        "prefix|"
        "<?xml version=\"1.0\" encoding=\"Windows-1250\" standalone=\"yes\"?>\n"
        "<komunikat xmlns:juv=\"urn:payer\" typ=\"GVU\" nazwa=\"\xA3\xF3\x64\x9F &amp; &quot;\xAFuraw&quot; "
        "&lt;sp. z o.o.&gt;\">\n"
        "\t<juv:pozycja lp=\"1\"/>\n"
        "\t<uwagi>a &lt; b &amp; c</uwagi>\n"
        "</komunikat>\n";
    EXPECT_EQ(out, expected);
}

TEST(XmlWriter, MendsCharactersTheEncodingOrXmlCannotCarry)
{
    struct Case {
        const char *what;
        QString value;
        QByteArray attributeText;  // as it stands between the quotes
        QString readBack;
    };
    // attributeText is the raw bytes between the quotes and readBack is what the parser returns.
    // For example, € exists in Windows-1250 and stays the single byte \x80, while ÿ, 中 and 😀
    // become decimal character references. Controls, NUL, a lone surrogate and U+FFFF have no XML
    // form at all and come back as blanks.
    const Case cases[] = {
        {"controls become blanks", QString::fromUtf8("a\x01" "b\x1F" "c") + QChar(0) + QStringLiteral("d"),
         "a b c d", QStringLiteral("a b c d")},
        {"tab and line ends stay, as references", QStringLiteral("a\tb\nc\rd"), "a&#9;b&#10;c&#13;d",
         QStringLiteral("a\tb\nc\rd")},
        {"outside Windows-1250", QString::fromUtf8("€ ÿ 中 😀"), "\x80 &#255; &#20013; &#128512;",
         QString::fromUtf8("€ ÿ 中 😀")},
        {"lone surrogate and U+FFFF", QString(QChar(0xD800)) + QStringLiteral("x") + QChar(0xFFFF), " x ",
         QStringLiteral(" x ")},
        {"Polish letters", QString::fromUtf8("ąćęłńóśźż"), "\xB9\xE6\xEA\xB3\xF1\xF3\x9C\x9F\xBF",
         QString::fromUtf8("ąćęłńóśźż")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray out;
        xml::XmlWriter w(&out);
        w.startDocument();
        w.startElement("a");
        w.attribute("v", c.value);
        w.endElement();
        ASSERT_TRUE(w.endDocument()) << w.errorMessage().toStdString();
        EXPECT_TRUE(out.contains("<a v=\"" + c.attributeText + "\"/>")) << out.toStdString();

        QString error;
        const std::optional<xml::Document> doc = xml::Document::parseMemory(out, &error);
        ASSERT_TRUE(doc.has_value()) << error.toStdString();
        // Compared in lower case, so the check holds whether the document names the encoding
        // Windows-1250 or windows-1250.
        EXPECT_EQ(doc->declaredEncoding().toLower(), "windows-1250");
        EXPECT_EQ(doc->root().attribute(QStringLiteral("v")), c.readBack);
    }
}

TEST(XmlWriter, ParsesBackThroughTheReader)
{
    QByteArray out;
    xml::XmlWriter w(&out);
    sample(w);
    QString error;
    const std::optional<xml::Document> doc = xml::Document::parseMemory(out, &error);
    ASSERT_TRUE(doc.has_value()) << error.toStdString();
    const xml::Node root = doc->root();
    EXPECT_EQ(root.localName(), "komunikat");
    EXPECT_EQ(root.attribute(QStringLiteral("nazwa")), QString::fromUtf8("Łódź & \"Żuraw\" <sp. z o.o.>"));
    // The child is found by its local name, and its prefix and namespace URI are checked on their
    // own.
    const xml::Node pos = root.firstChildElement(QStringLiteral("pozycja"));
    EXPECT_EQ(pos.prefix(), "juv");
    EXPECT_EQ(pos.namespaceUri(), "urn:payer");
    EXPECT_EQ(root.firstChildElement(QStringLiteral("uwagi")).text(), "a < b & c");
}

TEST(XmlWriter, KeepsTheFirstErrorAndRefusesLaterCalls)
{
    struct Case {
        const char *what;
        QByteArray encoding;
        bool misuse;  // an attribute after content
    };
    const Case cases[] = {
        {"unknown encoding", "no-such-charset", false},
        {"attribute after text", "Windows-1250", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray out;
        xml::XmlWriter::Options o;
        o.encoding = c.encoding;
        xml::XmlWriter w(&out, o);
        // With an unknown charset, startDocument must fail and the body is skipped. In the other
        // case the document starts, and the attribute after text must return false.
        if (w.startDocument()) {
            w.startElement("a");
            w.text(QStringLiteral("x"));
            EXPECT_EQ(w.attribute("late", QStringLiteral("y")), !c.misuse);
        }
        EXPECT_TRUE(w.hasError());
        EXPECT_FALSE(w.errorMessage().isEmpty());
        // Once an error is recorded, even a well-formed call such as startElement or endDocument
        // returns false.
        EXPECT_FALSE(w.startElement("b"));
        EXPECT_FALSE(w.endDocument());
    }
}

TEST(XmlWriter, WritesUnindentedWithoutStandaloneWhenAsked)
{
    QByteArray out;
    xml::XmlWriter::Options o;
    o.encoding = "UTF-8";
    o.indent = false;
    o.standalone = false;
    xml::XmlWriter w(&out, o);
    w.startDocument();
    w.startElement("a");
    w.startElement("b");
    w.attribute("z", QString::fromUtf8("ż"));
    w.endElement();
    ASSERT_TRUE(w.endDocument());
    // With both options off, there is no standalone attribute and no tabs or line breaks between
    // elements, but one newline still ends the declaration and one ends the document. ż is written
    // as its two UTF-8 bytes.
    EXPECT_EQ(out, QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<a><b z=\"\xC5\xBC\"/></a>\n"));
}
