#pragma once
// A page cache sized for one bulk operation. SQLite keeps 2,000 KiB of pages by default;
// an operation that reads or writes tens of thousands of rows in one go then reads,
// decrypts and spills the same pages again and again. The scope sets the connection's
// cache to the size given for as long as it lives and puts the previous setting back
// when it ends, whatever way it ends. It never makes the cache smaller.
//
//   db::BulkCacheScope cache(connection, 64 * 1024);  // 64 MiB while the export runs
#include "platform/db/connection.h"
#include <QtGlobal>

namespace db {

class BulkCacheScope {
public:
    BulkCacheScope(Connection &c, qint64 kib);
    ~BulkCacheScope();
    BulkCacheScope(const BulkCacheScope &) = delete;
    BulkCacheScope &operator=(const BulkCacheScope &) = delete;

    // The connection's page cache in KiB as it is now.
    static qint64 cacheKib(Connection &c);

private:
    Connection &m_conn;
    qint64 m_previous = 0;  // as "PRAGMA cache_size" gives it: pages, or -KiB
    bool m_changed = false;
};

}  // namespace db
