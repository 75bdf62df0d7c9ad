/*
 * Keeps member cards in basvip. It builds the paged list query from a filter, registers a member
 * together with its opening-deposit movement inside one Transaction, edits and deletes members,
 * switches the lost and stopped flags, and reads cards by id or by number. registerMember gets the
 * scheme's deposit ratio from GradeService and writes the basvipadup row through writeMovement.
 * Passwords pass through PasswordHash. The deposit receipt body is built with ReceiptText and is
 * sent without the framing that ReceiptPrinter adds.
 */
#include "MemberService.h"

#include "GradeService.h"
#include "data/Database.h"
#include "data/DbTime.h"
#include "data/Query.h"
#include "data/Transaction.h"
#include "printing/Receipt.h"
#include "security/PasswordHash.h"

MemberService::MemberService(Database &db) : m_db(db) {}

const QStringList &MemberService::listColumns()
{
    // Built once, on the first call. listQuery joins these names in this order, so the list's
    // column order follows this list.
    static const QStringList columns = {
        QStringLiteral("VIPID"), QStringLiteral("VIPNO"), QStringLiteral("VIPNAME"), QStringLiteral("SEX"),
        QStringLiteral("YHFS"), QStringLiteral("HYDJ"), QStringLiteral("KNAMT"), QStringLiteral("HYJF"),
        QStringLiteral("LJAMT"), QStringLiteral("ISGS"), QStringLiteral("ISSTOP"), QStringLiteral("AUTOSJ"),
        QStringLiteral("ISYXQ"), QStringLiteral("YXDAT"), QStringLiteral("DSC"), QStringLiteral("BIRDAY"),
        QStringLiteral("JSPSN"), QStringLiteral("HYZY"), QStringLiteral("TEL"), QStringLiteral("GDTEL"),
        QStringLiteral("EMAIN"), QStringLiteral("ZJLX"), QStringLiteral("ZJNO"), QStringLiteral("ADDR"),
        QStringLiteral("DSC1"), QStringLiteral("RHDAY"), QStringLiteral("LJNUM")};
    return columns;
}

PagedQuery MemberService::listQuery(const MemberFilter &f)
{
    // The base `where 1=1` lets every condition below be appended as " and …" without tracking
    // which condition comes first.
    QString sql = QStringLiteral("select ") + listColumns().join(u',') + QStringLiteral(" from basvip where 1=1");
    QVector<QPair<QString, QString>> binds;
    // The whole pattern is one bound value: only then can SQLite search the column's index.
    const auto prefix = [&](const QString &text, const char *column, const char *param) {
        if (text.trimmed().isEmpty())
            return;
        sql += QStringLiteral(" and %1 like %2").arg(QString::fromLatin1(column), QString::fromLatin1(param));
        // Example: vipNo " 123 " appends "vipno like :A" and binds "123%". A box left blank or
        // holding only spaces adds no condition.
        binds.push_back({QString::fromLatin1(param), text.trimmed() + u'%'});
    };
    prefix(f.vipNo, "vipno", ":A");
    prefix(f.name, "vipname", ":B");
    prefix(f.tel, "tel", ":C");
    prefix(f.fixedTel, "gdtel", ":D");
    prefix(f.idNo, "zjno", ":E");
    // Without a prefix the list walks the card index in its order and stops at a page; a range
    // over the whole index says so to the planner, whatever its statistics.
    if (binds.isEmpty())
        sql += QStringLiteral(" and vipno >= ''");
    // The default Flag::Off appends isstop=0 (and isgs=0 below), so a default filter hides stopped
    // and lost cards.
    if (f.stopped != MemberFilter::Flag::All)
        sql += f.stopped == MemberFilter::Flag::On ? QStringLiteral(" and isstop=1") : QStringLiteral(" and isstop=0");
    if (f.lost != MemberFilter::Flag::All)
        sql += f.lost == MemberFilter::Flag::On ? QStringLiteral(" and isgs=1") : QStringLiteral(" and isgs=0");
    PagedQuery q(sql, {{QStringLiteral("VIPNO"), false, true}}, QStringLiteral("VIPID"));
    // The binds were collected above and are applied only now, because the PagedQuery can be built
    // only once the SQL text is complete.
    for (const auto &[param, value] : binds)
        q.bind(param, value);
    return q;
}

RecordStore MemberService::store() const
{
    return RecordStore(m_db, QStringLiteral("BASVIP"), QStringLiteral("VIPNO"));
}

OpResult MemberService::registerMember(Record &member, Money paid, const QString &password, const QString &cashier,
                                       Deposit *deposit)
{
    const QString scheme = member.text(QStringLiteral("YHFS"));
    // No ratio means no scheme with that name or a failed read. A ratio of 0 or below is refused
    // too, because the balance is the payment multiplied by it.
    const auto ratio = GradeService(m_db).depositRatio(scheme);
    if (!ratio || !GradeService::usableRatio(*ratio))
        return OpResult::failure(unusableRatioText(scheme));
    const std::optional<Money> creditedOrNone = paid.times(*ratio);
    // Example: paid 100 under ratio 1.2 credits 120 and gives a bonus of 20. If either times or
    // minus yields nothing, the deposit is refused as too large.
    const std::optional<Money> bonus = creditedOrNone ? creditedOrNone->minus(paid) : std::nullopt;
    if (!bonus)
        return OpResult::failure(Money::tooLargeMessage());
    const Money credited = *creditedOrNone;
    member.setValue(QStringLiteral("KNAMT"), QVariant::fromValue(credited));
    // An empty password is stored as an empty PWD, which passwordMatches accepts only against an
    // empty entry. A hash that comes back empty is treated as failure, before any transaction is
    // opened.
    if (password.isEmpty()) {
        member.setValue(QStringLiteral("PWD"), QString());
    } else {
        const QString hash = PasswordHash::hash(password);
        if (hash.isEmpty())
            return OpResult::failure(Sql::reason(QStringLiteral("无法保存密码")));
        member.setValue(QStringLiteral("PWD"), hash);
    }

    Transaction tx(m_db);
    if (!tx.isActive())
        return OpResult::failure(Sql::reason(tx.error()));
    QString error;
    // The save works on a copy whose id is cleared. After the save, row.id carries the new VIPID
    // used by the movement. The caller's record takes the saved row only after commit.
    Record row = member;
    row.id = QVariant();
    if (!store().save(row, &error))
        return OpResult::failure(Sql::reason(error));
    // The opening movement has amount = credited, the bonus, a zero "before" balance and null
    // points. writeMovement's error text has already been through Sql::reason, so it is returned
    // unchanged.
    if (!writeMovement({row.id.toLongLong(), DbTime::now(), credited, *bonus, Money(), cashier, QStringLiteral("开卡充值")},
                       &error))
        return OpResult::failure(error);
    if (!tx.commit())
        return OpResult::failure(Sql::reason(tx.error()));
    member = row;
    if (deposit)
        *deposit = {row.id.toLongLong(), credited, *bonus};
    return OpResult::success();
}

OpResult MemberService::updateMember(Record &member)
{
    Record row;
    row.id = member.id;
    // Every column except KNAMT, PWD and VIPID is copied, so saving an edited member never writes
    // the balance or the password. The id travels in row.id instead.
    for (const QString &c : member.columns())
        if (c != u"KNAMT" && c != u"PWD" && c != u"VIPID")
            row.setValue(c, member.value(c));
    QString error;
    if (!store().save(row, &error))
        return OpResult::failure(Sql::reason(error));
    return OpResult::success();
}

OpResult MemberService::deleteMember(qlonglong vipId)
{
    Transaction tx(m_db);
    if (!tx.isActive())
        return OpResult::failure(Sql::reason(tx.error()));
    // The movement, count and use rows go before the member row, all in one transaction. The first
    // statement that fails returns before commit.
    for (const char *sql : {"delete from basvipadup where vipid=:A", "delete from basvipcnt where vipid=:A",
                            "delete from basvipuse where vipid=:A", "delete from basvip where vipid=:A"}) {
        Query q(m_db, QString::fromLatin1(sql));
        q.bind(QStringLiteral(":A"), vipId);
        if (!q.exec())
            return OpResult::failure(Sql::reason(q.error()));
    }
    if (!tx.commit())
        return OpResult::failure(Sql::reason(tx.error()));
    return OpResult::success(QStringLiteral("删除成功"));
}

// If the flag already holds the requested value, this returns alreadyText and writes nothing. The
// column name is formatted into the SQL text because a name cannot be bound. It comes from the
// four fixed literals of the callers below.
OpResult MemberService::setFlag(qlonglong vipId, const char *column, bool on, const QString &alreadyText,
                                const QString &doneText)
{
    const QString col = QString::fromLatin1(column);
    Query check(m_db, QStringLiteral("select 1 from basvip where %1 = :B and vipid=:A").arg(col));
    check.bind(QStringLiteral(":A"), vipId).bind(QStringLiteral(":B"), on);
    if (check.execFirst())
        return OpResult::failure(alreadyText);
    Query update(m_db, QStringLiteral("update basvip set %1=:B where vipid=:A").arg(col));
    update.bind(QStringLiteral(":A"), vipId).bind(QStringLiteral(":B"), on);
    if (!update.exec())
        return OpResult::failure(Sql::reason(update.error()));
    return OpResult::success(doneText);
}

OpResult MemberService::reportLost(qlonglong vipId)
{
    return setFlag(vipId, "isgs", true, QStringLiteral("该卡再此之前已挂失"), QStringLiteral("挂失成功"));
}

OpResult MemberService::cancelLost(qlonglong vipId)
{
    return setFlag(vipId, "isgs", false, QStringLiteral("该卡未被挂失，取消挂失失败"), QStringLiteral("取消挂失成功"));
}

OpResult MemberService::stop(qlonglong vipId)
{
    return setFlag(vipId, "isstop", true, QStringLiteral("该卡再此之前已终止"), QStringLiteral("终止成功"));
}

OpResult MemberService::cancelStop(qlonglong vipId)
{
    return setFlag(vipId, "isstop", false, QStringLiteral("该卡未被终止，取消终止失败"), QStringLiteral("取消终止成功"));
}

namespace {

// readCard reads these columns by position 0 to 8, so their order must stay in step with it.
const char *const CardColumns = "select vipid,vipno,vipname,hydj,yhfs,knamt,ljamt,hyjf,ljnum from basvip";

// Returns nothing both when no row matches and when the read fails. Only a failure fills *error,
// and cardFor relies on that to tell a deleted member from a read error.
std::optional<MemberCard> readCard(Query &q, QString *error)
{
    if (!q.execFirst()) {
        if (q.failed() && error)
            *error = q.error();
        return std::nullopt;
    }
    MemberCard c;
    c.vipId = q.value(0).toLongLong();
    c.vipNo = q.value(1).toString();
    c.name = q.value(2).toString();
    c.grade = q.value(3).toString();
    c.scheme = q.value(4).toString();
    c.balance = Money::fromStored(q.value(5));
    c.total = Money::fromStored(q.value(6));
    c.points = q.value(7).toDouble();
    c.purchases = q.value(8).toLongLong();
    return c;
}

}

std::optional<MemberCard> MemberService::card(qlonglong vipId, QString *error) const
{
    Query q(m_db, QString::fromLatin1(CardColumns) + QStringLiteral(" where vipid=:A"));
    q.bind(QStringLiteral(":A"), vipId);
    return readCard(q, error);
}

std::optional<MemberCard> MemberService::cardByNumber(const QString &vipNo) const
{
    // An empty number returns nothing without querying.
    if (vipNo.isEmpty())
        return std::nullopt;
    Query q(m_db, QString::fromLatin1(CardColumns) + QStringLiteral(" where vipno=:A"));
    q.bind(QStringLiteral(":A"), vipNo);
    return readCard(q, nullptr);
}

// refusal must point to an OpResult, because it is written whenever the card is missing. An empty
// error picks goneText, anything else goes through Sql::reason.
std::optional<MemberCard> MemberService::cardFor(qlonglong vipId, OpResult *refusal) const
{
    QString error;
    std::optional<MemberCard> c = card(vipId, &error);
    if (!c)
        *refusal = OpResult::failure(error.isEmpty() ? goneText() : Sql::reason(error));
    return c;
}

bool MemberService::writeMovement(const Movement &m, QString *error)
{
    // All eight columns are bound. points stays a null QVariant for movements other than count
    // purchases. error must be non-null, because it is written on failure.
    Query q(m_db, QStringLiteral("insert into basvipadup(vipid,docdat,amt,yhamt,lrpsn,dsc,bamt,jf)values(:A,:B,:C,:D,:E,:F,:G,:H)"));
    q.bind(QStringLiteral(":A"), m.vipId)
        .bind(QStringLiteral(":B"), m.when)
        .bind(QStringLiteral(":C"), m.amount)
        .bind(QStringLiteral(":D"), m.bonus)
        .bind(QStringLiteral(":E"), m.enteredBy)
        .bind(QStringLiteral(":F"), m.description)
        .bind(QStringLiteral(":G"), m.before)
        .bind(QStringLiteral(":H"), m.points);
    if (q.exec())
        return true;
    *error = Sql::reason(q.error());
    return false;
}

QString MemberService::storedPassword(qlonglong vipId) const
{
    Query q(m_db, QStringLiteral("select pwd from basvip where vipid=:A"));
    q.bind(QStringLiteral(":A"), vipId);
    // Empty when the member has no password, and also when the member is missing or the read
    // fails.
    return q.execFirst() ? q.value(0).toString() : QString();
}

// A member without a stored hash is matched only by an empty entry. Otherwise PasswordHash::verify
// decides.
bool MemberService::passwordMatches(const QString &stored, const QString &typed)
{
    if (stored.isEmpty())
        return typed.isEmpty();
    return PasswordHash::verify(stored, typed);
}

RecordSet MemberService::suggestions(const QString &text, int limit) const
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return {};
    // Each half walks its own index and stops at the limit.
    Query q(m_db, QStringLiteral("select * from (select vipid as VIPID,vipno as VIPNO,vipname as VIPNAME,tel as TEL,"
                                 "isstop as ISSTOP,0 as K from basvip where vipno like :A order by vipno limit :L) union all "
                                 "select * from (select vipid,vipno,vipname,tel,isstop,1 from basvip where vipname like :B"
                                 " and not (vipno like :C) order by vipname limit :M) order by K limit :N"));
    q.bind(QStringLiteral(":A"), t + u'%')
        .bind(QStringLiteral(":B"), t + u'%')
        .bind(QStringLiteral(":C"), t + u'%')
        .bind(QStringLiteral(":L"), limit)
        .bind(QStringLiteral(":M"), limit)
        .bind(QStringLiteral(":N"), limit);
    return q.fetch();
}

QByteArray MemberService::depositReceiptBody(const QString &vipNo, const QString &name, const QString &scheme,
                                             const QString &grade, const std::optional<QDate> &expiry, Money paid)
{
    // The receipt body sits between two 32-dash rules. The member fields end in CRLF, while the
    // rules and the amount end in LF. The expiry line appears only when an expiry is given.
    const QString rule(32, u'-');
    ReceiptText r;
    r.lf(rule);
    r.crlf(QStringLiteral("会员卡号 : ") + vipNo);
    r.crlf(QStringLiteral("会员名称 : ") + name);
    r.crlf(QStringLiteral("优惠方式 : ") + scheme);
    r.crlf(QStringLiteral("会员等级 : ") + grade);
    if (expiry)
        r.crlf(QStringLiteral("卡有效期 : ") + expiry->toString(QStringLiteral("yyyy-MM-dd")));
    r.lf(rule);
    r.lf(QStringLiteral("本次充值金额：") + paid.toShortString() + QStringLiteral("元"));
    return r.bytes();
}
