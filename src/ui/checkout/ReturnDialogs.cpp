/*
 * Runs a sale return from choosing the sale to printing its receipt. SalePickDialog gives back a
 * trade number, typed or taken from a grid of recent sales. ReturnDialog shows the original sale
 * with one quantity box per line and recomputes the return amount through
 * SaleReturnService::figures on each change. On confirm it needs a quantity and a reason, then
 * gets approval from ApprovalDialog::obtain and the refund split from RefundDialog. It then posts,
 * posts again if the points question is answered yes, and prints the saved receipt. RefundDialog
 * holds each refund way to its cap and the total to the return amount.
 */
#include "ReturnDialogs.h"

#include "EntryFields.h"
#include "checkout/Counter.h"
#include "checkout/PostedReceipt.h"
#include "common/Buttons.h"
#include "common/DataGrid.h"
#include "common/NumberEdit.h"
#include "common/ReceiptOutput.h"
#include "printing/Receipt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QSpinBox>
#include <QVBoxLayout>
#include <cmath>

namespace {

QLabel *caption(const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setStyleSheet(QStringLiteral("font-weight: bold;"));
    return l;
}

// Quantities use Money's short form, so they show the same way as amounts.
QString quantityText(double q)
{
    return Money::fromDouble(q).toShortString();
}

}

// ---- frm_xsxz --------------------------------------------------------------------------------

SalePickDialog::SalePickDialog(UiContext &ctx, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frm_xsxz"));
    setWindowTitle(QStringLiteral("选择销售单"));
    auto *v = new QVBoxLayout(this);
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("交易序号"), this));
    m_number = new QLineEdit(this);
    m_number->setObjectName(QStringLiteral("cx_uid"));
    m_number->setMaxLength(20);
    m_number->setMinimumWidth(220);
    row->addWidget(m_number);
    row->addWidget(new QLabel(QStringLiteral("输入交易序号后按回车，或在下表中选择（回车或双击）"), this));
    row->addStretch(1);
    v->addLayout(row);
    m_grid = new DataGrid(QStringLiteral("cg_xsxz"), this);
    m_grid->setColumns({GridColumn::text(QStringLiteral("交易序号"), QStringLiteral("UID")),
                        GridColumn::dateTime(QStringLiteral("消费时间"), QStringLiteral("DOCDAT")),
                        GridColumn::text(QStringLiteral("收银员"), QStringLiteral("CNO")),
                        GridColumn::text(QStringLiteral("会员卡号"), QStringLiteral("VIPNO")),
                        GridColumn::text(QStringLiteral("会员姓名"), QStringLiteral("VIPNAME")),
                        GridColumn::money(QStringLiteral("现金"), QStringLiteral("XJAMT")),
                        GridColumn::money(QStringLiteral("储值卡"), QStringLiteral("VIPAMT")),
                        GridColumn::money(QStringLiteral("信用卡"), QStringLiteral("XYKAMT")),
                        GridColumn::money(QStringLiteral("代用券"), QStringLiteral("LQAMT")),
                        GridColumn::text(QStringLiteral("销售描述"), QStringLiteral("DSC"))});
    // The grid is filled from the recent-sales query run on ctx.db.
    m_grid->setQuery(ctx.db, CounterService::recentSalesQuery());
    v->addWidget(m_grid, 1);
    auto *ok = dialogButton(QStringLiteral("确    定"), QStringLiteral("btn_ok"), this);
    auto *cancel = dialogButton(QStringLiteral("取    消"), QStringLiteral("btn_cancel"), this);
    v->addLayout(buttonRow({ok, cancel}));
    onEnter(m_number, [this] {
        // A blank box is ignored on Enter, so an empty trade number is never accepted.
        if (!m_number->text().trimmed().isEmpty())
            take(m_number->text());
    });
    connect(m_grid, &DataGrid::rowActivated, this, [this](int row) {
        if (row >= 0)
            take(m_grid->value(row, QStringLiteral("UID")).toString());
    });
    connect(ok, &QPushButton::clicked, this, [this] {
        // A typed number takes priority over the grid's current row.
        if (!m_number->text().trimmed().isEmpty())
            take(m_number->text());
        else if (m_grid->hasCurrent())
            take(m_grid->currentValue(QStringLiteral("UID")).toString());
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    resize(1000, 480);
    m_number->setFocus();
}

std::optional<QString> SalePickDialog::pick(UiContext &ctx, QWidget *parent)
{
    SalePickDialog d(ctx, parent);
    if (d.exec() != QDialog::Accepted)
        return std::nullopt;
    // Only trimmed here. The number is not looked up, so the caller has to find the sale.
    return d.tradeNo();
}

void SalePickDialog::take(const QString &tradeNo)
{
    m_tradeNo = tradeNo.trimmed();
    accept();
}

// ---- frm_thsq --------------------------------------------------------------------------------

ApprovalDialog::ApprovalDialog(UiContext &ctx, QWidget *parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("frm_thsq"));
    setWindowTitle(QStringLiteral("主管授权"));
    auto *v = new QVBoxLayout(this);
    v->addWidget(new QLabel(QStringLiteral("退货须由有“交班统计”权限的人员授权"), this));
    auto *grid = new QGridLayout;
    m_userNo = new QLineEdit(this);
    m_userNo->setObjectName(QStringLiteral("cx_userno"));
    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("cx_pwd"));
    m_password->setEchoMode(QLineEdit::Password);
    grid->addWidget(new QLabel(QStringLiteral("用户编码"), this), 0, 0);
    grid->addWidget(m_userNo, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("用户密码"), this), 1, 0);
    grid->addWidget(m_password, 1, 1);
    v->addLayout(grid);
    auto *ok = dialogButton(QStringLiteral("确    定"), QStringLiteral("btn_ok"), this);
    auto *cancel = dialogButton(QStringLiteral("取    消"), QStringLiteral("btn_cancel"), this);
    v->addLayout(buttonRow({ok, cancel}));
    onEnter(m_password, [this] { confirm(); });
    connect(ok, &QPushButton::clicked, this, &ApprovalDialog::confirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    setMinimumWidth(360);
    m_userNo->setFocus();
}

void ApprovalDialog::confirm()
{
    // A failed approval clears the password and selects the user code for another try.
    m_approval = SaleReturnService(m_ctx.db, m_ctx.settings, m_ctx.iniPath()).approve(m_userNo->text(), m_password->text());
    if (!m_approval.valid()) {
        m_ctx.prompter.information(this, QStringLiteral("授权失败"));
        m_password->clear();
        m_userNo->setFocus();
        m_userNo->selectAll();
        return;
    }
    accept();
}

ReturnApproval ApprovalDialog::obtain(UiContext &ctx, QWidget *parent)
{
    // If the current group can approve returns itself, no window is shown.
    const ReturnApproval self = SaleReturnService(ctx.db, ctx.settings, ctx.iniPath()).selfApproval(ctx.session.CurGroupId);
    if (self.valid())
        return self;
    ApprovalDialog d(ctx, parent);
    // The dialog's result code is ignored. The caller has to check valid(), because a cancel still
    // returns whatever m_approval holds.
    d.exec();
    return d.approval();
}

// ---- frm_thfk --------------------------------------------------------------------------------

RefundDialog::RefundDialog(Prompter &prompter, const ReturnFigures &figures, QWidget *parent)
    : QDialog(parent), m_prompter(prompter), m_figures(figures)
{
    setObjectName(QStringLiteral("frm_thfk"));
    setWindowTitle(QStringLiteral("退款窗口"));
    auto *v = new QVBoxLayout(this);
    v->setSpacing(12);
    auto *total = new QLabel(QStringLiteral("退货金额:￥") + figures.amount.toExactString(), this);
    total->setObjectName(QStringLiteral("lbl_total"));
    total->setStyleSheet(QStringLiteral("font-size: 20px; font-weight: bold; color: #d01010;"));
    v->addWidget(total);
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(8);
    // The row order is stored value, credit card, voucher, cash. confirm indexes its parts and
    // caps by the same order, so the three lists must stay aligned.
    const struct { const char16_t *caption; const char16_t *name; Money cap; Money prefill; } rows[] = {
        {u"退储值卡", u"cx_tczk", figures.caps.storedValue, figures.prefill.storedValue},
        {u"退信用卡", u"cx_txyk", figures.caps.creditCard, figures.prefill.creditCard},
        {u"退代用券", u"cx_tlq", figures.caps.voucher, figures.prefill.voucher},
        {u"退现金", u"cx_txj", figures.caps.cash, figures.prefill.cash}};
    for (int i = 0; i < 4; ++i) {
        auto *e = new NumberEdit(this, -1, false);
        e->setObjectName(QString::fromUtf16(rows[i].name));
        e->setMinimumWidth(160);
        e->setText(rows[i].prefill.toExactString());
        // The return that completes the sale gives back exactly what each way still holds.
        e->setReadOnly(figures.completes);
        m_parts[i] = e;
        grid->addWidget(new QLabel(QString::fromUtf16(rows[i].caption), this), i, 0);
        grid->addWidget(e, i, 1);
        // A negative cap is shown as zero, but confirm compares against the raw cap.
        grid->addWidget(new QLabel(QStringLiteral("最多 ") + std::max(Money(), rows[i].cap).toExactString(), this), i, 2);
    }
    grid->setColumnStretch(1, 1);
    v->addLayout(grid);
    if (figures.completes)
        v->addWidget(new QLabel(QStringLiteral("本次退货后原单已全部退回，按原付款方式退款"), this));
    auto *ok = dialogButton(QStringLiteral("确    定"), QStringLiteral("btn_ok"), this);
    auto *cancel = dialogButton(QStringLiteral("取    消"), QStringLiteral("btn_cancel"), this);
    v->addLayout(buttonRow({ok, cancel}));
    connect(ok, &QPushButton::clicked, this, &RefundDialog::confirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    setMinimumWidth(400);
    ok->setFocus();
}

std::optional<PaySplit> RefundDialog::ask(Prompter &prompter, const ReturnFigures &figures, QWidget *parent)
{
    RefundDialog d(prompter, figures, parent);
    if (d.exec() != QDialog::Accepted)
        return std::nullopt;
    return d.split();
}

void RefundDialog::confirm()
{
    PaySplit split;
    // Same order as the constructor's rows: index i of each array is the same refund way.
    Money *parts[] = {&split.storedValue, &split.creditCard, &split.voucher, &split.cash};
    const Money caps[] = {m_figures.caps.storedValue, m_figures.caps.creditCard, m_figures.caps.voucher, m_figures.caps.cash};
    for (int i = 0; i < 4; ++i) {
        const auto m = m_parts[i]->money();
        if (refused(m_prompter, m ? OpResult::success() : OpResult::failure(QStringLiteral("请录入正确的金额")), m_parts[i]))
            return;
        // Each way is held to its cap. Example: with a cash cap of 30.00, typing 35.00 is refused
        // and that box gets focus.
        if (refused(m_prompter, *m > caps[i] ? OpResult::failure(QStringLiteral("退款不能超过原单该方式付款")) : OpResult::success(),
                    m_parts[i]))
            return;
        *parts[i] = *m;
    }
    // The ways must add up exactly to the return amount. Example: a 50.00 return with 20.00 and
    // 20.00 entered is refused.
    if (split.sum() != m_figures.amount) {
        m_prompter.information(this, QStringLiteral("退款金额与退货金额不符"));
        return;
    }
    m_split = split;
    accept();
}

// ---- frm_th ----------------------------------------------------------------------------------

ReturnDialog::ReturnDialog(UiContext &ctx, const ReturnSale &sale, QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_sale(sale)
{
    setObjectName(QStringLiteral("frm_th"));
    setWindowTitle(QStringLiteral("退货"));
    auto *v = new QVBoxLayout(this);

    auto *head = new QGroupBox(QStringLiteral("原销售单"), this);
    auto *hl = new QGridLayout(head);
    const QString paid = QStringLiteral("储值卡 %1　现金 %2　信用卡 %3　代用券 %4")
                             .arg(sale.paid.storedValue.toString(2), sale.paid.cash.toString(2),
                                  sale.paid.creditCard.toString(2), sale.paid.voucher.toString(2));
    // A sale without a member shows the walk-in label instead of card number and name.
    const QString member = sale.member() ? sale.vipNo + QStringLiteral("　") + sale.vipName : QStringLiteral("散客");
    const QPair<QString, QString> fields[] = {{QStringLiteral("原交易序号"), sale.tradeNo},
                                              {QStringLiteral("消费时间"), sale.date.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))},
                                              {QStringLiteral("收银员"), sale.cashier},
                                              {QStringLiteral("会员"), member},
                                              {QStringLiteral("付款"), paid}};
    int r = 0;
    for (const auto &[name, value] : fields) {
        // Fields go two per grid row. Field r sits on row r/2, with its caption in column 0 or 2
        // and its value right beside it. Example: r=3 goes to row 1, columns 2 and 3.
        hl->addWidget(caption(name, head), r / 2, (r % 2) * 2);
        auto *l = new QLabel(value, head);
        l->setObjectName(QStringLiteral("lbl_head%1").arg(r));
        hl->addWidget(l, r / 2, (r % 2) * 2 + 1);
        ++r;
    }
    v->addWidget(head);

    auto *linesBox = new QGroupBox(QStringLiteral("退货明细"), this);
    auto *lb = new QVBoxLayout(linesBox);
    auto *scroll = new QScrollArea(linesBox);
    scroll->setWidgetResizable(true);
    auto *inner = new QWidget(scroll);
    auto *grid = new QGridLayout(inner);
    grid->setHorizontalSpacing(16);
    const char16_t *heads[] = {u"商品编码", u"商品名称", u"单价", u"原数量", u"已退数量", u"可退数量", u"退货数量"};
    for (int c = 0; c < 7; ++c)
        grid->addWidget(caption(QString::fromUtf16(heads[c]), inner), 0, c);
    int row = 1;
    // One grid row per sale line. m_units[i] belongs to sale.lines[i], and units() and the
    // whole-sale toggle rely on that order.
    for (const ReturnLine &line : sale.lines) {
        const QString cells[] = {line.pluNo, line.pluName, line.unit.toString(2), quantityText(line.qty),
                                 quantityText(line.returned), quantityText(line.returnable())};
        for (int c = 0; c < 6; ++c) {
            auto *l = new QLabel(cells[c], inner);
            if (c >= 2)
                l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grid->addWidget(l, row, c);
        }
        // Whole units only, never beyond what is left: the box refuses anything else as typed.
        auto *units = new QSpinBox(inner);
        units->setObjectName(QStringLiteral("cx_thsl%1").arg(line.sno));
        // The 1e-9 keeps a returnable just under a whole number from losing a unit. Example:
        // 2.9999999999 allows 3, while 2.5 allows 2.
        units->setRange(0, int(std::floor(line.returnable() + 1e-9)));
        units->setMinimumWidth(90);
        // Lines with nothing left to return cannot be edited.
        units->setEnabled(line.returnable() > 1e-9);
        connect(units, &QSpinBox::valueChanged, this, &ReturnDialog::update);
        grid->addWidget(units, row, 6);
        m_units << units;
        ++row;
    }
    grid->setRowStretch(row, 1);
    grid->setColumnStretch(1, 1);
    scroll->setWidget(inner);
    lb->addWidget(scroll);
    v->addWidget(linesBox, 1);

    auto *bottom = new QHBoxLayout;
    m_whole = new QCheckBox(QStringLiteral("整单退货"), this);
    m_whole->setObjectName(QStringLiteral("cx_zdth"));
    // Ticking sets every box to its maximum and locks them all. Unticking unlocks only lines with
    // something left, and the boxes keep their maximum values.
    connect(m_whole, &QCheckBox::toggled, this, [this](bool on) {
        for (int i = 0; i < m_units.size(); ++i) {
            if (on)
                m_units[i]->setValue(m_units[i]->maximum());
            m_units[i]->setEnabled(!on && m_sale.lines[i].returnable() > 1e-9);
        }
        update();
    });
    bottom->addWidget(m_whole);
    bottom->addSpacing(20);
    bottom->addWidget(new QLabel(QStringLiteral("退货原因"), this));
    m_reason = new QComboBox(this);
    m_reason->setObjectName(QStringLiteral("cx_thyy"));
    m_reason->setEditable(true);
    m_reason->addItems(SaleReturnService::reasons());
    // No reason is preselected, so confirm makes the cashier pick or type one.
    m_reason->setCurrentIndex(-1);
    m_reason->setMinimumWidth(200);
    bottom->addWidget(m_reason);
    bottom->addStretch(1);
    bottom->addWidget(new QLabel(QStringLiteral("退货金额"), this));
    m_amount = new QLabel(this);
    m_amount->setObjectName(QStringLiteral("cx_thje"));
    m_amount->setMinimumWidth(120);
    m_amount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_amount->setStyleSheet(QStringLiteral("font-size: 22px; font-weight: bold; color: #d01010;"));
    bottom->addWidget(m_amount);
    v->addLayout(bottom);

    auto *ok = dialogButton(QStringLiteral("确    定"), QStringLiteral("btn_ok"), this);
    auto *cancel = dialogButton(QStringLiteral("取    消"), QStringLiteral("btn_cancel"), this);
    v->addLayout(buttonRow({ok, cancel}));
    connect(ok, &QPushButton::clicked, this, &ReturnDialog::confirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    resize(820, 480);
    // Shows the amount for all-zero quantities before any edit.
    update();
    // Focus goes to the first line that can still be returned.
    for (QSpinBox *s : m_units)
        if (s->isEnabled()) {
            s->setFocus();
            s->selectAll();
            break;
        }
}

QMap<int, double> ReturnDialog::units() const
{
    QMap<int, double> out;
    for (int i = 0; i < m_units.size(); ++i) {
        const ReturnLine &line = m_sale.lines[i];
        // 整单退货 takes every line whole, a fraction left included.
        out.insert(line.sno, m_whole->isChecked() ? line.returnable() : double(m_units[i]->value()));
    }
    return out;
}

void ReturnDialog::update()
{
    // Recomputed from the current quantities on every change, so the label always matches what
    // confirm would post.
    const SaleReturnService service(m_ctx.db, m_ctx.settings, m_ctx.iniPath());
    m_amount->setText(service.figures(m_sale, units()).amount.toExactString());
}

void ReturnDialog::confirm()
{
    const QMap<int, double> u = units();
    bool any = false;
    // At least one line needs a quantity above zero.
    for (double x : u)
        any = any || x > 0;
    if (!any) {
        m_ctx.prompter.information(this, QStringLiteral("请录入退货数量"));
        return;
    }
    if (m_reason->currentText().trimmed().isEmpty()) {
        m_ctx.prompter.information(this, QStringLiteral("请录入退货原因"));
        m_reason->setFocus();
        return;
    }
    // Approval is asked for only after quantity and reason pass. A failed or cancelled approval
    // leaves the dialog open.
    const ReturnApproval approval = ApprovalDialog::obtain(m_ctx, this);
    if (!approval.valid())
        return;
    SaleReturnService service(m_ctx.db, m_ctx.settings, m_ctx.iniPath());
    // The figures come from the same quantities that will be posted, so the refund split matches
    // the request.
    const ReturnFigures figures = service.figures(m_sale, u);
    const std::optional<PaySplit> refund = RefundDialog::ask(m_ctx.prompter, figures, this);
    if (!refund)
        return;
    ReturnRequest request;
    request.tradeNo = m_sale.tradeNo;
    request.units = u;
    request.reason = m_reason->currentText().trimmed();
    request.refund = *refund;
    request.cashier = m_ctx.session.CurUserName;
    SaleReturnService::Outcome out = service.post(request, approval);
    // A points question needs an answer. A No leaves the dialog open; a Yes posts again with
    // negative points allowed.
    if (!out.pointsQuestion.isEmpty()) {
        if (!m_ctx.prompter.question(this, out.pointsQuestion))
            return;
        request.allowNegativePoints = true;
        out = service.post(request, approval);
    }
    // A failed post shows its message and the dialog stays open.
    if (!out.result.ok) {
        m_ctx.prompter.information(this, out.result.message);
        return;
    }
    if (!out.result.message.isEmpty())
        m_ctx.prompter.information(this, out.result.message);
    // Kept so the caller can read the return's trade number after accept.
    m_returnNo = out.tradeNo;
    QString error;
    // The receipt is built from the record reloaded from the database. If the reload fails, that
    // is only reported, and the dialog still accepts.
    if (const auto posted = PostedSale::load(m_ctx.db, m_returnNo, &error))
        printSavedReceipt(m_ctx, this, PostedReceipt::fileName(*posted), PostedReceipt::dateLabel(*posted),
                          PostedReceipt::returnBody(*posted), posted->date);
    else
        m_ctx.prompter.information(this, QStringLiteral("已保存，但小票打印失败：") + error);
    accept();
}
