#pragma once

#include "common/UiContext.h"
#include "reminders/AppointmentService.h"

#include <QWidget>

class AppointmentDialog;
class DataGrid;
class LookupCombo;
class QCheckBox;
class QDateEdit;
class QueryPage;
class Workspace;

// Tab "预约管理": appointments by date range and staff, added, changed and deleted on F5, F6
// and F7; a double click changes one as F6 does.
class AppointmentsTab : public QWidget
{
    Q_OBJECT
public:
    AppointmentsTab(UiContext &ctx, Workspace &workspace, QWidget *parent = nullptr);

    DataGrid *grid() const;
    AppointmentFilter filter() const;
    void query();
    // The staff as they are now, keeping the one chosen while it is still there.
    void reloadStaff();

    void addAppointment();
    void editAppointment();
    void deleteAppointment();
    AppointmentDialog &dialog();

protected:
    void showEvent(QShowEvent *event) override;

private:
    UiContext &m_ctx;
    QueryPage *m_page;
    QDateEdit *m_from;
    QDateEdit *m_to;
    QCheckBox *m_ignoreDates;
    LookupCombo *m_staff;
    AppointmentDialog *m_dialog = nullptr;
};
