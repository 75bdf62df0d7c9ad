#pragma once

#include "common/RecordDialog.h"

class NumberEdit;
class QComboBox;
class QLineEdit;

// frm_basvipdj: a member grade with its two discount rates. The name of a grade in use is fixed.
class GradeDialog : public RecordDialog
{
    Q_OBJECT
public:
    explicit GradeDialog(UiContext &ctx, QWidget *parent = nullptr);

protected:
    void initNewRecord(Record &record) override;
    void recordLoaded() override;
    void newRecordStarted() override;
    bool validate() override;

private:
    QLineEdit *m_name;
    NumberEdit *m_serviceRate;
};

// frm_basvipyh: a discount scheme; its deposit ratio multiplies every payment onto a card.
class SchemeDialog : public RecordDialog
{
    Q_OBJECT
public:
    explicit SchemeDialog(UiContext &ctx, QWidget *parent = nullptr);

protected:
    void initNewRecord(Record &record) override;
    void recordLoaded() override;
    void newRecordStarted() override;
    bool validate() override;
    void collect(Record &record) override;

private:
    void showKind();
    QLineEdit *m_name;
    QComboBox *m_kind;
    NumberEdit *m_ratio;
    NumberEdit *m_spent;
    NumberEdit *m_cash;
};
