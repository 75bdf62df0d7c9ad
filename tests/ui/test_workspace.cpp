/*
 * Checks which toolbar pages are enabled, which tabs show, and which workspace command each
 * function key reaches, for the administrator, rights groups and settings. Shell builds the main
 * window and cuts every workspace action's triggered connections so no screen opens. press()
 * reconnects a recorder to every action for a single key and lists the object names that fired.
 * The parameterised WorkspaceRights cases check toolbar buttons 0 to 5 and page/caption pairs
 * together. The last test uses a plain MainWindow, so the real handlers run and their modal
 * dialogs are caught by name.
 */
#include "UiTestKit.h"
#include "common/DataGrid.h"
#include "members/MemberFilterPanel.h"
#include "members/MembersTab.h"
#include "shell/MainWindow.h"
#include "shell/Workspace.h"

#include <QAction>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QToolButton>

namespace {

struct Shell
{
    // These tests are about which command a key reaches, not what the command does: the
    // screens' own handlers (which open dialogs) are cut off.
    explicit Shell(UiFixture &f) : window(f.ctx, f.keys)
    {
        ui::activate(&window);
        // A null receiver and slot drop every triggered connection of each action present at this
        // point.
        for (QAction *a : ws()->findChildren<QAction *>())
            QObject::disconnect(a, &QAction::triggered, nullptr, nullptr);
    }
    Workspace *ws() { return window.workspace(); }
    // Presses a function key in the workspace and tells which commands ran.
    QStringList press(int key)
    {
        QStringList ran;
        // The connections are kept so they can be removed before returning. The lambdas capture
        // ran by reference, and leaving them connected would write into a list that no longer
        // exists.
        QList<QMetaObject::Connection> cs;
        for (QAction *a : ws()->findChildren<QAction *>())
            cs << QObject::connect(a, &QAction::triggered, [&ran, a] { ran << a->objectName(); });
        // Focusing the workspace lets its function-key shortcuts receive the key.
        ws()->setFocus();
        ui::key(key);
        for (auto &c : cs)
            QObject::disconnect(c);
        return ran;
    }
    MainWindow window;
};

}

TEST(Workspace, AdministratorSeesEveryPageAndTheCounterKeysAreLive)
{
    UiFixture f;
    f.loginAsAdmin();
    Shell s(f);
    // The administrator gets all 8 toolbar buttons.
    for (int i = 0; i < 8; ++i)
        EXPECT_TRUE(s.window.toolButton(i)->isEnabled()) << i;
    EXPECT_EQ(s.window.toolButton(0)->text(), QStringLiteral("顾客消费"));
    EXPECT_EQ(s.window.toolButton(7)->toolTip(), QStringLiteral("退出系统"));
    EXPECT_EQ(s.ws()->currentPage(), Workspace::CounterPage);
    EXPECT_EQ(s.ws()->tabs(0)->currentIndex(), 0);
    EXPECT_TRUE(s.ws()->tabShown(Workspace::StatisticsPage, QStringLiteral("员工提成统计")));
    EXPECT_TRUE(s.ws()->tabShown(Workspace::SettingsPage, QStringLiteral("权限设置")));
    // The administrator does not get 会员多级查询. Only a stored 会员多级查询 right shows it, as the last
    // rights case checks.
    EXPECT_FALSE(s.ws()->tabShown(Workspace::MembersPage, QStringLiteral("会员多级查询")));

    // Each press returns exactly the commands fired, here one.
    EXPECT_EQ(s.press(Qt::Key_F5), QStringList{QStringLiteral("ADDSAL")});
    EXPECT_EQ(s.press(Qt::Key_F2), QStringList{QStringLiteral("vipquery")});
    // No member on the counter: F6 to F8 do nothing, and the reminder list does not take them.
    EXPECT_TRUE(s.press(Qt::Key_F6).isEmpty());
    EXPECT_TRUE(s.press(Qt::Key_F12).isEmpty());
}

TEST(Workspace, ToolbarSwitchesTheCommandLists)
{
    UiFixture f;
    f.loginAsAdmin();
    Shell s(f);
    s.window.toolButton(1)->click();   // 会员管理
    // The member page button switches the function keys to the member commands.
    EXPECT_EQ(s.press(Qt::Key_F5), QStringList{QStringLiteral("XFVIP")});
    EXPECT_EQ(s.press(Qt::Key_F12), QStringList{QStringLiteral("qxstop")});
    s.window.toolButton(3)->click();   // 统计报表 keeps the lists as they were
    // After the statistics button, F2 still reaches the member page's ADDVIP.
    EXPECT_EQ(s.press(Qt::Key_F2), QStringList{QStringLiteral("ADDVIP")});
    s.window.toolButton(2)->click();   // 提醒预约
    EXPECT_EQ(s.press(Qt::Key_F5), QStringList{QStringLiteral("addyy")});
    // F9 has no command on the 提醒预约 page.
    EXPECT_TRUE(s.press(Qt::Key_F9).isEmpty());
    s.window.toolButton(0)->click();   // back to the counter
    EXPECT_EQ(s.press(Qt::Key_F5), QStringList{QStringLiteral("ADDSAL")});
    EXPECT_EQ(s.press(Qt::Key_F7), QStringList{});
}

TEST(Workspace, GroupWithoutRightsHasOnlyBackupAndExit)
{
    UiFixture f;
    f.loginWithRights({});
    Shell s(f);
    // Buttons 0 to 5 are disabled, while 6 (backup) and 7 (exit) stay usable.
    for (int i = 0; i < 6; ++i)
        EXPECT_FALSE(s.window.toolButton(i)->isEnabled()) << i;
    EXPECT_TRUE(s.window.toolButton(6)->isEnabled());
    EXPECT_TRUE(s.window.toolButton(7)->isEnabled());
    // The counter's gated commands are off, so their keys do nothing either.
    EXPECT_TRUE(s.press(Qt::Key_F5).isEmpty());
    EXPECT_TRUE(s.press(Qt::Key_F4).isEmpty());
    QSignalSpy backup(&s.window, &MainWindow::backupRequested);
    QString opened;
    // The handler records the dialog's name and rejects it, so click() returns.
    ui::onModal([&](QWidget *m) {
        opened = m->objectName();
        static_cast<QDialog *>(m)->reject();
    });
    s.window.toolButton(6)->click();
    // Clicking both emits backupRequested once and opens frm_backup.
    EXPECT_EQ(backup.count(), 1);
    EXPECT_EQ(opened, QStringLiteral("frm_backup"));
}

struct RightsCase
{
    const char *name;
    QStringList rights;
    // The login name, which matters only for the user named 系统管理员.
    const char *userName;
    int commissions;
    // Indices of toolbar buttons 0 to 5 expected enabled. Every other of those six must be
    // disabled.
    std::vector<int> pagesEnabled;
    // Pairs of page index and tab caption.
    std::vector<std::pair<int, const char *>> tabsShown;
    std::vector<std::pair<int, const char *>> tabsHidden;
};

// Makes gtest print the case's name rather than the bytes of the struct.
void PrintTo(const RightsCase &c, std::ostream *os)
{
    *os << c.name;
}

class WorkspaceRights : public ::testing::TestWithParam<RightsCase> {};

TEST_P(WorkspaceRights, ShowTabsAndEnablePages)
{
    const RightsCase c = GetParam();
    UiFixture f;
    f.settings.commissions = c.commissions;
    f.loginWithRights(c.rights, QString::fromUtf8(c.userName));
    Shell s(f);
    // Only buttons 0 to 5 are checked, since backup and exit stay enabled for every group.
    for (int p = 0; p < 6; ++p) {
        const bool expected = std::find(c.pagesEnabled.begin(), c.pagesEnabled.end(), p) != c.pagesEnabled.end();
        EXPECT_EQ(s.window.toolButton(p)->isEnabled(), expected) << "page " << p;
    }
    for (const auto &[page, tab] : c.tabsShown)
        EXPECT_TRUE(s.ws()->tabShown(page, QString::fromUtf8(tab))) << tab;
    for (const auto &[page, tab] : c.tabsHidden)
        EXPECT_FALSE(s.ws()->tabShown(page, QString::fromUtf8(tab))) << tab;
}

// The rules beside the sixty rights: the setting that decides the commission tab, the user
// named 系统管理员, and a right stored by other means than the rights dialog.
INSTANTIATE_TEST_SUITE_P(
    Cases, WorkspaceRights,
    ::testing::Values(
        RightsCase{"commission right but setting off", {QStringLiteral("员工提成统计")}, "收银员", 0, {3}, {},
                   {{3, "员工提成统计"}}},
        RightsCase{"commission tab by the setting without the right", {QStringLiteral("会员查询")}, "收银员", 1, {0},
                   {{3, "员工提成统计"}}, {}},
        RightsCase{"user named 系统管理员 without the right", {}, "系统管理员", 1, {4}, {{4, "权限设置"}},
                   {{4, "会员卡设置"}, {4, "参数设置"}}},
        RightsCase{"multi-level query stored by other means", {QStringLiteral("会员多级查询")}, "收银员", 0, {1},
                   {{1, "会员多级查询"}}, {{1, "会员管理"}}}));

TEST(Workspace, CardOnlySettingDisablesTheMemberSearch)
{
    UiFixture f;
    f.settings.cardOnly = 1;
    f.loginAsAdmin();
    Shell s(f);
    // With the card-only setting the member search is disabled, so F2 fires nothing while F3 still
    // clears.
    EXPECT_FALSE(s.ws()->action(QStringLiteral("vipquery"))->isEnabled());
    EXPECT_TRUE(s.press(Qt::Key_F2).isEmpty());
    EXPECT_EQ(s.press(Qt::Key_F3), QStringList{QStringLiteral("vipclear")});
}

TEST(Workspace, GridMenusCarryTheStoredTemplates)
{
    UiFixture f;
    f.loginAsAdmin();
    // The template row is inserted before the window is built, and its guid equals the users
    // grid's object name. Its print submenu is expected to list 用户清单.
    f.t.exec(QStringLiteral("insert into s00101(guid,pguid,name,type,pkgid,isdel) values"
                            "('cxGrid27DBTableView1','cxGrid27DBTableView1','用户清单',1,33,1)"));
    Shell s(f);
    auto *users = ui::find<DataGrid>(s.ws(), QStringLiteral("cxGrid27DBTableView1"));
    auto *groups = ui::find<DataGrid>(s.ws(), QStringLiteral("cxGrid26DBTableView1"));
    ASSERT_NE(users->popupMenu(), nullptr);
    ASSERT_NE(groups->popupMenu(), nullptr);
    QStringList captions;
    for (QAction *a : users->popupMenu()->actions())
        captions << a->text() + (a->isVisible() ? QString() : QStringLiteral("(hidden)"));
    EXPECT_EQ(captions, (QStringList{QStringLiteral("打印"), QStringLiteral("打印预览"), QStringLiteral("数据导出"),
                                     QStringLiteral("报表编辑器")}));
    QMenu *print = users->popupMenu()->findChild<QMenu *>(QStringLiteral("menu_print"));
    ASSERT_NE(print, nullptr);
    ASSERT_EQ(print->actions().size(), 1);
    EXPECT_EQ(print->actions()[0]->text(), QStringLiteral("用户清单"));
    // The groups grid has no stored template, and every action with a submenu is expected hidden.
    for (QAction *a : groups->popupMenu()->actions()) {
        if (a->menu()) {
            EXPECT_FALSE(a->isVisible()) << a->text().toStdString();
        }
    }
}

// Every card command of the counter and the member page opens its screen (or asks for the card
// password first); none is left without an answer.
TEST(Workspace, CardCommandsOpenTheirScreens)
{
    UiFixture f;
    f.loginAsAdmin();
    f.t.exec(QStringLiteral("insert into basvip(vipno,vipname,hydj,yhfs) values('8001','李四','普通会员','普通')"));
    // A plain MainWindow rather than Shell keeps the handlers connected, so the keys really open
    // their dialogs.
    MainWindow window(f.ctx, f.keys);
    ui::activate(&window);
    // A member on the counter makes its F6 to F8 usable.
    auto *search = ui::find<QLineEdit>(window.workspace(), QStringLiteral("cx_salvipno"));
    search->setFocus();
    ui::type(QStringLiteral("8001"));
    ui::key(Qt::Key_Return);
    window.toolButton(1)->click();
    // Runs the member page's query before its commands are pressed.
    static_cast<MembersTab *>(window.workspace()->tabContent(WorkspaceTabId::Members))->filters()->queryButton()->click();
    struct C { int page; int key; const char *opens; };
    const C cases[] = {
        {0, Qt::Key_F6, "frm_jcxf"}, {0, Qt::Key_F7, "frm_jfdh"},
        {1, Qt::Key_F5, "frm_vipadd"}, {1, Qt::Key_F6, "frm_jccz"}, {1, Qt::Key_F7, "frm_baspwd"}, {1, Qt::Key_F8, "frm_baspwd"},
    };
    for (const C &c : cases) {
        SCOPED_TRACE(c.opens);
        ui::activate(&window);   // the offscreen platform does not hand the focus back after a dialog
        window.toolButton(c.page)->click();
        // Clearing first makes the check below cover only this key.
        f.prompter.clear();
        window.workspace()->setFocus();
        QString opened;
        ui::onModal([&](QWidget *d) {
            opened = d->objectName();
            static_cast<QDialog *>(d)->reject();
        });
        ui::key(c.key);
        EXPECT_EQ(opened, QString::fromLatin1(c.opens));
        // An empty prompter shows that no command fell back to a message.
        EXPECT_TRUE(f.prompter.texts().isEmpty()) << f.prompter.texts().join(u'|').toStdString();
    }
    // Without a parked order, fetching one says so.
    ui::activate(&window);
    window.toolButton(0)->click();
    window.workspace()->setFocus();
    // F8 on the counter, with a member present but no parked order, answers with a message and no
    // dialog.
    ui::key(Qt::Key_F8);
    EXPECT_EQ(f.prompter.texts(), QStringList{QStringLiteral("该会员目前没有挂单")});
}
