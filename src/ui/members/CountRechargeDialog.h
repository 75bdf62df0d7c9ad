#pragma once

#include "common/UiContext.h"
#include "members/CountCardService.h"

#include <QDialog>

class CountLineDialog;
class DataGrid;
class QTabWidget;

// frm_jccz: the member's service counts, and new ones bought: lines collected with the line
// dialog and saved together with the payment, the points and the receipt.
class CountRechargeDialog : public QDialog
{
    Q_OBJECT
public:
    CountRechargeDialog(UiContext &ctx, const MemberCard &member, CountLineDialog &lineDialog,
                        QWidget *parent = nullptr);

    DataGrid *linesGrid() const { return m_lines; }
    DataGrid *heldGrid() const { return m_held; }
    const QVector<CountLine> &lines() const { return m_list; }

    // "添    加", "修    改", "删    除", "保    存".
    void addLine();
    void changeLine();
    void deleteLine();
    void save();

private:
    void showLines(int current);

    UiContext &m_ctx;
    MemberCard m_member;
    CountLineDialog &m_lineDialog;
    QVector<CountLine> m_list;
    QTabWidget *m_tabs;
    DataGrid *m_held;
    DataGrid *m_lines;
};
