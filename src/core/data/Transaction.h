#pragma once

#include <QString>

class Database;

// One operation, one transaction: rolled back when the guard leaves scope uncommitted. Nested
// guards become savepoints of the outer transaction.
class Transaction
{
public:
    explicit Transaction(Database &db);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    bool isActive() const { return m_active; }
    QString error() const { return m_error; }   // why it could not start or commit
    bool commit();
    void rollback();

private:
    Database &m_db;
    int m_level = 0;
    bool m_active = false;
    QString m_error;
};
