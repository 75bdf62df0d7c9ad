/*
 * Builds the login dialog and leaves every login decision to LoginProcess. When the focus enters
 * the password box, lookup asks the process about the typed user number and shows the user name.
 * The OK button runs confirm with the number and password. Both feed the returned Step to follow,
 * which shows its message, then either ends the dialog with Terminated or moves the focus to the
 * field the step names. The session the process holds is what the caller reads after Accepted.
 */
#include "LoginDialog.h"

#include "common/AppInfo.h"
#include "common/Buttons.h"

#include <QApplication>
#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// The dialog stays above other windows, and on Windows it cannot be resized.
LoginDialog::LoginDialog(Database &db, Prompter &prompter, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint),
      m_prompter(prompter), m_process(db)
{
    setObjectName(QStringLiteral("frm_login"));
    setWindowTitle(QStringLiteral("用户登录"));
    setModal(true);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("loginPanel"));
    panel->setFrameShape(QFrame::StyledPanel);
    // The style rules pick widgets by object name, so renaming loginPanel, loginTitle,
    // loginSubtitle or loginCard removes their styling.
    panel->setStyleSheet(QStringLiteral(
        "#loginPanel { background: qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 #1f5fa8, stop:0.45 #3d86d6,"
        " stop:1 #e8f1fb); }"
        "#loginPanel QLabel { color: #1b2a3a; background: transparent; }"
        "#loginPanel #loginTitle { color: white; font-size: 24px; font-weight: bold; }"
        "#loginPanel #loginSubtitle { color: #e3eefa; font-size: 14px; }"
        "#loginCard { background: rgba(255,255,255,0.94); border-radius: 8px; }"));
    outer->addWidget(panel);

    auto *v = new QVBoxLayout(panel);
    v->setContentsMargins(28, 22, 28, 22);
    v->setSpacing(10);
    auto *title = new QLabel(appTitle(), panel);
    title->setObjectName(QStringLiteral("loginTitle"));
    auto *subtitle = new QLabel(QStringLiteral("会员 · 收银 · 积分 · 计次"), panel);
    subtitle->setObjectName(QStringLiteral("loginSubtitle"));
    v->addWidget(title);
    v->addWidget(subtitle);
    v->addSpacing(14);

    auto *card = new QFrame(panel);
    card->setObjectName(QStringLiteral("loginCard"));
    auto *grid = new QGridLayout(card);
    grid->setContentsMargins(18, 16, 18, 16);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(10);
    // The user number starts filled with administrator, so the usual first login only needs the
    // password.
    m_userNo = new QLineEdit(QStringLiteral("administrator"), card);
    m_userNo->setObjectName(QStringLiteral("cx_userno"));
    m_password = new QLineEdit(card);
    m_password->setObjectName(QStringLiteral("cx_pwd"));
    m_password->setEchoMode(QLineEdit::Password);
    m_userName = new QLineEdit(card);
    m_userName->setObjectName(QStringLiteral("cx_username"));
    // The user name box is for display only; lookup and confirm fill it.
    m_userName->setEnabled(false);
    grid->addWidget(new QLabel(QStringLiteral("用户编码"), card), 0, 0);
    grid->addWidget(m_userNo, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("用户密码"), card), 1, 0);
    grid->addWidget(m_password, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("用户名称"), card), 2, 0);
    grid->addWidget(m_userName, 2, 1);
    v->addWidget(card);

    m_ok = dialogButton(QStringLiteral("确    定"), QStringLiteral("cxButton2"), panel);
    m_cancel = dialogButton(QStringLiteral("取    消"), QStringLiteral("cxButton1"), panel);
    v->addLayout(buttonRow({m_ok, m_cancel}));

    // With this order, Tab from the user number leads straight into the password box, which is
    // what triggers lookup.
    setTabOrder(m_userNo, m_password);
    setTabOrder(m_password, m_ok);
    setTabOrder(m_ok, m_cancel);
    setTabOrder(m_cancel, m_userName);

    // The dialog watches the password box for FocusIn only in its own eventFilter.
    m_password->installEventFilter(this);
    connect(m_ok, &QPushButton::clicked, this, &LoginDialog::confirm);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);

    setFixedSize(460, 330);
    m_userNo->setFocus();
}

bool LoginDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_password && event->type() == QEvent::FocusIn) {
        // Entering the box from another field; the window getting its focus back is no entry.
        const Qt::FocusReason r = static_cast<QFocusEvent *>(event)->reason();
        // Focus returning when the window is reactivated, or when a popup closes (for example
        // after a message box), does not run lookup again.
        if (r != Qt::ActiveWindowFocusReason && r != Qt::PopupFocusReason)
            lookup();
    }
    // The base filter's result is returned, so the focus event still reaches the box.
    return QDialog::eventFilter(watched, event);
}

void LoginDialog::lookup()
{
    const LoginProcess::Step step = m_process.lookup(m_userNo->text());
    // The name is shown only for a plain Continue with no message. A step that carries a message
    // leaves the previous name in place.
    if (step.message.isEmpty() && step.outcome == LoginProcess::Outcome::Continue)
        m_userName->setText(m_process.session().CurUserName);
    follow(step);
}

void LoginDialog::confirm()
{
    const LoginProcess::Step step = m_process.confirm(m_userNo->text(), m_password->text());
    // Only Accepted closes the dialog normally. Every other outcome goes through follow, which may
    // terminate it or move the focus.
    if (step.outcome == LoginProcess::Outcome::Accepted) {
        m_userName->setText(m_process.session().CurUserName);
        accept();
        return;
    }
    follow(step);
}

void LoginDialog::follow(const LoginProcess::Step &step)
{
    if (!step.message.isEmpty())
        m_prompter.information(this, step.message);
    // The message is shown before the dialog ends, so the user sees why it closed. Exec then
    // returns Terminated (2).
    if (step.outcome == LoginProcess::Outcome::Terminate) {
        done(Terminated);
        return;
    }
    // A focus value that is neither UserNo nor Password leaves the focus where it is.
    if (step.focus == LoginProcess::Focus::UserNo)
        m_userNo->setFocus(Qt::OtherFocusReason);
    else if (step.focus == LoginProcess::Focus::Password)
        m_password->setFocus(Qt::OtherFocusReason);
}
