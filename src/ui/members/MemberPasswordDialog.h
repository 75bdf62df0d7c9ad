#pragma once

#include <QDialog>

class Prompter;
class QLineEdit;

// frm_baspwd: the card password, asked before a member's card is used or changed. Made once and
// shown again for every confirmation.
class MemberPasswordDialog : public QDialog
{
    Q_OBJECT
public:
    explicit MemberPasswordDialog(Prompter &prompter, QWidget *parent = nullptr);

    // True when the operator typed the card's password (a card without one takes an empty box).
    bool confirm(const QString &vipNo, const QString &name, const QString &storedPassword);
    // Shows the dialog without waiting; for a caller that drives it step by step.
    void prepare(const QString &vipNo, const QString &name, const QString &storedPassword);

private:
    void check();
    Prompter &m_prompter;
    QLineEdit *m_vipNo;
    QLineEdit *m_name;
    QLineEdit *m_password;
    QString m_expected;
};
