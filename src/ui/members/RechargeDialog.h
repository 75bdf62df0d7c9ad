#pragma once

#include "common/UiContext.h"
#include "members/CardMoneyService.h"

#include <QDialog>

class NumberEdit;
class QCheckBox;
class QPushButton;

// frm_vipadd: the member pays an amount and the card is credited with it times the scheme's
// deposit ratio; the recharge receipt is printed on request. A new dialog for every recharge.
class RechargeDialog : public QDialog
{
    Q_OBJECT
public:
    RechargeDialog(UiContext &ctx, const MemberCard &member, QWidget *parent = nullptr);

    // "充    值".
    void recharge();

private:
    void showCredited();

    UiContext &m_ctx;
    MemberCard m_member;
    CardMoneyService::Ratio m_ratio;
    NumberEdit *m_paid;
    NumberEdit *m_credited;
    QCheckBox *m_print;
    QPushButton *m_ok;
};
