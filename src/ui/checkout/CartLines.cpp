/*
 * Shared helpers for the checkout grids: one column layout for product lists, and a reader that
 * turns a cart row into the item a commission dialog is opened with.
 */
#include "CartLines.h"

QVector<GridColumn> productListColumns(const QString &stockCaption)
{
    // Only the stock column's caption differs between callers. The hidden commission, id and
    // category columns stay in the record set for code that reads them by name.
    return {GridColumn::text(QStringLiteral("商品编码"), QStringLiteral("PLUNO")),
            GridColumn::text(QStringLiteral("商品名称"), QStringLiteral("PLUNAME")),
            GridColumn::money(QStringLiteral("零售单价"), QStringLiteral("SLPRC")),
            GridColumn::number(stockCaption, QStringLiteral("KCQTY"), -1),
            GridColumn::number(QStringLiteral("最低折扣"), QStringLiteral("ZDZK")),
            GridColumn::text(QStringLiteral("提成方式"), QStringLiteral("TCFS")).hide(),
            GridColumn::number(QStringLiteral("提成额度"), QStringLiteral("TCAMT")).hide(),
            GridColumn::integer(QString(), QStringLiteral("PLUID")).hide(),
            GridColumn::text(QString(), QStringLiteral("DPTNAME")).hide()};
}

CommissionItem commissionItemOf(const RecordSet &lines, int row, bool priceAfterRate)
{
    CommissionItem item;
    item.productCode = lines.value(row, QStringLiteral("PLUNO")).toString();
    item.productName = lines.value(row, QStringLiteral("PLUNAME")).toString();
    // With priceAfterRate the row's ABSPRC is taken, otherwise its SLPRC. showPrice and
    // showQuantity keep their defaults, so callers that hide them must set them afterwards.
    item.unitPrice = Money::fromStored(lines.value(row, priceAfterRate ? QStringLiteral("ABSPRC") : QStringLiteral("SLPRC")));
    item.quantity = lines.value(row, QStringLiteral("QTY")).toDouble();
    item.line.mode = lines.value(row, QStringLiteral("TCFS")).toString();
    item.line.quota = lines.value(row, QStringLiteral("TCAMT")).toDouble();
    item.line.pluId = lines.value(row, QStringLiteral("PLUID")).toLongLong();
    item.line.sno = lines.value(row, QStringLiteral("SNO")).toInt();
    return item;
}
