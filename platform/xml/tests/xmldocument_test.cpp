/*
 * Exercises xml::Document and xml::Node end to end: a document parsed from memory or from a file
 * is walked by local name, its nodes outlive the Document value they came from, and a null node
 * answers every query emptily. Parsing refuses DOCTYPEs, malformed input, files over a size cap,
 * elements over the attribute cap and trees over a node bound. Each refusal carries a Polish
 * message, checked in whole or by a telling substring. The attribute refusal must match
 * refusalBeforeParsing word for word, so the guard and the parse report one text.
 */
#include "platform/xml/attributeguard.h"
#include "platform/xml/xmldocument.h"
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// On a failed parse the test records the error text and falls back to parsing "<empty/>", so later
// checks fail on their own instead of dereferencing an empty optional.
xml::Document parsed(const QByteArray &bytes)
{
    QString error;
    std::optional<xml::Document> doc = xml::Document::parseMemory(bytes, &error);
    EXPECT_TRUE(doc.has_value()) << error.toStdString();
    return doc ? *doc : *xml::Document::parseMemory("<empty/>");
}

// Elements are listed by local name and any other node as '#' plus its numeric type, so child
// lists that mix text, comments and elements compare as plain strings.
QStringList names(const std::vector<xml::Node> &nodes)
{
    QStringList out;
    for (const xml::Node &n : nodes)
        out << (n.isElement() ? n.localName() : QStringLiteral("#%1").arg(int(n.type())));
    return out;
}

const QByteArray kMessage = R"(<?xml version="1.0" encoding="UTF-8"?>
<k:komunikat xmlns:k="urn:payer" xmlns:x="urn:extra">
  <k:naglowek kod-oddzialu="07" x:wersja="2">
    <przedmiot kod="A01" nazwa="Kula &amp; &#x15A;ruba"/>
    <!-- uwaga -->
    <k:przedmiot kod="A02"><opis>jeden <![CDATA[<dwa>]]></opis></k:przedmiot>
    <Przedmiot kod="A03"/>
  </k:naglowek>
</k:komunikat>
)";

}  // namespace

TEST(XmlDocument, WalksElementsAndAttributesByLocalName)
{
    const xml::Document doc = parsed(kMessage);
    const xml::Node root = doc.root();
    EXPECT_EQ(root.localName(), "komunikat");
    EXPECT_EQ(root.prefix(), "k");
    EXPECT_EQ(root.qualifiedName(), "k:komunikat");
    EXPECT_EQ(root.namespaceUri(), "urn:payer");
    EXPECT_TRUE(root.parent().isNull());

    // Lookup is by local name: "naglowek" finds k:naglowek whatever its prefix.
    const xml::Node head = root.firstChildElement(QStringLiteral("naglowek"));
    ASSERT_FALSE(head.isNull());
    EXPECT_EQ(head.parent(), root);
    EXPECT_EQ(head.line(), 3);
    EXPECT_EQ(head.attribute(QStringLiteral("kod-oddzialu")), QStringLiteral("07"));
    // A prefixed attribute answers to its local name as well.
    EXPECT_EQ(head.attribute(QStringLiteral("wersja")), QStringLiteral("2"));
    EXPECT_FALSE(head.hasAttribute(QStringLiteral("Kod-oddzialu")));
    const std::vector<xml::Node::Attribute> attrs = head.attributes();
    // naglowek declares no namespace itself, so only its two written attributes appear, and wersja
    // is second as written.
    ASSERT_EQ(attrs.size(), 2u);
    EXPECT_EQ(attrs[1].localName, "wersja");
    EXPECT_EQ(attrs[1].prefix, "x");
    EXPECT_EQ(attrs[1].namespaceUri, "urn:extra");

    // Letter case counts: "Przedmiot" is another name.
    const std::vector<xml::Node> items = head.childElements(QStringLiteral("przedmiot"));
    // Matching ignores the namespace, so przedmiot and k:przedmiot both qualify, while the case
    // variant Przedmiot does not.
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].attribute(QStringLiteral("nazwa")), QStringLiteral("Kula & Śruba"));
    EXPECT_EQ(items[1].attribute(QStringLiteral("kod")), QStringLiteral("A02"));
    EXPECT_EQ(items[0].nextSiblingElement(QStringLiteral("przedmiot")), items[1]);
    EXPECT_TRUE(items[1].nextSiblingElement(QStringLiteral("przedmiot")).isNull());
    EXPECT_EQ(items[1].nextSiblingElement().localName(), "Przedmiot");
    // text() joins the plain text and the CDATA content into "jeden <dwa>", keeping the markup
    // inside CDATA as characters.
    EXPECT_EQ(items[1].firstChildElement(QStringLiteral("opis")).text(), "jeden <dwa>");
    EXPECT_FALSE(items[0].attribute(QStringLiteral("brak")).has_value());

    // The text between the elements and the comment are child nodes too.
    const QString text = QStringLiteral("#%1").arg(int(xml::Node::Type::Text));
    const QString comment = QStringLiteral("#%1").arg(int(xml::Node::Type::Comment));
    // There are nine nodes: a whitespace text node before, between and after each element and
    // around the comment.
    EXPECT_EQ(names(head.childNodes()), QStringList({text, "przedmiot", text, comment, text, "przedmiot", text,
                                                     "Przedmiot", text}));
    EXPECT_EQ(names(head.childElements()), QStringList({"przedmiot", "przedmiot", "Przedmiot"}));
}

TEST(XmlDocument, NodesKeepTheirDocumentAlive)
{
    xml::Node item;
    {
        // The Document goes out of scope at the end of this block while item is kept, so the reads
        // below work only if a node holds its document alive.
        const xml::Document doc = parsed(kMessage);
        item = doc.root().firstChildElement().firstChildElement(QStringLiteral("przedmiot"));
    }
    EXPECT_EQ(item.attribute(QStringLiteral("kod")), QStringLiteral("A01"));
    EXPECT_EQ(item.parent().localName(), "naglowek");
}

TEST(XmlDocument, ANullNodeGivesNeutralAnswers)
{
    // The Document here is a temporary that is gone by the next statement, and firstChildElement
    // of a missing name gives a null node.
    const xml::Node none = parsed(kMessage).root().firstChildElement(QStringLiteral("brak"));
    EXPECT_TRUE(none.isNull());
    EXPECT_EQ(none.type(), xml::Node::Type::Null);
    EXPECT_EQ(none.localName(), "");
    EXPECT_EQ(none.text(), "");
    EXPECT_FALSE(none.attribute(QStringLiteral("kod")).has_value());
    EXPECT_TRUE(none.childNodes().empty());
    EXPECT_TRUE(none.firstChildElement().isNull());
    EXPECT_TRUE(none.parent().isNull());
}

TEST(XmlDocument, ReadsTheDeclaredEncoding)
{
    // "Środki ŁÓDŹ" in Windows-1250.
    const QByteArray bytes = QByteArray("<?xml version=\"1.0\" encoding=\"windows-1250\"?><a n=\"")
                             + QByteArray("\x8c" "rodki \xa3\xd3" "D\x8f", 11) + QByteArray("\">\xb9</a>");
    const xml::Document doc = parsed(bytes);
    EXPECT_EQ(doc.declaredEncoding().toLower(), "windows-1250");
    EXPECT_EQ(doc.root().attribute(QStringLiteral("n")), QStringLiteral("Środki ŁÓDŹ"));
    EXPECT_EQ(doc.root().text(), "ą");
}

TEST(XmlDocument, RefusesDoctypesAndBrokenDocuments)
{
    // This is a real file with known content. Every DOCTYPE case points at it, so besides failing,
    // the error text must never contain what the file holds.
    QTemporaryDir dir;
    QFile secret(dir.filePath(QStringLiteral("secret.txt")));
    ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
    secret.write("TAJNE");
    secret.close();
    const QByteArray secretUrl = "file://" + secret.fileName().toUtf8();

    const struct {
        const char *name;
        QByteArray bytes;
        // This is the substring the error must contain: DOCTYPE cases name DOCTYPE, malformed ones
        // name the line, and empty or non-XML input names XML.
        const char *reason;
    } cases[] = {
        {"external entity", "<?xml version=\"1.0\"?><!DOCTYPE a [<!ENTITY x SYSTEM \"" + secretUrl + "\">]><a>&x;</a>",
         "DOCTYPE"},
        {"nested entities",
         "<!DOCTYPE a [<!ENTITY l \"lol\"><!ENTITY l2 \"&l;&l;&l;&l;&l;&l;&l;&l;\">"
         "<!ENTITY l3 \"&l2;&l2;&l2;&l2;&l2;&l2;&l2;&l2;\">]><a b=\"&l3;\">&l3;</a>",
         "DOCTYPE"},
        {"external DTD", "<!DOCTYPE a SYSTEM \"" + secretUrl + "\"><a/>", "DOCTYPE"},
        {"bare DOCTYPE", "<!DOCTYPE a><a/>", "DOCTYPE"},
        {"not closed", "<a><b></a>", "wierszu 1"},
        {"undeclared entity", "<a>&x;</a>", "wierszu 1"},
        {"empty", "", "XML"},
        {"plain text", "przedmioty: A01, A02", "XML"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QString error;
        EXPECT_FALSE(xml::Document::parseMemory(c.bytes, &error).has_value());
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.reason))) << error.toStdString();
        EXPECT_FALSE(error.contains(QString::fromUtf8("TAJNE")));
    }
}

TEST(XmlDocument, ParsesFilesWithinTheSizeLimit)
{
    QTemporaryDir dir;
    // The lambda returns the path. The QFile closes as it leaves scope, so the bytes are on disk
    // before any parse reads them.
    auto write = [&dir](const char *name, const QByteArray &bytes) {
        QFile f(dir.filePath(QLatin1String(name)));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    };
    const QString good = write("slownik.xml", kMessage);
    const QString doctype = write("doctype.xml", "<!DOCTYPE a [<!ENTITY x SYSTEM \"/etc/passwd\">]><a>&x;</a>");

    QString error;
    const std::optional<xml::Document> doc = xml::Document::parseFile(good, &error);
    ASSERT_TRUE(doc.has_value()) << error.toStdString();
    EXPECT_EQ(doc->root().localName(), "komunikat");

    // A cap one byte below the file's size refuses it with the too-large message.
    EXPECT_FALSE(xml::Document::parseFile(good, &error, kMessage.size() - 1).has_value());
    EXPECT_TRUE(error.contains(QString::fromUtf8("zbyt duży"))) << error.toStdString();
    EXPECT_FALSE(xml::Document::parseFile(doctype, &error).has_value());
    EXPECT_TRUE(error.contains(QString::fromUtf8("DOCTYPE"))) << error.toStdString();
    EXPECT_FALSE(xml::Document::parseFile(dir.filePath(QStringLiteral("brak.xml")), &error).has_value());
    EXPECT_TRUE(error.contains(QString::fromUtf8("Nie można otworzyć pliku"))) << error.toStdString();
    EXPECT_FALSE(xml::Document::parseFile(dir.path(), &error).has_value());

    // The cap bounds the file, it is not the size read: under a cap far beyond any
    // machine's memory a small file is still read, at its own size.
    const std::optional<QByteArray> bytes = xml::Document::readFile(good, &error, qint64(1) << 50);
    ASSERT_TRUE(bytes.has_value()) << error.toStdString();
    EXPECT_EQ(*bytes, kMessage);
}

namespace {

// An element with `count` attributes a0="v" a1="v" ...
QByteArray crowded(int count, const QByteArray &prefix = "<a>\n ", const QByteArray &suffix = "</a>")
{
    QByteArray tag = "<p";
    for (int i = 0; i < count; ++i)
        tag += " a" + QByteArray::number(i) + "=\"v\"";
    return prefix + tag + "/>" + suffix;
}

}  // namespace

// An element with a flood of attributes is refused by the guard that reads the document
// before the parser (whose check for repeated attributes takes time with the square of
// their number), in the guard's words: the parser is never handed it. Signs that look like
// attributes but are not do not count.
TEST(XmlDocument, RefusesAnElementWithTooManyAttributesBeforeParsing)
{
    const int cap = xml::Document::MaxAttributesPerElement;
    const QByteArray manyEquals(5000, '=');
    // In the '>' case, mid(3) drops "<p " from a bare crowded tag, so its cap + 1 attributes
    // follow v="x>y" inside the same p tag, cap + 2 in all. The document is refused only if the
    // quoted '>' does not end the tag.
    const struct {
        const char *name;
        QByteArray bytes;
        bool ok;
    } cases[] = {
        {"at the cap", crowded(cap), true},
        {"one over the cap", crowded(cap + 1), false},
        {"fifty thousand", crowded(50000), false},
        {"signs in values", "<a><p v=\"" + manyEquals + "\" w='" + manyEquals + "'/></a>", true},
        {"signs in text, comments, CDATA and instructions",
         "<?xml version=\"1.0\"?><?pi " + manyEquals + "?><a>" + manyEquals + "<!-- " + manyEquals
             + " --><![CDATA[<p " + manyEquals + ">]]></a>",
         true},
        {"a value holding '>'", "<a><p v=\"x>y\" " + crowded(cap + 1, "", "").mid(3) + "</a>", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QString error;
        EXPECT_EQ(xml::Document::parseMemory(c.bytes, &error).has_value(), c.ok) << error.toStdString();
        const int line = c.bytes.startsWith("<a>\n") ? 2 : 1;
        // Accepted documents must get no refusal from the guard, and refused ones must get the
        // very text the parse reported.
        const std::string refusal = xml::refusalBeforeParsing(c.bytes).toStdString();
        if (c.ok) {
            EXPECT_EQ(refusal, "");
        } else {
            EXPECT_EQ(error.toStdString(),
                      QStringLiteral("Element w wierszu %1 dokumentu XML ma więcej niż %2 atrybutów.")
                          .arg(line)
                          .arg(cap)
                          .toStdString());
            EXPECT_EQ(refusal, error.toStdString());
        }
    }
}

// A tree holds no more nodes than its bound, whatever their kind: a document that would
// hold more is refused, naming the line where the parse stopped, and one that holds as
// many is read. Each kind on its own, counted as the tree holds it (an attribute is itself
// and the text of its value; pieces of text the parser joins make one node).
TEST(XmlDocument, RefusesATreeOfMoreNodesThanItsBound)
{
    const qint64 bound = 1000;
    const struct {
        const char *name;
        QByteArray unit;
        // The attribute unit counts 5 nodes: the element, b and c, and the text of each value, the
        // empty one included.
        int nodes;
    } shapes[] = {
        {"empty elements", "<a/>", 1},
        {"attributes", "<a b=\"1\" c=\"\"/>", 5},
        {"texts", "<a>t&amp;t</a>", 2},
        {"comments", "<!---->", 1},
        {"instructions", "<?p?>", 1},
        {"CDATA sections between comments", "<![CDATA[x]]><!---->", 2},
        {"texts between comments", "t<!---->", 2},
        {"namespace declarations", "<a xmlns:q=\"u\"/>", 2},
    };
    for (const auto &s : shapes) {
        // The root and as many units as fit within the bound; one more passes it.
        const qint64 fit = (bound - 1) / s.nodes;
        for (const qint64 units : {fit, fit + 1}) {
            SCOPED_TRACE(std::string(s.name) + " / " + std::to_string(units));
            const QByteArray bytes = "<?xml version=\"1.0\"?>\n\n\n<r>" + s.unit.repeated(units) + "</r>";
            QString error;
            const bool read = xml::Document::parseMemory(bytes, &error, bound).has_value();
            if (units == fit) {
                EXPECT_TRUE(read) << error.toStdString();
            } else {
                EXPECT_FALSE(read);
                EXPECT_EQ(error.toStdString(),
                          "Dokument XML wymaga przechowania naraz więcej niż 1000 węzłów; "
                          "odczyt przerwano w wierszu 4.");
            }
        }
    }
}
