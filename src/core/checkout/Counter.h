#pragma once

#include "data/Money.h"
#include "data/PagedQuery.h"
#include "data/RecordSet.h"

#include <optional>

class Database;

// The member put on the counter, as the panel shows it and the sale dialog copies it.
struct CounterMember
{
    qlonglong vipId = 0;    // 0: nobody on the counter (a walk-in customer)
    QString vipNo;
    QString name;
    QString grade;
    QString scheme;
    Money balance;
    Money total;            // 累计消费
    qlonglong purchases = 0;
    bool stopped = false;
    QString tel;
    QString addr;
    QString other;
    double serviceRate = 1;
    double goodsRate = 1;
    double points = 0;

    bool present() const { return !vipNo.trimmed().isEmpty(); }
    static CounterMember fromRow(const RecordSet &rows, int row);
};

// Finding members at the counter and their sales.
class CounterService
{
public:
    explicit CounterService(Database &db);

    // Active members whose card number or name begins with the text (never their passwords,
    // which the password gate reads when it needs them) (the operator's % and _ are
    // wildcards), with their grade's two rates, by card number. Stopped members and members
    // whose grade is not in the grade table are never found. Two searches, one on each index;
    // an empty text lists every member.
    static PagedQuery lookupQuery(const QString &text);
    // The first `limit` members of the lookup: the counter asks for two to tell one from many.
    // `error` is set when the statement failed.
    RecordSet lookup(const QString &text, int limit, QString *error = nullptr) const;
    // The member with that id as the panel shows it, if it would still be found.
    std::optional<CounterMember> member(qlonglong vipId, QString *error = nullptr) const;
    // The member's sales, newest first (none for vipId 0).
    static PagedQuery memberSalesQuery(qlonglong vipId);
    RecordSet saleLines(const QString &tradeNo) const;
    // Every sale header, newest first, with its member's card and name: where a walk-in sale
    // is picked for a return or a reprint.
    static PagedQuery recentSalesQuery();

private:
    Database &m_db;
};
