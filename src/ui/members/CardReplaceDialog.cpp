/*
 * Collects a new card number and the old, new and confirming passwords for one member. It hands
 * them in a single call to CardMoneyService::replaceCard, which does all the checking. The outcome
 * is always shown. On success the change is announced through memberChanged and the dialog closes;
 * on a refusal the dialog stays open with focus on the box the message concerns. The member is
 * copied in at construction, so its vipId is fixed for the dialog's life.
 */
#include "CardReplaceDialog.h"

#include "MemberInfoBox.h"
#include "common/Buttons.h"
#include "members/CardMoneyService.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

CardReplaceDialog::CardReplaceDialog(UiContext &ctx, const MemberCard &member, QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_member(member)
{
    setObjectName(QStringLiteral("frm_basviphk"));
    setWindowTitle(QStringLiteral("会员卡换卡"));
    auto *v = new QVBoxLayout(this);
    using F = MemberInfoBox::Field;
    auto *info = new MemberInfoBox(QStringLiteral("会员卡信息"),
                                   {{F::VipNo, QStringLiteral("会员卡号")}, {F::Name, QStringLiteral("会员名称")},
                                    {F::Grade, QStringLiteral("会员类型")}, {F::Scheme, QStringLiteral("优惠方式")},
                                    {F::Balance, QStringLiteral("卡内余额")}, {F::Total, QStringLiteral("累计消费")}},
                                   this);
    info->show(member);
    v->addWidget(info);

    auto *form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Each call adds one row under the previous one. Only the three password boxes mask their
    // text.
    const auto box = [&](const QString &caption, const QString &name, bool masked) {
        auto *e = new QLineEdit(this);
        e->setObjectName(name);
        if (masked)
            e->setEchoMode(QLineEdit::Password);
        form->addRow(caption, e);
        return e;
    };
    m_number = box(QStringLiteral("新卡卡号"), QStringLiteral("ed_newvipno"), false);
    m_old = box(QStringLiteral("旧卡密码"), QStringLiteral("ed_oldpwd"), true);
    m_new = box(QStringLiteral("新卡密码"), QStringLiteral("ed_newpwd"), true);
    m_confirm = box(QStringLiteral("确认密码"), QStringLiteral("ed_rpwd"), true);
    v->addLayout(form);

    auto *start = dialogButton(QStringLiteral("开始换卡"), QStringLiteral("btn_ok"), this);
    auto *cancel = dialogButton(QStringLiteral("取消换卡"), QStringLiteral("btn_cancel"), this);
    v->addLayout(buttonRow({start, cancel}));
    connect(start, &QPushButton::clicked, this, &CardReplaceDialog::replace);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    m_number->setFocus();
    setMinimumWidth(520);
}

void CardReplaceDialog::replace()
{
    const OpResult r = CardMoneyService(m_ctx.db).replaceCard(m_member.vipId, m_number->text(), m_old->text(),
                                                              m_new->text(), m_confirm->text());
    // Shown before the branch, so the operator sees the service's message whether the replacement
    // succeeded or was refused.
    m_ctx.prompter.show(this, r);
    if (r.ok) {
        emit m_ctx.changes.memberChanged(m_member.vipId);
        accept();
        return;
    }
    // Back to the box the refusal is about.
    QLineEdit *fix = m_number;
    // Refusals are matched by their exact wording. Any other message, including a wording change
    // in replaceCard, sends focus to the new card number box.
    if (r.message == u"旧卡密码错误！")
        fix = m_old;
    else if (r.message == u"新卡密码与确认密码不符！")
        fix = m_new;
    fix->setFocus();
    fix->selectAll();
}
