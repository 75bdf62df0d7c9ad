#pragma once

#include "data/AppSettings.h"
#include "data/Money.h"
#include "data/OpResult.h"
#include "data/RecordSet.h"

#include <QByteArray>
#include <QDateTime>
#include <optional>

class Database;

// A posted header with its lines, read back to print its receipt: a return's own receipt right
// after it is saved, or any past receipt again. Nothing of a receipt is stored; it is rebuilt
// from the rows.
struct PostedSale
{
    QString tradeNo;
    QString cashier;
    QDateTime date;
    qlonglong vipId = -1;
    QString vipNo;            // empty for a walk-in customer or a member since deleted
    QString vipName;
    Money cash;               // XJAMT
    Money storedValue;        // VIPAMT
    Money creditCard;         // XYKAMT
    Money voucher;            // LQAMT
    Money gain;               // YSAMT
    Money change;             // ZLAMT
    qlonglong uses = 0;       // XFNUM
    bool paid = true;
    QString refUid;           // set on a return
    double points = 0;        // JF (0 when not recorded)
    QString remark;
    RecordSet lines;          // PLUNAME, PLUNO, QTY, SLPRC, DZL, ABSAMT in line order

    bool isReturn() const { return !refUid.isEmpty(); }
    static std::optional<PostedSale> load(const Database &db, const QString &tradeNo, QString *error = nullptr);
};

namespace PostedReceipt {

// The receipt file and date label: "posth.txt" with "退货时间:" for a return, "possal.txt" with
// "消费时间:" for a sale.
QString fileName(const PostedSale &s);
QString dateLabel(const PostedSale &s);
// Pending orders and count uses never had a receipt: "该单没有小票".
OpResult reprintable(const PostedSale &s);
// The body of a return's receipt.
QByteArray returnBody(const PostedSale &s);
// The body of a receipt printed again: marked "******** 重印 ********" first, the sale's or the
// return's own body, and "重印时间 : " with the time and who reprinted it last.
QByteArray reprintBody(const PostedSale &s, const QDateTime &now, const QString &user);
// A receipt printed again is one copy and never opens the drawer: no money moves.
AppSettings reprintSettings(const AppSettings &settings);

}
