#include "QueryPage.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

QueryPage::QueryPage(const QString &gridName, QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    m_conditions = new QHBoxLayout;
    m_conditions->setSpacing(8);
    m_query = new QPushButton(QStringLiteral("开始查询"), this);
    m_query->setObjectName(QStringLiteral("btn_query"));
    m_query->setAutoDefault(false);
    m_query->setMinimumHeight(32);
    auto *top = new QHBoxLayout;
    top->addLayout(m_conditions);
    top->addWidget(m_query);
    top->addStretch(1);
    layout->addLayout(top);
    m_split = new QSplitter(Qt::Horizontal, this);
    m_grid = new DataGrid(gridName, m_split);
    m_split->addWidget(m_grid);
    layout->addWidget(m_split, 1);
    connect(m_query, &QPushButton::clicked, this, &QueryPage::runQuery);
}

void QueryPage::addCondition(const QString &label, QWidget *field)
{
    if (!label.isEmpty())
        m_conditions->addWidget(new QLabel(label, this));
    m_conditions->addWidget(field);
}

DataGrid *QueryPage::addDetail(const QString &gridName, Qt::Orientation placement)
{
    m_split->setOrientation(placement);
    m_detail = new DataGrid(gridName, m_split);
    m_split->addWidget(m_detail);
    connect(m_grid, &DataGrid::currentRowChanged, this, &QueryPage::refreshDetail);
    return m_detail;
}

void QueryPage::setPagedQuery(const Database &db, BackgroundQueries *totals, std::function<PagedQuery()> query)
{
    m_db = &db;
    m_totals = totals;
    m_runPaged = std::move(query);
}

void QueryPage::runQuery()
{
    if (m_runPaged)
        m_grid->setQuery(*m_db, m_runPaged(), m_totals);
    else if (m_run)
        m_grid->setRecordSet(m_run());
    refreshDetail();
}

void QueryPage::requery()
{
    const QString key = m_runPaged ? m_grid->query().uniqueField() : QString();
    const QVariant current = key.isEmpty() ? QVariant() : m_grid->currentValue(key);
    runQuery();
    if (const int row = current.isNull() ? -1 : m_grid->findRow(key, current); row >= 0)
        m_grid->setCurrentRow(row);
}

void QueryPage::refreshDetail()
{
    if (!m_detail)
        return;
    if (m_runPagedDetail && m_db)
        m_detail->setQuery(*m_db, m_runPagedDetail(*m_grid), m_totals);
    else if (m_runDetail)
        m_detail->setRecordSet(m_runDetail(*m_grid));
}
