/*
 * Checks that database failures reach the user as Polish reasons while the engine's own text stays
 * in message(). The first test feeds result codes straight to db::reasonOf and db::Error::engine.
 * The second uses the DbTest fixture's keyed database to make the engine really fail: wrong files,
 * a held lock, refused SQL, a duplicate key and a trigger. The third makes the system refuse a
 * write through the testsupport helpers, and skips a case when the machine cannot set it up.
 */
#include "platform/core/reasons.h"
#include "platform/db/tests/dbtestutil.h"
#include "testsupport/filefaults.h"
#include "testsupport/smalldisk.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <functional>
#include <iostream>
#include <memory>
#include <sqlite3.h>

namespace {

using dbtest::DbTest;
using dbtest::Key;

// Shared by every busy and locked code, plain or extended, since the user can do the same about
// either: wait and try again.
const QString Busy = QStringLiteral("baza danych jest zajęta przez inny program; spróbuj ponownie za chwilę");
const QString Damaged = QStringLiteral("plik bazy danych jest uszkodzony");
// Expected both for an empty file and for a file keyed with another password; the engine cannot
// tell these apart.
const QString NotADatabase = QStringLiteral("plik nie jest bazą danych programu albo jest uszkodzony");

// Every result code a user can meet has its reason in Polish; an extended code is told
// as its primary one, and what the table lacks is a database error without SQLite's words.
TEST(DbReason, ResultCodesGiveTheirPolishReason)
{
    // Each row pairs a code, plain or extended, with the reason it must give; an extended code not
    // named by the table, such as SQLITE_CONSTRAINT_NOTNULL, falls to the general reason.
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
    // Each code is checked twice, through reasonOf and through an Error built from it, so that
    // both paths give the same reason.
    for (const auto &c : cases) {
        EXPECT_EQ(db::reasonOf(c.code), c.reason) << c.code;
        // The message is SQLite's own text for the code; message() must return it unchanged and
        // code() must keep the extended code.
        const db::Error e = db::Error::engine(c.code, QString::fromUtf8(sqlite3_errstr(c.code)));
        EXPECT_EQ(e.reason(), c.reason) << c.code;
        EXPECT_EQ(e.message(), QString::fromUtf8(sqlite3_errstr(c.code))) << c.code;
        EXPECT_EQ(e.code(), c.code);
    }
    // A function of the engine that fails (sqlcipher_export) reports what stopped the
    // statements it ran as a plain error in their words: the engine's own words for a code
    // tell that code.
    for (const int code : {SQLITE_FULL, SQLITE_IOERR, SQLITE_CORRUPT, SQLITE_READONLY, SQLITE_CANTOPEN}) {
        // A plain SQLITE_ERROR whose words are another code's text (for SQLITE_FULL, "database or
        // disk is full") must be told as that code and must report it from code(). Here
        // Error::engine recovers the code from the words.
        const db::Error e = db::Error::engine(SQLITE_ERROR, QString::fromUtf8(sqlite3_errstr(code)));
        // Compared as std::string so a mismatch prints both texts.
        EXPECT_EQ(e.reason().toStdString(), db::reasonOf(code).toStdString()) << code;
        EXPECT_EQ(e.code(), code);
    }
    // Words that are no code's text keep the general reason, even though the engine's SQL message
    // is there.
    EXPECT_EQ(db::Error::engine(SQLITE_ERROR, QStringLiteral("no such table: t")).reason(),
              QStringLiteral("błąd bazy danych"));
    // The program's own words are shown as they are, whatever code they carry.
    EXPECT_EQ(db::Error(QStringLiteral("Transakcja została już zakończona."), SQLITE_MISUSE).reason(),
              QStringLiteral("Transakcja została już zakończona."));
}

// The reasons of failures the engine really gives: its own words stay in message().
TEST_F(DbTest, FailuresOfTheEngineCarryTheirReason)
{
    // Row 1 is the value the duplicate-key case inserts again and the row the trigger case tries
    // to delete.
    db->exec(QStringLiteral("CREATE TABLE t (n INTEGER); INSERT INTO t VALUES (1);"));
    const QString empty = file(QStringLiteral("pusty.db"));
    // The QFile is a temporary, so the file is closed at once, zero bytes long.
    QFile(empty).open(QIODevice::WriteOnly);
    const QString foreign = file(QStringLiteral("obcy.db"));
    // The same table under another key, so opening it with Key cannot read its header.
    db::Connection::open(foreign, QStringLiteral("inny"), true)->exec(QStringLiteral("CREATE TABLE t (n INTEGER)"));
    const QString cut = file(QStringLiteral("obciety.db"));
    {
        // 200 rows of 200 characters spread table b over many pages, so cutting the file in half
        // leaves b's later pages missing.
        auto c = db::Connection::open(cut, Key, true);
        c->exec(QStringLiteral("CREATE TABLE a (t TEXT); CREATE TABLE b (t TEXT);"));
        db::Transaction tx(*c);
        for (int i = 0; i < 200; ++i)
            c->execute(QStringLiteral("INSERT INTO b VALUES (?)"), {Value(QString(200, QLatin1Char('x')))});
        tx.commit();
    }
    QFile cutFile(cut);
    // Only the first half of the file is kept; opening it still works, and the damage shows when b
    // is read.
    ASSERT_TRUE(cutFile.resize(cutFile.size() / 2));

    // name labels the trace, fail must throw, reason is the expected Polish text, and said is a
    // fragment the engine's message must contain.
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
             // A second connection to the fixture's file; it must wait for the lock held below.
             auto other = db::Connection::open(db->path(), Key);
             // 20 ms instead of waiting: the insert gives up quickly with a busy error.
             sqlite3_busy_timeout(other->handle(), 20);
             // At depth 0 this guard begins an immediate transaction, so db holds the write lock.
             // When the exception leaves the lambda, held rolls back, so row 2 is not kept for the
             // later cases.
             db::Transaction held(*db);
             db->execute(QStringLiteral("INSERT INTO t VALUES (2)"));
             other->execute(QStringLiteral("INSERT INTO t VALUES (3)"));
         },
         Busy, "locked"},
        {"SQL the engine refuses", [&] { db->query(QStringLiteral("SELECT nic FROM t")); },
         QStringLiteral("błąd bazy danych"), "no such column"},
        {"a key taken",
         [&] {
             // The index is built over the single row 1, so inserting 1 again breaks it.
             db->exec(QStringLiteral("CREATE UNIQUE INDEX t_n ON t (n)"));
             db->execute(QStringLiteral("INSERT INTO t VALUES (1)"));
         },
         QStringLiteral("w bazie danych jest już zapis o tym samym kluczu"), "UNIQUE"},
        {"a trigger's own words",
         [&] {
             // RAISE(ABORT) gives the trigger's own text as the error; it must come back as the
             // reason unchanged.
             db->exec(QStringLiteral(
                 "CREATE TRIGGER nie BEFORE DELETE ON t BEGIN SELECT RAISE(ABORT, 'zapis wstrzymany'); END"));
             db->execute(QStringLiteral("DELETE FROM t"));
         },
         QStringLiteral("zapis wstrzymany"), "zapis wstrzymany"},
    };
    // Cases run in order on the same db: the index and the trigger are made by their own cases
    // after the busy case.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.fail();
            // Reached only when fail() returned, so a case that throws nothing is reported.
            ADD_FAILURE() << "no failure";
        } catch (const db::Error &e) {
            EXPECT_EQ(e.reason(), c.reason);
            EXPECT_TRUE(e.message().contains(QLatin1String(c.said))) << e.what();
        }
    }
    // The failed open must not have written a header into the empty file.
    EXPECT_EQ(QFileInfo(empty).size(), 0);
}

// What keeps the engine from writing a file is told by the system's reason, whichever way the
// engine reports it: a full disk met by a copy the export makes, and a folder that takes no
// journal beside a database that is there.
TEST_F(DbTest, FilesTheEngineCannotWriteAreToldByTheSystemsReason)
{
    // 600 rows × 4000 one-byte letters is 2,400,000 bytes of text, well over the 1 << 20 =
    // 1,048,576 the small disk is made with below.
    db->exec(QStringLiteral("CREATE TABLE t (t TEXT)"));
    {
        db::Transaction tx(*db);
        for (int i = 0; i < 600; ++i)
            db->execute(QStringLiteral("INSERT INTO t VALUES (?)"), {Value(QString(4000, QLatin1Char('a' + i % 26)))});
        tx.commit();
    }
    // label names the case; reason is the system's reason the error must carry.
    struct Case {
        const char *label;
        // False when the machine cannot make the failure (it says why).
        std::function<bool()> fail;
        QString reason;
    };
    // Prints why a case is skipped and returns false, so the loop adds no failure for it.
    const auto notHere = [](const QString &why) {
        std::cout << "not run here: " << why.toStdString() << std::endl;
        return false;
    };
    // These live outside the lambdas so the disk, the folder's changed rights and the connection
    // last until the test ends; they are destroyed in reverse order: closed, then unwritable, then
    // disk.
    std::unique_ptr<testsupport::SmallDisk> disk;
    std::unique_ptr<testsupport::Unwritable> unwritable;
    std::shared_ptr<db::Connection> closed;
    const std::vector<Case> cases{
        {"an export onto a disk too small for it",
         [&] {
             disk = std::make_unique<testsupport::SmallDisk>(file(QStringLiteral("maly")), 1 << 20);
             if (!disk->ok())
                 return notHere(disk->why());
             // The export's copy cannot fit on the small disk; its failure must read as ENOSPC.
             db->exportTo(file(QStringLiteral("maly/kopia.db")), Key);
             return true;
         },
         reasons::system(ENOSPC)},
        {"a write in a folder that takes no journal",
         [&] {
             // The database and its table are made while the folder can still be written; only
             // afterwards is it closed to writing.
             QDir().mkpath(file(QStringLiteral("zamkniety")));
             closed = db::Connection::open(file(QStringLiteral("zamkniety/baza.db")), Key, true);
             closed->exec(QStringLiteral("CREATE TABLE t (n INTEGER)"));
             unwritable = std::make_unique<testsupport::Unwritable>(file(QStringLiteral("zamkniety")),
                                                                    testsupport::Unwritable::Kind::Folder);
             if (!unwritable->ok())
                 return notHere(unwritable->why());
             // The insert needs a journal file beside the database, which the folder now refuses,
             // so the failure must read as EACCES.
             closed->execute(QStringLiteral("INSERT INTO t VALUES (1)"));
             return true;
         },
         reasons::system(EACCES)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        try {
            // A skipped case returns false and counts as neither a pass nor a failure.
            if (c.fail())
                ADD_FAILURE() << "no failure";
        } catch (const db::Error &e) {
            EXPECT_EQ(e.reason().toStdString(), c.reason.toStdString()) << e.what();
            // The reason must hold the system's words only, none of the library's.
            EXPECT_TRUE(testsupport::noLibraryWords(e.reason()));
        }
    }
}

}  // namespace
