/*
 * Edits one appointment: date, time, staff member, customer and description. The caller first
 * calls prepareNew() or prepareEdit(uid); m_uid holds the record being edited, with 0 used for a
 * new one. save() checks the date and time boxes and then hands the record to AppointmentService.
 * On success it clears the form but leaves the dialog open, so further bookings can follow.
 */
#include "AppointmentDialog.h"

#include "catalogue/CatalogueService.h"
#include "common/Buttons.h"
#include "common/DateBox.h"
#include "common/LookupCombo.h"
#include "common/TimeBox.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

AppointmentDialog::AppointmentDialog(UiContext &ctx, QWidget *parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("frm_basyy"));
    setWindowTitle(QStringLiteral("预约管理"));
    setModal(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 12);
    auto *form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->setHorizontalSpacing(10);
    form->setVerticalSpacing(8);

    m_date = new DateBox(this);
    m_date->setObjectName(QStringLiteral("ed_docdat"));
    form->addRow(QStringLiteral("预约日期"), m_date);
    m_time = new TimeBox(this);
    m_time->setObjectName(QStringLiteral("ed_time"));
    form->addRow(QStringLiteral("预约时间"), m_time);
    m_staff = new LookupCombo(this);
    m_staff->setObjectName(QStringLiteral("ed_yypsn"));
    form->addRow(QStringLiteral("预约员工"), m_staff);
    m_customer = new QLineEdit(this);
    m_customer->setObjectName(QStringLiteral("ed_yykh"));
    form->addRow(QStringLiteral("预约客户"), m_customer);
    m_description = new QPlainTextEdit(this);
    m_description->setObjectName(QStringLiteral("ed_yydsc"));
    m_description->setTabChangesFocus(true);
    m_description->setFixedHeight(96);
    form->addRow(QStringLiteral("预约描述"), m_description);
    layout->addLayout(form);

    m_save = dialogButton(QStringLiteral("保    存"), QStringLiteral("btn_save"), this);
    m_cancel = dialogButton(QStringLiteral("取    消"), QStringLiteral("btn_cancel"), this);
    layout->addStretch(1);
    layout->addLayout(buttonRow({m_save, m_cancel}));
    connect(m_save, &QPushButton::clicked, this, &AppointmentDialog::save);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    setMinimumWidth(460);
}

// Shows the message and puts focus on the offending box.
void AppointmentDialog::refuse(QWidget *box, const QString &message)
{
    m_ctx.prompter.information(this, message);
    box->setFocus();
}

void AppointmentDialog::loadStaff(const QString &keep)
{
    RecordSet staff = CatalogueService(m_ctx.db).staff();
    const int name = staff.column(QStringLiteral("PSNNAME"));
    // An empty name needs no row of its own.
    bool listed = keep.isEmpty();
    for (int r = 0; r < staff.rowCount() && !listed; ++r)
        listed = staff.value(r, name).toString() == keep;
    // A stored staff name not in the current staff list is added as an extra row, so editing keeps
    // it. For example, an appointment with someone no longer in the list still shows that name.
    if (!listed) {
        QVector<QVariant> row(staff.columnCount());
        row[name] = keep;
        staff.append(RecordSet(staff.columns(), {row}));
    }
    m_staff->setSource(staff, {GridColumn::text(QStringLiteral("员工名称"), QStringLiteral("PSNNAME"))},
                       QStringLiteral("PSNNAME"), QStringLiteral("PSNNAME"), true);
    // An empty name leaves the combo with no value rather than an empty string.
    m_staff->setValue(keep.isEmpty() ? QVariant() : QVariant(keep));
}

void AppointmentDialog::prepareNew()
{
    m_uid = 0;
    setWindowTitle(QStringLiteral("预约管理【新增】"));
    m_date->clear();
    m_time->clear();
    loadStaff();
    m_customer->clear();
    m_description->clear();
    m_date->setFocus();
}

bool AppointmentDialog::prepareEdit(qlonglong uid)
{
    const std::optional<Appointment> a = AppointmentService(m_ctx.db).find(uid);
    // Returns false and changes nothing when the appointment is not found, so the caller should
    // not open the dialog.
    if (!a)
        return false;
    m_uid = a->uid;
    setWindowTitle(QStringLiteral("预约管理【编辑】"));
    // A stored appointment without a date shows an empty date box.
    m_date->setDate(a->date.value_or(QDate()));
    m_time->setTime(a->time);
    loadStaff(a->staff);
    m_customer->setText(a->customer);
    m_description->setPlainText(a->description);
    m_date->setFocus();
    return true;
}

bool AppointmentDialog::save()
{
    // The date and time boxes are checked before anything is sent to the service, and the first
    // failure focuses its box.
    if (!m_date->isAcceptable()) {
        refuse(m_date, DateBox::refusal());
        return false;
    }
    if (!m_time->isAcceptable()) {
        refuse(m_time, TimeBox::refusal());
        return false;
    }
    Appointment a;
    a.uid = m_uid;
    a.date = m_date->date();
    a.time = m_time->time();
    a.staff = m_staff->value().toString();
    a.customer = m_customer->text();
    a.description = m_description->toPlainText();
    const AppointmentService::SaveResult out = AppointmentService(m_ctx.db).save(a);
    if (!out.result.ok) {
        // What was typed stays.
        m_ctx.prompter.show(this, out.result);
        // The service may name the field it refused, and focus follows it. Other failures leave
        // focus where it was.
        if (out.field == AppointmentService::Field::Date)
            m_date->setFocus();
        else if (out.field == AppointmentService::Field::Time)
            m_time->setFocus();
        return false;
    }
    // The customer stays for a further booking of the same person.
    m_uid = 0;
    setWindowTitle(QStringLiteral("预约管理"));
    m_date->clear();
    m_time->clear();
    // Staff is cleared by value only. The staff list loaded earlier stays, including any extra
    // name added for an edit.
    m_staff->setValue(QVariant());
    m_description->clear();
    m_date->setFocus();
    return true;
}
