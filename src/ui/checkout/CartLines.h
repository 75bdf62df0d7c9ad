#pragma once

#include "CommissionDialog.h"
#include "common/GridColumn.h"
#include "data/RecordSet.h"

#include <QVector>
#include <functional>

// Opens the commission dialog for a new cart line; supplied by whoever owns the sale.
using CommissionOpener = std::function<void(const CommissionItem &)>;

// The product lists of the sale dialog, its quick list and the picker.
QVector<GridColumn> productListColumns(const QString &stockCaption);
// The commission item of a cart row (of Cart::RefreshCart or RefreshPicked); the price shown is
// the retail price, or the price after the rate.
CommissionItem commissionItemOf(const RecordSet &lines, int row, bool priceAfterRate);
