#pragma once

#include "common/UiContext.h"
#include "reminders/AppointmentService.h"

#include <QDialog>

class LookupCombo;
class DateBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TimeBox;

// frm_basyy: books a customer for a date and time with a member of staff, or changes a booking.
// Made once by the page and kept; after each save it is ready for the next appointment.
class AppointmentDialog : public QDialog
{
    Q_OBJECT
public:
    explicit AppointmentDialog(UiContext &ctx, QWidget *parent = nullptr);

    // Mode "新增".
    void prepareNew();
    // Mode "编辑": false when the appointment is not there (any more).
    bool prepareEdit(qlonglong uid);

    // "保    存"; public so that a caller can drive it directly.
    bool save();

    bool isEditing() const { return m_uid != 0; }
    QPushButton *saveButton() const { return m_save; }
    QPushButton *cancelButton() const { return m_cancel; }

private:
    // The staff as they are now; an appointment's own name stays choosable when its staff
    // member has been deleted since.
    void loadStaff(const QString &keep = {});
    // Shows the message and puts the focus into the box.
    void refuse(QWidget *box, const QString &message);

    UiContext &m_ctx;
    qlonglong m_uid = 0;
    DateBox *m_date;
    TimeBox *m_time;
    LookupCombo *m_staff;
    QLineEdit *m_customer;
    QPlainTextEdit *m_description;
    QPushButton *m_save;
    QPushButton *m_cancel;
};
