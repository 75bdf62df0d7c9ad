/*
 * Builds the event-reminder form: a member card with a read-only name, the content, a kind choice,
 * a group of time inputs of which only the chosen kind's are visible, and state and result inputs
 * that appear only while editing. reset() puts everything back to a blank new reminder with m_uid
 * 0, and prepareNew or prepareEdit then fill it in. save() gathers the widgets, including the time
 * from timeInputs(), into a Reminder and passes it to ReminderService with the current database
 * time. On success the form resets and stays open; on failure what was typed stays. A change of
 * kind or month refills the day list through fillDays.
 */
#include "ReminderDialog.h"

#include "common/Buttons.h"
#include "common/DateBox.h"
#include "common/MemberBox.h"
#include "data/DbTime.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QLabel *fieldLabel(const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

// The item at index i reads i+1. timeInputs and showTime depend on this, converting with
// currentIndex()+1 and value-1.
QComboBox *numbers(const QString &name, int last, QWidget *parent)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(name);
    for (int i = 1; i <= last; ++i)
        c->addItem(QString::number(i));
    c->setMinimumWidth(64);
    return c;
}

}

ReminderDialog::ReminderDialog(UiContext &ctx, QWidget *parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("frm_sjtx"));
    setWindowTitle(QStringLiteral("事件提醒"));
    setModal(true);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 12);
    layout->setSpacing(10);
    auto *form = new QGridLayout;
    form->setHorizontalSpacing(10);
    form->setVerticalSpacing(8);
    // Only the input columns 1 and 3 stretch, so the labels in columns 0 and 2 keep their width.
    form->setColumnStretch(1, 1);
    form->setColumnStretch(3, 1);

    m_card = new MemberBox(ctx.db, MemberBox::Shows::CardNumber, this);
    m_card->setObjectName(QStringLiteral("cx_vipno"));
    form->addWidget(fieldLabel(QStringLiteral("会员卡号"), this), 0, 0);
    form->addWidget(m_card, 0, 1);
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("ed_vipname"));
    m_name->setReadOnly(true);
    // The name is filled only from the card and cannot be typed into; with no focus, Tab passes
    // over it.
    m_name->setFocusPolicy(Qt::NoFocus);
    form->addWidget(fieldLabel(QStringLiteral("会员名称"), this), 0, 2);
    form->addWidget(m_name, 0, 3);

    m_content = new QPlainTextEdit(this);
    m_content->setObjectName(QStringLiteral("ed_txnr"));
    // Tab moves to the next input instead of typing a tab character into the content.
    m_content->setTabChangesFocus(true);
    m_content->setFixedHeight(84);
    auto *contentLabel = fieldLabel(QStringLiteral("提醒内容"), this);
    contentLabel->setAlignment(Qt::AlignRight | Qt::AlignTop);
    form->addWidget(contentLabel, 1, 0);
    form->addWidget(m_content, 1, 1, 1, 3);

    m_kind = new QComboBox(this);
    m_kind->setObjectName(QStringLiteral("txfs"));
    // Each item's data holds the kind as an int, which kind() converts back.
    for (ReminderKind k : ReminderTime::kinds())
        m_kind->addItem(ReminderTime::kindText(k), int(k));
    form->addWidget(fieldLabel(QStringLiteral("提醒方式"), this), 2, 0);
    form->addWidget(m_kind, 2, 1);

    // The inputs of the kind's time, all in one row; only the chosen kind's are shown.
    m_when = new QGroupBox(this);
    m_when->setObjectName(QStringLiteral("gb_txtim"));
    auto *when = new QHBoxLayout(m_when);
    when->setSpacing(6);
    m_dateLabel = new QLabel(QStringLiteral("提醒时间："), m_when);
    when->addWidget(m_dateLabel);
    m_date = new DateBox(m_when);
    m_date->setObjectName(QStringLiteral("cx_time"));
    m_date->setFixedWidth(150);
    m_date->setDate(QDate::currentDate());
    when->addWidget(m_date);
    m_weekdayBox = new QWidget(m_when);
    m_weekdayBox->setObjectName(QStringLiteral("cx_mztx"));
    auto *weekdays = new QHBoxLayout(m_weekdayBox);
    weekdays->setContentsMargins(0, 0, 0, 0);
    // Box d (1 to 7) is stored at m_weekdays[d-1], the indexing used by timeInputs and showTime.
    for (int d = 1; d <= 7; ++d) {
        auto *box = new QCheckBox(QStringLiteral("星期") + ReminderTime::weekdayChar(d), m_weekdayBox);
        box->setObjectName(QStringLiteral("cx_mztx%1").arg(d));
        weekdays->addWidget(box);
        m_weekdays << box;
    }
    when->addWidget(m_weekdayBox);
    m_month = numbers(QStringLiteral("cx_month"), 12, m_when);
    when->addWidget(m_month);
    m_monthLabel = new QLabel(QStringLiteral("月"), m_when);
    when->addWidget(m_monthLabel);
    m_day = numbers(QStringLiteral("cx_day"), 31, m_when);
    when->addWidget(m_day);
    m_dayLabel = new QLabel(QStringLiteral("日"), m_when);
    when->addWidget(m_dayLabel);
    when->addSpacing(12);
    when->addWidget(new QLabel(QStringLiteral("提醒会员"), m_when));
    when->addStretch(1);
    form->addWidget(m_when, 3, 0, 1, 4);

    m_stateLabel = fieldLabel(QStringLiteral("提醒状态"), this);
    m_state = new QComboBox(this);
    m_state->setObjectName(QStringLiteral("ed_txzt"));
    // The item order matters: prepareEdit selects 0 for the not-contacted text and 1 for any other
    // state.
    m_state->addItems({ReminderService::notContacted(), ReminderService::contacted()});
    form->addWidget(m_stateLabel, 4, 0);
    form->addWidget(m_state, 4, 1);
    m_resultLabel = fieldLabel(QStringLiteral("联系结果"), this);
    m_result = new QLineEdit(this);
    m_result->setObjectName(QStringLiteral("ed_lxjg"));
    form->addWidget(m_resultLabel, 4, 2);
    form->addWidget(m_result, 4, 3);
    layout->addLayout(form);

    m_save = dialogButton(QStringLiteral("保   存"), QStringLiteral("btn_save"), this);
    m_cancel = dialogButton(QStringLiteral("取   消"), QStringLiteral("btn_cancel"), this);
    layout->addStretch(1);
    layout->addLayout(buttonRow({m_save, m_cancel}));

    // Sets the Tab order to card, content, kind, date, the seven weekdays, month, day, state,
    // result, save, cancel. Qt skips hidden widgets, so only the current kind's inputs are
    // reached.
    QWidget *order[] = {m_card, m_content, m_kind, m_date};
    for (int i = 0; i + 1 < int(std::size(order)); ++i)
        setTabOrder(order[i], order[i + 1]);
    QWidget *previous = m_date;
    for (QCheckBox *b : std::as_const(m_weekdays)) {
        setTabOrder(previous, b);
        previous = b;
    }
    for (QWidget *w : {static_cast<QWidget *>(m_month), static_cast<QWidget *>(m_day), static_cast<QWidget *>(m_state),
                       static_cast<QWidget *>(m_result), static_cast<QWidget *>(m_save),
                       static_cast<QWidget *>(m_cancel)}) {
        setTabOrder(previous, w);
        previous = w;
    }

    // fillDays runs before showKind, so the day list already suits the new kind when it becomes
    // visible.
    connect(m_kind, &QComboBox::currentIndexChanged, this, [this] {
        fillDays();
        showKind();
    });
    connect(m_month, &QComboBox::currentIndexChanged, this, &ReminderDialog::fillDays);
    // A typed card is looked up when editing ends; a member chosen from the box sets the name
    // directly.
    connect(m_card, &QLineEdit::editingFinished, this, &ReminderDialog::lookUpMember);
    connect(m_card, &MemberBox::memberChosen, this,
            [this](qlonglong, const QString &, const QString &name) { m_name->setText(name); });
    connect(m_save, &QPushButton::clicked, this, &ReminderDialog::save);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);

    // Starts in new mode.
    reset();
    setMinimumWidth(720);
}

ReminderKind ReminderDialog::kind() const
{
    return ReminderKind(m_kind->currentData().toInt());
}

void ReminderDialog::setKind(ReminderKind k)
{
    // showKind is also called here because setCurrentIndex emits no signal when the index does not
    // change, and then the connected lambda would not run.
    m_kind->setCurrentIndex(m_kind->findData(int(k)));
    showKind();
}

void ReminderDialog::showKind()
{
    const ReminderKind k = kind();
    m_when->setTitle(ReminderTime::kindText(k));
    m_dateLabel->setVisible(k == ReminderKind::Once);
    m_date->setVisible(k == ReminderKind::Once);
    m_weekdayBox->setVisible(k == ReminderKind::Weekly);
    m_month->setVisible(k == ReminderKind::Yearly);
    m_monthLabel->setVisible(k == ReminderKind::Yearly);
    m_day->setVisible(k == ReminderKind::Monthly || k == ReminderKind::Yearly);
    m_dayLabel->setVisible(k == ReminderKind::Monthly || k == ReminderKind::Yearly);
}

void ReminderDialog::fillDays()
{
    // A yearly reminder offers only the days its month has, so that it can fall due.
    const int last = kind() == ReminderKind::Yearly ? ReminderTime::daysInMonth(m_month->currentIndex() + 1) : 31;
    // The list is rebuilt only when its length has to change, so the current choice is otherwise
    // left alone.
    if (m_day->count() == last)
        return;
    const int day = qMin(m_day->currentIndex() + 1, last);
    // Stops m_day from emitting index changes while it is emptied and refilled.
    const QSignalBlocker block(m_day);
    m_day->clear();
    for (int i = 1; i <= last; ++i)
        m_day->addItem(QString::number(i));
    m_day->setCurrentIndex(day - 1);
}

ReminderTime ReminderDialog::timeInputs() const
{
    ReminderTime t;
    t.kind = kind();
    // An empty date box gives an invalid QDate.
    t.date = m_date->date().value_or(QDate());
    for (int d = 1; d <= 7; ++d)
        if (m_weekdays[d - 1]->isChecked())
            t.weekdays << d;
    // Month and day are read whatever the kind, even when they are hidden.
    t.month = m_month->currentIndex() + 1;
    t.day = m_day->currentIndex() + 1;
    return t;
}

void ReminderDialog::showTime(const ReminderTime &t)
{
    // The kind is set first so that fillDays uses it. The month is set before fillDays so the day
    // list fits that month, and the day is set after so it is checked against the new count.
    // Values out of range leave the inputs as they were.
    setKind(t.kind);
    if (t.date.isValid())
        m_date->setDate(t.date);
    for (int d = 1; d <= 7; ++d)
        m_weekdays[d - 1]->setChecked(t.weekdays.contains(d));
    if (t.month >= 1 && t.month <= 12)
        m_month->setCurrentIndex(t.month - 1);
    fillDays();
    if (t.day >= 1 && t.day <= m_day->count())
        m_day->setCurrentIndex(t.day - 1);
}

void ReminderDialog::lookUpMember()
{
    // While editing, the card is disabled and the stored name is kept.
    if (!m_card->isEnabled())
        return;
    const auto member = ReminderService(m_ctx.db).memberByCard(m_card->text());
    // A card that matches no member clears the name.
    m_name->setText(member ? member->vipName : QString());
}

void ReminderDialog::showEditInputs(bool on)
{
    for (QWidget *w : {static_cast<QWidget *>(m_stateLabel), static_cast<QWidget *>(m_state),
                       static_cast<QWidget *>(m_resultLabel), static_cast<QWidget *>(m_result)})
        w->setVisible(on);
}

void ReminderDialog::reset()
{
    // A uid of 0 is what isEditing() reads as new mode.
    m_uid = 0;
    setWindowTitle(QStringLiteral("事件提醒"));
    m_card->setEnabled(true);
    m_card->clear();
    m_name->clear();
    m_content->clear();
    m_result->clear();
    m_state->setCurrentIndex(0);
    for (QCheckBox *b : std::as_const(m_weekdays))
        b->setChecked(false);
    m_month->setCurrentIndex(0);
    // setKind comes after the month is reset to index 0, and fillDays then sizes the days for the
    // Once kind.
    setKind(ReminderKind::Once);
    fillDays();
    m_day->setCurrentIndex(0);
    showEditInputs(false);
}

void ReminderDialog::prepareNew(const QDate &today)
{
    reset();
    m_date->setDate(today);
    m_card->setFocus();
}

bool ReminderDialog::prepareEdit(qlonglong uid)
{
    // When the reminder is not found, false is returned and the form is left as it was.
    const std::optional<Reminder> r = ReminderService(m_ctx.db).find(uid);
    if (!r)
        return false;
    reset();
    m_uid = r->uid;
    setWindowTitle(QStringLiteral("事件提醒【编辑】"));
    m_card->setText(r->vipNo);
    // The member of an existing reminder cannot be changed.
    m_card->setEnabled(false);
    m_name->setText(r->vipName);
    m_content->setPlainText(r->content);
    showTime(r->time);
    m_state->setCurrentIndex(r->state == ReminderService::notContacted() ? 0 : 1);
    m_result->setText(r->result);
    showEditInputs(true);
    m_content->setFocus();
    return true;
}

bool ReminderDialog::save()
{
    // Stops only a one-off reminder with an empty date and a card that has been filled in. With an
    // empty card the check is skipped and the reminder goes to ReminderService::save as it is.
    if (kind() == ReminderKind::Once && !m_date->date() && !m_card->text().trimmed().isEmpty()) {
        m_ctx.prompter.information(this, DateBox::refusal());
        m_date->setFocus();
        return false;
    }
    Reminder r;
    r.uid = m_uid;
    r.vipNo = m_card->text();
    r.vipName = m_name->text();
    r.content = m_content->toPlainText();
    r.time = timeInputs();
    r.state = m_state->currentText();
    r.result = m_result->text();
    // The database's current time goes along with the reminder.
    const ReminderService::SaveResult out = ReminderService(m_ctx.db).save(r, DbTime::now());
    if (!out.result.ok) {
        // What was typed stays; a refused card takes the focus, so that Enter cannot land on
        // "取   消" and throw the reminder away.
        m_ctx.prompter.show(this, out.result);
        // The card takes focus only in new mode, because it is disabled while editing.
        if (out.field == ReminderService::Field::Card && m_card->isEnabled())
            m_card->setFocus();
        return false;
    }
    // Success resets even after an edit, so the dialog stays open in new mode with m_uid back at
    // 0.
    reset();
    m_cancel->setFocus();
    return true;
}
