#pragma once

#include "data/RecordSet.h"

#include <QByteArray>
#include <QStringList>

class ReceiptText;

// The body of the sale receipt ("possal.txt"): the member, one block per cart line with five
// right-aligned fields, the totals and the payment lines.
namespace SaleReceipt {

// cartLines: the rows of Cart::RefreshCart(); payment: the payment lines in their order.
QByteArray body(const QString &vipNo, const QString &vipName, const RecordSet &cartLines,
                const QStringList &payment);
// The member lines (none without a card number) and the table of lines with its two totals,
// as the sale receipt writes them; returns use their own totals' captions.
void memberAndLines(ReceiptText &r, const QString &vipNo, const QString &vipName, const RecordSet &lines,
                    const QString &quantityCaption, const QString &amountCaption);
// A number in its shortest decimal form: 12.5, 0.8, 10.
QString shortNumber(double v);

}
