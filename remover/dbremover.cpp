#include "remover/dbremover.h"

#include "platform/core/atomicfile.h"
#include "platform/core/errorlog.h"
#include "platform/core/reasons.h"
#include "shell/dblist/dbfilelock.h"
#include "shell/dblist/dbfilename.h"
#include "shell/dblist/dblistfile.h"

namespace {

using Outcome = DbRemover::Outcome;

QString location(const char *operation) { return QStringLiteral("Bazoczyst.DbRemover.") + QLatin1String(operation); }

// Deletes the database and its companions; the row may go only when this succeeds.
DbRemover::Result removeDatabase(const QString &dbName)
{
    DbRemover::Result result;
    result.dbName = dbName;
    const auto path = DbFileName::resolve(dbName);
    if (!path) {
        result.outcome = Outcome::BadName;
        return result;
    }
    DbFileLock lock(dbName);
    if (!lock.tryLock()) {
        result.outcome = lock.heldElsewhere() ? Outcome::InUse : Outcome::DeleteFailed;
        result.error = lock.errorMessage();
        return result;
    }
    if (!AtomicFile::removeIfThere(*path, &result.error)) {
        result.outcome = Outcome::DeleteFailed;
        return result;
    }
    // A journal left behind would be applied to a later database of the same name.
    for (const QString &companion : DbFileName::companionPaths(*path)) {
        QString error;
        if (!AtomicFile::removeIfThere(companion, &error) && result.error.isEmpty())
            result.error = error;
    }
    result.outcome = Outcome::Removed;
    return result;
}

}  // namespace

std::optional<Recordset> DbRemover::LoadDBList()
{
    return DbListFile::open();
}

DbRemover::Result DbRemover::DeleteDB(const QString &nazwaOddz, std::optional<Recordset> &rs)
{
    const Result result = deleteDB(nazwaOddz, rs);
    // Whatever the user is told goes to the log as well, the program's words on one line.
    const QString told = Message(result);
    if (!told.isEmpty())
        ErrorLog::message(QString(told).replace(QLatin1Char('\n'), QLatin1Char(' ')), location("DeleteDB"));
    return result;
}

void DbRemover::LogLibraryWords()
{
    reasons::setLogSink([](const QString &text) { ErrorLog::message(text, location("reasons")); });
}

DbRemover::Result DbRemover::deleteDB(const QString &nazwaOddz, std::optional<Recordset> &rs)
{
    Result result;
    DbListLock listLock(DbListFile::FileName);
    if (!listLock.isLocked()) {
        // The program holds the list for a moment; a lock file that cannot be made is a failure.
        result.outcome = listLock.heldElsewhere() ? Outcome::ListBusy : Outcome::ListFailed;
        result.error = listLock.errorMessage();
        rs = DbListFile::open();
        return result;
    }
    QString error;
    rs = DbListFile::open(&error);
    if (!rs) {
        // No list: nothing to remove. A list that is there but cannot be read is a failure.
        if (DbListFile::exists())
            result.error = error;
        else
            result.outcome = Outcome::NotFound;
        return result;
    }
    const QString wanted = nazwaOddz.trimmed();
    rs->moveFirst();
    const bool found = rs->find([&wanted](const Recordset::RowView &row) {
        return DbListFile::text(row[QStringLiteral("NazwaOddz")]) == wanted;
    });
    if (found) {
        result = removeDatabase(DbListFile::text(rs->value(QStringLiteral("NazwaDB"))));
        if (result.outcome != Outcome::Removed) {
            rs->moveFirst();
            return result;
        }
        rs->deleteCurrent();
    } else {
        result.outcome = Outcome::NotFound;
    }

    const bool written = rs->recordCount() == 0 ? DbListFile::remove(&error) : DbListFile::save(*rs, &error);
    if (!written) {
        // The file may be gone already: the row the list still holds is what is left of it.
        result.outcome = result.outcome == Outcome::Removed ? Outcome::RowKept : Outcome::ListFailed;
        result.error = error;
        rs = DbListFile::open();
        if (!rs)
            return result;
    }
    rs->moveFirst();
    return result;
}

QString DbRemover::Message(const Result &result)
{
    const QString nl = QStringLiteral("\n");
    switch (result.outcome) {
    case Outcome::Removed:
        if (result.error.isEmpty())
            return {};
        return QStringLiteral("Baza %1 została usunięta, ale nie udało się usunąć jej plików pomocniczych.")
                   .arg(result.dbName)
            + nl + QLatin1Char('[') + result.error + QLatin1Char(']');
    case Outcome::NotFound:
        return {};
    case Outcome::BadName:
        return QStringLiteral("Wpis listy baz wskazuje nieprawidłową nazwę pliku bazy: \"%1\".").arg(result.dbName)
            + nl + QStringLiteral("Nic nie zostało usunięte.");
    case Outcome::InUse:
        return QStringLiteral("Nie można usunąć bazy %1, ponieważ jest otwarta w programie Duzedaviva.")
                   .arg(result.dbName)
            + nl + QStringLiteral("Zamknij program Duzedaviva i spróbuj ponownie.");
    case Outcome::DeleteFailed:
        return QStringLiteral("Nie można usunąć pliku bazy danych %1!").arg(result.dbName) + nl
            + QLatin1Char('[') + result.error + QLatin1Char(']');
    case Outcome::ListBusy:
        return QStringLiteral("Lista baz danych jest właśnie zmieniana przez program Duzedaviva.") + nl
            + QStringLiteral("Spróbuj ponownie za chwilę.");
    case Outcome::ListFailed:
        return QStringLiteral("Wystąpił błąd podczas aktualizacji listy baz danych!") + nl + QLatin1Char('[')
            + result.error + QLatin1Char(']') + nl + QStringLiteral("Nic nie zostało usunięte.");
    case Outcome::RowKept:
        // What the program does at its next start with a listed file that is not there: the
        // default database it makes anew (and says so), any other it cannot open.
        return QStringLiteral("Wystąpił błąd podczas aktualizacji listy baz danych!") + nl + QLatin1Char('[')
            + result.error + QLatin1Char(']') + nl
            + QStringLiteral("Plik bazy danych %1 został usunięty, ale jej wpis pozostał na liście baz danych.")
                  .arg(result.dbName)
            + nl
            + (result.dbName == DbFileName::defaultName()
                   ? QStringLiteral("Przy następnym uruchomieniu program Duzedaviva utworzy w jej miejsce nową, "
                                    "pustą bazę danych i poinformuje o tym.")
                   : QStringLiteral("Dopóki ten wpis pozostaje na liście, wybranie tego oddziału przy uruchomieniu "
                                    "programu Duzedaviva kończy się błędem otwarcia bazy danych."))
            + nl + QStringLiteral("Usuń ten oddział ponownie, gdy listę baz danych będzie można zmienić.");
    }
    return {};
}
