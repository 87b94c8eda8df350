#include "schema/dbupdate.h"
#include "platform/core/clock.h"
#include "platform/core/reasons.h"
#include "platform/db/connection.h"
#include "schema/tablerebuild.h"
#include "shell/functions_log.h"
#include "shell/global.h"
#include <sqlite3.h>
#include <stdexcept>

namespace {

const QString Owner = QStringLiteral("DBUpdate");
const QString RunFailed = QStringLiteral("Wystapil blad podczas aktualizacji bazy danych!");

schema::ProgressFactory &progressFactory()
{
    static schema::ProgressFactory factory;
    return factory;
}

QString failureMessage(const QString &reason)
{
    return RunFailed + QStringLiteral("\r\n[") + reason + QLatin1Char(']');
}

// Hides the progress window on every way out of the run.
struct ProgressGuard {
    std::unique_ptr<schema::MigrationProgress> window;
    ~ProgressGuard()
    {
        if (window)
            window->hideProgress();
    }
};

// Indexes that the lists and checks of the program need; they do not belong to any
// versioned step, so they are made whenever missing.
const char *const ExtraIndexes[] = {
    "CREATE INDEX IF NOT EXISTS IxPacjenciPesel ON T_PACJENCI (Pesel)",
    "CREATE INDEX IF NOT EXISTS IxPacjenciLogId ON T_PACJENCI_LOG (Id)",
    "CREATE INDEX IF NOT EXISTS IxWnioskiPesel ON T_WNIOSKI (Pesel)",
    "CREATE INDEX IF NOT EXISTS IxWnioskiData ON T_WNIOSKI (Data)",
    "CREATE INDEX IF NOT EXISTS IxWnioskiIdRaport ON T_WNIOSKI (IdRaport)",
    "CREATE INDEX IF NOT EXISTS IxWnioskiIdOryg ON T_WNIOSKI (IdOryg)",
    "CREATE INDEX IF NOT EXISTS IxWnioskiPozycjeIdWniosku ON T_WNIOSKI_POZYCJE (IdWniosku)",
    "CREATE INDEX IF NOT EXISTS IxRaportyOkres ON T_RAPORTY (OkresRok, OkresNumer)",
    // Every query of a report's positions starts with RaportId; the detail statement's merge
    // and its default order read the rest from the index alone, the branch filter included.
    "CREATE INDEX IF NOT EXISTS IxRaportyPozycjeRaportKlucze ON T_RAPORTY_POZYCJE "
    "(RaportId, Id, IdPozKoryg, Aktywny, ZlecData, KodOddzialu)",
    "CREATE INDEX IF NOT EXISTS IxRaportyPozycjeIdWniosek ON T_RAPORTY_POZYCJE (IdWniosek)",
    "CREATE INDEX IF NOT EXISTS IxRaportPozModyfIdRaport ON T_RAPORT_POZYCJA_MODYFIKACJA (IdRaport)",
    "CREATE INDEX IF NOT EXISTS IxRaportPozModyfOkres ON T_RAPORT_POZYCJA_MODYFIKACJA (OkresRok, OkresNumer, OkresTyp)",
    "CREATE INDEX IF NOT EXISTS IxWniosekPotwierdzenieIdWniosek ON T_WNIOSEK_POTWIERDZENIE (IdWniosek)",
    // A confirmation replaces the findings of its own report and reads back the orders it
    // named: without these every import would read the findings of all the years before.
    "CREATE INDEX IF NOT EXISTS IxWniosekPotwierdzenieIdRaport ON T_WNIOSEK_POTWIERDZENIE (IdRaport, IdWniosek)",
    "CREATE INDEX IF NOT EXISTS IxRaportPozPotwierdzenieIdRaport ON T_RAPORT_POZYCJA_POTWIERDZENIE (IdRaport)",
    "CREATE INDEX IF NOT EXISTS IxUmowaRok ON T_UMOWA (Rok)",
    "CREATE INDEX IF NOT EXISTS IxUmowaSrodekUmowa ON T_UMOWA_SRODEK (IDUmowy, KodSrodka)",
    "CREATE INDEX IF NOT EXISTS IxUmowaSrodekOkresSrodek ON T_UMOWA_SRODEK_OKRES (IdSrodek)",
};

}  // namespace

const QString DBUpdate::SchemaVersion = QStringLiteral("5.0.28");

DBUpdate::DBUpdate() : m_today(dzclock::today())
{
}

void DBUpdate::setProgressFactory(schema::ProgressFactory factory)
{
    progressFactory() = std::move(factory);
}

bool DBUpdate::UpdateLocalDB(QString &msg)
{
    m_failures.clear();
    m_statementsRun = 0;
    m_is1x = false;
    m_checkFailed = false;
    m_checkReason.clear();
    m_conn = Global::gDBConnection;

    if (!CheckDBVersion()) {
        if (m_conn) {
            ensureBuiltinCollations(*m_conn);
            try {
                ensureIndexes(*m_conn);
            } catch (const db::Error &) {
                // Only an aid to speed; the next start tries again.
            }
        }
        // A version that cannot be read is a failure of the update, told with its reason
        // (without a connection there is nothing to tell: nobody opened a database).
        if (m_checkFailed && !m_checkReason.isEmpty())
            msg = failureMessage(m_checkReason);
        return !m_checkFailed;
    }

    std::optional<schema::Script> script = GetScript(GetScript());
    if (!script) {
        msg = failureMessage(QStringLiteral("Nie można przygotować skryptu aktualizacji."));
        return false;
    }
    if (script->isEmpty())
        return true;

    ProgressGuard progress;
    try {
        if (progressFactory())
            progress.window = progressFactory()();
        if (progress.window) {
            progress.window->setMaxProgress(script->size());
            progress.window->showProgress();
        }
    } catch (const std::exception &) {
        msg = failureMessage(reasons::caughtReason());
        return false;
    }

    db::Connection &c = *m_conn;
    try {
        db::Transaction tx(c);
        for (const schema::ScriptItem &item : script->items()) {
            try {
                runItem(c, item);
            } catch (const db::Error &e) {
                m_failures.push_back({.sql = item.sql, .logText = e.message()});
                // An I/O error or a full disk ends the whole transaction: nothing
                // after it could be kept, so the run fails as a whole.
                if (sqlite3_get_autocommit(c.handle()))
                    throw;
            }
            ++m_statementsRun;
            if (progress.window)
                progress.window->nextScript();
        }
        if (m_is1x) {
            try {
                c.execute(QStringLiteral("Update T_RAPORTY Set Status = 0"));
            } catch (const db::Error &e) {
                Functions::LogErr(e.code(), e.message(), Functions::Location(Owner, QStringLiteral("CheckDBVersion")));
                if (sqlite3_get_autocommit(c.handle()))
                    throw;
            }
        }
        tx.commit();
    } catch (const std::exception &) {
        const reasons::Told told = reasons::caught();
        Functions::LogErr(0, told.logText, Functions::Location(Owner, QStringLiteral("UpdateLocalDB")));
        msg = failureMessage(told.reason);
        return false;
    }

    ensureBuiltinCollations(c);
    try {
        ensureIndexes(c);
    } catch (const db::Error &) {
        // As above: made at the next start.
    }
    return true;
}

bool DBUpdate::CheckDBVersion()
{
    const QString location = Functions::Location(Owner, QStringLiteral("CheckDBVersion"));
    if (!m_conn) {
        Functions::LogErr(0, QStringLiteral("Brak połączenia z bazą danych."), location);
        m_checkFailed = true;
        return false;
    }
    const QString sql = QStringLiteral("SELECT WersjaBazy FROM T_Wersja");
    bool needed = false;
    try {
        Recordset rs;
        try {
            rs = m_conn->query(sql);
        } catch (const db::Error &) {
            if (m_conn->tableExists(QStringLiteral("T_WERSJA")))
                throw;
            Create_T_Wersja();
            rs = m_conn->query(sql);
        }
        if (rs.isEmpty())
            return false;
        const Value stored = rs.value(0);
        needed = stored.text().trimmed() != SchemaVersion;
        if (stored.isNull())
            throw db::Error(QStringLiteral("w bazie danych brak zapisu jej wersji"));
        m_is1x = stored.text().startsWith(QLatin1Char('1'));
    } catch (const std::exception &) {
        const reasons::Told told = reasons::caught();
        Functions::LogErr(0, told.logText, location);
        m_checkReason = told.reason;
        m_checkFailed = true;
    }
    return needed;
}

void DBUpdate::Create_T_Wersja()
{
    try {
        m_conn->execute(QStringLiteral("CREATE TABLE T_WERSJA (") + QStringLiteral("WersjaBazy NCHAR VARYING (50) NULL,")
                        + QStringLiteral("WersjaProgramu NCHAR VARYING (50) NULL,")
                        + QStringLiteral("Data NCHAR VARYING (50) NULL)"));
        m_conn->execute(QStringLiteral("INSERT INTO T_WERSJA VALUES('1.0.0','1.0.0','1900-01-01')"));
    } catch (const db::Error &e) {
        Functions::LogErr(e.code(), e.message(), Functions::Location(Owner, QStringLiteral("Create_T_Wersja")));
    }
}

bool DBUpdate::IsModificationNeeded(const QString &version)
{
    try {
        return m_conn->query(QStringLiteral("SELECT [Wersja] FROM T_MODYFIKACJE_BAZY WHERE Wersja = ?"), {version})
            .isEmpty();
    } catch (const db::Error &) {
        // Without the log table every step is due; any other failure counts the step
        // as applied for this run.
        try {
            return !m_conn->tableExists(QStringLiteral("T_MODYFIKACJE_BAZY"));
        } catch (const db::Error &) {
            return false;
        }
    }
}

std::optional<schema::Script> DBUpdate::GetScript()
{
    try {
        if (!m_conn)
            m_conn = Global::gDBConnection;
        schema::Script s;
        addSteps2(s);
        addSteps3(s);
        addSteps4(s);
        return s;
    } catch (const std::exception &) {
        Functions::LogErr(0, reasons::caught().logText, Functions::Location(Owner, QStringLiteral("GetScript")));
        return std::nullopt;
    }
}

std::optional<schema::Script> DBUpdate::GetScript(std::optional<schema::Script> list)
{
    try {
        if (!m_conn)
            m_conn = Global::gDBConnection;
        schema::Script s = list ? std::move(*list) : schema::Script();
        addSteps5(s);
        return s;
    } catch (const std::exception &) {
        Functions::LogErr(0, reasons::caught().logText, Functions::Location(Owner, QStringLiteral("GetScript")));
        return std::nullopt;
    }
}

void DBUpdate::runItem(db::Connection &c, const schema::ScriptItem &item)
{
    switch (item.kind) {
    case schema::ScriptItem::Kind::Sql:
        c.execute(item.sql, item.binds);
        break;
    case schema::ScriptItem::Kind::AddColumn:
        // The column may be there already (an older program added it): nothing to do.
        if (!c.columnExists(item.table, item.column))
            c.execute(item.sql);
        break;
    case schema::ScriptItem::Kind::AlterColumn:
        schema::changeColumnType(c, item.table, item.column, item.type);
        break;
    }
}

void DBUpdate::ensureIndexes(db::Connection &c)
{
    db::Transaction tx(c);
    for (const char *sql : ExtraIndexes) {
        try {
            c.execute(QString::fromLatin1(sql));
        } catch (const db::Error &) {
            // A table an older schema lacks: the index waits for it.
            if (sqlite3_get_autocommit(c.handle()))
                throw;
        }
    }
    // An earlier version's index on RaportId alone is the head of the one above: it goes
    // once that one is there (it waits for its columns on an older schema).
    if (!c.scalar(QStringLiteral("Select 1 From sqlite_master Where type = 'index' And name = ?"),
                  {Value(QStringLiteral("IxRaportyPozycjeRaportKlucze"))})
             .isNothing())
        c.execute(QStringLiteral("DROP INDEX IF EXISTS IxRaportyPozycjeRaportId"));
    tx.commit();
}

void DBUpdate::ensureBuiltinCollations(db::Connection &c)
{
    // Databases made before name the program's own CODE collation on a few code columns,
    // which no other SQLite tool can open; the rebuild gives them NOCASE (the codes are
    // ASCII) and keeps rows, indexes and counters. It belongs to no version: it runs
    // wherever it finds the old definition.
    const QString location = Functions::Location(Owner, QStringLiteral("ensureBuiltinCollations"));
    Recordset tables;
    try {
        tables = c.query(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND sql LIKE '%COLLATE%'"));
    } catch (const db::Error &e) {
        Functions::LogErr(e.code(), e.message(), location);
        return;
    }
    for (int i = 0; i < tables.recordCount(); ++i) {
        const QString table = tables.valueAt(i, 0).text();
        try {
            if (!schema::usesCollation(c, table, QStringLiteral("CODE")))
                continue;
            db::Transaction tx(c);
            schema::replaceCollation(c, table, QStringLiteral("CODE"), QStringLiteral("NOCASE"));
            // The same databases stored the quantity limit in ten-thousandths; its column
            // keeps six places, stored now as millionths.
            if (table.compare(QLatin1String("T_PRZEDMIOTY"), Qt::CaseInsensitive) == 0
                && c.columnExists(table, QStringLiteral("IloscSztuk")))
                c.execute(QStringLiteral("UPDATE T_PRZEDMIOTY SET IloscSztuk = IloscSztuk * 100 "
                                         "WHERE typeof(IloscSztuk) = 'integer'"));
            tx.commit();
        } catch (const db::Error &e) {
            Functions::LogErr(e.code(), e.message(), location);
        }
    }
}
