/*
 * Declares the staff list tab: a grid, a rights hook that enables its buttons, and add, edit and
 * delete handlers. The handlers are public, so they can be called apart from the buttons.
 */
#pragma once

#include "common/UiContext.h"
#include "common/WorkspaceTab.h"

#include <QWidget>

class DataGrid;
class QPushButton;

// Tab "员工设置": the staff who serve customers and earn commissions.
class StaffTab : public QWidget, public WorkspaceTab
{
    Q_OBJECT
public:
    explicit StaffTab(UiContext &ctx, QWidget *parent = nullptr);

    void applyRights(const RightCheck &hasRight) override;

    DataGrid *grid() const { return m_grid; }
    void reload();

    void addStaff();
    void editStaff();
    void deleteStaff();

private:
    UiContext &m_ctx;
    DataGrid *m_grid;
    QPushButton *m_add;
    QPushButton *m_edit;
    QPushButton *m_delete;
};
