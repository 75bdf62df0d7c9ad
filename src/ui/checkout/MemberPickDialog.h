#pragma once

#include "checkout/Counter.h"

#include <QDialog>

class DataGrid;
class Database;

// frm_dtdx: the members a counter lookup found, when it found several. Enter or a double click
// takes one. Made once and reused.
class MemberPickDialog : public QDialog
{
    Q_OBJECT
public:
    explicit MemberPickDialog(const Database &db, QWidget *parent = nullptr);

    // The members a lookup lists, read a page at a time, starting with the page it read.
    void setMembers(const PagedQuery &query, const RecordSet &firstPage);
    // The member taken; valid after the dialog closed with OK.
    const CounterMember &picked() const { return m_picked; }
    DataGrid *grid() const { return m_grid; }

private:
    void take(int row);
    const Database &m_db;
    DataGrid *m_grid;
    CounterMember m_picked;
};
