#pragma once

#include "common/RecordDialog.h"

// frm_baspsn: a member of staff. The position of someone already stored is not changed here.
class StaffDialog : public RecordDialog
{
    Q_OBJECT
public:
    explicit StaffDialog(UiContext &ctx, QWidget *parent = nullptr);

protected:
    void recordLoaded() override;

private:
    QLineEdit *m_position;
};
