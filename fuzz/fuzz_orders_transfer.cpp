// The orders transfer import as the window runs it, answering yes to every question:
// header check, then import, into the database of a branch other than the sender's. A
// refusal says why, changes nothing and leaves no transaction open. What it takes in
// goes on: the sender's month, sent from here, is taken in by another branch.
#include "fuzz/databasestate.h"
#include "fuzz/fuzzsupport.h"
#include "orders_transfer/wnioskieksport.h"
#include "orders_transfer/wnioskiimport.h"
#include "platform/core/datafolder.h"
#include "schema/testing/migrateddb.h"
#include "shell/global.h"
#include "shell/okresbiezacyprops.h"
#include <QFile>

namespace {
// A branch database and its connection. Both are made on the first call, so that they go
// at exit before the application and the migrated template they were copied from. gDb
// takes the inputs in, gNext what gDb sends on.
struct Baza {
    schematesting::MigratedDb *db = nullptr;
    std::shared_ptr<db::Connection> conn;

    void use() const
    {
        Global::gDBConnection = conn;
        qputenv("DUZEDAVIVA_HOME", db->path().toUtf8());
        DataFolder::reset();
    }
};
const Baza *gDb = nullptr;
const Baza *gNext = nullptr;

// A branch database whose own cell in the year's contract (its default) is `komorka`,
// which knows the sender "01" both as a branch and as a cell of the contract.
void przygotuj(schematesting::MigratedDb &db, const QString &komorka, const QString &idInst)
{
    db.conn().execute(
        QStringLiteral("Insert Into T_USTAWIENIA (KodDuzedavivaa, KodOddzialu, IdInstalacji, JednostkaOrganizacyjna, "
                       "KomorkaOrganizacyjna, UzywajZakresowPrzyGeneracjiLp, OddzialJuv, WyzLimCenNaPodstOkrZaop, "
                       "NowyWniosekOdDaty, ObowiazujeKomunikat21) "
                       "Values ('P/1', ?, ?, ?, ?, 0, 7, 0, '2008-01-01 00:00:00', '2009-01-01 00:00:00')"),
        {komorka, idInst, komorka, komorka});
    db.conn().execute(QStringLiteral("Insert Into T_Oddzialy (Kod, Nazwa, Aktywny, LpWnioskuOd, LpWnioskuDo) "
                                     "Values ('01', 'Filia 01', 1, 0, 0)"));
    db.conn().execute(QStringLiteral("Insert Into T_UMOWA (IDUmowy, KodUmowy, Rok) Values (1, 'UM-2009', 2009)"));
    for (const QString &kod : {komorka, QStringLiteral("01")}) {
        db.conn().execute(QStringLiteral("Insert Into T_UMOWA_FILIA (IDUmowy, KodKomorki, Nazwa) Values (1, ?, ?)"),
                          {kod, QStringLiteral("Komórka ") + kod});
        db.conn().execute(QStringLiteral("Insert Into T_UMOWA_FILIA_ZAKRESY_LP (KodKomorki, LpWnioskuOd, "
                                         "LpWnioskuDo, Domyslny) Values (?, 0, 0, ?)"),
                          {kod, kod == komorka ? 1 : 0});
    }
}

// The orders of the sender "01" in gDb dated within the month, as the export selects them.
qint64 wnioskiMiesiaca(const QDate &od)
{
    return gDb->conn
        ->scalar(QStringLiteral("Select count(*) From T_WNIOSKI Where Data Between ? And ? And trim(KodOddzialu) = '01'"),
                 {Value(od), Value(od.addMonths(1).addDays(-1))})
        .toInt64()
        .value_or(-1);
}

// The month of the file just taken in, sent on from gDb as the export writes it: the
// other branch, holding no orders, takes all of it in (orders kept from earlier files
// would make the outcome hang on the order of the inputs). A month without orders of the
// sender sends nothing; a month with them that the export cannot send breaks the rule.
void wyslijDalej()
{
    const Recordset okres =
        gDb->conn->query(QStringLiteral("Select OkresRok, OkresNr From IMPORT_REAL_LOG Order By rowid Desc Limit 1"));
    if (okres.recordCount() != 1)
        fuzzing::broken("an import that succeeded is logged");
    const QDate od(int(okres.valueAt(0, 0).toInt64().value_or(0)), int(okres.valueAt(0, 1).toInt64().value_or(0)), 1);
    wnioskiEksport eksport;
    std::int32_t nr = 0;
    QString fileName, msg;
    QByteArray bytes;
    if (!eksport.Eksport2XML(od, od.addMonths(1).addDays(-1), QStringLiteral("01"), nr, fileName, bytes, msg)) {
        if (wnioskiMiesiaca(od) != 0)
            fuzzing::broken("a month holding the sender's orders is exported", msg);
        return;
    }
    gNext->use();
    gNext->conn->exec(
        QStringLiteral("Delete From T_WNIOSKI_POZYCJE; Delete From T_WNIOSKI; Delete From IMPORT_REAL_LOG"));
    const QString path = gNext->db->file(QStringLiteral("wyslane.xml"));
    fuzzing::writeInput(path, bytes);
    WnioskiImport import;
    QString kod;
    bool obowiazkowe = false;
    const bool przyjety = import.CheckXMLHead(path, kod, obowiazkowe, msg) && import.ImportXML(path, kod, msg);
    gDb->use();
    if (!przyjety)
        fuzzing::broken("what the import takes in, its export sends on", msg);
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzzing::startApplication(argc, argv);
    DataFolder::reset();
    static schematesting::MigratedDb db;
    db.addUsersDb();
    db.logIn(QStringLiteral("operator"));
    // The work mode and period of the seeds: March 2009, numbers mandatory since 2009.
    Global::gUIVersion = 1;
    auto okres = std::make_shared<okresBiezacyProps>();
    okres->setRok(2009);
    okres->setMiesiac(3);
    Global::gOkresBiezacy = okres;
    Global::gObowiazujeKomunikat21 = QDate(2009, 1, 1);
    przygotuj(db, QStringLiteral("02"), QStringLiteral("{INST-B}"));
    const auto conn = Global::gDBConnection;
    static schematesting::MigratedDb next;
    przygotuj(next, QStringLiteral("03"), QStringLiteral("{INST-C}"));
    static const Baza wejscie{&db, conn}, dalej{&next, Global::gDBConnection};
    gDb = &wejscie;
    gNext = &dalej;
    gDb->use();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = gDb->db->file(QStringLiteral("wnioski.xml"));
    fuzzing::writeInput(path, fuzzing::bytes(data, size));
    const QByteArray before = fuzzing::contentDigest(*gDb->conn);
    WnioskiImport import;
    QString kod, msg;
    bool obowiazkowe = false;
    if (!import.CheckXMLHead(path, kod, obowiazkowe, msg)) {
        if (msg.isEmpty())
            fuzzing::broken("a refused header says why");
        fuzzing::checkRefusalLeftNothing(*gDb->conn, before);
        return 0;
    }
    msg.clear();
    if (!import.ImportXML(path, kod, msg)) {
        if (msg.isEmpty())
            fuzzing::broken("a failed import says why");
        fuzzing::checkRefusalLeftNothing(*gDb->conn, before);
        return 0;
    }
    if (fuzzing::transactionOpen(*gDb->conn))
        fuzzing::broken("an import leaves no transaction open");
    wyslijDalej();
    return 0;
}
