#pragma once

#include "Payment.h"
#include "data/Money.h"
#include "data/OpResult.h"

#include <QDateTime>

class Database;
struct AppSettings;

struct SaleHeader
{
    QString tradeNo;
    QString cashier;
    QDateTime date;
    qlonglong vipId = 0;      // 0: a walk-in customer
    bool memberShown = false; // a card number is in the sale's header
    Money balanceShown;       // the balance the header showed
    QString remark;
};

// Writes a paid sale from the cart: header, member totals, lines, staff shares, points and stock,
// and empties the cart; all or nothing. Then the transaction number moves on.
class SalePosting
{
public:
    SalePosting(Database &db, const AppSettings &settings, const QString &iniPath);

    struct Outcome
    {
        OpResult result;      // a message with ok set: posted, but something to tell
        QString warning;      // "会员卡余额不多，请尽快充值" when the low-balance warning applies
        double points = 0;    // points the member earned
        QString tradeNo;      // the number the sale was posted under
    };
    // retrievedOrder: the sale is a parked order being paid; its stored rows are replaced and
    // its number is not used up again. A new sale whose number a header took meanwhile is
    // posted under the next free number. The cart is read inside the transaction: a line whose
    // product is gone, a card that no longer covers its part or a cart that no longer adds up
    // to the payment refuses the sale and changes nothing.
    Outcome post(const SaleHeader &header, const Payment &payment, bool retrievedOrder = false);
    // Parks the cart as a pending order of the header's member: the header unpaid with every
    // amount 0, the lines and the shares, and the cart emptied; then the number moves on.
    // Nothing of the member's totals, points or stock changes until the order is paid.
    Outcome park(const SaleHeader &header);

    // The points a cart earns: each line's amount divided by its product's points factor (0
    // earns nothing), summed, whole unless decimal points are on (truncated on the total).
    double cartPoints() const;
    // The points of a sum of line amounts over points factors: cut toward zero to whole points
    // unless decimal points are on.
    static double points(long double sum, bool decimalPoints);

private:
    // Why the cart cannot be posted (a line whose product is gone); empty when it can.
    QString cartProblem() const;
    // points: what the header records as the points it moved (JF); null when none moved yet.
    bool writeHeader(const SaleHeader &h, const QString &number, const Payment &amounts, bool paid, const QVariant &points,
                     QString *error);
    bool writeLinesAndShares(const QString &number, QString *error);
    bool emptyCart(QString *error);

    Database &m_db;
    const AppSettings &m_settings;
    QString m_iniPath;
};
