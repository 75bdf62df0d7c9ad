#pragma once

#include "data/PagedQuery.h"
#include "data/RecordSet.h"

#include <QDate>
#include <QDateTime>

class Database;

// What needs attention on a day, for the reminder window at start. Reads only. Each list
// returns no rows and sets *error to the engine's text when it cannot be read.
class AutoReminders
{
public:
    explicit AutoReminders(const Database &db);

    // Reminders due on the day (the page's rule), whatever their state, of cards that name a
    // member: VIPNO, VIPNAME, TXFS, TXTIM, TXNR, BIRDAY, TEL, GDTEL, EMAIN, ADDR.
    RecordSet dueReminders(const QDate &today, QString *error = nullptr) const;
    // One row per member's pending (unpaid) order with the sum of its lines: VIPNO, VIPNAME,
    // TEL, UID, CNO, DOCDAT, ABSAMT. Walk-in orders are left out.
    RecordSet pendingOrders(QString *error = nullptr) const;
    // Products at or below their lower limit, services left out: PLUID, PLUNO, PLUNAME, SPEC,
    // UNIT, SLPRC, KCTX, KCQTY, CSAMT (purchase price × stock).
    RecordSet lowStock(QString *error = nullptr) const;
    // Members born on the month and day `daysAhead` days after today: VIPNO, VIPNAME, BIRDAY,
    // TEL, GDTEL, EMAIN, ADDR.
    RecordSet birthdays(const QDate &today, int daysAhead, QString *error = nullptr) const;
    // Members with money on a card that is not stopped who have not bought for `days` days or
    // more (999 for one who never bought), a page at a time by VIPID. Every member column but
    // the password, LASTXFDAY and XFDAY.
    static PagedQuery dormantQuery(const QDateTime &now, int days);

    // The days without a purchase of a member who never bought.
    static constexpr int NeverBought = 999;

private:
    const Database &m_db;
};
