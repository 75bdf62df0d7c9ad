/*
 * Builds the member management tab and the counter's member query tab, each around a filter panel
 * and a member grid made by MemberFilterPanel::listPage. MembersTab wires workspace actions to
 * card operations. Each operation reads the selected row's VIPID, works through MemberService or a
 * card dialog, then calls requery() so the list reflects the change. MultiLevelQueryTab only lays
 * out an empty tree beside a member grid.
 */
#include "MembersTab.h"

#include "CardReplaceDialog.h"
#include "CountLineDialog.h"
#include "CountRechargeDialog.h"
#include "MemberColumns.h"
#include "MemberDialog.h"
#include "MemberFilterPanel.h"
#include "MemberPasswordDialog.h"
#include "AccountHistoryDialog.h"
#include "RechargeDialog.h"
#include "TransferDialog.h"
#include "common/ActionButton.h"
#include "common/DataGrid.h"
#include "members/MemberService.h"
#include "shell/Workspace.h"

#include <QAction>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

using Flag = MemberFilter::Flag;

}

MembersTab::MembersTab(UiContext &ctx, Workspace &workspace, QWidget *parent)
    : QWidget(parent), m_ctx(ctx), m_workspace(workspace)
{
    setObjectName(QStringLiteral("tab_members"));
    auto *functions = new QGroupBox(QStringLiteral("功能"), this);
    // Initial choice 1 selects "只显示正常" (Flag::Off) in both radio groups. The function box is
    // placed above the grid, and m_filters and m_grid are filled through the out-pointers.
    MemberFilterPanel::listPage(
        {{QStringLiteral("cx_basvipno"), QStringLiteral("cx_basvipname"), QStringLiteral("cx_basviptel"),
          QStringLiteral("cx_basvipgtel"), QStringLiteral("cx_basvipzjno")},
         QStringLiteral("cx_basvipisstop"),
         {{QStringLiteral("全部"), Flag::All}, {QStringLiteral("只显示正常"), Flag::Off}, {QStringLiteral("只显示终止"), Flag::On}},
         QStringLiteral("cx_basvipgs"),
         {{QStringLiteral("全部"), Flag::All}, {QStringLiteral("只显示正常"), Flag::Off}, {QStringLiteral("只显示挂失"), Flag::On}},
         1},
        QStringLiteral("cg_basvip"), functions, this, &m_filters, &m_grid);
    auto *fl = new QGridLayout(functions);
    const char16_t *actions[] = {u"ADDVIP", u"EditVip", u"DELvip", u"XFVIP", u"xfjcvip", u"HKVIP",
                                 u"zzvip", u"gsvip", u"qxgsvip", u"stopvip", u"qxstop"};
    // The eleven actions fill row 0 (columns 0–5) and row 1 (columns 0–4). This leaves cell (1, 5)
    // free for the history button below.
    for (int i = 0; i < 11; ++i) {
        const QString name = QString::fromUtf16(actions[i]);
        auto *b = new ActionButton(workspace.action(name), QStringLiteral("btn_") + name, functions);
        fl->addWidget(b, i / 6, i % 6);
    }
    auto *history = new QPushButton(QStringLiteral("账户明细"), functions);
    history->setObjectName(QStringLiteral("btn_vipmx"));
    fl->addWidget(history, 1, 5);
    connect(history, &QPushButton::clicked, this, &MembersTab::accountHistory);
    // Who may read a member's movements, as decided when the rights are applied.
    const auto allow = [this, history] { history->setEnabled(m_workspace.hasRight(QStringLiteral("会员消费流水"))); };
    connect(&workspace, &Workspace::rightsChanged, this, allow);
    allow();

    connect(m_filters->queryButton(), &QPushButton::clicked, this, &MembersTab::query);
    connect(m_grid, &DataGrid::queryFailed, this, [this](const QString &m) { m_ctx.prompter.information(this, m); });
    const auto on = [&](const char16_t *name, void (MembersTab::*slot)()) {
        connect(workspace.action(QString::fromUtf16(name)), &QAction::triggered, this, slot);
    };
    on(u"ADDVIP", &MembersTab::addMember);
    on(u"EditVip", &MembersTab::editMember);
    on(u"DELvip", &MembersTab::deleteMember);
    on(u"gsvip", &MembersTab::reportLost);
    on(u"qxgsvip", &MembersTab::cancelLost);
    on(u"stopvip", &MembersTab::stopCard);
    on(u"qxstop", &MembersTab::cancelStop);
    // These four actions are connected through workspace.claim rather than workspace.action.
    const auto claim = [&](const char16_t *name, void (MembersTab::*slot)()) {
        connect(workspace.claim(QString::fromUtf16(name)), &QAction::triggered, this, slot);
    };
    claim(u"XFVIP", &MembersTab::recharge);
    claim(u"xfjcvip", &MembersTab::rechargeCounts);
    claim(u"HKVIP", &MembersTab::replaceCard);
    claim(u"zzvip", &MembersTab::transfer);
}

void MembersTab::query()
{
    m_grid->setQuery(m_ctx.db, MemberService::listQuery(m_filters->filter()), m_ctx.background());
}

void MembersTab::requery()
{
    // After an operation the same member stays selected while the list still shows it.
    if (m_grid->isPaged())
        m_grid->refresh();
    else
        query();
}

void MembersTab::accountHistory()
{
    if (const qlonglong id = selectedId())
        AccountHistoryDialog(m_ctx, id, this).exec();
}

qlonglong MembersTab::selectedId() const
{
    // Zero stands for "no row selected". Every caller treats it that way and does nothing.
    return m_grid->hasCurrent() ? m_grid->currentValue(QStringLiteral("VIPID")).toLongLong() : 0;
}

void MembersTab::addMember()
{
    MemberDialog dialog(m_ctx, this);
    dialog.prepareNewMember();
    dialog.exec();
    requery();
}

std::optional<MemberCard> MembersTab::selectedCard()
{
    const qlonglong id = selectedId();
    if (!id)
        return std::nullopt;
    OpResult refusal;
    // Reads the card again from the database. When that is refused, the reason is shown and the
    // list is reread so the stale row goes away.
    std::optional<MemberCard> card = MemberService(m_ctx.db).cardFor(id, &refusal);
    if (!card) {
        m_ctx.prompter.show(this, refusal);
        requery();
    }
    return card;
}

bool MembersTab::passwordConfirmed(const MemberCard &card)
{
    return m_workspace.passwordDialog().confirm(card.vipNo, card.name, MemberService(m_ctx.db).storedPassword(card.vipId));
}

void MembersTab::withSelectedCard(bool askPassword, const std::function<void(const MemberCard &)> &open)
{
    const std::optional<MemberCard> card = selectedCard();
    // Password is asked for edit, card replacement and transfer, but not for the two recharges.
    if (!card || (askPassword && !passwordConfirmed(*card)))
        return;
    open(*card);
    // A dialog that closes right after its message box leaves some window managers with no
    // active window, and the page's keys would go nowhere.
    window()->activateWindow();
    requery();
}

void MembersTab::editMember()
{
    withSelectedCard(true, [this](const MemberCard &card) {
        MemberDialog dialog(m_ctx, this);
        if (dialog.prepareEditMember(card.vipNo))
            dialog.exec();
    });
}

void MembersTab::recharge()
{
    withSelectedCard(false, [this](const MemberCard &card) {
        RechargeDialog dialog(m_ctx, card, this);
        dialog.exec();
    });
}

void MembersTab::rechargeCounts()
{
    withSelectedCard(false, [this](const MemberCard &card) {
        // The line dialog stays for the run: its points factor carries over.
        if (!m_countLine)
            m_countLine = new CountLineDialog(m_ctx, this);
        CountRechargeDialog dialog(m_ctx, card, *m_countLine, this);
        dialog.exec();
    });
}

void MembersTab::replaceCard()
{
    withSelectedCard(true, [this](const MemberCard &card) {
        CardReplaceDialog dialog(m_ctx, card, this);
        dialog.exec();
    });
}

void MembersTab::transfer()
{
    withSelectedCard(true, [this](const MemberCard &card) {
        TransferDialog dialog(m_ctx, card, this);
        dialog.exec();
    });
}

void MembersTab::deleteMember()
{
    const qlonglong id = selectedId();
    // Nothing happens without a selection or if the operator declines the question. The result
    // message is shown either way, but the list is reread only on success.
    if (!id || !m_ctx.prompter.question(this, QStringLiteral("您确信要删除该会员卡的所有使用记录吗？")))
        return;
    const OpResult r = MemberService(m_ctx.db).deleteMember(id);
    m_ctx.prompter.show(this, r);
    if (r.ok)
        requery();
}

// Takes a MemberService member function. For example, reportLost passes
// &MemberService::reportLost, which is called on the selected VIPID. The outcome is reported and
// the list reread only when it succeeded.
void MembersTab::runCardState(OpResult (MemberService::*op)(qlonglong))
{
    const qlonglong id = selectedId();
    if (!id)
        return;
    MemberService members(m_ctx.db);
    const OpResult r = (members.*op)(id);
    m_ctx.prompter.show(this, r);
    if (r.ok)
        requery();
}

void MembersTab::reportLost()
{
    runCardState(&MemberService::reportLost);
}

void MembersTab::cancelLost()
{
    runCardState(&MemberService::cancelLost);
}

void MembersTab::stopCard()
{
    runCardState(&MemberService::stop);
}

void MembersTab::cancelStop()
{
    runCardState(&MemberService::cancelStop);
}

MultiLevelQueryTab::MultiLevelQueryTab(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("tab_multilevel"));
    auto *h = new QHBoxLayout(this);
    auto *split = new QSplitter(Qt::Horizontal, this);
    auto *tree = new QTreeWidget(split);
    tree->setObjectName(QStringLiteral("tv_vipdj"));
    tree->setHeaderLabel(QStringLiteral("会员分级列表"));
    auto *right = new QWidget(split);
    auto *rl = new QVBoxLayout(right);
    rl->setContentsMargins(0, 0, 0, 0);
    auto *current = new QGroupBox(QStringLiteral("当前会员信息"), right);
    current->setMinimumHeight(120);
    rl->addWidget(current);
    auto *grid = new DataGrid(QStringLiteral("cg_vipdjlist"), right);
    grid->setColumns(memberGridColumns());
    rl->addWidget(grid, 1);
    split->addWidget(tree);
    split->addWidget(right);
    // The right-hand side (index 1) gets stretch 3, so it takes most of the width when the
    // splitter grows.
    split->setStretchFactor(1, 3);
    h->addWidget(split);
}

MemberQueryTab::MemberQueryTab(UiContext &ctx, QWidget *parent) : QWidget(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("tab_memberquery"));
    // Initial choice 0 selects "全部" in both groups. The lost group lists "只显示挂失" before "只显示未挂失",
    // and nullptr leaves nothing above the grid.
    MemberFilterPanel::listPage(
        {{QStringLiteral("cx_vipcxno"), QStringLiteral("cx_vipcxname"), QStringLiteral("cx_vipcxtel"),
          QStringLiteral("cx_vipcxgtel"), QStringLiteral("cx_vipcxzjno")},
         QStringLiteral("cx_vipcxisstop"),
         {{QStringLiteral("全部"), Flag::All}, {QStringLiteral("只显示正常"), Flag::Off}, {QStringLiteral("只显示终止"), Flag::On}},
         QStringLiteral("cx_vipcxgs"),
         {{QStringLiteral("全部"), Flag::All}, {QStringLiteral("只显示挂失"), Flag::On}, {QStringLiteral("只显示未挂失"), Flag::Off}},
         0},
        QStringLiteral("cx_vipcx"), nullptr, this, &m_filters, &m_grid);
    connect(m_filters->queryButton(), &QPushButton::clicked, this, &MemberQueryTab::query);
    connect(m_grid, &DataGrid::queryFailed, this, [this](const QString &m) { m_ctx.prompter.information(this, m); });
}

void MemberQueryTab::query()
{
    m_grid->setQuery(m_ctx.db, MemberService::listQuery(m_filters->filter()), m_ctx.background());
}
