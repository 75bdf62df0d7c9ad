/*
 * Moves stored value on member cards. recharge and transfer each open a Transaction, read the
 * members through MemberService::cardFor inside it, check that the Money sums fit before writing,
 * then write BASVIPADUP movement rows and the balance updates and commit; any return before the
 * commit leaves the transaction uncommitted. replaceCard runs without one and instead makes its
 * update conditional on the password it read.
 */
#include "CardMoneyService.h"

#include "data/Database.h"
#include "data/DbTime.h"
#include "data/Query.h"
#include "data/Transaction.h"
#include "printing/Receipt.h"
#include "security/PasswordHash.h"

#include <cmath>

CardMoneyService::CardMoneyService(Database &db) : m_db(db) {}

QString CardMoneyService::Ratio::text() const
{
    // Two decimals, rounded half away from zero, written as short as they go: 1.5, 1.13, 1.
    const double twoPlaces = std::round(value * 100.0) / 100.0;
    // Example: a ratio of 1.125 gives 112.5, rounded to 113, so the text ends in 1.13.
    return QStringLiteral("实际款=所付存款 * ") + Money::fromDouble(twoPlaces).toShortString();
}

CardMoneyService::Ratio CardMoneyService::rechargeRatio(const QString &scheme) const
{
    Ratio r;
    Query q(m_db, QStringLiteral("select ckbl from b02 where YHNAME=:A"));
    q.bind(QStringLiteral(":A"), scheme);
    if (q.execFirst()) {
        r.found = true;
        // A null CKBL reads as 0, which usable() refuses; a scheme with no row keeps the value 1.
        r.value = q.value(0).isNull() ? 0.0 : q.value(0).toDouble();
    }
    return r;
}

namespace {

// Adds to a card's balance; false when the member row is gone.
bool credit(Database &db, qlonglong vipId, Money amount, QString *error)
{
    Query q(db, QStringLiteral("update basvip set knamt=knamt+:A where vipid=:B"));
    q.bind(QStringLiteral(":A"), amount).bind(QStringLiteral(":B"), vipId);
    if (!q.exec()) {
        *error = Sql::reason(q.error());
        return false;
    }
    // No row matched: the member was deleted after it was read.
    if (q.numRowsAffected() != 1) {
        *error = MemberService::goneText();
        return false;
    }
    return true;
}

}

OpResult CardMoneyService::recharge(qlonglong vipId, Money paid, const QString &cashier, Recharge *done)
{
    Transaction tx(m_db);
    if (!tx.isActive())
        return OpResult::failure(Sql::reason(tx.error()));
    MemberService members(m_db);
    OpResult refusal;
    const std::optional<MemberCard> member = members.cardFor(vipId, &refusal);
    if (!member)
        return refusal;
    const Ratio ratio = rechargeRatio(member->scheme);
    if (!ratio.usable())
        return OpResult::failure(MemberService::unusableRatioText(member->scheme));
    // Example: paid 100 at ratio 1.5 credits 150 with a bonus of 50; paid -100 credits -150 with a
    // bonus of -50. An empty result means the figure does not fit in Money.
    const std::optional<Money> credited = paid.times(ratio.value);
    const std::optional<Money> bonus = credited ? credited->minus(paid) : std::nullopt;
    // The new balance is only checked for size here; the addition itself is done in SQL by
    // credit().
    if (!bonus || !member->balance.plus(*credited))
        return OpResult::failure(Money::tooLargeMessage());

    QString error;
    // The movement row records the balance before the credit.
    if (!members.writeMovement({vipId, DbTime::now(), paid, *bonus, member->balance, cashier, QStringLiteral("会员充值")}, &error))
        return OpResult::failure(error);
    if (!credit(m_db, vipId, *credited, &error))
        return OpResult::failure(error);
    if (!tx.commit())
        return OpResult::failure(Sql::reason(tx.error()));
    // Filled only after the commit succeeded.
    if (done)
        *done = {*member, ratio.text(), paid, *credited};
    return OpResult::success(QStringLiteral("充值成功"));
}

QByteArray CardMoneyService::rechargeReceiptBody(const Recharge &r)
{
    const QString rule(32, u'-');
    ReceiptText t;
    t.lf(rule);
    t.crlf(QStringLiteral("会员卡号 : ") + r.before.vipNo);
    t.lf(QStringLiteral("会员名称 : ") + r.before.name);
    t.crlf(QString());
    t.crlf(QStringLiteral("优惠方式 : ") + r.ratioText);
    t.crlf(QStringLiteral("充前余额 : ") + r.before.balance.toShortString());
    t.crlf(QStringLiteral("累计消费 : ") + r.before.total.toShortString());
    t.crlf(QStringLiteral("交费金额 : ") + r.paid.toShortString());
    t.crlf(QStringLiteral("充值金额 : ") + r.credited.toShortString());
    // The footer follows the last rule on the same line end.
    t.text(rule);
    return t.bytes();
}

OpResult CardMoneyService::transfer(qlonglong fromVipId, qlonglong toVipId, Money amount)
{
    // These checks need no database, so they come before the transaction.
    if (toVipId == 0)
        return OpResult::failure(QStringLiteral("请选择转入会员卡"));
    if (toVipId == fromVipId)
        return OpResult::failure(QStringLiteral("不允许做同一张卡的转换"));
    if (amount <= Money())
        return OpResult::failure(QStringLiteral("转账金额必须大于0"));

    Transaction tx(m_db);
    if (!tx.isActive())
        return OpResult::failure(Sql::reason(tx.error()));
    MemberService members(m_db);
    OpResult refusal;
    const std::optional<MemberCard> from = members.cardFor(fromVipId, &refusal);
    // The second lookup is skipped when the first fails, so refusal holds the first member's
    // reason.
    const std::optional<MemberCard> to = from ? members.cardFor(toVipId, &refusal) : std::nullopt;
    if (!from || !to)
        return refusal;
    if (!to->balance.plus(amount) || !from->balance.minus(amount))
        return OpResult::failure(Money::tooLargeMessage());

    const QDateTime now = DbTime::now();
    // Both movement rows carry "1" in the field where a recharge puts the cashier.
    const QString transferRows = QStringLiteral("1");
    QString error;
    // Receiver credited, both rows written, giver debited; the first failure stops the chain and
    // returns with the transaction uncommitted.
    if (!credit(m_db, toVipId, amount, &error)
        || !members.writeMovement({toVipId, now, amount, Money(), to->balance, transferRows,
                                   QStringLiteral("由卡号【") + from->vipNo + QStringLiteral("】转入")},
                                  &error)
        || !members.writeMovement({fromVipId, now, -amount, Money(), from->balance, transferRows,
                                   QStringLiteral("转入卡号为【") + to->vipNo + QStringLiteral("】")},
                                  &error)
        || !credit(m_db, fromVipId, -amount, &error))
        return OpResult::failure(error);
    if (!tx.commit())
        return OpResult::failure(Sql::reason(tx.error()));
    return OpResult::success(QStringLiteral("转账成功！"));
}

OpResult CardMoneyService::replaceCard(qlonglong vipId, const QString &newNumber, const QString &oldPassword,
                                       const QString &newPassword, const QString &confirmation)
{
    const QString number = newNumber.trimmed();
    if (number.isEmpty())
        return OpResult::failure(QStringLiteral("新卡卡号不允许为空"));
    // Checked again after a failed update, so a number taken meanwhile reports as taken rather
    // than as the engine's error.
    const auto numberTaken = [&] {
        Query q(m_db, QStringLiteral("select 1 from basvip where vipno=:A"));
        q.bind(QStringLiteral(":A"), number);
        return q.execFirst();
    };
    const QString taken = QStringLiteral("新卡号【") + number + QStringLiteral("】已存在");
    if (numberTaken())
        return OpResult::failure(taken);

    Query pwd(m_db, QStringLiteral("select pwd from basvip where vipid=:A"));
    pwd.bind(QStringLiteral(":A"), vipId);
    if (!pwd.execFirst())
        return OpResult::failure(pwd.failed() ? Sql::reason(pwd.error()) : MemberService::goneText());
    const QString stored = pwd.value(0).toString();
    // Releases the read before the update runs.
    pwd.raw().finish();
    if (!MemberService::passwordMatches(stored, oldPassword))
        return OpResult::failure(QStringLiteral("旧卡密码错误！"));
    if (newPassword != confirmation)
        return OpResult::failure(QStringLiteral("新卡密码与确认密码不符！"));

    // Hashing takes a moment on purpose: it is done before the write, so the file is never
    // held meanwhile.
    const QString hash = newPassword.isEmpty() ? QString() : PasswordHash::hash(newPassword);
    // A non-empty password that yields no hash is refused rather than stored empty.
    if (!newPassword.isEmpty() && hash.isEmpty())
        return OpResult::failure(Sql::reason(QStringLiteral("无法保存密码")));
    // The password checked above must still be the stored one when the card changes.
    Query update(m_db, QStringLiteral("update basvip set vipno=:A,pwd=:B where vipid=:C and coalesce(pwd,'')=:D"));
    // A null stored password was read as an empty string, which coalesce(pwd,'') matches.
    update.bind(QStringLiteral(":A"), number)
        .bind(QStringLiteral(":B"), hash)
        .bind(QStringLiteral(":C"), vipId)
        .bind(QStringLiteral(":D"), stored);
    if (!update.exec())
        return OpResult::failure(numberTaken() ? taken : Sql::reason(update.error()));
    if (update.numRowsAffected() != 1)
        return OpResult::failure(MemberService(m_db).card(vipId) ? QStringLiteral("旧卡密码错误！") : MemberService::goneText());
    return OpResult::success(QStringLiteral("换卡成功！"));
}
