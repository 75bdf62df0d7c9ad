#pragma once

#include "common/RecordDialog.h"

// frm_dhplu: goods that members take for points, with their stock and points price.
class ExchangeGoodsDialog : public RecordDialog
{
    Q_OBJECT
public:
    explicit ExchangeGoodsDialog(UiContext &ctx, QWidget *parent = nullptr);

protected:
    void collect(Record &record) override;

private:
    QLineEdit *m_initials;
};
