/*
 * Recharges one member's card with cash. The constructor looks up the deposit ratio for the card's
 * scheme and shows it in place of the scheme. Each edit of the paid amount recomputes the credited
 * figure as paid times ratio. recharge() validates the amount and asks CardMoneyService to record
 * it. On success it announces the member change, optionally prints a receipt built from the
 * service's result, and closes.
 */
#include "RechargeDialog.h"

#include "MemberInfoBox.h"
#include "common/Buttons.h"
#include "common/NumberEdit.h"
#include "common/ReceiptOutput.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

RechargeDialog::RechargeDialog(UiContext &ctx, const MemberCard &member, QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_member(member), m_ratio(CardMoneyService(ctx.db).rechargeRatio(member.scheme))
{
    setObjectName(QStringLiteral("frm_vipadd"));
    setWindowTitle(QStringLiteral("会员续费"));
    auto *v = new QVBoxLayout(this);
    using F = MemberInfoBox::Field;
    auto *info = new MemberInfoBox(QStringLiteral("会员信息"),
                                   {{F::VipNo, QStringLiteral("会员卡号")}, {F::Name, QStringLiteral("会员名称")},
                                    {F::Scheme, QStringLiteral("优惠方式")}, {F::Balance, QStringLiteral("卡内余额")},
                                    {F::Total, QStringLiteral("累计消费")}},
                                   this);
    info->show(member);
    // Overwrites the scheme box that show() just filled with the ratio's own text.
    info->field(F::Scheme)->setText(m_ratio.text());
    v->addWidget(info);

    auto *form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_paid = new NumberEdit(this);
    m_paid->setObjectName(QStringLiteral("ed_jfamt"));
    m_paid->setText(QStringLiteral("0"));
    form->addRow(QStringLiteral("缴费金额"), m_paid);
    m_credited = new NumberEdit(this);
    m_credited->setObjectName(QStringLiteral("ed_czamt"));
    m_credited->setReadOnly(true);
    m_credited->setFocusPolicy(Qt::NoFocus);
    m_credited->setStyleSheet(QStringLiteral("font-weight: bold; color: #c62828;"));
    form->addRow(QStringLiteral("充值金额"), m_credited);
    m_print = new QCheckBox(QStringLiteral("是否打印充值小票"), this);
    m_print->setObjectName(QStringLiteral("cx_print"));
    m_print->setChecked(true);
    form->addRow(QString(), m_print);
    v->addLayout(form);

    m_ok = dialogButton(QStringLiteral("充    值"), QStringLiteral("btn_ok"), this);
    auto *cancel = dialogButton(QStringLiteral("取    消"), QStringLiteral("btn_cancel"), this);
    v->addLayout(buttonRow({m_ok, cancel}));
    connect(m_ok, &QPushButton::clicked, this, &RechargeDialog::recharge);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_paid, &QLineEdit::textChanged, this, &RechargeDialog::showCredited);
    // Type the amount, Enter, Enter: the button follows the amount.
    setTabOrder(m_paid, m_ok);
    setTabOrder(m_ok, cancel);
    setTabOrder(cancel, m_print);
    // Fills the credited box from the initial "0" before the dialog appears.
    showCredited();
    m_paid->setFocus();
    m_paid->selectAll();
    setMinimumWidth(600);
}

void RechargeDialog::showCredited()
{
    const std::optional<Money> paid = m_paid->money();
    // An amount that does not parse leaves credited empty rather than stale. For example, if the
    // ratio value is 1.2, typing 100 shows 120.
    const std::optional<Money> credited = paid ? paid->times(m_ratio.value) : std::nullopt;
    if (credited)
        m_credited->setMoney(*credited);
    else
        m_credited->clear();
}

void RechargeDialog::recharge()
{
    const std::optional<Money> paid = m_paid->money();
    if (!paid) {
        m_ctx.prompter.information(this, QStringLiteral("请录入正确的缴费金额"));
        m_paid->setFocus();
        return;
    }
    CardMoneyService::Recharge done;
    // The service gets the paid amount and the current user's name. It fills `done`, which later
    // supplies the receipt body.
    const OpResult r = CardMoneyService(m_ctx.db).recharge(m_member.vipId, *paid, m_ctx.session.CurUserName, &done);
    if (!r.ok) {
        m_ctx.prompter.show(this, r);
        m_paid->setFocus();
        return;
    }
    emit m_ctx.changes.memberChanged(m_member.vipId);
    // The recharge is already recorded, so the button is disabled before the receipt and message.
    // It cannot be pressed a second time.
    m_ok->setEnabled(false);
    if (m_print->isChecked())
        printSavedReceipt(m_ctx, this, QStringLiteral("cz.txt"), QStringLiteral("充值日期:"),
                          CardMoneyService::rechargeReceiptBody(done), m_ctx.now());
    m_ctx.prompter.show(this, r);
    // Zeroes both amounts before closing.
    m_paid->setMoney(Money());
    m_credited->setMoney(Money());
    accept();
}
