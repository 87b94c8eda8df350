/*
 * Holds the SQL of the orders import on the program's connection: whether a branch has taken in
 * orders before, which stored orders a re-sent one replaces, and the import log row. The look-up
 * is prepared once per importer, then bound, stepped and reset for each order, so one importer
 * serves a whole file. The other two are static and run their statements as called. Both queries
 * compare the branch code under the CODE collation.
 */
#include "orders_transfer/wnioskiimportpersist.h"
#include "orders_transfer/transfersupport.h"
#include "platform/core/clock.h"
#include "shell/functions.h"
#include "shell/persistsupport.h"

// The statement matches the branch code under the CODE collation; the installation is checked
// afterwards, row by row, in code.
WnioskiImportPersist::WnioskiImportPersist()
    : m_find(PersistSupport::connection().prepare(
          QStringLiteral("Select Id, IdRaport, IdInstalacji From T_WNIOSKI "
                         "Where IdOryg = ? And KodOddzialu = ? COLLATE CODE")))
{
}

bool WnioskiImportPersist::AnyImported(const QString &kodOddzialu)
{
    // True when the branch has at least one order with a non-empty original id; orders without one
    // do not count.
    return !PersistSupport::connection()
                .scalar(QStringLiteral("Select Id From T_WNIOSKI Where KodOddzialu = ? COLLATE CODE "
                                       "And IdOryg Is Not Null And IdOryg <> '' Limit 1"),
                        {kodOddzialu})
                .isNull();
}

std::vector<WnioskiImportPersist::Znaleziony> WnioskiImportPersist::FindImported(const QString &idOryg,
                                                                                 const QString &kodOddzialu,
                                                                                 const QString &idInstalacji)
{
    std::vector<Znaleziony> out;
    // An order without an id is never matched, so it is always stored as new.
    if (idOryg.isEmpty())
        return out;
    db::Statement &stmt = m_find;
    stmt.bind(1, idOryg).bind(2, kodOddzialu);
    while (stmt.step()) {
        const QString inst = Functions::NzStr(stmt.value(2));
        // A row is skipped only when both it and the message name an installation and the two
        // differ. A stored order without one matches any message, and a message without one
        // matches any stored order.
        if (!inst.isEmpty() && !idInstalacji.isEmpty() && inst != idInstalacji)
            continue;
        // An id that does not read as a number comes out as 0.
        out.push_back({int(PersistSupport::number(stmt.value(0)).toInt64().value_or(0)),
                       int(PersistSupport::number(stmt.value(1)).toInt64().value_or(0))});
    }
    // Reset after the last row, so the next order can bind the statement again.
    stmt.reset();
    return out;
}

void WnioskiImportPersist::LogImport(const QString &kodOddzialu, const QString &uzytkownik, const QString &idInstalacji,
                                     const QDateTime &dataGen, std::int32_t rok, std::int32_t miesiac,
                                     std::int32_t nrPrzeslania)
{
    // The import's own time is now, to the second; the user is written as transfer::logLogin gives
    // it.
    PersistSupport::connection().execute(
        QStringLiteral("Insert Into IMPORT_REAL_LOG (KodOddzialu, Uzytkownik, DataAkt, IdInstalacji, DataGen, "
                       "OkresRok, OkresNr, NrPrzeslania) Values (?, ?, ?, ?, ?, ?, ?, ?)"),
        {PersistSupport::text(kodOddzialu, 15, "@KodOddzialu", false),
         PersistSupport::text(transfer::logLogin(uzytkownik), 20, "@Uzytkownik", false),
         Value(PersistSupport::toSecond(dzclock::now())), PersistSupport::text(idInstalacji, 38, "@IdInstalacji", false),
         Value(dataGen), transfer::wholeOrNull(rok), transfer::wholeOrNull(miesiac), transfer::wholeOrNull(nrPrzeslania)});
}
