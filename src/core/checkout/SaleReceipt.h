#pragma once

#include "data/RecordSet.h"

#include <QByteArray>
#include <QStringList>

// The body of the sale receipt ("possal.txt"): the member, one block per cart line with five
// right-aligned fields, the totals and the payment lines.
namespace SaleReceipt {

// cartLines: the rows of Cart::RefreshCart(); payment: the payment lines in their order.
QByteArray body(const QString &vipNo, const QString &vipName, const RecordSet &cartLines,
                const QStringList &payment);
// A number in its shortest decimal form: 12.5, 0.8, 10.
QString shortNumber(double v);

}
