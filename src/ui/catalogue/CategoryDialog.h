#pragma once

#include "common/RecordDialog.h"

// frm_basdept: a product category. It opens ready for a new category, so the name may be
// typed before the code.
class CategoryDialog : public RecordDialog
{
    Q_OBJECT
public:
    explicit CategoryDialog(UiContext &ctx, QWidget *parent = nullptr);
};
