#pragma once

#include "common/RecordDialog.h"

class LookupCombo;
class NumberEdit;
class QCheckBox;
class QComboBox;
class DateBox;
class QLineEdit;

// frm_basvip: registers a member with the opening deposit (and prints the deposit receipt), or
// edits one. The card number is the code; a card that exists opens for editing.
class MemberDialog : public RecordDialog
{
    Q_OBJECT
public:
    explicit MemberDialog(UiContext &ctx, QWidget *parent = nullptr);

    // "新增" (the card box empty) or "编辑" with a card number.
    void prepareNewMember();
    bool prepareEditMember(const QString &vipNo);

protected:
    bool checkBeforeSave() override;
    void recordLoaded() override;
    void newRecordStarted() override;
    void collect(Record &record) override;
    bool storeRecord(Record &record, QString *error) override;

private:
    void setDetailsEditable(bool newMember);
    void printDepositReceipt(const Record &member, Money paid);

    QLineEdit *m_name;
    QCheckBox *m_status;
    LookupCombo *m_scheme;
    LookupCombo *m_grade;
    NumberEdit *m_balance;
    QLineEdit *m_password;
    QLineEdit *m_confirm;
    QCheckBox *m_expires;
    DateBox *m_expiry;
    QComboBox *m_sex;
    QComboBox *m_idType;
    class MemberBox *m_introducer;
};
