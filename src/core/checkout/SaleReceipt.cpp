/*
 * Builds the sale receipt text. memberAndLines writes the member lines when a card number is set,
 * a caption row, each line as its product name followed by a row of five fixed-width fields, and
 * the quantity and amount totals between rules of 32 dashes. body adds the payment lines after
 * that block and returns the receipt's bytes. shortNumber formats quantities and rates through
 * Money.
 */
#include "SaleReceipt.h"

#include "data/Money.h"
#include "printing/Receipt.h"

namespace SaleReceipt {

QString shortNumber(double v)
{
    return Money::fromDouble(v).toShortString();
}

void memberAndLines(ReceiptText &r, const QString &vipNo, const QString &vipName, const RecordSet &lines,
                    const QString &quantityCaption, const QString &amountCaption)
{
    const QString rule(32, u'-');
    // A card number made only of spaces counts as none, so a walk-in sale prints no member lines.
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
        // The total adds the stored ABSAMT values as Money, not the printed short strings.
        const Money amount = Money::fromStored(lines.value(i, QStringLiteral("ABSAMT")));
        quantity += qty;
        total += amount;
        r.lf(lines.value(i, QStringLiteral("PLUNAME")).toString().trimmed());
        // The widths 8, 4, 6, 4 and 8 add up to 30 columns, inside the 32-dash rule.
        r.crlf(ReceiptText::field(lines.value(i, QStringLiteral("PLUNO")).toString(), 8)
               + ReceiptText::field(shortNumber(qty), 4)
               + ReceiptText::field(Money::fromStored(lines.value(i, QStringLiteral("SLPRC"))).toShortString(), 6)
               + ReceiptText::field(shortNumber(lines.value(i, QStringLiteral("DZL")).toDouble()), 4)
               + ReceiptText::field(amount.toShortString(), 8));
    }
    r.lf(rule);
    r.crlf(quantityCaption + shortNumber(quantity));
    r.crlf(amountCaption + total.toShortString());
    r.lf(rule);
}

QByteArray body(const QString &vipNo, const QString &vipName, const RecordSet &lines, const QStringList &payment)
{
    ReceiptText r;
    memberAndLines(r, vipNo, vipName, lines, QStringLiteral("消费总件数 : "), QStringLiteral("消费总金额 : "));
    for (const QString &line : payment)
        r.crlf(line);
    return r.bytes();
}

}
