/*
 * Builds the window's central area: a stack holding one QTabWidget per page plus a blank page,
 * with tabs created in the order of WorkspaceTabs::all. The F-key commands are kept in three
 * CommandLists lists, and showPage makes the list of the chosen page live. On the first show, grid
 * menus are built and rights are applied. This hides tabs, disables commands, fills m_pageAllowed,
 * shows the blank page for a page that is not allowed, and emits rightsChanged for the toolbar.
 * After the first paint the automatic reminder window may open. After a restore,
 * reloadAfterRestore rereads each tab's data.
 */
#include "Workspace.h"

#include "CommandLists.h"
#include "catalogue/ProductSettingsTab.h"
#include "catalogue/StaffTab.h"
#include "checkout/CounterTab.h"
#include "common/DataGrid.h"
#include "common/WorkspaceTab.h"
#include "members/CardSettingsTab.h"
#include "members/MemberPasswordDialog.h"
#include "reminders/AppointmentsTab.h"
#include "reminders/AutoReminderWindow.h"
#include "reminders/RemindersTab.h"
#include "reports/ReportActions.h"
#include "reports/ReportTemplates.h"
#include "security/RightsTab.h"
#include "security/SecurityService.h"

#include <QAction>
#include <QLabel>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Gives the text of the placeholder tab used when WorkspaceTabs::create returns no widget.
QString notYetAvailableText(const QString &caption)
{
    return QStringLiteral("“%1”功能尚未开放").arg(caption);
}

QWidget *notYetAvailable(const QString &caption)
{
    auto *w = new QWidget;
    auto *l = new QVBoxLayout(w);
    auto *label = new QLabel(notYetAvailableText(caption), w);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(QStringLiteral("color: #8a96a3; font-size: 16px;"));
    l->addWidget(label);
    return w;
}

}

Workspace::Workspace(UiContext &ctx, QWidget *parent) : QWidget(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("frm_child"));
    // The 3 matches the three lists the commands use: counter, member and reminder.
    m_commands = new CommandLists(this, 3);
    // The commands exist before the tabs are built, so tabs created below can look them up through
    // action or claim.
    createCommands();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    m_pages = new QStackedWidget(this);
    m_pages->setObjectName(QStringLiteral("cxPageControl1"));
    layout->addWidget(m_pages);
    for (int p = 0; p < PageCount; ++p) {
        m_tabs[p] = new QTabWidget(m_pages);
        m_tabs[p]->setObjectName(QStringLiteral("page%1_tabs").arg(p));
        m_pages->addWidget(m_tabs[p]);
        // A tab that names the field to start in gets the focus there when it is chosen, as
        // if Tab had led there (a box's text is selected for typing over).
        connect(m_tabs[p], &QTabWidget::currentChanged, this, [tabs = m_tabs[p]] {
            // Only a tab with a focus proxy gets this treatment; other tabs keep Qt's default
            // focus.
            QWidget *w = tabs->currentWidget();
            if (!w || !w->focusProxy())
                return;
            // The tabs may have put the focus there already, without selecting.
            if (w->focusProxy()->hasFocus())
                w->focusProxy()->clearFocus();
            w->setFocus(Qt::TabFocusReason);
        });
    }
    // The blank page is what updateStack shows for a page that is not allowed.
    m_blank = new QWidget(m_pages);
    m_pages->addWidget(m_blank);
    // Within each page, tabs appear in the order of WorkspaceTabs::all.
    for (const WorkspaceTabDef &def : WorkspaceTabs::all()) {
        QWidget *content = WorkspaceTabs::create(def.id, m_ctx, *this);
        if (!content)
            content = notYetAvailable(def.caption);
        m_contents.push_back({def.id, content});
        m_tabs[def.page]->addTab(content, def.caption);
    }
    // No page is allowed yet. updateStack still shows the tabs until m_rightsApplied is set.
    m_pageAllowed.fill(false);

    // Members are served by card number only: the search button and its key are off.
    if (m_ctx.settings.cardOnly == 1)
        action(QStringLiteral("vipquery"))->setEnabled(false);

    m_pages->setCurrentIndex(CounterPage);
}

void Workspace::createCommands()
{
    // The same F-key appears in several lists. Only the live list reacts, and showPage keeps
    // exactly one of the three live.
    struct C { int list; const char16_t *name; const char16_t *caption; int key; };
    const C commands[] = {
        {CounterList, u"vipquery", u"查询会员(F2)", Qt::Key_F2},
        {CounterList, u"vipclear", u"清除信息(F3)", Qt::Key_F3},
        {CounterList, u"VIPADD", u"添加会员(F4)", Qt::Key_F4},
        {CounterList, u"ADDSAL", u"增加消费(F5)", Qt::Key_F5},
        {CounterList, u"ADDSALJC", u"计次消费(F6)", Qt::Key_F6},
        {CounterList, u"VIPDHSP", u"积分兑商品(F7)", Qt::Key_F7},
        {CounterList, u"VIPQD", u"取单(F8)", Qt::Key_F8},
        {CounterList, u"SALRET", u"退货(F9)", Qt::Key_F9},
        {CounterList, u"SALREPRINT", u"重印小票(F10)", Qt::Key_F10},
        {CounterList, u"VIPMX", u"账户明细(F11)", Qt::Key_F11},
        {MemberList, u"ADDVIP", u"增加会员(F2)", Qt::Key_F2},
        {MemberList, u"EditVip", u"修改会员(F3)", Qt::Key_F3},
        {MemberList, u"DELvip", u"删除会员(F4)", Qt::Key_F4},
        {MemberList, u"XFVIP", u"会员续费(F5)", Qt::Key_F5},
        {MemberList, u"xfjcvip", u"计次续费(F6)", Qt::Key_F6},
        {MemberList, u"HKVIP", u"会员换卡(F7)", Qt::Key_F7},
        {MemberList, u"zzvip", u"会员转账(F8)", Qt::Key_F8},
        {MemberList, u"gsvip", u"会员挂失(F9)", Qt::Key_F9},
        {MemberList, u"qxgsvip", u"取消挂失(F10)", Qt::Key_F10},
        {MemberList, u"stopvip", u"会员终止(F11)", Qt::Key_F11},
        {MemberList, u"qxstop", u"取消终止(F12)", Qt::Key_F12},
        {ReminderList, u"addtx", u"添加提醒内容(F2)", Qt::Key_F2},
        {ReminderList, u"edittx", u"修改提醒内容(F3)", Qt::Key_F3},
        {ReminderList, u"deletetx", u"删除提醒内容(F4)", Qt::Key_F4},
        {ReminderList, u"addyy", u"添加预约(F5)", Qt::Key_F5},
        {ReminderList, u"edityy", u"修改预约(F6)", Qt::Key_F6},
        {ReminderList, u"deleteyy", u"删除预约(F7)", Qt::Key_F7},
    };
    for (const C &c : commands)
        m_commands->add(c.list, QString::fromUtf16(c.name), QString::fromUtf16(c.caption), c.key);
    // The member list starts off, since the counter page is shown first.
    m_commands->setLive(MemberList, false);
    // Usable only while a member is on the counter.
    for (const char16_t *name : {u"ADDSALJC", u"VIPDHSP", u"VIPQD", u"VIPMX"})
        action(QString::fromUtf16(name))->setEnabled(false);
}

QAction *Workspace::claim(const QString &name)
{
    // claim and action return the same QAction from the command lists.
    return action(name);
}

QAction *Workspace::action(const QString &name) const
{
    return m_commands->action(name);
}

void Workspace::showPage(int page)
{
    // An out-of-range page is ignored.
    if (page < 0 || page >= PageCount)
        return;
    m_currentPage = page;
    updateStack();
    // The focus goes to the tab only when the page is allowed, never into a page hidden behind the
    // blank widget.
    if (m_pageAllowed[page] && m_tabs[page]->currentWidget())
        m_tabs[page]->currentWidget()->setFocus();
    // Pages without command lists leave the live list unchanged. For example, going from Counter
    // to Statistics keeps the counter's F-keys live.
    if (page == CounterPage || page == MembersPage || page == RemindersPage) {
        m_commands->setLive(CounterList, page == CounterPage);
        m_commands->setLive(MemberList, page == MembersPage);
        m_commands->setLive(ReminderList, page == RemindersPage);
    }
}

void Workspace::updateStack()
{
    // A page whose toolbar button is disabled is hidden.
    m_pages->setCurrentWidget(m_rightsApplied && !m_pageAllowed[m_currentPage] ? m_blank : m_tabs[m_currentPage]);
}

int Workspace::tabIndex(int page, const QString &caption) const
{
    // Tabs are matched by their caption text; the result is -1 when no tab has that caption.
    for (int i = 0; i < m_tabs[page]->count(); ++i)
        if (m_tabs[page]->tabText(i) == caption)
            return i;
    return -1;
}

bool Workspace::tabShown(int page, const QString &caption) const
{
    const int i = tabIndex(page, caption);
    // A tab counts as shown only when it exists and applyRights left it visible.
    return i >= 0 && m_tabs[page]->isTabVisible(i);
}

QWidget *Workspace::tabContent(WorkspaceTabId id) const
{
    for (const auto &c : m_contents)
        if (c.first == id)
            return c.second;
    return nullptr;
}

void Workspace::showTab(WorkspaceTabId id)
{
    // Every definition with the matching id is acted on.
    for (const WorkspaceTabDef &def : WorkspaceTabs::all()) {
        if (def.id != id)
            continue;
        showPage(def.page);
        m_tabs[def.page]->setCurrentWidget(tabContent(id));
    }
}

MemberPasswordDialog &Workspace::passwordDialog()
{
    // The password dialog is created on first use and then reused.
    if (!m_passwordDialog)
        m_passwordDialog = new MemberPasswordDialog(m_ctx.prompter, this);
    return *m_passwordDialog;
}

void Workspace::reloadAfterRestore()
{
    // The counter is cleared before the grids refresh, so no member from before the restore stays
    // on it.
    if (auto *counter = qobject_cast<CounterTab *>(tabContent(WorkspaceTabId::Counter)))
        counter->clearCounter();
    // Every DataGrid in the workspace rereads its rows.
    for (DataGrid *grid : findChildren<DataGrid *>())
        grid->refresh();   // lists read a page at a time
    if (auto *cards = qobject_cast<CardSettingsTab *>(tabContent(WorkspaceTabId::CardSettings)))
        cards->reload();
    if (auto *products = qobject_cast<ProductSettingsTab *>(tabContent(WorkspaceTabId::ProductSettings))) {
        products->reloadCategories();
        products->reloadExchangeGoods();
        products->reloadProducts();
    }
    if (auto *staff = qobject_cast<StaffTab *>(tabContent(WorkspaceTabId::Staff)))
        staff->reload();
    if (auto *rights = qobject_cast<RightsTab *>(tabContent(WorkspaceTabId::Permissions))) {
        rights->reloadGroups();
        rights->reloadUsers();
    }
    if (auto *reminders = qobject_cast<RemindersTab *>(tabContent(WorkspaceTabId::Reminders)))
        reminders->query();
    if (auto *appointments = qobject_cast<AppointmentsTab *>(tabContent(WorkspaceTabId::Appointments))) {
        appointments->reloadStaff();
        appointments->query();
    }
}

bool Workspace::hasRight(const QString &right) const
{
    // A new SecurityService is made for each check, so each right is looked up in the database for
    // the current group.
    return SecurityService(m_ctx.db).HasRight(m_ctx.session.CurGroupId, right);
}

void Workspace::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Rights, menus and focus are set up only on the first show; later shows skip them.
    if (m_rightsApplied)
        return;
    // Menus are built before rights are applied. m_reports, created here, must exist before
    // openAutoReminders runs.
    buildGridMenus();
    applyRights();
    if (QWidget *tab = m_tabs[m_currentPage]->currentWidget(); tab && m_pageAllowed[m_currentPage])
        tab->setFocus();
}

void Workspace::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    // Runs at most once per Workspace, and only when autoRemind is 1.
    if (m_ctx.settings.autoRemind != 1 || m_autoRemindersShown)
        return;
    m_autoRemindersShown = true;
    // After the paint, never from inside it: the window's own event loop would paint again.
    QMetaObject::invokeMethod(this, &Workspace::openAutoReminders, Qt::QueuedConnection);
}

void Workspace::openAutoReminders()
{
    // The reminder window is built once, with the time of its first opening, and its grids get the
    // same report menus as the workspace's grids.
    if (!m_autoReminders) {
        m_autoReminders = new AutoReminderWindow(m_ctx, QDateTime::currentDateTime(), this);
        for (DataGrid *grid : m_autoReminders->findChildren<DataGrid *>()) {
            grid->buildPopupMenu(ReportTemplates::forGrid(m_ctx.db, grid->objectName()));
            m_reports->attach(grid);
        }
    }
    m_autoReminders->exec();
}

void Workspace::buildGridMenus()
{
    // The same ReportActions object serves the workspace's grids and, later, the reminder window's
    // grids.
    m_reports = new ReportActions(m_ctx, this);
    for (DataGrid *grid : findChildren<DataGrid *>()) {
        grid->buildPopupMenu(ReportTemplates::forGrid(m_ctx.db, grid->objectName()));
        m_reports->attach(grid);
    }
}

void Workspace::applyRights()
{
    const auto has = [this](const QString &right) { return hasRight(right); };
    // Administrator rights are recognised by the session's user name.
    const bool admin = m_ctx.session.CurUserName == u"系统管理员";

    // The commands gated by a right; vipquery and vipclear have none.
    struct Gate { const char16_t *action; const char16_t *right; };
    const Gate gates[] = {
        {u"VIPADD", u"添加会员"}, {u"ADDSAL", u"增加消费"}, {u"SALRET", u"增加消费"}, {u"SALREPRINT", u"会员消费"},
        {u"ADDVIP", u"添加会员"}, {u"EditVip", u"修改会员"}, {u"DELvip", u"删除会员"}, {u"XFVIP", u"会员续费"},
        {u"xfjcvip", u"计次续费"}, {u"HKVIP", u"会员换卡"}, {u"zzvip", u"会员转账"}, {u"gsvip", u"会员挂失"},
        {u"qxgsvip", u"取消挂失"}, {u"stopvip", u"会员终止"}, {u"qxstop", u"取消终止"},
        {u"addtx", u"添加提醒内容"}, {u"edittx", u"修改提醒内容"}, {u"deletetx", u"删除提醒内容"},
        {u"addyy", u"添加预约"}, {u"edityy", u"修改预约"}, {u"deleteyy", u"删除预约"},
    };
    // Each gated command is enabled exactly when the group has its right. SALRET shares the right
    // of ADDSAL.
    for (const Gate &g : gates)
        action(QString::fromUtf16(g.action))->setEnabled(has(QString::fromUtf16(g.right)));
    // Tabs that implement WorkspaceTab get the same right check to gate their own controls.
    for (const auto &c : m_contents)
        if (auto *tab = dynamic_cast<WorkspaceTab *>(c.second))
            tab->applyRights(has);

    for (const WorkspaceTabDef &def : WorkspaceTabs::all()) {
        const int i = m_tabs[def.page]->indexOf(tabContent(def.id));
        bool shown = true;
        // Commissions tabs are first made visible here, then decided by the setting at the end.
        switch (def.rule) {
        case WorkspaceTabDef::Rule::Right: shown = has(def.right); break;
        case WorkspaceTabDef::Rule::RightOrAdmin: shown = admin || has(def.right); break;
        case WorkspaceTabDef::Rule::Always: shown = true; break;
        case WorkspaceTabDef::Rule::Commissions: shown = true; break;   // decided last, below
        }
        m_tabs[def.page]->setTabVisible(i, shown);
    }

    const auto any = [&](std::initializer_list<const char16_t *> rights) {
        for (const char16_t *r : rights)
            if (has(QString::fromUtf16(r)))
                return true;
        return false;
    };
    // A page is allowed when any one of its rights is held. For example, a group with only 会员查询
    // still gets the counter page.
    m_pageAllowed[CounterPage] = any({u"会员消费", u"会员查询", u"会员消费排行榜", u"会员消费流水"});
    m_pageAllowed[MembersPage] = any({u"会员管理", u"会员多级查询"});
    m_pageAllowed[RemindersPage] = any({u"提醒管理", u"预约管理"});
    m_pageAllowed[StatisticsPage] = any({u"会员情况统计", u"会员充值统计", u"库存商品统计", u"会员消费统计",
                                         u"兑换商品统计", u"综合统计", u"员工提成统计"});
    // The administrator always gets the settings page, whatever the group's rights.
    m_pageAllowed[SettingsPage] = admin || any({u"会员卡设置", u"商品设置", u"其他设置", u"员工设置", u"权限设置"});
    m_pageAllowed[HandoverPage] = any({u"交班统计"});

    // Last: the commission statistics follow the setting, whatever the right.
    const int commissions = m_tabs[StatisticsPage]->indexOf(tabContent(WorkspaceTabId::CommissionStats));
    // The commission statistics tab follows only the commissions setting, overriding what the
    // right loop decided.
    m_tabs[StatisticsPage]->setTabVisible(commissions, m_ctx.settings.commissions != 0);

    m_rightsApplied = true;
    // The stack is updated before rightsChanged, so the toolbar enables its buttons when the pages
    // already match the rights.
    updateStack();
    emit rightsChanged();
}
