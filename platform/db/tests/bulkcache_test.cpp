// The page cache of one bulk operation: set for the scope, the connection's own value put
// back however the scope ends, in pages or in KiB as it was given.
#include "dbtestutil.h"
#include "platform/db/bulkcache.h"
#include <stdexcept>

using dbtest::DbTest;

namespace {

class BulkCache : public DbTest {
protected:
    std::int64_t cacheSize() { return db->scalar(QStringLiteral("PRAGMA cache_size")).toInt64().value_or(0); }
};

TEST_F(BulkCache, SetForTheScopeAndPutBackHoweverItEnds)
{
    struct Case {
        const char *name;
        const char *own;      // the connection's setting before the scope
        std::int64_t before;  // as PRAGMA cache_size reports it
        bool throws;
    } cases[] = {
        {"default in KiB", "PRAGMA cache_size = -2000", -2000, false},
        {"own size in pages", "PRAGMA cache_size = 300", 300, false},
        {"left by an exception", "PRAGMA cache_size = -1500", -1500, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        db->exec(QString::fromLatin1(c.own));
        try {
            const db::BulkCacheScope scope(*db, 64 * 1024);
            EXPECT_EQ(cacheSize(), -64 * 1024);
            if (c.throws)
                throw std::runtime_error("the bulk work failed");
        } catch (const std::runtime_error &) {
        }
        EXPECT_EQ(cacheSize(), c.before);
    }
}

}  // namespace
