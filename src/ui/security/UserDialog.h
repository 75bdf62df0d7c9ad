#pragma once

#include "common/RecordDialog.h"

class LookupCombo;

// frm_baspsnadd: a user who logs in, with the group and the password (stored as a hash; left
// empty when editing, it stays as it was).
class UserDialog : public RecordDialog
{
    Q_OBJECT
public:
    explicit UserDialog(UiContext &ctx, QWidget *parent = nullptr);

protected:
    void recordLoaded() override;
    void newRecordStarted() override;
    bool storeRecord(Record &record, QString *error) override;

private:
    LookupCombo *m_group;
    QLineEdit *m_password;
};

// frm_opt: a group of users.
class GroupDialog : public RecordDialog
{
    Q_OBJECT
public:
    explicit GroupDialog(UiContext &ctx, QWidget *parent = nullptr);
};
