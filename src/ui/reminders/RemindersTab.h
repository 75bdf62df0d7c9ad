#pragma once

#include "common/UiContext.h"
#include "reminders/ReminderService.h"

#include <QWidget>

class DataGrid;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QueryPage;
class ReminderDialog;
class Workspace;

// Tab "提醒管理": event reminders listed with filters (all, or those due today), added, marked
// as contacted and deleted on F2, F3 and F4.
class RemindersTab : public QWidget
{
    Q_OBJECT
public:
    RemindersTab(UiContext &ctx, Workspace &workspace, QWidget *parent = nullptr);

    DataGrid *grid() const;
    ReminderFilter filter() const;
    // "开始查询", and after every change.
    void query();

    void addReminder();
    void editReminder();
    void deleteReminder();
    // The dialog, made on first use and kept.
    ReminderDialog &dialog();

private:
    UiContext &m_ctx;
    QueryPage *m_page;
    QLineEdit *m_card;
    QLineEdit *m_name;
    QComboBox *m_state;
    QComboBox *m_kind;
    QCheckBox *m_dueOnly;
    ReminderDialog *m_dialog = nullptr;
};
