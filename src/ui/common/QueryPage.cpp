/*
 * A query screen: rows of condition fields beside a "开始查询" button, above a splitter that holds the
 * main DataGrid and an optional detail grid. Each add method makes a field, registers it in
 * m_fields and puts it in the current row. nextRow starts another line. setPagedQuery stores the
 * closure that runQuery calls once every date field is valid. setPagedDetailQuery stores the
 * closure that refreshDetail calls when the main grid's current row changes; it uses the database
 * and totals set by setPagedQuery, so that call must come first. The first show fixes the tab
 * order, and every show refills the lookups.
 */
#include "QueryPage.h"

#include "LookupCombo.h"
#include "DateBox.h"
#include "DateTimeBox.h"



#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

QueryPage::QueryPage(const QString &gridName, QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    m_rows = new QVBoxLayout;
    m_rows->setSpacing(6);
    // A first row exists before any condition is added, so addCondition always has m_row.
    nextRow();
    m_query = new QPushButton(QStringLiteral("开始查询"), this);
    m_query->setObjectName(QStringLiteral("btn_query"));
    m_query->setAutoDefault(false);
    m_query->setMinimumHeight(32);
    auto *top = new QHBoxLayout;
    top->addLayout(m_rows);
    top->addWidget(m_query, 0, Qt::AlignBottom);
    top->addStretch(1);
    layout->addLayout(top);
    m_split = new QSplitter(Qt::Vertical, this);
    m_grid = new DataGrid(gridName, m_split);
    m_split->addWidget(m_grid);
    layout->addWidget(m_split, 1);
    connect(m_query, &QPushButton::clicked, this, &QueryPage::runQuery);
    // Errors from the main grid become the page's failed signal.
    connect(m_grid, &DataGrid::queryFailed, this, &QueryPage::failed);
}

void QueryPage::addCondition(const QString &label, QWidget *field)
{
    // The page hands the focus to its first condition.
    if (!focusProxy())
        setFocusProxy(field);
    m_fields << field;
    if (!label.isEmpty()) {
        auto *l = new QLabel(label, this);
        l->setBuddy(field);
        // Inserted just before the row's closing stretch, so fields stay at the left in the order
        // they were added. The buddy gives the label's shortcut to the field.
        m_row->insertWidget(m_row->count() - 1, l);
    }
    m_row->insertWidget(m_row->count() - 1, field);
}

void QueryPage::nextRow()
{
    // Each line keeps its fields together at its start.
    m_row = new QHBoxLayout;
    m_row->setSpacing(8);
    m_row->addStretch(1);
    m_rows->addLayout(m_row);
}

QLineEdit *QueryPage::addText(const QString &label, const QString &name)
{
    auto *edit = new QLineEdit(this);
    edit->setObjectName(name);
    edit->setMaximumWidth(140);
    addCondition(label, edit);
    return edit;
}

QSpinBox *QueryPage::addNumber(const QString &label, const QString &name, int value)
{
    auto *box = new QSpinBox(this);
    box->setObjectName(name);
    // Values are held between 1 and 99999.
    box->setRange(1, 99999);
    box->setValue(value);
    box->setButtonSymbols(QAbstractSpinBox::NoButtons);
    box->setAlignment(Qt::AlignRight);
    box->setMinimumWidth(70);
    addCondition(label, box);
    return box;
}

DateBox *QueryPage::addDate(const QString &label, const QString &name)
{
    auto *box = new DateBox(this);
    box->setObjectName(name);
    box->setDate(QDate::currentDate());
    // Wide enough for "0000-00-00" plus 48 pixels for the box's button.
    box->setMaximumWidth(box->fontMetrics().horizontalAdvance(QStringLiteral("0000-00-00")) + 48);
    // Registered with a check so that runQuery refuses to run while this box holds no valid date.
    m_dates.push_back({box, label, [box] { return box->date().has_value(); }});
    addCondition(label, box);
    return box;
}

DateTimeBox *QueryPage::addDateTime(const QString &label, const QString &name)
{
    auto *box = new DateTimeBox(this);
    box->setObjectName(name);
    box->setDateTime(QDateTime::currentDateTime());
    m_dates.push_back({box, label, [box] { return box->dateTime().has_value(); }});
    addCondition(label, box);
    return box;
}

QCheckBox *QueryPage::addCheck(const QString &text, const QString &name, bool checked)
{
    auto *box = new QCheckBox(text, this);
    box->setObjectName(name);
    box->setChecked(checked);
    addCondition({}, box);
    return box;
}

LookupCombo *QueryPage::addLookup(const QString &label, const QString &name, std::function<void(LookupCombo &)> fill)
{
    auto *combo = new LookupCombo(this);
    combo->setObjectName(name);
    combo->setMinimumWidth(110);
    // The fill is run now and also kept, so showEvent can refill the list on each show.
    fill(*combo);
    m_lookups.push_back({combo, std::move(fill)});
    addCondition(label, combo);
    return combo;
}

QButtonGroup *QueryPage::addChoice(const QString &title, const QString &name, const QStringList &items, int checked)
{
    auto *box = new QGroupBox(title, this);
    box->setObjectName(name);
    auto *l = new QHBoxLayout(box);
    l->setContentsMargins(6, 2, 6, 2);
    auto *group = new QButtonGroup(box);
    for (int i = 0; i < items.size(); ++i) {
        auto *b = new QRadioButton(items[i], box);
        b->setObjectName(QStringLiteral("%1_%2").arg(name).arg(i));
        b->setChecked(i == checked);
        group->addButton(b, i);
        l->addWidget(b);
    }
    addCondition({}, box);
    // The group box leaves the tab chain and its radio buttons take its place, so Tab visits each
    // choice.
    m_fields.removeLast();
    for (QAbstractButton *b : group->buttons())
        m_fields << b;
    return group;
}

DataGrid *QueryPage::addDetail(const QString &gridName, Qt::Orientation placement)
{
    // Vertical puts the detail below the main grid; Horizontal puts it beside.
    m_split->setOrientation(placement);
    m_detail = new DataGrid(gridName, m_split);
    m_split->addWidget(m_detail);
    // The list chosen from keeps the larger part.
    m_split->setStretchFactor(0, 3);
    m_split->setStretchFactor(1, 2);
    // The detail is queried again each time the main grid's current row changes.
    connect(m_grid, &DataGrid::currentRowChanged, this, &QueryPage::refreshDetail);
    connect(m_detail, &DataGrid::queryFailed, this, &QueryPage::failed);
    return m_detail;
}

void QueryPage::setPagedQuery(const Database &db, BackgroundQueries *totals, std::function<PagedQuery()> query)
{
    m_db = &db;
    m_totals = totals;
    // query() is called on each run, so it reads the conditions as they are at that moment. The
    // Database is kept by pointer.
    m_run = [this, query = std::move(query)] { m_grid->setQuery(*m_db, query(), m_totals); };
}

void QueryPage::setPagedDetailQuery(std::function<PagedQuery(const DataGrid &master)> query)
{
    m_follow = [this, query = std::move(query)](const DataGrid &master) {
        // With no current row the detail is emptied instead of queried.
        if (master.hasCurrent())
            m_detail->setQuery(*m_db, query(master), m_totals);
        else
            m_detail->setRecordSet({});
    };
}

void QueryPage::runQuery()
{
    // The first invalid date stops the query: its label goes into the message and the focus goes
    // to that box.
    for (const auto &[box, label, valid] : m_dates) {
        if (!valid()) {
            emit failed(QStringLiteral("“%1”不是有效的日期").arg(label));
            box->setFocus();
            return;
        }
    }
    // The detail follows: the grid says when its current row changes.
    if (m_run)
        m_run();
}

void QueryPage::requery()
{
    const PagedQuery shown = m_grid->query();
    // Without a valid query or a unique field there is no key to keep, and the grid's own current
    // row stands after the rerun.
    const QString key = shown.isValid() ? shown.uniqueField() : QString();
    const QVariant current = key.isEmpty() ? QVariant() : m_grid->currentValue(key);
    runQuery();
    // After the rerun, the row whose key equals the one current before is chosen again, if it is
    // still there.
    if (const int row = current.isNull() ? -1 : m_grid->findRow(key, current); row >= 0)
        m_grid->setCurrentRow(row);
}

void QueryPage::refreshDetail()
{
    if (m_detail && m_follow)
        m_follow(*m_grid);
}

void QueryPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Built once, at the first show, when every condition has been added.
    if (!m_ordered) {
        // Tab goes through the conditions in their order, then "开始查询", then the grids.
        m_ordered = true;
        QList<QWidget *> chain = m_fields;
        chain << m_query;
        for (DataGrid *g : {m_grid, m_detail}) {
            if (!g)
                continue;
            // Each grid adds its view tabs, then each view's table, after the query button.
            chain << static_cast<QWidget *>(g->viewTabs());
            for (int i = 0; i < g->viewCount(); ++i)
                chain << static_cast<QWidget *>(g->gridView(i)->table());
        }
        for (int i = 1; i < chain.size(); ++i)
            setTabOrder(chain[i - 1], chain[i]);
    }
    // Lookups are refilled on each show so their lists pick up changes. The earlier choice is kept
    // when its value is still there; otherwise index 0 is chosen, which is the empty entry when
    // there is one and the first row when not.
    for (auto &[combo, fill] : m_lookups) {
        const QVariant chosen = combo->value();
        fill(*combo);
        if (chosen.isNull() || !combo->setValue(chosen))
            combo->setCurrentIndex(0);
    }
}
