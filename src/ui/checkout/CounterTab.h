#pragma once

#include "checkout/Counter.h"
#include "common/UiContext.h"

#include <QWidget>
#include <optional>

class DataGrid;
class MemberPickDialog;
class PendingOrdersDialog;
class QLabel;
class QLineEdit;
class SaleDialog;
class Workspace;

// Tab "顾客消费": the member on the counter, the member's sales, and the keys F2 to F8 that start
// everything at the counter.
class CounterTab : public QWidget
{
    Q_OBJECT
public:
    CounterTab(UiContext &ctx, Workspace &workspace, QWidget *parent = nullptr);

    const CounterMember &member() const { return m_member; }
    qlonglong CurVipId() const { return m_curVipId; }
    QLineEdit *searchBox() const { return m_search; }
    DataGrid *salesGrid() const { return m_sales; }
    DataGrid *linesGrid() const { return m_lines; }
    QLabel *pointsLabel() const { return m_points; }
    // The sale dialog held between sales (a cancelled sale keeps it); null when none.
    SaleDialog *heldSale() const { return m_sale; }

    // byEnter: typed and Enter pressed in the box (a failed lookup then empties it).
    void lookup(bool byEnter = false);
    void ClearVipInfo();
    void clearCounter();
    void LoadVipSales();
    void addMember();
    void startSale();
    // 退货(F9) and 重印小票(F10) on the member's selected sale, or a sale picked by number.
    void startReturn();
    void reprint();
    // 账户明细(F11): the member's account history.
    void accountHistory();
    // F6: the member's prepaid counts used; F7: points for goods; F8: a parked order paid.
    void useCounts();
    void exchangePoints();
    void retrieveOrder();

private:
    void showMember(const CounterMember &m);
    void updateMemberCommands();
    bool passwordGate();
    // "请先选择会员" when the counter is empty.
    bool memberRequired();
    // After an operation that ended well: the counter is cleared when the setting says so,
    // otherwise the member is read again; then the sales, and the cursor in the card box.
    void finishOperation();
    // A member changed elsewhere is read again, so that a sale never uses a stale balance.
    void memberChanged(qlonglong vipId);
    void forgetSale();
    // The counter's window active again and the cursor in the card box.
    void backToCard();
    std::optional<QString> chosenSale();

    UiContext &m_ctx;
    Workspace &m_workspace;
    CounterMember m_member;
    qlonglong m_curVipId = 0;
    QLineEdit *m_search;
    QLineEdit *m_panel[13];
    QLabel *m_points;
    DataGrid *m_sales;
    DataGrid *m_lines;
    QWidget *m_queryButton;
    MemberPickDialog *m_pick = nullptr;
    SaleDialog *m_sale = nullptr;
    PendingOrdersDialog *m_orders = nullptr;
};
