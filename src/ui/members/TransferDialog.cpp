/*
 * Moves money from the card the dialog was opened on to a receiving card picked in a MemberBox.
 * m_toId holds the chosen receiving card, with 0 meaning none. It is set only by chooseReceiving
 * after that card passes its checks, and any hand edit of the box resets it. The amount defaults
 * to the giving balance and is editable only under "部分金额". transfer() passes the ids and amount to
 * CardMoneyService, which decides whether the transfer goes ahead.
 */
#include "TransferDialog.h"

#include "MemberInfoBox.h"
#include "checkout/EntryFields.h"
#include "common/Buttons.h"
#include "common/MemberBox.h"
#include "common/NumberEdit.h"
#include "members/CardMoneyService.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

QVector<QPair<MemberInfoBox::Field, QString>> cardFields()
{
    using F = MemberInfoBox::Field;
    return {{F::VipNo, QStringLiteral("会员卡号")}, {F::Name, QStringLiteral("会员名称")},
            {F::Balance, QStringLiteral("卡内余额")}, {F::Total, QStringLiteral("累计消费")}};
}

}

TransferDialog::TransferDialog(UiContext &ctx, const MemberCard &giving, QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_giving(giving)
{
    setObjectName(QStringLiteral("frm_vipzz"));
    setWindowTitle(QStringLiteral("会员卡转账"));
    auto *v = new QVBoxLayout(this);
    auto *givingInfo = new MemberInfoBox(QStringLiteral("转出卡信息"), cardFields(), this);
    givingInfo->show(giving);
    v->addWidget(givingInfo);

    auto *choose = new QFormLayout;
    choose->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_receiving = new MemberBox(ctx.db, MemberBox::Shows::CardNumber, this);
    m_receiving->setObjectName(QStringLiteral("cx_zrvipno"));
    choose->addRow(QStringLiteral("转入会员卡"), m_receiving);
    v->addLayout(choose);
    // The "ed_in_" prefix keeps these box names apart from the giving box, which uses the default
    // "ed_".
    m_receivingInfo = new MemberInfoBox(QStringLiteral("转入卡信息"), cardFields(), this, QStringLiteral("ed_in_"));
    v->addWidget(m_receivingInfo);

    auto *how = new QGroupBox(this);
    how->setObjectName(QStringLiteral("rg_amount"));
    auto *hl = new QHBoxLayout(how);
    m_all = new QRadioButton(QStringLiteral("全部金额"), how);
    m_all->setObjectName(QStringLiteral("rb_all"));
    m_part = new QRadioButton(QStringLiteral("部分金额"), how);
    m_part->setObjectName(QStringLiteral("rb_part"));
    auto *group = new QButtonGroup(this);
    group->addButton(m_all);
    group->addButton(m_part);
    m_all->setChecked(true);
    hl->addWidget(m_all);
    hl->addWidget(m_part);
    v->addWidget(how);
    auto *amountRow = new QFormLayout;
    amountRow->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_amount = new NumberEdit(this, 2, false);
    m_amount->setObjectName(QStringLiteral("ed_zramt"));
    // Under "全部金额" the amount is the full giving balance and cannot be edited.
    m_amount->setMoney(giving.balance);
    m_amount->setEnabled(false);
    amountRow->addRow(QStringLiteral("转 入 金  额"), m_amount);
    v->addLayout(amountRow);

    auto *start = dialogButton(QStringLiteral("开始转账"), QStringLiteral("btn_ok"), this);
    auto *cancel = dialogButton(QStringLiteral("取消转账"), QStringLiteral("btn_cancel"), this);
    v->addLayout(buttonRow({start, cancel}));
    connect(start, &QPushButton::clicked, this, &TransferDialog::transfer);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    // The same-card check runs when a card is chosen, not while its number is typed.
    connect(m_receiving, &MemberBox::memberChosen, this, [this](qlonglong vipId) { chooseReceiving(vipId); });
    // Typing by hand drops the earlier choice, so the id never belongs to a card other than the
    // one in the box.
    connect(m_receiving, &QLineEdit::textEdited, this, [this] { forgetReceiving(); });
    onEnter(m_receiving, [this] {
        // With no chosen member, Enter first lets the box take what was typed. If that yields
        // nothing, focus stays put. Focus moves on only once a receiving card is set.
        if (m_receiving->memberId() == 0 && !m_receiving->takeTyped())
            return;
        if (m_toId != 0)
            focusNextChild();
    });
    connect(m_part, &QRadioButton::toggled, this, [this](bool on) {
        m_amount->setEnabled(on);
        if (on) {
            // After the radio button has taken the focus an arrow key gives it.
            QMetaObject::invokeMethod(
                m_amount,
                [this] {
                    m_amount->setFocus();
                    m_amount->selectAll();
                },
                Qt::QueuedConnection);
        } else {
            // Switching back to "全部金额" restores the full balance and discards any partial amount
            // typed.
            m_amount->setMoney(m_giving.balance);
        }
    });
    m_receiving->setFocus();
    setMinimumWidth(560);
}

void TransferDialog::forgetReceiving()
{
    m_toId = 0;
    m_receivingInfo->clear();
}

void TransferDialog::chooseReceiving(qlonglong vipId)
{
    forgetReceiving();
    // The box is emptied once the choice is over: the list writes its text after telling it.
    const auto refuse = [this](const QString &message) {
        m_ctx.prompter.information(this, message);
        // Queued because the list writes its text after the signal. An immediate reset would be
        // overwritten.
        QMetaObject::invokeMethod(m_receiving, &MemberBox::reset, Qt::QueuedConnection);
        m_receiving->setFocus();
    };
    // Refused when the receiving card is the giving card.
    if (vipId == m_giving.vipId)
        return refuse(QStringLiteral("不允许做同一张卡的转换"));
    OpResult refusal;
    const std::optional<MemberCard> card = MemberService(m_ctx.db).cardFor(vipId, &refusal);
    if (!card)
        return refuse(refusal.message);
    m_toId = vipId;
    m_receivingInfo->show(*card);
}

void TransferDialog::transfer()
{
    const std::optional<Money> amount = m_amount->money();
    // An amount that does not parse is passed as a default Money(). A missing receiving card is
    // passed as id 0, and both are left to the service to refuse.
    const OpResult r = CardMoneyService(m_ctx.db).transfer(m_giving.vipId, m_toId, amount.value_or(Money()));
    m_ctx.prompter.show(this, r);
    if (!r.ok) {
        // On failure, focus goes to the receiving box if no card is chosen, else to the amount
        // when it is editable.
        if (m_toId == 0)
            m_receiving->setFocus();
        else if (m_amount->isEnabled())
            m_amount->setFocus();
        return;
    }
    emit m_ctx.changes.memberChanged(m_giving.vipId);
    // Both cards' balances changed, so both are announced.
    emit m_ctx.changes.memberChanged(m_toId);
    accept();
}
