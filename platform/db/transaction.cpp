#include "platform/db/connection.h"
#include <sqlite3.h>

namespace db {

Transaction::Transaction(Connection &c) : m_conn(c)
{
    if (m_conn.m_depth == 0) {
        m_conn.exec(QStringLiteral("BEGIN IMMEDIATE"));
    } else {
        m_savepoint = QStringLiteral("dz_sp%1").arg(++m_conn.m_savepointSeq);
        m_conn.exec(QStringLiteral("SAVEPOINT ") + m_savepoint);
    }
    ++m_conn.m_depth;
}

Transaction::~Transaction()
{
    if (m_done)
        return;
    try {
        rollback();
    } catch (...) {
        // Nothing more can be done from a destructor; SQLite undoes an open
        // transaction when the connection closes.
    }
}

void Transaction::commit()
{
    if (m_done)
        throw Error(QStringLiteral("Transakcja została już zakończona."), SQLITE_MISUSE);
    // A failed COMMIT (a busy file) leaves the transaction open: the guard still
    // rolls it back when it goes.
    m_conn.exec(m_savepoint.isEmpty() ? QStringLiteral("COMMIT")
                                      : QStringLiteral("RELEASE SAVEPOINT ") + m_savepoint);
    m_done = true;
    --m_conn.m_depth;
}

void Transaction::rollback()
{
    if (m_done)
        return;
    m_done = true;
    --m_conn.m_depth;
    // SQLite may already have rolled the whole transaction back after an error.
    if (sqlite3_get_autocommit(m_conn.handle()))
        return;
    if (m_savepoint.isEmpty()) {
        m_conn.exec(QStringLiteral("ROLLBACK"));
    } else {
        m_conn.exec(QStringLiteral("ROLLBACK TO SAVEPOINT ") + m_savepoint);
        m_conn.exec(QStringLiteral("RELEASE SAVEPOINT ") + m_savepoint);
    }
}

ReadSnapshot::ReadSnapshot(Connection &c) : m_conn(c)
{
    if (m_conn.m_depth != 0 || !sqlite3_get_autocommit(m_conn.handle()))
        return;
    m_conn.exec(QStringLiteral("BEGIN DEFERRED"));
    m_began = true;
    ++m_conn.m_depth;
}

ReadSnapshot::~ReadSnapshot()
{
    if (!m_began)
        return;
    --m_conn.m_depth;
    // SQLite may already have ended the transaction after an error.
    if (sqlite3_get_autocommit(m_conn.handle()))
        return;
    try {
        m_conn.exec(QStringLiteral("COMMIT"));
    } catch (...) {
        // The connection must not stay inside a transaction after a failed COMMIT.
        try {
            m_conn.exec(QStringLiteral("ROLLBACK"));
        } catch (...) {
        }
    }
}

}  // namespace db
