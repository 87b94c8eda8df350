#include "platform/xml/xmlstreamreader.h"
#include <QStringList>
#include <gtest/gtest.h>

namespace {

// Reads the whole document; the names of the start elements with their depth.
QStringList walk(const QByteArray &bytes, QString *error)
{
    xml::StreamReader r(bytes);
    QStringList out;
    while (r.next())
        if (r.isStartElement())
            out << QStringLiteral("%1:%2").arg(r.depth()).arg(r.localName());
    *error = r.errorString();
    return out;
}

TEST(XmlStreamReader, ElementsAttributesAndEncoding)
{
    const QByteArray doc = "<?xml version=\"1.0\" encoding=\"Windows-1250\"?>\n"
                           "<k:komunikat xmlns:k=\"urn:x\"><naglowek a=\"\xaf\xf3\xb3w &amp; &#937;\" k:b=\"2\">"
                           "<wniosek/><wniosek><srodek/></wniosek></naglowek></k:komunikat>";
    QString error;
    EXPECT_EQ(walk(doc, &error), (QStringList{"0:komunikat", "1:naglowek", "2:wniosek", "2:wniosek", "3:srodek"}));
    EXPECT_TRUE(error.isEmpty());
    xml::StreamReader r(doc);
    while (r.next() && r.localName() != QLatin1String("naglowek")) {
    }
    const auto attrs = r.attributes();
    ASSERT_EQ(attrs.size(), 2u);
    EXPECT_EQ(attrs[0].localName, QStringLiteral("a"));
    EXPECT_EQ(attrs[0].value, QStringLiteral("Żółw & Ω"));
    EXPECT_EQ(attrs[1].localName, QStringLiteral("b"));
    EXPECT_EQ(attrs[1].prefix, QStringLiteral("k"));
    EXPECT_EQ(r.localName(), QStringLiteral("naglowek"));  // back on the element after its attributes
}

TEST(XmlStreamReader, RefusesWhatTheSafeReaderRefuses)
{
    const struct {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"doctype", "<?xml version=\"1.0\"?><!DOCTYPE k [<!ENTITY x \"y\">]><k>&x;</k>"},
        {"external", "<?xml version=\"1.0\"?><!DOCTYPE k [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><k a=\"&x;\"/>"},
        {"undeclared entity", "<k>&x;</k>"},
        {"not well-formed", "<k><a></k>"},
        {"empty", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QString error;
        walk(c.bytes, &error);
        EXPECT_FALSE(error.isEmpty());
    }
}

}  // namespace
