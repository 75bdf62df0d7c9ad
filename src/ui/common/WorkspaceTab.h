#pragma once

#include <QString>
#include <functional>

// A tab of the workspace that has buttons gated by rights. The workspace calls applyRights once,
// when it is first shown, with the logged-in group's rights check.
class WorkspaceTab
{
public:
    virtual ~WorkspaceTab() = default;
    using RightCheck = std::function<bool(const QString &right)>;
    virtual void applyRights(const RightCheck &hasRight) = 0;
};
