/*
 * Asks for one count-service line: service code, count, amount paid and points factor, with the
 * cashier and date filled in on every show. newLine and changeLine both go through run, which
 * refreshes the service list, sets up the boxes and runs the dialog modally. accept builds the
 * line through CountCardService::makeLine and closes only when that succeeds; run then copies
 * m_made into the caller's line. changeLine locks the code to the line being changed through
 * m_kept, and run clears m_kept after exec returns.
 */
#include "CountLineDialog.h"

#include "common/Buttons.h"
#include "common/DateBox.h"
#include "common/LookupCombo.h"
#include "common/NumberEdit.h"
#include "common/RefusedKeys.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

#include <type_traits>

CountLineDialog::CountLineDialog(UiContext &ctx, QWidget *parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("frm_vipjc"));
    setWindowTitle(QStringLiteral("计次服务项目"));
    auto *v = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Each box is named and put in its row; the ones the operator does not fill take no focus.
    const auto row = [&](auto *box, const char *name, const QString &caption, bool shownOnly = false) {
        box->setObjectName(QString::fromLatin1(name));
        if constexpr (std::is_base_of_v<QLineEdit, std::remove_pointer_t<decltype(box)>>)
            box->setReadOnly(shownOnly);
        if (shownOnly) {
            box->setFocusPolicy(Qt::NoFocus);
        }
        form->addRow(caption, box);
        return box;
    };
    m_code = row(new LookupCombo(this), "cx_pluno", QStringLiteral("服务编码"));
    m_name = row(new QLineEdit(this), "ed_pluname", QStringLiteral("服务名称"), true);
    m_count = row(new QSpinBox(this), "ed_num", QStringLiteral("可用次数"));
    // 0 can be typed, and is refused on accepting: the count may not be left empty.
    m_count->setRange(0, 99'999);
    m_count->setValue(1);
    explainRefusedKeys(m_count, wholeNumberRule(QStringLiteral("可用次数"), 0, 99'999));
    m_amount = row(new NumberEdit(this, 2, false), "ed_amt", QStringLiteral("交费金额"));
    m_amount->setMoney(Money());
    m_cashier = row(new QLineEdit(this), "ed_lrpsn", QStringLiteral("收费人员"), true);
    m_date = row(new DateBox(this), "ed_docdat", QStringLiteral("交费日期"), true);
    m_factor = row(new NumberEdit(this, 2, false), "ed_jfxs", QStringLiteral("积分系数"));
    m_factor->setNumber(1);
    auto *hint = new QLabel(QStringLiteral("例如：1表示一元积一分"), this);
    hint->setStyleSheet(QStringLiteral("color: #6b7785;"));
    form->addRow(QString(), hint);
    v->addLayout(form);
    auto *ok = dialogButton(QStringLiteral("添    加"), QStringLiteral("btn_ok"), this);
    auto *cancel = dialogButton(QStringLiteral("取    消"), QStringLiteral("btn_cancel"), this);
    v->addLayout(buttonRow({ok, cancel}));
    connect(ok, &QPushButton::clicked, this, &CountLineDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_code, &QComboBox::currentIndexChanged, this,
            [this] { m_name->setText(m_code->currentField(QStringLiteral("PLUNAME")).toString()); });
    setMinimumWidth(420);
}

void CountLineDialog::showEvent(QShowEvent *event)
{
    // Filled here, not in the constructor, so every opening shows the current user and today's
    // date.
    m_cashier->setText(m_ctx.session.CurUserName);
    m_date->setDate(m_ctx.now().date());
    QDialog::showEvent(event);
}

bool CountLineDialog::run(CountLine *line)
{
    // The services as they are now: one added since the last line is offered.
    const QVariant code = m_kept ? QVariant(m_kept->code) : m_code->value();
    m_code->setSource(CountCardService(m_ctx.db).services(),
                      {GridColumn::text(QStringLiteral("编码"), QStringLiteral("PLUNO")),
                       GridColumn::text(QStringLiteral("名称"), QStringLiteral("PLUNAME"))},
                      QStringLiteral("PLUNO"), QStringLiteral("PLUNO"));
    m_code->setValue(code);
    m_name->setText(m_kept ? m_kept->name : m_code->currentField(QStringLiteral("PLUNAME")).toString());
    m_code->setEnabled(!m_kept);
    // The factor carried over, shown with its two decimals.
    if (const std::optional<Money> factor = m_factor->money())
        m_factor->setMoney(*factor);
    (m_kept ? static_cast<QWidget *>(m_count) : m_code)->setFocus();
    const bool accepted = exec() == QDialog::Accepted;
    if (accepted)
        *line = m_made;
    // m_kept points at a local copy in changeLine, so it is cleared before that copy goes out of
    // scope.
    m_kept = nullptr;
    return accepted;
}

bool CountLineDialog::newLine(CountLine *line)
{
    m_kept = nullptr;
    if (!run(line))
        return false;
    // Only after a line is added are the code, name, count and amount reset for the next one; the
    // factor is kept. After a cancel, the boxes keep what was typed.
    m_code->setCurrentIndex(-1);
    m_name->clear();
    m_count->setValue(1);
    m_amount->setMoney(Money());
    return true;
}

bool CountLineDialog::changeLine(CountLine *line)
{
    // Copied first because run writes the result into *line. m_kept points at this copy, which
    // lives until run returns.
    const CountLine kept = *line;
    m_kept = &kept;
    m_count->setValue(kept.count);
    m_amount->setMoney(kept.amount);
    return run(line);
}

void CountLineDialog::refuse(const QString &message, QWidget *field)
{
    m_ctx.prompter.information(this, message);
    field->setFocus();
}

void CountLineDialog::accept()
{
    const std::optional<Money> amount = m_amount->money();
    const std::optional<double> factor = m_factor->number();
    // Only the amount is checked here. An unreadable factor is passed as 0 and left for makeLine
    // to judge.
    if (!amount)
        return refuse(QStringLiteral("请录入正确的交费金额"), m_amount);
    const CountCardService::Entry entry{m_kept ? m_kept->code : m_code->currentText(), m_count->value(), *amount,
                                        factor.value_or(0)};
    const OpResult r = CountCardService(m_ctx.db).makeLine(entry, &m_made, m_kept);
    if (!r.ok) {
        QWidget *field = m_factor;
        // The empty-count message sends focus to the count and one starting with 服务项目 to the code.
        // Any other refusal lands on the factor box.
        if (r.message == u"充值次数不允许为空")
            field = m_count;
        else if (r.message.startsWith(QStringLiteral("服务项目")))
            field = m_code;
        return refuse(r.message, field);
    }
    // Reached only after makeLine succeeds, so m_made holds the built line when run copies it out.
    QDialog::accept();
}
