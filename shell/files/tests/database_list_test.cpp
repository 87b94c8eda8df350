/*
 * Tests the list of databases kept by dataBase: reading it with LoadDBList, writing the default
 * list on a first start, moving the active mark, writing the marked row's branch, creating further
 * databases and restoring the default one. Each test first lays out files through
 * DatabaseFixture's helpers: makeDb builds a database in the fixture's folder and writeList writes
 * the list file. It then calls one dataBase function and compares the outputs, the rows handed
 * back (rowsOf) and the file afterwards (storedList). The fourth field of a ListRow is the active
 * mark: marked() sets it, and in the outside-folder case a stored 1 turns to 0.
 */
#include "shell/files/database.h"

#include "settings/ustawienia.h"
#include "shell/dblist/tests/lockholderprocess.h"
#include "shell/files/tests/databasefixture.h"
#include <QRegularExpression>
#include <atomic>
#include <chrono>
#include <future>
#include <thread>

namespace {

using namespace databasetest;

// The row a first start writes: null code, empty branch name, the default file, marked.
const ListRow Default{Value::null(), QString(), QStringLiteral("baza.mdb"), 1};

// Adds nothing to the fixture; it only gives these tests their own suite name.
class DataBaseList : public DatabaseFixture {};

TEST_F(DataBaseList, FirstStartWritesTheDefaultList)
{
    // Only the database exists and there is no list file, so LoadDBList takes the first-start
    // path.
    makeDb(QStringLiteral("baza.mdb"));
    Recordset rs;
    // Both outputs are prefilled so the checks prove LoadDBList overwrites them, the branch with
    // an empty string.
    QString aktywna = QStringLiteral("x"), oddzial = QStringLiteral("y");
    ASSERT_TRUE(dataBase::LoadDBList(rs, aktywna, oddzial));
    EXPECT_EQ(aktywna, QStringLiteral("baza.mdb"));
    EXPECT_EQ(oddzial, QString());
    EXPECT_EQ(rowsOf(rs), std::vector<ListRow>{Default});
    EXPECT_EQ(storedList(), std::vector<ListRow>{Default});
}

TEST_F(DataBaseList, FirstStartTakesTheBranchFromExistingSettings)
{
    // Branch code 5 saved in the settings below is what yields "05 - Łódzki", the Lodz row, in the
    // written list.
    makeMigratedDb(QStringLiteral("baza.mdb"));
    openAsCurrent(QStringLiteral("baza.mdb"));
    std::shared_ptr<ustawieniaProps> props;
    QString msg;
    ASSERT_TRUE(ustawienia::Load(props, msg)) << qPrintable(msg);
    props->setOddzialJuv(5);
    props->setKodDuzedavivaa(QStringLiteral("123"));
    ASSERT_TRUE(ustawienia::Save(props, msg)) << qPrintable(msg);
    // Drops the connection opened by openAsCurrent before the list is read.
    Global::gDBConnection.reset();

    Recordset rs;
    QString aktywna, oddzial;
    ASSERT_TRUE(dataBase::LoadDBList(rs, aktywna, oddzial));
    EXPECT_EQ(oddzial, QStringLiteral("05 - Łódzki"));
    EXPECT_EQ(storedList(), std::vector<ListRow>{marked(Lodz)});
}

// The list as found, what LoadDBList answers and what the file holds afterwards.
struct ListCase {
    // Names the case; the naming lambda below turns it into the test's name.
    const char *label;
    std::vector<ListRow> stored;
    bool result;
    // "before" here means LoadDBList must leave the output untouched, as in the empty-list case.
    QString aktywna;
    QString oddzial;
    // Rows in the recordset, which can differ from the file: the unmarked case marks only the
    // file, and the outside row is dropped only from the recordset.
    std::vector<ListRow> handedBack;
    std::vector<ListRow> storedAfter;
};

class DataBaseListCases : public DataBaseList, public ::testing::WithParamInterface<ListCase> {};

TEST_P(DataBaseListCases, LoadDBList)
{
    const ListCase &c = GetParam();
    writeList(c.stored);
    Recordset rs;
    // The sentinel value lets a case check which outputs a failing call leaves alone.
    QString aktywna = QStringLiteral("before"), oddzial = QStringLiteral("before");
    EXPECT_EQ(dataBase::LoadDBList(rs, aktywna, oddzial), c.result);
    EXPECT_EQ(aktywna, c.aktywna);
    EXPECT_EQ(oddzial, c.oddzial);
    EXPECT_EQ(rowsOf(rs), c.handedBack);
    EXPECT_EQ(storedList(), c.storedAfter);
}

// Its file name leads out of the data folder, and it is marked, so it checks that a mark alone
// never selects such a row.
const ListRow Outside{Value(7), QStringLiteral("07 - Mazowiecki"), QStringLiteral("../x"), 1};

// In every case with rows, a list without a usable mark gets its first usable row marked in the
// file: Lublin alone becomes marked(Lublin), and with Outside first, Lublin takes the mark.
INSTANTIATE_TEST_SUITE_P(
    States, DataBaseListCases,
    ::testing::Values(
        ListCase{"no rows", {}, false, "before", "before", {}, {}},
        ListCase{"one unmarked row", {Lublin}, true, "baza2.mdb", "03 - Lubelski", {Lublin}, {marked(Lublin)}},
        ListCase{"several, the second marked",
                 {Lodz, marked(Lublin), Slask},
                 true,
                 "baza2.mdb",
                 "03 - Lubelski",
                 {Lodz, marked(Lublin), Slask},
                 {Lodz, marked(Lublin), Slask}},
        // The first row is marked in the file only; the rows handed back are as read.
        ListCase{"several, none marked",
                 {Lodz, Lublin, Slask},
                 true,
                 "baza.mdb",
                 "05 - Łódzki",
                 {Lodz, Lublin, Slask},
                 {marked(Lodz), Lublin, Slask}},
        // A row naming a file outside the data folder is never used, even when marked.
        ListCase{"marked row outside the folder",
                 {Outside, Lublin, Slask},
                 true,
                 "baza2.mdb",
                 "03 - Lubelski",
                 {Lublin, Slask},
                 {{Outside.kod, Outside.nazwaOddz, Outside.nazwaDB, 0}, marked(Lublin), Slask}}),
    [](const auto &info) {
        QString name = QString::fromUtf8(info.param.label);
        // Strips every non-letter, so "no rows" becomes "norows", because test names must be plain
        // identifiers.
        name.replace(QRegularExpression(QStringLiteral("[^A-Za-z]")), QString());
        return name.toStdString();
    });

TEST_F(DataBaseList, ADamagedListIsLeftAsItIsAndLogged)
{
    QFile f(DbListFile::path());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Bytes LoadDBList cannot read as a list.
    f.write("DZRECSET broken");
    f.close();
    Recordset rs;
    QString aktywna = QStringLiteral("before"), oddzial;
    EXPECT_FALSE(dataBase::LoadDBList(rs, aktywna, oddzial));
    EXPECT_EQ(aktywna, QStringLiteral("before"));
    EXPECT_EQ(rs.recordCount(), 0);
    // Even on failure the recordset carries the list's four fields, only without records.
    EXPECT_EQ(rs.fieldCount(), 4);
    // The damaged file is not rewritten, so its contents stay available.
    EXPECT_EQ(bytes(DbListFile::path()), QByteArray("DZRECSET broken"));
    EXPECT_TRUE(errorLog().contains(QStringLiteral("[Duzedaviva.dataBase.LoadDBList]"))) << qPrintable(errorLog());

    // Once the damaged file is gone, the next start writes the default list.
    ASSERT_TRUE(QFile::remove(DbListFile::path()));
    // As on the first start, the default database must exist before the default list is written.
    makeDb(QStringLiteral("baza.mdb"));
    EXPECT_TRUE(dataBase::LoadDBList(rs, aktywna, oddzial));
    EXPECT_EQ(storedList(), std::vector<ListRow>{Default});
}

TEST_F(DataBaseList, SetAsActivateMovesTheMark)
{
    writeList({marked(Lodz), Lublin, Slask});
    // The mark follows the file name; baza3.mdb is Slask's row.
    dataBase::SetAsActivate(QStringLiteral("baza3.mdb"));
    EXPECT_EQ(storedList(), (std::vector<ListRow>{Lodz, Lublin, marked(Slask)}));
    // A name no row has only clears the mark; the next reading marks the first row.
    dataBase::SetAsActivate(QStringLiteral("baza9.mdb"));
    EXPECT_EQ(storedList(), (std::vector<ListRow>{Lodz, Lublin, Slask}));
}

TEST_F(DataBaseList, SetNazwaOddzJUVWritesTheBranchOfTheMarkedRow)
{
    writeList({Default, Lublin});
    QString name = QStringLiteral("unchanged");
    // Neither 0 nor 17 changes the name or the file, while 16 below does.
    for (int code : {0, 17}) {
        dataBase::SetNazwaOddzJUV(code, name);
        EXPECT_EQ(name, QStringLiteral("unchanged")) << code;
    }
    EXPECT_EQ(storedList(), (std::vector<ListRow>{Default, Lublin}));

    // The marked row (Default) gets code 16 and its name, and the name is handed back; the other
    // rows keep theirs.
    dataBase::SetNazwaOddzJUV(16, name);
    EXPECT_EQ(name, QStringLiteral("16 - Zachodnio - Pomorski"));
    const ListRow zp{Value(16), QStringLiteral("16 - Zachodnio - Pomorski"), QStringLiteral("baza.mdb"), 1};
    EXPECT_EQ(storedList(), (std::vector<ListRow>{zp, Lublin}));

    // The same description again writes nothing and leaves the caller's text.
    QString again = QStringLiteral("unchanged");
    dataBase::SetNazwaOddzJUV(16, again);
    EXPECT_EQ(again, QStringLiteral("unchanged"));
}

TEST_F(DataBaseList, CreatesSecondAndThirdDatabases)
{
    makeDb(QStringLiteral("baza.mdb"));
    QString msg;
    // New files are numbered in creation order: code 3 gets baza2.mdb and code 12 gets baza3.mdb.
    ASSERT_TRUE(dataBase::CreateDB(QStringLiteral("3"), QStringLiteral("03 - Lubelski"), msg)) << qPrintable(errorLog());
    ASSERT_TRUE(dataBase::CreateDB(QStringLiteral("12"), QStringLiteral("12 - Śląski"), msg)) << qPrintable(errorLog());
    EXPECT_TRUE(msg.isEmpty());
    EXPECT_EQ(storedList(), (std::vector<ListRow>{Default, Lublin, Slask}));
    for (const char *name : {"baza2.mdb", "baza3.mdb"})
        EXPECT_NO_THROW(open(QString::fromLatin1(name))) << name;

    QString exists;
    // Once Slask is listed, code 12 reports the refusal text, while an unlisted code 4 leaves the
    // message empty.
    EXPECT_TRUE(dataBase::OddzialIstnieje(12, exists));
    EXPECT_EQ(exists, QStringLiteral("Nie można zmienić oddziału!\nOddział ten jest już na liście oddziałów obsługiwanych."));
    QString none;
    EXPECT_FALSE(dataBase::OddzialIstnieje(4, none));
    EXPECT_TRUE(none.isEmpty());
}

// The removal tool rewrites the list under the same lock: the program waits for it
// instead of writing over its change. The tool holds the lock until the test lets it go,
// after giving a creation that did not wait the time to end.
TEST_F(DataBaseList, ListChangesWaitForTheOtherProgramsLock)
{
    makeDb(QStringLiteral("baza.mdb"));
    writeList({marked(Lodz)});
    // A separate process holds the lock on the list file until release() is called.
    testsupport::LockHolderProcess tool(DbListFile::FileName);
    ASSERT_TRUE(tool.holdsLock());

    std::atomic<bool> letGo{false};
    bool endedWhileHeld = false;
    bool created = false;
    QString msg;
    std::promise<void> ended;
    std::future<void> creation = ended.get_future();
    std::thread creator([&] {
        created = dataBase::CreateDB(QStringLiteral("3"), QStringLiteral("03 - Lubelski"), msg);
        // Records whether CreateDB returned before the test let the lock go.
        endedWhileHeld = !letGo;
        ended.set_value();
    });
    // Gives a CreateDB that ignores the lock up to a second to finish and change the list.
    creation.wait_for(std::chrono::seconds(1));
    EXPECT_EQ(storedList(), (std::vector<ListRow>{marked(Lodz)})) << "the list changed under the tool's lock";
    // Set before release, so a CreateDB that returns only after the release sees it true.
    letGo = true;
    tool.release();
    creator.join();

    EXPECT_FALSE(endedWhileHeld) << "the database was created while the tool held the list's lock";
    ASSERT_TRUE(created) << qPrintable(msg) << qPrintable(errorLog());
    // The new branch is appended unmarked after the tool's list.
    EXPECT_EQ(storedList(), (std::vector<ListRow>{marked(Lodz), Lublin}));
}

TEST_F(DataBaseList, CreateDBRefusesAListedBranch)
{
    makeDb(QStringLiteral("baza.mdb"));
    writeList({Lodz, Lublin});
    QString msg;
    // Lublin, code 3, is already listed, so no file is made.
    EXPECT_FALSE(dataBase::CreateDB(QStringLiteral("3"), QStringLiteral("03 - Lubelski"), msg));
    EXPECT_EQ(msg, QStringLiteral("Nie można utworzyć bazy dla tego oddziału!\n"
                                  "Oddział ten jest już na liście oddziałów obsługiwanych."));
    EXPECT_FALSE(exists(QStringLiteral("baza3.mdb")));
    // The refusal still marks the first row, as reading the list does.
    EXPECT_EQ(storedList(), (std::vector<ListRow>{marked(Lodz), Lublin}));
}

TEST_F(DataBaseList, CreateDBNeverCopiesOverAnExistingDatabase)
{
    // baza3.mdb stayed in the folder after its row was lost.
    makeDb(QStringLiteral("baza.mdb"));
    // The orphan file takes the name CreateDB would pick next.
    makeDb(QStringLiteral("baza3.mdb"), 5);
    const QByteArray orphan = bytes(folder.file(QStringLiteral("baza3.mdb")));
    writeList({marked(Lodz), Lublin});

    QString msg;
    ASSERT_TRUE(dataBase::CreateDB(QStringLiteral("12"), QStringLiteral("12 - Śląski"), msg));
    EXPECT_EQ(bytes(folder.file(QStringLiteral("baza3.mdb"))), orphan);
    // The taken name is skipped and the next number used.
    EXPECT_TRUE(exists(QStringLiteral("baza4.mdb")));
    EXPECT_EQ(storedList().back(), (ListRow{Value(12), QStringLiteral("12 - Śląski"), QStringLiteral("baza4.mdb"), 0}));
}

TEST_F(DataBaseList, ExistAndRestoreTheDefaultDatabase)
{
    QString name;
    // With no database present, ExistDB still returns the default name.
    EXPECT_FALSE(dataBase::ExistDB(name));
    EXPECT_EQ(name, QStringLiteral("baza.mdb"));
    ASSERT_TRUE(dataBase::RestoreDB());
    EXPECT_TRUE(dataBase::ExistDB(name));
    EXPECT_NO_THROW(open(name));

    // The template is never copied over a database.
    open(name)->exec(QStringLiteral("CREATE TABLE T_X (a INTEGER); INSERT INTO T_X VALUES (1);"));
    const QByteArray before = bytes(folder.file(name));
    EXPECT_FALSE(dataBase::RestoreDB());
    EXPECT_EQ(bytes(folder.file(name)), before);
}

}  // namespace
