/*
 * Holds the one table of every workspace tab and builds a tab's content from its id. Each table
 * entry gives the tab's id, the index of the page it sits on, its caption, the right named for it
 * and the rule that decides whether it is shown. all() hands every caller the same vector, and
 * create() turns one id into a new widget. Only the counter, member, reminder and appointment tabs
 * are given the workspace itself; the statistics tabs come from StatisticsTabs factory functions.
 */
#include "WorkspaceTabs.h"

#include "Workspace.h"
#include "catalogue/ProductSettingsTab.h"
#include "catalogue/StaffTab.h"
#include "checkout/CounterTab.h"
#include "common/QueryPage.h"
#include "maintenance/ParametersTab.h"
#include "members/CardSettingsTab.h"
#include "members/MembersTab.h"
#include "reminders/AppointmentsTab.h"
#include "reminders/RemindersTab.h"
#include "reports/StatisticsTabs.h"
#include "security/RightsTab.h"

#include <QVector>

namespace WorkspaceTabs {

// The vector is a function-local static, built once on the first call and kept for the rest of the
// run. Every caller receives a reference to that single vector, so nothing is copied and every
// caller sees the same order.
const QVector<WorkspaceTabDef> &all()
{
    using R = WorkspaceTabDef::Rule;
    using T = WorkspaceTabId;
    // The page numbers follow Workspace::Page: 0 is the counter, 1 members, 2 reminders, 3
    // statistics, 4 settings and 5 handover. An empty right goes only with a rule that does not
    // test a right, Always or Commissions. The Parameters tab is the only one whose right differs
    // from its caption.
    static const QVector<WorkspaceTabDef> tabs = {
        {T::Counter, 0, QStringLiteral("顾客消费"), QStringLiteral("会员消费"), R::Right},
        {T::MemberQuery, 0, QStringLiteral("会员查询"), QStringLiteral("会员查询"), R::Right},
        {T::Ranking, 0, QStringLiteral("会员消费排行榜"), QStringLiteral("会员消费排行榜"), R::Right},
        {T::MemberFlow, 0, QStringLiteral("会员消费流水"), QStringLiteral("会员消费流水"), R::Right},
        {T::WalkInFlow, 0, QStringLiteral("散客消费流水"), {}, R::Always},
        {T::RecentConsumption, 0, QStringLiteral("会员最近消费"), {}, R::Always},
        {T::Members, 1, QStringLiteral("会员管理"), QStringLiteral("会员管理"), R::Right},
        {T::MultiLevelQuery, 1, QStringLiteral("会员多级查询"), QStringLiteral("会员多级查询"), R::Right},
        {T::Reminders, 2, QStringLiteral("提醒管理"), QStringLiteral("提醒管理"), R::Right},
        {T::Appointments, 2, QStringLiteral("预约管理"), QStringLiteral("预约管理"), R::Right},
        {T::MemberStats, 3, QStringLiteral("会员情况统计"), QStringLiteral("会员情况统计"), R::Right},
        {T::RechargeStats, 3, QStringLiteral("会员充值统计"), QStringLiteral("会员充值统计"), R::Right},
        {T::StockStats, 3, QStringLiteral("库存商品统计"), QStringLiteral("库存商品统计"), R::Right},
        {T::ConsumptionStats, 3, QStringLiteral("会员消费统计"), QStringLiteral("会员消费统计"), R::Right},
        {T::ExchangeStats, 3, QStringLiteral("兑换商品统计"), QStringLiteral("兑换商品统计"), R::Right},
        {T::CombinedStats, 3, QStringLiteral("综合统计"), QStringLiteral("综合统计"), R::Right},
        {T::CommissionStats, 3, QStringLiteral("员工提成统计"), {}, R::Commissions},
        {T::CardSettings, 4, QStringLiteral("会员卡设置"), QStringLiteral("会员卡设置"), R::Right},
        {T::ProductSettings, 4, QStringLiteral("商品设置"), QStringLiteral("商品设置"), R::Right},
        {T::Parameters, 4, QStringLiteral("参数设置"), QStringLiteral("其他设置"), R::Right},
        {T::Staff, 4, QStringLiteral("员工设置"), QStringLiteral("员工设置"), R::Right},
        {T::Permissions, 4, QStringLiteral("权限设置"), QStringLiteral("权限设置"), R::RightOrAdmin},
        {T::Handover, 5, QStringLiteral("交班统计"), {}, R::Always},
    };
    return tabs;
}

// Each widget is created with new and no parent, so whoever calls this must place it in a parent
// or delete it. MultiLevelQueryTab is built with neither the context nor the workspace.
QWidget *create(WorkspaceTabId id, UiContext &ctx, Workspace &workspace)
{
    switch (id) {
    case WorkspaceTabId::ProductSettings: return new ProductSettingsTab(ctx);
    case WorkspaceTabId::Staff: return new StaffTab(ctx);
    case WorkspaceTabId::Permissions: return new RightsTab(ctx);
    case WorkspaceTabId::CardSettings: return new CardSettingsTab(ctx);
    case WorkspaceTabId::Members: return new MembersTab(ctx, workspace);
    case WorkspaceTabId::MultiLevelQuery: return new MultiLevelQueryTab;
    case WorkspaceTabId::MemberQuery: return new MemberQueryTab(ctx);
    case WorkspaceTabId::Counter: return new CounterTab(ctx, workspace);
    case WorkspaceTabId::Parameters: return new ParametersTab(ctx);
    case WorkspaceTabId::Reminders: return new RemindersTab(ctx, workspace);
    case WorkspaceTabId::Appointments: return new AppointmentsTab(ctx, workspace);
    case WorkspaceTabId::Ranking: return StatisticsTabs::ranking(ctx);
    case WorkspaceTabId::MemberFlow: return StatisticsTabs::memberFlow(ctx);
    case WorkspaceTabId::WalkInFlow: return StatisticsTabs::walkInFlow(ctx);
    case WorkspaceTabId::RecentConsumption: return StatisticsTabs::recentConsumption(ctx);
    case WorkspaceTabId::MemberStats: return StatisticsTabs::members(ctx);
    case WorkspaceTabId::RechargeStats: return StatisticsTabs::topUps(ctx);
    case WorkspaceTabId::StockStats: return StatisticsTabs::stock(ctx);
    case WorkspaceTabId::ConsumptionStats: return StatisticsTabs::memberSaleLines(ctx);
    case WorkspaceTabId::ExchangeStats: return StatisticsTabs::exchanges(ctx);
    case WorkspaceTabId::CombinedStats: return StatisticsTabs::combined(ctx);
    case WorkspaceTabId::CommissionStats: return StatisticsTabs::commissions(ctx);
    case WorkspaceTabId::Handover: return StatisticsTabs::handover(ctx);
    // Every enumerator of WorkspaceTabId has its own case above. This branch is therefore reached
    // only by a value that was cast from an integer outside the enum.
    default: return nullptr;
    }
}

}
