#pragma once

#include <QString>

class QWidget;
class Workspace;
struct UiContext;

// The tabs of the workspace's six pages, and which right (or rule) shows each.
enum class WorkspaceTabId {
    Counter, MemberQuery, Ranking, MemberFlow, WalkInFlow, RecentConsumption,
    Members, MultiLevelQuery,
    Reminders, Appointments,
    MemberStats, RechargeStats, StockStats, ConsumptionStats, ExchangeStats, CombinedStats, CommissionStats,
    CardSettings, ProductSettings, Parameters, Staff, Permissions,
    Handover,
};

struct WorkspaceTabDef
{
    enum class Rule {
        Right,           // shown exactly when the right is held
        Always,          // always shown
        Commissions,     // shown exactly when 启用员工提成 is not 0
        RightOrAdmin,    // the right, or the user named "系统管理员"
    };
    WorkspaceTabId id;
    int page;
    QString caption;
    QString right;
    Rule rule;
};

namespace WorkspaceTabs {

const QVector<WorkspaceTabDef> &all();
// The content of one tab; nullptr for a tab whose screen is not part of this build yet.
QWidget *create(WorkspaceTabId id, UiContext &ctx, Workspace &workspace);

}
