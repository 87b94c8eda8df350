// The database file handed out as it is stored, while another program works on it.
#include "platform/core/appconfig.h"
#include "platform/db/connection.h"
#include "testsupport/heldwrite.h"
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Another program (the sqlcipher client) has changed two rows, one near the start of the file
// and one some megabytes on, and asks to commit while the first block of the file has been
// handed out and the rest is still to be read: its commit would write both pages, so a copy
// read on past it would hold the first row as it was and the second as changed. The reading
// keeps its lock from the first block to the last: the commit is refused until it ends, and
// the copy is the state committed when it began.
TEST(StoredFile, AnotherProgramCommitsNoWriteWhileTheFileIsRead)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("baza.mdb"));
    const QString key = AppConfig::databasePassword();
    const auto db = db::Connection::open(path, key, true);
    constexpr int Rows = 4000;  // of a kilobyte each
    db->exec(QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, stan TEXT, wypelnienie BLOB);"
                            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                            "INSERT INTO t (id, stan, wypelnienie) SELECT i, 'przed', randomblob(1000) FROM n")
                 .arg(Rows));
    const QString pair = QStringLiteral("SELECT group_concat(stan, ' ') FROM (SELECT stan FROM t WHERE id IN (1, %1) "
                                        "ORDER BY id)")
                             .arg(Rows);
    ASSERT_EQ(db->scalar(pair).text().toStdString(), "przed przed");

    testsupport::HeldWrite other(path, QStringLiteral("UPDATE t SET stan = 'po' WHERE id IN (1, %1);").arg(Rows),
                                 testsupport::HeldWrite::Hold::InCache);
    ASSERT_TRUE(other.holding()) << qPrintable(other.errors());
    QByteArray copy;
    int blocks = 0;
    bool committedWhileRead = false;
    db->readStoredFile([&](QByteArrayView block) {
        copy.append(block);
        if (++blocks == 1)
            committedWhileRead = other.commit();
    });
    ASSERT_GT(blocks, 1) << "the file was handed out in one block, before the other program asked to commit";
    EXPECT_FALSE(committedWhileRead) << "the other program committed while the file was read";
    // Once the file is read, the other program's commit goes through.
    EXPECT_TRUE(other.commit()) << qPrintable(other.errors());
    EXPECT_EQ(db->scalar(pair).text().toStdString(), "po po");

    const QString copied = dir.filePath(QStringLiteral("kopia.mdb"));
    {
        QFile out(copied);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        ASSERT_EQ(out.write(copy), copy.size());
    }
    const auto c = db::Connection::open(copied, key);
    EXPECT_EQ(c->scalar(QStringLiteral("PRAGMA quick_check")).text().toStdString(), "ok");
    EXPECT_EQ(c->scalar(pair).text().toStdString(), "przed przed");
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT count(*) FROM t")).integer(), Rows);
}

}  // namespace
