#pragma once

#include "data/Money.h"
#include "data/OpResult.h"
#include "data/PagedQuery.h"
#include "data/RecordSet.h"
#include "data/RecordStore.h"

#include <QDate>
#include <QDateTime>
#include <optional>

class Database;

// Which members the member lists show.
struct MemberFilter
{
    enum class Flag { All, Off, On };   // both, only cards without the flag, only cards with it
    QString vipNo;      // prefixes; the operator's % and _ act as wildcards
    QString name;
    QString tel;
    QString fixedTel;
    QString idNo;
    Flag stopped = Flag::Off;
    Flag lost = Flag::Off;
};

// A member's card as the card dialogs show it, read by VIPID (the card number can change).
struct MemberCard
{
    qlonglong vipId = 0;
    QString vipNo;
    QString name;
    QString grade;      // HYDJ
    QString scheme;     // YHFS
    Money balance;      // KNAMT
    Money total;        // LJAMT: total spent
    double points = 0;  // HYJF
    qlonglong purchases = 0;   // LJNUM
};

// One row of BASVIPADUP: stored value that moved outside the counter.
struct Movement
{
    qlonglong vipId = 0;
    QDateTime when;
    Money amount;        // AMT
    Money bonus;         // YHAMT
    Money before;        // BAMT: the balance before, 0 where the writer does not keep it
    QString enteredBy;   // LRPSN
    QString description; // DSC
    QVariant points = {};  // JF: the points a count purchase gave; null for the other movements
};

// Member cards: registration with the opening deposit, editing, deletion and the card states.
class MemberService
{
public:
    explicit MemberService(Database &db);

    // The member columns of the lists, in order; never the password.
    static const QStringList &listColumns();
    // The members the filter lets through, by card number, a page at a time.
    static PagedQuery listQuery(const MemberFilter &filter);
    RecordStore store() const;   // BASVIP keyed by VIPNO

    struct Deposit
    {
        qlonglong vipId = 0;
        Money credited;   // paid × the scheme's ratio: the opening balance
        Money bonus;      // credited − paid
    };
    // Stores a new member and its opening deposit ("开卡充值") together. The balance is what was
    // paid times the deposit ratio of the member's scheme; the card password is kept as a hash
    // (an empty one stays empty: no password).
    OpResult registerMember(Record &member, Money paid, const QString &password, const QString &cashier,
                            Deposit *deposit = nullptr);
    // Stores an edited member; its balance and password are not written from here.
    OpResult updateMember(Record &member);

    // The member row with its deposits, exchanges and counters, together.
    OpResult deleteMember(qlonglong vipId);
    OpResult reportLost(qlonglong vipId);
    OpResult cancelLost(qlonglong vipId);
    OpResult stop(qlonglong vipId);
    OpResult cancelStop(qlonglong vipId);

    // The member with that id as stored now; nothing when it is gone (or the read failed,
    // which `error` then tells).
    std::optional<MemberCard> card(qlonglong vipId, QString *error = nullptr) const;
    // The member whose card number is exactly this one.
    std::optional<MemberCard> cardByNumber(const QString &vipNo) const;
    // The same for an operation about to write: nothing, and what to tell, when the member is
    // gone or cannot be read.
    std::optional<MemberCard> cardFor(qlonglong vipId, OpResult *refusal) const;
    // Writes a movement row; false with the operator's text in *error.
    bool writeMovement(const Movement &m, QString *error);
    // What a card dialog says when the member it was opened for has been deleted meanwhile.
    static QString goneText() { return QStringLiteral("该会员已不存在（可能已被删除），请重新查询"); }
    // The refusal of a deposit or recharge under a scheme whose ratio is 0 or empty.
    static QString unusableRatioText(const QString &scheme)
    {
        return QStringLiteral("优惠方式【%1】的存款比率必须大于0，请先在“会员卡设置”中修改").arg(scheme);
    }

    // The stored card password (a hash, or empty for none).
    QString storedPassword(qlonglong vipId) const;
    static bool passwordMatches(const QString &stored, const QString &typed);

    // Members whose card number or name begins with the text, at most `limit`, card numbers
    // first: what a member box offers while the operator types. Columns VIPID, VIPNO, VIPNAME,
    // TEL, ISSTOP.
    RecordSet suggestions(const QString &text, int limit = 50) const;

    // The body of the opening-deposit receipt.
    static QByteArray depositReceiptBody(const QString &vipNo, const QString &name, const QString &scheme,
                                         const QString &grade, const std::optional<QDate> &expiry, Money paid);

private:
    OpResult setFlag(qlonglong vipId, const char *column, bool on, const QString &alreadyText,
                     const QString &doneText);
    Database &m_db;
};
