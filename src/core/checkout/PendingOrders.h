#pragma once

#include "data/OpResult.h"
#include "data/RecordSet.h"

#include <QDateTime>

class Database;

// A parked sale as it comes back to the sale dialog.
struct PendingOrder
{
    QString tradeNo;
    QDateTime date;     // when it was parked: the date it is paid under
    QString remark;
};

// Sales parked with "挂单" and fetched again to be paid (parking itself is SalePosting::park).
class PendingOrders
{
public:
    explicit PendingOrders(Database &db);

    // The member's pending orders with at least one line: UID, DOCDAT, QTY (the lines'
    // quantities), AMT (their amounts), DSC; oldest first.
    RecordSet list(qlonglong vipId) const;
    // Puts the order's lines and shares into the cart, in place of what it held; all or nothing.
    OpResult load(const QString &tradeNo, PendingOrder *order);

private:
    Database &m_db;
};
