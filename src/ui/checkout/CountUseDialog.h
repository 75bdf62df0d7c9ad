#pragma once

#include "checkout/Counter.h"
#include "checkout/CountConsumption.h"
#include "common/UiContext.h"

#include <QDialog>

class DataGrid;
class QLineEdit;

// frm_jcxf: the member uses prepaid service counts. Each count row is ticked (one use) or given
// its number of uses; staff shares are entered per row; saving posts the visit under a new
// transaction number.
class CountUseDialog : public QDialog
{
    Q_OBJECT
public:
    CountUseDialog(UiContext &ctx, const CounterMember &member, QWidget *parent = nullptr);

    DataGrid *grid() const { return m_grid; }
    // The rows as the cashier left them.
    QVector<CountUse> uses() const;
    // "保    存".
    void save();

private:
    void edited(int row, const QString &field, const QVariant &before);
    void openCommission(int row);

    UiContext &m_ctx;
    CounterMember m_member;
    DataGrid *m_grid;
    QLineEdit *m_remark;
};
