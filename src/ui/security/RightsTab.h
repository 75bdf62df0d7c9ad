#pragma once

#include "common/UiContext.h"

#include <QWidget>

class DataGrid;
class QPushButton;

// Tab "权限设置": groups on the left, users on the right, and the seven buttons above them.
class RightsTab : public QWidget
{
    Q_OBJECT
public:
    explicit RightsTab(UiContext &ctx, QWidget *parent = nullptr);

    DataGrid *groupGrid() const { return m_groups; }
    DataGrid *userGrid() const { return m_users; }

    void reloadUsers();
    void reloadGroups();

    void addUser();
    void editUser();
    void deleteUser();
    void addGroup();
    void editGroup();
    void deleteGroup();
    void assignRights();

private:
    UiContext &m_ctx;
    DataGrid *m_groups;
    DataGrid *m_users;
};
