/*
 * Lists a member's parked orders and gives back the UID of the one chosen. setOrders loads the
 * record set, puts the cursor on the first row and focuses the grid. The take button accepts only
 * when a row is current, while activating a row accepts at once. chosen reads UID from whichever
 * row is current when it is called.
 */
#include "PendingOrdersDialog.h"

#include "common/Buttons.h"
#include "common/DataGrid.h"

#include <QTableView>
#include <QVBoxLayout>

PendingOrdersDialog::PendingOrdersDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frm_qd"));
    setWindowTitle(QStringLiteral("会员已挂单"));
    auto *v = new QVBoxLayout(this);
    m_grid = new DataGrid(QStringLiteral("cg_qd"), this);
    m_grid->setColumns({GridColumn::text(QStringLiteral("流水号"), QStringLiteral("UID")),
                        GridColumn::dateTime(QStringLiteral("挂单日期"), QStringLiteral("DOCDAT")),
                        GridColumn::number(QStringLiteral("总数量"), QStringLiteral("QTY"), -1),
                        GridColumn::money(QStringLiteral("总金额"), QStringLiteral("AMT")),
                        GridColumn::text(QStringLiteral("描述"), QStringLiteral("DSC"))});
    v->addWidget(m_grid, 1);
    auto *take = dialogButton(QStringLiteral("取    单"), QStringLiteral("btn_ok"), this);
    auto *cancel = dialogButton(QStringLiteral("取    消"), QStringLiteral("btn_cancel"), this);
    v->addLayout(buttonRow({take, cancel}));
    connect(take, &QPushButton::clicked, this, [this] {
        // An empty list has no current row, so the button does nothing rather than accept with no
        // order.
        if (m_grid->hasCurrent())
            accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_grid, &DataGrid::rowActivated, this, &QDialog::accept);
    resize(620, 360);
}

void PendingOrdersDialog::setOrders(const RecordSet &orders)
{
    m_grid->setRecordSet(orders);
    // The first order is preselected and the grid focused, so a single Enter takes it.
    m_grid->setCurrentRow(0);
    m_grid->view()->setFocus();
}

QString PendingOrdersDialog::chosen() const
{
    return m_grid->currentValue(QStringLiteral("UID")).toString();
}
