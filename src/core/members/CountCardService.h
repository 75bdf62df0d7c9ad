#pragma once

#include "MemberService.h"
#include "data/Money.h"
#include "data/OpResult.h"
#include "data/RecordSet.h"

#include <QByteArray>
#include <QVector>
#include <optional>

class Database;

// One service line of a count recharge, as the line dialog accepted it.
struct CountLine
{
    qlonglong pluId = 0;
    QString code;        // PLUNO
    QString name;        // PLUNAME
    int count = 0;       // uses bought
    Money amount;        // paid for the line
    double points = 0;   // amount ÷ the points factor of the line dialog
};

// Prepaid uses of services (计次): the member buys counts of service products, pays for them
// (a "计次卡充值" movement row) and earns points on the total.
class CountCardService
{
public:
    explicit CountCardService(Database &db);

    // The service products (category "服务类"): PLUID, PLUNO, PLUNAME, by code.
    RecordSet services() const;
    // The member's count rows with their service: PLUNO, PLUNAME, NUM, AMT, DOCDAT, UID; the
    // most uses left first.
    RecordSet balances(qlonglong vipId) const;

    // What the line dialog holds when its "添    加" is pressed.
    struct Entry
    {
        QString code;
        int count = 0;
        Money amount;
        double factor = 1;   // 积分系数: the amount that earns one point
    };
    // Checks an entry and makes the line: the service is the one whose code is in the box now.
    // Editing a line keeps its service (`kept`).
    OpResult makeLine(const Entry &entry, CountLine *line, const CountLine *kept = nullptr) const;

    struct Saved
    {
        MemberCard member;
        Money total;
        double points = 0;   // added to HYJF
    };
    // One BASVIPJC row per line (never merged with rows the member holds), the payment as one
    // movement row, and the points on the total: whole unless decimal points are on.
    OpResult recharge(qlonglong vipId, const QVector<CountLine> &lines, const QString &cashier, bool decimalPoints,
                      Saved *saved = nullptr);
    // The body of "jccz.txt": code, count and amount end at printer columns 17, 22 and 31.
    static QByteArray receiptBody(const QString &vipNo, const QString &name, const QVector<CountLine> &lines,
                                  Money total);

private:
    Database &m_db;
};
