// The scan for crowded start tags gives the same answer whether the text comes whole or
// a character at a time (the decoder hands it over in pieces that split markup anywhere).
#include "platform/xml/tagscanner.h"
#include <QByteArray>
#include <gtest/gtest.h>

namespace {

QByteArray attributes(int count)
{
    QByteArray out;
    for (int i = 0; i < count; ++i)
        out += " a" + QByteArray::number(i) + "='v'";
    return out;
}

}  // namespace

TEST(TagScanner, FindsTheSameCrowdedTagWholeOrInPieces)
{
    const int cap = 4;
    const QByteArray signs(20, '=');
    const struct {
        const char *name;
        QByteArray text;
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
