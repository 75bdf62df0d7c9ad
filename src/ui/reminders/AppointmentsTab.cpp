/*
 * Builds the appointments tab: a query page with a date range, a box that sets the dates aside and
 * a staff filter, over a grid filled by a paged query. Each time the list is read, the query is
 * built from filter(), so it always uses what the condition widgets hold at that moment. The
 * workspace's add, edit and delete actions go to handlers that pass the work to ListCommands,
 * together with one dialog that is made on first use and then kept. The staff list is filled again
 * each time the tab is shown, and the current choice is kept if that person is still in it.
 */
#include "AppointmentsTab.h"

#include "AppointmentDialog.h"
#include "catalogue/CatalogueService.h"
#include "ListCommands.h"
#include "common/ActionButton.h"
#include "common/DataGrid.h"
#include "common/LookupCombo.h"
#include "common/QueryPage.h"
#include "shell/Workspace.h"

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QVBoxLayout>

namespace {

QDateEdit *dateBox(const QString &name, QWidget *parent)
{
    // Both ends of the range start at the current date.
    auto *d = new QDateEdit(QDate::currentDate(), parent);
    d->setObjectName(name);
    d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    d->setCalendarPopup(true);
    return d;
}

}

AppointmentsTab::AppointmentsTab(UiContext &ctx, Workspace &workspace, QWidget *parent) : QWidget(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("tab_basyy"));
    auto *layout = new QVBoxLayout(this);
    // The row is built from the workspace's own QAction objects, and their triggered signals are
    // the ones connected to the handlers below.
    layout->addLayout(actionButtonRow({workspace.action(QStringLiteral("addyy")), workspace.action(QStringLiteral("edityy")),
                                       workspace.action(QStringLiteral("deleteyy"))},
                                      this));

    m_page = new QueryPage(QStringLiteral("cg_basyy"), this);
    m_from = dateBox(QStringLiteral("cx_yybdat"), m_page);
    m_page->addCondition(QStringLiteral("预约开始日期"), m_from);
    m_to = dateBox(QStringLiteral("cx_yyedat"), m_page);
    m_page->addCondition(QStringLiteral("预约结束日期"), m_to);
    m_ignoreDates = new QCheckBox(QStringLiteral("预约条件无效"), m_page);
    m_ignoreDates->setObjectName(QStringLiteral("cx_yywx"));
    // The caption is empty because the checkbox shows its own text.
    m_page->addCondition(QString(), m_ignoreDates);
    m_staff = new LookupCombo(m_page);
    m_staff->setObjectName(QStringLiteral("cx_yypsn"));
    m_staff->setMinimumWidth(120);
    m_page->addCondition(QStringLiteral("预约员工"), m_staff);
    // No choice exists yet on this first call, so reloadStaff falls back to the first entry unless
    // setValue succeeds.
    reloadStaff();
    // The lambda calls filter() each time the query runs, not once here, so each requery uses the
    // conditions as they are then.
    m_page->setPagedQuery(ctx.db, nullptr, [this] { return AppointmentService::listQuery(filter()); });
    // The UID field is the one ListCommands::currentUid reads for edit and delete, so it has to
    // stay among these columns.
    m_page->grid()->setColumns({GridColumn::integer(QStringLiteral("预约编码"), QStringLiteral("UID")),
                                GridColumn::date(QStringLiteral("预约日期"), QStringLiteral("DOCDAT")),
                                GridColumn::time(QStringLiteral("预约时间"), QStringLiteral("TIME")),
                                GridColumn::text(QStringLiteral("预约客户"), QStringLiteral("YYKH")),
                                GridColumn::text(QStringLiteral("预约员工"), QStringLiteral("YYPSN")),
                                GridColumn::text(QStringLiteral("预约描述"), QStringLiteral("YYDSC"))});
    m_page->layout()->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_page, 1);

    QAction *edit = workspace.action(QStringLiteral("edityy"));
    // A failed read is shown to the operator as an information message.
    connect(m_page->grid(), &DataGrid::queryFailed, this, [this](const QString &m) { m_ctx.prompter.information(this, m); });
    // A double click is the command, and only while the command is allowed.
    connect(m_page->grid(), &DataGrid::rowActivated, this, [edit] {
        // Checking isEnabled makes a double click obey whatever has disabled the edit command.
        if (edit->isEnabled())
            edit->trigger();
    });
    connect(workspace.action(QStringLiteral("addyy")), &QAction::triggered, this, &AppointmentsTab::addAppointment);
    connect(edit, &QAction::triggered, this, &AppointmentsTab::editAppointment);
    connect(workspace.action(QStringLiteral("deleteyy")), &QAction::triggered, this, &AppointmentsTab::deleteAppointment);
}

DataGrid *AppointmentsTab::grid() const
{
    return m_page->grid();
}

AppointmentFilter AppointmentsTab::filter() const
{
    AppointmentFilter f;
    f.from = m_from->date();
    f.to = m_to->date();
    f.ignoreDates = m_ignoreDates->isChecked();
    // The staff value is passed as a string; a value with nothing in it becomes an empty string.
    f.staff = m_staff->value().toString();
    return f;
}

void AppointmentsTab::query()
{
    m_page->requery();
}

void AppointmentsTab::reloadStaff()
{
    // The choice is read before setSource replaces the list it came from.
    const QVariant chosen = m_staff->value();
    m_staff->setSource(CatalogueService(m_ctx.db).staff(), {GridColumn::text(QStringLiteral("员工"), QStringLiteral("PSNNAME"))},
                       QStringLiteral("PSNNAME"), QStringLiteral("PSNNAME"), true);
    // When the chosen name cannot be set again, the first entry is selected.
    if (!m_staff->setValue(chosen))
        m_staff->setCurrentIndex(0);
}

void AppointmentsTab::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A staff member deleted since cannot be chosen any more.
    reloadStaff();
}

AppointmentDialog &AppointmentsTab::dialog()
{
    // Made on first use and parented to the tab, so Qt deletes it together with the tab.
    if (!m_dialog)
        m_dialog = new AppointmentDialog(m_ctx, this);
    return *m_dialog;
}

void AppointmentsTab::addAppointment()
{
    // prepareNew runs before the dialog opens, and the list is read again once it closes.
    ListCommands::add(m_page, dialog(), [this] { dialog().prepareNew(); });
}

void AppointmentsTab::editAppointment()
{
    // Nothing happens without a current row. If prepareEdit finds the appointment gone, no dialog
    // is shown, but the list is still read again.
    ListCommands::editCurrent(m_page, dialog());
}

void AppointmentsTab::deleteAppointment()
{
    // Deletes with no confirmation and reports the result; the list is read again only when the
    // removal succeeded.
    ListCommands::deleteCurrent(m_ctx, this, m_page, [this](qlonglong uid) { return AppointmentService(m_ctx.db).remove(uid); });
}
