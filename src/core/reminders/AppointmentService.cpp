/*
 * Stores and reads appointments in table basyy. listQuery builds a paged select from a filter
 * without touching the database. find loads one row into an Appointment and reads DOCDAT and TIME
 * back with DbTime::fromStored. save checks date and time, then inserts or updates depending on
 * whether uid is 0. remove deletes by uid.
 */
#include "AppointmentService.h"

#include "data/Database.h"
#include "data/DbTime.h"
#include "data/Query.h"

namespace {

// find reads values by position in this order, so a change here must move its indices too.
const QString Columns = QStringLiteral("UID,DOCDAT,TIME,YYKH,YYPSN,YYDSC");

}

AppointmentService::AppointmentService(Database &db) : m_db(db) {}

PagedQuery AppointmentService::listQuery(const AppointmentFilter &f)
{
    // "where 1=1" lets every optional condition start with " and"; with ignoreDates set and no
    // staff, every row is listed.
    QString sql = QStringLiteral("select ") + Columns + QStringLiteral(" from basyy where 1=1");
    QVector<QPair<QString, QVariant>> binds;
    if (!f.ignoreDates) {
        sql += QStringLiteral(" and docdat>=:A and docdat<=:B");
        // The range runs from the start of `from` to the end of `to`, so both days are included
        // whole.
        binds.push_back({QStringLiteral(":A"), DbTime::toStored(DbTime::DayStart(f.from))});
        binds.push_back({QStringLiteral(":B"), DbTime::toStored(DbTime::DayEnd(f.to))});
    }
    // Blanks around the staff name are dropped and the match is exact, not a prefix.
    if (!f.staff.trimmed().isEmpty()) {
        sql += QStringLiteral(" and yypsn=:C");
        binds.push_back({QStringLiteral(":C"), f.staff.trimmed()});
    }
    PagedQuery q(sql, {{QStringLiteral("DOCDAT"), false, false}, {QStringLiteral("TIME"), false, false}},
                 QStringLiteral("UID"));
    for (const auto &[name, value] : binds)
        q.bind(name, value);
    return q;
}

QDateTime AppointmentService::storedTime(const QTime &t)
{
    // Only hour and minute are kept, so seconds are dropped; the date part is the same for every
    // appointment.
    return QDateTime(QDate(1899, 12, 30), QTime(t.hour(), t.minute()));
}

std::optional<Appointment> AppointmentService::find(qlonglong uid) const
{
    Query q(m_db, QStringLiteral("select ") + Columns + QStringLiteral(" from basyy where uid=:A"));
    q.bind(QStringLiteral(":A"), uid);
    if (!q.execFirst())
        return std::nullopt;
    Appointment a;
    a.uid = q.value(0).toLongLong();
    // A stored value that does not convert leaves the optional empty, which save then refuses.
    if (const QDateTime d = DbTime::fromStored(q.value(1)); d.isValid())
        a.date = d.date();
    if (const QDateTime t = DbTime::fromStored(q.value(2)); t.isValid())
        a.time = t.time();
    a.customer = q.value(3).toString();
    a.staff = q.value(4).toString();
    a.description = q.value(5).toString();
    return a;
}

AppointmentService::SaveResult AppointmentService::save(Appointment &a)
{
    // Date is checked before time, so with both missing the refusal names Field::Date.
    if (!a.date || !a.date->isValid())
        return {OpResult::failure(QStringLiteral("预约日期不能为空!")), Field::Date};
    if (!a.time || !a.time->isValid())
        return {OpResult::failure(QStringLiteral("预约时间不能为空!")), Field::Time};
    const bool isNew = a.uid == 0;
    Query q(m_db, isNew ? QStringLiteral("insert into basyy(docdat,time,yykh,yypsn,yydsc) values(:A,:B,:C,:D,:E)")
                        : QStringLiteral("update basyy set docdat=:A,time=:B,yykh=:C,yypsn=:D,yydsc=:E where uid=:F"));
    q.bind(QStringLiteral(":A"), DbTime::DayStart(*a.date))
        .bind(QStringLiteral(":B"), storedTime(*a.time))
        .bind(QStringLiteral(":C"), a.customer)
        .bind(QStringLiteral(":D"), a.staff)
        .bind(QStringLiteral(":E"), a.description);
    // The insert statement has no :F, so the uid is bound only for an update.
    if (!isNew)
        q.bind(QStringLiteral(":F"), a.uid);
    if (!q.exec())
        return {OpResult::failure(Sql::reason(q.error())), Field::None};
    // An update that matched no row means the appointment no longer exists; that is reported
    // instead of being taken as success.
    if (isNew)
        a.uid = q.lastInsertId().toLongLong();
    else if (q.numRowsAffected() == 0)
        return {OpResult::failure(Sql::reason(QStringLiteral("预约编码为【%1】的预约已不存在").arg(a.uid))), Field::None};
    return {OpResult::success(), Field::None};
}

OpResult AppointmentService::remove(qlonglong uid)
{
    Query q(m_db, QStringLiteral("delete from basyy where uid=:A"));
    q.bind(QStringLiteral(":A"), uid);
    // The outcome follows whether the statement ran, not how many rows it removed.
    return OpResult::deletion(QStringLiteral("提醒"), QString::number(uid), q.exec());
}
