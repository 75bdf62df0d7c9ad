#pragma once

#include "common/RecordDialog.h"

class QAction;
class QButtonGroup;
class QLabel;

// frm_basplu: a product or service. The category drop-down and the commission mode are not
// bound to the record: they keep what was chosen from one entry to the next. Products of the
// service category carry no stock, purchase price, purchase discount or stock limit, and the
// stock of a stored product changes only by stock movements and sales.
class ProductDialog : public RecordDialog
{
    Q_OBJECT
public:
    explicit ProductDialog(UiContext &ctx, QWidget *parent = nullptr);

    LookupCombo *categoryBox() const { return m_category; }
    // 0: 提成按比例, 1: 提成按金额.
    int commissionMode() const;
    void setCommissionMode(int index);

protected:
    void beforeLookup() override;
    void recordLoaded() override;
    void newRecordStarted() override;
    bool validate() override;
    void collect(Record &record) override;

private:
    bool serviceChosen() const;
    void applyServiceRule(bool service, bool stored);
    // False (after telling the operator) when the lowest discount is outside 0..1.
    bool checkLowestDiscount();

    LookupCombo *m_category;
    NumberEdit *m_purchasePrice;
    NumberEdit *m_purchaseDiscount;
    NumberEdit *m_stock;
    NumberEdit *m_lowestDiscount;
    NumberEdit *m_stockLimit;
    QButtonGroup *m_commissionMode;
    NumberEdit *m_commission;
    QLabel *m_commissionLabel;
    QAction *m_yuanSign;
    QLineEdit *m_initials;
};
