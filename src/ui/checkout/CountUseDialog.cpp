/*
 * Runs the count-use visit. The member's prepaid counts are shown with added tick, uses and
 * commission-button cells. The cashier ticks rows or types uses and may split commission per row,
 * and save posts everything through CountConsumption::consume. Commission shares go to a work
 * table that is emptied when the dialog is built. They are keyed by the row's product id and its
 * one-based row number, the same number uses() sends for that row. A successful save announces a
 * stock change and closes the dialog.
 */
#include "CountUseDialog.h"

#include "CartLines.h"
#include "checkout/Cart.h"
#include "common/Buttons.h"
#include "common/DataGrid.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QVBoxLayout>

namespace {

const QString Tick = QStringLiteral("TICK");
const QString Uses = QStringLiteral("XFCS");

// The member's count rows with the cells the cashier fills: unticked, no uses.
RecordSet gridRows(const RecordSet &counts)
{
    // Three columns are appended. A count row [a, b] becomes [a, b, 0, 0, empty text], so every
    // row starts unticked, with no uses and an empty button cell.
    QStringList columns = counts.columns();
    columns << Tick << Uses << QStringLiteral("TC");
    QVector<QVector<QVariant>> rows;
    for (int r = 0; r < counts.rowCount(); ++r)
        rows << (counts.row(r) + QVector<QVariant>{qlonglong(0), qlonglong(0), QString()});
    return RecordSet(columns, rows);
}

}

CountUseDialog::CountUseDialog(UiContext &ctx, const CounterMember &member, QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_member(member)
{
    setObjectName(QStringLiteral("frm_jcxf"));
    setWindowTitle(QStringLiteral("会员卡计次消费"));
    auto *v = new QVBoxLayout(this);
    auto *who = new QLabel(QStringLiteral("会员卡号：%1　　会员名称：%2").arg(member.vipNo, member.name), this);
    who->setObjectName(QStringLiteral("lbl_member"));
    who->setStyleSheet(QStringLiteral("font-weight: bold;"));
    v->addWidget(who);
    m_grid = new DataGrid(QStringLiteral("pos"), this);
    m_grid->setColumns({GridColumn::yesNo(QString(), Tick).edit().withWidth(44),
                        GridColumn::text(QStringLiteral("服务项目"), QStringLiteral("PLUNAME")),
                        GridColumn::number(QStringLiteral("剩余次数"), QStringLiteral("NUM"), -1),
                        GridColumn::integer(QStringLiteral("消费次数"), Uses).edit().withWidth(90),
                        GridColumn::button(QStringLiteral("提成员工"), QStringLiteral("TC"), QStringLiteral("提成员工"))
                            .withWidth(100),
                        GridColumn::integer(QString(), QStringLiteral("PLUID")).hide(),
                        GridColumn::text(QString(), QStringLiteral("TCFS")).hide(),
                        GridColumn::number(QString(), QStringLiteral("TCAMT")).hide(),
                        GridColumn::text(QStringLiteral("商品编码"), QStringLiteral("PLUNO")).hide(),
                        GridColumn::integer(QString(), QStringLiteral("UID")).hide()});
    // The counts are read once, at construction; edits live only in the grid until save.
    m_grid->setRecordSet(gridRows(CountConsumption(ctx.db, ctx.iniPath()).counts(member.vipId)));
    v->addWidget(m_grid, 1);
    auto *hint = new QLabel(QStringLiteral("空格键：勾选或取消　数字键：录入消费次数　回车键：提成员工"), this);
    hint->setStyleSheet(QStringLiteral("color: #6b7785;"));
    v->addWidget(hint);
    auto *form = new QFormLayout;
    m_remark = new QLineEdit(this);
    m_remark->setObjectName(QStringLiteral("ed_remark"));
    form->addRow(QStringLiteral("销售备注："), m_remark);
    v->addLayout(form);
    auto *saveButton = dialogButton(QStringLiteral("保    存"), QStringLiteral("btn_save"), this);
    auto *cancel = dialogButton(QStringLiteral("取    消"), QStringLiteral("btn_cancel"), this);
    v->addLayout(buttonRow({saveButton, cancel}));
    connect(saveButton, &QPushButton::clicked, this, &CountUseDialog::save);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_grid, &DataGrid::cellEdited, this, &CountUseDialog::edited);
    // The button column and row activation both open commission entry for that row.
    connect(m_grid, &DataGrid::buttonClicked, this, [this](int row) { openCommission(row); });
    connect(m_grid, &DataGrid::rowActivated, this, [this](int row) { openCommission(row); });

    // Shares entered now start from an empty work table.
    const OpResult cleared = Cart(ctx.db).ClearTempTables();
    // A failure to clear is reported, but the dialog still opens.
    if (!cleared.ok)
        ctx.prompter.show(this, cleared);
    m_grid->view()->setFocus();
    resize(640, 420);
}

QVector<CountUse> CountUseDialog::uses() const
{
    QVector<CountUse> out;
    // Every row is sent, ticked or not. The sequence number is the row index plus one, matching
    // the sno that openCommission gives to shares, and any non-zero tick cell counts as ticked.
    for (int r = 0; r < m_grid->recordSet().rowCount(); ++r)
        out.push_back({m_grid->value(r, QStringLiteral("UID")).toLongLong(), m_grid->value(r, QStringLiteral("PLUID")).toLongLong(),
                       r + 1, m_grid->value(r, Tick).toLongLong() != 0, m_grid->value(r, Uses).toInt()});
    return out;
}

void CountUseDialog::edited(int row, const QString &field, const QVariant &before)
{
    // Only the tick column triggers anything here; typed uses are taken as entered.
    if (field != Tick)
        return;
    // The row's state before the change decides: a ticked row is emptied, an unticked one
    // takes one use and, when its service carries commission, the staff who served.
    if (before.toLongLong() != 0) {
        m_grid->setValue(row, Uses, qlonglong(0));
        return;
    }
    m_grid->setValue(row, Uses, qlonglong(1));
    // Commission entry opens only when the row's quota is above zero. Rows without commission just
    // get their one use.
    if (m_grid->value(row, QStringLiteral("TCAMT")).toDouble() > 0)
        openCommission(row);
}

void CountUseDialog::openCommission(int row)
{
    // A negative row is ignored.
    if (row < 0)
        return;
    CommissionItem item = commissionItemOf(m_grid->recordSet(), row, false);
    // A count visit has no price or quantity to show, so both fields are hidden.
    item.showPrice = false;
    item.showQuantity = false;
    // Set from the row position, whatever commissionItemOf read, so the shares line up with
    // uses().
    item.line.sno = row + 1;
    CommissionDialog dialog(m_ctx, item, this);
    dialog.exec();
    // Focus returns to the grid so that the keyboard hints keep working.
    m_grid->view()->setFocus();
}

void CountUseDialog::save()
{
    // Posting uses the current user's name, the remark and all rows with their tick and use
    // figures.
    const OpResult r = CountConsumption(m_ctx.db, m_ctx.iniPath())
                           .consume(m_member.vipId, m_ctx.session.CurUserName, m_remark->text(), uses());
    m_ctx.prompter.show(this, r);
    if (!r.ok) {
        m_grid->view()->setFocus();
        return;
    }
    // Emitted only after a successful post, just before the dialog closes.
    emit m_ctx.changes.stockChanged();
    accept();
}
