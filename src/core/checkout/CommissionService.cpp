/*
 * Manages staff shares of a cart line's commission quota in tmppos2. shares reads a line's rows
 * joined to the staff table b07. remaining subtracts those rows from the quota in Money.
 * checkShare bounds a new share by that remainder. addShare then merges the share into the staff
 * member's existing row, or inserts a new row, inside a transaction. The text helpers format the
 * quota and the remainder for the dialog according to the TCFS mode.
 */
#include "CommissionService.h"

#include "data/Database.h"
#include "data/Query.h"
#include "data/Transaction.h"

CommissionService::CommissionService(Database &db) : m_db(db) {}

QString CommissionService::amountMode()
{
    // isAmountMode compares against exactly this text.
    return QStringLiteral("提成按金额");
}

RecordSet CommissionService::shares(qlonglong pluId, int sno) const
{
    // Staff rows that are gone take their shares out of the list and out of the sum.
    Query q(m_db, QStringLiteral("select b.UID as UID,b.PSNNAME as PSNNAME,a.TCFS as TCFS,a.TCAMT as TCAMT "
                                 "from tmppos2 a,b07 b where a.psnid=b.uid and a.pluid=:A and a.sno=:B "
                                 "order by a.rowid"));
    q.bind(QStringLiteral(":A"), pluId).bind(QStringLiteral(":B"), sno);
    return q.fetch();
}

Money CommissionService::remaining(double quota, const RecordSet &shares)
{
    // Quota 10 with shares 3.5 and 2.25 leaves 4.25. If the listed shares exceed the quota, the
    // result goes negative.
    Money left = Money::fromDouble(quota);
    const int c = shares.column(QStringLiteral("TCAMT"));
    for (int r = 0; r < shares.rowCount(); ++r)
        left -= Money::fromDouble(shares.value(r, c).toDouble());
    return left;
}

Money CommissionService::remaining(const CommissionLine &line) const
{
    // The shares are read from the database on every call.
    return remaining(line.quota, shares(line.pluId, line.sno));
}

OpResult CommissionService::checkShare(Money share, Money remaining)
{
    // A negative share would hand quota back and let the others exceed it.
    if (share < Money())
        return OpResult::failure(QStringLiteral("提成分配不能小于0"));
    // A share equal to the remainder passes, which uses the quota up exactly.
    if (share > remaining)
        return OpResult::failure(QStringLiteral("分配不允许大于剩余部分"));
    return OpResult::success();
}

OpResult CommissionService::addShare(const CommissionLine &line, qlonglong staffId, Money share)
{
    // The remainder is read before the transaction opens.
    if (const OpResult ok = checkShare(share, remaining(line)); !ok)
        return ok;
    // Zero passes the check but writes no row.
    if (share.isZero())
        return OpResult::success();
    Transaction tx(m_db);
    if (!tx.isActive())
        return OpResult::failure(Sql::reason(tx.error()));
    Query find(m_db, QStringLiteral("select tcamt from tmppos2 where pluid=:A and sno=:B and psnid=:C"));
    find.bind(QStringLiteral(":A"), line.pluId).bind(QStringLiteral(":B"), line.sno).bind(QStringLiteral(":C"), staffId);
    const bool exists = find.execFirst();
    // execFirst is false both when no row exists and when the statement fails; failed() tells the
    // two apart.
    if (find.failed())
        return OpResult::failure(Sql::reason(find.error()));
    if (exists) {
        // Summed here rather than in SQL, so that 0.1 + 0.2 stays 0.3.
        const Money total = Money::fromDouble(find.value(0).toDouble()) + share;
        // Ends the select before the update on the same connection.
        find.raw().finish();
        Query q(m_db, QStringLiteral("update tmppos2 set tcamt=:A where pluid=:B and sno=:C and psnid=:D"));
        q.bind(QStringLiteral(":A"), total.toDouble())
            .bind(QStringLiteral(":B"), line.pluId)
            .bind(QStringLiteral(":C"), line.sno)
            .bind(QStringLiteral(":D"), staffId);
        if (!q.exec())
            return OpResult::failure(Sql::reason(q.error()));
    } else {
        // A new row takes the line's mode as TCFS, while an existing row keeps the TCFS it already
        // has.
        Query q(m_db, QStringLiteral("insert into tmppos2(PLUID,SNO,PSNID,TCFS,TCAMT)VALUES(:A,:B,:C,:D,:E)"));
        q.bind(QStringLiteral(":A"), line.pluId)
            .bind(QStringLiteral(":B"), line.sno)
            .bind(QStringLiteral(":C"), staffId)
            .bind(QStringLiteral(":D"), line.mode)
            .bind(QStringLiteral(":E"), share.toDouble());
        if (!q.exec())
            return OpResult::failure(Sql::reason(q.error()));
    }
    if (!tx.commit())
        return OpResult::failure(Sql::reason(tx.error()));
    return OpResult::success();
}

OpResult CommissionService::deleteShare(qlonglong pluId, int sno, qlonglong staffId)
{
    // Runs without a transaction. Deleting a row that does not exist still reports success.
    Query q(m_db, QStringLiteral("delete from tmppos2 where psnid=:A and pluid=:B and sno=:C"));
    q.bind(QStringLiteral(":A"), staffId).bind(QStringLiteral(":B"), pluId).bind(QStringLiteral(":C"), sno);
    if (!q.exec())
        return OpResult::failure(Sql::reason(q.error()));
    return OpResult::success();
}

QString CommissionService::sharedByText(int staffCount)
{
    return QStringLiteral("该商品已有%1个员工参与分配").arg(staffCount);
}

QString CommissionService::remainingText(const QString &mode, Money remaining)
{
    if (isAmountMode(mode))
        return QStringLiteral("提成金额还有") + remaining.toShortString() + QStringLiteral("元");
    return QStringLiteral("提成比例还有") + remaining.toShortString() + QStringLiteral("%");
}

QString CommissionService::quotaText(const QString &mode, double quota)
{
    // Rounded through Money to two decimals, for example 1234.5 becomes "1234.50".
    const QString plain = Money::fromDouble(quota).toString(2);
    if (!isAmountMode(mode))
        return plain;
    // The sign is stripped so no comma is placed next to it and "-" follows the currency sign.
    const bool negative = plain.startsWith(u'-');
    QString digits = negative ? plain.mid(1) : plain;
    // Commas are inserted right to left, so earlier positions stay valid. For "1234567.50" the
    // point is at 7, so commas go in at 4 and then 1, giving "1,234,567.50". With no point,
    // indexOf gives -1 and no comma is added.
    for (qsizetype i = digits.indexOf(u'.') - 3; i > 0; i -= 3)
        digits.insert(i, u',');
    return (negative ? QStringLiteral("￥-") : QStringLiteral("￥")) + digits;
}
