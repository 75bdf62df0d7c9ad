/*
 * A fixed-size dialog for choosing one member from a paged list. setMembers gives the grid a paged
 * query together with its first page, which has already been read. Activating a row builds a
 * CounterMember from that row into m_picked and accepts the dialog. The callers of setMembers and
 * the readers of m_picked sit outside this code.
 */
#include "MemberPickDialog.h"

#include "common/DataGrid.h"

#include <QTableView>
#include <QVBoxLayout>

MemberPickDialog::MemberPickDialog(const Database &db, QWidget *parent) : QDialog(parent), m_db(db)
{
    setObjectName(QStringLiteral("frm_dtdx"));
    setWindowTitle(QStringLiteral("会员查询"));
    auto *v = new QVBoxLayout(this);
    m_grid = new DataGrid(QStringLiteral("cg_dtdx"), this);
    m_grid->setColumns({
        GridColumn::text(QStringLiteral("会员卡号"), QStringLiteral("VIPNO")),
        GridColumn::text(QStringLiteral("会员名称"), QStringLiteral("VIPNAME")),
        GridColumn::text(QStringLiteral("会员等级"), QStringLiteral("HYDJ")),
        GridColumn::text(QStringLiteral("优惠方式"), QStringLiteral("YHFS")),
        GridColumn::text(QStringLiteral("电话"), QStringLiteral("TEL")),
        GridColumn::money(QStringLiteral("卡内金额"), QStringLiteral("KNAMT")),
        GridColumn::money(QString(), QStringLiteral("LJAMT")).hide(),
        GridColumn::yesNo(QString(), QStringLiteral("ISSTOP")).hide(),
        GridColumn::text(QString(), QStringLiteral("ADDR")).hide(),
        GridColumn::text(QString(), QStringLiteral("DSC1")).hide(),
        GridColumn::integer(QString(), QStringLiteral("LJNUM")).hide(),
        GridColumn::number(QString(), QStringLiteral("FWZK")).hide(),
        GridColumn::number(QString(), QStringLiteral("SPZK")).hide(),
        GridColumn::integer(QString(), QStringLiteral("VIPID")).hide(),
        GridColumn::number(QString(), QStringLiteral("HYJF")).hide(),
    });
    v->addWidget(m_grid);
    connect(m_grid, &DataGrid::rowActivated, this, &MemberPickDialog::take);
    setFixedSize(760, 420);
}

void MemberPickDialog::setMembers(const PagedQuery &query, const RecordSet &firstPage)
{
    m_grid->setQuery(m_db, query, nullptr, firstPage);
    // Focus goes to the grid, so the arrow keys and Enter work on the list right away.
    m_grid->view()->setFocus();
}

void MemberPickDialog::take(int row)
{
    // A negative row chooses no one, and the dialog stays open.
    if (row < 0)
        return;
    // The member is built from the grid's whole record set, hidden columns included, at the
    // activated row index.
    m_picked = CounterMember::fromRow(m_grid->recordSet(), row);
    accept();
}
