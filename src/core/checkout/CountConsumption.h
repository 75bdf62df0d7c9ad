#pragma once

#include "data/OpResult.h"
#include "data/RecordSet.h"

#include <QVector>

class Database;

// One row of the count consumption grid as the cashier left it.
struct CountUse
{
    qlonglong uid = 0;     // the BASVIPJC row
    qlonglong pluId = 0;
    int position = 0;      // the row's place in the grid from 1: the line number its staff shares carry
    bool ticked = false;
    int uses = 0;          // 消费次数: a whole number, 0 or more
};

// Using prepaid service counts at the counter: a sale header with the number of uses, one
// zero-priced line per service used, the counts lowered and the staff shares kept; no money,
// points, stock or receipt.
class CountConsumption
{
public:
    CountConsumption(Database &db, const QString &iniPath);

    // The member's count rows with uses left (or owed): PLUID, PLUNAME, PLUNO, NUM, TCFS,
    // TCAMT, UID, in the order they were bought.
    RecordSet counts(qlonglong vipId) const;
    // The uses of every row, ticked or not.
    static int TotalCount(const QVector<CountUse> &rows);

    // Posts the uses under a new transaction number and moves the counter on. Lines are
    // numbered 1, 2, … over the rows used, and the shares entered for a row (numbered by its
    // grid place in TMPPOS2) follow it to its line number; shares of rows not used are dropped.
    // More uses than are left is allowed: the count goes below zero.
    OpResult consume(qlonglong vipId, const QString &cashier, const QString &remark, const QVector<CountUse> &rows,
                     QString *tradeNo = nullptr);

private:
    Database &m_db;
    QString m_iniPath;
};
