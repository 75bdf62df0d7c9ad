/*
 * GridView shows one data source in a QTableView over a RecordSetModel, with an optional card
 * presentation of the first row and a GridFooter of sums and counts. Rows arrive in three ways:
 * setRecordSet with finished rows whose footer is summed here, setQuery with a paged model whose
 * totals come from an aggregate statement run on BackgroundQueries, and load with a job run on a
 * worker and rows delivered in its reply. Each way first cancels the view's own outstanding
 * background work. Footer texts live in m_footerTexts and are rebuilt only when rows change. The
 * footer reads them by reference. Shown rows (after sorting and filtering) and record rows are
 * mapped through the model, and signals always carry record rows.
 */
#include "GridView.h"

#include "GridCells.h"
#include "RecordSetModel.h"
#include "data/Money.h"
#include "data/Query.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

// The row under the table that shows each column's sum or count, kept aligned with the columns.
// It only draws the texts the view worked out when its rows changed.
class GridFooter : public QWidget
{
public:
    GridFooter(QWidget *parent, QTableView *view, const QVector<QString> &texts, const RecordSetModel *model)
        : QWidget(parent), m_view(view), m_texts(texts), m_model(model)
    {
        setFixedHeight(fontMetrics().height() + 10);
        // Resizing, moving or scrolling the columns repaints the footer so that its figures stay
        // under their columns.
        connect(view->horizontalHeader(), &QHeaderView::sectionResized, this, qOverload<>(&QWidget::update));
        connect(view->horizontalHeader(), &QHeaderView::sectionMoved, this, qOverload<>(&QWidget::update));
        connect(view->horizontalScrollBar(), &QScrollBar::valueChanged, this, qOverload<>(&QWidget::update));
    }

    QRect cellRect(int column) const
    {
        const QHeaderView *h = m_view->horizontalHeader();
        const int offset = m_view->frameWidth();
        // The table's frame width offsets the viewport, and each figure keeps 4 pixels of padding
        // on either side of its column.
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
        // It stops at the shorter of the header's column count and the text list, so a list not
        // yet resized for new columns is never read past its end.
        for (int c = 0; c < h->count() && c < m_texts.size(); ++c) {
            if (h->isSectionHidden(c) || m_texts[c].isEmpty())
                continue;
            const QRect r = cellRect(c);
            // A count is right-aligned like a number even when its column holds text.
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
            // The tooltip becomes the whole text of the footer cell under the pointer before the
            // base class shows it.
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

// The card: the shown columns of the first row, one line each, caption beside value.
class CardModel : public QAbstractTableModel
{
public:
    CardModel(const RecordSetModel *rows, QObject *parent) : QAbstractTableModel(parent), m_rows(rows)
    {
        // Any new rows, reset or relayout of the table's model rebuilds the card.
        connect(rows, &QAbstractItemModel::modelReset, this, &CardModel::reload);
        connect(rows, &QAbstractItemModel::layoutChanged, this, &CardModel::reload);
        connect(rows, &QAbstractItemModel::rowsInserted, this, &CardModel::reload);
    }

    // m_shown maps card lines to model columns. With columns A (hidden), B and C it holds {1, 2},
    // so the card has two lines, B and C.
    void reload()
    {
        beginResetModel();
        m_shown.clear();
        const QVector<GridColumn> &cols = m_rows->columns();
        for (int c = 0; c < cols.size(); ++c)
            if (!cols[c].hidden)
                m_shown << c;
        endResetModel();
    }

    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(m_shown.size()); }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : 2; }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || index.row() >= m_shown.size())
            return {};
        const int column = m_shown[index.row()];
        if (index.column() == 0)
            return role == Qt::DisplayRole ? QVariant(m_rows->columns()[column].caption) : QVariant();
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        // The value side asks the row model for row 0 in the same role, so the card shows the same
        // formatted text as the table. With no rows it stays empty.
        return m_rows->rowCount() > 0 ? m_rows->index(0, column).data(role) : QVariant();
    }

private:
    const RecordSetModel *m_rows;
    QVector<int> m_shown;
};

GridView::GridView(const QString &caption, const QString &dataSource, QWidget *parent)
    : QWidget(parent), m_caption(caption), m_dataSource(dataSource)
{
    setObjectName(dataSource);
    m_view = new QTableView(this);
    m_model = new RecordSetModel(this);
    m_view->setModel(m_model);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    // The table stays read-only until setUpEditing finds an editable or button column.
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setAlternatingRowColors(true);
    // Rows are chosen whole: Tab leaves the grid, and Ctrl+Tab reaches the tabs around it.
    m_view->setTabKeyNavigation(false);
    m_view->verticalHeader()->hide();
    m_view->verticalHeader()->setDefaultSectionSize(m_view->fontMetrics().height() + 10);
    m_view->horizontalHeader()->setHighlightSections(false);
    m_view->horizontalHeader()->setStretchLastSection(true);
    m_view->horizontalHeader()->setSectionsClickable(true);
    m_view->horizontalHeader()->setSortIndicatorShown(true);
    // Column -1 means that no column shows a sort arrow at the start.
    m_view->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    m_view->setContextMenuPolicy(Qt::CustomContextMenu);
    // The view filters the table's keys for Enter and the in-place edit keys (see eventFilter).
    m_view->installEventFilter(this);
    // The footer is bound to m_footerTexts here, once, and reads it on every paint.
    m_footer = new GridFooter(this, m_view, m_footerTexts, m_model);
    m_footer->hide();
    m_pending = new QLabel(QStringLiteral("统计中…"), this);
    m_pending->setAlignment(Qt::AlignCenter);
    m_pending->setStyleSheet(QStringLiteral("color: #8a96a3; padding: 6px;"));
    m_pending->hide();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_pending);
    layout->addWidget(m_view, 1);
    layout->addWidget(m_footer);

    connect(m_view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) { emit currentRowChanged(toRecordRow(current.row())); });
    connect(m_view, &QTableView::doubleClicked, this, [this](const QModelIndex &i) {
        if (i.isValid())
            emit rowActivated(toRecordRow(i.row()));
    });
    connect(m_view, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { emit contextMenuAt(m_view->viewport()->mapToGlobal(pos)); });
    // The header turns its indicator on each click; the view sorts by what it shows.
    connect(m_view->horizontalHeader(), &QHeaderView::sortIndicatorChanged, this, &GridView::sortByCaption);
    connect(m_model, &RecordSetModel::readFailed, this,
            [this](const QString &error) { emit queryFailed(Sql::reason(error)); });
    // Rows read while scrolling change nothing in a footer that sums the whole query.
    connect(m_model, &QAbstractItemModel::rowsInserted, this, [this] {
        if (!m_model->isPaged())
            updateFooter();
    });
}

GridView::~GridView()
{
    cancelWork();
}

QString GridView::channel(const char *what) const
{
    // The tag plus this view's address gives each view its own channel names, so cancelling "rows"
    // or "totals" here never stops another grid's work.
    return QString::fromLatin1(what) + QString::number(quintptr(this));
}

void GridView::cancelWork()
{
    if (m_totals)
        m_totals->cancel(channel("totals"));
    if (m_loader)
        m_loader->cancel(channel("rows"));
    // After a cancel, no footer is waiting and the "统计中…" label is hidden.
    m_footerPending = false;
    setLoading(false);
}

void GridView::name(const QString &caption, const QString &dataSource)
{
    m_caption = caption;
    m_dataSource = dataSource;
}

void GridView::setPresentation(Presentation p, int width)
{
    m_presentation = p;
    // The card is built the first time the card presentation is asked for. Its row (card, then
    // stretch) goes in at layout index 1, after the pending label, so the card sits at the left.
    if (p == Presentation::Card && !m_card) {
        m_cardModel = new CardModel(m_model, this);
        m_card = new QTableView(this);
        m_card->setObjectName(objectName() + QStringLiteral("_card"));
        m_card->setModel(m_cardModel);
        m_card->horizontalHeader()->hide();
        m_card->verticalHeader()->hide();
        m_card->verticalHeader()->setDefaultSectionSize(m_card->fontMetrics().height() + 12);
        m_card->horizontalHeader()->setStretchLastSection(true);
        m_card->setSelectionMode(QAbstractItemView::NoSelection);
        m_card->setEditTriggers(QAbstractItemView::NoEditTriggers);
        m_card->setAlternatingRowColors(true);
        m_card->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(m_card, &QWidget::customContextMenuRequested, this,
                [this](const QPoint &pos) { emit contextMenuAt(m_card->viewport()->mapToGlobal(pos)); });
        auto *row = new QHBoxLayout;
        row->addWidget(m_card);
        row->addStretch(1);
        static_cast<QVBoxLayout *>(layout())->insertLayout(1, row, 1);
        m_cardModel->reload();
    }
    if (m_card) {
        m_card->setVisible(p == Presentation::Card);
        // A width of 0 leaves the card's width as it was.
        if (width > 0)
            m_card->setFixedWidth(width);
        m_card->resizeColumnToContents(0);
    }
    m_view->setVisible(p == Presentation::Table);
    // The footer shows only in the table presentation, and only when a column has a footer.
    showFooter();
}

void GridView::showFooter()
{
    const QVector<GridColumn> &cols = columns();
    m_footer->setVisible(m_presentation == Presentation::Table
                         && std::any_of(cols.begin(), cols.end(),
                                        [](const GridColumn &c) { return c.footer != GridColumn::Footer::None; }));
}

void GridView::setCompanion(QWidget *w)
{
    w->setParent(this);
    // The companion goes between the pending label and the table and takes twice the table's share
    // of spare height.
    static_cast<QVBoxLayout *>(layout())->insertWidget(1, w, 2);
}

void GridView::setColumns(const QVector<GridColumn> &columns)
{
    m_model->setColumns(columns);
    for (int i = 0; i < columns.size(); ++i) {
        m_view->setColumnHidden(i, columns[i].hidden);
        if (columns[i].width > 0)
            m_view->setColumnWidth(i, columns[i].width);
    }
    showFooter();
    // One empty text per column, so indices match the columns for painting and for footerText.
    m_footerTexts = QVector<QString>(columns.size());
    if (m_cardModel)
        m_cardModel->reload();
    setUpEditing();
}

void GridView::setUpEditing()
{
    const QVector<GridColumn> &cols = m_model->columns();
    const bool editing = std::any_of(cols.begin(), cols.end(), [](const GridColumn &c) {
        return c.editable || c.kind == GridColumn::Kind::Button;
    });
    // The delegate and its connections are installed once. A later setColumns finds a GridCells
    // delegate already in place and returns, so signals are never connected twice.
    if (!editing || qobject_cast<GridCells *>(m_view->itemDelegate()))
        return;
    m_view->setItemDelegate(new GridCells(m_view));
    // AnyKeyPressed lets a digit typed on a row open the integer cell with that digit.
    m_view->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                            | QAbstractItemView::AnyKeyPressed);
    connect(m_model, &RecordSetModel::cellEdited, this, [this](int record, int column, const QVariant &before) {
        emit cellEdited(record, m_model->columns()[column].field, before);
    });
    connect(m_view, &QTableView::clicked, this, [this](const QModelIndex &i) {
        // Only a click in a button column emits; it carries the record row and the column's field.
        if (i.isValid() && m_model->columns()[i.column()].kind == GridColumn::Kind::Button)
            emit buttonClicked(toRecordRow(i.row()), m_model->columns()[i.column()].field);
    });
}

bool GridView::editKey(const QKeyEvent &key)
{
    const int row = m_view->currentIndex().row();
    // Any modifier other than the keypad flag leaves the key to the table, as does a table with no
    // current row.
    if (row < 0 || key.modifiers() & ~Qt::KeypadModifier)
        return false;
    const QVector<GridColumn> &cols = m_model->columns();
    // Columns are tried left to right: Space toggles the first editable yes/no column, and a digit
    // goes to the first editable integer column. A column of the other kind is passed over.
    for (int c = 0; c < cols.size(); ++c) {
        if (!cols[c].editable)
            continue;
        const QModelIndex cell = m_model->index(row, c);
        if (key.key() == Qt::Key_Space && cols[c].kind == GridColumn::Kind::YesNo) {
            const bool ticked = cell.data(Qt::CheckStateRole).toInt() == Qt::Checked;
            m_model->setData(cell, ticked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
            return true;
        }
        // The digit goes on to the table, which opens the cell with it.
        if (key.key() >= Qt::Key_0 && key.key() <= Qt::Key_9 && cols[c].kind == GridColumn::Kind::Integer) {
            // NoUpdate moves the current cell without changing the selection, so the whole row
            // stays selected while the cell opens.
            m_view->selectionModel()->setCurrentIndex(cell, QItemSelectionModel::NoUpdate);
            return false;
        }
    }
    return false;
}

void GridView::setValue(int recordRow, const QString &field, const QVariant &value)
{
    const QVector<GridColumn> &cols = m_model->columns();
    // Every column whose field matches, ignoring case, is written, so a field shown twice is
    // updated in both places.
    for (int c = 0; c < cols.size(); ++c)
        if (cols[c].field.compare(field, Qt::CaseInsensitive) == 0)
            m_model->setValue(recordRow, c, value);
}

const QVector<GridColumn> &GridView::columns() const
{
    return m_model->columns();
}

void GridView::fitColumns()
{
    const QVector<GridColumn> &cols = m_model->columns();
    int lastShown = -1;
    // lastShown is the index of the last column that is not hidden; with none shown it stays -1.
    for (int i = 0; i < cols.size(); ++i)
        if (!cols[i].hidden)
            lastShown = i;
    for (int i = 0; i < cols.size(); ++i) {
        m_view->setColumnHidden(i, cols[i].hidden);
        // The last column takes the room that is left; sizing it too would push it off the edge.
        const bool stretched = i == lastShown && m_view->horizontalHeader()->stretchLastSection();
        // Only columns with no fixed width, not hidden, not the stretched last section and not in
        // Stretch mode are measured.
        if (cols[i].width <= 0 && !cols[i].hidden && !stretched
            && m_view->horizontalHeader()->sectionResizeMode(i) != QHeaderView::Stretch) {
            // The widest cell read so far or the caption, without room for a sort arrow that
            // only a sorted column shows.
            const QFontMetrics fm = m_view->fontMetrics();
            int widest = m_view->horizontalHeader()->fontMetrics().horizontalAdvance(cols[i].caption) + 16;
            // At most PageSize rows are measured, so a long set costs no more than one page.
            for (int r = 0; r < qMin(m_model->rowCount(), RecordSetModel::PageSize); ++r)
                widest = qMax(widest, fm.horizontalAdvance(m_model->index(r, i).data().toString()) + 12);
            // A caption 40 pixels wide gives 56, and a widest cell of 100 gives 112. The width is
            // 112 + 8 = 120, always kept between 60 and 320.
            m_view->setColumnWidth(i, qBound(60, widest + 8, 320));
        }
    }
    if (m_card)
        m_card->resizeColumnToContents(0);
}

void GridView::setRecordSet(const RecordSet &rs, const PagedQuery &statement)
{
    // The shown row position is kept, not the record. Row 7 on a new set of 5 rows becomes row 4,
    // and with no current row the first row is chosen.
    const int keep = m_view->currentIndex().isValid() ? m_view->currentIndex().row() : 0;
    cancelWork();
    // Without a database the view is not paged. The statement is kept so that query() can hand it
    // to printing and export.
    m_db = nullptr;
    m_statement = statement;
    m_model->setRecordSet(rs);
    fitColumns();
    if (m_model->rowCount() > 0)
        selectShown(qMin(keep, m_model->rowCount() - 1));
    // This is emitted even when the row number did not change, since the record under it may have.
    emit currentRowChanged(currentRow());
    updateFooter();
    emit rowsChanged();
}

void GridView::setQuery(const Database &db, const PagedQuery &query, BackgroundQueries *totals,
                        const std::optional<RecordSet> &firstPage)
{
    cancelWork();
    m_db = &db;
    m_totals = totals;
    m_statement = {};
    // A new list starts in its own order.
    m_settingIndicator = true;
    m_view->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    m_settingIndicator = false;
    m_model->setQuery(db, query, firstPage);
    fitColumns();
    if (m_model->rowCount() > 0)
        selectShown(0);
    emit currentRowChanged(currentRow());
    // A paged list gets its footer from the aggregate statement, not from the rows read so far.
    requestTotals();
    emit rowsChanged();
}

void GridView::setLoading(bool on)
{
    m_loading = on;
    m_pending->setVisible(on);
}

void GridView::load(BackgroundQueries *worker, Load job)
{
    cancelWork();
    m_loader = worker;
    // Nothing stays on show that the new conditions did not ask for.
    m_db = nullptr;
    m_statement = {};
    // The old rows are cleared and listeners told there is no current row before the job runs.
    m_model->setRecordSet({});
    emit currentRowChanged(-1);
    emit rowsChanged();
    setLoading(true);
    // No figure until the rows are there: a footer of zeros would read as nothing sold.
    showPendingFooter();
    // The job fills the statement through this shared object and the reply copies it into
    // m_statement, so query() can rerun what was loaded.
    auto statement = std::make_shared<PagedQuery>();
    worker->submit(
        this, channel("rows"),
        [job, statement](Database &db, QString *error) { return job(db, statement.get(), error); },
        [this, statement](const RecordSet &rows, const QString &error) {
            setLoading(false);
            // On failure the footer is emptied rather than left showing "统计中…", and the rows stay
            // empty.
            if (!error.isEmpty()) {
                m_footerPending = false;
                m_footerTexts = QVector<QString>(columns().size());
                m_footer->update();
                emit queryFailed(Sql::reason(error));
                return;
            }
            m_statement = *statement;
            m_model->setRecordSet(rows);
            fitColumns();
            if (m_model->rowCount() > 0)
                selectShown(0);
            emit currentRowChanged(currentRow());
            updateFooter();
            emit rowsChanged();
            // Here the footer is summed locally, so it is ready as soon as the rows are.
            emit footerReady();
        });
}

void GridView::refresh()
{
    // Only a paged list reads again; a finished set has nothing to rerun.
    if (!m_model->isPaged())
        return;
    // The selected row is followed as far as the rows read before and a page more.
    const QVariant key = currentValue(m_model->query().uniqueField());
    // The current row's unique key is searched for while reading up to the rows already read plus
    // one page: with 150 read, up to 150 + PageSize. If the key is not found, there is no current
    // row.
    const int row = m_model->requery(key, m_model->rowCount() + RecordSetModel::PageSize);
    if (row >= 0)
        setCurrentRow(row);
    else
        clearCurrent();
    emit currentRowChanged(currentRow());
    requestTotals();
}

bool GridView::isPaged() const
{
    return m_model->isPaged();
}

PagedQuery GridView::query() const
{
    if (m_model->isPaged())
        return m_model->query();
    return m_statement;
}

void GridView::sortByCaption(int column, Qt::SortOrder order)
{
    // A negative column is the indicator being cleared, and m_settingIndicator marks a reset made
    // by setQuery; neither sorts.
    if (column < 0 || m_settingIndicator)
        return;
    const int record = currentRow();
    const QVariant key = m_model->isPaged() ? currentValue(m_model->query().uniqueField()) : QVariant();
    // A paged model finds the same record again by its unique key and returns its new row. For a
    // finished set the record row stays valid after sorting, so the same record is selected again.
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

void GridView::requestTotals()
{
    bool any = false;
    QStringList aggregates;
    const QVector<GridColumn> &cols = m_model->columns();
    for (int i = 0; i < cols.size(); ++i) {
        const GridColumn &c = cols[i];
        // Each aggregate is aliased F plus its column index. A sum footer on column 3 over field
        // amount gives "coalesce(sum(t.amount),0) as F3", which the reply reads back by that
        // alias.
        if (c.footer == GridColumn::Footer::Count)
            aggregates << QStringLiteral("count(*) as F%1").arg(i);
        else if (c.footer == GridColumn::Footer::Sum)
            aggregates << QStringLiteral("coalesce(sum(t.%1),0) as F%2").arg(c.field).arg(i);
        else
            continue;
        any = true;
    }
    m_footerTexts = QVector<QString>(cols.size());
    // With no footer column, no worker or no paging, the footer is left empty and nothing is
    // submitted.
    if (!any || !m_totals || !m_model->isPaged()) {
        m_footerPending = false;
        m_footer->update();
        return;
    }
    showPendingFooter();
    const PagedQuery query = m_model->query();
    // query and list are captured by value because the job runs after this call returns.
    const QString list = aggregates.join(u',');
    m_totals->submit(
        this, channel("totals"), [query, list](Database &db, QString *error) { return query.aggregate(db, list, error); },
        [this, cols](const RecordSet &rows, const QString &error) {
            m_footerPending = false;
            m_footerTexts = QVector<QString>(cols.size());
            for (int i = 0; i < cols.size(); ++i) {
                const GridColumn &c = cols[i];
                if (c.footer == GridColumn::Footer::None)
                    continue;
                // A failed read puts "统计失败" in every footer column rather than a zero that would
                // look like a real total.
                if (!error.isEmpty()) {
                    m_footerTexts[i] = QStringLiteral("统计失败");
                    continue;
                }
                const QVariant v = rows.value(0, QStringLiteral("F%1").arg(i));
                // Counts and integer sums are shown as whole numbers, money goes through
                // Money::fromStored at the column's decimals, and any other sum uses the column's
                // format, with NULL read as 0.
                if (c.footer == GridColumn::Footer::Count || c.kind == GridColumn::Kind::Integer)
                    m_footerTexts[i] = QString::number(v.toLongLong());
                else if (c.kind == GridColumn::Kind::Money)
                    m_footerTexts[i] = Money::fromStored(v).toString(c.decimals);
                else
                    m_footerTexts[i] = c.format(v.isNull() ? QVariant(0.0) : v);
            }
            if (!error.isEmpty()) {
                m_footer->setToolTip(Sql::reason(error));
                emit queryFailed(Sql::reason(error));
            }
            fitFooters();
            emit footerReady();
        });
}

void GridView::showPendingFooter()
{
    const QVector<GridColumn> &cols = m_model->columns();
    m_footerTexts = QVector<QString>(cols.size());
    m_footerPending = true;
    // The note goes in the first footer column only, so one "统计中…" shows rather than one per
    // column.
    for (int i = 0; i < cols.size(); ++i) {
        if (cols[i].footer != GridColumn::Footer::None) {
            m_footerTexts[i] = QStringLiteral("统计中…");
            break;
        }
    }
    m_footer->update();
}

void GridView::fitFooters()
{
    // A figure wider than its column widens it (the last column takes the room that is left).
    QFont bold = font();
    bold.setBold(true);
    const QFontMetrics fm(bold);
    QHeaderView *h = m_view->horizontalHeader();
    for (int c = 0; c < m_footerTexts.size() && c < h->count(); ++c) {
        // Stretch columns are sized by the header and are skipped here.
        if (m_footerTexts[c].isEmpty() || h->sectionResizeMode(c) == QHeaderView::Stretch)
            continue;
        const int need = fm.horizontalAdvance(m_footerTexts[c]) + 12;
        // Columns are only ever widened here, never narrowed.
        if (h->sectionSize(c) < need)
            h->resizeSection(c, need);
    }
    m_footer->update();
}

void GridView::updateFooter()
{
    // A short list sums what it holds, once per change of its rows, never on paint.
    const QVector<GridColumn> &cols = m_model->columns();
    m_footerTexts = QVector<QString>(cols.size());
    const int rows = m_model->rowCount();
    // Sums run over the shown rows, so a filter changes the totals. Each shown row is mapped to
    // its record row to read the raw value.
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
            // An integer sum is rounded: 1.5 and 2.6 in an integer column show as 4.
            m_footerTexts[c] = col.kind == GridColumn::Kind::Integer ? QString::number(qRound64(total)) : col.format(total);
        }
    }
    m_footerPending = false;
    fitFooters();
}

const RecordSet &GridView::recordSet() const
{
    return m_model->recordSet();
}

void GridView::setFitToWidth(bool fit)
{
    // Stretch shares the table's width between all columns; Interactive lets the operator size
    // them.
    m_view->horizontalHeader()->setSectionResizeMode(fit ? QHeaderView::Stretch : QHeaderView::Interactive);
    // A stretched last section would claim its default width on top of the shared width and
    // push the columns past the right edge.
    m_view->horizontalHeader()->setStretchLastSection(!fit);
}

void GridView::setMultiSelection(bool on)
{
    m_view->setSelectionMode(on ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

QVector<int> GridView::selectedRows() const
{
    QVector<int> shown;
    for (const QModelIndex &i : m_view->selectionModel()->selectedRows())
        shown << i.row();
    // Rows come back in shown order, mapped to record rows, whatever order they were selected in.
    std::sort(shown.begin(), shown.end());
    QVector<int> out;
    for (int r : shown)
        out << toRecordRow(r);
    return out;
}

QTableView *GridView::table() const
{
    // In the card presentation the card's table is the one handed out; otherwise it is the row
    // table.
    return m_presentation == Presentation::Card && m_card ? m_card : m_view;
}

int GridView::rowCount() const
{
    return m_model->rowCount();
}

int GridView::toRecordRow(int shownRow) const
{
    return m_model->recordRow(shownRow);
}

int GridView::currentRow() const
{
    const QModelIndex i = m_view->currentIndex();
    return i.isValid() ? toRecordRow(i.row()) : -1;
}

QVariant GridView::currentValue(const QString &field) const
{
    return value(currentRow(), field);
}

QVariant GridView::value(int recordRow, const QString &field) const
{
    // This reads the record set itself, not the displayed text. A record row of -1 (no current
    // row) goes to RecordSet::value as it is.
    return m_model->recordSet().value(recordRow, field);
}

void GridView::selectShown(int shownRow)
{
    // The cell in column 0 becomes current and the whole row is selected, which emits
    // currentRowChanged through the selection model.
    m_view->setCurrentIndex(m_model->index(shownRow, 0));
    m_view->selectRow(shownRow);
}

bool GridView::setCurrentRow(int recordRow)
{
    const int shown = m_model->modelRow(recordRow);
    // The record maps to no shown row, for example when a filter hides it; nothing is selected.
    if (shown < 0)
        return false;
    selectShown(shown);
    return true;
}

void GridView::clearCurrent()
{
    // Afterwards currentRow() gives -1.
    m_view->selectionModel()->clear();
    m_view->setCurrentIndex({});
}

int GridView::findRow(const QString &field, const QVariant &value) const
{
    const RecordSet &rs = m_model->recordSet();
    const int c = rs.column(field);
    // This compares raw stored values and returns a record row, which may be hidden by a filter;
    // -1 when none matches.
    for (int r = 0; r < rs.rowCount(); ++r)
        if (rs.value(r, c) == value)
            return r;
    return -1;
}

QString GridView::cellText(int shownRow, const QString &field) const
{
    const QVector<GridColumn> &cols = m_model->columns();
    for (int c = 0; c < cols.size(); ++c)
        if (cols[c].field.compare(field, Qt::CaseInsensitive) == 0)
            return m_model->index(shownRow, c).data().toString();
    return {};
}

void GridView::setRowFilter(std::function<bool(const RecordSet &, int)> filter)
{
    const int record = currentRow();
    m_model->setRowFilter(std::move(filter));
    // The same record stays current if the filter still shows it; otherwise the first shown row is
    // chosen, if there is one.
    if (record < 0 || !setCurrentRow(record))
        selectFirstIfNone();
    emit currentRowChanged(currentRow());
    // The footer is summed again over the rows the filter now shows.
    updateFooter();
}

void GridView::selectFirstIfNone()
{
    if (!m_view->currentIndex().isValid() && m_model->rowCount() > 0)
        selectShown(0);
}

// This is an empty string for an unknown field, a column with no footer, or a paged total still
// pending.
QString GridView::footerText(const QString &field) const
{
    const QVector<GridColumn> &cols = m_model->columns();
    for (int c = 0; c < cols.size() && c < m_footerTexts.size(); ++c)
        if (cols[c].field.compare(field, Qt::CaseInsensitive) == 0)
            return m_footerTexts[c];
    return {};
}

bool GridView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_view && event->type() == QEvent::KeyPress) {
        const auto *k = static_cast<QKeyEvent *>(event);
        // A key a cell editor did not take (Enter that closes it) ends there.
        if (const QWidget *f = QApplication::focusWidget(); f && f != m_view && m_view->isAncestorOf(f))
            return k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        // Space on a yes/no cell is used up here. A digit returns false and goes on to the table.
        if (editKey(*k))
            return true;
        // Enter with no current row falls through to the table's own handling.
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && currentRow() >= 0) {
            emit rowActivated(currentRow());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
