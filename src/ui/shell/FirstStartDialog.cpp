/*
 * Builds the first-start dialog. Two masked boxes take the administrator's password, and the OK
 * button runs confirm instead of accepting at once, so the dialog only closes as Accepted when the
 * first box is non-empty and both boxes match. The caller runs exec and reads password() only
 * after Accepted.
 */
#include "FirstStartDialog.h"

#include "common/Buttons.h"
#include "common/Prompter.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

FirstStartDialog::FirstStartDialog(Prompter &prompter, QWidget *parent) : QDialog(parent), m_prompter(prompter)
{
    setObjectName(QStringLiteral("frm_firststart"));
    setWindowTitle(QStringLiteral("首次使用"));
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(20, 18, 20, 14);
    v->setSpacing(12);
    auto *intro = new QLabel(QStringLiteral("这是第一次启动，系统已为您准备新的数据库。\n"
                                            "请为系统管理员（用户编码 administrator）设置登录密码。"),
                             this);
    intro->setWordWrap(true);
    v->addWidget(intro);
    auto *form = new QFormLayout;
    m_first = new QLineEdit(this);
    m_first->setObjectName(QStringLiteral("ed_pwd1"));
    m_second = new QLineEdit(this);
    m_second->setObjectName(QStringLiteral("ed_pwd2"));
    // Both boxes hide what is typed, so the second entry is the only check against a typing error.
    for (QLineEdit *e : {m_first, m_second})
        e->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("登录密码"), m_first);
    form->addRow(QStringLiteral("确认密码"), m_second);
    v->addLayout(form);
    auto *ok = dialogButton(QStringLiteral("确    定"), QStringLiteral("btn_ok"), this);
    auto *cancel = dialogButton(QStringLiteral("取    消"), QStringLiteral("btn_cancel"), this);
    v->addLayout(buttonRow({ok, cancel}));
    // OK goes through confirm so that the checks run. Cancel rejects directly.
    connect(ok, &QPushButton::clicked, this, &FirstStartDialog::confirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    setMinimumWidth(440);
}

QString FirstStartDialog::password() const
{
    // Reading the first box is enough, because confirm only accepts when both boxes match.
    return m_first->text();
}

void FirstStartDialog::confirm()
{
    // The empty test comes first, so two empty boxes report an empty password, not a mismatch.
    if (m_first->text().isEmpty()) {
        m_prompter.information(this, QStringLiteral("密码不能为空！"));
        m_first->setFocus();
        return;
    }
    if (m_first->text() != m_second->text()) {
        m_prompter.information(this, QStringLiteral("两次录入的密码不一致，请重新录入！"));
        // On a mismatch only the confirmation box is cleared; the first entry is kept for typing
        // the second again.
        m_second->clear();
        m_second->setFocus();
        return;
    }
    accept();
}
