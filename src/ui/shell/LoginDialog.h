#pragma once

#include "common/UiContext.h"
#include "security/LoginProcess.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

// frm_login: who is working. Ends with Accepted (the login values are set), Rejected (取消 or
// the close box) or Terminated (too many failed attempts, or the database failed).
class LoginDialog : public QDialog
{
    Q_OBJECT
public:
    static constexpr int Terminated = 2;

    LoginDialog(Database &db, Prompter &prompter, QWidget *parent = nullptr);

    const Session &session() const { return m_process.session(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void lookup();
    void confirm();
    void follow(const LoginProcess::Step &step);

    Prompter &m_prompter;
    LoginProcess m_process;
    QLineEdit *m_userNo;
    QLineEdit *m_password;
    QLineEdit *m_userName;
    QPushButton *m_ok;
    QPushButton *m_cancel;
};
