/*
 * Builds the windows that take a sale's payment. takePayment routes by PayWay: stored value is
 * checked against the balance and needs no window, a credit card takes the total as it is, cash
 * and voucher each open a fresh SinglePaymentDialog, and a combined payment reuses the caller's
 * CombinedPaymentDialog. The combined window's pay resets its rows from CombinedOpening::forSale
 * and then runs modal. Its confirm reads all four rows, lets Payment::checkCombined judge the
 * split, and only then stores it in m_split for pay to return. The single window works in two
 * steps: Enter checks the amount and shows the difference, then the next key accepts.
 */
#include "PaymentDialogs.h"

#include "EntryFields.h"
#include "common/Buttons.h"
#include "common/NumberEdit.h"
#include "common/Prompter.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// Every amount box in both windows is made here, so they all share the same width and each can be
// found by its object name.
NumberEdit *amountEdit(const QString &name, QWidget *parent)
{
    auto *e = new NumberEdit(parent, -1, false);
    e->setObjectName(name);
    e->setMinimumWidth(160);
    return e;
}

// Shown for any amount box whose text does not read as money.
const QString BadAmount = QStringLiteral("请录入正确的金额");

}

CombinedPaymentDialog::CombinedPaymentDialog(Prompter &prompter, QWidget *parent)
    : QDialog(parent), m_prompter(prompter)
{
    setObjectName(QStringLiteral("frm_fk"));
    setWindowTitle(QStringLiteral("付款窗口"));
    auto *v = new QVBoxLayout(this);
    v->setSpacing(12);
    // Starts at zero. prepare writes the real total each time the reused window is opened.
    m_total = totalLabel(Money(), 20, this);
    v->addWidget(m_total);
    auto *rows = new QGridLayout;
    rows->setHorizontalSpacing(12);
    rows->setVerticalSpacing(8);
    v->addLayout(rows);
    // Rows are built and laid out in this order. confirm lists them again in the same order, so
    // the first unreadable box, counted from stored value down to voucher, is the one reported.
    m_storedValue = addRow(QStringLiteral("储值卡结账"), QStringLiteral("cx_czk"), QStringLiteral("cx_czk1"));
    m_cash = addRow(QStringLiteral("现金结账"), QStringLiteral("cx_xj"), QStringLiteral("cx_xj1"));
    m_creditCard = addRow(QStringLiteral("信用卡结账"), QStringLiteral("cx_xyk"), QStringLiteral("cx_xyk1"));
    m_voucher = addRow(QStringLiteral("代用券结账"), QStringLiteral("cx_lq"), QStringLiteral("cx_lq1"));
    int r = 0;
    for (const Row &row : {m_storedValue, m_cash, m_creditCard, m_voucher}) {
        rows->addWidget(row.tick, r, 0);
        rows->addWidget(row.amount, r, 1);
        ++r;
    }
    rows->setColumnStretch(1, 1);
    m_ok = dialogButton(QStringLiteral("确    定"), QStringLiteral("btn_ok"), this);
    auto *cancel = dialogButton(QStringLiteral("取    消"), QStringLiteral("btn_cancel"), this);
    v->addLayout(buttonRow({m_ok, cancel}));
    connect(m_ok, &QPushButton::clicked, this, &CombinedPaymentDialog::confirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    setMinimumWidth(380);
}

CombinedPaymentDialog::Row CombinedPaymentDialog::addRow(const QString &caption, const QString &tickName,
                                                         const QString &amountName)
{
    // Both widgets are parented to the dialog. The lambda below copies the Row, which holds only
    // the two pointers, so they stay valid for as long as the dialog lives.
    Row row{new QCheckBox(caption, this), amountEdit(amountName, this)};
    row.tick->setObjectName(tickName);
    connect(row.tick, &QCheckBox::toggled, this, [row](bool on) {
        row.amount->setEnabled(on);
        // confirm reads every box, ticked or not. Zeroing an unticked box keeps it from adding a
        // stale amount to the split.
        if (!on)
            row.amount->setText(Money().toExactString());
    });
    return row;
}

// The window is reused, so every row is reset here. Without this the previous sale's ticks and
// amounts would show again. The balance and the amount due are kept for confirm's check.
void CombinedPaymentDialog::prepare(Money balance, Money total)
{
    m_balance = balance;
    m_due = total;
    m_total->setText(totalText(total));
    const CombinedOpening o = CombinedOpening::forSale(balance, total);
    // The enabled state is set directly because setChecked emits toggled only when the state
    // changes. A tick that already had the new state would otherwise keep its box's old enabled
    // state. The text is written last, so it overrides the zero the toggle handler writes.
    auto set = [](const Row &row, bool ticked, Money amount) {
        row.tick->setChecked(ticked);
        row.amount->setEnabled(ticked);
        row.amount->setText(amount.toExactString());
    };
    set(m_storedValue, o.storedValueTicked, o.amounts.storedValue);
    set(m_cash, o.cashTicked, o.amounts.cash);
    set(m_creditCard, false, Money());
    set(m_voucher, false, Money());
    // Whether stored value may be changed at all comes from CombinedOpening, apart from whether it
    // starts ticked.
    m_storedValue.tick->setEnabled(o.storedValueAllowed);
    // The proposed split is what is paid most often: one Enter takes it.
    m_ok->setFocus();
}

std::optional<PaySplit> CombinedPaymentDialog::pay(Money balance, Money total)
{
    prepare(balance, total);
    // m_split is read only after an accept, and only confirm accepts after every check passes. A
    // cancel never returns a split from an earlier sale.
    if (exec() != QDialog::Accepted)
        return std::nullopt;
    return m_split;
}

void CombinedPaymentDialog::confirm()
{
    PaySplit split;
    const std::pair<const Row *, Money *> parts[] = {{&m_storedValue, &split.storedValue},
                                                     {&m_cash, &split.cash},
                                                     {&m_creditCard, &split.creditCard},
                                                     {&m_voucher, &split.voucher}};
    for (const auto &[row, amount] : parts) {
        const auto m = row->amount->money();
        // Each box must read as money. The first one that does not stops the confirm and is handed
        // to refused.
        if (refused(m_prompter, m ? OpResult::success() : OpResult::failure(BadAmount), row->amount))
            return;
        *amount = *m;
    }
    // The parts are judged together against the card balance and the amount due. A refusal is
    // shown and the window stays open for correction.
    if (const OpResult r = Payment::checkCombined(split, m_balance, m_due); !r) {
        m_prompter.show(this, r);
        return;
    }
    m_split = split;
    accept();
}

SinglePaymentDialog::SinglePaymentDialog(Prompter &prompter, Mode mode, Money due, QWidget *parent)
    : QDialog(parent), m_prompter(prompter), m_due(due)
{
    setObjectName(QStringLiteral("frm_fk1"));
    setWindowTitle(QStringLiteral("付款窗体"));
    // The mode changes only the two captions. The check and the result are the same for cash and
    // voucher.
    const bool cash = mode == Mode::Cash;
    auto *v = new QVBoxLayout(this);
    v->setSpacing(14);
    v->addWidget(totalLabel(due, 30, this));
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(10);
    auto *modeLabel = new QLabel(cash ? QStringLiteral("现金") : QStringLiteral("礼券"), this);
    modeLabel->setObjectName(QStringLiteral("lbl_mode"));
    auto *resultLabel = new QLabel(cash ? QStringLiteral("找零") : QStringLiteral("益收"), this);
    resultLabel->setObjectName(QStringLiteral("lbl_result"));
    m_amount = amountEdit(QStringLiteral("cxCurrencyEdit1"), this);
    m_result = amountEdit(QStringLiteral("cxCurrencyEdit2"), this);
    // The result box cannot take focus until check succeeds, so neither Tab nor a click can reach
    // the accepting key hook before a result exists.
    m_result->setReadOnly(true);
    m_result->setFocusPolicy(Qt::NoFocus);
    for (NumberEdit *e : {m_amount, m_result}) {
        e->setStyleSheet(QStringLiteral("font-size: 20px;"));
        e->setText(Money().toExactString());
    }
    for (QLabel *l : {modeLabel, resultLabel})
        l->setStyleSheet(QStringLiteral("font-size: 18px;"));
    grid->addWidget(modeLabel, 0, 0);
    grid->addWidget(m_amount, 0, 1);
    grid->addWidget(resultLabel, 1, 0);
    grid->addWidget(m_result, 1, 1);
    grid->setColumnStretch(1, 1);
    v->addLayout(grid);
    onEnter(m_amount, [this] { check(); });
    // Once the result is shown, whatever key comes next takes the payment.
    hookKeys(m_result, [this](const QKeyEvent &k) {
        const bool modifierOnly = k.key() == Qt::Key_Shift || k.key() == Qt::Key_Control || k.key() == Qt::Key_Alt
                                  || k.key() == Qt::Key_Meta;
        // Before check has passed, every key falls through. Modifier keys and auto-repeats are
        // ignored, so a held Enter that ran check does not also close the window through its
        // repeats.
        if (!m_checked || modifierOnly || k.isAutoRepeat())
            return false;
        accept();
        return true;
    });
    m_amount->setFocus();
    m_amount->selectAll();
    setMinimumWidth(360);
}

// checkTendered judges the amount against the amount due. On refusal nothing changes and the box
// keeps focus. Example: due 85.00 and tendered 100.00 shows 15.00.
void SinglePaymentDialog::check()
{
    const auto tendered = m_amount->money();
    if (refused(m_prompter, tendered ? Payment::checkTendered(*tendered, m_due) : OpResult::failure(BadAmount),
                m_amount))
        return;
    m_tendered = *tendered;
    m_checked = true;
    m_result->setText((m_tendered - m_due).toExactString());
    // The amount box is locked so the value shown is the one that will be returned.
    m_amount->setEnabled(false);
    m_result->setFocusPolicy(Qt::StrongFocus);
    m_result->setFocus();
}

std::optional<Money> SinglePaymentDialog::ask(Prompter &prompter, Mode mode, Money due, QWidget *parent)
{
    // A fresh dialog per payment. tendered() is read only after an accept, which only the key hook
    // gives, and only once m_checked is set.
    SinglePaymentDialog d(prompter, mode, due, parent);
    if (d.exec() != QDialog::Accepted)
        return std::nullopt;
    return d.tendered();
}

std::optional<Payment> takePayment(Prompter &prompter, CombinedPaymentDialog &combined, PayWay way, Money balance,
                                   Money total, QWidget *parent)
{
    switch (way) {
    case PayWay::StoredValue:
        if (const OpResult r = Payment::checkStoredValue(balance, total); !r) {
            prompter.show(parent, r);
            return std::nullopt;
        }
        return Payment::byStoredValue(total);
    case PayWay::Cash:
        if (const auto tendered = SinglePaymentDialog::ask(prompter, SinglePaymentDialog::Mode::Cash, total, parent))
            return Payment::byCash(total, *tendered);
        return std::nullopt;
    case PayWay::CreditCard:
        // A credit card takes the total with no window and no check.
        return Payment::byCreditCard(total);
    case PayWay::Voucher:
        if (const auto value = SinglePaymentDialog::ask(prompter, SinglePaymentDialog::Mode::Voucher, total, parent))
            return Payment::byVoucher(total, *value);
        return std::nullopt;
    case PayWay::Combined:
        if (const auto split = combined.pay(balance, total))
            return Payment::combined(*split);
        return std::nullopt;
    }
    // Reached only for a PayWay value outside the named cases.
    return std::nullopt;
}
