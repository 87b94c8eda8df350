#include "dbtestutil.h"

using dbtest::DbTest;
using dbtest::Key;

namespace {

class TransactionTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        db->exec(QStringLiteral("CREATE TABLE t (n INTEGER)"));
    }
    void insert(int n) { db->execute(QStringLiteral("INSERT INTO t VALUES (?)"), {n}); }
    // Read through a second connection: only committed rows are seen there.
    QString committed() const
    {
        auto other = db::Connection::open(file(QStringLiteral("test.db")), Key);
        return other->scalar(QStringLiteral("SELECT group_concat(n) FROM (SELECT n FROM t ORDER BY n)")).text();
    }
};

TEST_F(TransactionTest, InnerGuardWithoutCommitRollsBackOnlyItsOwnWork)
{
    {
        db::Transaction outer(*db);
        insert(1);
        {
            db::Transaction inner(*db);
            insert(2);
            EXPECT_EQ(db->transactionDepth(), 2);
        }
        {
            db::Transaction inner(*db);
            insert(3);
            inner.commit();
        }
        EXPECT_EQ(db->transactionDepth(), 1);
        outer.commit();
    }
    EXPECT_EQ(db->transactionDepth(), 0);
    EXPECT_EQ(committed(), QStringLiteral("1,3"));
}

TEST_F(TransactionTest, OuterRollbackUndoesCommittedInnerWork)
{
    insert(0);
    {
        db::Transaction outer(*db);
        insert(1);
        db::Transaction inner(*db);
        insert(2);
        inner.commit();
        outer.rollback();
        EXPECT_EQ(db->transactionDepth(), 0);
    }
    EXPECT_EQ(committed(), QStringLiteral("0"));
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM t")).integer(), 1);
}

TEST_F(TransactionTest, GuardLeftByAnExceptionRollsBack)
{
    try {
        db::Transaction outer(*db);
        insert(1);
        db->execute(QStringLiteral("INSERT INTO nic VALUES (1)"));
        outer.commit();
    } catch (const db::Error &) {
    }
    EXPECT_EQ(db->transactionDepth(), 0);
    EXPECT_EQ(committed(), QString());
    // The connection takes a new transaction afterwards.
    db::Transaction again(*db);
    insert(5);
    again.commit();
    EXPECT_EQ(committed(), QStringLiteral("5"));
}

TEST_F(TransactionTest, OuterTransactionIsImmediate)
{
    db::Transaction outer(*db);
    auto other = db::Connection::open(file(QStringLiteral("test.db")), Key);
    sqlite3_busy_timeout(other->handle(), 0);
    // Another writer is held off from the start, before anything was written.
    EXPECT_THROW(other->execute(QStringLiteral("INSERT INTO t VALUES (9)")), db::Error);
}

// A read snapshot sees one state of the file throughout, keeps what guards nested in it
// committed, drops what they rolled back, and leaves the connection in autocommit.
TEST_F(TransactionTest, ReadSnapshotSeesOneStateAndKeepsNestedWork)
{
    insert(1);
    {
        db::ReadSnapshot snapshot(*db);
        EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM t")).integer(), 1);
        EXPECT_EQ(db->transactionDepth(), 1);
        EXPECT_EQ(sqlite3_get_autocommit(db->handle()), 0);
        {
            db::Transaction kept(*db);
            insert(2);
            kept.commit();
        }
        {
            db::Transaction dropped(*db);
            insert(3);
        }
        EXPECT_EQ(committed(), QStringLiteral("1"));  // not before the snapshot ends
    }
    EXPECT_EQ(db->transactionDepth(), 0);
    EXPECT_NE(sqlite3_get_autocommit(db->handle()), 0);
    EXPECT_EQ(committed(), QStringLiteral("1,2"));
}

// Inside a transaction the snapshot adds nothing: the transaction still decides.
TEST_F(TransactionTest, ReadSnapshotInsideATransactionLeavesItToDecide)
{
    {
        db::Transaction outer(*db);
        insert(1);
        {
            db::ReadSnapshot snapshot(*db);
            EXPECT_EQ(db->transactionDepth(), 1);
            insert(2);
        }
        EXPECT_EQ(sqlite3_get_autocommit(db->handle()), 0);
        outer.rollback();
    }
    EXPECT_EQ(committed(), QString());
}

}  // namespace
