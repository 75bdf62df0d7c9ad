/*
 * Sets up the category dialog on the category store from CatalogueService, with a code box and a
 * single required name box bound to DPTNAME; the last of the five texts is the message for an
 * empty name.
 */
#include "CategoryDialog.h"

#include "catalogue/CatalogueService.h"

#include <QLineEdit>
#include <QPushButton>

CategoryDialog::CategoryDialog(UiContext &ctx, QWidget *parent)
    : RecordDialog(ctx, CatalogueService(ctx.db).categoryStore(),
                   {QStringLiteral("类别资料"), QStringLiteral("类别资料【新增】"), QStringLiteral("类别资料【编辑】"),
                    QStringLiteral("类别资料【编辑】"), QStringLiteral("类别名称不能为空！")},
                   parent)
{
    setObjectName(QStringLiteral("frm_basdept"));
    setWindowTitle(QStringLiteral("类别资料"));
    setCodeBox(QStringLiteral("类别编码"), QStringLiteral("cx_dptno"));
    QLineEdit *name = addText(QStringLiteral("类别名称"), QStringLiteral("cx_dptname"), QStringLiteral("DPTNAME"));
    // The DPTNAME box is the field that the empty-name message refers to.
    setNameField(name, QStringLiteral("DPTNAME"));
    setStartsWithRecord(true);
    setFocusAfterSave(saveButton());
}
