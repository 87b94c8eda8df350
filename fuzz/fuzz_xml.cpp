// The XML reader: the document parser, the streaming reader and the element walk on any
// bytes. Whatever they accept is walked whole, as the imports walk it; a refusal must say
// why. None ever hands over an element of more attributes than the cap, in any encoding,
// and the walk accepts and refuses exactly what the streaming reader does.
#include "fuzz/fuzzsupport.h"
#include "platform/xml/elementwalk.h"
#include "platform/xml/xmldocument.h"
#include "platform/xml/xmlstreamreader.h"

namespace {

void walk(const xml::Node &node, int depth)
{
    if (depth > 200)
        return;
    (void)node.qualifiedName();
    (void)node.namespaceUri();
    (void)node.line();
    if (node.attributes().size() > std::size_t(xml::MaxAttributesPerElement))
        fuzzing::broken("no element over the attribute cap is read");
    for (const xml::Node::Attribute &a : node.attributes())
        (void)node.attribute(a.localName);
    if (!node.isElement())
        (void)node.text();
    for (const xml::Node &child : node.childNodes()) {
        if (child.parent() != node)
            fuzzing::broken("a child's parent is its parent");
        walk(child, depth + 1);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzzing::startApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = fuzzing::bytes(data, size);
    QString error;
    const std::optional<xml::Document> doc = xml::Document::parseMemory(bytes, &error);
    if (doc)
        walk(doc->root(), 0);
    else if (error.isEmpty())
        fuzzing::broken("a refused document comes with its reason");

    // The nodes each reader meets, by depth and line: a document read whole is seen alike.
    struct Seen {
        qint64 elements = 0, others = 0, depths = 0, lines = 0;
        bool operator==(const Seen &) const = default;
    } streamed, walked;
    xml::StreamReader reader(bytes);
    while (reader.next()) {
        if (reader.isStartElement()) {
            if (reader.attributes().size() > std::size_t(xml::MaxAttributesPerElement))
                fuzzing::broken("no element over the attribute cap is streamed");
            ++streamed.elements;
            streamed.depths += reader.depth();
            streamed.lines += reader.line();
        } else if (!reader.isEndElement()) {
            ++streamed.others;
            streamed.depths += reader.depth();
        }
        (void)reader.localName();
    }

    xml::ElementWalk elements;
    elements.onStart = [&](int depth, const char *, const xml::ElementWalk::Attributes &a) {
        if (a.all().size() > std::size_t(xml::MaxAttributesPerElement))
            fuzzing::broken("no element over the attribute cap is walked");
        ++walked.elements;
        walked.depths += depth;
        walked.lines += elements.line();
    };
    elements.onOther = [&](int depth) {
        ++walked.others;
        walked.depths += depth;
    };
    if (elements.run(bytes) != reader.errorMessage())
        fuzzing::broken("the element walk refuses what the streaming reader refuses, in its words");
    if (!reader.hasError() && !(walked == streamed))
        fuzzing::broken("the element walk meets the nodes the streaming reader meets, at their depths and lines");
    return 0;
}
