#include "dbtestutil.h"
#include "platform/db/bulkcache.h"
#include <stdexcept>

using dbtest::DbTest;

namespace {

using BulkCache = DbTest;

qint64 cacheSize(db::Connection &c) { return c.scalar(QStringLiteral("PRAGMA cache_size")).toInt64().value_or(0); }

TEST_F(BulkCache, SizedForTheWorkAndPutBackAfterIt)
{
    const qint64 pageKib = db->scalar(QStringLiteral("PRAGMA page_size")).toInt64().value_or(0) / 1024;
    ASSERT_GT(pageKib, 0);
    // A positive cache_size counts pages and a negative one KiB; 100000 pages exceed 1024 KiB at
    // any page size of at least one KiB, so that case keeps its cache.
    const struct {
        const char *name;
        qint64 before;  // as PRAGMA cache_size holds it: pages, or -KiB
        qint64 kib;
        qint64 during;
    } cases[] = {
        {"default raised", -2000, 65536, -65536},
        {"pages raised", 100, 8192, -8192},
        {"larger already: kept", -200000, 65536, -200000},
        {"larger in pages: kept", 100000, 1024, 100000},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        db->exec(QStringLiteral("PRAGMA cache_size = %1").arg(c.before));
        {
            db::BulkCacheScope scope(*db, c.kib);
            EXPECT_EQ(cacheSize(*db), c.during);
            EXPECT_EQ(db::BulkCacheScope::cacheKib(*db), c.during < 0 ? -c.during : c.during * pageKib);
        }
        EXPECT_EQ(cacheSize(*db), c.before);
        // Left by an exception: put back all the same.
        try {
            db::BulkCacheScope scope(*db, c.kib);
            throw std::runtime_error("przerwane");
        } catch (const std::runtime_error &) {
        }
        EXPECT_EQ(cacheSize(*db), c.before);
    }
}

}  // namespace
