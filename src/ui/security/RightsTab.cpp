/*
 * Manages login users and user groups: two grids filled from SecurityService, and seven buttons
 * whose handlers open the user or group dialog, delete the current row, or open the rights dialog
 * for the current group. Each change is followed by reloading the grid it affects; editing a group
 * also reloads the users, whose grid shows each user's group name. The delete and rights handlers
 * do nothing when their grid has no current row.
 */
#include "RightsTab.h"

#include "RightsDialog.h"
#include "UserDialog.h"
#include "common/DataGrid.h"
#include "security/SecurityService.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

RightsTab::RightsTab(UiContext &ctx, QWidget *parent) : QWidget(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("tab_rights"));
    auto *v = new QVBoxLayout(this);
    auto *bar = new QGroupBox(QStringLiteral("功能按钮"), this);
    auto *buttons = new QHBoxLayout(bar);
    // Each entry ties an object name and caption to the member handler its button's click calls,
    // so another button is one more row.
    struct B { const char *name; const char16_t *caption; void (RightsTab::*slot)(); };
    const B list[] = {
        {"cxButton58", u"添加用户", &RightsTab::addUser},
        {"cxButton59", u"修改用户", &RightsTab::editUser},
        {"cxButton60", u"删除用户", &RightsTab::deleteUser},
        {"cxButton61", u"添加用户组", &RightsTab::addGroup},
        {"cxButton62", u"修改用户组", &RightsTab::editGroup},
        {"cxButton63", u"删除用户组", &RightsTab::deleteGroup},
        {"cxButton64", u"组权限分配", &RightsTab::assignRights},
    };
    for (const B &b : list) {
        auto *button = new QPushButton(QString::fromUtf16(b.caption), bar);
        button->setObjectName(QString::fromLatin1(b.name));
        button->setAutoDefault(false);
        button->setMinimumSize(104, 34);
        connect(button, &QPushButton::clicked, this, b.slot);
        buttons->addWidget(button);
    }
    buttons->addStretch(1);
    v->addWidget(bar);

    auto *split = new QSplitter(Qt::Horizontal, this);
    auto *groupBox = new QGroupBox(QStringLiteral("系统用户组"), split);
    auto *gl = new QVBoxLayout(groupBox);
    m_groups = new DataGrid(QStringLiteral("cxGrid26DBTableView1"), groupBox);
    m_groups->setColumns({GridColumn::integer(QStringLiteral("用户组ID"), QStringLiteral("ZID")),
                          GridColumn::text(QStringLiteral("用户组编码"), QStringLiteral("ZNO")),
                          GridColumn::text(QStringLiteral("用户组名称"), QStringLiteral("ZNAME"))});
    gl->addWidget(m_groups);
    auto *userBox = new QGroupBox(QStringLiteral("系统用户"), split);
    auto *ul = new QVBoxLayout(userBox);
    m_users = new DataGrid(QStringLiteral("cxGrid27DBTableView1"), userBox);
    m_users->setColumns({GridColumn::integer(QStringLiteral("用户ID"), QStringLiteral("USERID")),
                         GridColumn::text(QStringLiteral("用户编码"), QStringLiteral("USERNO")),
                         GridColumn::text(QStringLiteral("用户名称"), QStringLiteral("USERNAME")),
                         GridColumn::text(QStringLiteral("所属组名称"), QStringLiteral("ZNAME"))});
    ul->addWidget(m_users);
    split->addWidget(groupBox);
    split->addWidget(userBox);
    // Groups take two fifths of the width and users three fifths.
    split->setStretchFactor(0, 2);
    split->setStretchFactor(1, 3);
    v->addWidget(split, 1);

    reloadGroups();
    reloadUsers();
}

void RightsTab::reloadUsers()
{
    m_users->setRecordSet(SecurityService(m_ctx.db).users());
}

void RightsTab::reloadGroups()
{
    m_groups->setRecordSet(SecurityService(m_ctx.db).groups());
}

void RightsTab::addUser()
{
    // The dialog gets a reload callback, and the grid is reloaded again unconditionally once the
    // call returns.
    openRecordDialog<UserDialog>(m_ctx, this, [this] { reloadUsers(); });
    reloadUsers();
}

void RightsTab::editUser()
{
    // The user grid and its USERNO column are passed along; the extra reload happens only when the
    // call returns true.
    if (openRecordDialog<UserDialog>(m_ctx, this, [this] { reloadUsers(); }, m_users, QStringLiteral("USERNO")))
        reloadUsers();
}

void RightsTab::deleteUser()
{
    if (!m_users->hasCurrent())
        return;
    // USERID goes to the service as it stands and USERNO as text; the result, success or failure,
    // is shown before any reload.
    const OpResult r = SecurityService(m_ctx.db).deleteUser(m_users->currentValue(QStringLiteral("USERID")),
                                                            m_users->currentValue(QStringLiteral("USERNO")).toString());
    m_ctx.prompter.show(this, r);
    if (r.ok)
        reloadUsers();
}

void RightsTab::addGroup()
{
    openRecordDialog<GroupDialog>(m_ctx, this, [this] { reloadGroups(); });
    reloadGroups();
}

void RightsTab::editGroup()
{
    // Besides the group grid, the user grid is reloaded because its ZNAME column shows each user's
    // group name.
    if (!openRecordDialog<GroupDialog>(m_ctx, this, [this] { reloadGroups(); }, m_groups, QStringLiteral("ZNO")))
        return;
    reloadGroups();
    reloadUsers();
}

void RightsTab::deleteGroup()
{
    if (!m_groups->hasCurrent())
        return;
    // Only a successful delete reloads, and only the group grid.
    const OpResult r = SecurityService(m_ctx.db).deleteGroup(m_groups->currentValue(QStringLiteral("ZID")).toInt(),
                                                             m_groups->currentValue(QStringLiteral("ZNO")).toString());
    m_ctx.prompter.show(this, r);
    if (r.ok)
        reloadGroups();
}

void RightsTab::assignRights()
{
    if (!m_groups->hasCurrent())
        return;
    // The dialog runs modally on the stack with the current row's ZID; nothing is reloaded
    // afterwards since neither grid shows rights.
    RightsDialog dialog(m_ctx, m_groups->currentValue(QStringLiteral("ZID")).toInt(), this);
    dialog.exec();
}
