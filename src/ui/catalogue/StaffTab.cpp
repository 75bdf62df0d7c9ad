/*
 * Builds the staff list page: three buttons over a grid of staff records, each button wired to an
 * add, edit or delete handler that goes through CatalogueService and then reloads the grid from
 * the database. The rights hook only enables or disables the buttons. Each reload replaces the
 * whole record set rather than patching one row.
 */
#include "StaffTab.h"

#include "StaffDialog.h"
#include "catalogue/CatalogueService.h"
#include "common/Buttons.h"
#include "common/DataGrid.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

StaffTab::StaffTab(UiContext &ctx, QWidget *parent) : QWidget(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("tab_staff"));
    auto *layout = new QVBoxLayout(this);
    auto *box = new QGroupBox(QStringLiteral("员工信息列表"), this);
    auto *v = new QVBoxLayout(box);
    m_add = dialogButton(QStringLiteral("添   加"), QStringLiteral("btn_addpsn"), box);
    m_edit = dialogButton(QStringLiteral("修   改"), QStringLiteral("btn_editpsn"), box);
    m_delete = dialogButton(QStringLiteral("删    除"), QStringLiteral("btn_delpsn"), box);
    connect(m_add, &QPushButton::clicked, this, &StaffTab::addStaff);
    connect(m_edit, &QPushButton::clicked, this, &StaffTab::editStaff);
    connect(m_delete, &QPushButton::clicked, this, &StaffTab::deleteStaff);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {m_add, m_edit, m_delete})
        buttons->addWidget(b);
    buttons->addStretch(1);
    v->addLayout(buttons);
    m_grid = new DataGrid(QStringLiteral("cg_baspsn"), box);
    // UID is hidden but kept in the record set because deleteStaff reads it from the current row,
    // together with PSNNO.
    m_grid->setColumns({GridColumn::integer(QString(), QStringLiteral("UID")).hide(),
                        GridColumn::text(QStringLiteral("员工编码"), QStringLiteral("PSNNO")),
                        GridColumn::text(QStringLiteral("员工名称"), QStringLiteral("PSNNAME")),
                        GridColumn::text(QStringLiteral("员工职务"), QStringLiteral("PSNZW")),
                        GridColumn::text(QStringLiteral("联系电话"), QStringLiteral("TEL")),
                        GridColumn::number(QStringLiteral("基本工资"), QStringLiteral("JBGZ")),
                        GridColumn::text(QStringLiteral("联系地址"), QStringLiteral("ADDR")),
                        GridColumn::text(QStringLiteral("备注描述"), QStringLiteral("DSC"))});
    m_grid->setFitToWidth(true);
    v->addWidget(m_grid);
    layout->addWidget(box);
    reload();
}

void StaffTab::applyRights(const RightCheck &hasRight)
{
    m_add->setEnabled(hasRight(QStringLiteral("员工设置添加")));
    m_edit->setEnabled(hasRight(QStringLiteral("员工设置修改")));
    m_delete->setEnabled(hasRight(QStringLiteral("员工设置删除")));
}

void StaffTab::reload()
{
    m_grid->setRecordSet(CatalogueService(m_ctx.db).staff());
}

// The list is reloaded when the dialog closes, not after each save.
void StaffTab::addStaff()
{
    openRecordDialog<StaffDialog>(m_ctx, this, {});
    reload();
}

void StaffTab::editStaff()
{
    // The grid and the PSNNO column are handed to the dialog. The list is reloaded only when the
    // call returns true, whereas addStaff always reloads.
    if (openRecordDialog<StaffDialog>(m_ctx, this, {}, m_grid, QStringLiteral("PSNNO")))
        reload();
}

void StaffTab::deleteStaff()
{
    // With no current row there is nothing to delete, and no message is shown.
    if (!m_grid->hasCurrent())
        return;
    const OpResult r = CatalogueService(m_ctx.db).deleteStaff(m_grid->currentValue(QStringLiteral("UID")),
                                                                m_grid->currentValue(QStringLiteral("PSNNO")).toString());
    // The outcome is shown whether or not the delete succeeded. Only a success reloads, so a
    // refused delete leaves the grid as it was.
    m_ctx.prompter.show(this, r);
    if (r.ok)
        reload();
}
