/*
 * Wraps one database operation in a transaction whose nesting depth is kept on the Database. The
 * outer guard issues BEGIN IMMEDIATE and each inner guard opens a savepoint named after its depth.
 * Commit and rollback both undo the depth increment, and the destructor rolls back anything still
 * active.
 */
#include "Transaction.h"

#include "Database.h"
#include "Query.h"

Transaction::Transaction(Database &db) : m_db(db)
{
    m_level = m_db.m_txDepth;
    // IMMEDIATE takes the write lock at once, so a busy database is reported before any work.
    Query q(m_db, m_level == 0 ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("SAVEPOINT sp%1").arg(m_level));
    if (q.exec()) {
        m_active = true;
        ++m_db.m_txDepth;
    } else {
        m_error = q.error();
    }
}

Transaction::~Transaction()
{
    if (m_active)
        rollback();
}

bool Transaction::commit()
{
    if (!m_active)
        return false;
    Query q(m_db, m_level == 0 ? QStringLiteral("COMMIT") : QStringLiteral("RELEASE sp%1").arg(m_level));
    if (!q.exec()) {
        m_error = q.error();
        // A failed COMMIT or RELEASE is rolled back at once, so the depth count stays correct.
        rollback();
        return false;
    }
    m_active = false;
    --m_db.m_txDepth;
    return true;
}

void Transaction::rollback()
{
    if (!m_active)
        return;
    if (m_level == 0) {
        Query(m_db, QStringLiteral("ROLLBACK")).exec();
    } else {
        Query(m_db, QStringLiteral("ROLLBACK TO sp%1").arg(m_level)).exec();
        Query(m_db, QStringLiteral("RELEASE sp%1").arg(m_level)).exec();
    }
    m_active = false;
    --m_db.m_txDepth;
}
