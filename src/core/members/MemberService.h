#pragma once

#include "data/Money.h"
#include "data/OpResult.h"
#include "data/PagedQuery.h"
#include "data/RecordSet.h"
#include "data/RecordStore.h"

#include <QDate>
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
