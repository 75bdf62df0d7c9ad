/*
 * Shows a modal window with five tabs, each holding a grid under a failure label that stays hidden
 * until needed. The tabs are added in Tab enum order, so a tab's index equals its enum value, and
 * the per-tab arrays are indexed the same way. Four lists are read once in the constructor from
 * AutoReminders, each through an error string passed to showFailure. The dormant-members grid is
 * given a query instead, and its failures come in through the queryFailed signal. On showing, the
 * window is sized to the screen and centred.
 */
#include "AutoReminderWindow.h"

#include "common/Buttons.h"
#include "common/DataGrid.h"
#include "data/Query.h"
#include "reminders/AutoReminders.h"

#include <QLabel>
#include <QScreen>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {

GridColumn text(const char16_t *caption, const char *field)
{
    // Captions come from UTF-16 literals and field names from Latin-1, which keeps the column
    // lists below short.
    return GridColumn::text(QString::fromUtf16(caption), QString::fromLatin1(field));
}

GridColumn date(const char16_t *caption, const char *field)
{
    return GridColumn::date(QString::fromUtf16(caption), QString::fromLatin1(field));
}

GridColumn money(const char16_t *caption, const char *field)
{
    return GridColumn::money(QString::fromUtf16(caption), QString::fromLatin1(field));
}

}

AutoReminderWindow::AutoReminderWindow(UiContext &ctx, const QDateTime &now, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frm_auto"));
    setWindowTitle(QStringLiteral("自动提醒"));
    setModal(true);
    auto *layout = new QVBoxLayout(this);
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("pc_auto"));
    layout->addWidget(m_tabs, 1);

    // Added in enum order, so m_tabs index 0 is Birthdays and index 4 is DormantMembers.
    addTab(Birthdays, QStringLiteral("生日提醒"), QStringLiteral("cg_auto_birthday"),
           {text(u"会员卡号", "VIPNO"), text(u"会员名称", "VIPNAME"), date(u"出生日期", "BIRDAY"), text(u"移动电话", "TEL"),
            text(u"固定电话", "GDTEL"), text(u"电子邮件", "EMAIN"), text(u"家庭住址", "ADDR")});
    addTab(Reminders, QStringLiteral("事件提醒"), QStringLiteral("cg_auto_sjtx"),
           {text(u"会员卡号", "VIPNO"), text(u"会员名称", "VIPNAME"), text(u"提醒方式", "TXFS"), text(u"提醒时间", "TXTIM"),
            text(u"提醒内容", "TXNR").withWidth(240), date(u"会员生日", "BIRDAY"), text(u"移动电话", "TEL"),
            text(u"固定电话", "GDTEL"), text(u"电子邮件", "EMAIN"), text(u"联系地址", "ADDR")});
    addTab(PendingOrders, QStringLiteral("欠款提醒"), QStringLiteral("cg_auto_pending"),
           {text(u"会员卡号", "VIPNO"), text(u"会员名称", "VIPNAME"), text(u"联系电话", "TEL"), text(u"内部编码", "UID"),
            text(u"收银员", "CNO"), GridColumn::dateTime(QStringLiteral("销售日期"), QStringLiteral("DOCDAT")),
            money(u"欠款金额", "ABSAMT")});
    addTab(LowStock, QStringLiteral("库存提醒"), QStringLiteral("cg_auto_stock"),
           {text(u"商品条码", "PLUNO"), text(u"商品名称", "PLUNAME"), text(u"规格", "SPEC"), text(u"单位", "UNIT"),
            money(u"零售单价", "SLPRC"), GridColumn::number(QStringLiteral("最低库存"), QStringLiteral("KCTX"), -1),
            GridColumn::number(QStringLiteral("实际库存"), QStringLiteral("KCQTY"), -1), money(u"库存金额", "CSAMT")});
    addTab(DormantMembers, QStringLiteral("最近未消费会员提醒"), QStringLiteral("cg_auto_dormant"),
           {GridColumn::integer(QString(), QStringLiteral("VIPID")).hide(), text(u"会员卡号", "VIPNO"),
            text(u"会员名称", "VIPNAME"), text(u"性别", "SEX").centre(), text(u"会员等级", "HYDJ"), text(u"优惠方式", "YHFS"),
            date(u"入会日期", "RHDAY"), GridColumn::dateTime(QStringLiteral("最后消费日期"), QStringLiteral("LASTXFDAY")),
            GridColumn::integer(QStringLiteral("未销天数"), QStringLiteral("XFDAY")),
            GridColumn::number(QStringLiteral("会员积分"), QStringLiteral("HYJF"), 2), money(u"累计消费额", "LJAMT"),
            money(u"账面金额", "KNAMT"), GridColumn::integer(QStringLiteral("消费次数"), QStringLiteral("LJNUM")),
            date(u"会员生日", "BIRDAY"), text(u"移动电话", "TEL"), text(u"固定电话", "GDTEL"), text(u"会员职业", "HYZY"),
            text(u"电子邮件", "EMAIN"), text(u"地址", "ADDR"), text(u"证件类型", "ZJLX"), text(u"证件编码", "ZJNO"),
            GridColumn::yesNo(QStringLiteral("挂失"), QStringLiteral("ISGS"))});

    // Built once, in this order; nothing is written.
    const AutoReminders lists(ctx.db);
    // One error string serves all four lists. It is cleared before each read, because showFailure
    // acts on any non-empty text and a leftover error would otherwise appear on the next tab as
    // well.
    QString error;
    // Uses only the date part of now, together with the days-ahead setting.
    m_grids[Birthdays]->setRecordSet(lists.birthdays(now.date(), ctx.settings.birthdayDaysAhead, &error));
    showFailure(Birthdays, error);
    error.clear();
    m_grids[Reminders]->setRecordSet(lists.dueReminders(now.date(), &error));
    showFailure(Reminders, error);
    error.clear();
    m_grids[PendingOrders]->setRecordSet(lists.pendingOrders(&error));
    showFailure(PendingOrders, error);
    error.clear();
    m_grids[LowStock]->setRecordSet(lists.lowStock(&error));
    // No clear follows, because the string is not used again.
    showFailure(LowStock, error);
    // Dormant members are many in a big shop: the grid reads them as the operator scrolls.
    connect(m_grids[DormantMembers], &DataGrid::queryFailed, this,
            [this](const QString &message) { showFailure(DormantMembers, message); });
    // The dormant query gets the full date and time plus the dormant-days setting. The connection
    // is made above setQuery, so a failure that setQuery itself emits still reaches the label.
    m_grids[DormantMembers]->setQuery(ctx.db, AutoReminders::dormantQuery(now, ctx.settings.dormantDays));
    // Several rows can be marked in every list but the last.
    for (int t = 0; t < DormantMembers; ++t)
        m_grids[t]->view()->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Birthdays is the tab shown first.
    m_tabs->setCurrentIndex(0);

    auto *close = dialogButton(QStringLiteral("关    闭"), QStringLiteral("btn_close"), this);
    // Closing accepts, because the window only lists and has nothing to cancel.
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    layout->addLayout(buttonRow({close}));
}

DataGrid *AutoReminderWindow::addTab(Tab tab, const QString &caption, const QString &gridName,
                                     const QVector<GridColumn> &columns)
{
    auto *page = new QWidget(m_tabs);
    auto *v = new QVBoxLayout(page);
    // The label sits above the grid and stays hidden until showFailure fills it. Its name is taken
    // from the grid's name; for example, "cg_auto_stock" gives "cg_auto_stock_failure".
    m_failures[tab] = new QLabel(page);
    m_failures[tab]->setObjectName(gridName + QStringLiteral("_failure"));
    m_failures[tab]->setStyleSheet(QStringLiteral("color: #c0392b;"));
    m_failures[tab]->setWordWrap(true);
    m_failures[tab]->hide();
    v->addWidget(m_failures[tab]);
    m_grids[tab] = new DataGrid(gridName, page);
    m_grids[tab]->setColumns(columns);
    v->addWidget(m_grids[tab], 1);
    m_tabs->addTab(page, caption);
    return m_grids[tab];
}

void AutoReminderWindow::showFailure(Tab tab, const QString &error)
{
    // An empty error means the list was read, so the label is left as it is.
    if (error.isEmpty())
        return;
    // Text that already starts with the reason prefix is used as it is; any other text goes
    // through Sql::reason first. Either way the fixed lead-in comes before it.
    m_failures[tab]->setText(QStringLiteral("此列表未能读取。") + (error.startsWith(QStringLiteral("错误原因：")) ? error : Sql::reason(error)));
    m_failures[tab]->show();
}

QString AutoReminderWindow::failure(Tab tab) const
{
    // Text is returned only after showFailure has shown the label, so a list that was read gives
    // an empty string.
    return m_failures[tab]->isHidden() ? QString() : m_failures[tab]->text();
}

void AutoReminderWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Centred on the screen, as large as the screen allows.
    if (QScreen *s = screen()) {
        const QRect area = s->availableGeometry();
        // The size is capped by the screen's margins. For example, an available area of 1366×728
        // gives 1120×640, and 1024×600 gives 984×540.
        resize(qMin(1120, area.width() - 40), qMin(640, area.height() - 60));
        // This runs after resize, so rect() already has the new size and the window is centred
        // correctly.
        move(area.center() - rect().center());
    }
}
