#pragma once

#include "common/UiContext.h"
#include "reminders/ReminderService.h"

#include <QDialog>
#include <QVector>

class MemberBox;
class QCheckBox;
class QComboBox;
class DateBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// frm_sjtx: records an event reminder for a member, or marks one as contacted with the result.
// Made once by the page and kept; in mode "新增" it stays open after each save for the next one.
class ReminderDialog : public QDialog
{
    Q_OBJECT
public:
    explicit ReminderDialog(UiContext &ctx, QWidget *parent = nullptr);

    // Mode "新增": an empty reminder, the one-off date today.
    void prepareNew(const QDate &today);
    // Mode "编辑": false when the reminder is not there (any more).
    bool prepareEdit(qlonglong uid);

    // "保   存"; public so that a caller can drive it directly.
    bool save();

    bool isEditing() const { return m_uid != 0; }
    MemberBox *memberBox() const { return m_card; }
    QPushButton *saveButton() const { return m_save; }
    QPushButton *cancelButton() const { return m_cancel; }

private:
    ReminderKind kind() const;
    void setKind(ReminderKind kind);
    void showKind();
    void fillDays();
    ReminderTime timeInputs() const;
    void showTime(const ReminderTime &t);
    void lookUpMember();
    void showEditInputs(bool on);
    // Ready for the next reminder.
    void reset();

    UiContext &m_ctx;
    qlonglong m_uid = 0;
    MemberBox *m_card;
    QLineEdit *m_name;
    QPlainTextEdit *m_content;
    QComboBox *m_kind;
    QGroupBox *m_when;
    QLabel *m_dateLabel;
    DateBox *m_date;
    QWidget *m_weekdayBox;
    QVector<QCheckBox *> m_weekdays;
    QComboBox *m_month;
    QLabel *m_monthLabel;
    QComboBox *m_day;
    QLabel *m_dayLabel;
    QLabel *m_stateLabel;
    QComboBox *m_state;
    QLabel *m_resultLabel;
    QLineEdit *m_result;
    QPushButton *m_save;
    QPushButton *m_cancel;
};
