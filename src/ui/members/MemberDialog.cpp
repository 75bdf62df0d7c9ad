/*
 * Edits one member, or registers a new one together with the opening deposit. Most widgets are
 * bound column by column to the member store through RecordDialog. Sex, ID type and introducer are
 * unbound: recordLoaded fills them and collect writes them back. The password pair is also
 * unbound; the password goes straight to the register call. A new member is saved with
 * MemberService::registerMember, using the card balance as the amount paid, and a deposit receipt
 * is printed. An existing member is saved with updateMember, and no receipt is printed.
 */
#include "MemberDialog.h"

#include "common/MemberBox.h"

#include "common/DateBox.h"
#include "common/LookupCombo.h"
#include "common/ReceiptOutput.h"
#include "common/NumberEdit.h"
#include "members/GradeService.h"
#include "members/MemberService.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>
#include <QTabWidget>

namespace {

// Two label-and-field pairs a row.
class Grid
{
public:
    explicit Grid(QWidget *parent) : m_layout(new QGridLayout(parent))
    {
        m_layout->setHorizontalSpacing(10);
        m_layout->setVerticalSpacing(8);
        m_layout->setColumnStretch(1, 1);
        m_layout->setColumnStretch(3, 1);
    }
    // span counts pairs, so a span of 2 takes a whole row with its field over columns 1 to 3. If
    // the span does not fit in what is left of the row, a new row starts. For example, after one
    // pair (m_col 1), a span-2 add moves to the next row; m_col is then 2, so the next add wraps
    // too.
    void add(const QString &label, QWidget *field, int span = 1)
    {
        if (m_col + span > 2) {
            ++m_row;
            m_col = 0;
        }
        // The label takes the field's parent, so the field must already have its parent when it is
        // added.
        auto *l = new QLabel(label, field->parentWidget());
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_layout->addWidget(l, m_row, m_col * 2);
        m_layout->addWidget(field, m_row, m_col * 2 + 1, 1, span * 2 - 1);
        m_col += span;
    }

private:
    QGridLayout *m_layout;
    int m_row = 0;
    int m_col = 0;
};

QLineEdit *line(const QString &name, QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    return e;
}

}

MemberDialog::MemberDialog(UiContext &ctx, QWidget *parent)
    : RecordDialog(ctx, MemberService(ctx.db).store(),
                   {QStringLiteral("会员资料"), QStringLiteral("会员资料【新增】"), QStringLiteral("会员资料【编辑】"),
                    QStringLiteral("会员资料【编辑】"), QStringLiteral("会员名称不能为空"),
                    QStringLiteral("会员资料【新增】"), QStringLiteral("该会员已不存在（可能已被删除），请重新查询")},
                   parent)
{
    setObjectName(QStringLiteral("frm_basvip"));
    setWindowTitle(QStringLiteral("会员资料"));

    auto *required = new QGroupBox(QStringLiteral("会员信息(必填)"), this);
    Grid top(required);
    top.add(QStringLiteral("会员卡号"), createCodeBox(QStringLiteral("会员卡号"), QStringLiteral("cx_vipno")));
    codeEdit()->setParent(required);
    m_name = line(QStringLiteral("ed_vipname"), required);
    bind(m_name, QStringLiteral("VIPNAME"));
    setNameField(m_name, QStringLiteral("VIPNAME"));
    top.add(QStringLiteral("会员姓名"), m_name);
    // Bound to ISSTOP, so checked means the card is stopped.
    m_status = new QCheckBox(QStringLiteral("可用"), required);
    m_status->setObjectName(QStringLiteral("cx_status"));
    bind(m_status, QStringLiteral("ISSTOP"));
    top.add(QStringLiteral("当前状态"), m_status);
    m_scheme = new LookupCombo(required);
    m_scheme->setObjectName(QStringLiteral("cx_yhfs"));
    m_scheme->setSource(GradeService(ctx.db).schemes(),
                        {GridColumn::text(QStringLiteral("编码"), QStringLiteral("YHNO")),
                         GridColumn::text(QStringLiteral("优惠名称"), QStringLiteral("YHNAME")),
                         GridColumn::number(QStringLiteral("存款比率"), QStringLiteral("CKBL"))},
                        QStringLiteral("YHNAME"), QStringLiteral("YHNAME"));
    bind(m_scheme, QStringLiteral("YHFS"));
    top.add(QStringLiteral("优惠方式"), m_scheme);
    m_grade = new LookupCombo(required);
    m_grade->setObjectName(QStringLiteral("cx_hydj"));
    m_grade->setSource(GradeService(ctx.db).grades(),
                       {GridColumn::text(QStringLiteral("等级名称"), QStringLiteral("DJNAME")),
                        GridColumn::number(QStringLiteral("积分区间（上）"), QStringLiteral("BJFQJ")),
                        GridColumn::number(QStringLiteral("积分区间（下）"), QStringLiteral("EJFQJ")),
                        GridColumn::money(QStringLiteral("初始金额"), QStringLiteral("BAMT"))},
                       QStringLiteral("DJNAME"), QStringLiteral("DJNAME"));
    bind(m_grade, QStringLiteral("HYDJ"));
    top.add(QStringLiteral("会员等级"), m_grade);
    // The opening balance. For a new member, storeRecord reads it back from the record as the
    // amount paid.
    m_balance = new NumberEdit(required, 2, false);
    m_balance->setObjectName(QStringLiteral("ed_knamt"));
    bind(m_balance, QStringLiteral("KNAMT"));
    top.add(QStringLiteral("卡内金额"), m_balance);
    // The password and its confirmation are added as fields but not bound to a column. The
    // password reaches registerMember on its own.
    m_password = line(QStringLiteral("cx_pwd"), required);
    m_password->setEchoMode(QLineEdit::Password);
    addField(m_password);
    top.add(QStringLiteral("会员密码"), m_password);
    m_confirm = line(QStringLiteral("cx_rpwd"), required);
    m_confirm->setEchoMode(QLineEdit::Password);
    addField(m_confirm);
    top.add(QStringLiteral("确认密码"), m_confirm);
    auto *points = new NumberEdit(required, 2);
    points->setObjectName(QStringLiteral("ed_hyjf"));
    bind(points, QStringLiteral("HYJF"));
    top.add(QStringLiteral("会员积分"), points);
    auto *autoUpgrade = new QCheckBox(QStringLiteral("此卡根据积分自动升级"), required);
    autoUpgrade->setObjectName(QStringLiteral("cx_autosj"));
    bind(autoUpgrade, QStringLiteral("AUTOSJ"));
    // These check boxes carry their own caption, so the label beside them is left empty.
    top.add(QString(), autoUpgrade);
    m_expires = new QCheckBox(QStringLiteral("此会员卡有效期到："), required);
    m_expires->setObjectName(QStringLiteral("cx_yxq"));
    bind(m_expires, QStringLiteral("ISYXQ"));
    top.add(QString(), m_expires);
    m_expiry = new DateBox(required);
    m_expiry->setObjectName(QStringLiteral("ed_yxdat"));
    bind(m_expiry, QStringLiteral("YXDAT"));
    top.add(QStringLiteral("有效日期"), m_expiry);
    auto *remark = new QPlainTextEdit(required);
    remark->setObjectName(QStringLiteral("ed_dsc"));
    remark->setTabChangesFocus(true);
    remark->setFixedHeight(56);
    bind(remark, QStringLiteral("DSC"));
    top.add(QStringLiteral("备注信息"), remark, 2);
    body()->addWidget(required);

    auto *pages = new QTabWidget(this);
    auto *details = new QWidget(pages);
    Grid more(details);
    // Sex, ID type and the introducer are added but not bound. recordLoaded and collect move their
    // text to and from the record.
    m_sex = new QComboBox(details);
    m_sex->setObjectName(QStringLiteral("cx_sex"));
    m_sex->addItems({QStringLiteral("男"), QStringLiteral("女")});
    addField(m_sex);
    more.add(QStringLiteral("会员性别"), m_sex);
    // Helpers that create a bound date or text box on the details page.
    const auto date = [&](const QString &name, const QString &column) {
        auto *d = new DateBox(details);
        d->setObjectName(name);
        bind(d, column);
        return d;
    };
    const auto text = [&](const QString &name, const QString &column) {
        QLineEdit *e = line(name, details);
        bind(e, column);
        return e;
    };
    more.add(QStringLiteral("出生日期"), date(QStringLiteral("ed_birday"), QStringLiteral("BIRDAY")));
    more.add(QStringLiteral("单位职业"), text(QStringLiteral("ed_hyzy"), QStringLiteral("HYZY")));
    // Telephone boxes take digits and "." only.
    const auto phone = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), this);
    QLineEdit *tel = text(QStringLiteral("ed_tel"), QStringLiteral("TEL"));
    tel->setValidator(phone);
    more.add(QStringLiteral("移动电话"), tel);
    QLineEdit *fixed = text(QStringLiteral("ed_gdtel"), QStringLiteral("GDTEL"));
    fixed->setValidator(phone);
    more.add(QStringLiteral("固定电话"), fixed);
    more.add(QStringLiteral("电子邮件"), text(QStringLiteral("ed_emain"), QStringLiteral("EMAIN")));
    m_idType = new QComboBox(details);
    m_idType->setObjectName(QStringLiteral("cx_zjno"));
    m_idType->addItems({QStringLiteral("身份证"), QStringLiteral("学生证"), QStringLiteral("军人证"), QStringLiteral("其他证件")});
    addField(m_idType);
    more.add(QStringLiteral("证件类型"), m_idType);
    more.add(QStringLiteral("证件号码"), text(QStringLiteral("ed_zjno"), QStringLiteral("ZJNO")));
    more.add(QStringLiteral("联系地址"), text(QStringLiteral("ed_addr"), QStringLiteral("ADDR")));
    more.add(QStringLiteral("其他信息"), text(QStringLiteral("ed_dsc1"), QStringLiteral("DSC1")));
    more.add(QStringLiteral("加入日期"), date(QStringLiteral("ed_rhday"), QStringLiteral("RHDAY")));
    // The introducer is another member, found by the beginning of the card number or name; the
    // name is what is kept.
    m_introducer = new MemberBox(ctx.db, MemberBox::Shows::Name, details);
    m_introducer->setObjectName(QStringLiteral("cx_jspsn"));
    addField(m_introducer);
    more.add(QStringLiteral("介绍人员"), m_introducer);
    pages->addTab(details, QStringLiteral("详细信息(可选)"));
    body()->addWidget(pages);

    // Shows 不可用 while the box is checked (stopped). toggled fires for every change, whether the
    // user or a loaded record makes it, so the caption always matches.
    connect(m_status, &QCheckBox::toggled, this,
            [this](bool on) { m_status->setText(on ? QStringLiteral("不可用") : QStringLiteral("可用")); });
    // clicked fires only on a user click, not when a record sets the box. Ticking fills in today's
    // date, unticking clears it, and the date box is usable only while ticked.
    connect(m_expires, &QCheckBox::clicked, this, [this](bool on) {
        m_expiry->setDate(on ? QDate::currentDate() : QDate());
        m_expiry->setEnabled(on);
    });
    setMinimumWidth(640);
}

// prepareNew resets the bound fields; the unbound ones are reset here to their first item or to
// empty.
void MemberDialog::prepareNewMember()
{
    prepareNew();
    m_sex->setCurrentIndex(0);
    m_idType->setCurrentIndex(0);
    m_introducer->clear();
}

// Trims the card number before prepareEdit looks the member up, and returns prepareEdit's result.
bool MemberDialog::prepareEditMember(const QString &vipNo)
{
    return prepareEdit(vipNo.trimmed());
}

// Balance and password can only be set when registering. The expiry date's enabled state follows
// its check box either way.
void MemberDialog::setDetailsEditable(bool newMember)
{
    m_balance->setEnabled(newMember);
    m_password->setEnabled(newMember);
    m_confirm->setEnabled(newMember);
    m_expiry->setEnabled(m_expires->isChecked());
}

void MemberDialog::recordLoaded()
{
    // A loaded member is being edited, so balance and password lock, and the password pair is
    // emptied.
    setDetailsEditable(false);
    m_password->clear();
    m_confirm->clear();
    const Record &r = record();
    // A stored sex or ID type that is not in the list makes findText return -1, so qMax picks the
    // first item.
    m_sex->setCurrentIndex(qMax(0, m_sex->findText(r.text(QStringLiteral("SEX")))));
    m_idType->setCurrentIndex(qMax(0, m_idType->findText(r.text(QStringLiteral("ZJLX")))));
    m_introducer->setText(r.text(QStringLiteral("JSPSN")));
}

void MemberDialog::newRecordStarted()
{
    // A new member frees balance and password; the confirmation is emptied so it must be typed
    // again.
    setDetailsEditable(true);
    m_confirm->clear();
}

bool MemberDialog::checkBeforeSave()
{
    // With no card number or no record there is nothing to save; this returns false without a
    // message.
    if (codeEdit()->text().trimmed().isEmpty() || state() == State::NoRecord)
        return false;
    // The pair is compared only while the password box is enabled, that is, for a new member.
    if (m_password->isEnabled() && m_password->text() != m_confirm->text()) {
        refuse(m_password, QStringLiteral("密码与确认密码不符,请重新录入!"));
        return false;
    }
    // Then come the name, the scheme and the grade, in that order; the first failure stops the
    // save.
    if (!checkName())
        return false;
    if (m_scheme->currentText().trimmed().isEmpty()) {
        refuse(m_scheme, QStringLiteral("优惠方式不能为空"));
        return false;
    }
    if (m_grade->currentText().trimmed().isEmpty()) {
        refuse(m_grade, QStringLiteral("会员等级不能为空"));
        return false;
    }
    return true;
}

void MemberDialog::collect(Record &record)
{
    record.setValue(QStringLiteral("SEX"), m_sex->currentText());
    record.setValue(QStringLiteral("ZJLX"), m_idType->currentText());
    record.setValue(QStringLiteral("JSPSN"), m_introducer->text());
}

bool MemberDialog::storeRecord(Record &record, QString *error)
{
    MemberService members(ctx().db);
    // Editing only updates the member: the balance and password boxes are disabled then, and no
    // receipt is printed.
    if (state() == State::Editing) {
        const OpResult r = members.updateMember(record);
        *error = r.message;
        return r.ok;
    }
    // The balance typed for a new member is both the card balance and the amount paid: typing
    // 200.00 gives a 200.00 deposit receipt.
    const Money paid = record.money(QStringLiteral("KNAMT"));
    const OpResult r = members.registerMember(record, paid, m_password->text(), ctx().session.CurUserName);
    if (!r.ok) {
        *error = r.message;
        return false;
    }
    // The password is cleared from its box once the member is registered.
    m_password->clear();
    printDepositReceipt(record, paid);
    return true;
}

void MemberDialog::printDepositReceipt(const Record &member, Money paid)
{
    // The receipt shows an expiry only when the card is marked to expire and holds a valid date;
    // otherwise it gets nullopt.
    const std::optional<QDate> expiry =
        member.value(QStringLiteral("ISYXQ")).toBool() && member.value(QStringLiteral("YXDAT")).toDateTime().isValid()
            ? std::optional<QDate>(member.value(QStringLiteral("YXDAT")).toDateTime().date())
            : std::nullopt;
    // Name, scheme and grade come from the widgets, and the card number comes from the record.
    const QByteArray body = MemberService::depositReceiptBody(member.text(QStringLiteral("VIPNO")), m_name->text(),
                                                              m_scheme->currentText(), m_grade->currentText(), expiry, paid);
    printSavedReceipt(ctx(), this, QStringLiteral("kkcz.txt"), QStringLiteral("充值日期:"), body);
}
