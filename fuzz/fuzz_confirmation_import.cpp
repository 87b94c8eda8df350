// The import of the payer's confirmation of a report as the report window runs it,
// answering yes: header check, then import, into a branch database holding the report
// the seeds confirm (March 2009, document "2009/03"). A refusal says why, changes
// nothing and leaves no transaction open.
#include "fuzz/databasestate.h"
#include "fuzz/fuzzsupport.h"
#include "schema/testing/migrateddb.h"
#include "settlements/rozliczenieimport.h"
#include <QDateTime>
#include <QFile>

namespace {
// Points to the static database made in LLVMFuzzerInitialize and is used by every input after
// that.
schematesting::MigratedDb *gDb = nullptr;
}  // namespace

// Runs once, before any input. It seeds the settings and one March 2009 report numbered "2009/03"
// with one active position, so confirmations of that report can pass the header check.
extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzzing::startApplication(argc, argv);
    static schematesting::MigratedDb db;
    gDb = &db;
    db::Connection &c = db.conn();
    c.execute(QStringLiteral("Insert Into T_USTAWIENIA (KodDuzedavivaa, KodOddzialu, IdInstalacji, OddzialJuv, "
                             "WyzLimCenNaPodstOkrZaop, NowyWniosekOdDaty, ObowiazujeKomunikat21) Values ('DOST1', "
                             "'07', '{INST-1}', 7, 0, '2008-01-01 00:00:00', '2008-01-01 00:00:00')"));
    c.execute(QStringLiteral("Insert Into T_RAPORTY (OkresRok, OkresTyp, OkresNumer, RozliczTyp, NumerDokumentu, "
                             "RodzajWysylki, Status, IsRozliczPrzyrost, IdInstalacji, DataGeneracji, KwotaBrutto, "
                             "NumerWysylki, RefundacjaJuv, IdDokRozl) Values ('2009', 'M', '3', '', 1, 'S', 1, 1, "
                             "'{INST-1}', '2009-03-28 08:00:00', 0, 1, 0, '2009/03')"));
    // The new report's rowid, so that the position below belongs to it.
    const std::int64_t raport = c.lastInsertRowId();
    c.execute(QStringLiteral("Insert Into T_RAPORTY_POZYCJE (RaportId, IdWniosek, ZlecKod, ZlecBrutto, "
                             "ZlecRefundacja, IdPozKoryg, Aktywny, LpWniosku) Values (?, 0, 'A1', 100000, 100000, 0, "
                             "'1', 1)"),
              {raport});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Every input overwrites the same file.
    const QString path = gDb->file(QStringLiteral("potwierdzenie.xml"));
    fuzzing::writeInput(path, fuzzing::bytes(data, size));
    // Taken before anything is read, so that even a header refusal can be checked against it.
    const QByteArray before = fuzzing::contentDigest(gDb->conn());
    RozliczenieImport import;
    std::int64_t id = 0;
    QString msg;
    // On success, `id` is filled and then given to ImportXML.
    if (!import.CheckXMLHead(path, id, msg)) {
        if (msg.isEmpty())
            fuzzing::broken("a refused header says why");
        fuzzing::checkRefusalLeftNothing(gDb->conn(), before);
        return 0;
    }
    // Cleared so that only the import's own message is judged.
    msg.clear();
    if (!import.ImportXML(path, id, msg)) {
        // Trimmed, so a message made only of whitespace counts as no reason at all.
        if (msg.trimmed().isEmpty())
            fuzzing::broken("a failed import says why");
        fuzzing::checkRefusalLeftNothing(gDb->conn(), before);
        return 0;
    }
    // After a successful import the contents may have changed, so only the open transaction is
    // checked.
    if (fuzzing::transactionOpen(gDb->conn()))
        fuzzing::broken("an import leaves no transaction open");
    return 0;
}
