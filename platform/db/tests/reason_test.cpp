#include "platform/db/tests/dbtestutil.h"
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <sqlite3.h>

namespace {

using dbtest::DbTest;
using dbtest::Key;

const QString Busy = QStringLiteral("baza danych jest zajęta przez inny program; spróbuj ponownie za chwilę");
const QString Damaged = QStringLiteral("plik bazy danych jest uszkodzony");
const QString NotADatabase = QStringLiteral("plik nie jest bazą danych programu albo jest uszkodzony");

// Every result code a user can meet has its reason in Polish; an extended code is told
// as its primary one, and what the table lacks is a database error without SQLite's words.
TEST(DbReason, ResultCodesGiveTheirPolishReason)
{
    const struct {
        int code;
        QString reason;
    } cases[] = {
        {SQLITE_BUSY, Busy},
        {SQLITE_BUSY_SNAPSHOT, Busy},
        {SQLITE_LOCKED, Busy},
        {SQLITE_LOCKED_SHAREDCACHE, Busy},
        {SQLITE_CORRUPT, Damaged},
        {SQLITE_CORRUPT_VTAB, Damaged},
        {SQLITE_NOTADB, NotADatabase},
        {SQLITE_READONLY, QStringLiteral("plik bazy danych jest tylko do odczytu")},
        {SQLITE_READONLY_DBMOVED, QStringLiteral("plik bazy danych jest tylko do odczytu")},
        {SQLITE_CANTOPEN, QStringLiteral("nie można otworzyć pliku bazy danych")},
        {SQLITE_CANTOPEN_ISDIR, QStringLiteral("nie można otworzyć pliku bazy danych")},
        {SQLITE_FULL, QStringLiteral("brak miejsca na dysku")},
        {SQLITE_PERM, QStringLiteral("brak uprawnień do pliku lub folderu")},
        {SQLITE_IOERR, QStringLiteral("błąd odczytu lub zapisu na dysku")},
        {SQLITE_IOERR_WRITE, QStringLiteral("błąd odczytu lub zapisu na dysku")},
        {SQLITE_IOERR_FSYNC, QStringLiteral("błąd odczytu lub zapisu na dysku")},
        {SQLITE_IOERR_NOMEM, QStringLiteral("brak pamięci")},
        {SQLITE_NOMEM, QStringLiteral("brak pamięci")},
        {SQLITE_ERROR, QStringLiteral("błąd bazy danych")},
        {SQLITE_CONSTRAINT_UNIQUE, QStringLiteral("w bazie danych jest już zapis o tym samym kluczu")},
        {SQLITE_CONSTRAINT_PRIMARYKEY, QStringLiteral("w bazie danych jest już zapis o tym samym kluczu")},
        {SQLITE_CONSTRAINT_NOTNULL, QStringLiteral("błąd bazy danych")},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(db::reasonOf(c.code), c.reason) << c.code;
        const db::Error e = db::Error::engine(c.code, QString::fromUtf8(sqlite3_errstr(c.code)));
        EXPECT_EQ(e.reason(), c.reason) << c.code;
        EXPECT_EQ(e.message(), QString::fromUtf8(sqlite3_errstr(c.code))) << c.code;
        EXPECT_EQ(e.code(), c.code);
    }
    // The program's own words are shown as they are, whatever code they carry.
    EXPECT_EQ(db::Error(QStringLiteral("Transakcja została już zakończona."), SQLITE_MISUSE).reason(),
              QStringLiteral("Transakcja została już zakończona."));
}

// The reasons of failures the engine really gives: its own words stay in message().
TEST_F(DbTest, FailuresOfTheEngineCarryTheirReason)
{
    db->exec(QStringLiteral("CREATE TABLE t (n INTEGER); INSERT INTO t VALUES (1);"));
    const QString empty = file(QStringLiteral("pusty.db"));
    QFile(empty).open(QIODevice::WriteOnly);
    const QString foreign = file(QStringLiteral("obcy.db"));
    db::Connection::open(foreign, QStringLiteral("inny"), true)->exec(QStringLiteral("CREATE TABLE t (n INTEGER)"));
    const QString cut = file(QStringLiteral("obciety.db"));
    {
        auto c = db::Connection::open(cut, Key, true);
        c->exec(QStringLiteral("CREATE TABLE a (t TEXT); CREATE TABLE b (t TEXT);"));
        db::Transaction tx(*c);
        for (int i = 0; i < 200; ++i)
            c->execute(QStringLiteral("INSERT INTO b VALUES (?)"), {Value(QString(200, QLatin1Char('x')))});
        tx.commit();
    }
    QFile cutFile(cut);
    ASSERT_TRUE(cutFile.resize(cutFile.size() / 2));

    const struct {
        const char *name;
        std::function<void()> fail;
        QString reason;
        const char *said;
    } cases[] = {
        {"an empty file", [&] { db::Connection::open(empty, Key); }, NotADatabase, "not a database"},
        {"another password", [&] { db::Connection::open(foreign, Key); }, NotADatabase, "not a database"},
        {"cut short", [&] { db::Connection::open(cut, Key)->query(QStringLiteral("SELECT * FROM b")); }, Damaged,
         "malformed"},
        {"held by another writer",
         [&] {
             auto other = db::Connection::open(db->path(), Key);
             sqlite3_busy_timeout(other->handle(), 20);
             db::Transaction held(*db);
             db->execute(QStringLiteral("INSERT INTO t VALUES (2)"));
             other->execute(QStringLiteral("INSERT INTO t VALUES (3)"));
         },
         Busy, "locked"},
        {"SQL the engine refuses", [&] { db->query(QStringLiteral("SELECT nic FROM t")); },
         QStringLiteral("błąd bazy danych"), "no such column"},
        {"a key taken",
         [&] {
             db->exec(QStringLiteral("CREATE UNIQUE INDEX t_n ON t (n)"));
             db->execute(QStringLiteral("INSERT INTO t VALUES (1)"));
         },
         QStringLiteral("w bazie danych jest już zapis o tym samym kluczu"), "UNIQUE"},
        {"a trigger's own words",
         [&] {
             db->exec(QStringLiteral(
                 "CREATE TRIGGER nie BEFORE DELETE ON t BEGIN SELECT RAISE(ABORT, 'zapis wstrzymany'); END"));
             db->execute(QStringLiteral("DELETE FROM t"));
         },
         QStringLiteral("zapis wstrzymany"), "zapis wstrzymany"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.fail();
            ADD_FAILURE() << "no failure";
        } catch (const db::Error &e) {
            EXPECT_EQ(e.reason(), c.reason);
            EXPECT_TRUE(e.message().contains(QLatin1String(c.said))) << e.what();
        }
    }
    EXPECT_EQ(QFileInfo(empty).size(), 0);
}

}  // namespace
