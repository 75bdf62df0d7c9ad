/*
 * Edits one product or service record. collect copies the category choice, the commission radios
 * and the initials into DPTNAME, TCFS and PYJM. Each time a record is started, looked up or
 * loaded, applyServiceRule greys out the stock and purchase boxes that a service or a stored
 * product may not change. The lowest discount is checked when focus leaves its box and again in
 * validate before a save.
 */
#include "ProductDialog.h"

#include "PinyinBox.h"
#include "catalogue/CatalogueService.h"
#include "common/LookupCombo.h"
#include "common/NumberEdit.h"

#include <QAction>
#include <QButtonGroup>
#include <QFocusEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QRadioButton>
#include <functional>

namespace {

// Both texts are shown on the radios and also stored in TCFS, so recordLoaded compares the stored
// text with RatioMode to pick the mode.
const QString RatioMode = QStringLiteral("提成按比例");
const QString AmountMode = QStringLiteral("提成按金额");

// Runs a check when the keyboard or the mouse takes the focus out of a box (not when a message
// box or another window takes it).
class LeaveWatcher : public QObject
{
public:
    // Parented to the watched box, so the watcher is destroyed together with it.
    LeaveWatcher(QWidget *box, std::function<void()> onLeave) : QObject(box), m_onLeave(std::move(onLeave))
    {
        box->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusOut) {
            const Qt::FocusReason r = static_cast<QFocusEvent *>(event)->reason();
            // Active-window and popup focus changes are left out, so the notice opened by
            // checkLowestDiscount does not start the check again when it takes the focus.
            if (r == Qt::TabFocusReason || r == Qt::BacktabFocusReason || r == Qt::MouseFocusReason
                || r == Qt::ShortcutFocusReason || r == Qt::OtherFocusReason)
                m_onLeave();
        }
        // The event is passed on and never swallowed, so focus moves on as usual even when the
        // check fails.
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_onLeave;
};

// The currency sign shown in front of a commission that is an amount.
QIcon yuanIcon(const QWidget *box)
{
    // The sign is square and one font line high. The pixmap is sized in device pixels and then
    // given the ratio, so a height of 16 at ratio 2 gives 32 by 32 pixels drawn as 16 by 16.
    const int side = box->fontMetrics().height();
    QPixmap pm(side * box->devicePixelRatio(), side * box->devicePixelRatio());
    pm.setDevicePixelRatio(box->devicePixelRatio());
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setFont(box->font());
    // Drawn in the box's own text colour, so the sign matches the digits typed next to it.
    p.setPen(box->palette().text().color());
    p.drawText(QRect(0, 0, side, side), Qt::AlignCenter, QStringLiteral("￥"));
    return QIcon(pm);
}

}

ProductDialog::ProductDialog(UiContext &ctx, QWidget *parent)
    : RecordDialog(ctx, CatalogueService(ctx.db).productStore(),
                   {QStringLiteral("商品资料"), QStringLiteral("商品资料【新增】"), QStringLiteral("商品资料【编辑】"),
                    QStringLiteral("商品资料【编辑】"), QStringLiteral("商品资料名称不能为空！")},
                   parent)
{
    setObjectName(QStringLiteral("frm_basplu"));
    setWindowTitle(QStringLiteral("商品资料"));

    // Chosen before the code, so that a new service starts with its stock boxes closed.
    m_category = new LookupCombo(this);
    m_category->setObjectName(QStringLiteral("cx_dept"));
    m_category->setSource(CatalogueService(ctx.db).categories(),
                          {GridColumn::text(QStringLiteral("编码"), QStringLiteral("DPTNO")).withWidth(60),
                           GridColumn::text(QStringLiteral("类别名称"), QStringLiteral("DPTNAME"))},
                          QStringLiteral("DPTNAME"), QStringLiteral("DPTNAME"), true);
    form()->addRow(QStringLiteral("类别编码"), m_category);

    setCodeBox(QStringLiteral("商品编码"), QStringLiteral("cx_pluno"));
    QLineEdit *name = addText(QStringLiteral("商品名称"), QStringLiteral("cx_pluname"), QStringLiteral("PLUNAME"));
    setNameField(name, QStringLiteral("PLUNAME"));
    addMoney(QStringLiteral("预设单价"), QStringLiteral("cx_slprc"), QStringLiteral("SLPRC"));
    m_purchasePrice = addMoney(QStringLiteral("进货单价"), QStringLiteral("cx_csprc"), QStringLiteral("CSPRC"));
    m_purchaseDiscount = addNumber(QStringLiteral("进货折扣"), QStringLiteral("cx_jhzk"), QStringLiteral("JHZK"), 2);
    m_purchaseDiscount->setLimit(NumberEdit::RateLimit);
    m_stock = addNumber(QStringLiteral("商品数量"), QStringLiteral("cx_kcqty"), QStringLiteral("KCQTY"), -1);
    m_stock->setLimit(NumberEdit::QuantityLimit);
    m_lowestDiscount = addNumber(QStringLiteral("最低折扣"), QStringLiteral("cx_zdzk"), QStringLiteral("ZDZK"), 2);
    m_lowestDiscount->setLimit(NumberEdit::RateLimit);
    addNumber(QStringLiteral("积分系数"), QStringLiteral("cx_viprat"), QStringLiteral("VIPRAT"), -1);
    m_stockLimit = addNumber(QStringLiteral("库存下限"), QStringLiteral("cx_kctx"), QStringLiteral("KCTX"), -1);
    m_stockLimit->setLimit(NumberEdit::QuantityLimit);
    addNumber(QStringLiteral("兑换积分"), QStringLiteral("cx_dhjf"), QStringLiteral("DHJF"), -1);

    auto *modes = new QWidget(this);
    modes->setObjectName(QStringLiteral("cx_tcfs"));
    auto *modesLayout = new QHBoxLayout(modes);
    modesLayout->setContentsMargins(0, 0, 0, 0);
    m_commissionMode = new QButtonGroup(modes);
    for (const QString &caption : {RatioMode, AmountMode}) {
        auto *radio = new QRadioButton(caption, modes);
        // The id is the number of buttons already added: the ratio radio gets 0 and the name
        // cx_tcfs0, and the amount radio gets 1 and cx_tcfs1.
        radio->setObjectName(QStringLiteral("cx_tcfs%1").arg(m_commissionMode->buttons().size()));
        m_commissionMode->addButton(radio, int(m_commissionMode->buttons().size()));
        modesLayout->addWidget(radio);
    }
    modesLayout->addStretch(1);
    addRow(QStringLiteral("提成方式"), modes);
    m_commission = addNumber(QStringLiteral("提成比例"), QStringLiteral("cx_tcamt"), QStringLiteral("TCAMT"), 2);
    m_commissionLabel = qobject_cast<QLabel *>(form()->labelForField(m_commission));
    m_yuanSign = m_commission->addAction(yuanIcon(m_commission), QLineEdit::LeadingPosition);
    // idToggled also fires for the radio that is turned off; only the radio turned on sets the
    // mode.
    connect(m_commissionMode, &QButtonGroup::idToggled, this, [this](int id, bool on) {
        if (on)
            setCommissionMode(id);
    });
    // Starts in ratio mode, so one radio is checked from the start and the label and sign match
    // it.
    setCommissionMode(0);

    m_initials = initialsBox(name, PinyinTable::Products, this);
    addRow(QStringLiteral("拼音简码"), m_initials);

    new LeaveWatcher(m_lowestDiscount, [this] { checkLowestDiscount(); });
}

int ProductDialog::commissionMode() const
{
    // Gives -1 only if no radio is checked.
    return m_commissionMode->checkedId();
}

void ProductDialog::setCommissionMode(int index)
{
    // Checking the button emits idToggled, which calls this method again. That second call finds
    // the button already checked and skips this step, so there is no loop. An index with no button
    // also skips this step.
    if (QAbstractButton *b = m_commissionMode->button(index); b && !b->isChecked())
        b->setChecked(true);
    // Any index other than 0 shows the amount caption, but the yuan sign appears only for 1.
    m_commissionLabel->setText(index == 0 ? QStringLiteral("提成比例") : QStringLiteral("提成金额"));
    m_yuanSign->setVisible(index == 1);
}

bool ProductDialog::serviceChosen() const
{
    return CatalogueService::isServiceCategory(m_category->currentText());
}

void ProductDialog::applyServiceRule(bool service, bool stored)
{
    // Stock can be typed only for a new product that is not a service. The purchase boxes and the
    // stock limit stay open for every non-service product. A service has all four boxes greyed
    // out, whether new or stored.
    m_stock->setEnabled(!service && !stored);
    for (QWidget *box : {static_cast<QWidget *>(m_purchasePrice), static_cast<QWidget *>(m_purchaseDiscount),
                         static_cast<QWidget *>(m_stockLimit)})
        box->setEnabled(!service);
}

void ProductDialog::beforeLookup()
{
    // Uses the category that is currently chosen, which carries over from the previous entry.
    applyServiceRule(serviceChosen(), false);
}

void ProductDialog::newRecordStarted()
{
    applyServiceRule(serviceChosen(), false);
}

void ProductDialog::recordLoaded()
{
    m_category->setValue(record().value(QStringLiteral("DPTNAME")));
    // TCFS is trimmed before the comparison; any other text, an empty one included, selects the
    // amount mode.
    const bool byRatio = record().text(QStringLiteral("TCFS")).trimmed() == RatioMode;
    setCommissionMode(byRatio ? 0 : 1);
    applyServiceRule(serviceChosen(), true);
}

bool ProductDialog::checkLowestDiscount()
{
    const auto v = m_lowestDiscount->number();
    // An empty box passes, and so do 0 and 1 themselves. For example, 0.85 passes, while 1.2 or
    // -0.1 brings up the notice.
    if (!v || (*v >= 0 && *v <= 1))
        return true;
    ctx().prompter.notice(this, QStringLiteral("超出打折范围"));
    // Focus goes back to the box with its text selected, so the value can be retyped at once.
    m_lowestDiscount->setFocus();
    m_lowestDiscount->selectAll();
    return false;
}

bool ProductDialog::validate()
{
    // A lowest rate above 1 would raise prices at the counter; it is never stored.
    return checkLowestDiscount();
}

void ProductDialog::collect(Record &r)
{
    // A category that no longer exists shows as nothing chosen; the product keeps its name then.
    if (m_category->currentIndex() >= 0)
        r.setValue(QStringLiteral("DPTNAME"), m_category->currentText());
    // Stored as the caption text, not as the index, to match the comparison in recordLoaded.
    r.setValue(QStringLiteral("TCFS"), commissionMode() == 0 ? RatioMode : AmountMode);
    r.setValue(QStringLiteral("PYJM"), m_initials->text());
    // A stored product's KCQTY is copied back from the loaded record, so whatever the stock box
    // holds is never saved for it.
    if (!record().isNew())
        r.setValue(QStringLiteral("KCQTY"), record().value(QStringLiteral("KCQTY")));
}
