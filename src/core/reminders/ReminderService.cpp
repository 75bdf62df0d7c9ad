/*
 * Reads and writes event reminders in table sjtx. listQuery turns a ReminderFilter into a paged
 * statement: a plain filtered select, or, for dueOnly, the union built by ReminderTime::dueSelects
 * with the filter's conditions appended to each part. find maps one row into a Reminder and parses
 * TXTIM by the kind stored in TXFS. save inserts a new reminder only through a select on basvip,
 * or updates a stored one, and stamps DOCDAT. memberByCard goes through MemberService.
 */
#include "ReminderService.h"

#include "data/Database.h"
#include "data/DbTime.h"
#include "data/Query.h"
#include "members/MemberService.h"

namespace {

// find reads by position in this order (TXTIM at 3, TXFS at 6), so its indices must follow any
// change here.
const QString Columns = QStringLiteral("UID,VIPNO,VIPNAME,TXTIM,TXZT,TXNR,TXFS,LXJG,DOCDAT");

bool isState(const QString &s)
{
    // Only these two exact texts filter by state; any other value, the empty one included, leaves
    // TXZT unconstrained.
    return s == ReminderService::notContacted() || s == ReminderService::contacted();
}

}

ReminderService::ReminderService(Database &db) : m_db(db) {}

PagedQuery ReminderService::listQuery(const ReminderFilter &f, const QDate &today)
{
    QVector<QPair<QString, QVariant>> binds;
    QString sql;
    // Prefixes are bound whole (text + "%"), so that the card and name indexes serve them.
    if (!f.dueOnly) {
        sql = QStringLiteral("select ") + Columns + QStringLiteral(" from sjtx where vipno like :A");
        // The card prefix is always bound and not trimmed: an empty card gives "%", which matches
        // every non-null VIPNO.
        binds.push_back({QStringLiteral(":A"), f.card + u'%'});
        if (!f.name.trimmed().isEmpty()) {
            sql += QStringLiteral(" and vipname like :B");
            // The name is tested after trimming but bound as typed, followed by "%".
            binds.push_back({QStringLiteral(":B"), f.name + u'%'});
        }
        if (isState(f.state)) {
            sql += QStringLiteral(" and txzt=:C");
            binds.push_back({QStringLiteral(":C"), f.state});
        }
        if (f.kind) {
            sql += QStringLiteral(" and txfs=:D");
            // The kind is compared by its stored text, for example "每周提醒" for Weekly.
            binds.push_back({QStringLiteral(":D"), ReminderTime::kindText(*f.kind)});
        }
    } else {
        // extra is appended to every part of the union, so its :A..:C are shared by all parts,
        // while each part gets its own :Fn and :Tn.
        QString extra;
        if (!f.card.trimmed().isEmpty()) {
            extra += QStringLiteral(" and VIPNO like :A");
            binds.push_back({QStringLiteral(":A"), f.card.trimmed() + u'%'});
        }
        if (!f.name.trimmed().isEmpty()) {
            extra += QStringLiteral(" and VIPNAME like :B");
            binds.push_back({QStringLiteral(":B"), f.name.trimmed() + u'%'});
        }
        if (isState(f.state)) {
            extra += QStringLiteral(" and TXZT=:C");
            binds.push_back({QStringLiteral(":C"), f.state});
        }
        // An empty list makes dueSelects build every kind's part; with a kind set, only that part
        // is built.
        QVector<ReminderKind> kinds;
        if (f.kind)
            kinds << *f.kind;
        sql = ReminderTime::dueSelects(today, Columns, QStringLiteral("sjtx"), QString(), extra, kinds, binds);
    }
    PagedQuery q(sql, {}, QStringLiteral("UID"));
    for (const auto &[name, value] : binds)
        q.bind(name, value);
    return q;
}

std::optional<ReminderService::Member> ReminderService::memberByCard(const QString &card) const
{
    // The lookup uses the trimmed text, and the result holds the card and name as MemberService
    // returned them.
    const std::optional<MemberCard> found = MemberService(m_db).cardByNumber(card.trimmed());
    if (!found)
        return std::nullopt;
    return Member{found->vipNo, found->name};
}

std::optional<Reminder> ReminderService::find(qlonglong uid) const
{
    Query q(m_db, QStringLiteral("select ") + Columns + QStringLiteral(" from sjtx where uid=:A"));
    q.bind(QStringLiteral(":A"), uid);
    if (!q.execFirst())
        return std::nullopt;
    Reminder r;
    r.uid = q.value(0).toLongLong();
    r.vipNo = q.value(1).toString();
    r.vipName = q.value(2).toString();
    r.state = q.value(4).toString();
    r.content = q.value(5).toString();
    r.result = q.value(7).toString();
    r.entered = DbTime::fromStored(q.value(8));
    // A kind no one can choose is shown as the first, with what can be read of its time.
    const ReminderKind kind = ReminderTime::kindFromText(q.value(6).toString()).value_or(ReminderKind::Once);
    // Parsed against a default ReminderTime, so parts that cannot be read take its defaults: no
    // date, day 1, month 1, no weekdays.
    r.time = ReminderTime::parse(kind, q.value(3).toString());
    return r;
}

ReminderService::SaveResult ReminderService::save(Reminder &r, const QDateTime &now)
{
    // Card is checked before time. A time that fails isValid, such as a monthly day of 32, is
    // refused with no field named.
    if (r.vipNo.trimmed().isEmpty())
        return {OpResult::failure(QStringLiteral("会员卡号不能为空!")), Field::Card};
    if (!r.time.isValid())
        return {OpResult::failure(QStringLiteral("提醒时间无效")), Field::None};

    if (r.uid == 0) {
        // The card is looked up in the same statement: a card that names no member writes
        // nothing, and the name stored is always that card's member's.
        Query q(m_db, QStringLiteral("insert into sjtx(vipno,vipname,txfs,txtim,txnr,txzt,lxjg,docdat)"
                                     " select vipno,vipname,:A,:B,:C,:D,:E,:F from basvip where vipno=:G"));
        // Every new reminder starts as notContacted, whatever r.state held.
        q.bind(QStringLiteral(":A"), ReminderTime::kindText(r.time.kind))
            .bind(QStringLiteral(":B"), r.time.text())
            .bind(QStringLiteral(":C"), r.content)
            .bind(QStringLiteral(":D"), notContacted())
            .bind(QStringLiteral(":E"), r.result)
            .bind(QStringLiteral(":F"), now)
            .bind(QStringLiteral(":G"), r.vipNo.trimmed());
        if (!q.exec())
            return {OpResult::failure(Sql::reason(q.error())), Field::None};
        // Zero rows inserted means the select found no member with that card; the statement itself
        // did not fail.
        if (q.numRowsAffected() == 0)
            return {OpResult::failure(QStringLiteral("卡号不存在")), Field::Card};
        // uid and state are written back only after a successful insert, so after a refusal the
        // reminder keeps uid 0 and can be saved again.
        r.uid = q.lastInsertId().toLongLong();
        r.state = notContacted();
    } else {
        // The card of a stored reminder is not changed here. Its name follows the member while
        // the card still names one; a reminder whose card has gone can still be marked.
        const QString state = r.state == notContacted() ? notContacted() : contacted();
        // The subquery is correlated on sjtx.vipno, so each edit refreshes the name from basvip;
        // coalesce keeps the stored name when no member matches.
        Query q(m_db, QStringLiteral("update sjtx set vipname=coalesce((select m.vipname from basvip m"
                                     " where m.vipno=sjtx.vipno),vipname),txfs=:A,txtim=:B,txnr=:C,txzt=:D,lxjg=:E,"
                                     "docdat=:F where uid=:G"));
        q.bind(QStringLiteral(":A"), ReminderTime::kindText(r.time.kind))
            .bind(QStringLiteral(":B"), r.time.text())
            .bind(QStringLiteral(":C"), r.content)
            .bind(QStringLiteral(":D"), state)
            .bind(QStringLiteral(":E"), r.result)
            .bind(QStringLiteral(":F"), now)
            .bind(QStringLiteral(":G"), r.uid);
        if (!q.exec())
            return {OpResult::failure(Sql::reason(q.error())), Field::None};
        // Zero rows means no reminder with that uid remains; the message is then passed through
        // Sql::reason like an engine error.
        if (q.numRowsAffected() == 0)
            return {OpResult::failure(Sql::reason(QStringLiteral("提醒编码为【%1】的提醒已不存在").arg(r.uid))), Field::None};
        r.state = state;
    }
    // entered takes `now` only on success, matching the DOCDAT just written.
    r.entered = now;
    return {OpResult::success(), Field::None};
}

OpResult ReminderService::remove(qlonglong uid)
{
    Query q(m_db, QStringLiteral("delete from sjtx where uid=:A"));
    q.bind(QStringLiteral(":A"), uid);
    // Same wording as AppointmentService::remove; the outcome follows whether the delete ran.
    return OpResult::deletion(QStringLiteral("提醒"), QString::number(uid), q.exec());
}
