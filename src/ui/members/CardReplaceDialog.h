#pragma once

#include "common/UiContext.h"
#include "members/MemberService.h"

#include <QDialog>

class QLineEdit;

// frm_basviphk: a new card number and password for the member; balance, points and history
// stay with the member, who other tables know by VIPID.
class CardReplaceDialog : public QDialog
{
    Q_OBJECT
public:
    CardReplaceDialog(UiContext &ctx, const MemberCard &member, QWidget *parent = nullptr);

    // "开始换卡".
    void replace();

private:
    UiContext &m_ctx;
    MemberCard m_member;
    QLineEdit *m_number;
    QLineEdit *m_old;
    QLineEdit *m_new;
    QLineEdit *m_confirm;
};
