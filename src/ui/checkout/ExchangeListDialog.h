#pragma once

#include "common/UiContext.h"

#include <QDialog>

class DataGrid;
class MemberInfoBox;

// frm_jfdh: the member's exchanges of points for goods; new ones are made in the dialog on top
// (frm_vipdhadd), and one is undone here. "会员积分" is the member's points as stored.
class ExchangeListDialog : public QDialog
{
    Q_OBJECT
public:
    ExchangeListDialog(UiContext &ctx, qlonglong vipId, QWidget *parent = nullptr);

    DataGrid *grid() const { return m_grid; }
    // "添    加": the dialog for new exchanges.
    void addExchanges();
    // "删    除": the selected exchange is taken back.
    void undo();

private:
    void refill();
    void showPoints(double points);

    UiContext &m_ctx;
    qlonglong m_vipId;
    MemberInfoBox *m_info;
    DataGrid *m_grid;
};
