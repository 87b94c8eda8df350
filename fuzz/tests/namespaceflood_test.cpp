// Every reader of a file from outside, through the entry its window calls, against
// elements that pile namespace declarations into scope: each refuses the file before
// parsing, naming the element that passed the bound, in each encoding a message may come
// in and packed in an archive as well.
#include "fuzz/tests/filereaders.h"
#include "platform/xml/tests/hostiledocuments.h"
#include "platform/xml/tests/namespaceflood.h"
#include "schema/testing/migrateddb.h"
#include <gtest/gtest.h>

using namespace hostilexml;
using namespace filereaders;

TEST(NamespaceFlood, EveryReaderRefusesDeclarationsPiledIntoScopeInEachEncoding)
{
    schematesting::MigratedDb db;
    db.addUsersDb();
    db.logIn(QStringLiteral("operator"));
    // 250 levels of 250 prefixes each: the first level (line 3 of the file, after the XML
    // declaration and the root) already passes the bound.
    const QString refusal =
        QStringLiteral("Element w wierszu 3 dokumentu XML ma w zasięgu więcej niż 64 deklaracji przestrzeni nazw.");
    for (const Encoding e : kEncodings) {
        const QByteArray bytes = encoded(e, namespaceFlood(250, 250, 1000));
        for (const NamedReader &reader : all()) {
            SCOPED_TRACE(std::string(reader.name) + " / " + nameOf(e));
            const QString path = db.file(reader.zipped ? QStringLiteral("plik.zip") : QStringLiteral("plik.xml"));
            ASSERT_TRUE(write(reader, path, bytes));
            const QString reason = reader.read(path);
            EXPECT_TRUE(reason.contains(refusal)) << reason.toStdString();
        }
    }
}
