/*
 * Lets a member exchange points for goods: the left list holds the goods that PointsExchange finds
 * for the search text, and the right list holds the member's exchanges. exchange() and remove()
 * call PointsExchange, show its result, and on success emit pointsChanged along with the shared
 * stockChanged and memberChanged notices. Both lists are then read again, whatever the result.
 * takeExchangeBack is a free function, so the exchange list dialog can undo an exchange through
 * the same path.
 */
#include "ExchangeAddDialog.h"

#include "EntryFields.h"
#include "checkout/PointsExchange.h"
#include "common/Buttons.h"
#include "common/DataGrid.h"
#include "common/RefusedKeys.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTableView>
#include <QVBoxLayout>

ExchangeAddDialog::ExchangeAddDialog(UiContext &ctx, qlonglong vipId, QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_vipId(vipId)
{
    setObjectName(QStringLiteral("frm_vipdhadd"));
    setWindowTitle(QStringLiteral("添加兑换商品"));
    auto *h = new QHBoxLayout(this);

    auto *goods = new QGroupBox(QStringLiteral("兑换商品清单"), this);
    auto *gl = new QVBoxLayout(goods);
    auto *searchRow = new QHBoxLayout;
    searchRow->addWidget(new QLabel(QStringLiteral("输入商品名称\\简码"), goods));
    m_search = new QLineEdit(goods);
    m_search->setObjectName(QStringLiteral("ed_search"));
    searchRow->addWidget(m_search, 1);
    gl->addLayout(searchRow);
    m_items = new DataGrid(QStringLiteral("cg_dhsp"), goods);
    m_items->setColumns({GridColumn::integer(QString(), QStringLiteral("PLUID")).hide(),
                         GridColumn::text(QString(), QStringLiteral("PLUNO")).hide(),
                         GridColumn::text(QStringLiteral("品名"), QStringLiteral("PLUNAME")),
                         GridColumn::number(QStringLiteral("库存数量"), QStringLiteral("KCQTY"), -1),
                         GridColumn::number(QStringLiteral("兑换积分"), QStringLiteral("DHJF")),
                         GridColumn::integer(QString(), QStringLiteral("TYP")).hide()});
    gl->addWidget(m_items, 1);
    auto *qtyRow = new QHBoxLayout;
    qtyRow->addWidget(new QLabel(QStringLiteral("兑换数量"), goods));
    m_qty = new QSpinBox(goods);
    m_qty->setObjectName(QStringLiteral("ed_qty"));
    m_qty->setRange(1, 99'999);
    m_qty->setValue(1);
    // The rule gets the same name and the same bounds as the spin box's range, so if the range
    // changes, the rule must change with it.
    explainRefusedKeys(m_qty, wholeNumberRule(QStringLiteral("兑换数量"), 1, 99'999));
    qtyRow->addWidget(m_qty);
    qtyRow->addStretch(1);
    auto *add = dialogButton(QStringLiteral("添    加"), QStringLiteral("btn_add"), goods);
    qtyRow->addWidget(add);
    gl->addLayout(qtyRow);
    h->addWidget(goods, 3);

    auto *taken = new QGroupBox(QStringLiteral("已添加的商品"), this);
    auto *tl = new QVBoxLayout(taken);
    m_added = new DataGrid(QStringLiteral("cg_ydhsp"), taken);
    m_added->setColumns({GridColumn::text(QStringLiteral("兑换商品"), QStringLiteral("PLUNAME")),
                         GridColumn::number(QStringLiteral("兑换数量"), QStringLiteral("QTY"), -1),
                         GridColumn::number(QStringLiteral("兑换积分"), QStringLiteral("DHJF")),
                         GridColumn::integer(QString(), QStringLiteral("UID")).hide(),
                         GridColumn::integer(QString(), QStringLiteral("PLUID")).hide(),
                         GridColumn::integer(QString(), QStringLiteral("TYP")).hide()});
    tl->addWidget(m_added, 1);
    auto *remove = dialogButton(QStringLiteral("删    除"), QStringLiteral("btn_delete"), taken);
    auto *back = dialogButton(QStringLiteral("返    回"), QStringLiteral("btn_back"), taken);
    tl->addLayout(buttonRow({remove, back}));
    h->addWidget(taken, 2);

    connect(add, &QPushButton::clicked, this, &ExchangeAddDialog::exchange);
    connect(remove, &QPushButton::clicked, this, &ExchangeAddDialog::remove);
    connect(back, &QPushButton::clicked, this, &QDialog::accept);
    // Every keystroke queries the goods again; the list of added exchanges is left as it is until
    // the next refill.
    connect(m_search, &QLineEdit::textChanged, this,
            [this](const QString &text) { m_items->setRecordSet(PointsExchange(m_ctx.db).items(text)); });
    // Search, Enter to the list, Enter on an item to its quantity, Enter to exchange it.
    onEnter(m_search, [this] { m_items->view()->setFocus(); });
    // Activating a goods row moves to the quantity with its text selected, so the next digits
    // typed replace it.
    connect(m_items, &DataGrid::rowActivated, this, [this] {
        m_qty->setFocus();
        m_qty->selectAll();
    });
    onEnter(m_qty, [this] { exchange(); });
    refill();
    m_search->setFocus();
    resize(900, 520);
}

void ExchangeAddDialog::refill()
{
    PointsExchange exchanges(m_ctx.db);
    m_items->setRecordSet(exchanges.items(m_search->text()));
    m_added->setRecordSet(exchanges.exchanges(m_vipId));
    // rowCount() - 1 selects the last exchange; with an empty list, this passes -1.
    m_added->setCurrentRow(m_added->rowCount() - 1);
}

void ExchangeAddDialog::exchange()
{
    // With no goods row selected, nothing is exchanged and no message is shown.
    if (!m_items->hasCurrent())
        return;
    const int row = m_items->currentRow();
    PointsExchange::Done done;
    // The goods id and its type come from the hidden PLUID and TYP columns of the chosen row, and
    // the exchange is recorded under the current user's name.
    const OpResult r = PointsExchange(m_ctx.db).exchange(m_vipId, m_items->value(row, QStringLiteral("PLUID")).toLongLong(),
                                                        m_items->value(row, QStringLiteral("TYP")).toInt(), m_qty->value(),
                                                        m_ctx.session.CurUserName, &done);
    // The result is shown whether the exchange went through or was refused.
    m_ctx.prompter.show(this, r);
    if (r.ok) {
        emit pointsChanged(done.pointsLeft);
        emit m_ctx.changes.stockChanged();
        emit m_ctx.changes.memberChanged(m_vipId);
        // The quantity returns to 1 only after a success; a refused exchange keeps the typed
        // quantity, so the cashier can correct it.
        m_qty->setValue(1);
    }
    // The refill runs even after a refusal, so stock and points in both lists match what is
    // stored.
    refill();
    // The selection stays on the same row index but within range: for example, row 5 in a refilled
    // list of 4 rows becomes row 3, and an empty list gives -1.
    m_items->setCurrentRow(qMin(row, m_items->rowCount() - 1));
    m_items->view()->setFocus();
}

std::optional<double> takeExchangeBack(UiContext &ctx, QWidget *parent, qlonglong vipId, qlonglong uid)
{
    PointsExchange::Done done;
    const OpResult r = PointsExchange(ctx.db).remove(vipId, uid, &done);
    ctx.prompter.show(parent, r);
    // If the removal was refused, or done.changed is false, nothing is announced, and callers keep
    // showing the points they had.
    if (!r.ok || !done.changed)
        return std::nullopt;
    emit ctx.changes.stockChanged();
    emit ctx.changes.memberChanged(vipId);
    return done.pointsLeft;
}

void ExchangeAddDialog::remove()
{
    if (!m_added->hasCurrent())
        return;
    // The exchange is found by the hidden UID column, and the list is refilled whether or not the
    // removal went through.
    if (const auto points = takeExchangeBack(m_ctx, this, m_vipId, m_added->currentValue(QStringLiteral("UID")).toLongLong()))
        emit pointsChanged(*points);
    refill();
}
