#include "DataGrid.h"

#include "GridCells.h"
#include "RecordSetModel.h"
#include "data/BackgroundQueries.h"
#include "data/Money.h"
#include "data/Query.h"

#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

// The row under the grid that shows each column's sum or count, kept aligned with the columns.
// It only draws the texts the grid worked out when its rows changed.
class GridFooter : public QWidget
{
public:
    GridFooter(DataGrid *grid, QTableView *view, const QVector<QString> &texts, const RecordSetModel *model)
        : QWidget(grid), m_view(view), m_texts(texts), m_model(model)
    {
        setFixedHeight(fontMetrics().height() + 10);
        connect(view->horizontalHeader(), &QHeaderView::sectionResized, this, qOverload<>(&QWidget::update));
        connect(view->horizontalHeader(), &QHeaderView::sectionMoved, this, qOverload<>(&QWidget::update));
        connect(view->horizontalScrollBar(), &QScrollBar::valueChanged, this, qOverload<>(&QWidget::update));
    }

    QRect cellRect(int column) const
    {
        const QHeaderView *h = m_view->horizontalHeader();
        const int offset = m_view->frameWidth();
        return QRect(offset + h->sectionViewportPosition(column) + 4, 0, h->sectionSize(column) - 8, height());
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
        const QFontMetrics fm(f);
        const QHeaderView *h = m_view->horizontalHeader();
        const QVector<GridColumn> &cols = m_model->columns();
        for (int c = 0; c < h->count() && c < m_texts.size(); ++c) {
            if (h->isSectionHidden(c) || m_texts[c].isEmpty())
                continue;
            const QRect r = cellRect(c);
            const bool numeric = cols[c].isNumeric() || cols[c].footer == GridColumn::Footer::Count;
            // Never cut a figure: what does not fit ends in "…" (the tooltip has it whole).
            p.drawText(r, (numeric ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter,
                       fm.elidedText(m_texts[c], Qt::ElideLeft, r.width()));
        }
    }

    bool event(QEvent *e) override
    {
        if (e->type() == QEvent::ToolTip) {
            const auto *help = static_cast<QHelpEvent *>(e);
            for (int c = 0; c < m_texts.size(); ++c)
                if (cellRect(c).contains(help->pos()) && !m_texts[c].isEmpty())
                    setToolTip(m_texts[c]);
        }
        return QWidget::event(e);
    }

private:
    QTableView *m_view;
    const QVector<QString> &m_texts;
    const RecordSetModel *m_model;
};

DataGrid::DataGrid(const QString &name, QWidget *parent) : QWidget(parent)
{
    setObjectName(name);
    m_view = new QTableView(this);
    m_view->setObjectName(name + QStringLiteral("_view"));
    m_model = new RecordSetModel(this);
    m_view->setModel(m_model);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab leaves the grid for the next field, as everywhere else; arrows move within it.
    m_view->setTabKeyNavigation(false);
    m_view->setAlternatingRowColors(true);
    m_view->verticalHeader()->hide();
    m_view->verticalHeader()->setDefaultSectionSize(m_view->fontMetrics().height() + 10);
    m_view->horizontalHeader()->setHighlightSections(false);
    m_view->horizontalHeader()->setStretchLastSection(true);
    m_view->horizontalHeader()->setSectionsClickable(true);
    m_view->horizontalHeader()->setSortIndicatorShown(true);
    m_view->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    m_view->setContextMenuPolicy(Qt::CustomContextMenu);
    m_view->installEventFilter(this);
    m_footer = new GridFooter(this, m_view, m_footerTexts, m_model);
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
    // The header turns its indicator on each click; the grid sorts by what it shows.
    connect(m_view->horizontalHeader(), &QHeaderView::sortIndicatorChanged, this, &DataGrid::sortByCaption);
    connect(m_model, &RecordSetModel::readFailed, this,
            [this](const QString &error) { emit queryFailed(Sql::reason(error)); });
    // Rows read while scrolling change nothing in a footer that sums the whole query.
    connect(m_model, &QAbstractItemModel::rowsInserted, this, [this] {
        if (!m_model->isPaged())
            updateFooter();
    });
}

DataGrid::~DataGrid()
{
    if (m_totals)
        m_totals->cancel(QString::number(quintptr(this)));
}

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
    m_footerTexts = QVector<QString>(columns.size());
    setUpEditing();
}

void DataGrid::setUpEditing()
{
    const QVector<GridColumn> &cols = m_model->columns();
    const bool editing = std::any_of(cols.begin(), cols.end(), [](const GridColumn &c) {
        return c.editable || c.kind == GridColumn::Kind::Button;
    });
    if (!editing || qobject_cast<GridCells *>(m_view->itemDelegate()))
        return;
    m_view->setItemDelegate(new GridCells(m_view));
    m_view->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                            | QAbstractItemView::AnyKeyPressed);
    connect(m_model, &RecordSetModel::cellEdited, this, [this](int record, int column, const QVariant &before) {
        emit cellEdited(record, m_model->columns()[column].field, before);
    });
    connect(m_view, &QTableView::clicked, this, [this](const QModelIndex &i) {
        if (i.isValid() && m_model->columns()[i.column()].kind == GridColumn::Kind::Button)
            emit buttonClicked(toRecordRow(i.row()), m_model->columns()[i.column()].field);
    });
}

bool DataGrid::editKey(const QKeyEvent &key)
{
    const int row = m_view->currentIndex().row();
    if (row < 0 || key.modifiers() & ~Qt::KeypadModifier)
        return false;
    const QVector<GridColumn> &cols = m_model->columns();
    for (int c = 0; c < cols.size(); ++c) {
        if (!cols[c].editable)
            continue;
        const QModelIndex cell = m_model->index(row, c);
        if (key.key() == Qt::Key_Space && cols[c].kind == GridColumn::Kind::YesNo) {
            const bool ticked = cell.data(Qt::CheckStateRole).toInt() == Qt::Checked;
            m_model->setData(cell, ticked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
            return true;
        }
        // The digit goes on to the view, which opens the cell with it.
        if (key.key() >= Qt::Key_0 && key.key() <= Qt::Key_9 && cols[c].kind == GridColumn::Kind::Integer) {
            m_view->selectionModel()->setCurrentIndex(cell, QItemSelectionModel::NoUpdate);
            return false;
        }
    }
    return false;
}

void DataGrid::setValue(int recordRow, const QString &field, const QVariant &value)
{
    const QVector<GridColumn> &cols = m_model->columns();
    for (int c = 0; c < cols.size(); ++c)
        if (cols[c].field.compare(field, Qt::CaseInsensitive) == 0)
            m_model->setValue(recordRow, c, value);
}

const QVector<GridColumn> &DataGrid::columns() const
{
    return m_model->columns();
}

void DataGrid::fitColumns()
{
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
}

void DataGrid::setRecordSet(const RecordSet &rs)
{
    const int keep = m_view->currentIndex().isValid() ? m_view->currentIndex().row() : 0;
    if (m_totals)
        m_totals->cancel(QString::number(quintptr(this)));
    m_db = nullptr;
    m_model->setRecordSet(rs);
    fitColumns();
    if (m_model->rowCount() > 0)
        selectShown(qMin(keep, m_model->rowCount() - 1));
    emit currentRowChanged(currentRow());
    updateFooter();
}

void DataGrid::setQuery(const Database &db, const PagedQuery &query, BackgroundQueries *totals,
                        const std::optional<RecordSet> &firstPage)
{
    m_db = &db;
    m_totals = totals;
    // A new list starts in its own order.
    m_settingIndicator = true;
    m_view->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    m_settingIndicator = false;
    m_model->setQuery(db, query, firstPage);
    fitColumns();
    if (m_model->rowCount() > 0)
        selectShown(0);
    emit currentRowChanged(currentRow());
    requestTotals();
}

void DataGrid::refresh()
{
    if (!m_model->isPaged())
        return;
    // The selected row is followed as far as the rows read before and a page more.
    const QVariant key = currentValue(m_model->query().uniqueField());
    const int row = m_model->requery(key, m_model->rowCount() + RecordSetModel::PageSize);
    if (row >= 0)
        setCurrentRow(row);
    else
        clearCurrent();
    emit currentRowChanged(currentRow());
    requestTotals();
}

bool DataGrid::isPaged() const
{
    return m_model->isPaged();
}

PagedQuery DataGrid::query() const
{
    return m_model->query();
}

void DataGrid::sortByCaption(int column, Qt::SortOrder order)
{
    if (column < 0 || m_settingIndicator)
        return;
    const int record = currentRow();
    const QVariant key = m_model->isPaged() ? currentValue(m_model->query().uniqueField()) : QVariant();
    const int row = m_model->sortKeeping(column, order, key, m_model->rowCount());
    if (m_model->isPaged()) {
        if (row >= 0)
            setCurrentRow(row);
        else if (m_model->rowCount() > 0)
            selectShown(0);
    } else if (record >= 0) {
        setCurrentRow(record);
    }
    emit currentRowChanged(currentRow());
}

void DataGrid::requestTotals()
{
    bool any = false;
    QStringList aggregates;
    const QVector<GridColumn> &cols = m_model->columns();
    for (int i = 0; i < cols.size(); ++i) {
        const GridColumn &c = cols[i];
        if (c.footer == GridColumn::Footer::Count)
            aggregates << QStringLiteral("count(*) as F%1").arg(i);
        else if (c.footer == GridColumn::Footer::Sum)
            aggregates << QStringLiteral("coalesce(sum(t.%1),0) as F%2").arg(c.field).arg(i);
        else
            continue;
        any = true;
    }
    m_footerTexts = QVector<QString>(cols.size());
    const QString channel = QString::number(quintptr(this));
    if (!any || !m_totals || !m_model->isPaged()) {
        m_footerPending = false;
        m_footer->update();
        return;
    }
    m_footerPending = true;
    for (int i = 0; i < cols.size(); ++i) {
        if (cols[i].footer != GridColumn::Footer::None) {
            m_footerTexts[i] = QStringLiteral("统计中…");
            break;
        }
    }
    m_footer->update();
    const PagedQuery query = m_model->query();
    const QString list = aggregates.join(u',');
    m_totals->submit(
        this, channel, [query, list](Database &db, QString *error) { return query.aggregate(db, list, error); },
        [this, cols](const RecordSet &rows, const QString &error) {
            m_footerPending = false;
            m_footerTexts = QVector<QString>(cols.size());
            for (int i = 0; i < cols.size(); ++i) {
                const GridColumn &c = cols[i];
                if (c.footer == GridColumn::Footer::None)
                    continue;
                if (!error.isEmpty()) {
                    m_footerTexts[i] = QStringLiteral("统计失败");
                    continue;
                }
                const QVariant v = rows.value(0, QStringLiteral("F%1").arg(i));
                if (c.footer == GridColumn::Footer::Count || c.kind == GridColumn::Kind::Integer)
                    m_footerTexts[i] = QString::number(v.toLongLong());
                else if (c.kind == GridColumn::Kind::Money)
                    m_footerTexts[i] = Money::fromStored(v).toString(c.decimals);
                else
                    m_footerTexts[i] = c.format(v.isNull() ? QVariant(0.0) : v);
            }
            if (!error.isEmpty())
                m_footer->setToolTip(Sql::reason(error));
            fitFooters();
            emit footerReady();
        });
}

void DataGrid::fitFooters()
{
    // A figure wider than its column widens it (the last column takes the room that is left).
    QFont bold = font();
    bold.setBold(true);
    const QFontMetrics fm(bold);
    QHeaderView *h = m_view->horizontalHeader();
    for (int c = 0; c < m_footerTexts.size() && c < h->count(); ++c) {
        if (m_footerTexts[c].isEmpty() || h->sectionResizeMode(c) == QHeaderView::Stretch)
            continue;
        const int need = fm.horizontalAdvance(m_footerTexts[c]) + 12;
        if (h->sectionSize(c) < need)
            h->resizeSection(c, need);
    }
    m_footer->update();
}

void DataGrid::updateFooter()
{
    // A short list sums what it holds, once per change of its rows, never on paint.
    const QVector<GridColumn> &cols = m_model->columns();
    m_footerTexts = QVector<QString>(cols.size());
    const int rows = m_model->rowCount();
    for (int c = 0; c < cols.size(); ++c) {
        const GridColumn &col = cols[c];
        if (col.footer == GridColumn::Footer::Count) {
            m_footerTexts[c] = QString::number(rows);
        } else if (col.footer == GridColumn::Footer::Sum && col.kind == GridColumn::Kind::Money) {
            Money total;
            for (int r = 0; r < rows; ++r)
                total += Money::fromStored(m_model->rawValue(m_model->recordRow(r), c));
            m_footerTexts[c] = total.toString(col.decimals);
        } else if (col.footer == GridColumn::Footer::Sum) {
            double total = 0;
            for (int r = 0; r < rows; ++r)
                total += m_model->rawValue(m_model->recordRow(r), c).toDouble();
            m_footerTexts[c] = col.kind == GridColumn::Kind::Integer ? QString::number(qRound64(total)) : col.format(total);
        }
    }
    m_footerPending = false;
    fitFooters();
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
    return m_model->rowCount();
}

int DataGrid::toRecordRow(int shownRow) const
{
    return m_model->recordRow(shownRow);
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

void DataGrid::selectShown(int shownRow)
{
    m_view->setCurrentIndex(m_model->index(shownRow, 0));
    m_view->selectRow(shownRow);
}

bool DataGrid::setCurrentRow(int recordRow)
{
    const int shown = m_model->modelRow(recordRow);
    if (shown < 0)
        return false;
    selectShown(shown);
    return true;
}

void DataGrid::clearCurrent()
{
    m_view->selectionModel()->clear();
    m_view->setCurrentIndex({});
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
            return m_model->index(shownRow, c).data().toString();
    return {};
}

void DataGrid::setRowFilter(std::function<bool(const RecordSet &, int)> filter)
{
    const int record = currentRow();
    m_model->setRowFilter(std::move(filter));
    if (record < 0 || !setCurrentRow(record))
        selectFirstIfNone();
    emit currentRowChanged(currentRow());
    updateFooter();
}

void DataGrid::selectFirstIfNone()
{
    if (!m_view->currentIndex().isValid() && m_model->rowCount() > 0)
        selectShown(0);
}

QString DataGrid::footerText(const QString &field) const
{
    const QVector<GridColumn> &cols = m_model->columns();
    for (int c = 0; c < cols.size() && c < m_footerTexts.size(); ++c)
        if (cols[c].field.compare(field, Qt::CaseInsensitive) == 0)
            return m_footerTexts[c];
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
        // A key the cell editor did not take (Enter that closes it) ends there.
        if (QApplication::focusWidget() != m_view)
            return k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        if (editKey(*k))
            return true;
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && currentRow() >= 0) {
            emit rowActivated(currentRow());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
