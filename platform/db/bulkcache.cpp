#include "platform/db/bulkcache.h"
#include "platform/db/connection.h"

namespace db {

BulkCacheScope::BulkCacheScope(Connection &conn, std::int64_t kib) : m_conn(conn)
{
    m_previous = m_conn.scalar(QStringLiteral("PRAGMA cache_size")).toInt64().value_or(-2000);
    m_conn.exec(QStringLiteral("PRAGMA cache_size = %1").arg(-kib));
}

BulkCacheScope::~BulkCacheScope()
{
    try {
        m_conn.exec(QStringLiteral("PRAGMA cache_size = %1").arg(m_previous));
    } catch (...) {
        // A destructor cannot report; the larger cache only costs memory until the
        // connection closes.
    }
}

}  // namespace db
