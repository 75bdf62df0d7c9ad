/*
 * DataGrid stacks GridViews in a QStackedWidget under a QTabBar that stays hidden until there are
 * two views. The constructor makes one unnamed view. attach wires each view so that row, footer,
 * edit and button signals reach the grid only from the view on show, while read failures from any
 * view pass through. addView renames the first view on its first call and adds a new view on each
 * later call. buildPopupMenu replaces the right-click menu that every view opens.
 */
#include "DataGrid.h"

#include <QMenu>
#include <QStackedWidget>
#include <QTabBar>
#include <QTableView>
#include <QVBoxLayout>

DataGrid::DataGrid(const QString &name, QWidget *parent) : QWidget(parent)
{
    setObjectName(name);
    m_tabs = new QTabBar(this);
    m_tabs->setObjectName(name + QStringLiteral("_views"));
    m_tabs->setExpanding(false);
    m_tabs->setDrawBase(false);
    m_tabs->hide();
    m_stack = new QStackedWidget(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_tabs);
    layout->addWidget(m_stack, 1);
    // setCurrentView sets the tab index itself, and the currentChanged that follows returns at its
    // "already current" guard, so the two never loop.
    connect(m_tabs, &QTabBar::currentChanged, this, &DataGrid::setCurrentView);
    attach(new GridView({}, {}, this));
    m_views.first()->rowsTable()->setObjectName(name + QStringLiteral("_view"));
}

void DataGrid::attach(GridView *view)
{
    m_views << view;
    m_stack->addWidget(view);
    // ifShown turns a pointer to a DataGrid signal into a slot that re-emits the arguments only
    // while the emitting view is the current widget of the stack; a row change in a hidden tab is
    // dropped.
    const auto ifShown = [this, view](auto emitter) {
        return [this, view, emitter](auto... args) {
            if (view == currentView())
                (this->*emitter)(args...);
        };
    };
    connect(view, &GridView::currentRowChanged, this, ifShown(&DataGrid::currentRowChanged));
    connect(view, &GridView::rowActivated, this, ifShown(&DataGrid::rowActivated));
    connect(view, &GridView::footerReady, this, ifShown(&DataGrid::footerReady));
    connect(view, &GridView::cellEdited, this, ifShown(&DataGrid::cellEdited));
    connect(view, &GridView::buttonClicked, this, ifShown(&DataGrid::buttonClicked));
    // Not filtered: a failed read in a background tab still reaches the grid's owner.
    connect(view, &GridView::queryFailed, this, &DataGrid::queryFailed);
    // Until buildPopupMenu has run, a right-click on any view does nothing.
    connect(view, &GridView::contextMenuAt, this, [this](const QPoint &at) {
        if (m_menu)
            m_menu->popup(at);
    });
}

void DataGrid::setDataSource(const QString &dataSource)
{
    // The first view keeps its caption and takes the new data source; its table is renamed to
    // match.
    m_views.first()->name(m_views.first()->caption(), dataSource);
    m_views.first()->setObjectName(dataSource);
    m_views.first()->rowsTable()->setObjectName(dataSource + QStringLiteral("_view"));
}

GridView *DataGrid::addView(const QString &caption, const QString &dataSource)
{
    GridView *view = m_views.first();
    // An empty tab bar means this is the first call, so the grid's own view is renamed rather than
    // a second one made; two calls give two views and a visible tab bar.
    if (m_tabs->count() == 0) {
        view->name(caption, dataSource);
        view->setObjectName(dataSource);
    } else {
        view = new GridView(caption, dataSource, this);
        attach(view);
    }
    view->rowsTable()->setObjectName(dataSource + QStringLiteral("_view"));
    m_tabs->addTab(caption);
    m_tabs->setVisible(m_tabs->count() > 1);
    return view;
}

GridView *DataGrid::viewFor(const QString &dataSource) const
{
    for (GridView *v : m_views)
        if (v->dataSource().compare(dataSource, Qt::CaseInsensitive) == 0)
            return v;
    return nullptr;
}

GridView *DataGrid::currentView() const
{
    // The stack holds only widgets added by attach, so each is a GridView.
    return static_cast<GridView *>(m_stack->currentWidget());
}

void DataGrid::setCurrentView(int index)
{
    // Also ends the re-entry from the tab bar's currentChanged, because by then the view is
    // already current.
    if (index < 0 || index >= m_views.size() || m_views[index] == currentView())
        return;
    m_stack->setCurrentIndex(index);
    if (m_tabs->currentIndex() != index)
        m_tabs->setCurrentIndex(index);
    emit currentViewChanged(index);
    // Listeners get the row of the view just shown, which may differ from the one they last saw.
    emit currentRowChanged(currentRow());
}

void DataGrid::buildPopupMenu(const QVector<ReportTemplates::Entry> &templates)
{
    // Rebuilding drops the old menu and all its actions; m_menu starts as null, so the first call
    // deletes nothing.
    delete m_menu;
    m_menu = new QMenu(this);
    m_menu->setObjectName(objectName() + QStringLiteral("_menu"));
    QMenu *print = m_menu->addMenu(QStringLiteral("打印"));
    QMenu *preview = m_menu->addMenu(QStringLiteral("打印预览"));
    print->setObjectName(QStringLiteral("menu_print"));
    preview->setObjectName(QStringLiteral("menu_preview"));
    QAction *exportAction = m_menu->addAction(QStringLiteral("数据导出"));
    QAction *designer = m_menu->addAction(QStringLiteral("报表编辑器"));
    // The grid's name travels with the export and designer actions. The print and preview entries
    // carry the template guid as data but emit the template's name.
    exportAction->setData(objectName());
    designer->setData(objectName());
    connect(exportAction, &QAction::triggered, this, &DataGrid::exportRequested);
    connect(designer, &QAction::triggered, this, &DataGrid::designerRequested);
    for (const ReportTemplates::Entry &t : templates) {
        QAction *p = print->addAction(t.name);
        p->setData(t.guid);
        connect(p, &QAction::triggered, this, [this, name = t.name] { emit printRequested(name); });
        QAction *v = preview->addAction(t.name);
        v->setData(t.guid);
        connect(v, &QAction::triggered, this, [this, name = t.name] { emit previewRequested(name); });
    }
    // Printing needs a template; without one the two entries stay hidden.
    print->menuAction()->setVisible(!templates.isEmpty());
    preview->menuAction()->setVisible(!templates.isEmpty());
}
