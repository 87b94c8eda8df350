#include "shell/files/database.h"

#include "platform/core/appconfig.h"
#include "platform/core/atomicfile.h"
#include "platform/core/clock.h"
#include "platform/core/datafolder.h"
#include "platform/core/reasons.h"
#include "platform/db/connection.h"
#include "schema/dbupdate.h"
#include "schema/templates.h"
#include "settings/oddzialyjuv.h"
#include "settings/ustawienia.h"
#include "shell/dblist/backuplistfile.h"
#include "shell/dblist/dbfilelock.h"
#include "shell/dblist/dbfilename.h"
#include "shell/dblist/dblistfile.h"
#include "shell/files/dbfilework.h"
#include "shell/functions_log.h"
#include "shell/functions_sql.h"
#include "shell/functions_util.h"
#include "shell/global.h"
#include "shell/pytania.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <sqlite3.h>

namespace {

const QString F_Kod = QStringLiteral("Kod");
const QString F_NazwaOddz = QStringLiteral("NazwaOddz");
const QString F_NazwaDB = QStringLiteral("NazwaDB");
const QString F_Aktywna = QStringLiteral("Aktywna");
const QString F_NazwaDBBackup = QStringLiteral("NazwaDBBackup");
const QString F_Czas = QStringLiteral("Czas");
const QString CompactFile = QStringLiteral("tmpdb.mdb");
const QString RestoreFile = QStringLiteral("tmprestore.mdb");

QString location(const char *operation)
{
    return Functions::Location(QStringLiteral("dataBase"), QLatin1String(operation));
}

[[noreturn]] void fail(const QString &message)
{
    throw DbFileError(message);
}

void requireLock(const DbListLock &lock)
{
    if (!lock.isLocked())
        fail(lock.errorMessage());
}

QString text(const Recordset &rs, const QString &field)
{
    return DbListFile::text(rs.value(field));
}

// --- the list of branch databases, in memory

bool findMarked(Recordset &rs)
{
    rs.moveFirst();
    return rs.find([](const Recordset::RowView &row) { return DbListFile::number(row[F_Aktywna]) == 1; });
}

bool findByName(Recordset &rs, const QString &name)
{
    rs.moveFirst();
    return rs.find([&name](const Recordset::RowView &row) { return DbListFile::text(row[F_NazwaDB]) == name; });
}

bool findByKod(Recordset &rs, qint64 kod)
{
    rs.moveFirst();
    return rs.find([kod](const Recordset::RowView &row) { return row[F_Kod].toInt64() == kod; });
}

void set(Recordset &rs, const QString &field, const Value &v)
{
    if (!rs.setValue(field, v))
        fail(QStringLiteral("Wartość \"%1\" nie mieści się w polu %2 listy.").arg(v.toDisplayString(), field));
}

// Marks `name` and clears the first row marked before; false when `name` was the marked
// row already, so there is nothing to write.
bool markActive(Recordset &rs, const QString &name)
{
    if (findMarked(rs)) {
        if (text(rs, F_NazwaDB) == name)
            return false;
        set(rs, F_Aktywna, Value(0));
        rs.update();
    }
    if (findByName(rs, name)) {
        set(rs, F_Aktywna, Value(1));
        rs.update();
    }
    return true;
}

// Writes the payer branch into the marked row when its description differs; false when
// nothing was written (unknown code, no marked row, the same description).
bool setBranch(Recordset &rs, int kod, QString &opis)
{
    std::optional<Recordset> branches;
    oddzialyJUV::Load(branches);
    if (!branches)
        return false;
    branches->moveFirst();
    if (!branches->find([kod](const Recordset::RowView &row) { return row[F_Kod].toInt64() == kod; }))
        return false;
    const QString description = DbListFile::text(branches->value(QStringLiteral("Opis")));
    if (!findMarked(rs) || text(rs, F_NazwaOddz) == description)
        return false;
    set(rs, F_NazwaOddz, Value(description));
    set(rs, F_Kod, Value(kod));
    rs.update();
    opis = description;
    return true;
}

void saveList(const Recordset &rs)
{
    QString error;
    if (!DbListFile::save(rs, &error))
        fail(error);
}

Recordset openList()
{
    QString error;
    auto rs = DbListFile::open(&error);
    if (!rs)
        fail(error);
    return std::move(*rs);
}

// The rows the program may use: those naming a database of the data folder.
Recordset usableRows(Recordset &file)
{
    file.setFilter([](const Recordset::RowView &row) {
        return DbFileName::isDatabaseName(DbListFile::text(row[F_NazwaDB]));
    });
    Recordset usable = file.copy();
    file.clearFilter();
    if (usable.recordCount() != file.recordCount()) {
        Functions::LogMsg(QStringLiteral("Lista baz danych zawiera wpisy z nieprawidłową nazwą pliku; pominięto je."),
                          location("LoadDBList"));
    }
    usable.moveFirst();
    return usable;
}

// A name for a new database from the number `first` on, whose file (or a companion)
// does not exist and that no row names.
QString freeName(Recordset &file, int first)
{
    for (int n = qMax(first, 2); n <= DbFileName::MaxNumber; ++n) {
        const QString name = DbFileName::numbered(n);
        const auto path = DbFileName::resolve(name);
        if (!path || QFileInfo::exists(*path) || findByName(file, name))
            continue;
        bool companion = false;
        for (const QString &c : DbFileName::companionPaths(*path))
            companion = companion || QFileInfo::exists(c);
        if (!companion)
            return name;
    }
    fail(QStringLiteral("Brak wolnej nazwy pliku dla nowej bazy danych."));
}

// --- database files

QString existingDatabase(const QString &dbName)
{
    const auto path = DbFileName::resolve(dbName);
    if (!path)
        fail(QStringLiteral("Nieprawidłowa nazwa pliku bazy danych: \"%1\".").arg(dbName));
    if (!QFileInfo(*path).isFile())
        fail(QStringLiteral("Nie odnaleziono pliku bazy danych %1.").arg(dbName));
    return *path;
}

bool isCurrent(const QString &dbName)
{
    return dbName == Global::gNazwaDB;
}

// Keeps a database that is not the open one from being removed by the removal tool
// while its file is worked on. The open database is held by the program already.
class FileWorkLock {
public:
    explicit FileWorkLock(const QString &dbName) : m_lock(dbName)
    {
        if (!isCurrent(dbName) && !m_lock.tryLock())
            fail(m_lock.errorMessage());
    }

private:
    DbFileLock m_lock;
};

// Closes the program's connection while the file of the open database is worked on, and
// always puts a new one in its place: explicitly through reopen(), which tells whether
// that worked, or on the way out of a failure.
class ConnectionPause {
public:
    explicit ConnectionPause(bool current)
    {
        if (!current)
            return;
        if (Global::gDBConnection && Global::gDBConnection->transactionDepth() > 0)
            fail(QStringLiteral("Baza danych jest w trakcie transakcji."));
        const std::weak_ptr<db::Connection> held = Global::gDBConnection;
        Global::gDBConnection.reset();
        m_closed = true;
        // Anyone else still holding the connection would keep the old file open.
        if (auto still = held.lock()) {
            Global::gDBConnection = std::move(still);
            m_closed = false;
            fail(QStringLiteral("Połączenie z bazą danych jest w użyciu."));
        }
    }
    ~ConnectionPause()
    {
        if (m_closed)
            reopen();
    }
    ConnectionPause(const ConnectionPause &) = delete;
    ConnectionPause &operator=(const ConnectionPause &) = delete;

    // True when the connection is open again (or was never closed). The user is told
    // at once when it is not: the program then works without its database.
    bool reopen()
    {
        if (!m_closed)
            return true;
        m_closed = false;
        QString why;
        Global::gDBConnection = Global::OpenDB({}, &why);
        if (Global::gDBConnection)
            return true;
        Global::pytania().komunikat(Global::OpenDbFailure(why), ui::MsgWarning);
        return false;
    }

private:
    bool m_closed = false;
};

// The schema migration of the start-up (Global::AktualizacjaBazy, which lives with the
// windows), run again on a restored open database: a backup made by an older version is
// brought to the current schema. It shows its own message; the restore stands anyway.
void rerunMigration()
{
    try {
        DBUpdate update;
        QString msg;
        if (!update.UpdateLocalDB(msg) && !Functions::NzStr(Value(msg)).isEmpty())
            Global::pytania().komunikat(msg, ui::MsgWarning);
    } catch (const std::exception &) {
        Functions::LogErr(0, reasons::caught().logText, location("RestoreBackupDB"));
    }
}

void removeQuietly(const QString &path)
{
    try {
        DbFileWork::removeIfExists(path);
    } catch (const DbFileError &e) {
        Functions::LogMsg(e.message(), location("removeQuietly"));
    }
}

// --- the backup list

// The list with NazwaDBBackup narrower than a path may be: the same rows in the wide form.
Recordset widened(Recordset &rs)
{
    std::vector<Field> fields;
    for (const Field &f : rs.fields()) {
        if (f.name == QLatin1String("NazwaDB"))
            fields.push_back({f.name, FieldType::Text, 50, true});
        else if (f.name == QLatin1String("NazwaDBBackup"))
            fields.push_back({f.name, FieldType::Text, BackupListFile::PathSize, true});
        else if (f.name == QLatin1String("Czas"))
            fields.push_back({f.name, FieldType::Date, 0, true});
    }
    Recordset wide(fields);
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        wide.addNew();
        for (const Field &f : fields) {
            const Value v = rs.value(f.name);
            if (f.type == FieldType::Date)
                wide.setValue(f.name, v.kind() == Value::Kind::Date ? v : Value::null());
            else
                set(wide, f.name, Value(DbListFile::text(v)));
        }
        wide.update();
    }
    wide.moveFirst();
    return wide;
}

// A backup list that is there but cannot be read. It is the user's only index of the
// copies, so it is never replaced by a new one as it stands: one whose content is damaged
// only once its bytes are kept aside, and one the system would not give (held, refused)
// never, as it may be whole.
class UnreadableBackupList : public DbFileError {
public:
    UnreadableBackupList(const QString &message, bool damaged) : DbFileError(message), m_damaged(damaged) {}
    bool damaged() const { return m_damaged; }

private:
    bool m_damaged;
};

// A damaged backup list that could not be replaced by a new one: `reason()` is why it
// could not be read, `replacing` why it could not be kept aside or replaced.
class UnreplacedBackupList : public DbFileError {
public:
    UnreplacedBackupList(const QString &unreadable, const QString &why) : DbFileError(unreadable), replacing(why) {}
    QString replacing;
};

void sortNewestFirst(Recordset &rs)
{
    rs.sort(Recordset::parseSort(QStringLiteral("Czas DESC")));
    rs.moveFirst();
}

}  // namespace

QString dataBase::RecordBackup(const QString &dbName, const QString &backupName, const QDateTime &czas, QString &damage)
{
    DbListLock lock(BackupListFile::FileName);
    requireLock(lock);
    Recordset rs(BackupListFile::fields());
    QString keptAs;
    try {
        LoadBackupListLocked(rs);
    } catch (const UnreadableBackupList &e) {
        if (!e.damaged())
            throw;
        // Every later backup would be left off the list as well: the damaged bytes go aside
        // and a new list begins with this copy.
        damage = e.reason();
        QString why;
        if (!BackupListFile::setAside(dzclock::now(), keptAs, &why))
            throw UnreplacedBackupList(damage, why);
        rs = Recordset(BackupListFile::fields());
    }
    const QDateTime whole(czas.date(), QTime(czas.time().hour(), czas.time().minute(), czas.time().second()));
    rs.addNew();
    set(rs, F_NazwaDB, Value(dbName));
    set(rs, F_NazwaDBBackup, Value(backupName));
    set(rs, F_Czas, Value(whole));
    rs.update();
    QString error;
    if (!BackupListFile::save(rs, &error)) {
        if (keptAs.isEmpty())
            fail(error);
        // The damaged list is still in its place: the next backup keeps it aside again.
        removeQuietly(keptAs);
        throw UnreplacedBackupList(damage, error);
    }
    if (!keptAs.isEmpty())
        Functions::LogMsg(QStringLiteral("Uszkodzoną listę kopii zapasowych (%1) zachowano w pliku %2 i założono nową.")
                              .arg(damage, QDir::toNativeSeparators(keptAs)),
                          location("BackupDB"));
    return keptAs;
}

// --- the list of branch databases

bool dataBase::LoadDBListLocked(Recordset &rsDB, QString &aktywnaDB, QString &OddzialJuv)
{
    Recordset file(DbListFile::fields());
    QString readError;
    if (auto stored = DbListFile::open(&readError))
        file = std::move(*stored);
    else if (DbListFile::exists())
        // A list that cannot be read is never replaced by a new one: it may be the
        // only record of the user's branch databases.
        fail(QStringLiteral("Nie można odczytać listy baz danych %1 (%2).")
                 .arg(QDir::toNativeSeparators(DbListFile::path()), readError));
    else
        CreateDBList(file);

    Recordset usable = usableRows(file);
    rsDB = usable;
    if (findMarked(usable)) {
        aktywnaDB = text(usable, F_NazwaDB);
        OddzialJuv = text(usable, F_NazwaOddz);
        rsDB.moveFirst();
        return true;
    }
    if (usable.recordCount() == 0)
        fail(QStringLiteral("Lista baz danych %1 nie zawiera żadnej poprawnej nazwy pliku bazy danych.")
                 .arg(QDir::toNativeSeparators(DbListFile::path())));
    usable.moveFirst();
    aktywnaDB = text(usable, F_NazwaDB);
    OddzialJuv = text(usable, F_NazwaOddz);
    // Only the file carries the new mark; the rows handed back are as they were read.
    if (markActive(file, aktywnaDB))
        saveList(file);
    rsDB.moveFirst();
    return true;
}

void dataBase::CreateDBList(Recordset &rsDB)
{
    Recordset list = DbListFile::createDefault();
    QString error;
    if (!DbListFile::saveNew(list, &error))
        fail(error);
    Global::gNazwaDB = DbFileName::defaultName();

    // The default database may have settings already: its row then names their branch.
    // The database is not migrated yet, so only what every schema version holds is read.
    std::optional<int> oddzialJuv;
    QString msg;
    ustawienia::LoadOddzialJuv(oddzialJuv, msg);
    if (oddzialJuv) {
        QString scratch;
        if (setBranch(list, *oddzialJuv, scratch))
            saveList(list);
    }
    rsDB = openList();
}

Recordset dataBase::ListFileLocked()
{
    Recordset shown;
    QString scratchDB, scratchOddz;
    LoadDBListLocked(shown, scratchDB, scratchOddz);
    return openList();
}

bool dataBase::LoadDBList(Recordset &rsDB, QString &aktywnaDB, QString &OddzialJuv, QString *error)
{
    rsDB = Recordset(DbListFile::fields());
    try {
        DbListLock lock(DbListFile::FileName);
        requireLock(lock);
        return LoadDBListLocked(rsDB, aktywnaDB, OddzialJuv);
    } catch (const std::exception &) {
        Functions::LogErr(0, reasons::caught().logText, location("LoadDBList"));
        if (error)
            *error = reasons::caught().reason;
        return false;
    }
}

void dataBase::SetAsActivate(const QString &NazwaDB)
{
    try {
        DbListLock lock(DbListFile::FileName);
        requireLock(lock);
        auto rs = DbListFile::open();
        if (!rs)
            return;
        if (markActive(*rs, NazwaDB))
            saveList(*rs);
    } catch (const std::exception &) {
        Functions::LogErr(0, reasons::caught().logText, location("SetAsActivate"));
    }
}

void dataBase::SetNazwaOddzJUV(int Kod, QString &OddzialJuv)
{
    try {
        DbListLock lock(DbListFile::FileName);
        requireLock(lock);
        auto rs = DbListFile::open();
        if (!rs)
            return;
        QString description;
        if (setBranch(*rs, Kod, description)) {
            saveList(*rs);
            OddzialJuv = description;
        }
    } catch (const std::exception &) {
        Functions::LogErr(0, reasons::caught().logText, location("SetNazwaOddzJUV"));
    }
}

// --- creating databases

bool dataBase::ExistDB(QString &dbName)
{
    if (Functions::NzStr(Value(dbName)).isEmpty())
        dbName = Global::gNazwaDB;
    const auto path = DbFileName::resolve(dbName);
    return path && Functions::FileExists(*path);
}

bool dataBase::RestoreDB(QString *error)
{
    try {
        const auto path = DbFileName::resolve(Global::gNazwaDB);
        if (!path)
            fail(QStringLiteral("Nieprawidłowa nazwa pliku bazy danych: \"%1\".").arg(Global::gNazwaDB));
        QString error;
        if (!Templates::copyTo(Templates::BranchTemplate, *path, &error))
            fail(error);
        return true;
    } catch (const std::exception &) {
        const reasons::Told told = reasons::caught();
        Functions::LogMsg(told.logText, location("RestoreDB"));
        if (error)
            *error = told.reason;
        return false;
    }
}

bool dataBase::CreateDB(const QString &Kod, const QString &oddzial, QString &msg)
{
    try {
        DbListLock lock(DbListFile::FileName);
        requireLock(lock);
        Recordset file = ListFileLocked();

        const qint64 kod = Functions::NzDec(Value(Kod)).toInt64().value_or(0);
        if (kod < 1 || kod > 16) {
            msg = QStringLiteral("Nie można utworzyć bazy dla tego oddziału!\nNie wybrano oddziału JUV.");
            return false;
        }
        if (findByKod(file, kod)) {
            msg = QStringLiteral("Nie można utworzyć bazy dla tego oddziału!\n"
                                 "Oddział ten jest już na liście oddziałów obsługiwanych.");
            return false;
        }
        // The number follows the rows of the list; a name whose file is still there is
        // never copied over but passed for the next free one.
        const QString name = freeName(file, file.recordCount() + 1);
        const QString path = *DbFileName::resolve(name);
        QString error;
        if (!Templates::copyTo(Templates::BranchTemplate, path, &error))
            fail(error);

        file.clearFilter();
        file.addNew();
        try {
            set(file, F_Kod, Value(int(kod)));
            set(file, F_NazwaOddz, Value(Functions::NzStr(Value(oddzial))));
            set(file, F_NazwaDB, Value(name));
            set(file, F_Aktywna, Value(0));
            file.update();
            saveList(file);
        } catch (...) {
            // A database that no row names would only be in the way of the next one.
            removeQuietly(path);
            throw;
        }
        return true;
    } catch (const std::exception &) {
        Functions::LogMsg(reasons::caught().logText, location("CreateDB"));
        msg = QStringLiteral("Wystąpił błąd podczas tworzenia bazy danych dla oddziału!\n[") + reasons::caught().reason
            + QStringLiteral("]");
        return false;
    }
}

bool dataBase::OddzialIstnieje(int code, QString &msg)
{
    try {
        DbListLock lock(DbListFile::FileName);
        requireLock(lock);
        Recordset file = ListFileLocked();
        if (!findByKod(file, code))
            return false;
        msg = QStringLiteral("Nie można zmienić oddziału!\nOddział ten jest już na liście oddziałów obsługiwanych.");
        return true;
    } catch (const std::exception &) {
        Functions::LogMsg(reasons::caught().logText, location("OddzialIstnieje"));
        return false;
    }
}

// --- compaction, backups, restores

bool dataBase::CompactDB(const QString &dbName, QString *error)
{
    try {
        const QString path = existingDatabase(dbName);
        FileWorkLock lock(dbName);
        const QString tmp = DataFolder::file(CompactFile);
        // The database file is never touched before its compacted copy is whole, so a
        // leftover working file is never the only copy of anything.
        DbFileWork::removeIfExists(tmp);
        for (const QString &c : DbFileName::companionPaths(tmp))
            DbFileWork::removeIfExists(c);

        ConnectionPause pause(isCurrent(dbName));
        try {
            const QString key = AppConfig::databasePassword();
            db::Connection::open(path, key)->exportTo(tmp, key);
            DbFileWork::copyMade(tmp);
            DbFileWork::checkDatabase(tmp, false);
            DbFileWork::replace(tmp, path);
        } catch (...) {
            removeQuietly(tmp);
            throw;
        }
        if (!pause.reopen())
            fail(QStringLiteral("Nie udało się ponownie otworzyć bazy danych %1.").arg(dbName));
        return true;
    } catch (const std::exception &) {
        // The line names the database it was compacting: a failure may be the copy's or the
        // check's, whose own words name another file or none.
        const reasons::Told told = reasons::caught();
        Functions::LogMsg(QStringLiteral("%1: %2").arg(dbName, told.logText), location("CompactDB"));
        if (error)
            *error = told.reason;
        return false;
    }
}

void dataBase::RemoveLeftoverWork()
{
    for (const QString &name : {CompactFile, RestoreFile}) {
        const QString work = DataFolder::file(name);
        removeQuietly(work);
        for (const QString &c : DbFileName::companionPaths(work))
            removeQuietly(c);
    }
    DbFileLock::removeStale();
}

bool dataBase::BackupDB(const QString &dbName, const QString &target, const QDateTime &czas, QString &backupName,
                        QString *error, bool *copied, QString *notice)
{
    if (copied)
        *copied = false;
    if (notice)
        notice->clear();
    try {
        const QString path = existingDatabase(dbName);
        QString why;
        if (!IsAllowedBackupTarget(target, why))
            fail(why);
        const QFileInfo targetInfo(target);
        if (targetInfo.absolutePath() == QDir(BackupFolder()).absolutePath()
            && !AtomicFile::makeFolder(BackupFolder(), &why))
            fail(why);
        FileWorkLock lock(dbName);
        {
            // The program's own connection stays open through the copy, which it reads
            // itself; another database gets a connection of its own for the time of it.
            std::shared_ptr<db::Connection> source;
            if (isCurrent(dbName)) {
                // A program that lost its database (a reopening that failed after a
                // compaction or a restore) has it again from here on.
                if (!Global::gDBConnection && !(Global::gDBConnection = Global::OpenDB({}, &why)))
                    fail(why);
                source = Global::gDBConnection;
            } else {
                source = db::Connection::open(path, AppConfig::databasePassword());
            }
            backupName = target;
            DbFileWork::copyDatabase(*source, target);
            if (copied)
                *copied = true;
        }
        // From here on the copy exists and is whole: whatever fails after it is told as such.
        const QString made = QStringLiteral("Kopia zapasowa została utworzona: %1\n").arg(QDir::toNativeSeparators(backupName));
        QStringList problems;
        try {
            QString damage;
            const QString keptAs = RecordBackup(dbName, backupName, czas, damage);
            if (!keptAs.isEmpty() && notice) {
                *notice = made
                    + QStringLiteral("Lista kopii była uszkodzona i nie można było jej odczytać (%1). Uszkodzoną "
                                     "listę zachowano w pliku %2, a kopię zapisano na nowej liście kopii.")
                          .arg(damage, QDir::toNativeSeparators(keptAs));
            }
        } catch (const UnreplacedBackupList &e) {
            problems << QStringLiteral("Nie udało się jednak zapisać jej na liście kopii, ponieważ nie można odczytać "
                                       "tej listy (%1), a nie udało się zastąpić jej nową listą (%2). Lista kopii "
                                       "pozostała bez zmian.")
                            .arg(e.reason(), e.replacing);
        } catch (const UnreadableBackupList &) {
            problems << QStringLiteral("Nie udało się jednak zapisać jej na liście kopii, ponieważ nie można odczytać "
                                       "tej listy (%1). Lista kopii pozostała bez zmian.")
                            .arg(reasons::caught().reason);
        } catch (const std::exception &) {
            problems << QStringLiteral("Nie udało się jednak zapisać jej na liście kopii (%1).")
                            .arg(reasons::caught().reason);
        }
        if (!problems.isEmpty())
            fail(made + problems.join(QLatin1Char('\n')));
        return true;
    } catch (const std::exception &) {
        Functions::LogMsg(reasons::caught().logText, location("BackupDB"));
        if (error)
            *error = reasons::caught().reason;
        return false;
    }
}

bool dataBase::IsAllowedBackupTarget(const QString &target, QString &why)
{
    if (!DbFileName::isProgramFile(target))
        return true;
    why = QStringLiteral("Plik %1 należy do programu i nie może zostać zastąpiony kopią zapasową.\n"
                         "Wybierz inną nazwę pliku lub inny folder.")
              .arg(QDir::toNativeSeparators(target));
    return false;
}

bool dataBase::RestoreBackupDB(const QString &backupDBName, const QString &dbName, QString *error)
{
    try {
        const auto path = DbFileName::resolve(dbName);
        if (!path)
            fail(QStringLiteral("Nieprawidłowa nazwa pliku bazy danych: \"%1\".").arg(dbName));
        FileWorkLock lock(dbName);
        const QString tmp = DataFolder::file(RestoreFile);
        DbFileWork::removeIfExists(tmp);
        // The copy is checked, not the backup itself: what is checked is what takes the
        // database's place.
        DbFileWork::copyNew(backupDBName, tmp);
        DbFileWork::copyMade(tmp);
        const bool current = isCurrent(dbName);
        {
            std::optional<ConnectionPause> pause;
            try {
                DbFileWork::checkDatabase(tmp, true);
                // Another program working on the database would go on in the file taken
                // from under it and lose its work unseen, and the restore would be told as
                // done: the database is held as a writer holds it until it is replaced, and
                // one held by another is refused before the open connection is closed. A
                // file that cannot be opened at all is what a restore is for.
                std::shared_ptr<db::Connection> held;
                try {
                    held = db::Connection::open(*path, AppConfig::databasePassword());
                    held->exec(QStringLiteral("BEGIN EXCLUSIVE"));
                } catch (const db::Error &e) {
                    const int primary = e.code() & 0xff;
                    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
                        throw;
                }
                pause.emplace(current);
                DbFileWork::replace(tmp, *path);
            } catch (...) {
                removeQuietly(tmp);
                throw;
            }
            if (!pause->reopen())
                fail(QStringLiteral("Nie udało się ponownie otworzyć bazy danych %1.").arg(dbName));
        }
        if (current)
            rerunMigration();
        return true;
    } catch (const std::exception &) {
        const reasons::Told told = reasons::caught();
        Functions::LogMsg(told.logText, location("RestoreBackupDB"));
        if (error)
            *error = told.reason;
        return false;
    }
}

// --- the backup list

void dataBase::CreateBackupDBList(Recordset &rs)
{
    rs = Recordset(BackupListFile::fields());
    QString error;
    if (!BackupListFile::saveNew(rs, &error))
        fail(error);
    auto reread = BackupListFile::open(&error);
    if (!reread)
        fail(error);
    rs = std::move(*reread);
}

void dataBase::LoadBackupListLocked(Recordset &rs)
{
    BackupListFile::Reading stored = BackupListFile::read();
    switch (stored.state) {
    case BackupListFile::Reading::State::Read: rs = std::move(*stored.list); break;
    case BackupListFile::Reading::State::Missing: CreateBackupDBList(rs); break;
    case BackupListFile::Reading::State::Damaged:
    case BackupListFile::Reading::State::Unreadable:
        throw UnreadableBackupList(stored.error, stored.state == BackupListFile::Reading::State::Damaged);
    }
    sortNewestFirst(rs);
    const int path = rs.fieldIndex(F_NazwaDBBackup);
    const int size = rs.fields()[path].size;
    if (size > 0 && size < BackupListFile::PathSize) {
        rs = widened(rs);
        sortNewestFirst(rs);
    }
}

bool dataBase::LoadBackupDBList(Recordset &rsBackup, const QString &NazwaDB, QString *error)
{
    rsBackup = Recordset(BackupListFile::fields());
    try {
        DbListLock lock(BackupListFile::FileName);
        requireLock(lock);
        LoadBackupListLocked(rsBackup);
        const QString name = Functions::NzStr(Value(NazwaDB));
        if (!name.isEmpty()) {
            rsBackup.setFilter(
                [name](const Recordset::RowView &row) { return DbListFile::text(row[F_NazwaDB]) == name; });
        }
        rsBackup.moveFirst();
        return true;
    } catch (const std::exception &) {
        Functions::LogErr(0, reasons::caught().logText, location("LoadBackupDBList"));
        if (error)
            *error = reasons::caught().reason;
        return false;
    }
}

void dataBase::GetTime4LastBackup(QDateTime &backupTime, const QString &dbName)
{
    try {
        const QString name = dbName.isEmpty() ? Global::gNazwaDB : dbName;
        Recordset rs;
        LoadBackupDBList(rs, QString());
        if (rs.recordCount() == 0) {
            std::shared_ptr<ustawieniaProps> props;
            QString msg;
            ustawienia::Load(props, msg);
            if (props)
                backupTime = props->DateLastBackup();
            return;
        }
        rs.setFilter([&name](const Recordset::RowView &row) { return DbListFile::text(row[F_NazwaDB]) == name; });
        if (rs.recordCount() == 0) {
            backupTime = QDateTime(QDate(1900, 1, 1), QTime(0, 0));
            return;
        }
        rs.moveFirst();
        backupTime = rs.value(F_Czas).dateTime();
    } catch (const std::exception &) {
        Functions::LogMsg(reasons::caught().logText, location("GetTime4LastBackup"));
    }
}

// --- names and places

QString dataBase::BackupFileName(const QString &dbName, const QDateTime &time)
{
    const QString ext = Functions::GetFileExt(dbName);
    if (ext.isEmpty())
        return {};
    return dbName.left(dbName.size() - ext.size() - 1) + QLatin1Char('_')
        + time.toString(QStringLiteral("yyyyMMddHHmmss")) + QStringLiteral(".bak");
}

QString dataBase::BackupFolder()
{
    return DataFolder::path() + QLatin1Char('/') + BackupListFile::BackupFolder;
}

QString dataBase::BackupPath(const QString &nazwaDBBackup)
{
    const QString path = Functions::NzStr(Value(nazwaDBBackup));
    if (QDir::isAbsolutePath(path))
        return QDir::cleanPath(path);
    if (!DataFolder::isPlainFileName(path))
        return {};
    return DbFileName::resolveIn(BackupFolder(), path).value_or(QString());
}
