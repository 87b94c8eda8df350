// The orders transfer import as the window runs it, answering yes to every question:
// header check, then import, into the database of a branch other than the sender's. A
// refusal says why, changes nothing and leaves no transaction open.
#include "fuzz/databasestate.h"
#include "fuzz/fuzzsupport.h"
#include "orders_transfer/wnioskiimport.h"
#include "platform/core/datafolder.h"
#include "schema/testing/migrateddb.h"
#include "shell/global.h"
#include "shell/okresbiezacyprops.h"
#include <QFile>

namespace {
// Made on the first call, so that it goes at exit before the application and the
// migrated template it was copied from.
schematesting::MigratedDb *gDb = nullptr;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzzing::startApplication(argc, argv);
    DataFolder::reset();
    static schematesting::MigratedDb db;
    gDb = &db;
    db.addUsersDb();
    db.logIn(QStringLiteral("operator"));
    // The work mode and period of the seeds: March 2009, numbers mandatory since 2009.
    Global::gUIVersion = 1;
    auto okres = std::make_shared<okresBiezacyProps>();
    okres->setRok(2009);
    okres->setMiesiac(3);
    Global::gOkresBiezacy = okres;
    Global::gObowiazujeKomunikat21 = QDate(2009, 1, 1);
    db.conn().execute(QStringLiteral(
        "Insert Into T_USTAWIENIA (KodDuzedavivaa, KodOddzialu, IdInstalacji, JednostkaOrganizacyjna, "
        "KomorkaOrganizacyjna, UzywajZakresowPrzyGeneracjiLp, OddzialJuv, WyzLimCenNaPodstOkrZaop, NowyWniosekOdDaty, "
        "ObowiazujeKomunikat21) Values ('P/1', '02', '{INST-B}', '02', '02', 0, 7, 0, '2008-01-01 00:00:00', "
        "'2009-01-01 00:00:00')"));
    db.conn().execute(QStringLiteral("Insert Into T_Oddzialy (Kod, Nazwa, Aktywny, LpWnioskuOd, LpWnioskuDo) "
                                     "Values ('01', 'Filia 01', 1, 0, 0)"));
    // The year's contract names this database's cell (the default) and the sender's.
    db.conn().execute(QStringLiteral("Insert Into T_UMOWA (IDUmowy, KodUmowy, Rok) Values (1, 'UM-2009', 2009)"));
    for (const char *cell : {"02", "01"}) {
        const QString kod = QString::fromLatin1(cell);
        db.conn().execute(QStringLiteral("Insert Into T_UMOWA_FILIA (IDUmowy, KodKomorki, Nazwa) Values (1, ?, ?)"),
                          {kod, QStringLiteral("Komórka ") + kod});
        db.conn().execute(QStringLiteral("Insert Into T_UMOWA_FILIA_ZAKRESY_LP (KodKomorki, LpWnioskuOd, "
                                         "LpWnioskuDo, Domyslny) Values (?, 0, 0, ?)"),
                          {kod, kod == QLatin1String("02") ? 1 : 0});
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = gDb->file(QStringLiteral("wnioski.xml"));
    fuzzing::writeInput(path, fuzzing::bytes(data, size));
    const QByteArray before = fuzzing::contentDigest(gDb->conn());
    WnioskiImport import;
    QString kod, msg;
    bool obowiazkowe = false;
    if (!import.CheckXMLHead(path, kod, obowiazkowe, msg)) {
        if (msg.isEmpty())
            fuzzing::broken("a refused header says why");
        fuzzing::checkRefusalLeftNothing(gDb->conn(), before);
        return 0;
    }
    msg.clear();
    if (!import.ImportXML(path, kod, msg)) {
        if (msg.isEmpty())
            fuzzing::broken("a failed import says why");
        fuzzing::checkRefusalLeftNothing(gDb->conn(), before);
        return 0;
    }
    if (fuzzing::transactionOpen(gDb->conn()))
        fuzzing::broken("an import leaves no transaction open");
    return 0;
}
