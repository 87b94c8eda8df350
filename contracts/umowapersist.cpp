/*
 * Loads a payer contract by id or by year, finds contract ids by year or by contract code, gives
 * the next free row number of each contract table, and deletes a contract from all its tables.
 * Load and LoadByRok share one column list and copy the first row with fill. The id look-ups go
 * through maxId, which reports failure through the message. The next-number look-ups go through
 * nextId, which only logs. Every operation runs inside PersistSupport::guarded or logged, which
 * log under kOwner.
 */
#include "contracts/umowapersist.h"
#include "contracts/contractsql.h"
#include "shell/functions.h"
#include "shell/persistsupport.h"

namespace {

// The log prefix for every operation here; umowapersist_save.cpp defines the same text, so inserts
// log under the same name.
const QString kOwner = QStringLiteral("umowaPersist");
// The message for a failed Load or LoadByRok.
const QString kLoadError = QStringLiteral("Wystąpił błąd podczas wczytywania umowy!");
// The message maxId leaves in msg when an id look-up fails.
const QString kIdError = QStringLiteral("Wystąpił błąd podczas odczytu identyfikatora umowy!");

// The trailing space lets a "Where ..." clause be appended directly.
const QString kColumns = QStringLiteral(
    "Select IDUmowy, KodUmowy, KodPierwUmowy, KodAneksu, NrAneksu, RodzajUmowy, Rok, OWJUV, RodzajSwiadcz, "
    "DataPodpisania, DataOd, DataDo, IdUmowaAneks, NrGen, KodSwiadcz "
    "From T_UMOWA ");

// Copies the first row into the record, field by field in the order they are read: a
// failure part-way leaves the fields copied so far.
void fill(umowaProps &p, const Recordset &rs)
{
    using namespace contractsql;
    // Reads a column of the recordset's current row by name, so the caller must position the row
    // first.
    auto v = [&rs](const char *column) { return rs.value(QLatin1String(column)); };
    p.setIDUmowy(toInt32(v("IDUmowy")));
    p.setKodUmowy(Functions::NzStr(v("KodUmowy")));
    p.setKodPierwUmowy(Functions::NzStr(v("KodPierwUmowy")));
    p.setKodAneksu(Functions::NzStr(v("KodAneksu")));
    p.setNrAneksu(toInt16(v("NrAneksu")));
    p.setRodzajUmowy(Functions::NzStr(v("RodzajUmowy")));
    p.setRok(toInt16(v("Rok")));
    p.setOWJUV(Functions::NzStr(v("OWJUV")));
    p.setRodzajSwiadcz(Functions::NzStr(v("RodzajSwiadcz")));
    // The column name goes with the value; the header says a stored null date makes the load fail,
    // and by then the fields above are already copied.
    p.setDataPodpisania(toDate(v("DataPodpisania"), QStringLiteral("DataPodpisania")));
    p.setDataOd(toDate(v("DataOd"), QStringLiteral("DataOd")));
    p.setDataDo(toDate(v("DataDo"), QStringLiteral("DataDo")));
    p.setIdUmowaAneks(toInt32(v("IdUmowaAneks")));
    p.setNrGen(toInt32(v("NrGen")));
    p.setKodSwiadczeniodawcy(Functions::NzStr(v("KodSwiadcz")));
}

// Runs a Max() query with bound values inside guarded. On failure id stays 0 and msg gets
// kIdError. A query matching no rows also yields 0, as the header states.
std::int32_t maxId(const char *operation, const QString &sql, const std::vector<Value> &binds, QString &msg)
{
    std::int32_t id = 0;
    PersistSupport::guarded(kOwner, operation, kIdError, msg,
                         [&] { id = contractsql::toInt32(PersistSupport::connection().scalar(sql, binds)); });
    return id;
}

// Uses logged rather than guarded, so a failure leaves no message, only a log entry and the result
// 0. The bounds 0 and INT32_MAX - 1 passed to whole keep the +1 inside int32. For example, an
// empty table gives 1 and a stored maximum of 41 gives 42.
std::int32_t nextId(const char *operation, const QString &sql)
{
    std::int32_t id = 0;
    PersistSupport::logged(kOwner, operation, [&] {
        id = std::int32_t(contractsql::whole(PersistSupport::connection().scalar(sql), 0, INT32_MAX - 1) + 1);
    });
    return id;
}

}  // namespace

// Shared by all inserts in umowapersist_save.cpp and by DeleteUmowa.
const QString umowaPersist::SaveError = QStringLiteral("Wystąpił błąd podczas zapisu umowy!");

// An id with no row returns early inside the block, so the result is true and the record is left
// unchanged.
bool umowaPersist::Load(umowaProps &umowakProps, QString &strMsg)
{
    strMsg.clear();
    return PersistSupport::guarded(kOwner, "Load", kLoadError, strMsg, [&] {
        Recordset rs = PersistSupport::connection().query(kColumns + QStringLiteral("Where IdUmowy = ?"),
                                                       {int(umowakProps.IDUmowy())});
        if (rs.isEmpty())
            return;
        // fill reads the current row, so the recordset must be placed on its first row first.
        rs.moveFirst();
        fill(umowakProps, rs);
    });
}

// The id is set before the query runs. A year with no contract leaves IDUmowy at 0 and the other
// fields untouched.
bool umowaPersist::LoadByRok(umowaProps &umowakProps, std::int16_t Rok, QString &strMsg)
{
    strMsg.clear();
    umowakProps.setIDUmowy(GetUmowaIdByRok(Rok, strMsg));
    // GetUmowaIdByRok has already cleared msg and may have set it. This block then decides the
    // return value.
    return PersistSupport::guarded(kOwner, "LoadByRok", kLoadError, strMsg, [&] {
        // The year's contract is the one with the largest number, should there be more.
        Recordset rs = PersistSupport::connection().query(
            kColumns + QStringLiteral("Where Rok = ? Order By IDUmowy DESC"), {int(Rok)});
        if (rs.isEmpty())
            return;
        rs.moveFirst();
        fill(umowakProps, rs);
    });
}

std::int32_t umowaPersist::GetUmowaIdByRok(std::int16_t Rok, QString &msg)
{
    msg.clear();
    return maxId("GetUmowaIdByRok", QStringLiteral("Select Max(IdUmowy) as IdUmowy From T_UMOWA Where Rok = ?"),
                 {int(Rok)}, msg);
}

std::int32_t umowaPersist::GetUmowaIdByKodUmowy(const QString &KodUmowy, QString &msg)
{
    msg.clear();
    // COLLATE CODE is what makes the code comparison ignore letter case, as the header describes.
    return maxId("GetUmowaIdByKodUmowy",
                 QStringLiteral("Select Max(IdUmowy) as IdUmowy From T_UMOWA Where KodUmowy = ? COLLATE CODE"), {KodUmowy}, msg);
}

std::int32_t umowaPersist::GetNextId4Umowa()
{
    return nextId("GetNextId4Umowa", QStringLiteral("Select Max(IdUmowy) as IdUmowy From T_UMOWA"));
}

std::int32_t umowaPersist::GetNextIdSrodek()
{
    return nextId("GetNextIdSrodek", QStringLiteral("Select Max(IdSrodek) as IdSrodek From T_UMOWA_SRODEK"));
}

std::int32_t umowaPersist::GetNextIdSrodekOkres()
{
    return nextId("GetNextIdSrodekOkres",
                  QStringLiteral("Select Max(IdSrodekOkres) as IdSrodekOkres From T_UMOWA_SRODEK_OKRES"));
}

std::int32_t umowaPersist::GetNextIdProdukt()
{
    return nextId("GetNextIdProdukt", QStringLiteral("Select Max(IdProdukt) as IdProdukt From T_UMOWA_PRODUKT"));
}

// The column is IDPlanPozycja; only the alias differs in case, and the result is read as a scalar,
// so the alias does not matter.
std::int32_t umowaPersist::GetNextIdPlanPozycja()
{
    return nextId("GetNextIdPlanPozycja",
                  QStringLiteral("Select Max(IDPlanPozycja) as IdPlanPozycja From T_UMOWA_PLAN"));
}

// The error goes to a local first, so on success the caller's msg keeps whatever it held.
bool umowaPersist::DeleteUmowa(std::int32_t IDUmowy, QString &msg)
{
    // The deletes run in this order. They all sit in one guarded block, so the first execute that
    // fails skips the remaining tables.
    static const char *const tables[] = {"T_UMOWA",         "T_UMOWA_FILIA",  "T_UMOWA_PAKIET",      "T_UMOWA_PLAN",
                                         "T_UMOWA_PRODUKT", "T_UMOWA_SRODEK", "T_UMOWA_SRODEK_OKRES"};
    QString failure;
    const bool ok = PersistSupport::guarded(kOwner, "DeleteUmowa", SaveError, failure, [&] {
        db::Connection &c = PersistSupport::connection();
        for (const char *table : tables)
            c.execute(QStringLiteral("DELETE FROM %1 WHERE IdUmowy = ?").arg(QLatin1String(table)), {int(IDUmowy)});
    });
    if (!ok)
        msg = failure;
    return ok;
}
