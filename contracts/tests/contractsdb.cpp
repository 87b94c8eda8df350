/*
 * Sets up the contract test database and writes rows straight through conn(), outside the contract
 * code. The constructor resets the data folder and sets Global::gUIVersion to 1. The destructor
 * sets it back to 0 and resets the folder again, so each fixture starts fresh and leaves the
 * global at 0. count and scalar read results back for the assertions.
 */
#include "contracts/tests/contractsdb.h"
#include "platform/core/datafolder.h"
#include "shell/global.h"
#include <QDateTime>

namespace contractstest {

ContractsDb::ContractsDb()
{
    DataFolder::reset();
    Global::gUIVersion = 1;
}

ContractsDb::~ContractsDb()
{
    Global::gUIVersion = 0;
    DataFolder::reset();
}

void ContractsDb::addUmowa(int id, int rok, const QString &kodUmowy, int nrGen, const QString &rodzaj,
                           const QString &owjuv)
{
    // The contract covers the whole year rok, and its signing date falls in the December before
    // it.
    const QDateTime od(QDate(rok, 1, 1), QTime(0, 0));
    // KodAneksu is empty, RodzajSwiadcz is '12' and KodSwiadcz is 'SWD-1' for every contract; the
    // lookup tests read back the 'SWD-1'.
    conn().execute(QStringLiteral("INSERT INTO T_UMOWA (IDUmowy, KodUmowy, KodAneksu, RodzajUmowy, Rok, OWJUV, "
                                  "RodzajSwiadcz, DataPodpisania, DataOd, DataDo, NrGen, KodSwiadcz) "
                                  "VALUES (?, ?, '', ?, ?, ?, '12', ?, ?, ?, ?, 'SWD-1')"),
                   {id, kodUmowy, rodzaj, rok, owjuv, Value(QDateTime(QDate(rok - 1, 12, 15), QTime(0, 0))), Value(od),
                    Value(QDateTime(QDate(rok, 12, 31), QTime(0, 0))), nrGen});
}

void ContractsDb::addChildren(int id)
{
    // Keys a contract must not share are built as id * 100, so with id 5 every child row gets 500
    // and the children of two contracts can sit side by side. IDPakiet 1, IdProdHandl 1 and cell
    // K1 repeat across contracts.
    db::Connection &c = conn();
    c.execute(QStringLiteral("INSERT INTO T_UMOWA_FILIA (IDUmowy, KodKomorki, Nazwa) VALUES (?, 'K1', 'Komórka')"), {id});
    c.execute(QStringLiteral("INSERT INTO T_UMOWA_PAKIET (IDPakiet, IDUmowy, IdProdHandl, Cena) VALUES (1, ?, 1, 0)"), {id});
    c.execute(QStringLiteral("INSERT INTO T_UMOWA_PLAN (IDPlanPozycja, IDUmowy, Miesiac, IDPakiet, KodKomorki) "
                             "VALUES (?, ?, 1, 1, 'K1')"),
              {id * 100, id});
    c.execute(QStringLiteral("INSERT INTO T_UMOWA_PRODUKT (IDProdukt, IDUmowy, IdProdHandl) VALUES (?, ?, 1)"), {id * 100, id});
    c.execute(QStringLiteral("INSERT INTO T_UMOWA_SRODEK (IDSrodek, IDUmowy, KodSrodka) VALUES (?, ?, 'P.01')"),
              {id * 100, id});
    c.execute(QStringLiteral("INSERT INTO T_UMOWA_SRODEK_OKRES (IDSrodekOkres, IdSrodek, IDUmowy) VALUES (?, ?, ?)"),
              {id * 100, id * 100, id});
}

void ContractsDb::addRange(const QString &kodKomorki, int od, int doo, int domyslny)
{
    // The range bounds go in as Decimal values. These rows have no IDUmowy, so count cannot reach
    // them; tests use scalar instead.
    conn().execute(QStringLiteral("INSERT INTO T_UMOWA_FILIA_ZAKRESY_LP (KodKomorki, LpWnioskuOd, LpWnioskuDo, Domyslny) "
                                  "VALUES (?, ?, ?, ?)"),
                   {kodKomorki, Value(Decimal(od)), Value(Decimal(doo)), domyslny});
}

qint64 ContractsDb::count(const QString &table, int idUmowy)
{
    // The table name is pasted into the SQL text while the id is bound, so the table must have an
    // IDUmowy column.
    return scalar(QStringLiteral("SELECT Count(*) FROM %1 WHERE IDUmowy = ?").arg(table), {idUmowy});
}

qint64 ContractsDb::scalar(const QString &sql, const std::vector<Value> &binds)
{
    // Gives -1 when the result has no integer form, a value no count can take.
    return conn().scalar(sql, binds).toInt64().value_or(-1);
}

}  // namespace contractstest
