#include "HistoryClearing.h"

#include "data/Database.h"
#include "data/DbTime.h"
#include "data/Query.h"
#include "data/Transaction.h"

namespace {

struct Step
{
    ClearingRequest::Range ClearingRequest::*range;
    const char16_t *sql;
    const char16_t *failure;
};

// Lines and commissions go before their sales, since they are found through the sales' dates.
// A count purchase with uses left is a prepaid balance: only used-up ones are history.
const Step Steps[] = {
    {&ClearingRequest::sales, u"delete from postc where uid in (select uid from posbf where docdat>=:A and docdat<=:B)",
     u"删除提成表错误"},
    {&ClearingRequest::sales, u"delete from posdt where uid in (select uid from posbf where docdat>=:A and docdat<=:B)",
     u"删除商品表错误"},
    {&ClearingRequest::sales, u"delete from posbf where docdat>=:A and docdat<=:B", u"删除付款表错误"},
    {&ClearingRequest::exchanges, u"delete from basvipuse where docdat>=:A and docdat<=:B", u"删除积分兑换表错误"},
    {&ClearingRequest::recharges, u"delete from basvipadup where docdat>=:A and docdat<=:B", u"删除充值表错误"},
    {&ClearingRequest::recharges, u"delete from basvipjc where docdat>=:A and docdat<=:B and num<=0",
     u"删除计次充值表错误"},
};

}

OpResult HistoryClearing::clear(const ClearingRequest &request)
{
    Transaction tx(m_db);
    if (!tx.isActive())
        return OpResult::failure(Sql::reason(tx.error()));
    for (const Step &step : Steps) {
        const ClearingRequest::Range &range = request.*(step.range);
        if (!range.ticked)
            continue;
        Query q(m_db, QString::fromUtf16(step.sql));
        q.bind(QStringLiteral(":A"), DbTime::DayStart(range.from)).bind(QStringLiteral(":B"), DbTime::DayEnd(range.to));
        if (!q.exec())
            return OpResult::failure(QString::fromUtf16(step.failure));
    }
    if (!tx.commit())
        return OpResult::failure(Sql::reason(tx.error()));
    return OpResult::success(QStringLiteral("删除数据成功"));
}

OpResult HistoryClearing::clearFile(const QString &databasePath, const ClearingRequest &request)
{
    Database db;
    QString error;
    if (!db.open(databasePath, &error))
        return OpResult::failure(Sql::reason(error));
    const OpResult result = HistoryClearing(db).clear(request);
    // A year of sales leaves a log the size of what was deleted; the file takes it back now.
    Query(db, QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")).exec();
    return result;
}
