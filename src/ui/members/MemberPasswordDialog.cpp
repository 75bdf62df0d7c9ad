/*
 * Asks for a member card's password and accepts only when the typed text matches the stored one.
 * One dialog is reused: each confirmation goes through prepare(), which loads the card number,
 * name and expected password and empties the entry, then confirm() runs it modally. The OK button
 * runs check(), which keeps the dialog open on a mismatch.
 */
#include "MemberPasswordDialog.h"

#include "common/Buttons.h"
#include "common/Prompter.h"
#include "members/MemberService.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

MemberPasswordDialog::MemberPasswordDialog(Prompter &prompter, QWidget *parent) : QDialog(parent), m_prompter(prompter)
{
    setObjectName(QStringLiteral("frm_baspwd"));
    setWindowTitle(QStringLiteral("密码确认"));
    auto *v = new QVBoxLayout(this);
    auto *group = new QGroupBox(this);
    auto *g = new QVBoxLayout(group);
    auto *heading = new QLabel(QStringLiteral("请输入储值卡密码"), group);
    heading->setStyleSheet(QStringLiteral("font-size: 20px; font-weight: bold; color: #1f5fa8;"));
    heading->setAlignment(Qt::AlignCenter);
    g->addWidget(heading);
    auto *form = new QFormLayout;
    m_vipNo = new QLineEdit(group);
    m_vipNo->setObjectName(QStringLiteral("ed_vipno"));
    m_name = new QLineEdit(group);
    m_name->setObjectName(QStringLiteral("ed_vipname"));
    // The card number and name are for display only and cannot take focus, so keyboard entry goes
    // straight to the password.
    for (QLineEdit *e : {m_vipNo, m_name}) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
    }
    m_password = new QLineEdit(group);
    m_password->setObjectName(QStringLiteral("cx_pwd"));
    m_password->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("会员卡号"), m_vipNo);
    form->addRow(QStringLiteral("会员名称"), m_name);
    form->addRow(QStringLiteral("会员密码"), m_password);
    g->addLayout(form);
    v->addWidget(group);
    auto *ok = dialogButton(QStringLiteral("确    定"), QStringLiteral("btn_ok"), this);
    auto *cancel = dialogButton(QStringLiteral("取    消"), QStringLiteral("btn_cancel"), this);
    v->addLayout(buttonRow({ok, cancel}));
    connect(ok, &QPushButton::clicked, this, &MemberPasswordDialog::check);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    setMinimumWidth(380);
}

void MemberPasswordDialog::prepare(const QString &vipNo, const QString &name, const QString &storedPassword)
{
    m_vipNo->setText(vipNo);
    m_name->setText(name);
    m_expected = storedPassword;
    // Clears what the previous confirmation left in the box before focusing it.
    m_password->clear();
    m_password->setFocus();
}

bool MemberPasswordDialog::confirm(const QString &vipNo, const QString &name, const QString &storedPassword)
{
    prepare(vipNo, name, storedPassword);
    // Modal. It returns true only when check() accepted the dialog. Cancel or closing the window
    // gives false.
    return exec() == QDialog::Accepted;
}

void MemberPasswordDialog::check()
{
    // On a mismatch the dialog stays open. The typed text is selected so the next attempt
    // overwrites it.
    if (!MemberService::passwordMatches(m_expected, m_password->text())) {
        m_prompter.information(this, QStringLiteral("密码错误，请重新录入！"));
        m_password->setFocus();
        m_password->selectAll();
        return;
    }
    accept();
}
