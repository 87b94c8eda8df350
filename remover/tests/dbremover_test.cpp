/*
 * Drives DbRemover::DeleteDB against a temporary data folder that RemoverFixture fills with a list
 * and its database files. Each test then checks the outcome, the text Message builds, the files
 * left behind and the stored list as storedNames reads it back. A parameterised test sets up each
 * refusal in its own way: a directory in place of the file, a helper process holding a lock, or a
 * row naming a path outside the data folder. Cases that need testsupport::Unwritable are skipped,
 * with the reason printed, where that cannot be arranged.
 */
#include "remover/dbremover.h"

#include "platform/core/reasons.h"
#include "remover/tests/removerfixture.h"
#include "shell/dblist/tests/lockholderprocess.h"
#include "testsupport/filefaults.h"
#include "testsupport/leftlocks.h"
#include <QDir>
#include <cerrno>
#include <cstring>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <unistd.h>

namespace {

using Outcome = DbRemover::Outcome;

class DbRemoverTest : public RemoverFixture {};

// "03 - Lubelski" is the middle row of threeRows and names baza2.mdb. Its journal, WAL and lock
// files must go with it, while the other two databases and their rows stay, in stored order.
TEST_F(DbRemoverTest, RemovesOneOfThreeWithItsCompanionFiles)
{
    writeList(threeRows);
    touch(dataFile(QStringLiteral("baza2.mdb-journal")));
    touch(dataFile(QStringLiteral("baza2.mdb-wal")));

    std::optional<Recordset> rs;
    const auto result = DbRemover::DeleteDB(QStringLiteral("03 - Lubelski"), rs);

    EXPECT_EQ(result.outcome, Outcome::Removed);
    EXPECT_EQ(result.dbName, QStringLiteral("baza2.mdb"));
    EXPECT_TRUE(DbRemover::Message(result).isEmpty());
    EXPECT_FALSE(exists(QStringLiteral("baza2.mdb")));
    EXPECT_FALSE(exists(QStringLiteral("baza2.mdb-journal")));
    EXPECT_FALSE(exists(QStringLiteral("baza2.mdb-wal")));
    EXPECT_FALSE(exists(QStringLiteral("baza2.mdb.lock")));
    EXPECT_TRUE(exists(QStringLiteral("baza.mdb")));
    EXPECT_TRUE(exists(QStringLiteral("baza3.mdb")));
    EXPECT_EQ(storedNames(), (QStringList{QStringLiteral("baza.mdb"), QStringLiteral("baza3.mdb")}));
    ASSERT_TRUE(rs);
    ASSERT_EQ(rs->recordCount(), 2);
    // Of the two rows left, only baza.mdb's has Aktywna 1 in threeRows, so reading 1 from the row
    // rs stands on shows the kept row's fields come back as stored.
    EXPECT_EQ(DbListFile::number(rs->value(QStringLiteral("Aktywna"))), 1);  // untouched
}

// A list with a single row loses that row, and the list file itself no longer exists afterwards.
TEST_F(DbRemoverTest, RemovingTheLastRowDeletesTheList)
{
    writeList({threeRows[1]});
    std::optional<Recordset> rs;
    EXPECT_EQ(DbRemover::DeleteDB(QStringLiteral("03 - Lubelski"), rs).outcome, Outcome::Removed);
    EXPECT_FALSE(DbListFile::exists());
    EXPECT_FALSE(exists(QStringLiteral("baza2.mdb")));
}

TEST_F(DbRemoverTest, AMissingFileStillLetsTheRowGo)
{
    writeList(threeRows);
    // baza3.mdb is gone before the call; an absent file still counts as Removed and its row is
    // dropped.
    ASSERT_TRUE(QFile::remove(dataFile(QStringLiteral("baza3.mdb"))));
    std::optional<Recordset> rs;
    EXPECT_EQ(DbRemover::DeleteDB(QStringLiteral("12 - Śląski"), rs).outcome, Outcome::Removed);
    EXPECT_EQ(storedNames(), (QStringList{QStringLiteral("baza.mdb"), QStringLiteral("baza2.mdb")}));
}

TEST_F(DbRemoverTest, DuplicateNamesRemoveTheFirstInStoredOrder)
{
    // Kod 4 and Kod 5 share one branch name. Only the first in stored order, baza2.mdb, may be
    // deleted.
    writeList({threeRows[0], {4, QStringLiteral("O'Brien"), QStringLiteral("baza2.mdb"), 0},
               {5, QStringLiteral("O'Brien"), QStringLiteral("baza3.mdb"), 0}});
    std::optional<Recordset> rs;
    EXPECT_EQ(DbRemover::DeleteDB(QStringLiteral("O'Brien"), rs).outcome, Outcome::Removed);
    EXPECT_FALSE(exists(QStringLiteral("baza2.mdb")));
    EXPECT_TRUE(exists(QStringLiteral("baza3.mdb")));
}

TEST_F(DbRemoverTest, AnUnknownNameDeletesNothing)
{
    writeList(threeRows);
    std::optional<Recordset> rs;
    // A name that no row carries gives NotFound, and the stored names stay exactly as written.
    EXPECT_EQ(DbRemover::DeleteDB(QStringLiteral("16 - Zachodnio - Pomorski"), rs).outcome, Outcome::NotFound);
    EXPECT_EQ(storedNames(), (QStringList{QStringLiteral("baza.mdb"), QStringLiteral("baza2.mdb"),
                                          QStringLiteral("baza3.mdb")}));
    // writeList touched a file for every threeRows entry, since none of their names contains '/'.
    for (const ListRow &r : threeRows)
        EXPECT_TRUE(exists(r.nazwaDB));
}

// Every refusal keeps the row and the files and says why.
struct Refusal {
    const char *label;
    Outcome outcome;
    // A fragment the message must contain; it is checked with contains, not equality.
    const char *messagePart;
};

// KeepsRowAndFiles runs once for each Refusal value listed in INSTANTIATE_TEST_SUITE_P at the end.
class DbRemoverRefusal : public DbRemoverTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(DbRemoverRefusal, KeepsRowAndFiles)
{
    const Refusal &c = GetParam();
    writeList(threeRows);
    QString target = QStringLiteral("03 - Lubelski");
    std::unique_ptr<testsupport::LockHolderProcess> holder;
    QString outsideFile;

    // The target is always "03 - Lubelski". Only BadName rewrites that row so it names ../x
    // instead of baza2.mdb.
    switch (c.outcome) {
    case Outcome::DeleteFailed:
        // A directory in place of the file cannot be deleted as a file, whoever runs us.
        ASSERT_TRUE(QFile::remove(dataFile(QStringLiteral("baza2.mdb"))));
        ASSERT_TRUE(QDir(DataFolder::path()).mkpath(QStringLiteral("baza2.mdb/sub")));
        break;
    case Outcome::InUse:
        // A separate process holds baza2.mdb's lock, as the main program does while the database
        // is open. holdsLock confirms this before DeleteDB runs.
        holder = std::make_unique<testsupport::LockHolderProcess>(QStringLiteral("baza2.mdb"));
        ASSERT_TRUE(holder->holdsLock());
        break;
    case Outcome::ListBusy:
        // Holding the lock of bazy.lst itself makes the list look as if it were being rewritten,
        // which gives ListBusy.
        holder = std::make_unique<testsupport::LockHolderProcess>(DbListFile::FileName);
        ASSERT_TRUE(holder->holdsLock());
        break;
    case Outcome::BadName: {
        // The file x sits in the temporary folder, one level above the data folder, so ../x names
        // a real file outside it. writeList does not touch that row's name because it contains
        // '/'.
        outsideFile = temp.file(QStringLiteral("x"));
        touch(outsideFile);
        writeList({threeRows[0], {3, QStringLiteral("03 - Lubelski"), QStringLiteral("../x"), 0}, threeRows[2]});
        break;
    }
    default:
        // FAIL ends the test body, so an outcome added to the suite without a set-up here fails
        // rather than passing unchecked.
        FAIL() << "no set-up for " << c.label;
    }
    // This is taken after the set-up, so BadName compares against its own rewritten list.
    const QStringList before = storedNames();

    std::optional<Recordset> rs;
    const auto result = DbRemover::DeleteDB(target, rs);

    EXPECT_EQ(result.outcome, c.outcome) << c.label;
    EXPECT_TRUE(DbRemover::Message(result).contains(QString::fromUtf8(c.messagePart)))
        << qPrintable(DbRemover::Message(result));
    EXPECT_EQ(storedNames(), before);
    // rs is the list as it stands afterwards. After a refusal it still has all three rows.
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->recordCount(), 3);
    // For BadName the check is that the outside file survived. Every other refusal keeps
    // baza2.mdb, which for DeleteFailed is the directory put in its place.
    if (!outsideFile.isEmpty()) {
        EXPECT_TRUE(QFileInfo::exists(outsideFile));
    } else {
        EXPECT_TRUE(exists(QStringLiteral("baza2.mdb")));
    }
}

// A database file that cannot be deleted is told by the reason from the program's table,
// whatever the system said in its own words.
TEST_F(DbRemoverTest, AFileThatCannotBeDeletedIsToldByItsReasonInPolish)
{
    struct Case {
        const char *label;
        std::function<std::unique_ptr<testsupport::Unwritable>()> arrange;
        const char *reason;
    };
    // Each case pairs a way of making the delete fail with the Polish reason that must appear in
    // brackets.
    const std::vector<Case> cases{
        {"a folder where the file should be",
         [] {
             EXPECT_TRUE(QFile::remove(dataFile(QStringLiteral("baza2.mdb"))));
             EXPECT_TRUE(QDir(DataFolder::path()).mkpath(QStringLiteral("baza2.mdb/sub")));
             // A null holder means this case needs nothing kept alive and is never skipped.
             return std::unique_ptr<testsupport::Unwritable>();
         },
         "w tym miejscu jest folder, nie plik"},
        {"a file that cannot be deleted",
         [] {
             // ok() and why() on the returned holder tell whether the file could be made
             // undeletable here. The holder lives in held until the iteration ends.
             return std::make_unique<testsupport::Unwritable>(dataFile(QStringLiteral("baza2.mdb")),
                                                              testsupport::Unwritable::Kind::File);
         },
         "brak uprawnień do pliku lub folderu"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // This removes a baza2.mdb directory left by an earlier case, so writeList can create the
        // file again.
        QDir(dataFile(QStringLiteral("baza2.mdb"))).removeRecursively();
        writeList(threeRows);
        const auto held = c.arrange();
        // A holder that is not ok could not be arranged on this system, so the case is reported
        // and skipped rather than failed.
        if (held && !held->ok()) {
            std::cout << "not run here: " << held->why().toStdString() << std::endl;
            continue;
        }
        std::optional<Recordset> rs;
        const auto result = DbRemover::DeleteDB(QStringLiteral("03 - Lubelski"), rs);

        EXPECT_EQ(result.outcome, Outcome::DeleteFailed);
        const QString message = DbRemover::Message(result);
        // The reason follows the file name on its own line, in brackets, and the whole text must
        // match exactly.
        EXPECT_EQ(message,
                  QStringLiteral("Nie można usunąć pliku bazy danych baza2.mdb!\n[%1]")
                      .arg(QString::fromUtf8(c.reason)));
        // The text for the user carries only the program's reason, none of the system's own
        // wording.
        EXPECT_TRUE(testsupport::noLibraryWords(message));
        EXPECT_EQ(storedNames().size(), 3);
    }
}

// Every failure the tool tells is written to "Error.Log" in the data folder, as the
// program writes its own: what the user read, and the library's words behind its reason.
// A list whose lock file cannot be made is a failure with its reason, not a list the
// program is busy with.
TEST_F(DbRemoverTest, EveryFailureGoesToTheErrorLogWithTheLibrarysWords)
{
    // Logging of library words is turned on for this test only. The destructor hands
    // reasons::setLogSink an empty sink even when an assertion ends the test early.
    struct LogSink {
        LogSink() { DbRemover::LogLibraryWords(); }
        ~LogSink() { reasons::setLogSink({}); }
    } sink;
    // Root is refused by the immutable attribute, anyone else by the missing permission.
    const int denied = ::geteuid() == 0 ? EPERM : EACCES;
    struct Case {
        const char *label;
        std::function<std::unique_ptr<testsupport::Unwritable>()> arrange;
        Outcome outcome;
        QString told;
        QString words;  // the reason with the library's own words, as the log keeps them
    };
    // Paths are logged with native separators, and the list's lock file is bazy.lst with .lock
    // appended.
    const QString lock = QDir::toNativeSeparators(dataFile(QStringLiteral("bazy.lst.lock")));
    // A file's words follow its name.
    const QString database = QDir::toNativeSeparators(dataFile(QStringLiteral("baza2.mdb"))) + QStringLiteral(": ");
    // told differs from Message's text only in having a space where Message breaks the line before
    // the bracket.
    const std::vector<Case> cases{
        {"a file that cannot be deleted",
         [] {
             return std::make_unique<testsupport::Unwritable>(dataFile(QStringLiteral("baza2.mdb")),
                                                              testsupport::Unwritable::Kind::File);
         },
         Outcome::DeleteFailed,
         QStringLiteral("Nie można usunąć pliku bazy danych baza2.mdb! [brak uprawnień do pliku lub folderu]"),
         database + reasons::withOriginal(reasons::system(EACCES), QString::fromLocal8Bit(std::strerror(denied)))},
        {"a folder where the file should be",
         [] {
             EXPECT_TRUE(QFile::remove(dataFile(QStringLiteral("baza2.mdb"))));
             EXPECT_TRUE(QDir(DataFolder::path()).mkpath(QStringLiteral("baza2.mdb/sub")));
             return std::unique_ptr<testsupport::Unwritable>();
         },
         Outcome::DeleteFailed,
         QStringLiteral("Nie można usunąć pliku bazy danych baza2.mdb! [w tym miejscu jest folder, nie plik]"),
         database + reasons::withOriginal(reasons::system(EISDIR), QString::fromLocal8Bit(std::strerror(EISDIR)))},
        {"a list whose lock file cannot be made",
         [] {
             // With the data folder unwritable, bazy.lst.lock cannot be created. DeleteDB must
             // report this as ListFailed with its reason, and nothing is deleted.
             return std::make_unique<testsupport::Unwritable>(DataFolder::path(),
                                                              testsupport::Unwritable::Kind::Folder);
         },
         Outcome::ListFailed,
         QStringLiteral("Wystąpił błąd podczas aktualizacji listy baz danych! [Nie można utworzyć pliku blokady "
                        "%1: brak uprawnień do pliku lub folderu] Nic nie zostało usunięte.")
             .arg(lock),
         lock + QStringLiteral(": ")
             + reasons::withOriginal(reasons::system(EACCES), QString::fromLocal8Bit(std::strerror(denied)))},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        QDir(dataFile(QStringLiteral("baza2.mdb"))).removeRecursively();
        writeList(threeRows);
        // The log is there already: a folder that takes no new file still lets it grow.
        QFile::remove(dataFile(QStringLiteral("Error.Log")));
        touch(dataFile(QStringLiteral("Error.Log")));
        const auto held = c.arrange();
        if (held && !held->ok()) {
            std::cout << "not run here: " << held->why().toStdString() << std::endl;
            continue;
        }
        std::optional<Recordset> rs;
        const auto result = DbRemover::DeleteDB(QStringLiteral("03 - Lubelski"), rs);

        EXPECT_EQ(result.outcome, c.outcome);
        QFile log(dataFile(QStringLiteral("Error.Log")));
        ASSERT_TRUE(log.open(QIODevice::ReadOnly));
        const QString logged = QString::fromUtf8(log.readAll());
        // Each log entry carries a bracketed tag: DeleteDB for what the user read, and reasons for
        // the library's words.
        EXPECT_TRUE(logged.contains(QStringLiteral("[Bazoczyst.DbRemover.DeleteDB] ") + c.told))
            << logged.toStdString();
        EXPECT_TRUE(logged.contains(QStringLiteral("[Bazoczyst.DbRemover.reasons] ") + c.words))
            << logged.toStdString();
        // Every case here leaves all three rows stored.
        EXPECT_EQ(storedNames().size(), 3);
    }
}

// Whatever a run that ended left in the lock file of the database or of the list, no
// program holds it: the removal goes through, and the lock file goes with it.
TEST_F(DbRemoverTest, ALockFileNoRunningProgramHoldsStopsNoRemoval)
{
    // LeftLocks supplies labelled byte contents, and put writes one of them into a named lock file
    // in the data folder.
    testsupport::LeftLocks left;
    ASSERT_TRUE(left.ok());
    // Each left-over content is tried in both the database's lock file and the list's.
    for (const char *lock : {"baza2.mdb.lock", "bazy.lst.lock"}) {
        const QString name = QString::fromLatin1(lock);
        for (const testsupport::LeftLock &row : left.rows()) {
            SCOPED_TRACE(std::string(lock) + ", " + row.label);
            writeList(threeRows);
            ASSERT_TRUE(testsupport::LeftLocks::put(name, row.bytes));

            std::optional<Recordset> rs;
            const auto result = DbRemover::DeleteDB(QStringLiteral("03 - Lubelski"), rs);

            EXPECT_EQ(result.outcome, Outcome::Removed) << qPrintable(DbRemover::Message(result));
            EXPECT_FALSE(exists(QStringLiteral("baza2.mdb")));
            EXPECT_EQ(storedNames(), (QStringList{QStringLiteral("baza.mdb"), QStringLiteral("baza3.mdb")}));
            // After a successful removal, the stale lock file itself must be gone too.
            EXPECT_FALSE(exists(name));
            QFile::remove(dataFile(name));  // so that a row that fails leaves the next one alone
        }
    }
}

// A list that cannot be changed once the database file is gone: the row stays, and the user
// reads what was done and what was not, what the program will make of the row at its next
// start, and that removing the branch again, once the list can be changed, takes the row.
TEST_F(DbRemoverTest, AFileRemovedWhoseRowCannotGoIsToldAsSuch)
{
    // This is the first part of the expected message: the failed list update with the native path
    // of bazy.lst and the Polish EACCES reason.
    const QString list =
        QStringLiteral("Wystąpił błąd podczas aktualizacji listy baz danych!\n[Nie można zastąpić "
                       "pliku %1: %2]\n")
            .arg(QDir::toNativeSeparators(dataFile(QStringLiteral("bazy.lst"))), reasons::system(EACCES));
    const QString again = QStringLiteral("\nUsuń ten oddział ponownie, gdy listę baz danych będzie można zmienić.");
    struct Case {
        const char *nazwaOddz;
        const char *nazwaDB;
        QString next;  // what the next start makes of the row
    };
    // baza.mdb and baza2.mdb each expect their own text about what the next start does with the
    // kept row.
    const std::vector<Case> cases{
        {"07 - Mazowiecki", "baza.mdb",
         QStringLiteral("Przy następnym uruchomieniu program Duzedaviva utworzy w jej miejsce nową, pustą bazę danych "
                        "i poinformuje o tym.")},
        {"03 - Lubelski", "baza2.mdb",
         QStringLiteral("Dopóki ten wpis pozostaje na liście, wybranie tego oddziału przy uruchomieniu programu "
                        "Duzedaviva kończy się błędem otwarcia bazy danych.")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.nazwaDB);
        writeList(threeRows);
        const QString nazwaDB = QString::fromUtf8(c.nazwaDB);
        {
            // The inner scope ends this holder before the second DeleteDB, so the list can be
            // written again for the retry.
            testsupport::Unwritable fixed(dataFile(QStringLiteral("bazy.lst")), testsupport::Unwritable::Kind::File);
            if (!fixed.ok()) {
                std::cout << "not run here: " << fixed.why().toStdString() << std::endl;
                // The test returns rather than continuing, so the second case does not run either.
                return;
            }
            std::optional<Recordset> rs;
            const auto result = DbRemover::DeleteDB(QString::fromUtf8(c.nazwaOddz), rs);

            EXPECT_EQ(result.outcome, Outcome::RowKept);
            // The expected message joins four parts in order: the list failure, what was done to
            // the file, the next-start text, and the advice to remove the branch again.
            EXPECT_EQ(DbRemover::Message(result).toStdString(),
                      (list
                       + QStringLiteral("Plik bazy danych %1 został usunięty, ale jej wpis pozostał na liście baz "
                                        "danych.\n")
                             .arg(nazwaDB)
                       + c.next + again)
                          .toStdString());
            EXPECT_TRUE(testsupport::noLibraryWords(DbRemover::Message(result)));
            EXPECT_FALSE(exists(nazwaDB));
            EXPECT_EQ(storedNames(), (QStringList{"baza.mdb", "baza2.mdb", "baza3.mdb"}));
            // What the window shows is the list as it stands: the row is still there.
            ASSERT_TRUE(rs);
            EXPECT_EQ(rs->recordCount(), 3);
        }
        std::optional<Recordset> rs;
        // With the list writable again, the same branch name removes the kept row. The file is
        // already absent, and the outcome is Removed.
        EXPECT_EQ(DbRemover::DeleteDB(QString::fromUtf8(c.nazwaOddz), rs).outcome, Outcome::Removed);
        EXPECT_FALSE(storedNames().contains(nazwaDB));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, DbRemoverRefusal,
    ::testing::Values(Refusal{"delete fails", Outcome::DeleteFailed, "Nie można usunąć pliku bazy danych baza2.mdb!"},
                      Refusal{"open in another process", Outcome::InUse, "jest otwarta w programie Duzedaviva"},
                      Refusal{"list held by another process", Outcome::ListBusy,
                              "Lista baz danych jest właśnie zmieniana przez program Duzedaviva."},
                      Refusal{"row names ../x", Outcome::BadName, "nieprawidłową nazwę pliku bazy: \"../x\""}),
    [](const auto &info) {
        // The four values listed map to four names, so default here can only be BadName.
        switch (info.param.outcome) {
        case Outcome::DeleteFailed: return std::string("DeleteFails");
        case Outcome::InUse: return std::string("InUse");
        case Outcome::ListBusy: return std::string("ListBusy");
        default: return std::string("BadName");
        }
    });

}  // namespace
