#pragma once

#include "data/OpResult.h"

#include <QDate>
#include <QString>

class Database;

// "清除历史数据": the ticked groups of old records deleted by date range, all or nothing.
// Balances, totals and stock kept on members and products stay as they are.
struct ClearingRequest
{
    struct Range
    {
        bool ticked = false;
        QDate from;
        QDate to;
    };
    Range sales;       // 清除消费记录: commissions, sale lines, sales (pending orders too)
    Range exchanges;   // 清除商品兑换记录
    Range recharges;   // 清除充值记录: top-ups and count purchases whose uses are gone
};

class HistoryClearing
{
public:
    explicit HistoryClearing(Database &db) : m_db(db) {}

    // One transaction over the ticked groups in order; the first statement that fails rolls
    // everything back and its text is the message ("删除提成表错误", ...). Otherwise
    // "删除数据成功", also when nothing was ticked or a range is reversed.
    OpResult clear(const ClearingRequest &request);

    // As clear(), on a writing connection of its own to the database file (for a worker
    // thread), and the write-ahead log handed to the file afterwards.
    static OpResult clearFile(const QString &databasePath, const ClearingRequest &request);

private:
    Database &m_db;
};
