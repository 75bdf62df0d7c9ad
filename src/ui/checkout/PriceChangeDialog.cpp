/*
 * Edits either the discount rate or the discounted unit price of one cart line. The line's code,
 * name, rate and price are shown read-only, and two editable boxes start with the current rate and
 * price. The event filter on both boxes disables the other box at the first editing key. confirm
 * sends whichever box is still enabled to Cart::changeRate or Cart::changePrice, keyed by the
 * line's pluid and sno. If neither box was edited, both stay enabled and confirm takes the rate
 * path.
 */
#include "PriceChangeDialog.h"

#include "checkout/Cart.h"
#include "common/Buttons.h"
#include "common/NumberEdit.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>

PriceChangeDialog::PriceChangeDialog(UiContext &ctx, Cart &cart, const Line &line, QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_cart(cart), m_line(line)
{
    setObjectName(QStringLiteral("frm_xgprc"));
    setWindowTitle(QStringLiteral("修改单价\\打折率"));
    auto *v = new QVBoxLayout(this);
    auto *info = new QGroupBox(QStringLiteral("商品信息"), this);
    auto *form = new QFormLayout(info);
    const auto shown = [&](const QString &text) {
        auto *e = new QLineEdit(text, info);
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        return e;
    };
    form->addRow(QStringLiteral("商品编码"), shown(line.code));
    form->addRow(QStringLiteral("商品名称"), shown(line.name));
    // The rate is passed through Money only to show it with two decimals.
    form->addRow(QStringLiteral("打折比率"), shown(Money::fromDouble(line.rate).toString(2)));
    form->addRow(QStringLiteral("原折后价"), shown(line.price.toString(2)));
    v->addWidget(info);
    auto *edits = new QFormLayout;
    m_rate = new NumberEdit(this, 2, false);
    m_rate->setLimit(NumberEdit::RateLimit);
    m_rate->setObjectName(QStringLiteral("ed_newrate"));
    m_rate->setNumber(line.rate);
    m_price = new NumberEdit(this, 2, false);
    m_price->setObjectName(QStringLiteral("ed_newprice"));
    m_price->setMoney(line.price);
    edits->addRow(QStringLiteral("新折扣率"), m_rate);
    edits->addRow(QStringLiteral("新折后价"), m_price);
    v->addLayout(edits);
    auto *ok = dialogButton(QStringLiteral("确    定"), QStringLiteral("btn_ok"), this);
    auto *cancel = dialogButton(QStringLiteral("取    消"), QStringLiteral("btn_cancel"), this);
    v->addLayout(buttonRow({ok, cancel}));
    connect(ok, &QPushButton::clicked, this, &PriceChangeDialog::confirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The filter needs both box pointers, so it is installed only after both exist.
    m_rate->installEventFilter(this);
    m_price->installEventFilter(this);
    setMinimumWidth(360);
    m_rate->setFocus();
    m_rate->selectAll();
}

bool PriceChangeDialog::eventFilter(QObject *watched, QEvent *event)
{
    // Changing one box fixes the choice: the other one is switched off. Erasing is a change.
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Printable text, Backspace and Delete count as edits. Tab, arrows and Enter do not, so
        // moving between the boxes locks neither.
        const bool edits = (!key->text().isEmpty() && key->text()[0].isPrint()) || key->key() == Qt::Key_Backspace
                           || key->key() == Qt::Key_Delete;
        if (edits && watched == m_rate && m_price->isEnabled())
            m_price->setEnabled(false);
        else if (edits && watched == m_price && m_rate->isEnabled())
            m_rate->setEnabled(false);
    }
    // The filter only watches. Every event still goes on to the box.
    return QDialog::eventFilter(watched, event);
}

void PriceChangeDialog::confirm()
{
    // An emptied box would read as 0 and give the line away.
    const auto refuse = [this](NumberEdit *box, const QString &message) {
        m_ctx.prompter.information(this, message);
        box->setFocus();
        box->selectAll();
    };
    OpResult r;
    // Which box is enabled decides which change is made. The rate box is disabled only after an
    // edit in the price box.
    if (m_rate->isEnabled()) {
        if (m_rate->text().trimmed().isEmpty())
            return refuse(m_rate, QStringLiteral("请录入新折扣率"));
        const auto rate = m_rate->number();
        if (!rate)
            return refuse(m_rate, QStringLiteral("请录入正确的折扣率"));
        r = m_cart.changeRate(m_line.pluid, m_line.sno, *rate);
    } else {
        if (m_price->text().trimmed().isEmpty())
            return refuse(m_price, QStringLiteral("请录入新折后价"));
        const auto price = m_price->money();
        if (!price)
            return refuse(m_price, QStringLiteral("请录入正确的折后价"));
        r = m_cart.changePrice(m_line.pluid, m_line.sno, *price);
    }
    // The cart's refusal is shown and the dialog stays open for another value.
    if (!r.ok) {
        m_ctx.prompter.show(this, r);
        return;
    }
    accept();
}
