#pragma once

#include "data/OpResult.h"
#include "data/RecordSet.h"

class Database;

// Member points spent on goods: exchange goods (B04, TYP 0) or products (B05, TYP 1), each with
// a points price per unit. An exchange takes the points and the stock and is a row of
// BASVIPUSE; removing the row gives both back. Each is one transaction.
class PointsExchange
{
public:
    explicit PointsExchange(Database &db);

    // The member's exchanges, each with its own item's code and name: UID, PLUNO, PLUNAME,
    // DOCDAT, QTY, DHJF, SYJF, TYP, PLUID.
    RecordSet exchanges(qlonglong vipId) const;
    // Items in stock whose name begins with the text or whose pinyin initials contain it (all
    // of them for an empty text): PLUID, PLUNO, PLUNAME, KCQTY, DHJF, TYP.
    RecordSet items(const QString &text) const;
    // The member's points as stored; nothing when the member is gone.
    std::optional<double> storedPoints(qlonglong vipId) const;

    struct Done
    {
        double points = 0;       // taken, or given back
        double pointsLeft = 0;   // the member's points as stored afterwards
        bool changed = false;    // false: the row to remove was already gone
    };
    // Exchanges `quantity` units of the item for quantity × its points price, refused when the
    // stored points (to four places) are fewer; equal is enough. Stock may go below zero.
    OpResult exchange(qlonglong vipId, qlonglong pluId, int typ, int quantity, const QString &cashier,
                      Done *done = nullptr);
    // Takes an exchange back: its points and its stock return, if the row still exists.
    OpResult remove(qlonglong vipId, qlonglong uid, Done *done = nullptr);

private:
    Database &m_db;
};
