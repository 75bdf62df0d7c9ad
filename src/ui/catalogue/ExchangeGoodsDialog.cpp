/*
 * Sets up the exchange goods dialog on CatalogueService's exchange goods store. It has a code box,
 * a required name bound to PLUNAME, a stock quantity KCQTY held to the quantity limit, a points
 * price DHJF and a read-only initials box. The initials box is not bound, so collect copies its
 * text into PYJM.
 */
#include "ExchangeGoodsDialog.h"

#include "PinyinBox.h"
#include "catalogue/CatalogueService.h"
#include "common/NumberEdit.h"

#include <QLineEdit>

ExchangeGoodsDialog::ExchangeGoodsDialog(UiContext &ctx, QWidget *parent)
    : RecordDialog(ctx, CatalogueService(ctx.db).exchangeGoodsStore(),
                   {QStringLiteral("兑换商品"), QStringLiteral("兑换商品【新增】"), QStringLiteral("兑换商品【编辑】"),
                    QStringLiteral("兑换商品【编辑】"), QStringLiteral("兑换商品名称不能为空！")},
                   parent)
{
    setObjectName(QStringLiteral("frm_dhplu"));
    setWindowTitle(QStringLiteral("兑换商品设置"));
    setCodeBox(QStringLiteral("商品编码"), QStringLiteral("cx_pluno"));
    QLineEdit *name = addText(QStringLiteral("商品名称"), QStringLiteral("cx_pluname"), QStringLiteral("PLUNAME"));
    setNameField(name, QStringLiteral("PLUNAME"));
    addNumber(QStringLiteral("库存数量"), QStringLiteral("cx_kcqty"), QStringLiteral("KCQTY"), -1)->setLimit(NumberEdit::QuantityLimit);
    addNumber(QStringLiteral("兑换积分"), QStringLiteral("cx_dhjf"), QStringLiteral("DHJF"), -1);
    // Built after the name box so it can follow that box's text, using the exchange goods pinyin
    // table.
    m_initials = initialsBox(name, PinyinTable::ExchangeGoods, this);
    addRow(QStringLiteral("拼音简码"), m_initials);
}

void ExchangeGoodsDialog::collect(Record &record)
{
    record.setValue(QStringLiteral("PYJM"), m_initials->text());
}
