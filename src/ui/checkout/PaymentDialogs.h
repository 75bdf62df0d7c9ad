#pragma once

#include "checkout/Payment.h"

#include <QDialog>
#include <optional>

class NumberEdit;
class Prompter;
class QCheckBox;
class QLabel;
class QPushButton;

// frm_fk: a payment split over stored value, cash, bank card and voucher. Its owner makes it
// once and runs it for every combined payment.
class CombinedPaymentDialog : public QDialog
{
    Q_OBJECT
public:
    explicit CombinedPaymentDialog(Prompter &prompter, QWidget *parent = nullptr);

    // Opens with the card paying what it can and cash the rest; the four amounts once they
    // match the total, nothing when cancelled.
    std::optional<PaySplit> pay(Money balance, Money total);

private:
    struct Row
    {
        QCheckBox *tick;
        NumberEdit *amount;
    };
    Row addRow(const QString &caption, const QString &tickName, const QString &amountName);
    void prepare(Money balance, Money total);
    void confirm();

    Prompter &m_prompter;
    QLabel *m_total;
    QPushButton *m_ok;
    Row m_storedValue;
    Row m_cash;
    Row m_creditCard;
    Row m_voucher;
    Money m_balance;
    Money m_due;
    PaySplit m_split;
};

// frm_fk1: cash or a voucher for the whole amount due; shows the change or the gain, then the
// next key closes it. Made fresh for every payment.
class SinglePaymentDialog : public QDialog
{
    Q_OBJECT
public:
    enum class Mode { Cash, Voucher };
    SinglePaymentDialog(Prompter &prompter, Mode mode, Money due, QWidget *parent = nullptr);

    // The amount tendered once it covers the amount due; nothing when closed before that.
    static std::optional<Money> ask(Prompter &prompter, Mode mode, Money due, QWidget *parent = nullptr);
    Money tendered() const { return m_tendered; }

private:
    void check();
    Prompter &m_prompter;
    Money m_due;
    Money m_tendered;
    bool m_checked = false;
    NumberEdit *m_amount;
    NumberEdit *m_result;
};

// Takes the payment of a sale the chosen way: refuses stored value the card cannot cover, opens
// the window the way needs. Nothing when the payment was refused or cancelled; the refusal has
// then been shown.
std::optional<Payment> takePayment(Prompter &prompter, CombinedPaymentDialog &combined, PayWay way, Money balance,
                                   Money total, QWidget *parent);
