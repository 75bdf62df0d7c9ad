#pragma once

#include "common/UiContext.h"
#include "members/MemberService.h"

#include <QDialog>

class MemberBox;
class MemberInfoBox;
class NumberEdit;
class QPushButton;
class QRadioButton;

// frm_vipzz: moves all or part of one card's balance to another card. The receiving card is
// typed with a short list of offers (never a list of every member).
class TransferDialog : public QDialog
{
    Q_OBJECT
public:
    TransferDialog(UiContext &ctx, const MemberCard &giving, QWidget *parent = nullptr);

    MemberBox *receivingBox() const { return m_receiving; }
    qlonglong receivingId() const { return m_toId; }
    // "开始转账".
    void transfer();

private:
    void chooseReceiving(qlonglong vipId);
    void forgetReceiving();

    UiContext &m_ctx;
    MemberCard m_giving;
    qlonglong m_toId = 0;
    MemberBox *m_receiving;
    MemberInfoBox *m_receivingInfo;
    QRadioButton *m_all;
    QRadioButton *m_part;
    NumberEdit *m_amount;
};
