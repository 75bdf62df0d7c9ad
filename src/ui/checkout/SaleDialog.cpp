/*
 * The member sale window: a header shows the member and the sale's number, date and cashier. A
 * code box drives a quick product list, and the cart grid mirrors a Cart kept in the database. A
 * payment group either parks the sale or takes payment and posts it. startSale and startRetrieved
 * each prepare the dialog for one sale: they fill the header, set or clear the parked order, and
 * load the cart. Every cart change goes through m_cart and is followed by refreshCart, which
 * reloads the grid and all the totals. Keyboard commands are dialog-wide QActions made by
 * command(), and the buttons only trigger those actions.
 */
#include "SaleDialog.h"

#include "PaymentDialogs.h"
#include "PriceChangeDialog.h"
#include "ProductPicker.h"
#include "checkout/SalePosting.h"
#include "checkout/SaleReceipt.h"
#include "common/Buttons.h"
#include "common/DataGrid.h"
#include "common/NumberEdit.h"
#include "common/ReceiptOutput.h"
#include "data/TradeNo.h"
#include "shell/KeyboardFilter.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Builds a display-only field; with no focus, Tab and clicks never land on it, so typing stays in
// the code box.
QLineEdit *shown(const QString &name, QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    return e;
}

}

// Builds three group boxes from top to bottom: member header, cart, payment. The Cart works on
// ctx.db, so the grid only ever shows what m_cart returns.
SaleDialog::SaleDialog(UiContext &ctx, QWidget *parent) : QDialog(parent), m_ctx(ctx), m_cart(ctx.db)
{
    setObjectName(QStringLiteral("frm_sal"));
    setWindowTitle(QStringLiteral("会员消费"));
    auto *v = new QVBoxLayout(this);

    // The member, as the counter showed it.
    auto *head = new QGroupBox(QStringLiteral("会员信息"), this);
    auto *hg = new QGridLayout(head);
    // Captions and object names are parallel eight-entry arrays, and their index is the m_header
    // index that showMember fills: 0 is the member number, 7 the purchase count.
    const char16_t *captions[] = {u"会员编码", u"会员名称", u"会员等级", u"服务类折扣",
                                  u"商品类折扣", u"卡内余额", u"累计消费", u"消费次数"};
    const char *names[] = {"ed_vipno", "ed_vipname", "ed_hydj", "ed_fwzk", "ed_spzk", "ed_knamt", "ed_ljamt", "ed_ljnum"};
    // Four pairs to a row: row is i/4, label column (i%4)*2, field one to its right. For example,
    // i=5 gives row 1 with columns 2 and 3, so columns 0–7 are taken and date, cashier and number
    // go in columns 8–9.
    for (int i = 0; i < 8; ++i) {
        m_header[i] = shown(QString::fromLatin1(names[i]), head);
        hg->addWidget(new QLabel(QString::fromUtf16(captions[i]), head), i / 4, (i % 4) * 2);
        hg->addWidget(m_header[i], i / 4, (i % 4) * 2 + 1);
    }
    m_date = shown(QStringLiteral("cx_dat"), head);
    m_cashier = shown(QStringLiteral("cx_cno"), head);
    m_number = shown(QStringLiteral("cx_sno"), head);
    // A fetched order shows the date and time it was parked.
    m_date->setMinimumWidth(m_date->fontMetrics().horizontalAdvance(QStringLiteral("0000-00-00 00:00:00")) + 16);
    hg->addWidget(new QLabel(QStringLiteral("交易日期"), head), 0, 8);
    hg->addWidget(m_date, 0, 9);
    hg->addWidget(new QLabel(QStringLiteral("收银人员"), head), 1, 8);
    hg->addWidget(m_cashier, 1, 9);
    hg->addWidget(new QLabel(QStringLiteral("交易序号"), head), 2, 8);
    hg->addWidget(m_number, 2, 9);
    v->addWidget(head);

    // The cart.
    auto *items = new QGroupBox(QStringLiteral("添加详细消费项目"), this);
    auto *il = new QVBoxLayout(items);
    auto *codeRow = new QHBoxLayout;
    codeRow->addWidget(new QLabel(QStringLiteral("请输入商品编码\\拼音简码"), items));
    m_code = new QLineEdit(items);
    m_code->setObjectName(QStringLiteral("cxTextEdit5"));
    m_code->setMinimumWidth(220);
    // Enter in this box is handled in eventFilter below, which opens the picker or moves focus to
    // the quick list.
    KeyboardFilter::keepFocusOnEnter(m_code);
    m_code->installEventFilter(this);
    codeRow->addWidget(m_code);
    // Mirrors an action as a push button that triggers it, so the shortcut and the button run the
    // same slot. The enabled state is copied once, at creation. NoFocus keeps the cursor in the
    // code box, and no auto-default keeps Enter from pressing the button.
    const auto button = [&](const char *name, QAction *action) {
        auto *b = new QPushButton(action->text(), items);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        b->setMinimumHeight(32);
        b->setFocusPolicy(Qt::NoFocus);
        b->setEnabled(action->isEnabled());
        connect(b, &QPushButton::clicked, action, &QAction::trigger);
        codeRow->addWidget(b);
        return b;
    };
    button("btn_addsp", command("addsp", QStringLiteral("浏览添加(Ins)"), Qt::Key_Insert, &SaleDialog::openPicker));
    button("btn_DeleteSp", command("DeleteSp", QStringLiteral("删除(Del)"), Qt::Key_Delete, &SaleDialog::deleteLine));
    button("btn_Editsp", command("Editsp", QStringLiteral("单价修改(F2)"), Qt::Key_F2, &SaleDialog::changePrice));
    // Recharging from here is not offered; the button only shows where it would be.
    auto *recharge = new QAction(QStringLiteral("会员续费(F3)"), this);
    recharge->setObjectName(QStringLiteral("vipxf"));
    recharge->setEnabled(false);
    button("btn_vipxf", recharge);
    codeRow->addStretch(1);
    il->addLayout(codeRow);

    // Stays hidden until the code box holds non-blank text; searchQuickList shows it and fills it.
    m_quickGroup = new QGroupBox(items);
    m_quickGroup->setObjectName(QStringLiteral("SPLB"));
    auto *ql = new QVBoxLayout(m_quickGroup);
    m_quick = new DataGrid(QStringLiteral("cg_spllq"), m_quickGroup);
    QVector<GridColumn> quickColumns = productListColumns(QStringLiteral("数量"));
    // The shared product list columns, with the first caption renamed for this list.
    quickColumns[0].caption = QStringLiteral("编码");
    m_quick->setColumns(quickColumns);
    m_quick->setMaximumHeight(180);
    ql->addWidget(m_quick);
    auto *qr = new QHBoxLayout;
    qr->addWidget(new QLabel(QStringLiteral("销售数量："), m_quickGroup));
    m_quickQty = new QSpinBox(m_quickGroup);
    m_quickQty->setObjectName(QStringLiteral("ed_quickqty"));
    // At least one unit per add; addQuickItem puts the value back to 1 after each successful add.
    m_quickQty->setRange(1, 99999);
    qr->addWidget(m_quickQty);
    QAction *addQuick = command("addxfsp", QStringLiteral("添  加(F6)"), Qt::Key_F6, &SaleDialog::addQuickItem);
    auto *addQuickButton = dialogButton(addQuick->text(), QStringLiteral("btn_addxfsp"), m_quickGroup);
    connect(addQuickButton, &QPushButton::clicked, addQuick, &QAction::trigger);
    // The cancel button is disabled and connected to nothing.
    auto *escQuick = dialogButton(QStringLiteral("取  消(F7)"), QStringLiteral("btn_Escxfsp"), m_quickGroup);
    escQuick->setEnabled(false);
    qr->addWidget(addQuickButton);
    qr->addWidget(escQuick);
    qr->addStretch(1);
    ql->addLayout(qr);
    m_quickGroup->hide();
    il->addWidget(m_quickGroup);

    // QTY and ABSAMT carry sum footers that refreshCart copies into the totals labels. The hidden
    // PLUID column is read by changePrice, and TCAMT by addQuickItem to decide on the commission
    // dialog.
    m_cartGrid = new DataGrid(QStringLiteral("cg_sp"), items);
    m_cartGrid->setColumns({GridColumn::integer(QStringLiteral("序号"), QStringLiteral("SNO")),
                            GridColumn::text(QStringLiteral("商品编码"), QStringLiteral("PLUNO")),
                            GridColumn::text(QStringLiteral("商品名称"), QStringLiteral("PLUNAME")),
                            GridColumn::number(QStringLiteral("数量"), QStringLiteral("QTY"), -1).sum(),
                            GridColumn::money(QStringLiteral("零售单价"), QStringLiteral("SLPRC")),
                            GridColumn::number(QStringLiteral("打折率"), QStringLiteral("DZL")),
                            GridColumn::money(QStringLiteral("实销单价"), QStringLiteral("ABSPRC")),
                            GridColumn::money(QStringLiteral("实销金额"), QStringLiteral("ABSAMT")).sum(),
                            GridColumn::integer(QString(), QStringLiteral("PLUID")).hide(),
                            GridColumn::text(QString(), QStringLiteral("TCFS")).hide(),
                            GridColumn::number(QString(), QStringLiteral("TCAMT")).hide()});
    il->addWidget(m_cartGrid, 1);
    auto *totals = new QHBoxLayout;
    totals->addStretch(1);
    totals->addWidget(new QLabel(QStringLiteral("销售总数量:"), items));
    m_totalQty = new QLabel(items);
    m_totalQty->setObjectName(QStringLiteral("lbl_qty"));
    totals->addWidget(m_totalQty);
    totals->addSpacing(24);
    totals->addWidget(new QLabel(QStringLiteral("销售金额："), items));
    m_totalAmount = new QLabel(items);
    m_totalAmount->setObjectName(QStringLiteral("lbl_amount"));
    totals->addWidget(m_totalAmount);
    il->addLayout(totals);
    v->addWidget(items, 1);

    // Payment.
    auto *pay = new QGroupBox(QStringLiteral("消费及打折"), this);
    auto *pg = new QGridLayout(pay);
    // Button ids 0–3 are positions in PayWays::radioWays(): chosenWay maps the checked id back
    // through that list, and startSale finds Cash by its index. So the caption order here has to
    // match that list.
    m_way = new QButtonGroup(this);
    auto *ways = new QHBoxLayout;
    const char16_t *wayCaptions[] = {u"储值卡消费", u"现金消费", u"信用卡消费", u"代用券消费"};
    for (int i = 0; i < 4; ++i) {
        auto *rb = new QRadioButton(QString::fromUtf16(wayCaptions[i]), pay);
        rb->setObjectName(QStringLiteral("rb_way%1").arg(i));
        m_way->addButton(rb, i);
        ways->addWidget(rb);
    }
    // The first way starts checked; startSale moves a walk-in to cash.
    m_way->button(0)->setChecked(true);
    m_combined = new QCheckBox(QStringLiteral("联合消费"), pay);
    m_combined->setObjectName(QStringLiteral("cx_lhxf"));
    ways->addWidget(m_combined);
    ways->addStretch(1);
    pg->addLayout(ways, 0, 0, 1, 4);
    pg->addWidget(new QLabel(QStringLiteral("此次消费合计金额："), pay), 1, 0);
    m_total = new NumberEdit(pay);
    m_total->setObjectName(QStringLiteral("ed_total"));
    // Shown only; refreshCart sets it from the cart total.
    m_total->setReadOnly(true);
    m_total->setFocusPolicy(Qt::NoFocus);
    m_total->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: bold; color: #c62828;"));
    auto *totalRow = new QHBoxLayout;
    totalRow->addWidget(m_total);
    totalRow->addWidget(new QLabel(QStringLiteral("元"), pay));
    pg->addLayout(totalRow, 1, 1);
    pg->addWidget(new QLabel(QStringLiteral("消费备注："), pay), 2, 0);
    m_remark = new QLineEdit(pay);
    m_remark->setObjectName(QStringLiteral("ed_remark"));
    pg->addWidget(m_remark, 2, 1);
    m_park = dialogButton(QStringLiteral("挂单(F3)"), QStringLiteral("gdvip"), pay);
    // startSale enables it for a member; startRetrieved keeps it off.
    m_park->setEnabled(false);
    connect(m_park, &QPushButton::clicked, this, &SaleDialog::park);
    QAction *payAction = command("fkvip", QStringLiteral("收费确定(F4)"), Qt::Key_F4, &SaleDialog::pay);
    auto *payButton = dialogButton(payAction->text(), QStringLiteral("btn_fkvip"), pay);
    connect(payButton, &QPushButton::clicked, payAction, &QAction::trigger);
    auto *close = dialogButton(QStringLiteral("关闭(F5)"), QStringLiteral("btn_close"), pay);
    // F5 and the close button both reject, leaving any cart contents to the next startSale or
    // startRetrieved.
    auto *closeAction = new QAction(this);
    closeAction->setObjectName(QStringLiteral("Close"));
    closeAction->setShortcut(QKeySequence(Qt::Key_F5));
    addAction(closeAction);
    connect(closeAction, &QAction::triggered, this, &QDialog::reject);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_park);
    buttons->addWidget(payButton);
    buttons->addWidget(close);
    pg->addLayout(buttons, 1, 2, 2, 2);
    v->addWidget(pay);

    // Each keystroke reruns the product search. Activating a quick row moves focus to its
    // quantity, and a double-click adds it at once.
    connect(m_code, &QLineEdit::textChanged, this, &SaleDialog::searchQuickList);
    connect(m_quick, &DataGrid::rowActivated, this, [this] { m_quickQty->setFocus(); });
    connect(m_quick->view(), &QAbstractItemView::doubleClicked, this, &SaleDialog::addQuickItem);
    // Down from the code box goes to the quantity of the quick list.
    setTabOrder(m_code, m_quickQty);
    resize(1000, 720);
}

// Makes a captioned action with a window-wide shortcut and adds it to the dialog, so the key works
// whichever child has focus. The action runs the given member slot, and is returned so a button
// can mirror it.
QAction *SaleDialog::command(const char *name, const QString &caption, int key, void (SaleDialog::*slot)())
{
    auto *a = new QAction(caption, this);
    a->setObjectName(QString::fromLatin1(name));
    a->setShortcut(QKeySequence(key));
    a->setShortcutContext(Qt::WindowShortcut);
    addAction(a);
    connect(a, &QAction::triggered, this, slot);
    return a;
}

QString SaleDialog::tradeNo() const
{
    return m_number->text();
}

// Keeps the member for later rates, balance and receipt. With no member present every field is
// blanked, while the cashier is always refreshed from the session.
void SaleDialog::showMember(const CounterMember &member)
{
    m_member = member;
    const bool present = member.present();
    m_header[0]->setText(present ? member.vipNo : QString());
    m_header[1]->setText(present ? member.name : QString());
    m_header[2]->setText(present ? member.grade : QString());
    m_header[3]->setText(present ? Money::fromDouble(member.serviceRate).toString(2) : QString());
    m_header[4]->setText(present ? Money::fromDouble(member.goodsRate).toString(2) : QString());
    m_header[5]->setText(present ? member.balance.toString(2) : QString());
    m_header[6]->setText(present ? member.total.toString(2) : QString());
    m_header[7]->setText(present ? QString::number(member.purchases) : QString());
    m_cashier->setText(m_ctx.session.CurUserName);
}

// Order matters. Clearing m_retrieved makes pay use the current time and post as a new sale. The
// trade number is drawn for today before the cart's temp tables are cleared. A clear failure is
// only shown, and the sale goes on with whatever refreshCart then finds.
void SaleDialog::startSale(const CounterMember &member)
{
    showMember(member);
    m_retrieved.reset();
    // Only a member's new sale can be parked.
    m_park->setEnabled(member.present());
    // A walk-in has no card to pay from.
    if (!member.present())
        m_way->button(int(PayWays::radioWays().indexOf(PayWay::Cash)))->setChecked(true);
    const QDate today = m_ctx.now().date();
    m_number->setText(TradeNo::NewTradeNo(m_ctx.db, m_ctx.iniPath(), today));
    m_cashier->setText(m_ctx.session.CurUserName);
    m_date->setText(today.toString(QStringLiteral("yyyy-MM-dd")));
    const OpResult cleared = m_cart.ClearTempTables();
    if (!cleared.ok)
        m_ctx.prompter.show(this, cleared);
    refreshCart();
    m_code->clear();
    m_code->setFocus();
}

// Loads the parked order first. On failure it shows the error against the parent and returns
// false, before anything in this dialog has changed. On success m_retrieved makes pay keep the
// parked date and post with the retrieved flag set, and parking again is blocked.
bool SaleDialog::startRetrieved(const CounterMember &member, const QString &tradeNo)
{
    PendingOrder order;
    const OpResult loaded = PendingOrders(m_ctx.db).load(tradeNo, &order);
    if (!loaded.ok) {
        m_ctx.prompter.show(parentWidget(), loaded);
        return false;
    }
    showMember(member);
    m_retrieved = order;
    m_park->setEnabled(false);
    m_number->setText(order.tradeNo);
    m_date->setText(order.date.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    m_remark->setText(order.remark);
    refreshCart();
    m_code->clear();
    m_code->setFocus();
    return true;
}

// Reloads the grid from the cart and selects the last line, then copies the footer sums into the
// labels.
void SaleDialog::refreshCart()
{
    m_cartGrid->setRecordSet(m_cart.RefreshCart());
    m_cartGrid->setCurrentRow(m_cartGrid->rowCount() - 1);
    // The grid's footer has the sums once its rows are in.
    m_totalQty->setText(m_cartGrid->footerText(QStringLiteral("QTY")));
    m_totalAmount->setText(m_cartGrid->footerText(QStringLiteral("ABSAMT")));
    // The cart refuses every change that would take its total out of range.
    m_total->setMoney(m_cart.CartTotal().value_or(Money()));
}

// Blank or whitespace-only text hides the list without clearing its old rows.
void SaleDialog::searchQuickList()
{
    const QString text = m_code->text().trimmed();
    m_quickGroup->setVisible(!text.isEmpty());
    if (!text.isEmpty())
        m_quick->setRecordSet(m_cart.searchProducts(text));
}

void SaleDialog::openCommission(const CommissionItem &item)
{
    CommissionDialog dialog(m_ctx, item, this);
    dialog.exec();
}

// Adds the current quick-list row. It does nothing unless the list is shown and a row is selected.
// The discount rate comes from Cart::lineRate, using the quick-list way, the member and their
// rates, the row's department name and its ZDZK value.
void SaleDialog::addQuickItem()
{
    if (!m_quickGroup->isVisible())
        return;
    const int row = m_quick->currentRow();
    if (row < 0)
        return;
    const RecordSet &rs = m_quick->recordSet();
    const double rate = Cart::lineRate(Cart::AddWay::QuickList, m_member.present(), rs.value(row, QStringLiteral("DPTNAME")).toString(),
                                       m_member.serviceRate, m_member.goodsRate, rs.value(row, QStringLiteral("ZDZK")).toDouble());
    OpResult refusal;
    const int sno = m_cart.addLine(rs.value(row, QStringLiteral("PLUID")).toLongLong(), m_quickQty->value(), rate,
                                   Money::fromStored(rs.value(row, QStringLiteral("SLPRC"))), &refusal);
    // addLine returns the new line's serial number; 0 means it refused, and the refusal says why.
    if (sno == 0) {
        m_ctx.prompter.show(this, refusal);
        return;
    }
    refreshCart();
    const RecordSet &lines = m_cartGrid->recordSet();
    // The grid's last row is read as the line just added. Its commission dialog opens only when
    // settings.commissions is 1 and TCAMT is non-zero.
    const int last = lines.rowCount() - 1;
    if (m_ctx.settings.commissions == 1 && lines.value(last, QStringLiteral("TCAMT")).toDouble() != 0)
        openCommission(commissionItemOf(lines, last, false));
    // Resets for the next code: the list is hidden, the box emptied and the quantity put back to
    // 1.
    m_quickGroup->hide();
    m_code->clear();
    m_quickQty->setValue(1);
    m_code->setFocus();
}

void SaleDialog::openPicker()
{
    // The picker adds lines to the same cart itself and gets a callback for commissions, so the
    // grid is reloaded after it closes whatever the outcome.
    ProductPicker picker(m_ctx, m_cart, {m_member.present(), m_member.serviceRate, m_member.goodsRate},
                         [this](const CommissionItem &item) { openCommission(item); }, this);
    picker.exec();
    refreshCart();
    m_code->setFocus();
}

// Deletes by the line's SNO rather than its row. The grid is reloaded even on failure, so it never
// shows a stale line.
void SaleDialog::deleteLine()
{
    if (!m_cartGrid->hasCurrent())
        return;
    const OpResult r = m_cart.deleteLine(m_cartGrid->currentValue(QStringLiteral("SNO")).toInt());
    if (!r.ok)
        m_ctx.prompter.show(this, r);
    refreshCart();
}

// Passes the current line's ids, discount rate and actual price to the price dialog.
void SaleDialog::changePrice()
{
    if (!m_cartGrid->hasCurrent())
        return;
    PriceChangeDialog::Line line;
    line.pluid = m_cartGrid->currentValue(QStringLiteral("PLUID")).toLongLong();
    line.sno = m_cartGrid->currentValue(QStringLiteral("SNO")).toInt();
    line.code = m_cartGrid->currentValue(QStringLiteral("PLUNO")).toString();
    line.name = m_cartGrid->currentValue(QStringLiteral("PLUNAME")).toString();
    line.rate = m_cartGrid->currentValue(QStringLiteral("DZL")).toDouble();
    line.price = Money::fromStored(m_cartGrid->currentValue(QStringLiteral("ABSPRC")));
    const int current = m_cartGrid->currentRow();
    PriceChangeDialog dialog(m_ctx, m_cart, line, this);
    if (dialog.exec() == QDialog::Accepted) {
        refreshCart();
        // refreshCart selects the last row, so the edited row is selected again.
        m_cartGrid->setCurrentRow(current);
    }
}

// Only events for the code box are handled; everything else goes to QDialog.
bool SaleDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_code) {
        // The cart's Delete wins over the box's own use of the key.
        if (event->type() == QEvent::ShortcutOverride && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete) {
            // Ignoring the override and eating it stops the line edit from claiming Delete, so the
            // dialog's Delete shortcut runs deleteLine.
            event->ignore();
            return true;
        }
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                // Enter with a blank box opens the picker. With text it moves focus into the quick
                // list if that has rows. Either way Enter is consumed, so it never reaches a
                // default button.
                if (m_code->text().trimmed().isEmpty()) {
                    openPicker();
                } else if (m_quick->rowCount() > 0) {
                    m_quick->view()->setFocus();
                }
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Builds the header passed to SalePosting. A walk-in gets vipId 0, no member flag and a zero
// balance.
SaleHeader SaleDialog::header(const QDateTime &date) const
{
    SaleHeader h;
    h.tradeNo = m_number->text();
    h.cashier = m_cashier->text();
    h.date = date;
    h.vipId = m_member.present() ? m_member.vipId : 0;
    h.memberShown = m_member.present();
    // The stored-value rule uses the balance the header shows.
    h.balanceShown = m_member.present() ? m_member.balance : Money();
    h.remark = m_remark->text();
    return h;
}

void SaleDialog::park()
{
    // Guards the slot as well as the button, so parking happens only for a member's new sale.
    if (!m_park->isEnabled())
        return;
    // Parking stamps the current time.
    const SalePosting::Outcome out =
        SalePosting(m_ctx.db, m_ctx.settings, m_ctx.iniPath()).park(header(m_ctx.now()));
    if (!out.result.ok) {
        // The cart and the number stay for another try.
        m_ctx.prompter.show(this, out.result);
        refreshCart();
        return;
    }
    if (!out.result.message.isEmpty())
        m_ctx.prompter.information(this, out.result.message);
    // Closes only after a successful park.
    accept();
}

PayWay SaleDialog::chosenWay() const
{
    // checkedId is -1 with nothing checked, so it is clamped to 0. An id outside radioWays falls
    // back to stored value, and the combined box then turns the way into a combined one.
    const int radio = qMax(0, m_way->checkedId());
    return PayWays::chosen(PayWays::radioWays().value(radio, PayWay::StoredValue), m_combined->isChecked());
}

// Refuses an empty cart, and a total the cart cannot hold, before any payment window opens.
void SaleDialog::pay()
{
    if (m_cart.lineCount() == 0) {
        m_ctx.prompter.information(this, QStringLiteral("请先录入商品后再付款"));
        return;
    }
    const std::optional<Money> cartTotal = m_cart.CartTotal();
    if (!cartTotal) {
        m_ctx.prompter.information(this, Money::tooLargeMessage());
        return;
    }
    const Money total = *cartTotal;
    // The stored-value rule uses the balance the header shows.
    const Money balance = m_member.present() ? m_member.balance : Money();
    // The combined-payment window is made once, owned by this dialog, and reused by later calls.
    if (!m_combinedWindow)
        m_combinedWindow = new CombinedPaymentDialog(m_ctx.prompter, this);
    const std::optional<Payment> payment =
        takePayment(m_ctx.prompter, *m_combinedWindow, chosenWay(), balance, total, this);
    // No payment means the cashier backed out; the cart stays as it is.
    if (!payment)
        return;

    // A retrieved order keeps the date it was parked; a new sale uses the current time.
    const SaleHeader header = this->header(m_retrieved ? m_retrieved->date : m_ctx.now());
    // The lines are read before posting, so the receipt lists them as they were paid.
    const RecordSet lines = m_cart.RefreshCart();
    const SalePosting::Outcome out =
        SalePosting(m_ctx.db, m_ctx.settings, m_ctx.iniPath()).post(header, *payment, m_retrieved.has_value());
    // On failure the error is shown and the grid reloaded, leaving the cart for another try.
    if (!out.result.ok) {
        m_ctx.prompter.show(this, out.result);
        refreshCart();
        return;
    }
    // Stock watchers hear of the sale only after a successful post, before any message or print.
    emit m_ctx.changes.stockChanged();
    if (!out.warning.isEmpty())
        m_ctx.prompter.information(this, out.warning);
    if (!out.result.message.isEmpty())
        m_ctx.prompter.information(this, out.result.message);

    // A walk-in's receipt gets an empty member number and name.
    const QByteArray body = SaleReceipt::body(header.memberShown ? m_member.vipNo : QString(),
                                              header.memberShown ? m_member.name : QString(), lines,
                                              payment->receiptLines());
    // The sale is posted either way; a printer fault is only told.
    printSavedReceipt(m_ctx, this, QStringLiteral("possal.txt"), QStringLiteral("消费时间:"), body, header.date);
    accept();
}
