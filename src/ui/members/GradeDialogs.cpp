/*
 * Two record editors built on RecordDialog: one for member grades and one for discount schemes.
 * Each constructor lays out fields bound to the store's columns. The overrides are RecordDialog's
 * hooks: initNewRecord fills defaults, recordLoaded and newRecordStarted lock or free the name,
 * and validate can stop a save. In the scheme dialog, collect writes the one unbound field back.
 */
#include "GradeDialogs.h"

#include "common/NumberEdit.h"
#include "members/GradeService.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

GradeDialog::GradeDialog(UiContext &ctx, QWidget *parent)
    : RecordDialog(ctx, GradeService(ctx.db).gradeStore(),
                   {QStringLiteral("会员卡等级"), QStringLiteral("会员卡等级【新增】"), QStringLiteral("会员卡等级【编辑】"),
                    QStringLiteral("会员卡等级【编辑】"), QStringLiteral("会员等级名称不能为空！")},
                   parent)
{
    setObjectName(QStringLiteral("frm_basvipdj"));
    setWindowTitle(QStringLiteral("会员卡等级设置"));
    setCodeBox(QStringLiteral("会员等级编码"), QStringLiteral("cx_deno"));
    m_name = addText(QStringLiteral("会员等级名称"), QStringLiteral("ed_djname"), QStringLiteral("DJNAME"));
    setNameField(m_name, QStringLiteral("DJNAME"));
    m_serviceRate = addNumber(QStringLiteral("服务类折扣率"), QStringLiteral("ed_fwzk"), QStringLiteral("FWZK"));
    m_serviceRate->setLimit(NumberEdit::RateLimit);
    addNumber(QStringLiteral("商品类折扣率"), QStringLiteral("ed_spzk"), QStringLiteral("SPZK"))->setLimit(NumberEdit::RateLimit);
    // The points range is two boxes in one form row, so each is bound to its column by hand
    // instead of through addNumber.
    auto *range = new QWidget(this);
    auto *h = new QHBoxLayout(range);
    h->setContentsMargins(0, 0, 0, 0);
    auto *from = new NumberEdit(range);
    from->setObjectName(QStringLiteral("ed_bjfqj"));
    auto *to = new NumberEdit(range);
    to->setObjectName(QStringLiteral("ed_ejfqj"));
    h->addWidget(from);
    h->addWidget(new QLabel(QStringLiteral("至"), range));
    h->addWidget(to);
    addRow(QStringLiteral("积分区间"), range);
    bind(from, QStringLiteral("BJFQJ"));
    bind(to, QStringLiteral("EJFQJ"));
    addMoney(QStringLiteral("初始金额"), QStringLiteral("ed_bamt"), QStringLiteral("BAMT"));
}

void GradeDialog::initNewRecord(Record &record)
{
    // A new grade starts without a discount.
    record.setValue(QStringLiteral("FWZK"), 1.0);
    record.setValue(QStringLiteral("SPZK"), 1.0);
}

void GradeDialog::recordLoaded()
{
    // Members refer to the grade by its name.
    m_name->setEnabled(!GradeService(ctx().db).gradeInUse(m_name->text()));
}

void GradeDialog::newRecordStarted()
{
    // Enables the name again, since a grade loaded before, if in use, may have disabled it.
    m_name->setEnabled(true);
}

bool GradeDialog::validate()
{
    // An empty box gives no number and passes. Only a typed service rate outside 0 to 1 is
    // refused: 0.85 passes, 1.2 is refused. The goods rate gets no such check here.
    const auto rate = m_serviceRate->number();
    if (rate && (*rate < 0 || *rate > 1)) {
        refuse(m_serviceRate, QStringLiteral("服务类折扣率必须在0到1之间"));
        return false;
    }
    return true;
}

SchemeDialog::SchemeDialog(UiContext &ctx, QWidget *parent)
    : RecordDialog(ctx, GradeService(ctx.db).schemeStore(),
                   {QStringLiteral("会员卡优惠方式"), QStringLiteral("会员卡优惠方式【新增】"),
                    QStringLiteral("会员卡优惠方式【编辑】"), QStringLiteral("会员卡优惠方式【编辑】"),
                    QStringLiteral("会员卡优惠方式名称不能为空！")},
                   parent)
{
    setObjectName(QStringLiteral("frm_basvipyh"));
    setWindowTitle(QStringLiteral("会员卡优惠设置"));
    setCodeBox(QStringLiteral("优惠方式编码"), QStringLiteral("cx_yhno"));
    m_name = addText(QStringLiteral("优惠方式名称"), QStringLiteral("ed_yhname"), QStringLiteral("YHNAME"));
    setNameField(m_name, QStringLiteral("YHNAME"));
    // The kind is not bound to a column: recordLoaded reads it from YHZL and collect writes the
    // current text back.
    m_kind = new QComboBox(this);
    m_kind->setObjectName(QStringLiteral("cbb_yhfs"));
    m_kind->addItems({QStringLiteral("存款优惠"), QStringLiteral("消费金额转现金")});
    addRow(QStringLiteral("优惠方式种类"), m_kind);
    m_ratio = addNumber(QStringLiteral("实际存款=所付金额 X "), QStringLiteral("ed_ckbl"), QStringLiteral("CKBL"));
    m_ratio->setLimit(NumberEdit::RatioLimit);
    m_spent = addMoney(QStringLiteral("累计消费"), QStringLiteral("ed_xfamt"), QStringLiteral("XFAMT"));
    m_cash = addMoney(QStringLiteral("转现金"), QStringLiteral("ed_zxamt"), QStringLiteral("ZXAMT"));
    // Calling showKind once here sets the visible rows before any record is loaded, since the
    // signal only fires on a change.
    connect(m_kind, &QComboBox::currentIndexChanged, this, &SchemeDialog::showKind);
    showKind();
}

void SchemeDialog::showKind()
{
    const bool deposit = m_kind->currentIndex() == 0;
    // The deposit kind (index 0) shows only the ratio; the other kind shows only the spent and
    // cash amounts.
    form()->setRowVisible(m_ratio, deposit);
    form()->setRowVisible(m_spent, !deposit);
    form()->setRowVisible(m_cash, !deposit);
}

void SchemeDialog::initNewRecord(Record &record)
{
    // A new scheme credits what is paid until a ratio is typed.
    record.setValue(QStringLiteral("CKBL"), 1.0);
}

void SchemeDialog::recordLoaded()
{
    // Only the exact text 存款优惠 selects the first kind. Any other stored text, empty included,
    // selects the second.
    m_kind->setCurrentIndex(record().text(QStringLiteral("YHZL")) == u"存款优惠" ? 0 : 1);
    m_name->setEnabled(!GradeService(ctx().db).schemeInUse(m_name->text()));
}

void SchemeDialog::newRecordStarted()
{
    m_name->setEnabled(true);
}

bool SchemeDialog::validate()
{
    const auto ratio = m_ratio->number();
    // The ratio is checked whatever the kind. When the kind is not deposit, the ratio row is
    // hidden, so the refusal points at the kind box instead.
    if (ratio && !GradeService::usableRatio(*ratio)) {
        refuse(m_kind->currentIndex() == 0 ? static_cast<QWidget *>(m_ratio) : m_kind,
               GradeService::unusableRatioMessage());
        return false;
    }
    return true;
}

void SchemeDialog::collect(Record &record)
{
    record.setValue(QStringLiteral("YHZL"), m_kind->currentText());
}
