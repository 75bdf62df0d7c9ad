/*
 * Drives the security tab and its dialogs the way an operator would, by keys and clicks, and then
 * checks both the widgets and the rows in s00201, s00202 and s00204. Each test starts from a
 * UiFixture logged in as the administrator. A modal dialog is handled by a callback registered
 * with ui::onModal before the call that opens it, and that callback must close the dialog itself.
 * Messages shown to the operator are read back from the fixture's prompter.
 */
#include "UiTestKit.h"
#include "common/DataGrid.h"
#include "security/PasswordHash.h"
#include "security/RightsDialog.h"
#include "security/RightsTab.h"
#include "security/UserDialog.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

TEST(RightsTab, AddingAUserByKeyboardThenEditingIt)
{
    UiFixture f;
    f.loginAsAdmin();
    RightsTab tab(f.ctx);
    bool done = false;
    // The dialog is modal, so its checks run inside this callback; done shows, once addUser
    // returns, that the callback really ran.
    ui::onModal([&](QWidget *m) {
        auto *d = qobject_cast<UserDialog *>(m);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->windowTitle(), QStringLiteral("人员资料【新增】"));
        EXPECT_EQ(ui::focused(), ui::find(d, QStringLiteral("cx_psn")));
        ui::type(QStringLiteral("007"));
        ui::key(Qt::Key_Return);
        ui::settle();
        // Enter after a new number moves the focus on to the name box instead of saving.
        EXPECT_EQ(ui::focused(), ui::find(d, QStringLiteral("cxDBTextEdit1")));
        // Saving without a name is refused.
        ui::find<QPushButton>(d, QStringLiteral("btn_save"))->click();
        EXPECT_EQ(f.prompter.last(), QStringLiteral("人员名称不能为空！"));
        EXPECT_EQ(ui::focused(), ui::find(d, QStringLiteral("cxDBTextEdit1")));
        ui::type(QStringLiteral("收银员甲"));
        ui::key(Qt::Key_Return);                 // to the group box
        ui::type(QStringLiteral("0"));           // chooses group "01"
        ui::key(Qt::Key_Return);                 // to the password box
        ui::type(QStringLiteral("pw"));
        ui::key(Qt::Key_Return);                 // to 保存
        ui::key(Qt::Key_Return);                 // 保存
        // After a save the title loses 【新增】, and the number box is emptied, enabled and focused,
        // ready for the next user.
        EXPECT_EQ(d->windowTitle(), QStringLiteral("人员资料"));
        EXPECT_TRUE(ui::find<QLineEdit>(d, QStringLiteral("cx_psn"))->text().isEmpty());
        EXPECT_TRUE(ui::find<QLineEdit>(d, QStringLiteral("cx_psn"))->isEnabled());
        EXPECT_EQ(ui::focused(), ui::find(d, QStringLiteral("cx_psn")));
        // Typing an existing number opens it for editing.
        ui::type(QStringLiteral("administrator"));
        ui::key(Qt::Key_Return);
        ui::settle();
        EXPECT_EQ(d->windowTitle(), QStringLiteral("人员资料【编辑】"));
        EXPECT_EQ(ui::find<QLineEdit>(d, QStringLiteral("cxDBTextEdit1"))->text(), QStringLiteral("系统管理员"));
        EXPECT_TRUE(ui::find<QLineEdit>(d, QStringLiteral("cxDBTextEdit2"))->text().isEmpty());
        d->reject();
        done = true;
    });
    tab.addUser();
    EXPECT_TRUE(done);
    // Two rows: the administrator and 007.
    EXPECT_EQ(tab.userGrid()->rowCount(), 2);
    EXPECT_EQ(f.t.scalar(QStringLiteral("select username from s00202 where userno='007'")).toString(), QStringLiteral("收银员甲"));
    // pwd holds a hash, so it is checked with PasswordHash::verify rather than compared as text.
    EXPECT_TRUE(PasswordHash::verify(f.t.scalar(QStringLiteral("select pwd from s00202 where userno='007'")).toString(),
                                     QStringLiteral("pw")));
    // The administrator's password was not touched by opening it.
    EXPECT_TRUE(PasswordHash::verify(
        f.t.scalar(QStringLiteral("select pwd from s00202 where userno='administrator'")).toString(), TestAdminPassword));
}

TEST(RightsTab, DeletingUsersAndGroupsTellsTheOperator)
{
    UiFixture f;
    f.loginAsAdmin();
    // Group 02 has no users, so deleting it succeeds, while deleting 01 is refused because it is
    // in use.
    f.t.exec(QStringLiteral("insert into s00201(zno,zname) values('02','空组')"));
    RightsTab tab(f.ctx);
    tab.userGrid()->setCurrentRow(tab.userGrid()->findRow(QStringLiteral("USERNO"), QStringLiteral("administrator")));
    tab.deleteUser();
    // Deleting the administrator is refused with exactly one notice.
    ASSERT_EQ(f.prompter.shown().size(), 1u);
    EXPECT_EQ(f.prompter.shown()[0].kind, QStringLiteral("notice"));
    EXPECT_EQ(f.prompter.shown()[0].text, QStringLiteral("该系统用户，不允许删除"));

    tab.groupGrid()->setCurrentRow(tab.groupGrid()->findRow(QStringLiteral("ZNO"), QStringLiteral("01")));
    tab.deleteGroup();
    EXPECT_EQ(f.prompter.last(), QStringLiteral("该用户组正在被使用，删除失败"));
    tab.groupGrid()->setCurrentRow(tab.groupGrid()->findRow(QStringLiteral("ZNO"), QStringLiteral("02")));
    tab.deleteGroup();
    EXPECT_EQ(f.prompter.last(), QStringLiteral("系统用户组编码为【02】删除成功！"));
    // Only group 01 is left.
    EXPECT_EQ(tab.groupGrid()->rowCount(), 1);
}

TEST(RightsDialog, CheckAllThenSaveGrantsEverything)
{
    UiFixture f;
    f.loginAsAdmin();
    f.t.exec(QStringLiteral("insert into s00201(zno,zname) values('02','收银组')"));
    // s00204 rows point at the group by its zid, not by zno.
    const int group = f.t.scalar(QStringLiteral("select zid from s00201 where zno='02'")).toInt();
    // One right with sno 4 is granted beforehand, so the tree opens with item 4 checked and item 3
    // unchecked.
    f.t.exec(QStringLiteral("insert into s00204(zid,gn,sno) values(%1,'取单',4)").arg(group));
    RightsDialog d(f.ctx, group);
    ui::activate(&d);
    auto *tree = ui::find<QTreeWidget>(&d, QStringLiteral("Righttree"));
    ASSERT_EQ(tree->topLevelItemCount(), 60);
    EXPECT_EQ(tree->topLevelItem(4)->checkState(0), Qt::Checked);
    EXPECT_EQ(tree->topLevelItem(3)->checkState(0), Qt::Unchecked);
    auto *all = ui::find<QCheckBox>(&d, QStringLiteral("cxCheckBox1"));
    EXPECT_EQ(all->text(), QStringLiteral("取消全选"));
    all->setChecked(true);
    EXPECT_EQ(all->text(), QStringLiteral("全选"));
    // Ticking the box changes only the tree; s00204 keeps its single row until save writes all 60
    // rights.
    EXPECT_EQ(f.t.count(QStringLiteral("s00204"), QStringLiteral("zid=%1").arg(group)), 1);   // nothing saved yet
    d.save();
    EXPECT_EQ(f.t.count(QStringLiteral("s00204"), QStringLiteral("zid=%1").arg(group)), 60);
    EXPECT_EQ(d.result(), QDialog::Accepted);
}
