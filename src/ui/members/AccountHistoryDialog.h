#pragma once

#include "common/UiContext.h"

#include <QDialog>

class DataGrid;

// frm_vipmx "账户明细": one member's movements of stored value, points and service counts,
// newest first, a page at a time, with the balance each left.
class AccountHistoryDialog : public QDialog
{
    Q_OBJECT
public:
    AccountHistoryDialog(UiContext &ctx, qlonglong vipId, QWidget *parent = nullptr);
    DataGrid *grid() const { return m_grid; }

private:
    DataGrid *m_grid;
};
