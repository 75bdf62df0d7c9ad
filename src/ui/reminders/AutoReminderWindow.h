#pragma once

#include "common/GridColumn.h"
#include "common/UiContext.h"

#include <QDateTime>
#include <QDialog>

class DataGrid;
class QLabel;
class QTabWidget;

// frm_auto: what needs attention today, in five lists built once when the window is made:
// birthdays, reminders due, members' unpaid pending orders, low stock and dormant members. It
// only lists. A list that cannot be read says so in its tab; the others are shown.
class AutoReminderWindow : public QDialog
{
    Q_OBJECT
public:
    enum Tab { Birthdays, Reminders, PendingOrders, LowStock, DormantMembers, TabCount };

    AutoReminderWindow(UiContext &ctx, const QDateTime &now, QWidget *parent = nullptr);

    QTabWidget *tabs() const { return m_tabs; }
    DataGrid *grid(Tab tab) const { return m_grids[tab]; }
    // Empty while the list was read.
    QString failure(Tab tab) const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    DataGrid *addTab(Tab tab, const QString &caption, const QString &gridName, const QVector<GridColumn> &columns);
    void showFailure(Tab tab, const QString &error);

    QTabWidget *m_tabs;
    DataGrid *m_grids[TabCount] = {};
    QLabel *m_failures[TabCount] = {};
};
