/*
 * Builds the account-history window for one member: a bold header with the member's card number,
 * name, balance and points, a grid of movements, and a close button. The grid runs the query that
 * AccountHistory::query builds for vipId against ctx.db itself. If that query fails, the message
 * is shown to the operator through the prompter, and the window stays open.
 */
#include "AccountHistoryDialog.h"

#include "common/Buttons.h"
#include "common/DataGrid.h"
#include "members/AccountHistory.h"
#include "members/MemberService.h"

#include <QLabel>
#include <QVBoxLayout>

AccountHistoryDialog::AccountHistoryDialog(UiContext &ctx, qlonglong vipId, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frm_vipmx"));
    setWindowTitle(QStringLiteral("账户明细"));
    auto *v = new QVBoxLayout(this);
    auto *head = new QLabel(this);
    head->setObjectName(QStringLiteral("lbl_member"));
    // When no card is found for vipId, the header stays blank and the grid still loads. Points go
    // through Money::fromDouble only so they print with two decimals, like the balance.
    if (const std::optional<MemberCard> m = MemberService(ctx.db).card(vipId))
        head->setText(QStringLiteral("会员卡号：%1　　会员姓名：%2　　卡内余额：%3　　会员积分：%4")
                          .arg(m->vipNo, m->name, m->balance.toString(2), Money::fromDouble(m->points).toString(2)));
    head->setStyleSheet(QStringLiteral("font-size: 15px; font-weight: bold;"));
    v->addWidget(head);
    m_grid = new DataGrid(QStringLiteral("cg_vipmx"), this);
    m_grid->setColumns({GridColumn::dateTime(QStringLiteral("时间"), QStringLiteral("DOCDAT")),
                        GridColumn::text(QStringLiteral("类别"), QStringLiteral("KIND")),
                        GridColumn::text(QStringLiteral("单号/说明"), QStringLiteral("REF")),
                        GridColumn::money(QStringLiteral("储值变动"), QStringLiteral("DAMT")),
                        GridColumn::money(QStringLiteral("储值余额"), QStringLiteral("BAMT")),
                        GridColumn::number(QStringLiteral("积分变动"), QStringLiteral("DJF")),
                        GridColumn::number(QStringLiteral("积分余额"), QStringLiteral("BJF")),
                        GridColumn::text(QStringLiteral("服务项目"), QStringLiteral("PLUNAME")),
                        GridColumn::number(QStringLiteral("次数变动"), QStringLiteral("DNUM"), -1),
                        GridColumn::number(QStringLiteral("该项剩余"), QStringLiteral("BNUM"), -1),
                        GridColumn::text(QStringLiteral("操作员"), QStringLiteral("OPER")),
                        GridColumn::integer(QString(), QStringLiteral("SEQ")).hide()});
    m_grid->setQuery(ctx.db, AccountHistory::query(vipId));
    // ctx is captured by reference, so the UiContext has to outlive the dialog for as long as this
    // connection can fire.
    connect(m_grid, &DataGrid::queryFailed, this, [&ctx, this](const QString &text) { ctx.prompter.information(this, text); });
    v->addWidget(m_grid, 1);
    auto *close = dialogButton(QStringLiteral("关    闭"), QStringLiteral("btn_close"), this);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    v->addLayout(buttonRow({close}));
    resize(1180, 560);
}
