#include "SaleReceipt.h"

#include "data/Money.h"
#include "printing/Receipt.h"

namespace SaleReceipt {

QString shortNumber(double v)
{
    return Money::fromDouble(v).toShortString();
}

QByteArray body(const QString &vipNo, const QString &vipName, const RecordSet &lines, const QStringList &payment)
{
    const QString rule(32, u'-');
    ReceiptText r;
    if (!vipNo.trimmed().isEmpty()) {
        r.crlf(QStringLiteral("会员卡号 : ") + vipNo);
        r.crlf(QStringLiteral("会员名称 : ") + vipName);
    }
    r.crlf(QStringLiteral("商品编码 数量 单价 打折率 金额"));
    r.lf(rule);
    double quantity = 0;
    Money total;
    for (int i = 0; i < lines.rowCount(); ++i) {
        const double qty = lines.value(i, QStringLiteral("QTY")).toDouble();
        const Money amount = Money::fromStored(lines.value(i, QStringLiteral("ABSAMT")));
        quantity += qty;
        total += amount;
        r.lf(lines.value(i, QStringLiteral("PLUNAME")).toString().trimmed());
        r.crlf(ReceiptText::field(lines.value(i, QStringLiteral("PLUNO")).toString(), 8)
               + ReceiptText::field(shortNumber(qty), 4)
               + ReceiptText::field(Money::fromStored(lines.value(i, QStringLiteral("SLPRC"))).toShortString(), 6)
               + ReceiptText::field(shortNumber(lines.value(i, QStringLiteral("DZL")).toDouble()), 4)
               + ReceiptText::field(amount.toShortString(), 8));
    }
    r.lf(rule);
    r.crlf(QStringLiteral("消费总件数 : ") + shortNumber(quantity));
    r.crlf(QStringLiteral("消费总金额 : ") + total.toShortString());
    r.lf(rule);
    for (const QString &line : payment)
        r.crlf(line);
    return r.bytes();
}

}
