#pragma once

#include "data/RecordSet.h"

#include <QDialog>

class DataGrid;

// frm_qd: the member's parked sales, one chosen to be paid. Made once and shown again.
class PendingOrdersDialog : public QDialog
{
    Q_OBJECT
public:
    explicit PendingOrdersDialog(QWidget *parent = nullptr);

    void setOrders(const RecordSet &orders);
    DataGrid *grid() const { return m_grid; }
    // The transaction number of the order chosen.
    QString chosen() const;

private:
    DataGrid *m_grid;
};
