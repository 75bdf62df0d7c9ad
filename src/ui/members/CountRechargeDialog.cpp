/*
 * Lets a cashier see a member's remaining service counts and buy new ones. The constructor builds
 * two tabs. The first shows the member and the balances that CountCardService reads once. The
 * second holds the lines being bought: they live in m_list and are drawn again into a grid after
 * every add, change or delete. Each line is filled in by the shared CountLineDialog, which edits
 * the CountLine handed to it. Saving passes the whole list to CountCardService::recharge; only
 * when that succeeds does it signal the change, print the receipt and close.
 */
#include "CountRechargeDialog.h"

#include "CountLineDialog.h"
#include "MemberInfoBox.h"
#include "common/Buttons.h"
#include "common/DataGrid.h"
#include "common/ReceiptOutput.h"

#include <QGroupBox>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

CountRechargeDialog::CountRechargeDialog(UiContext &ctx, const MemberCard &member, CountLineDialog &lineDialog,
                                         QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_member(member), m_lineDialog(lineDialog)
{
    setObjectName(QStringLiteral("frm_jccz"));
    setWindowTitle(QStringLiteral("计次数"));
    auto *v = new QVBoxLayout(this);
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("tabs_jccz"));
    v->addWidget(m_tabs);

    auto *heldPage = new QWidget(m_tabs);
    auto *hv = new QVBoxLayout(heldPage);
    using F = MemberInfoBox::Field;
    auto *info = new MemberInfoBox(QStringLiteral("会员信息"),
                                   {{F::VipNo, QStringLiteral("会员编码")}, {F::Name, QStringLiteral("会员名称")}}, heldPage);
    info->show(member);
    hv->addWidget(info);
    auto *heldGroup = new QGroupBox(QStringLiteral("该会员已有计次项目"), heldPage);
    auto *hg = new QVBoxLayout(heldGroup);
    m_held = new DataGrid(QStringLiteral("cg_vipjc"), heldGroup);
    m_held->setColumns({GridColumn::text(QStringLiteral("服务编码"), QStringLiteral("PLUNO")),
                        GridColumn::text(QStringLiteral("服务名称"), QStringLiteral("PLUNAME")),
                        GridColumn::number(QStringLiteral("剩余次数"), QStringLiteral("NUM"), -1),
                        GridColumn::money(QStringLiteral("交费金额"), QStringLiteral("AMT")),
                        GridColumn::dateTime(QStringLiteral("交费日期"), QStringLiteral("DOCDAT"))});
    // The held balances are read here, once, when the dialog is built; nothing else in this dialog
    // reloads them.
    m_held->setRecordSet(CountCardService(ctx.db).balances(member.vipId));
    hg->addWidget(m_held);
    hv->addWidget(heldGroup, 1);
    m_tabs->addTab(heldPage, QStringLiteral("会员计次服务情况"));

    auto *newPage = new QWidget(m_tabs);
    auto *nv = new QVBoxLayout(newPage);
    m_lines = new DataGrid(QStringLiteral("cg_lb"), newPage);
    // These field names must match the ones showLines puts into its RecordSet. PLUID and VIPJF
    // travel with each row but stay hidden. The count and amount columns show totals.
    m_lines->setColumns({GridColumn::integer(QString(), QStringLiteral("PLUID")).hide(),
                         GridColumn::text(QStringLiteral("商品编码"), QStringLiteral("PLUNO")),
                         GridColumn::text(QStringLiteral("商品名称"), QStringLiteral("PLUNAME")),
                         GridColumn::integer(QStringLiteral("可用次数"), QStringLiteral("NUM")).sum(),
                         GridColumn::money(QStringLiteral("交费金额"), QStringLiteral("AMT")).sum(),
                         GridColumn::number(QString(), QStringLiteral("VIPJF"), -1).hide()});
    nv->addWidget(m_lines, 1);
    auto *add = dialogButton(QStringLiteral("添    加"), QStringLiteral("btn_add"), newPage);
    auto *change = dialogButton(QStringLiteral("修    改"), QStringLiteral("btn_edit"), newPage);
    auto *remove = dialogButton(QStringLiteral("删    除"), QStringLiteral("btn_delete"), newPage);
    auto *saveButton = dialogButton(QStringLiteral("保    存"), QStringLiteral("btn_save"), newPage);
    nv->addLayout(buttonRow({add, change, remove, saveButton}));
    m_tabs->addTab(newPage, QStringLiteral("添加新的计次服务项目"));
    // Opens on the second tab, where new lines are entered.
    m_tabs->setCurrentIndex(1);

    connect(add, &QPushButton::clicked, this, &CountRechargeDialog::addLine);
    connect(change, &QPushButton::clicked, this, &CountRechargeDialog::changeLine);
    connect(remove, &QPushButton::clicked, this, &CountRechargeDialog::deleteLine);
    connect(saveButton, &QPushButton::clicked, this, &CountRechargeDialog::save);
    // Activating a row opens it for change, the same as the 修改 button.
    connect(m_lines, &DataGrid::rowActivated, this, &CountRechargeDialog::changeLine);
    // Draws the grid from the still empty list, with no row selected.
    showLines(-1);
    add->setFocus();
    resize(640, 460);
}

// Rebuilds the whole grid from m_list rather than patching one row, so grid rows and list indexes
// always line up. The values in each row follow the order of the field name list below. A negative
// current leaves the selection as the new record set gives it.
void CountRechargeDialog::showLines(int current)
{
    QVector<QVector<QVariant>> rows;
    for (const CountLine &l : m_list)
        rows << QVector<QVariant>{l.pluId, l.code, l.name, l.count, l.amount.toStored(), l.points};
    m_lines->setRecordSet(RecordSet({QStringLiteral("PLUID"), QStringLiteral("PLUNO"), QStringLiteral("PLUNAME"),
                                     QStringLiteral("NUM"), QStringLiteral("AMT"), QStringLiteral("VIPJF")},
                                    rows));
    if (current >= 0)
        m_lines->setCurrentRow(current);
}

void CountRechargeDialog::addLine()
{
    CountLine line;
    // A cancelled line dialog adds nothing, but the last row is still selected. With an empty
    // list, size()-1 is -1, so no row is set.
    if (m_lineDialog.newLine(&line))
        m_list.push_back(line);
    showLines(int(m_list.size()) - 1);
    m_lines->view()->setFocus();
}

void CountRechargeDialog::changeLine()
{
    const int row = m_lines->currentRow();
    // With no current row, or one past the list, nothing happens.
    if (row < 0 || row >= m_list.size())
        return;
    // The line in m_list is edited in place, and the grid is drawn again whether or not the change
    // was accepted.
    m_lineDialog.changeLine(&m_list[row]);
    showLines(row);
    m_lines->view()->setFocus();
}

void CountRechargeDialog::deleteLine()
{
    const int row = m_lines->currentRow();
    if (row < 0 || row >= m_list.size())
        return;
    m_list.remove(row);
    // Keeps the selection at the same index, or on the new last row when the last one was removed.
    // For example, with 3 lines, removing row 2 selects row 1. Removing the only line passes -1.
    showLines(qMin(row, int(m_list.size()) - 1));
}

void CountRechargeDialog::save()
{
    CountCardService::Saved saved;
    // The fourth argument tells the service whether the settings ask for one decimal place. saved
    // receives the member and total that the receipt prints.
    const OpResult r = CountCardService(m_ctx.db).recharge(m_member.vipId, m_list, m_ctx.session.CurUserName,
                                                           m_ctx.settings.decimalPoints == 1, &saved);
    // On failure the message is shown and the dialog stays open with its lines, so they can be
    // corrected and saved again.
    if (!r.ok) {
        m_ctx.prompter.show(this, r);
        return;
    }
    // Signals that this member changed, before the receipt is printed and the dialog closes.
    emit m_ctx.changes.memberChanged(m_member.vipId);
    printSavedReceipt(m_ctx, this, QStringLiteral("jccz.txt"), QStringLiteral("充值日期:"),
                      CountCardService::receiptBody(saved.member.vipNo, saved.member.name, m_list, saved.total), m_ctx.now());
    accept();
}
