#pragma once

#include "Payment.h"
#include "data/Money.h"
#include "data/OpResult.h"

#include <QDateTime>
#include <QMap>
#include <QStringList>
#include <QVector>
#include <optional>

class Database;
struct AppSettings;

// One line of a posted sale as a return sees it: what was sold and what earlier returns took.
struct ReturnLine
{
    int sno = 0;
    qlonglong pluId = 0;
    QString pluNo;
    QString pluName;
    bool service = false;     // "服务类": no stock to put back
    Money price;              // SLPRC
    double rate = 1;          // ZKRAT
    Money unit;               // ABSPRC
    double qty = 0;
    Money amount;             // ABSAMT
    double viprat = 0;        // the product's points factor now (0: earns none)
    double returned = 0;      // units earlier returns took
    Money amountReturned;     // of ABSAMT, positive

    double returnable() const { return qty - returned; }
    Money amountLeft() const { return amount - amountReturned; }
};

// A paid sale that may be returned, with its earlier returns.
struct ReturnSale
{
    QString tradeNo;
    QString cashier;
    QDateTime date;
    qlonglong vipId = -1;     // -1: a walk-in customer
    QString vipNo;
    QString vipName;
    PaySplit paid;            // what the sale took each way
    PaySplit refunded;        // what earlier returns gave back each way, positive
    Money gain;               // YSAMT
    std::optional<double> points;   // JF; unknown on sales posted before it was kept
    double pointsBack = 0;    // what earlier returns took back
    QVector<ReturnLine> lines;

    bool member() const { return vipId != -1; }
    // What each way may still give back.
    PaySplit left() const;
};

// What a return of some units comes to.
struct ReturnFigures
{
    Money amount;             // 退货金额
    double points = 0;        // taken back from the member
    bool completes = false;   // nothing of the sale is left after it
    PaySplit caps;            // each way at most
    PaySplit prefill;         // card first, then bank card, voucher, cash
};

// Consent to a return: the cashier's own group answers for the drawer, or a user of such a
// group typed number and password. Only the service makes one.
class ReturnApproval
{
public:
    bool valid() const { return m_valid; }
    // Empty when the cashier approved the return.
    QString approver() const { return m_approver; }

private:
    friend class SaleReturnService;
    bool m_valid = false;
    QString m_approver;
};

struct ReturnRequest
{
    QString tradeNo;              // the sale returned
    QMap<int, double> units;      // by line number
    QString reason;
    PaySplit refund;              // ignored for the return that completes the sale
    bool allowNegativePoints = false;
    QString cashier;
    QDateTime date = QDateTime::currentDateTime();
};

// Returns of posted sales: all or some units back, paid back the ways the sale was paid, with
// balance, totals, points, stock and commissions reversed in one transaction.
class SaleReturnService
{
public:
    SaleReturnService(Database &db, const AppSettings &settings, const QString &iniPath);

    // 质量问题, 顾客不满意, 收银错误, 其他.
    static QStringList reasons();
    // The right of those who answer for the drawer.
    static QString approvingRight();

    // The sale as a return sees it, or the refusal why it cannot be returned.
    std::optional<ReturnSale> load(const QString &tradeNo, QString *refusal) const;
    ReturnFigures figures(const ReturnSale &sale, const QMap<int, double> &units) const;
    // A quantity typed for a line: whole, 0 up to what is returnable (all of a fraction left).
    static bool unitsAllowed(double units, double returnable);

    ReturnApproval selfApproval(int groupId) const;
    // A user whose group holds the right, by number and password as at login; invalid otherwise.
    ReturnApproval approve(const QString &userNo, const QString &password) const;

    struct Outcome
    {
        OpResult result;
        QString tradeNo;          // the return's own number
        double points = 0;
        // Set (and nothing written) when the member's points would go below 0 and the
        // request did not allow it: "会员积分不足，退货后积分为X，是否继续？".
        QString pointsQuestion;
    };
    Outcome post(const ReturnRequest &request, const ReturnApproval &approval);

    // "退货【原单" + number + "】" + reason (+ "（授权：" + name + "）").
    static QString description(const QString &tradeNo, const QString &reason, const QString &approver);
    // The reason back out of a return's description.
    static QString reasonOf(const QString &description);

private:
    Database &m_db;
    const AppSettings &m_settings;
    QString m_iniPath;
};
