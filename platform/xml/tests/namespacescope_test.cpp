// The bound on namespace declarations in scope holds for each reader of the module alike,
// in each encoding a message may come in, before anything is parsed: at the bound a
// document is read, one declaration over it is refused naming the element, and siblings'
// declarations do not add up.
#include "platform/xml/attributeguard.h"
#include "platform/xml/elementwalk.h"
#include "platform/xml/tests/bytereaders.h"
#include "platform/xml/tests/hostiledocuments.h"
#include "platform/xml/tests/namespaceflood.h"
#include "platform/xml/xmldocument.h"
#include "platform/xml/xmlstreamreader.h"
#include <gtest/gtest.h>

using namespace hostilexml;
using namespace bytereaders;

TEST(NamespaceScope, EveryReaderHoldsToTheBoundInEachEncoding)
{
    const int half = xml::MaxNamespacesInScope / 2;
    const QString siblings = QStringLiteral("<komunikat xmlns=\"u\">\n")
        + namespaceFlood(1, xml::MaxNamespacesInScope - 1, 0).repeated(20) + QStringLiteral("</komunikat>");
    const struct {
        const char *name;
        QString body;
        QString refusal;  // empty: read
    } shapes[] = {
        {"two levels reaching the bound", namespaceFlood(2, half, 10), {}},
        {"two levels one over it", namespaceFlood(2, half + 1, 10),
         QStringLiteral("Element w wierszu 4 dokumentu XML ma w zasięgu więcej niż 64 deklaracji przestrzeni nazw.")},
        {"siblings each reaching it", siblings, {}},
    };
    const struct {
        const char *name;
        Reader read;
    } readers[] = {{"document", byDocument}, {"stream reader", byStream}, {"element walk", byWalk}};
    for (const Encoding e : kEncodings) {
        for (const auto &s : shapes) {
            const QByteArray bytes = encoded(e, s.body);
            for (const auto &r : readers) {
                SCOPED_TRACE(std::string(nameOf(e)) + " / " + s.name + " / " + r.name);
                EXPECT_EQ(r.read(bytes).toStdString(), s.refusal.toStdString());
            }
        }
    }
}
