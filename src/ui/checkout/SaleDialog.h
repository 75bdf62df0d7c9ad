#pragma once

#include "CartLines.h"
#include "checkout/Cart.h"
#include "checkout/Counter.h"
#include "checkout/Payment.h"
#include "checkout/PendingOrders.h"
#include "checkout/SalePosting.h"
#include "common/UiContext.h"

#include <QDialog>

class DataGrid;
class NumberEdit;
class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class CombinedPaymentDialog;
class QAction;

// frm_sal: one sale. The header copies the member on the counter; products go into the cart from
// the quick list under the code box or from the picker; F4 takes the payment and posts the sale.
class SaleDialog : public QDialog
{
    Q_OBJECT
public:
    SaleDialog(UiContext &ctx, QWidget *parent = nullptr);

    // A new sale for the member on the counter (or a walk-in): header, number, empty cart.
    void startSale(const CounterMember &member);
    // A parked order of the member, back in the cart to be changed and paid under its number
    // and date. False (and nothing changed in the dialog) when it cannot be loaded.
    bool startRetrieved(const CounterMember &member, const QString &tradeNo);
    bool isRetrieved() const { return m_retrieved.has_value(); }

    Cart &cart() { return m_cart; }
    DataGrid *cartGrid() const { return m_cartGrid; }
    DataGrid *quickList() const { return m_quick; }
    QLineEdit *codeBox() const { return m_code; }
    QString tradeNo() const;

    void refreshCart();
    void addQuickItem();
    void openPicker();
    void deleteLine();
    void changePrice();
    void pay();
    // "挂单(F3)".
    void park();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void searchQuickList();
    QAction *command(const char *name, const QString &caption, int key, void (SaleDialog::*slot)());
    void openCommission(const CommissionItem &item);
    PayWay chosenWay() const;
    void showMember(const CounterMember &member);
    SaleHeader header(const QDateTime &date) const;

    UiContext &m_ctx;
    Cart m_cart;
    CounterMember m_member;
    QLineEdit *m_header[8];
    QLineEdit *m_date;
    QLineEdit *m_cashier;
    QLineEdit *m_number;
    QLineEdit *m_code;
    DataGrid *m_cartGrid;
    QGroupBox *m_quickGroup;
    DataGrid *m_quick;
    QSpinBox *m_quickQty;
    QButtonGroup *m_way;
    QCheckBox *m_combined;
    QPushButton *m_park;
    NumberEdit *m_total;
    QLabel *m_totalQty;
    QLabel *m_totalAmount;
    QLineEdit *m_remark;
    CombinedPaymentDialog *m_combinedWindow = nullptr;
    std::optional<PendingOrder> m_retrieved;
};
