/*
 * Declares the tab holding the grade and scheme grids and their six buttons. applyRights overrides
 * WorkspaceTab's, and the actions and reload are public as well as wired to buttons.
 */
#pragma once

#include "common/UiContext.h"
#include "common/WorkspaceTab.h"

#include <QWidget>

class DataGrid;
class QPushButton;

// Tab "会员卡设置": member grades and discount schemes.
class CardSettingsTab : public QWidget, public WorkspaceTab
{
    Q_OBJECT
public:
    explicit CardSettingsTab(UiContext &ctx, QWidget *parent = nullptr);
    void applyRights(const RightCheck &hasRight) override;

    DataGrid *gradeGrid() const { return m_grades; }
    DataGrid *schemeGrid() const { return m_schemes; }

    void addGrade();
    void editGrade();
    void deleteGrade();
    void addScheme();
    void editScheme();
    void deleteScheme();
    void reload();

private:
    UiContext &m_ctx;
    DataGrid *m_grades;
    DataGrid *m_schemes;
    // Grade add, edit and delete at 0 to 2; scheme ones at 3 to 5.
    QPushButton *m_buttons[6];
};
