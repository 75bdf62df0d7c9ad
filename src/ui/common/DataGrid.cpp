#include "DataGrid.h"

#include "RecordSetModel.h"
#include "data/Money.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QVBoxLayout>

class GridFilterProxy : public QSortFilterProxyModel
{
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;
    std::function<bool(const RecordSet &, int)> filter;
    void refilter() { invalidateFilter(); }

protected:
    bool filterAcceptsRow(int row, const QModelIndex &) const override
    {
        if (!filter)
            return true;
        const auto *m = static_cast<const RecordSetModel *>(sourceModel());
        return filter(m->recordSet(), row);
    }
};

// The row under the grid that shows each column's sum or count, kept aligned with the columns.
class GridFooter : public QWidget
{
public:
    GridFooter(DataGrid *grid, QTableView *view, QAbstractItemModel *shown, RecordSetModel *model)
        : QWidget(grid), m_view(view), m_shown(shown), m_model(model)
    {
        setFixedHeight(fontMetrics().height() + 10);
        connect(view->horizontalHeader(), &QHeaderView::sectionResized, this, qOverload<>(&QWidget::update));
        connect(view->horizontalHeader(), &QHeaderView::sectionMoved, this, qOverload<>(&QWidget::update));
        connect(view->horizontalScrollBar(), &QScrollBar::valueChanged, this, qOverload<>(&QWidget::update));
        connect(shown, &QAbstractItemModel::modelReset, this, qOverload<>(&QWidget::update));
        connect(shown, &QAbstractItemModel::layoutChanged, this, qOverload<>(&QWidget::update));
        connect(shown, &QAbstractItemModel::rowsInserted, this, qOverload<>(&QWidget::update));
        connect(shown, &QAbstractItemModel::rowsRemoved, this, qOverload<>(&QWidget::update));
    }

    QString text(int column) const
    {
        const QVector<GridColumn> &cols = m_model->columns();
        if (column < 0 || column >= cols.size())
            return {};
        const GridColumn &c = cols[column];
        const int rows = m_shown->rowCount();
        if (c.footer == GridColumn::Footer::Count)
            return QString::number(rows);
        if (c.footer != GridColumn::Footer::Sum)
            return {};
        auto *proxy = static_cast<QSortFilterProxyModel *>(m_shown);
        if (c.kind == GridColumn::Kind::Money) {
            Money total;
            for (int r = 0; r < rows; ++r)
                total += Money::fromStored(m_model->rawValue(proxy->mapToSource(proxy->index(r, 0)).row(), column));
            return total.toString(c.decimals);
        }
        double total = 0;
        for (int r = 0; r < rows; ++r)
            total += m_model->rawValue(proxy->mapToSource(proxy->index(r, 0)).row(), column).toDouble();
        GridColumn shown = c;
        if (shown.kind == GridColumn::Kind::Integer)
            return QString::number(qRound64(total));
        return shown.format(total);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette().alternateBase());
        p.setPen(palette().mid().color());
        p.drawLine(0, 0, width(), 0);
        QFont f = font();
        f.setBold(true);
        p.setFont(f);
        p.setPen(palette().text().color());
        const QHeaderView *h = m_view->horizontalHeader();
        const int offset = m_view->frameWidth() + (m_view->verticalHeader()->isVisible() ? m_view->verticalHeader()->width() : 0);
        for (int c = 0; c < h->count(); ++c) {
            if (h->isSectionHidden(c))
                continue;
            const QString t = text(c);
            if (t.isEmpty())
                continue;
            const QRect r(offset + h->sectionViewportPosition(c) + 4, 0, h->sectionSize(c) - 8, height());
            const bool numeric = m_model->columns()[c].isNumeric() || m_model->columns()[c].footer == GridColumn::Footer::Count;
            p.drawText(r, (numeric ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter, t);
        }
    }

private:
    QTableView *m_view;
    QAbstractItemModel *m_shown;
    RecordSetModel *m_model;
};

DataGrid::DataGrid(const QString &name, QWidget *parent) : QWidget(parent)
{
    setObjectName(name);
    m_view = new QTableView(this);
    m_view->setObjectName(name + QStringLiteral("_view"));
    m_model = new RecordSetModel(this);
    m_proxy = new GridFilterProxy(this);
    m_proxy->setSourceModel(m_model);
    m_proxy->setSortRole(RecordSetModel::SortRole);
    m_view->setModel(m_proxy);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setAlternatingRowColors(true);
    m_view->setSortingEnabled(true);
    m_view->verticalHeader()->hide();
    m_view->verticalHeader()->setDefaultSectionSize(m_view->fontMetrics().height() + 10);
    m_view->horizontalHeader()->setHighlightSections(false);
    m_view->horizontalHeader()->setStretchLastSection(true);
    m_view->horizontalHeader()->setSortIndicatorShown(true);
    m_view->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    m_view->setContextMenuPolicy(Qt::CustomContextMenu);
    m_view->installEventFilter(this);
    m_footer = new GridFooter(this, m_view, m_proxy, m_model);
    m_footer->hide();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_view);
    layout->addWidget(m_footer);

    connect(m_view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) { emit currentRowChanged(toRecordRow(current.row())); });
    connect(m_view, &QTableView::doubleClicked, this, [this](const QModelIndex &i) {
        if (i.isValid())
            emit rowActivated(toRecordRow(i.row()));
    });
    connect(m_view, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        if (m_menu)
            m_menu->popup(m_view->viewport()->mapToGlobal(pos));
    });
}

DataGrid::~DataGrid() = default;

void DataGrid::setColumns(const QVector<GridColumn> &columns)
{
    m_model->setColumns(columns);
    bool footer = false;
    for (int i = 0; i < columns.size(); ++i) {
        m_view->setColumnHidden(i, columns[i].hidden);
        if (columns[i].width > 0)
            m_view->setColumnWidth(i, columns[i].width);
        footer = footer || columns[i].footer != GridColumn::Footer::None;
    }
    m_footer->setVisible(footer);
}

const QVector<GridColumn> &DataGrid::columns() const
{
    return m_model->columns();
}

void DataGrid::setRecordSet(const RecordSet &rs)
{
    const int keep = m_view->currentIndex().isValid() ? m_view->currentIndex().row() : 0;
    m_model->setRecordSet(rs);
    const QVector<GridColumn> &cols = m_model->columns();
    int lastShown = -1;
    for (int i = 0; i < cols.size(); ++i)
        if (!cols[i].hidden)
            lastShown = i;
    for (int i = 0; i < cols.size(); ++i) {
        m_view->setColumnHidden(i, cols[i].hidden);
        // The last column takes the room that is left; sizing it too would push it off the edge.
        const bool stretched = i == lastShown && m_view->horizontalHeader()->stretchLastSection();
        if (cols[i].width <= 0 && !cols[i].hidden && !stretched
            && m_view->horizontalHeader()->sectionResizeMode(i) != QHeaderView::Stretch) {
            m_view->resizeColumnToContents(i);
            m_view->setColumnWidth(i, qBound(60, m_view->columnWidth(i) + 12, 320));
        }
    }
    if (m_proxy->rowCount() > 0) {
        const int row = qMin(keep, m_proxy->rowCount() - 1);
        m_view->setCurrentIndex(m_proxy->index(row, 0));
        m_view->selectRow(row);
    }
    emit currentRowChanged(currentRow());
    m_footer->update();
}

const RecordSet &DataGrid::recordSet() const
{
    return m_model->recordSet();
}

void DataGrid::setFitToWidth(bool fit)
{
    m_view->horizontalHeader()->setSectionResizeMode(fit ? QHeaderView::Stretch : QHeaderView::Interactive);
    // A stretched last section would claim its default width on top of the shared width and
    // push the columns past the right edge.
    m_view->horizontalHeader()->setStretchLastSection(!fit);
}

int DataGrid::rowCount() const
{
    return m_proxy->rowCount();
}

int DataGrid::toRecordRow(int shownRow) const
{
    if (shownRow < 0 || shownRow >= m_proxy->rowCount())
        return -1;
    return m_proxy->mapToSource(m_proxy->index(shownRow, 0)).row();
}

int DataGrid::currentRow() const
{
    const QModelIndex i = m_view->currentIndex();
    return i.isValid() ? toRecordRow(i.row()) : -1;
}

QVariant DataGrid::currentValue(const QString &field) const
{
    return value(currentRow(), field);
}

QVariant DataGrid::value(int recordRow, const QString &field) const
{
    return m_model->recordSet().value(recordRow, field);
}

bool DataGrid::setCurrentRow(int recordRow)
{
    const QModelIndex src = m_model->index(recordRow, 0);
    const QModelIndex shown = m_proxy->mapFromSource(src);
    if (!shown.isValid())
        return false;
    m_view->setCurrentIndex(shown);
    m_view->selectRow(shown.row());
    return true;
}

int DataGrid::findRow(const QString &field, const QVariant &value) const
{
    const RecordSet &rs = m_model->recordSet();
    const int c = rs.column(field);
    for (int r = 0; r < rs.rowCount(); ++r)
        if (rs.value(r, c) == value)
            return r;
    return -1;
}

QString DataGrid::cellText(int shownRow, const QString &field) const
{
    const QVector<GridColumn> &cols = m_model->columns();
    for (int c = 0; c < cols.size(); ++c)
        if (cols[c].field.compare(field, Qt::CaseInsensitive) == 0)
            return m_proxy->index(shownRow, c).data().toString();
    return {};
}

void DataGrid::setRowFilter(std::function<bool(const RecordSet &, int)> filter)
{
    m_proxy->filter = std::move(filter);
    m_proxy->refilter();
    selectFirstIfNone();
    emit currentRowChanged(currentRow());
    m_footer->update();
}

void DataGrid::selectFirstIfNone()
{
    if (!m_view->currentIndex().isValid() && m_proxy->rowCount() > 0) {
        m_view->setCurrentIndex(m_proxy->index(0, 0));
        m_view->selectRow(0);
    }
}

QString DataGrid::footerText(const QString &field) const
{
    const QVector<GridColumn> &cols = m_model->columns();
    for (int c = 0; c < cols.size(); ++c)
        if (cols[c].field.compare(field, Qt::CaseInsensitive) == 0)
            return m_footer->text(c);
    return {};
}

void DataGrid::buildPopupMenu(const QVector<ReportTemplates::Entry> &templates)
{
    delete m_menu;
    m_menu = new QMenu(this);
    m_menu->setObjectName(objectName() + QStringLiteral("_menu"));
    QMenu *print = m_menu->addMenu(QStringLiteral("打印"));
    QMenu *preview = m_menu->addMenu(QStringLiteral("打印预览"));
    print->setObjectName(QStringLiteral("menu_print"));
    preview->setObjectName(QStringLiteral("menu_preview"));
    QAction *exportAction = m_menu->addAction(QStringLiteral("数据导出"));
    QAction *designer = m_menu->addAction(QStringLiteral("报表编辑器"));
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

bool DataGrid::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_view && event->type() == QEvent::KeyPress) {
        const auto *k = static_cast<QKeyEvent *>(event);
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && currentRow() >= 0) {
            emit rowActivated(currentRow());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
