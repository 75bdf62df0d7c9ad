#include "UiTestKit.h"
#include "TestRows.h"
#include "checkout/CounterTab.h"
#include "common/ActionButton.h"
#include "data/Query.h"
#include "data/Transaction.h"
#include "security/Rights.h"
#include "security/RightsDialog.h"
#include "shell/MainWindow.h"
#include "shell/Workspace.h"

#include <QAction>
#include <QDialog>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

namespace {

// What a right switches on: a toolbar button (and its page), a tab shown, a command with its
// function key (and the buttons bound to it), or a button of a settings tab.
struct Control
{
    enum Kind { Toolbar, Tab, Command, Button } kind;
    int page;                 // Tab: its page; Command: the page whose list holds it
    const char16_t *name;     // Toolbar and Tab: the caption; Command and Button: the objectName
    const char16_t *caption;  // Command and Button: what it reads
    int key = 0;              // Command: its function key
};

Control toolbar(const char16_t *caption)
{
    return {Control::Toolbar, 0, caption, caption};
}

Control tab(int page, const char16_t *caption)
{
    return {Control::Tab, page, caption, caption};
}

Control command(int page, const char16_t *name, const char16_t *caption, int key)
{
    return {Control::Command, page, name, caption, key};
}

Control button(const char16_t *name, const char16_t *caption)
{
    return {Control::Button, 4, name, caption};
}

struct RightRow
{
    int sno;
    const char16_t *right;
    std::vector<Control> controls;
};

// The sixty rights, as the rights dialog lists them, and what each one enables on the workspace.
// The counter's 计次消费, 积分兑商品 and 取单 are usable only with a member on the counter.
const std::vector<RightRow> &sixtyRights()
{
    static const std::vector<RightRow> rows = {
        {0, u"会员消费", {tab(0, u"顾客消费"), toolbar(u"顾客消费")}},
        {1, u"增加消费", {command(0, u"ADDSAL", u"增加消费(F5)", Qt::Key_F5)}},
        {2, u"计次消费", {command(0, u"ADDSALJC", u"计次消费(F6)", Qt::Key_F6)}},
        {3, u"积分兑商品", {command(0, u"VIPDHSP", u"积分兑商品(F7)", Qt::Key_F7)}},
        {4, u"取单", {command(0, u"VIPQD", u"取单(F8)", Qt::Key_F8)}},
        {5, u"会员查询", {tab(0, u"会员查询"), toolbar(u"顾客消费")}},
        {6, u"会员消费排行榜", {tab(0, u"会员消费排行榜"), toolbar(u"顾客消费")}},
        {7, u"会员消费流水", {tab(0, u"会员消费流水"), toolbar(u"顾客消费")}},
        {8, u"会员管理", {tab(1, u"会员管理"), toolbar(u"会员管理")}},
        {9, u"添加会员", {command(0, u"VIPADD", u"添加会员(F4)", Qt::Key_F4), command(1, u"ADDVIP", u"增加会员(F2)", Qt::Key_F2)}},
        {10, u"修改会员", {command(1, u"EditVip", u"修改会员(F3)", Qt::Key_F3)}},
        {11, u"删除会员", {command(1, u"DELvip", u"删除会员(F4)", Qt::Key_F4)}},
        {12, u"会员续费", {command(1, u"XFVIP", u"会员续费(F5)", Qt::Key_F5)}},
        {13, u"计次续费", {command(1, u"xfjcvip", u"计次续费(F6)", Qt::Key_F6)}},
        {14, u"会员换卡", {command(1, u"HKVIP", u"会员换卡(F7)", Qt::Key_F7)}},
        {15, u"会员转账", {command(1, u"zzvip", u"会员转账(F8)", Qt::Key_F8)}},
        {16, u"会员挂失", {command(1, u"gsvip", u"会员挂失(F9)", Qt::Key_F9)}},
        {17, u"取消挂失", {command(1, u"qxgsvip", u"取消挂失(F10)", Qt::Key_F10)}},
        {18, u"会员终止", {command(1, u"stopvip", u"会员终止(F11)", Qt::Key_F11)}},
        {19, u"取消终止", {command(1, u"qxstop", u"取消终止(F12)", Qt::Key_F12)}},
        {20, u"提醒管理", {tab(2, u"提醒管理"), toolbar(u"提醒预约")}},
        {21, u"添加提醒内容", {command(2, u"addtx", u"添加提醒内容(F2)", Qt::Key_F2)}},
        {22, u"修改提醒内容", {command(2, u"edittx", u"修改提醒内容(F3)", Qt::Key_F3)}},
        {23, u"删除提醒内容", {command(2, u"deletetx", u"删除提醒内容(F4)", Qt::Key_F4)}},
        {24, u"预约管理", {tab(2, u"预约管理"), toolbar(u"提醒预约")}},
        {25, u"添加预约", {command(2, u"addyy", u"添加预约(F5)", Qt::Key_F5)}},
        {26, u"修改预约", {command(2, u"edityy", u"修改预约(F6)", Qt::Key_F6)}},
        {27, u"删除预约", {command(2, u"deleteyy", u"删除预约(F7)", Qt::Key_F7)}},
        {28, u"会员情况统计", {tab(3, u"会员情况统计"), toolbar(u"统计报表")}},
        {29, u"会员充值统计", {tab(3, u"会员充值统计"), toolbar(u"统计报表")}},
        {30, u"库存商品统计", {tab(3, u"库存商品统计"), toolbar(u"统计报表")}},
        {31, u"会员消费统计", {tab(3, u"会员消费统计"), toolbar(u"统计报表")}},
        {32, u"兑换商品统计", {tab(3, u"兑换商品统计"), toolbar(u"统计报表")}},
        {33, u"综合统计", {tab(3, u"综合统计"), toolbar(u"统计报表")}},
        // Its tab follows the setting 启用员工提成, whatever the right.
        {34, u"员工提成统计", {toolbar(u"统计报表")}},
        {35, u"会员卡设置", {tab(4, u"会员卡设置"), toolbar(u"系统设置")}},
        {36, u"会员卡等级新增", {button(u"btn_djadd", u"新    增")}},
        {37, u"会员卡等级修改", {button(u"btn_djedit", u"编    辑")}},
        {38, u"会员卡等级删除", {button(u"btn_djdel", u"删    除")}},
        {39, u"会员优惠方式新增", {button(u"btn_yhadd", u"新    增")}},
        {40, u"会员优惠方式修改", {button(u"btn_yhedit", u"编    辑")}},
        {41, u"会员优惠方式删除", {button(u"btn_yhdel", u"删    除")}},
        {42, u"员工设置", {tab(4, u"员工设置"), toolbar(u"系统设置")}},
        {43, u"员工设置添加", {button(u"btn_addpsn", u"添   加")}},
        {44, u"员工设置修改", {button(u"btn_editpsn", u"修   改")}},
        {45, u"员工设置删除", {button(u"btn_delpsn", u"删    除")}},
        {46, u"商品设置", {tab(4, u"商品设置"), toolbar(u"系统设置")}},
        {47, u"其他设置", {tab(4, u"参数设置"), toolbar(u"系统设置")}},
        {48, u"添加类别", {button(u"btn_adddept", u"添加类别")}},
        {49, u"修改类别", {button(u"btn_editdept", u"修改类别")}},
        {50, u"删除类别", {button(u"btn_deldept", u"删除类别")}},
        {51, u"兑换商品添加", {button(u"btn_adddhplu", u"添加商品")}},
        {52, u"兑换商品修改", {button(u"btn_editdhplu", u"修改商品")}},
        {53, u"兑换商品删除", {button(u"btn_deldhplu", u"删除商品")}},
        {54, u"权限设置", {tab(4, u"权限设置"), toolbar(u"系统设置")}},
        {55, u"添加商品", {button(u"btn_addplu", u"添加商品")}},
        {56, u"修改商品", {button(u"btn_editplu", u"修改商品")}},
        {57, u"删除商品", {button(u"btn_delplu", u"删除商品")}},
        {58, u"商品进货", {button(u"btn_jhplu", u"商品进退货")}},
        {59, u"交班统计", {toolbar(u"交班管理")}},
    };
    return rows;
}

// The sets of rights the workspace is shown for: the rights whose position has bit k set, and
// the others. Every right is held in a pattern of sets no other right shares, so a control wired
// to the wrong right, or to none, is on or off in the wrong set.
std::vector<QSet<int>> rightSets()
{
    std::vector<QSet<int>> sets(1);   // none at all
    for (int bit = 0; bit < 6; ++bit) {
        QSet<int> with;
        QSet<int> without;
        for (int sno = 0; sno < 60; ++sno)
            (sno >> bit & 1 ? with : without).insert(sno);
        sets.push_back(with);
        sets.push_back(without);
    }
    return sets;
}

std::string describe(const QSet<int> &held)
{
    QList<int> snos = held.values();
    std::sort(snos.begin(), snos.end());
    QStringList out;
    for (int sno : snos)
        out << QString::number(sno);
    return (QStringLiteral("holding ") + (out.isEmpty() ? QStringLiteral("no right") : out.join(u','))).toStdString();
}

// The position of the toolbar button with that caption, which is also its page's.
int toolbarIndex(MainWindow &window, const QString &caption)
{
    for (int i = 0; i < 8; ++i)
        if (window.toolButton(i) && window.toolButton(i)->text() == caption)
            return i;
    ADD_FAILURE() << "no toolbar button " << caption.toStdString();
    throw ui::Missing(caption.toStdString());
}

}

// The rights the rights dialog offers are the sixty above, in their order.
TEST(Rights, TheRightsDialogListsTheSixty)
{
    UiFixture f;
    f.loginAsAdmin();
    QStringList names;
    for (const RightRow &r : sixtyRights()) {
        EXPECT_EQ(r.sno, names.size());
        names << QString::fromUtf16(r.right);
    }
    EXPECT_EQ(Rights::all(), names);
    RightsDialog d(f.ctx, f.session.CurGroupId);
    auto *tree = ui::find<QTreeWidget>(&d, QStringLiteral("Righttree"));
    QStringList listed;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        listed << tree->topLevelItem(i)->text(0);
    EXPECT_EQ(listed, names);
}

// For each set of rights a group may hold, every control of the table is usable exactly when
// the group holds a right that enables it, and a command's key runs it exactly then; what no
// right governs is always there.
TEST(Rights, EachControlFollowsTheRightsThatEnableIt)
{
    UiFixture f;
    f.settings.commissions = 1;
    f.loginWithRights({});
    addMember(f.t, {.vipNo = "8001"});
    for (const QSet<int> &held : rightSets()) {
        SCOPED_TRACE(describe(held));
        {
            Transaction tx(f.t.db());
            f.t.exec(QStringLiteral("delete from s00204 where zid=%1").arg(f.session.CurGroupId));
            for (int sno : held) {
                Query q(f.t.db(), QStringLiteral("insert into s00204(zid,gn,sno) values(:A,:B,:C)"));
                q.bind(QStringLiteral(":A"), f.session.CurGroupId).bind(QStringLiteral(":B"), Rights::all()[sno]).bind(QStringLiteral(":C"), sno);
                EXPECT_TRUE(q.exec());
            }
            EXPECT_TRUE(tx.commit());
        }
        MainWindow window(f.ctx, f.keys);
        ui::activate(&window);
        Workspace *ws = window.workspace();
        // A member on the counter, found by card number and Enter.
        auto *counter = static_cast<CounterTab *>(ws->tabContent(WorkspaceTabId::Counter));
        counter->searchBox()->setText(QStringLiteral("8001"));
        QTest::keyClick(counter->searchBox(), Qt::Key_Return);
        ui::settle();
        EXPECT_GT(counter->CurVipId(), 0);
        // Only which command a key reaches counts here, not what the command does.
        QStringList ran;
        for (QAction *a : ws->findChildren<QAction *>()) {
            QObject::disconnect(a, &QAction::triggered, nullptr, nullptr);
            QObject::connect(a, &QAction::triggered, [&ran, a] { ran << a->objectName(); });
        }

        QHash<QString, bool> toolbarOn;
        for (const RightRow &r : sixtyRights()) {
            SCOPED_TRACE(QString::fromUtf16(r.right).toStdString());
            const bool on = held.contains(r.sno);
            for (const Control &c : r.controls) {
                const QString name = QString::fromUtf16(c.name);
                switch (c.kind) {
                case Control::Toolbar: toolbarOn[name] = toolbarOn.value(name) || on; break;
                case Control::Tab: EXPECT_EQ(ws->tabShown(c.page, name), on) << "tab " << name.toStdString(); break;
                case Control::Button: {
                    auto *b = ui::find<QPushButton>(ws, name);
                    EXPECT_EQ(b->text(), QString::fromUtf16(c.caption));
                    EXPECT_EQ(b->isEnabled(), on) << name.toStdString();
                    break;
                }
                case Control::Command: {
                    QAction *a = ws->action(name);
                    if (!a)
                        throw ui::Missing(name.toStdString());
                    EXPECT_EQ(a->text(), QString::fromUtf16(c.caption));
                    EXPECT_EQ(a->isEnabled(), on) << name.toStdString();
                    for (ActionButton *b : ws->findChildren<ActionButton *>()) {
                        if (b->action() == a) {
                            EXPECT_EQ(b->isEnabled(), on) << b->objectName().toStdString();
                        }
                    }
                    if (ws->currentPage() != c.page)
                        ws->showPage(c.page);
                    ran.clear();
                    ws->setFocus();
                    ui::key(c.key);
                    EXPECT_EQ(ran, on ? QStringList{name} : QStringList{}) << "key of " << name.toStdString();
                    break;
                }
                }
            }
        }
        for (auto it = toolbarOn.cbegin(); it != toolbarOn.cend(); ++it) {
            const int i = toolbarIndex(window, it.key());
            EXPECT_EQ(window.toolButton(i)->isEnabled(), it.value()) << it.key().toStdString();
            EXPECT_EQ(ws->pageAllowed(i), it.value()) << it.key().toStdString();
        }
        for (const char16_t *always : {u"备份还原", u"退出系统"})
            EXPECT_TRUE(window.toolButton(toolbarIndex(window, QString::fromUtf16(always)))->isEnabled());
        QSignalSpy backup(&window, &MainWindow::backupRequested);
        QString opened;
        ui::onModal([&](QWidget *m) {
            opened = m->objectName();
            static_cast<QDialog *>(m)->reject();
        });
        window.toolButton(toolbarIndex(window, QStringLiteral("备份还原")))->click();
        EXPECT_EQ(backup.count(), 1);
        EXPECT_EQ(opened, QStringLiteral("frm_backup"));
        const std::pair<int, const char16_t *> alwaysShown[] = {
            {Workspace::CounterPage, u"散客消费流水"}, {Workspace::CounterPage, u"会员最近消费"},
            {Workspace::StatisticsPage, u"员工提成统计"}, {Workspace::HandoverPage, u"交班统计"}};
        for (const auto &[page, caption] : alwaysShown)
            EXPECT_TRUE(ws->tabShown(page, QString::fromUtf16(caption))) << QString::fromUtf16(caption).toStdString();
        // Not one of the sixty: no group gets it through the rights dialog.
        EXPECT_FALSE(ws->tabShown(Workspace::MembersPage, QStringLiteral("会员多级查询")));

        // Without a member on the counter, its three member commands are off whatever is held.
        ws->showPage(Workspace::CounterPage);
        counter->clearCounter();
        for (const char16_t *name : {u"ADDSALJC", u"VIPDHSP", u"VIPQD"})
            EXPECT_FALSE(ws->action(QString::fromUtf16(name))->isEnabled()) << QString::fromUtf16(name).toStdString();
    }
}
