// The import of the payer's item dictionary: header check and import on one parsed
// document, into a branch database at the current schema. An import that reports
// success must have left the database readable; one that fails must say why.
#include "catalogue/srodkiimport.h"
#include "fuzz/databasestate.h"
#include "fuzz/fuzzsupport.h"
#include "platform/xml/xmldocument.h"
#include "schema/testing/migrateddb.h"

namespace {
// Made on the first call, so that it goes at exit before the application and the
// migrated template it was copied from.
schematesting::MigratedDb *gDb = nullptr;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzzing::startApplication(argc, argv);
    static schematesting::MigratedDb db;
    gDb = &db;
    gDb->conn().execute(
        QStringLiteral("Insert Into T_USTAWIENIA (OddzialJuv, WyzLimCenNaPodstOkrZaop, NowyWniosekOdDaty, "
                       "ObowiazujeKomunikat21) Values (7, 0, '2008-01-01 00:00:00', '2008-01-01 00:00:00')"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Parsed under the import's own bounds, as the import parses a file.
    const std::optional<xml::Document> doc =
        xml::Document::parseMemory(fuzzing::bytes(data, size).left(int(xml::MessageSize::Catalogue)), nullptr,
                                   xml::MessageNodes::Catalogue);
    if (!doc)
        return 0;
    const QByteArray before = fuzzing::contentDigest(gDb->conn());
    SrodkiImport import;
    QString msg;
    import.CheckXMLHead(*doc, QStringLiteral("slownik.xml"), msg);
    const bool ok = import.ImportXML(*doc, QStringLiteral("slownik.xml"), msg);
    if (msg.isEmpty())
        fuzzing::broken("the import always tells its outcome");
    if (!ok)
        fuzzing::checkRefusalLeftNothing(gDb->conn(), before);
    if (ok && gDb->conn().scalar(QStringLiteral("Select Count(*) From T_PRZEDMIOTY")).isNull())
        fuzzing::broken("the catalogue stays readable after an import");
    return 0;
}
