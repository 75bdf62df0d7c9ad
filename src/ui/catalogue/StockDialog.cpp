/*
 * Builds and runs the stock booking window for one product: a direction choice, a disabled panel
 * of the product's values, a quantity and remark entry, and OK and Cancel. setProduct stores a
 * product and clears the entry. book copies that product, adds the direction, quantity and remark,
 * and passes it to CatalogueService::bookStock under the current user's name. A booking does not
 * close the window, so several products can be booked one after another through setProduct.
 */
#include "StockDialog.h"

#include "common/Buttons.h"
#include "common/NumberEdit.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

StockDialog::StockDialog(UiContext &ctx, QWidget *parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("frm_spjh"));
    setWindowTitle(QStringLiteral("商品进退货"));
    setModal(true);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(18, 18, 18, 14);
    outer->setSpacing(12);

    auto *directions = new QWidget(this);
    directions->setObjectName(QStringLiteral("cx_jhfs"));
    auto *dl = new QHBoxLayout(directions);
    dl->setContentsMargins(0, 0, 0, 0);
    m_in = new QRadioButton(QStringLiteral("商品进货"), directions);
    m_in->setObjectName(QStringLiteral("cx_jhfs0"));
    m_out = new QRadioButton(QStringLiteral("商品退货"), directions);
    m_out->setObjectName(QStringLiteral("cx_jhfs1"));
    auto *group = new QButtonGroup(directions);
    // The group makes the two choices exclusive, and direction() reads only m_out.
    group->addButton(m_in, 0);
    group->addButton(m_out, 1);
    // In is the default only for a fresh dialog. Nothing later resets it, so a choice carries over
    // to the next product.
    m_in->setChecked(true);
    dl->addWidget(m_in);
    dl->addWidget(m_out);
    dl->addStretch(1);
    outer->addWidget(directions);

    auto *info = new QGroupBox(QStringLiteral("商品信息"), this);
    info->setObjectName(QStringLiteral("gb_product"));
    auto *infoForm = new QFormLayout(info);
    infoForm->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    infoForm->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    m_code = showBox(QStringLiteral("cx_pluno"));
    m_name = showBox(QStringLiteral("cx_pluname"));
    m_purchasePrice = showBox(QStringLiteral("cx_csprc"));
    m_retailPrice = showBox(QStringLiteral("cx_slprc"));
    m_stock = showBox(QStringLiteral("cx_kcqty"));
    m_category = showBox(QStringLiteral("cx_dept"));
    m_discount = showBox(QStringLiteral("cx_zkl"));
    infoForm->addRow(QStringLiteral("商品编码"), m_code);
    infoForm->addRow(QStringLiteral("商品名称"), m_name);
    infoForm->addRow(QStringLiteral("进货单价"), m_purchasePrice);
    infoForm->addRow(QStringLiteral("预售单价"), m_retailPrice);
    infoForm->addRow(QStringLiteral("库存数量"), m_stock);
    infoForm->addRow(QStringLiteral("类别编码"), m_category);
    infoForm->addRow(QStringLiteral("进货折扣"), m_discount);
    // Display only.
    info->setEnabled(false);
    outer->addWidget(info);

    auto *entry = new QFormLayout;
    entry->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    entry->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    m_quantity = new NumberEdit(this, -1);
    m_quantity->setLimit(NumberEdit::QuantityLimit);
    m_quantity->setObjectName(QStringLiteral("cx_jhqty"));
    m_remark = new QLineEdit(this);
    m_remark->setObjectName(QStringLiteral("cx_dsc"));
    entry->addRow(QStringLiteral("进货数量"), m_quantity);
    entry->addRow(QStringLiteral("备注描述"), m_remark);
    outer->addLayout(entry);
    outer->addStretch(1);

    auto *ok = dialogButton(QStringLiteral("确    定"), QStringLiteral("btn_ok"), this);
    auto *cancel = dialogButton(QStringLiteral("取    消"), QStringLiteral("btn_cancel"), this);
    outer->addLayout(buttonRow({ok, cancel}));
    // OK books without closing; only Cancel closes the dialog, through reject.
    connect(ok, &QPushButton::clicked, this, [this] { book(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    setMinimumWidth(420);
}

QLineEdit *StockDialog::showBox(const QString &objectName)
{
    auto *e = new QLineEdit(this);
    e->setObjectName(objectName);
    // These boxes are read-only and sit in a group that is disabled as a whole, so they can
    // neither be edited nor take focus.
    e->setReadOnly(true);
    return e;
}

void StockDialog::setProduct(const StockBooking &product, double stock)
{
    // Kept whole so that book() starts from this product's fields and overwrites only the
    // direction, quantity and remark.
    m_product = product;
    m_code->setText(product.productCode);
    m_name->setText(product.productName);
    m_purchasePrice->setText(product.purchasePrice.toString(2));
    m_retailPrice->setText(product.retailPrice.toString(2));
    // The stock figure comes in as a separate argument, not from the booking record.
    m_stock->setText(Money::fromDouble(stock).toShortString());
    m_category->setText(product.categoryName);
    m_discount->setText(Money::fromDouble(product.purchaseDiscount).toString(2));
    // Clearing here keeps a quantity typed for the previous product from being booked for this
    // one.
    m_quantity->clear();
    m_remark->clear();
    m_quantity->setFocus();
}

StockBooking::Direction StockDialog::direction() const
{
    // Anything other than an explicit Out choice counts as In.
    return m_out->isChecked() ? StockBooking::Direction::Out : StockBooking::Direction::In;
}

bool StockDialog::book()
{
    StockBooking b = m_product;
    b.direction = direction();
    // The quantity is passed on as the typed text. Parsing and checking it is left to bookStock,
    // whose message is shown below.
    b.quantity = m_quantity->text();
    b.remark = m_remark->text();
    const OpResult r = CatalogueService(m_ctx.db).bookStock(b, m_ctx.session.CurUserName);
    m_ctx.prompter.information(this, r.message);
    // Only a success empties the entry. After a refusal the typed values stay so they can be
    // corrected, and focus returns to the quantity either way.
    if (r.ok) {
        m_quantity->clear();
        m_remark->clear();
    }
    m_quantity->setFocus();
    // Emitted after success and failure alike, so listeners refresh after every attempt.
    emit booked();
    return r.ok;
}
