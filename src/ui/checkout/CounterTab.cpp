/*
 * Drives the member counter: a search box, a read-only panel for the chosen member, a row of
 * command buttons, and the member's sales with the lines of the selected sale. The shown member
 * lives in m_member and m_curVipId, and the panel displays the same values. showMember sets all
 * three, but ClearVipInfo clears only the panel, so each caller that drops the member also resets
 * the two fields. Workspace actions lead to handlers that open sale, count use, exchange, pending
 * order, return, reprint and history dialogs. The sale, count use, exchange and retrieved-order
 * handlers end in finishOperation, which drops or rereads the member, reloads the sales and
 * returns focus to the search box.
 */
#include "CounterTab.h"

#include "CountUseDialog.h"
#include "ExchangeListDialog.h"
#include "MemberPickDialog.h"
#include "ReturnDialogs.h"
#include "checkout/PostedReceipt.h"
#include "common/ReceiptOutput.h"
#include "printing/Receipt.h"
#include "PendingOrdersDialog.h"
#include "SaleDialog.h"
#include "common/ActionButton.h"
#include "common/DataGrid.h"
#include "checkout/PendingOrders.h"
#include "common/RecordSetModel.h"
#include "members/AccountHistoryDialog.h"
#include "members/MemberDialog.h"
#include "members/MemberPasswordDialog.h"
#include "members/MemberService.h"
#include "security/SecurityService.h"
#include "shell/KeyboardFilter.h"
#include "shell/Workspace.h"
#include "data/Query.h"

#include <QAction>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QScreen>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QVBoxLayout>

CounterTab::CounterTab(UiContext &ctx, Workspace &workspace, QWidget *parent)
    : QWidget(parent), m_ctx(ctx), m_workspace(workspace)
{
    setObjectName(QStringLiteral("tab_counter"));
    auto *v = new QVBoxLayout(this);

    auto *top = new QHBoxLayout;
    auto *query = new QGroupBox(QStringLiteral("查询条件"), this);
    auto *ql = new QGridLayout(query);
    ql->addWidget(new QLabel(QStringLiteral("请输入会员卡号或姓名"), query), 0, 0, 1, 3);
    m_search = new QLineEdit(query);
    m_search->setObjectName(QStringLiteral("cx_salvipno"));
    m_search->setMinimumHeight(34);
    m_search->setStyleSheet(QStringLiteral("font-size: 16px;"));
    KeyboardFilter::keepFocusOnEnter(m_search);
    ql->addWidget(m_search, 1, 0, 1, 3);
    // These buttons show workspace actions; their clicks reach the handlers through the action
    // connections made further down.
    auto *find = new ActionButton(workspace.action(QStringLiteral("vipquery")), QStringLiteral("cxButton51"), query);
    auto *clear = new ActionButton(workspace.action(QStringLiteral("vipclear")), QStringLiteral("btn_vipclear"), query);
    auto *add = new ActionButton(workspace.action(QStringLiteral("VIPADD")), QStringLiteral("btn_VIPADD"), query);
    ql->addWidget(find, 2, 0);
    ql->addWidget(clear, 2, 1);
    ql->addWidget(add, 2, 2);
    m_queryButton = find;
    query->setFixedWidth(380);
    top->addWidget(query);

    auto *panel = new QGroupBox(QStringLiteral("会员信息"), this);
    auto *pl = new QGridLayout(panel);
    const char16_t *captions[] = {u"会员卡号", u"会员姓名", u"会员等级", u"优惠方式", u"卡内余额",
                                  u"累计消费", u"消费总次数", u"会员卡状态", u"会员电话", u"联系地址",
                                  u"其他信息", u"服务类打折率", u"商品类打折率"};
    const char *names[] = {"ed_vipno", "ed_vipname", "ed_hydj", "ed_yhfs", "ed_knamt", "ed_ljamt", "ed_ljnum",
                           "ed_isstop", "ed_tel", "ed_addr", "ed_dsc1", "ed_fwzk", "ed_spzk"};
    // Thirteen fields are laid out three to a row. Field i sits at row i / 3, with its label in
    // column (i % 3) * 2. For example, the balance at index 4 goes to row 1, columns 2 and 3.
    for (int i = 0; i < 13; ++i) {
        m_panel[i] = new QLineEdit(panel);
        m_panel[i]->setObjectName(QString::fromLatin1(names[i]));
        m_panel[i]->setReadOnly(true);
        m_panel[i]->setFocusPolicy(Qt::NoFocus);
        // Indices 4, 5, 11 and 12 hold the balance, the total and the two rates, which are
        // right-aligned as figures.
        if (i == 4 || i == 5 || i == 11 || i == 12)
            m_panel[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        auto *label = new QLabel(QString::fromUtf16(captions[i]), panel);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        pl->addWidget(label, i / 3, (i % 3) * 2);
        pl->addWidget(m_panel[i], i / 3, (i % 3) * 2 + 1);
    }
    top->addWidget(panel, 1);
    v->addLayout(top);

    auto *row = new QHBoxLayout;
    const char16_t *commands[] = {u"ADDSAL", u"ADDSALJC", u"VIPDHSP", u"VIPQD", u"SALRET", u"SALREPRINT", u"VIPMX"};
    // Each command gets one large button, named btn_ plus the action's name.
    for (const char16_t *c : commands) {
        auto *b = new ActionButton(workspace.action(QString::fromUtf16(c)), QStringLiteral("btn_") + QString::fromUtf16(c), this);
        b->setMinimumSize(118, 44);
        b->setStyleSheet(QStringLiteral("font-size: 15px;"));
        row->addWidget(b);
    }
    row->addStretch(1);
    auto *pointsCaption = new QLabel(QStringLiteral("积分为："), this);
    pointsCaption->setStyleSheet(QStringLiteral("font-size: 22px; font-weight: bold; color: #c62828;"));
    m_points = new QLabel(this);
    m_points->setObjectName(QStringLiteral("lbl_points"));
    m_points->setMinimumWidth(160);
    m_points->setStyleSheet(QStringLiteral("font-size: 30px; font-weight: bold; color: #c62828;"));
    row->addWidget(pointsCaption);
    row->addWidget(m_points);
    v->addLayout(row);

    auto *history = new QGroupBox(QStringLiteral("会员消费信息详细列表"), this);
    auto *hl = new QHBoxLayout(history);
    auto *split = new QSplitter(Qt::Horizontal, history);
    m_sales = new DataGrid(QStringLiteral("cg_salbf"), split);
    m_sales->setColumns({GridColumn::text(QStringLiteral("收银员"), QStringLiteral("CNO")),
                         GridColumn::dateTime(QStringLiteral("消费时间"), QStringLiteral("DOCDAT")).count(),
                         GridColumn::integer(QStringLiteral("消费次数"), QStringLiteral("XFNUM")).sum(),
                         GridColumn::money(QStringLiteral("现金消费"), QStringLiteral("XJAMT")).sum(),
                         GridColumn::money(QStringLiteral("储值卡金额"), QStringLiteral("VIPAMT")).sum(),
                         GridColumn::money(QStringLiteral("信用卡消费"), QStringLiteral("XYKAMT")).sum(),
                         GridColumn::text(QStringLiteral("销售描述"), QStringLiteral("DSC")),
                         GridColumn::text(QString(), QStringLiteral("UID")).hide()});
    m_lines = new DataGrid(QStringLiteral("cg_saldt"), split);
    m_lines->setColumns({GridColumn::text(QStringLiteral("商品编码"), QStringLiteral("PLUNO")),
                         GridColumn::text(QStringLiteral("商品名称"), QStringLiteral("PLUNAME")).count(),
                         GridColumn::number(QStringLiteral("数量"), QStringLiteral("QTY"), -1).sum(),
                         GridColumn::money(QStringLiteral("合计金额"), QStringLiteral("ABSAMT")).sum(),
                         GridColumn::integer(QStringLiteral("序号"), QStringLiteral("SNO"))});
    split->addWidget(m_sales);
    split->addWidget(m_lines);
    // The sales carry seven columns, a sale's lines five.
    split->setStretchFactor(0, 2);
    split->setStretchFactor(1, 1);
    split->setSizes({880, 440});
    hl->addWidget(split);
    v->addWidget(history, 1);

    connect(m_sales, &DataGrid::currentRowChanged, this, [this](int row) {
        // Changing the selected sale loads that sale's lines by its UID.
        m_lines->setRecordSet(CounterService(m_ctx.db).saleLines(m_sales->value(row, QStringLiteral("UID")).toString()));
    });
    connect(m_sales, &DataGrid::queryFailed, this, [this](const QString &m) { m_ctx.prompter.information(this, m); });
    // Enter in the search box and the query button run the same lookup; only a lookup started by
    // Enter clears an unknown card number.
    connect(m_search, &QLineEdit::returnPressed, this, [this] { lookup(true); });
    const auto on = [&](const char16_t *name, void (CounterTab::*slot)()) {
        connect(workspace.action(QString::fromUtf16(name)), &QAction::triggered, this, slot);
    };
    connect(workspace.action(QStringLiteral("vipquery")), &QAction::triggered, this, [this] { lookup(false); });
    on(u"vipclear", &CounterTab::clearCounter);
    on(u"VIPADD", &CounterTab::addMember);
    on(u"ADDSAL", &CounterTab::startSale);
    on(u"SALRET", &CounterTab::startReturn);
    on(u"SALREPRINT", &CounterTab::reprint);
    on(u"VIPMX", &CounterTab::accountHistory);
    const auto claim = [&](const char16_t *name, void (CounterTab::*slot)()) {
        connect(workspace.claim(QString::fromUtf16(name)), &QAction::triggered, this, slot);
    };
    claim(u"ADDSALJC", &CounterTab::useCounts);
    claim(u"VIPDHSP", &CounterTab::exchangePoints);
    claim(u"VIPQD", &CounterTab::retrieveOrder);
    connect(&ctx.changes, &DataChanges::memberChanged, this, &CounterTab::memberChanged);
    // Coming to the counter puts the cursor where the card is typed.
    setFocusProxy(m_search);
    // Clearing at start disables the member-only commands until a member is shown.
    ClearVipInfo();
}

void CounterTab::ClearVipInfo()
{
    // Only the display is cleared; resetting m_curVipId and m_member is left to the caller.
    for (QLineEdit *e : m_panel)
        e->clear();
    m_points->clear();
    updateMemberCommands();
}

void CounterTab::clearCounter()
{
    ClearVipInfo();
    m_curVipId = 0;
    m_member = CounterMember();
    LoadVipSales();
}

void CounterTab::LoadVipSales()
{
    // The member's sales are queried with the background handle, then the lines are filled from
    // whichever sale is current right after setQuery returns.
    m_sales->setQuery(m_ctx.db, CounterService::memberSalesQuery(m_curVipId), m_ctx.background());
    m_lines->setRecordSet(CounterService(m_ctx.db).saleLines(m_sales->currentValue(QStringLiteral("UID")).toString()));
}

void CounterTab::showMember(const CounterMember &m)
{
    m_member = m;
    m_curVipId = m.vipId;
    // The order matches the captions and names in the constructor; the two rates are shown with
    // two decimals.
    const QString values[] = {m.vipNo, m.name, m.grade, m.scheme, m.balance.toString(2), m.total.toString(2),
                              QString::number(m.purchases), m.stopped ? QStringLiteral("不可用") : QStringLiteral("可用"),
                              m.tel, m.addr, m.other, Money::fromDouble(m.serviceRate).toString(2),
                              Money::fromDouble(m.goodsRate).toString(2)};
    for (int i = 0; i < 13; ++i) {
        m_panel[i]->setText(values[i]);
        // A long address shows its beginning.
        m_panel[i]->setCursorPosition(0);
    }
    m_points->setText(Money::fromDouble(m.points).toString(2));
    updateMemberCommands();
}

void CounterTab::updateMemberCommands()
{
    // F6 to F8 need a member on the counter and their right, asked afresh each time.
    const bool present = !m_panel[0]->text().isEmpty();
    SecurityService security(m_ctx.db);
    const struct { const char16_t *action; const char16_t *right; } gates[] = {
        {u"ADDSALJC", u"计次消费"}, {u"VIPDHSP", u"积分兑商品"}, {u"VIPQD", u"取单"}, {u"VIPMX", u"会员消费流水"}};
    // HasRight is not called at all when no member is shown, because the && stops at a false
    // present.
    for (const auto &g : gates)
        m_workspace.action(QString::fromUtf16(g.action))
            ->setEnabled(present && security.HasRight(m_ctx.session.CurGroupId, QString::fromUtf16(g.right)));
}

void CounterTab::lookup(bool byEnter)
{
    // One read gives the member, or the first page of the several, listed a page at a time.
    QString error;
    // The member list's page size bounds how many rows this read returns, and any error text stops
    // the lookup.
    const RecordSet rows = CounterService(m_ctx.db).lookup(m_search->text(), RecordSetModel::PageSize, &error);
    if (!error.isEmpty()) {
        m_ctx.prompter.information(this, Sql::reason(error));
        m_search->setFocus();
        return;
    }
    // A single match is shown at once, the search box is emptied and the sales are reloaded.
    if (rows.rowCount() == 1) {
        showMember(CounterMember::fromRow(rows, 0));
        m_search->clear();
        LoadVipSales();
        m_search->setFocus();
        return;
    }
    if (rows.isEmpty()) {
        m_ctx.prompter.information(this, QStringLiteral("卡号不存在"));
        // Only a search started by Enter clears the text; from the button the text stays selected
        // for retyping.
        if (byEnter)
            m_search->clear();
        m_search->setFocus();
        m_search->selectAll();
        return;
    }
    // The picker is created on first use and kept for later searches.
    if (!m_pick)
        m_pick = new MemberPickDialog(m_ctx.db, this);
    // The picker receives both the lookup query and the rows already read.
    m_pick->setMembers(CounterService::lookupQuery(m_search->text()), rows);
    // Under the search button, but wholly on the screen.
    const QRect screen = m_queryButton->screen()->availableGeometry();
    QPoint at = m_queryButton->mapToGlobal(QPoint(0, m_queryButton->height()));
    // The clamp keeps the whole picker on screen. For example, with the screen's right edge at
    // 1919 and a picker 500 wide, x is at most 1419; at the bottom, 30 more pixels are kept free.
    at.setX(qBound(screen.left(), at.x(), screen.right() - m_pick->frameGeometry().width()));
    at.setY(qBound(screen.top(), at.y(), screen.bottom() - m_pick->frameGeometry().height() - 30));
    m_pick->move(at);
    if (m_pick->exec() == QDialog::Accepted) {
        showMember(m_pick->picked());
        m_search->clear();
    }
    // Sales are reloaded even when the pick is cancelled, for whichever member was shown before.
    LoadVipSales();
    m_search->setFocus();
}

void CounterTab::addMember()
{
    MemberDialog dialog(m_ctx, this);
    dialog.prepareNewMember();
    // The new member is not put on the counter here; the counter only updates through
    // memberChanged, and only for the member already shown.
    dialog.exec();
}

bool CounterTab::passwordGate()
{
    // The password is asked only when the setting is 1 and there is a card number; a customer with
    // no card number passes.
    if (m_ctx.settings.passwordAtSale != 1 || m_member.vipNo.trimmed().isEmpty())
        return true;
    return m_workspace.passwordDialog().confirm(m_member.vipNo, m_member.name,
                                                MemberService(m_ctx.db).storedPassword(m_curVipId));
}

void CounterTab::startSale()
{
    if (!passwordGate())
        return;
    // The sale dialog is created on demand and kept after a cancelled sale, so the next startSale
    // reuses it.
    if (!m_sale)
        m_sale = new SaleDialog(m_ctx, this);
    m_sale->startSale(m_member);
    if (m_sale->exec() != QDialog::Accepted)
        return;
    // An accepted sale drops the dialog, so the next sale starts with a fresh one.
    forgetSale();
    finishOperation();
}

void CounterTab::forgetSale()
{
    // deleteLater defers deletion to the event loop, after the current call chain has returned.
    m_sale->deleteLater();
    m_sale = nullptr;
}

void CounterTab::finishOperation()
{
    // With clearAfterSale set to 1 the member is dropped; any other value keeps them on the
    // counter.
    if (m_ctx.settings.clearAfterSale == 1) {
        ClearVipInfo();
        m_curVipId = 0;
        m_member = CounterMember();
    } else {
        // The member stays with the figures the operation left.
        memberChanged(m_curVipId);
    }
    LoadVipSales();
    backToCard();
}

void CounterTab::backToCard()
{
    // A dialog that closes right after its message box leaves some window managers with no
    // active window, and the counter's keys would go nowhere.
    window()->activateWindow();
    m_search->setFocus();
}

void CounterTab::memberChanged(qlonglong vipId)
{
    // Changes for other members, or while nobody is shown, are ignored.
    if (vipId == 0 || vipId != m_curVipId)
        return;
    // Nobody is shown when the card no longer qualifies (stopped meanwhile).
    if (const auto fresh = CounterService(m_ctx.db).member(m_curVipId)) {
        showMember(*fresh);
    } else {
        ClearVipInfo();
        m_curVipId = 0;
        m_member = CounterMember();
    }
}

std::optional<QString> CounterTab::chosenSale()
{
    // The member's sale selected on the grid; a walk-in sale is picked by its number.
    if (m_member.present() && m_sales->hasCurrent())
        return m_sales->currentValue(QStringLiteral("UID")).toString();
    // Without a member or a selected sale, the pick dialog asks for a number and may return
    // nothing, which makes the caller stop.
    return SalePickDialog::pick(m_ctx, this);
}

void CounterTab::startReturn()
{
    const std::optional<QString> tradeNo = chosenSale();
    if (!tradeNo)
        return;
    QString refusal;
    // load fills refusal when the sale cannot be returned; that text is shown and no dialog opens.
    const auto sale = SaleReturnService(m_ctx.db, m_ctx.settings, m_ctx.iniPath()).load(*tradeNo, &refusal);
    if (!sale) {
        m_ctx.prompter.information(this, refusal);
        return;
    }
    ReturnDialog dialog(m_ctx, *sale, this);
    // A cancelled return leaves the member and the lists untouched.
    if (dialog.exec() != QDialog::Accepted) {
        backToCard();
        return;
    }
    // The card as the return left it, the return on top of the member's sales.
    memberChanged(m_curVipId);
    LoadVipSales();
    backToCard();
}

void CounterTab::accountHistory()
{
    // With no member nothing happens; updateMemberCommands also disables this command in that
    // case.
    if (!m_curVipId)
        return;
    AccountHistoryDialog(m_ctx, m_curVipId, this).exec();
    backToCard();
}

void CounterTab::reprint()
{
    const std::optional<QString> tradeNo = chosenSale();
    if (!tradeNo)
        return;
    QString error;
    const auto sale = PostedSale::load(m_ctx.db, *tradeNo, &error);
    if (!sale) {
        m_ctx.prompter.information(this, error);
        return;
    }
    // A sale that loads may still be refused for reprint, with its own message.
    if (const OpResult r = PostedReceipt::reprintable(*sale); !r) {
        m_ctx.prompter.information(this, r.message);
        return;
    }
    // The printer uses reprint settings derived from the counter's settings, and the body is
    // stamped with the current time and user.
    const ReceiptPrinter printer(PostedReceipt::reprintSettings(m_ctx.settings), m_ctx.dataDir);
    printReceipt(m_ctx, this, printer, sale->cashier, PostedReceipt::fileName(*sale), PostedReceipt::dateLabel(*sale),
                 PostedReceipt::reprintBody(*sale, QDateTime::currentDateTime(), m_ctx.session.CurUserName), sale->date,
                 QStringLiteral("小票打印失败："));
    backToCard();
}

bool CounterTab::memberRequired()
{
    if (m_member.present())
        return true;
    m_ctx.prompter.information(this, QStringLiteral("请先选择会员"));
    m_search->setFocus();
    return false;
}

void CounterTab::useCounts()
{
    // Count use needs a member and, when the setting asks for it, the password.
    if (!memberRequired() || !passwordGate())
        return;
    CountUseDialog dialog(m_ctx, m_member, this);
    if (dialog.exec() == QDialog::Accepted)
        finishOperation();
}

void CounterTab::exchangePoints()
{
    if (!memberRequired())
        return;
    ExchangeListDialog dialog(m_ctx, m_curVipId, this);
    // A cancelled exchange only reactivates the window; focus is not moved to the search box.
    if (dialog.exec() != QDialog::Accepted) {
        window()->activateWindow();
        return;
    }
    // The goods and products of the settings page show the stock the exchanges left.
    emit m_ctx.changes.stockChanged();
    finishOperation();
}

void CounterTab::retrieveOrder()
{
    if (!memberRequired())
        return;
    const RecordSet orders = PendingOrders(m_ctx.db).list(m_curVipId);
    // An empty order list is reported before any dialog is built.
    if (orders.isEmpty()) {
        m_ctx.prompter.information(this, QStringLiteral("该会员目前没有挂单"));
        return;
    }
    // The order list dialog is created once and refilled on each use.
    if (!m_orders)
        m_orders = new PendingOrdersDialog(this);
    m_orders->setOrders(orders);
    if (m_orders->exec() != QDialog::Accepted)
        return;
    if (!m_sale)
        m_sale = new SaleDialog(m_ctx, this);
    // If the retrieved order cannot be started, the sale dialog is kept and nothing more happens.
    if (!m_sale->startRetrieved(m_member, m_orders->chosen()))
        return;
    // However it closes, the order's dialog is not kept for the next sale.
    m_sale->exec();
    forgetSale();
    finishOperation();
}
