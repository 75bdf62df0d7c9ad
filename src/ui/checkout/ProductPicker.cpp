/*
 * Lets the cashier search products and add them to the cart, with the cart's picked lines shown
 * below. Each change to the search text reloads the product list from Cart::searchProducts and
 * refreshes the picked grid. Adding, through Insert, the button or activating a row, computes the
 * line rate with Cart::lineRate and calls addLine. It then refreshes the picked lines and may open
 * the commission editor for the new last line. Deleting removes the current picked line by its
 * SNO. The cart changes at once, so F4 and the OK button only accept.
 */
#include "ProductPicker.h"

#include "checkout/Cart.h"
#include "common/Buttons.h"
#include "common/DataGrid.h"

#include <QAction>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

ProductPicker::ProductPicker(UiContext &ctx, Cart &cart, Rates rates, CommissionOpener commission, QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_cart(cart), m_rates(rates), m_commission(std::move(commission))
{
    setObjectName(QStringLiteral("frm_spllq"));
    setWindowTitle(QStringLiteral("添加消费商品"));
    auto *v = new QVBoxLayout(this);

    auto *items = new QGroupBox(QStringLiteral("消费项目"), this);
    auto *il = new QVBoxLayout(items);
    auto *pages = new QTabWidget(items);
    auto *list = new QWidget(pages);
    auto *ll = new QVBoxLayout(list);
    auto *searchRow = new QHBoxLayout;
    m_search = new QLineEdit(list);
    m_search->setObjectName(QStringLiteral("cx_sp"));
    m_qty = new QSpinBox(list);
    m_qty->setObjectName(QStringLiteral("CX_QTY"));
    // The quantity is not reset after an add, so the next product takes the same count unless it
    // is changed.
    m_qty->setRange(1, 99999);
    m_qty->setValue(1);
    auto *add = dialogButton(QStringLiteral("添加(Ins)"), QStringLiteral("btn_addsp"), list);
    searchRow->addWidget(new QLabel(QStringLiteral("商品编码或名称"), list));
    searchRow->addWidget(m_search, 1);
    searchRow->addWidget(new QLabel(QStringLiteral("消费数量"), list));
    searchRow->addWidget(m_qty);
    searchRow->addWidget(add);
    ll->addLayout(searchRow);
    m_products = new DataGrid(QStringLiteral("cg_splb"), list);
    m_products->setColumns(productListColumns(QStringLiteral("库存数量")));
    ll->addWidget(m_products);
    pages->addTab(list, QStringLiteral("消费项目(清单)"));
    il->addWidget(pages);
    v->addWidget(items, 3);

    auto *chosen = new QGroupBox(QStringLiteral("已选商品"), this);
    auto *cl = new QVBoxLayout(chosen);
    m_picked = new DataGrid(QStringLiteral("cx_salsp"), chosen);
    // The hidden columns carry values the code reads back: SNO for deleteCurrent and TCAMT for the
    // commission check in addCurrent.
    m_picked->setColumns({GridColumn::text(QStringLiteral("商品编码"), QStringLiteral("PLUNO")),
                          GridColumn::text(QStringLiteral("商品名称"), QStringLiteral("PLUNAME")).count(),
                          GridColumn::number(QStringLiteral("数量"), QStringLiteral("QTY"), -1).sum(),
                          GridColumn::money(QStringLiteral("零售单价"), QStringLiteral("SLPRC")),
                          GridColumn::number(QStringLiteral("打折率"), QStringLiteral("DZL")),
                          GridColumn::money(QStringLiteral("折后单价"), QStringLiteral("ABSPRC")),
                          GridColumn::money(QStringLiteral("折后金额"), QStringLiteral("ABSAMT")).sum(),
                          GridColumn::integer(QString(), QStringLiteral("SNO")).hide(),
                          GridColumn::text(QStringLiteral("提成方式"), QStringLiteral("TCFS")).hide(),
                          GridColumn::number(QStringLiteral("提成额度"), QStringLiteral("TCAMT")).hide(),
                          GridColumn::integer(QStringLiteral("商品ID"), QStringLiteral("PLUID")).hide()});
    cl->addWidget(m_picked);
    auto *del = dialogButton(QStringLiteral("删除(Del)"), QStringLiteral("btn_delsp"), chosen);
    auto *ok = dialogButton(QStringLiteral("确    定(F4)"), QStringLiteral("btn_ok"), chosen);
    cl->addLayout(buttonRow({del, ok}));
    v->addWidget(chosen, 2);

    // Each shortcut is a window-wide QAction, so Insert, Delete and F4 work whichever child has
    // focus.
    const auto key = [this](const char *name, int k, auto slot) {
        auto *a = new QAction(this);
        a->setObjectName(QString::fromLatin1(name));
        a->setShortcut(QKeySequence(k));
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
        connect(a, &QAction::triggered, this, slot);
    };
    key("addsp", Qt::Key_Insert, &ProductPicker::addCurrent);
    key("delsp", Qt::Key_Delete, &ProductPicker::deleteCurrent);
    key("ok", Qt::Key_F4, &QDialog::accept);
    connect(add, &QPushButton::clicked, this, &ProductPicker::addCurrent);
    connect(del, &QPushButton::clicked, this, &ProductPicker::deleteCurrent);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_products, &DataGrid::rowActivated, this, &ProductPicker::addCurrent);
    connect(m_search, &QLineEdit::textChanged, this, &ProductPicker::search);
    // Down from the search box goes into the list.
    setTabOrder(m_search, m_products->view());

    // Fills the list with the empty search before the first keystroke. What empty text matches is
    // up to Cart.
    search();
    resize(860, 640);
    m_search->setFocus();
}

void ProductPicker::search()
{
    m_products->setRecordSet(m_cart.searchProducts(m_search->text()));
    refreshPicked();
}

void ProductPicker::refreshPicked()
{
    m_picked->setRecordSet(m_cart.RefreshPicked());
    // The cursor goes to the last picked row, the newest line. With no lines this passes -1.
    m_picked->setCurrentRow(m_picked->rowCount() - 1);
}

void ProductPicker::addCurrent()
{
    const int row = m_products->currentRow();
    // Nothing happens when no product row is current.
    if (row < 0)
        return;
    const RecordSet &rs = m_products->recordSet();
    // The rate depends on the member flag, the product's department name, the service and goods
    // rates and the product's ZDZK value.
    const double rate = Cart::lineRate(Cart::AddWay::Picker, m_rates.member, rs.value(row, QStringLiteral("DPTNAME")).toString(),
                                       m_rates.service, m_rates.goods, rs.value(row, QStringLiteral("ZDZK")).toDouble());
    OpResult refusal;
    const int sno = m_cart.addLine(rs.value(row, QStringLiteral("PLUID")).toLongLong(), m_qty->value(), rate,
                                   Money::fromStored(rs.value(row, QStringLiteral("SLPRC"))), &refusal);
    // A sno of 0 means addLine refused, with the reason written into refusal.
    if (sno == 0) {
        m_ctx.prompter.show(this, refusal);
        return;
    }
    refreshPicked();
    const RecordSet &lines = m_picked->recordSet();
    // After the refresh, the line just added is read as the last picked row.
    const int last = lines.rowCount() - 1;
    // The commission editor opens only when the setting is 1, the new line has a nonzero TCAMT and
    // an opener was given.
    if (m_ctx.settings.commissions == 1 && lines.value(last, QStringLiteral("TCAMT")).toDouble() != 0 && m_commission)
        m_commission(commissionItemOf(lines, last, true));
    // Clearing non-empty text emits textChanged, which reruns search over the full list and
    // refreshes the picked lines again.
    m_search->clear();
    m_search->setFocus();
}

void ProductPicker::deleteCurrent()
{
    if (!m_picked->hasCurrent())
        return;
    // The cart line is found by the SNO held in the hidden column of the current picked row.
    m_cart.deleteLine(m_picked->currentValue(QStringLiteral("SNO")).toInt());
    refreshPicked();
}
