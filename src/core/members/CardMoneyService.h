#pragma once

#include "MemberService.h"
#include "data/Money.h"
#include "data/OpResult.h"

#include <QByteArray>

class Database;

// Stored value moved outside the counter: a recharge at the scheme's deposit ratio, a transfer
// to another card, and the card replacement that keeps everything but the number and the
// password. Each is one transaction that reads the members by VIPID as they are stored at that
// moment, writes the movement rows of BASVIPADUP and the balances together, or nothing.
class CardMoneyService
{
public:
    explicit CardMoneyService(Database &db);

    // The deposit ratio a recharge uses: the scheme's CKBL (a null one reads as 0), or 1 when
    // the member's scheme is not in the scheme table.
    struct Ratio
    {
        double value = 1;
        bool found = false;
        // What the recharge dialog's "优惠方式" box shows: "实际款=所付存款 * 1.5".
        QString text() const;
        bool usable() const { return value > 0; }
    };
    Ratio rechargeRatio(const QString &scheme) const;

    struct Recharge
    {
        MemberCard before;   // the member as stored before the credit
        QString ratioText;
        Money paid;
        Money credited;      // paid × ratio; the bonus is credited − paid
    };
    // The member pays `paid` (zero and negative amounts are allowed: a correction) and the card
    // is credited with paid × ratio, with a "会员充值" movement row. "充值成功" on success.
    OpResult recharge(qlonglong vipId, Money paid, const QString &cashier, Recharge *done = nullptr);
    // The body of "cz.txt".
    static QByteArray rechargeReceiptBody(const Recharge &r);

    // Moves `amount` from one card to another, with a movement row on each side (LRPSN "1"). The
    // giving card may go below zero. "转账成功！" on success.
    OpResult transfer(qlonglong fromVipId, qlonglong toVipId, Money amount);

    // A new card number and password for the member; the old password must be the stored one.
    // An empty new password means none. "换卡成功！" on success.
    OpResult replaceCard(qlonglong vipId, const QString &newNumber, const QString &oldPassword,
                         const QString &newPassword, const QString &confirmation);

private:
    Database &m_db;
};
