/*
 * Rebuilds printed receipts from posted rows. PostedSale::load reads a POSBF header, with the
 * member's number and name, and its POSDT lines. The PostedReceipt functions then turn that record
 * into a file name, a date label, a body, and settings for printing it again. A header with a
 * REFUID is treated as a return throughout and gets the return lines. Any other header gets the
 * sale lines and paymentLines.
 */
#include "PostedReceipt.h"

#include "SaleReceipt.h"
#include "SaleReturn.h"
#include "data/Database.h"
#include "data/DbTime.h"
#include "data/Query.h"
#include "printing/Receipt.h"

std::optional<PostedSale> PostedSale::load(const Database &db, const QString &tradeNo, QString *error)
{
    // The member is left-joined, so a walk-in customer or a deleted member still loads, with an
    // empty number and name.
    Query h(db, QStringLiteral("select h.uid,h.cno,h.docdat,h.vipid,m.vipno,m.vipname,h.xjamt,h.vipamt,h.xykamt,h.lqamt,"
                               "h.ysamt,h.zlamt,h.xfnum,h.valid,h.refuid,h.jf,h.dsc"
                               " from posbf h left join basvip m on m.vipid=h.vipid where h.uid=:A"));
    // The number is trimmed before the lookup. tradeNo then holds the stored UID, which is used to
    // fetch the lines.
    h.bind(QStringLiteral(":A"), tradeNo.trimmed());
    if (!h.execFirst()) {
        if (error)
            *error = h.failed() ? Sql::reason(h.error()) : QStringLiteral("交易序号不存在");
        return std::nullopt;
    }
    PostedSale s;
    s.tradeNo = h.value(0).toString();
    s.cashier = h.value(1).toString();
    s.date = DbTime::fromStored(h.value(2));
    s.vipId = h.value(3).toLongLong();
    s.vipNo = h.value(4).toString();
    s.vipName = h.value(5).toString();
    s.cash = Money::fromStored(h.value(6));
    s.storedValue = Money::fromStored(h.value(7));
    s.creditCard = Money::fromStored(h.value(8));
    s.voucher = Money::fromStored(h.value(9));
    s.gain = Money::fromStored(h.value(10));
    s.change = Money::fromStored(h.value(11));
    s.uses = h.value(12).toLongLong();
    s.paid = h.value(13).toBool();
    s.refUid = h.value(14).toString();
    s.points = h.value(15).toDouble();
    s.remark = h.value(16).toString();
    // Products are also left-joined, so a line whose product was deleted still appears, without a
    // name or code.
    Query l(db, QStringLiteral("select b.pluname as PLUNAME,b.pluno as PLUNO,d.qty as QTY,d.slprc as SLPRC,d.zkrat as DZL,"
                               "d.absamt as ABSAMT from posdt d left join b05 b on b.pluid=d.pluid where d.uid=:A order by d.sno"));
    l.bind(QStringLiteral(":A"), s.tradeNo);
    s.lines = l.fetch();
    // An order with no lines loads with an empty set; only a query error fails.
    if (l.failed()) {
        if (error)
            *error = Sql::reason(l.error());
        return std::nullopt;
    }
    return s;
}

namespace PostedReceipt {

namespace {

void returnLines(ReceiptText &r, const PostedSale &s)
{
    r.crlf(QStringLiteral("原交易序号 : ") + s.refUid);
    r.crlf(QStringLiteral("退货单号 : ") + s.tradeNo);
    SaleReceipt::memberAndLines(r, s.vipNo, s.vipName, s.lines, QStringLiteral("退货总件数 : "),
                                QStringLiteral("退货总金额 : "));
    // What went back, each as a positive amount.
    const struct { const char16_t *caption; Money amount; } parts[] = {
        {u"退储值卡 : ", -s.storedValue}, {u"退现金 : ", -s.cash}, {u"退信用卡 : ", -s.creditCard}, {u"退购物券 : ", -s.voucher}};
    for (const auto &p : parts)
        if (!p.amount.isZero())
            r.crlf(QString::fromUtf16(p.caption) + p.amount.toShortString());
    if (s.points != 0)
        r.crlf(QStringLiteral("扣回积分 : ") + SaleReceipt::shortNumber(-s.points));
    r.crlf(QStringLiteral("退货原因 : ") + SaleReturnService::reasonOf(s.remark));
}

// The payment lines as the sale printed them, from what the header kept.
QStringList paymentLines(const PostedSale &s)
{
    // Cash alone prints the amount tendered as the stored amount due plus the change. Due 37.50
    // with change 12.50 prints 50.00, then 12.50.
    const bool cashOnly = !s.cash.isZero() && s.storedValue.isZero() && s.creditCard.isZero() && s.voucher.isZero();
    const bool voucherOnly = !s.voucher.isZero() && s.storedValue.isZero() && s.creditCard.isZero() && s.cash.isZero();
    if (cashOnly)
        return {QStringLiteral("现金 : ") + (s.cash + s.change).toShortString(),
                QStringLiteral("找零 : ") + s.change.toShortString()};
    if (voucherOnly)
        return {QStringLiteral("购物券 : ") + s.voucher.toShortString(), QStringLiteral("益收 : ") + s.gain.toShortString()};
    // Any other mix, a credit card alone included, lists each non-zero part in the order cash,
    // stored value, credit card, voucher.
    QStringList out;
    const struct { const char16_t *caption; Money amount; } parts[] = {
        {u"现金 : ", s.cash}, {u"储值卡 : ", s.storedValue}, {u"信用卡 : ", s.creditCard}, {u"购物券 : ", s.voucher}};
    for (const auto &p : parts)
        if (!p.amount.isZero())
            out << QString::fromUtf16(p.caption) + p.amount.toShortString();
    return out;
}

}

QString fileName(const PostedSale &s)
{
    return s.isReturn() ? QStringLiteral("posth.txt") : QStringLiteral("possal.txt");
}

QString dateLabel(const PostedSale &s)
{
    return s.isReturn() ? QStringLiteral("退货时间:") : QStringLiteral("消费时间:");
}

OpResult reprintable(const PostedSale &s)
{
    // A header that is not paid (a parked order) or has a non-zero XFNUM is refused.
    if (!s.paid || s.uses != 0)
        return OpResult::failure(QStringLiteral("该单没有小票"));
    return OpResult::success();
}

QByteArray returnBody(const PostedSale &s)
{
    ReceiptText r;
    returnLines(r, s);
    return r.bytes();
}

QByteArray reprintBody(const PostedSale &s, const QDateTime &now, const QString &user)
{
    ReceiptText r;
    r.crlf(QStringLiteral("******** 重印 ********"));
    if (s.isReturn()) {
        returnLines(r, s);
    } else {
        SaleReceipt::memberAndLines(r, s.vipNo, s.vipName, s.lines, QStringLiteral("消费总件数 : "),
                                    QStringLiteral("消费总金额 : "));
        for (const QString &line : paymentLines(s))
            r.crlf(line);
    }
    // The reprint line always comes last, after the body, with the user name trimmed.
    r.crlf(QStringLiteral("重印时间 : ") + ReceiptPrinter::dateTimeText(now) + u' ' + user.trimmed());
    return r.bytes();
}

AppSettings reprintSettings(const AppSettings &settings)
{
    AppSettings s = settings;
    // Works on a copy, so the caller's settings are left unchanged.
    s.openDrawer = 0;
    s.receiptCopies = 1;
    return s;
}

}
