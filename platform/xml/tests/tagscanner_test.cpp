// The scan for crowded start tags gives the same answer whether the text comes whole or
// a character at a time (the decoder hands it over in pieces that split markup anywhere).
#include "platform/xml/tagscanner.h"
#include <QByteArray>
#include <gtest/gtest.h>

namespace {

// Gives `count` attributes a0='v', a1='v', and so on, each led by a space. So attributes(2) is "
// a0='v' a1='v'" and attributes(0) is empty; placed after a tag name, it makes a tag of exactly
// `count` attributes.
QByteArray attributes(int count)
{
    QByteArray out;
    for (int i = 0; i < count; ++i)
        out += " a" + QByteArray::number(i) + "='v'";
    return out;
}

}  // namespace

// Each case is fed twice, once in one call and once one byte per call, and both scanners must
// agree. Whatever the scanner carries between feeds (being inside a tag, a quoted value, a
// comment, CDATA or an instruction, and the line count) has to survive a split at any byte.
TEST(TagScanner, FindsTheSameCrowdedTagWholeOrInPieces)
{
    const int cap = 4;
    // These twenty signs are far over the cap of 4, and the cases place them where they are not
    // attributes, so counting '=' signs would report crowded lines.
    const QByteArray signs(20, '=');
    const struct {
        const char *name;
        QByteArray text;
        // This is the line on which the first crowded tag starts, counting from 1.
        qint64 line;  // 0: none crowded
    } cases[] = {
        {"at the cap", "<a" + attributes(cap) + "/>", 0},
        {"over the cap on line 3", "<r>\n\n<a" + attributes(cap + 1) + "/></r>", 3},
        {"a tag over several lines counts from its start", "<r>\n<a\n" + attributes(cap + 1) + "\n/></r>", 2},
        {"line ends inside an earlier tag are counted", "<r\n x='1'\n>\n<a" + attributes(cap + 1) + "/></r>", 4},
        {"signs in values, either quote", "<a v=\"" + signs + "\" w='" + signs + "'/>", 0},
        {"'>' inside a value", "<a v=\"x>y\"" + attributes(cap) + "/>", 1},
        {"signs in a comment ended by --->", "<!-- " + signs + " ---><a/>", 0},
        {"a tag after a comment", "<!-- x -->\n<a" + attributes(cap + 1) + "/>", 2},
        {"signs in CDATA ended by ]]]>", "<r><![CDATA[<p " + signs + ">]]]></r>", 0},
        {"signs in an instruction ended by a doubled question mark",
         "<?pi " + signs
             + "?"
               "?><a/>",
         0},
        {"signs in a declaration", "<!ENTITY x " + signs + "><a/>", 0},
        {"a declaration closed among the first characters", "<!a>\n<b" + attributes(cap + 1) + "/>", 2},
        {"signs in an end tag", "<a></a " + signs + ">", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        xml::TagScanner whole(cap);
        whole.feed(c.text.constData(), c.text.size());
        EXPECT_EQ(whole.crowdedLine(), c.line);
        xml::TagScanner pieces(cap);
        for (const char ch : c.text)
            pieces.feed(&ch, 1);
        EXPECT_EQ(pieces.crowdedLine(), c.line);
    }
}

// Namespace declarations count while their element is open: nested ones add up, those of
// siblings and of closed or empty elements do not.
TEST(TagScanner, BoundsTheNamespaceDeclarationsInScopeWholeOrInPieces)
{
    const int cap = 4;
    // Gives `count` declarations xmlns:<prefix>0='u' and so on. A distinct prefix per element
    // keeps nested declarations from sharing a name.
    const auto declaring = [](int count, const char *prefix = "p") {
        QByteArray out;
        for (int i = 0; i < count; ++i)
            out += QByteArray(" xmlns:") + prefix + QByteArray::number(i) + "='u'";
        return out;
    };
    // Eleven plain attributes are one over the attribute cap of 10, so the last two cases pass
    // both caps in one tag, and the cap passed first decides the crowding.
    const QByteArray plain = attributes(11);
    const struct {
        const char *name;
        QByteArray text;
        xml::TagScanner::Crowding crowding;
        qint64 line;  // 0: none crowded
    } cases[] = {
        {"at the cap, the default namespace among them", "<a xmlns='u'" + declaring(cap - 1) + "/>",
         xml::TagScanner::Crowding::None, 0},
        {"one over the cap", "<r>\n<a xmlns='u'" + declaring(cap) + "/></r>", xml::TagScanner::Crowding::Namespaces, 2},
        {"nested elements add up", "<r" + declaring(2) + ">\n<a" + declaring(2, "a") + ">\n<b xmlns='u'/></a></r>",
         xml::TagScanner::Crowding::Namespaces, 3},
        {"siblings do not",
         "<r" + declaring(1) + ">" + ("<a" + declaring(3, "a") + "></a>\n").repeated(5)
             + ("<b" + declaring(3, "b") + "/>\n").repeated(5) + "</r>",
         xml::TagScanner::Crowding::None, 0},
        {"an end tag closes only its element's scope",
         "<r" + declaring(2) + "><a" + declaring(2, "a") + "><b/></a>\n<c" + declaring(3, "c") + "></c></r>",
         xml::TagScanner::Crowding::Namespaces, 2},
        {"elements between that declare nothing", "<r" + declaring(3) + "><a><b><c>\n<d xmlns='u' xmlns:x='u'/>",
         xml::TagScanner::Crowding::Namespaces, 2},
        {"spaces around the sign", "<a xmlns = 'u' xmlns:b\n=\"u\"" + declaring(3) + "/>",
         xml::TagScanner::Crowding::Namespaces, 1},
        {"names that only look alike",
         "<xmlns:e xmlnsx='u' x:xmlns='u' axmlns:b='u' xmlnz:c='u' xmlns:d='xmlns:q=' v='xmlns=u'" + declaring(cap - 1)
             + "/>",
         xml::TagScanner::Crowding::None, 0},
        {"declarations in a comment, a value and an end tag",
         "<!--" + declaring(9) + "-->\n<a v=\"" + declaring(9) + "\"></a" + declaring(9) + ">",
         xml::TagScanner::Crowding::None, 0},
        {"the cap passed first names the refusal: namespaces", "<a" + declaring(cap + 1) + plain + "/>",
         xml::TagScanner::Crowding::Namespaces, 1},
        {"the cap passed first names the refusal: attributes", "<a" + plain + declaring(cap + 1) + "/>",
         xml::TagScanner::Crowding::Attributes, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The first argument caps attributes per tag at 10, and the second caps namespace
        // declarations in scope at 4.
        xml::TagScanner whole(10, cap);
        whole.feed(c.text.constData(), c.text.size());
        EXPECT_EQ(whole.crowding(), c.crowding);
        EXPECT_EQ(whole.crowdedLine(), c.line);
        xml::TagScanner pieces(10, cap);
        for (const char ch : c.text)
            pieces.feed(&ch, 1);
        EXPECT_EQ(pieces.crowding(), c.crowding);
        EXPECT_EQ(pieces.crowdedLine(), c.line);
    }
}
