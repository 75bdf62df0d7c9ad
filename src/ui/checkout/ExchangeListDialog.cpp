/*
 * Shows a member's card details above the list of that member's exchanges of points for goods. "添
 * 加" opens ExchangeAddDialog modally, and its pointsChanged signal keeps the points field here
 * current while it is open. "删    除" undoes the selected exchange through takeExchangeBack. Both
 * actions read the grid again afterwards. Apart from the points, the card fields keep the values
 * read when the dialog was built.
 */
#include "ExchangeListDialog.h"

#include "ExchangeAddDialog.h"
#include "checkout/PointsExchange.h"
#include "common/Buttons.h"
#include "common/DataGrid.h"
#include "members/MemberInfoBox.h"

#include <QLineEdit>
#include <QTableView>
#include <QVBoxLayout>

ExchangeListDialog::ExchangeListDialog(UiContext &ctx, qlonglong vipId, QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_vipId(vipId)
{
    setObjectName(QStringLiteral("frm_jfdh"));
    setWindowTitle(QStringLiteral("积分兑换商品"));
    auto *v = new QVBoxLayout(this);
    using F = MemberInfoBox::Field;
    m_info = new MemberInfoBox(QStringLiteral("会员信息"),
                               {{F::VipNo, QStringLiteral("会员编码")}, {F::Name, QStringLiteral("会员名称")},
                                {F::Grade, QStringLiteral("会员等级")}, {F::Points, QStringLiteral("会员积分")},
                                {F::Total, QStringLiteral("累计消费")}, {F::Purchases, QStringLiteral("消费次数")}},
                               this);
    m_info->field(F::Points)->setStyleSheet(QStringLiteral("font-weight: bold; color: #c62828;"));
    // When no card is found for vipId, the info box is left unfilled.
    if (const std::optional<MemberCard> card = MemberService(ctx.db).card(vipId))
        m_info->show(*card);
    v->addWidget(m_info);
    m_grid = new DataGrid(QStringLiteral("cg_vipdh"), this);
    m_grid->setColumns({GridColumn::text(QStringLiteral("商品编码"), QStringLiteral("PLUNO")),
                        GridColumn::text(QStringLiteral("商品名称"), QStringLiteral("PLUNAME")),
                        GridColumn::dateTime(QStringLiteral("兑换日期"), QStringLiteral("DOCDAT")),
                        GridColumn::number(QStringLiteral("兑换数量"), QStringLiteral("QTY"), -1),
                        GridColumn::number(QStringLiteral("兑换积分"), QStringLiteral("DHJF")),
                        GridColumn::number(QStringLiteral("剩余积分"), QStringLiteral("SYJF")),
                        GridColumn::integer(QString(), QStringLiteral("UID")).hide(),
                        GridColumn::integer(QString(), QStringLiteral("TYP")).hide(),
                        GridColumn::integer(QString(), QStringLiteral("PLUID")).hide()});
    v->addWidget(m_grid, 1);
    auto *add = dialogButton(QStringLiteral("添    加"), QStringLiteral("btn_add"), this);
    auto *remove = dialogButton(QStringLiteral("删    除"), QStringLiteral("btn_delete"), this);
    auto *back = dialogButton(QStringLiteral("返    回"), QStringLiteral("btn_back"), this);
    v->addLayout(buttonRow({add, remove, back}));
    connect(add, &QPushButton::clicked, this, &ExchangeListDialog::addExchanges);
    connect(remove, &QPushButton::clicked, this, &ExchangeListDialog::undo);
    connect(back, &QPushButton::clicked, this, &QDialog::accept);
    refill();
    add->setFocus();
    resize(760, 480);
}

void ExchangeListDialog::refill()
{
    m_grid->setRecordSet(PointsExchange(m_ctx.db).exchanges(m_vipId));
}

void ExchangeListDialog::addExchanges()
{
    ExchangeAddDialog dialog(m_ctx, m_vipId, this);
    // The signal is connected before exec(), so each exchange or removal in the child dialog
    // updates the points here as it happens.
    connect(&dialog, &ExchangeAddDialog::pointsChanged, this, &ExchangeListDialog::showPoints);
    dialog.exec();
    // Exchanges made in the child dialog show up in this grid only through this refill.
    refill();
}

void ExchangeListDialog::undo()
{
    if (!m_grid->hasCurrent())
        return;
    // The points are updated only when the removal went through; the grid is refilled either way.
    if (const auto points = takeExchangeBack(m_ctx, this, m_vipId, m_grid->currentValue(QStringLiteral("UID")).toLongLong()))
        showPoints(*points);
    refill();
}

void ExchangeListDialog::showPoints(double points)
{
    // Only the points field is rewritten here; the other card fields stay as they were first
    // shown.
    m_info->field(MemberInfoBox::Field::Points)->setText(Money::fromDouble(points).toString(2));
}
