#pragma once

#include "checkout/Counter.h"

#include <QDialog>

class DataGrid;

// frm_dtdx: the members a counter lookup found, when it found several. Enter or a double click
// takes one. Made once and reused.
class MemberPickDialog : public QDialog
{
    Q_OBJECT
public:
    explicit MemberPickDialog(QWidget *parent = nullptr);

    void setMembers(const RecordSet &rows);
    // The member taken; valid after the dialog closed with OK.
    const CounterMember &picked() const { return m_picked; }
    DataGrid *grid() const { return m_grid; }

private:
    void take(int row);
    DataGrid *m_grid;
    CounterMember m_picked;
};
