/*
 * Sells service-count packages to a member. services() lists the products of the service category,
 * makeLine turns one dialog entry into a CountLine with its points, recharge books a list of such
 * lines in one transaction, and receiptBody lays them out for printing. recharge inserts one
 * BASVIPJC row per line, then one "计次卡充值" movement row for the whole total and points, then adds
 * the points to HYJF; any failure returns before the commit.
 */
#include "CountCardService.h"

#include "catalogue/CatalogueService.h"
#include "data/Database.h"
#include "data/DbTime.h"
#include "data/Points.h"
#include "data/Query.h"
#include "data/Transaction.h"
#include "printing/Receipt.h"

CountCardService::CountCardService(Database &db) : m_db(db) {}

RecordSet CountCardService::services() const
{
    Query q(m_db, QStringLiteral("select pluid as PLUID,pluno as PLUNO,pluname as PLUNAME from b05 where dptname=:A"
                                 " order by pluno"));
    q.bind(QStringLiteral(":A"), CatalogueService::serviceCategory());
    return q.fetch();
}

RecordSet CountCardService::balances(qlonglong vipId) const
{
    // Services with the most uses left come first, ties ordered by row id.
    Query q(m_db, QStringLiteral("select a.pluno as PLUNO,a.pluname as PLUNAME,b.num as NUM,b.amt as AMT,b.docdat as DOCDAT,"
                                 "b.uid as UID from b05 a,basvipjc b where a.pluid=b.pluid and b.vipid=:A"
                                 " order by b.num desc,b.uid"));
    q.bind(QStringLiteral(":A"), vipId);
    return q.fetch();
}

OpResult CountCardService::makeLine(const Entry &entry, CountLine *line, const CountLine *kept) const
{
    // Checks run in order (count, code, product, factor), so the first failing one gives the
    // message.
    if (entry.count <= 0)
        return OpResult::failure(QStringLiteral("充值次数不允许为空"));
    const QString code = entry.code.trimmed();
    if (code.isEmpty())
        return OpResult::failure(QStringLiteral("服务项目不允许为空"));
    CountLine made;
    // A kept line keeps its product without a lookup; only count, amount and points are replaced.
    if (kept) {
        made = *kept;
    } else {
        Query q(m_db, QStringLiteral("select pluid,pluno,pluname from b05 where pluno=:A and dptname=:B"));
        q.bind(QStringLiteral(":A"), code).bind(QStringLiteral(":B"), CatalogueService::serviceCategory());
        if (!q.execFirst())
            return OpResult::failure(q.failed() ? Sql::reason(q.error()) : QStringLiteral("服务项目不存在"));
        made.pluId = q.value(0).toLongLong();
        made.code = q.value(1).toString();
        made.name = q.value(2).toString();
    }
    // Written as a negation so that a NaN factor is refused too.
    if (!(entry.factor > 0))
        return OpResult::failure(QStringLiteral("积分系数必须大于0"));
    made.count = entry.count;
    made.amount = entry.amount;
    // Example: amount 100 at factor 2 gives 50 points, before Points::earned is applied to the
    // sum.
    made.points = entry.amount.toDouble() / entry.factor;
    *line = made;
    return OpResult::success();
}

OpResult CountCardService::recharge(qlonglong vipId, const QVector<CountLine> &lines, const QString &cashier,
                                    bool decimalPoints, Saved *saved)
{
    // Totals are formed before the transaction opens: the amount with an overflow check, the
    // points summed in long double, then passed once through Points::earned with decimalPoints.
    Money total;
    long double pointSum = 0;
    for (const CountLine &l : lines) {
        const std::optional<Money> sum = total.plus(l.amount);
        if (!sum)
            return OpResult::failure(Money::tooLargeMessage());
        total = *sum;
        pointSum += l.points;
    }
    const double points = Points::earned(pointSum, decimalPoints);

    Transaction tx(m_db);
    if (!tx.isActive())
        return OpResult::failure(Sql::reason(tx.error()));
    MemberService members(m_db);
    OpResult refusal;
    const std::optional<MemberCard> member = members.cardFor(vipId, &refusal);
    if (!member)
        return refusal;

    const QDateTime now = DbTime::now();
    for (const CountLine &l : lines) {
        // Written only while the product is still a service.
        // BUYNUM keeps how many uses were bought; NUM is what is left of them.
        Query q(m_db, QStringLiteral("insert into basvipjc(vipid,pluid,num,amt,docdat,lrpsn,buynum)"
                                     " select :A,pluid,:C,:D,:E,:F,:C from b05 where pluid=:B and dptname=:G"));
        // Binds :C to both NUM and BUYNUM, so a new package starts with all bought uses left.
        q.bind(QStringLiteral(":A"), vipId)
            .bind(QStringLiteral(":B"), l.pluId)
            .bind(QStringLiteral(":C"), l.count)
            .bind(QStringLiteral(":D"), l.amount)
            .bind(QStringLiteral(":E"), now)
            .bind(QStringLiteral(":F"), cashier)
            .bind(QStringLiteral(":G"), CatalogueService::serviceCategory());
        if (!q.exec())
            return OpResult::failure(Sql::reason(q.error()));
        // Zero rows means the product is gone or no longer in the service category.
        if (q.numRowsAffected() != 1)
            return OpResult::failure(QStringLiteral("服务项目不存在：") + l.code);
    }
    QString error;
    // The movement carries the total as paid, a default Money as bonus and balance, plus the
    // points.
    if (!members.writeMovement({vipId, now, total, Money(), Money(), cashier, QStringLiteral("计次卡充值"), points}, &error))
        return OpResult::failure(error);
    Query earn(m_db, QStringLiteral("update basvip set HYJF = HYJF + :B where vipid=:A"));
    earn.bind(QStringLiteral(":A"), vipId).bind(QStringLiteral(":B"), points);
    if (!earn.exec())
        return OpResult::failure(Sql::reason(earn.error()));
    // No member row took the points: the member was deleted meanwhile.
    if (earn.numRowsAffected() != 1)
        return OpResult::failure(MemberService::goneText());
    if (!tx.commit())
        return OpResult::failure(Sql::reason(tx.error()));
    // Filled only after the commit.
    if (saved)
        *saved = {*member, total, points};
    return OpResult::success();
}

QByteArray CountCardService::receiptBody(const QString &vipNo, const QString &name, const QVector<CountLine> &lines,
                                         Money total)
{
    const QString rule(32, u'-');
    ReceiptText t;
    t.crlf(QStringLiteral("会员卡号 : ") + vipNo);
    t.crlf(QStringLiteral("会员名称 : ") + name);
    t.lf(QStringLiteral("服务项目 服务编码 次数 交费金额 "));
    t.lf(rule);
    for (const CountLine &l : lines) {
        t.lf(l.name.trimmed());
        // Code, count and amount in fields of 17, 5 and 9 characters under the name line.
        t.lf(ReceiptText::field(l.code.trimmed(), 17) + ReceiptText::field(QString::number(l.count), 5)
             + ReceiptText::field(l.amount.toShortString(), 9));
    }
    t.lf(rule);
    t.lf(QStringLiteral("本次充值金额：") + total.toShortString() + QStringLiteral("元"));
    return t.bytes();
}
