#include "AutoReminders.h"

#include "ReminderTime.h"
#include "catalogue/CatalogueService.h"
#include "data/Database.h"
#include "data/DbTime.h"
#include "data/Query.h"

namespace {

RecordSet read(const Database &db, const QString &sql, const QVector<QPair<QString, QVariant>> &binds, QString *error)
{
    Query q(db, sql);
    for (const auto &[name, value] : binds)
        q.bind(name, value);
    RecordSet rows = q.fetch();
    if (q.failed() && error)
        *error = q.error();
    return rows;
}

}

AutoReminders::AutoReminders(const Database &db) : m_db(db) {}

RecordSet AutoReminders::dueReminders(const QDate &today, QString *error) const
{
    QVector<QPair<QString, QVariant>> binds;
    // From the reminders due (by their kind and time index) to their members by card number.
    const QString sql = ReminderTime::dueSelects(
        today,
        QStringLiteral("a.VIPNO as VIPNO,a.VIPNAME as VIPNAME,b.TXFS as TXFS,b.TXTIM as TXTIM,b.TXNR as TXNR,"
                       "a.BIRDAY as BIRDAY,a.TEL as TEL,a.GDTEL as GDTEL,a.EMAIN as EMAIN,a.ADDR as ADDR"),
        QStringLiteral("sjtx b join basvip a on a.vipno=b.vipno"), QStringLiteral("b."), QString(), {}, binds);
    return read(m_db, sql, binds, error);
}

RecordSet AutoReminders::pendingOrders(QString *error) const
{
    // "valid=0" as the partial index of pending headers says it, so that the engine reads that
    // index instead of every sale.
    return read(m_db,
                QStringLiteral("select c.VIPNO as VIPNO,max(c.VIPNAME) as VIPNAME,max(c.TEL) as TEL,a.UID as UID,"
                               "a.CNO as CNO,a.DOCDAT as DOCDAT,sum(b.ABSAMT) as ABSAMT"
                               " from posbf a join posdt b on b.uid=a.uid join basvip c on c.vipid=a.vipid"
                               " where a.valid=0 group by a.uid,c.vipno,a.cno,a.docdat order by a.docdat,a.uid"),
                {}, error);
}

RecordSet AutoReminders::lowStock(QString *error) const
{
    // Services carry no stock: 0 at or below a limit of 0 would list every one of them.
    return read(m_db,
                QStringLiteral("select PLUID,PLUNO,PLUNAME,SPEC,UNIT,SLPRC,KCTX,KCQTY,"
                               "cast(round(CSPRC*KCQTY) as integer) as CSAMT from b05"
                               " where kcqty<=kctx and (dptname is null or dptname<>:A) order by pluno"),
                {{QStringLiteral(":A"), CatalogueService::serviceCategory()}}, error);
}

RecordSet AutoReminders::birthdays(const QDate &today, int daysAhead, QString *error) const
{
    // "MM-dd" of the stored birthday, the expression of the birthday index.
    return read(m_db,
                QStringLiteral("select VIPNO,VIPNAME,BIRDAY,TEL,GDTEL,EMAIN,ADDR from basvip"
                               " where substr(BIRDAY,6,5)=:A order by vipno"),
                {{QStringLiteral(":A"), today.addDays(daysAhead).toString(QStringLiteral("MM-dd"))}}, error);
}

PagedQuery AutoReminders::dormantQuery(const QDateTime &now, int days)
{
    // At least `days` calendar days since the latest sale means no sale from the day after
    // (today - days) on: one look into POSBF(VIPID, DOCDAT) per member, and the list can stop
    // at a page. Whether one who never bought is listed depends only on `days`.
    const int d = qBound(-100000, days, 100000);
    const QDateTime cutoff = DbTime::DayStart(now.date().addDays(1 - d));
    const QString latest = QStringLiteral("(select max(p.DOCDAT) from posbf p where p.VIPID=a.VIPID)");
    QString sql = QStringLiteral("select a.VIPID,a.VIPNO,a.VIPNAME,a.SEX,a.HYDJ,a.YHFS,a.RHDAY,%1 as LASTXFDAY,"
                                 "coalesce(datediff('d',%1,:A),%2) as XFDAY,a.HYJF,a.LJAMT,a.KNAMT,a.LJNUM,a.BIRDAY,"
                                 "a.TEL,a.GDTEL,a.HYZY,a.EMAIN,a.ADDR,a.ZJLX,a.ZJNO,a.ISGS from basvip a"
                                 " where a.ISSTOP=0 and a.KNAMT<>0"
                                 " and not exists (select 1 from posbf p where p.VIPID=a.VIPID and p.DOCDAT>=:B)")
                      .arg(latest)
                      .arg(NeverBought);
    if (d > NeverBought)
        sql += QStringLiteral(" and exists (select 1 from posbf p where p.VIPID=a.VIPID)");
    PagedQuery q(sql, {}, QStringLiteral("VIPID"));
    q.bind(QStringLiteral(":A"), DbTime::toStored(now)).bind(QStringLiteral(":B"), DbTime::toStored(cutoff));
    return q;
}
