/*
 * Sets up the staff dialog on CatalogueService's staff store. It has a code box, a required name
 * bound to PSNNAME, and bound boxes for position, phone, basic salary, address and notes.
 * recordLoaded greys out the position box once an employee record has been loaded.
 */
#include "StaffDialog.h"

#include "catalogue/CatalogueService.h"

#include <QLineEdit>

StaffDialog::StaffDialog(UiContext &ctx, QWidget *parent)
    : RecordDialog(ctx, CatalogueService(ctx.db).staffStore(),
                   {QStringLiteral("员工资料"), QStringLiteral("员工资料【新增】"), QStringLiteral("员工资料【编辑】"),
                    QStringLiteral("员工资料【编辑】"), QStringLiteral("员工名称不能为空！")},
                   parent)
{
    setObjectName(QStringLiteral("frm_baspsn"));
    setWindowTitle(QStringLiteral("员工设置"));
    setCodeBox(QStringLiteral("员工编码"), QStringLiteral("cx_psnno"));
    QLineEdit *name = addText(QStringLiteral("员工姓名"), QStringLiteral("cx_psnname"), QStringLiteral("PSNNAME"));
    setNameField(name, QStringLiteral("PSNNAME"));
    m_position = addText(QStringLiteral("员工职务"), QStringLiteral("cx_psnzw"), QStringLiteral("PSNZW"));
    addText(QStringLiteral("联系电话"), QStringLiteral("cx_tel"), QStringLiteral("TEL"));
    addNumber(QStringLiteral("基本工资"), QStringLiteral("cx_jbgz"), QStringLiteral("JBGZ"), 2);
    addText(QStringLiteral("联系地址"), QStringLiteral("cx_addr"), QStringLiteral("ADDR"));
    addText(QStringLiteral("备注描述"), QStringLiteral("cx_dsc"), QStringLiteral("DSC"));
}

void StaffDialog::recordLoaded()
{
    // Only the position box is locked; the name, phone, salary, address and notes boxes stay
    // editable.
    m_position->setEnabled(false);
}
