#pragma once
// A page cache sized for one bulk operation. SQLite's default cache (2,000 KiB) is far
// smaller than what a month's rows touch; once the working set spills, pages are read and
// decrypted again and again. The scope sets PRAGMA cache_size for its lifetime and puts
// the connection's previous value back when it ends, whatever way it ends.
//
//   {
//       db::BulkCacheScope cache(conn, 64 * 1024);   // 64 MiB while the import runs
//       db::Transaction tx(conn);
//       ...
//   }
#include <cstdint>

namespace db {

class Connection;

class BulkCacheScope {
public:
    BulkCacheScope(Connection &conn, std::int64_t kib);
    ~BulkCacheScope();
    BulkCacheScope(const BulkCacheScope &) = delete;
    BulkCacheScope &operator=(const BulkCacheScope &) = delete;

private:
    Connection &m_conn;
    std::int64_t m_previous = 0;  // as PRAGMA cache_size reported it (negative: KiB)
};

}  // namespace db
