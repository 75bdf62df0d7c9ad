#pragma once

#include "WorkspaceTabs.h"
#include "common/UiContext.h"

#include <QHash>
#include <QWidget>
#include <array>

class AutoReminderWindow;
class CommandLists;
class MemberPasswordDialog;
class QAction;
class ReportActions;
class QStackedWidget;
class QTabWidget;

// frm_child: the six pages chosen by the toolbar, each with its tabs, and the three lists of
// function-key commands. When first shown it gives every grid its pop-up menu and applies the
// logged-in group's rights once.
class Workspace : public QWidget
{
    Q_OBJECT
public:
    enum Page { CounterPage, MembersPage, RemindersPage, StatisticsPage, SettingsPage, HandoverPage, PageCount };
    enum List { CounterList, MemberList, ReminderList };

    explicit Workspace(UiContext &ctx, QWidget *parent = nullptr);

    // The toolbar: shows a page and makes the lists live or suspended as that button says.
    void showPage(int page);
    int currentPage() const { return m_currentPage; }
    bool pageAllowed(int page) const { return m_pageAllowed[page]; }
    bool rightsApplied() const { return m_rightsApplied; }

    QAction *action(const QString &name) const;
    // The command for the screen that handles it.
    QAction *claim(const QString &name);
    QTabWidget *tabs(int page) const { return m_tabs[page]; }
    int tabIndex(int page, const QString &caption) const;
    bool tabShown(int page, const QString &caption) const;
    QWidget *tabContent(WorkspaceTabId id) const;
    // Makes a tab the current one (when it is shown).
    void showTab(WorkspaceTabId id);

    bool hasRight(const QString &right) const;
    // The card password confirmation, made once and shared by the member page and the counter.
    MemberPasswordDialog &passwordDialog();
    // After a restore replaced the data: the counter is cleared and the lists are read again.
    void reloadAfterRestore();
    // frm_auto, made on first use and kept; nothing before it was opened.
    AutoReminderWindow *autoReminderWindow() const { return m_autoReminders; }
    // What the grid menus do; made with the menus when the workspace is first shown.
    ReportActions *reports() const { return m_reports; }

signals:
    void rightsChanged();

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void createCommands();
    void buildGridMenus();
    void applyRights();
    void updateStack();
    void openAutoReminders();

    UiContext &m_ctx;
    CommandLists *m_commands;
    QStackedWidget *m_pages;
    QWidget *m_blank;
    std::array<QTabWidget *, PageCount> m_tabs{};
    std::array<bool, PageCount> m_pageAllowed{};
    QVector<QPair<WorkspaceTabId, QWidget *>> m_contents;
    int m_currentPage = CounterPage;
    bool m_rightsApplied = false;
    MemberPasswordDialog *m_passwordDialog = nullptr;
    // Set once the reminder window has been opened: it opens at most once per run.
    bool m_autoRemindersShown = false;
    AutoReminderWindow *m_autoReminders = nullptr;
    ReportActions *m_reports = nullptr;
};
