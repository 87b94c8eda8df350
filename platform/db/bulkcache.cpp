#include "platform/db/bulkcache.h"

namespace db {

namespace {

qint64 pragma(Connection &c, const char *name)
{
    return c.scalar(QStringLiteral("PRAGMA ") + QLatin1String(name)).toInt64().value_or(0);
}

void setCacheSize(Connection &c, qint64 value)
{
    // PRAGMA takes no binds; the value is a number this code made.
    c.exec(QStringLiteral("PRAGMA cache_size = %1").arg(value));
}

}  // namespace

qint64 BulkCacheScope::cacheKib(Connection &c)
{
    const qint64 size = pragma(c, "cache_size");
    return size < 0 ? -size : size * pragma(c, "page_size") / 1024;
}

BulkCacheScope::BulkCacheScope(Connection &c, qint64 kib) : m_conn(c)
{
    m_previous = pragma(c, "cache_size");
    if (kib > cacheKib(c)) {
        setCacheSize(c, -kib);
        m_changed = true;
    }
}

BulkCacheScope::~BulkCacheScope()
{
    if (!m_changed)
        return;
    try {
        setCacheSize(m_conn, m_previous);
    } catch (...) {
        // A connection that fails here fails its next statement too, which reports it.
    }
}

}  // namespace db
