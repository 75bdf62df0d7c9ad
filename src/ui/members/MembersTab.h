#pragma once

#include "common/UiContext.h"
#include "data/OpResult.h"
#include "members/MemberService.h"

#include <QWidget>
#include <functional>

class CountLineDialog;
class DataGrid;
class MemberService;
class MemberFilterPanel;
class Workspace;

// Tab "会员管理": the member list with its conditions and the eleven card actions on F2 to F12.
class MembersTab : public QWidget
{
    Q_OBJECT
public:
    MembersTab(UiContext &ctx, Workspace &workspace, QWidget *parent = nullptr);

    DataGrid *grid() const { return m_grid; }
    MemberFilterPanel *filters() const { return m_filters; }
    void query();
    // Reads the list again after an operation, keeping the selected member.
    void requery();

    void addMember();
    void editMember();
    void deleteMember();
    void reportLost();
    void cancelLost();
    void stopCard();
    void cancelStop();
    void recharge();
    void rechargeCounts();
    void replaceCard();
    void transfer();
    // 账户明细: the selected member's account history.
    void accountHistory();

private:
    qlonglong selectedId() const;
    // The selected member as stored now (the list may be older); nothing when no row is
    // selected or the member has gone, which is then told and the list read again.
    std::optional<MemberCard> selectedCard();
    // The card password gate before a card is changed.
    bool passwordConfirmed(const MemberCard &card);
    // Opens a card dialog on the selected member (after the password when asked), then reads
    // the list again with the same member selected.
    void withSelectedCard(bool askPassword, const std::function<void(const MemberCard &)> &open);
    void runCardState(OpResult (MemberService::*op)(qlonglong));

    UiContext &m_ctx;
    Workspace &m_workspace;
    MemberFilterPanel *m_filters;
    DataGrid *m_grid;
    CountLineDialog *m_countLine = nullptr;
};

// Tab "会员多级查询": the member tree; nothing fills it yet.
class MultiLevelQueryTab : public QWidget
{
    Q_OBJECT
public:
    explicit MultiLevelQueryTab(QWidget *parent = nullptr);
};

// Counter tab "会员查询": the member list, read-only.
class MemberQueryTab : public QWidget
{
    Q_OBJECT
public:
    explicit MemberQueryTab(UiContext &ctx, QWidget *parent = nullptr);
    DataGrid *grid() const { return m_grid; }
    MemberFilterPanel *filters() const { return m_filters; }
    void query();

private:
    UiContext &m_ctx;
    MemberFilterPanel *m_filters;
    DataGrid *m_grid;
};
