/*
 * Builds the reminders tab: a button row bound to the workspace's add, edit and delete actions,
 * above a query page whose condition widgets feed filter(). The page's paged query calls filter()
 * on each run, so the list follows whatever the conditions hold at requery time, with today's date
 * taken fresh each time. The three actions share one ReminderDialog, created by dialog() on first
 * use, and go through ListCommands. A delete goes through ReminderService on the context's
 * database, and query errors from the grid are shown through the context's prompter.
 */
#include "RemindersTab.h"

#include "ReminderDialog.h"
#include "ListCommands.h"
#include "common/ActionButton.h"
#include "common/DataGrid.h"
#include "common/QueryPage.h"
#include "shell/Workspace.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// The short items of "提醒方式" and the kinds they stand for; "全部" stands for none.
const std::pair<const char16_t *, std::optional<ReminderKind>> KindItems[] = {
    {u"全部", std::nullopt},
    {u"一次性", ReminderKind::Once},
    {u"每周", ReminderKind::Weekly},
    {u"每月", ReminderKind::Monthly},
    {u"每年", ReminderKind::Yearly},
};

}

RemindersTab::RemindersTab(UiContext &ctx, Workspace &workspace, QWidget *parent) : QWidget(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("tab_sjtx"));
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(actionButtonRow({workspace.action(QStringLiteral("addtx")), workspace.action(QStringLiteral("edittx")),
                                       workspace.action(QStringLiteral("deletetx"))},
                                      this));

    m_page = new QueryPage(QStringLiteral("cg_sjtx"), this);
    m_card = new QLineEdit(m_page);
    m_card->setObjectName(QStringLiteral("CX_VIPNO"));
    m_card->setFixedWidth(130);
    m_page->addCondition(QStringLiteral("会员编码"), m_card);
    m_name = new QLineEdit(m_page);
    m_name->setObjectName(QStringLiteral("cx_vipname"));
    m_name->setFixedWidth(130);
    m_page->addCondition(QStringLiteral("会员名称"), m_name);
    m_state = new QComboBox(m_page);
    m_state->setObjectName(QStringLiteral("cx_txzt"));
    // The first item stands for any state: filter() leaves the state empty at index 0 and
    // otherwise passes the combo's text, so the other two items must be the exact texts the
    // service compares against.
    m_state->addItems({QStringLiteral("全部"), ReminderService::notContacted(), ReminderService::contacted()});
    m_page->addCondition(QStringLiteral("提醒状态"), m_state);
    m_kind = new QComboBox(m_page);
    m_kind->setObjectName(QStringLiteral("cx_txfs"));
    // Items are added in the table's order, so a combo index is also an index into KindItems;
    // filter() relies on this to map the choice back to a kind.
    for (const auto &[caption, kind] : KindItems)
        m_kind->addItem(QString::fromUtf16(caption));
    m_page->addCondition(QStringLiteral("提醒方式"), m_kind);
    m_dueOnly = new QCheckBox(QStringLiteral("只显示当日提醒"), m_page);
    m_dueOnly->setObjectName(QStringLiteral("cx_day"));
    // The check box is added with an empty caption because it carries its own text.
    m_page->addCondition(QString(), m_dueOnly);
    // The page keeps this lambda and runs it on each query, so the statement is built from the
    // conditions and the date at that moment rather than at construction.
    m_page->setPagedQuery(ctx.db, nullptr, [this] { return ReminderService::listQuery(filter(), QDate::currentDate()); });
    m_page->grid()->setColumns({GridColumn::integer(QStringLiteral("提醒编码"), QStringLiteral("UID")),
                                GridColumn::text(QStringLiteral("会员卡号"), QStringLiteral("VIPNO")),
                                GridColumn::text(QStringLiteral("会员名称"), QStringLiteral("VIPNAME")),
                                GridColumn::text(QStringLiteral("提醒时间"), QStringLiteral("TXTIM")),
                                GridColumn::text(QStringLiteral("提醒状态"), QStringLiteral("TXZT")),
                                GridColumn::text(QStringLiteral("提醒内容"), QStringLiteral("TXNR")).withWidth(260),
                                GridColumn::text(QStringLiteral("提醒方式"), QStringLiteral("TXFS")),
                                GridColumn::text(QStringLiteral("联系结果"), QStringLiteral("LXJG")).withWidth(200),
                                GridColumn::dateTime(QStringLiteral("录入日期"), QStringLiteral("DOCDAT"))});
    m_page->layout()->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_page, 1);

    connect(m_page->grid(), &DataGrid::queryFailed, this, [this](const QString &m) { m_ctx.prompter.information(this, m); });
    connect(workspace.action(QStringLiteral("addtx")), &QAction::triggered, this, &RemindersTab::addReminder);
    connect(workspace.action(QStringLiteral("edittx")), &QAction::triggered, this, &RemindersTab::editReminder);
    connect(workspace.action(QStringLiteral("deletetx")), &QAction::triggered, this, &RemindersTab::deleteReminder);
}

DataGrid *RemindersTab::grid() const
{
    return m_page->grid();
}

ReminderFilter RemindersTab::filter() const
{
    ReminderFilter f;
    f.card = m_card->text();
    f.name = m_name->text();
    // Index 0 is "全部" and gives an empty state, meaning no condition on state.
    f.state = m_state->currentIndex() > 0 ? m_state->currentText() : QString();
    // currentIndex() is -1 when the combo has no selection; qMax clamps that to 0, the entry with
    // no kind, so the array is never indexed below zero. Example: choosing "每月" gives index 3 and
    // ReminderKind::Monthly.
    f.kind = KindItems[qMax(0, m_kind->currentIndex())].second;
    f.dueOnly = m_dueOnly->isChecked();
    return f;
}

void RemindersTab::query()
{
    m_page->requery();
}

ReminderDialog &RemindersTab::dialog()
{
    // Created on the first call with this tab as parent, so Qt deletes it with the tab; later
    // calls reuse the same instance and any state it kept.
    if (!m_dialog)
        m_dialog = new ReminderDialog(m_ctx, this);
    return *m_dialog;
}

void RemindersTab::addReminder()
{
    // The lambda resets the dialog for a new record dated today; it is handed to ListCommands::add
    // rather than run here.
    ListCommands::add(m_page, dialog(), [this] { dialog().prepareNew(QDate::currentDate()); });
}

void RemindersTab::editReminder()
{
    ListCommands::editCurrent(m_page, dialog());
}

void RemindersTab::deleteReminder()
{
    // The deleter builds a ReminderService on the context's database for each call and returns its
    // remove result for the given uid.
    ListCommands::deleteCurrent(m_ctx, this, m_page, [this](qlonglong uid) { return ReminderService(m_ctx.db).remove(uid); });
}
