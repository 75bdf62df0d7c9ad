#pragma once

#include "data/Money.h"
#include "data/OpResult.h"
#include "data/RecordSet.h"

class Database;

// The cart line whose commission quota is being split among staff.
struct CommissionLine
{
    qlonglong pluId = 0;
    int sno = 0;
    QString mode;        // the product's TCFS at the time
    double quota = 0;    // the product's TCAMT
};

// Staff shares of a cart line's commission, kept in the work table TMPPOS2 until the sale is
// posted. Shares are plain numbers (money per unit or a percentage); they are carried as
// four-decimal Money values so that sums and comparisons against the quota are exact.
class CommissionService
{
public:
    explicit CommissionService(Database &db);

    static QString amountMode();   // "提成按金额"
    // Only that exact text counts money per unit; anything else is a percentage.
    static bool isAmountMode(const QString &mode) { return mode == amountMode(); }

    // The line's shares with the staff names: UID (the staff id), PSNNAME, TCFS, TCAMT.
    RecordSet shares(qlonglong pluId, int sno) const;
    // The quota less the listed shares.
    Money remaining(const CommissionLine &line) const;
    static Money remaining(double quota, const RecordSet &shares);

    // A share may use up the remaining quota but not exceed it.
    static OpResult checkShare(Money share, Money remaining);
    // Adds the share to the staff member's row of the line, or starts that row; a share of 0
    // stores nothing.
    OpResult addShare(const CommissionLine &line, qlonglong staffId, Money share);
    OpResult deleteShare(qlonglong pluId, int sno, qlonglong staffId);

    // "该商品已有N个员工参与分配".
    static QString sharedByText(int staffCount);
    // "提成金额还有R元" or "提成比例还有R%".
    static QString remainingText(const QString &mode, Money remaining);
    // The quota as the commission dialog shows it: "￥1,234.50" in amount mode, "12.50" otherwise.
    static QString quotaText(const QString &mode, double quota);

private:
    Database &m_db;
};
