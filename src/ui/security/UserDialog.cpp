/*
 * Defines the forms for a login user and for a user group on RecordDialog, which gets each one's
 * store from SecurityService plus five caption and message texts. The user form adds a group
 * lookup and a password box that is bound to no record field: it is emptied on each load or new
 * record and handed separately to saveUser when the record is stored.
 */
#include "UserDialog.h"

#include "common/LookupCombo.h"
#include "data/Query.h"
#include "security/SecurityService.h"

#include <QLineEdit>

UserDialog::UserDialog(UiContext &ctx, QWidget *parent)
    : RecordDialog(ctx, SecurityService(ctx.db).userStore(),
                   {QStringLiteral("人员资料"), QStringLiteral("人员资料【新增】"), QStringLiteral("人员资料【编辑】"),
                    QStringLiteral("人员资料【编辑】"), QStringLiteral("人员名称不能为空！")},
                   parent)
{
    setObjectName(QStringLiteral("frm_baspsnadd"));
    setWindowTitle(QStringLiteral("人员管理"));
    setCodeBox(QStringLiteral("人员编码"), QStringLiteral("cx_psn"));
    QLineEdit *name = addText(QStringLiteral("人员名称"), QStringLiteral("cxDBTextEdit1"), QStringLiteral("USERNAME"));
    setNameField(name, QStringLiteral("USERNAME"));
    m_group = addLookup(QStringLiteral("所属部组"), QStringLiteral("cxDBLookupComboBox1"), QStringLiteral("OPTID"));
    // The group list is read once here, so groups added while the dialog is open are not offered.
    m_group->setSource(SecurityService(ctx.db).groups(),
                       {GridColumn::integer(QStringLiteral("ID"), QStringLiteral("ZID")),
                        GridColumn::text(QStringLiteral("组编码"), QStringLiteral("ZNO")),
                        GridColumn::text(QStringLiteral("组名称"), QStringLiteral("ZNAME"))},
                       QStringLiteral("ZNO"), QStringLiteral("ZID"));
    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("cxDBTextEdit2"));
    m_password->setEchoMode(QLineEdit::Password);
    addRow(QStringLiteral("用户密码"), m_password);
}

void UserDialog::recordLoaded()
{
    m_password->clear();
    // For an existing user an empty box keeps the stored password, which the hint tells the user.
    m_password->setPlaceholderText(QStringLiteral("不修改密码请留空"));
}

void UserDialog::newRecordStarted()
{
    m_password->clear();
    m_password->setPlaceholderText(QString());
}

bool UserDialog::storeRecord(Record &record, QString *error)
{
    QString engine;
    // The engine's error text is turned into a readable reason for the caller; on success the
    // typed password is cleared so it does not carry over to the next record.
    if (!SecurityService(ctx().db).saveUser(record, m_password->text(), &engine)) {
        *error = Sql::reason(engine);
        return false;
    }
    m_password->clear();
    return true;
}

GroupDialog::GroupDialog(UiContext &ctx, QWidget *parent)
    : RecordDialog(ctx, SecurityService(ctx.db).groupStore(),
                   {QStringLiteral("组资料"), QStringLiteral("部组资料【新增】"), QStringLiteral("部组资料【编辑】"),
                    QStringLiteral("组资料【编辑】"), QStringLiteral("组名称不能为空！")},
                   parent)
{
    setObjectName(QStringLiteral("frm_opt"));
    setWindowTitle(QStringLiteral("系统用户组"));
    setCodeBox(QStringLiteral("组编码"), QStringLiteral("cx_dptno"));
    QLineEdit *name = addText(QStringLiteral("组名称"), QStringLiteral("cxDBTextEdit1"), QStringLiteral("ZNAME"));
    setNameField(name, QStringLiteral("ZNAME"));
}
