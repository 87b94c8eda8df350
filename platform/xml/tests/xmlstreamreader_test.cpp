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
    *error = r.errorMessage();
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

// Names repeat over thousands of elements and are handed out shared: each must still
// come back as written, names that begin alike and non-ASCII ones included.
TEST(XmlStreamReader, RepeatedAndSimilarNamesComeBackAsWritten)
{
    const QStringList names{"a", "ab", "abc", "b", "ą", "ąb", "żółw", "ab-c", "a.b"};
    QByteArray doc = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><r>";
    QStringList elements, attributes;
    for (int i = 0; i < 300; ++i) {
        const QString e = names[i % names.size()];
        const QString first = names[(i + 1) % names.size()], second = names[(i * 7 + 3) % names.size()];
        const QString attrs = first == second ? QStringLiteral(" %1=\"%2\"").arg(first).arg(i)
                                              : QStringLiteral(" %1=\"%3\" %2=\"%3\"").arg(first, second).arg(i);
        doc += QStringLiteral("<%1%2/>").arg(e, attrs).toUtf8();
        elements << e;
        attributes << (first == second ? first : first + QLatin1Char(',') + second);
    }
    doc += "</r>";
    xml::StreamReader r(doc);
    QStringList readElements, readAttributes;
    while (r.next()) {
        if (!r.isStartElement() || r.depth() != 1)
            continue;
        readElements << r.localName();
        QStringList own;
        for (const auto &a : r.attributes()) {
            own << a.localName;
            EXPECT_TRUE(a.prefix.isNull());
            EXPECT_EQ(a.value, QString::number(readElements.size() - 1));
        }
        readAttributes << own.join(QLatin1Char(','));
    }
    EXPECT_TRUE(r.errorMessage().isEmpty()) << r.errorMessage().toStdString();
    EXPECT_EQ(readElements, elements);
    EXPECT_EQ(readAttributes, attributes);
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

// The reader lets go of what it has passed, but reads ahead until the next element begins
// or ends: a run of comments, instructions or texts between them is held whole. A run
// longer than the bound is refused before anything is read, named by the line where it
// passes the bound; elements, however many, and runs within the bound are read.
TEST(XmlStreamReader, RefusesARunOfMoreNodesThanItMayHold)
{
    const qint64 bound = 1000;
    const QByteArray head = "<?xml version=\"1.0\"?>\n<r>\n<a/>\n<b>";
    const struct {
        const char *name;
        QByteArray body;
        bool read;
    } cases[] = {
        {"a hundred thousand elements", QByteArray("<a/>").repeated(100000), true},
        {"elements each with a comment", QByteArray("<a><!----></a>").repeated(20000), true},
        {"a run of comments within the bound", QByteArray("<!---->").repeated(300), true},
        {"a run of comments past it", QByteArray("<!---->").repeated(20000), false},
        {"a run of instructions past it", QByteArray("<?p?>").repeated(20000), false},
        {"a run of texts between comments past it", QByteArray("t<!---->").repeated(20000), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray bytes = head + c.body + "</b></r>";
        xml::StreamReader r(bytes, xml::Guard::Count, bound);
        int elements = 0;
        while (r.next())
            elements += r.isStartElement() ? 1 : 0;
        if (c.read) {
            EXPECT_FALSE(r.hasError()) << r.errorMessage().toStdString();
        } else {
            EXPECT_EQ(r.errorMessage().toStdString(),
                      "Dokument XML wymaga przechowania naraz więcej niż 1000 "
                      "węzłów; odczyt przerwano w wierszu 4.");
            EXPECT_EQ(elements, 0);  // refused before the parser saw any of it
        }
    }
}
