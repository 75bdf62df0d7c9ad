#pragma once

#include "checkout/CommissionService.h"
#include "common/UiContext.h"

#include <QDialog>

class DataGrid;
class NumberEdit;

// The cart line a commission dialog is opened for, as its opener fills it in.
struct CommissionItem
{
    QString productCode;
    QString productName;
    Money unitPrice;
    double quantity = 0;
    bool showPrice = true;      // count-based consumption shows neither price nor quantity
    bool showQuantity = true;
    CommissionLine line;
};

// frm_tc: splits one cart line's commission quota among the staff who served. Shares are
// written as they are entered; a fresh dialog for each opening.
class CommissionDialog : public QDialog
{
    Q_OBJECT
public:
    CommissionDialog(UiContext &ctx, const CommissionItem &item, QWidget *parent = nullptr);

    // Ins, or Enter in the staff grid: a share for the current staff member.
    void addShare();
    // Del: the current share goes.
    void deleteShare();

private:
    void refreshShares();
    UiContext &m_ctx;
    CommissionItem m_item;
    DataGrid *m_staff;
    DataGrid *m_shares;
};

// frm_tcfj: one staff member's share, at most the remaining quota.
class ShareEntryDialog : public QDialog
{
    Q_OBJECT
public:
    ShareEntryDialog(Prompter &prompter, const QString &mode, int sharedBy, Money remaining,
                     QWidget *parent = nullptr);

    Money share() const { return m_share; }

private:
    void save();
    Prompter &m_prompter;
    Money m_remaining;
    Money m_share;
    NumberEdit *m_edit;
};
