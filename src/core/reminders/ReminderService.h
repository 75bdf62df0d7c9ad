#pragma once

#include "ReminderTime.h"
#include "data/OpResult.h"
#include "data/PagedQuery.h"

#include <QDateTime>
#include <optional>

class Database;

// Which reminders the page lists.
struct ReminderFilter
{
    QString card;    // card number prefix, as typed; the operator's % and _ act as wildcards
    QString name;    // member name prefix, as typed
    QString state;   // "未联系" or "已联系"; anything else lists both
    std::optional<ReminderKind> kind;   // none: every kind
    bool dueOnly = false;               // only those due on the day given to the query
};

// An event reminder (SJTX) as the dialog edits it.
struct Reminder
{
    qlonglong uid = 0;   // 0 for one not stored yet
    QString vipNo;
    QString vipName;
    QString content;     // TXNR
    ReminderTime time;
    QString state;       // TXZT
    QString result;      // LXJG
    QDateTime entered;   // DOCDAT
};

// Event reminders: the page's list, one reminder's load, save and deletion.
class ReminderService
{
public:
    explicit ReminderService(Database &db);

    static QString notContacted() { return QStringLiteral("未联系"); }
    static QString contacted() { return QStringLiteral("已联系"); }

    // The page's columns in order: UID, VIPNO, VIPNAME, TXTIM, TXZT, TXNR, TXFS, LXJG, DOCDAT.
    static PagedQuery listQuery(const ReminderFilter &filter, const QDate &today);

    struct Member
    {
        QString vipNo;
        QString vipName;
    };
    // The member with exactly that card number (blanks around it ignored).
    std::optional<Member> memberByCard(const QString &card) const;

    // Nothing when there is no such reminder or it cannot be read.
    std::optional<Reminder> find(qlonglong uid) const;

    enum class Field { None, Card };
    struct SaveResult
    {
        OpResult result;
        Field field = Field::None;   // the input the refusal is about
    };
    // A new reminder (uid 0) gets the card's member name and the state "未联系"; an edited one
    // keeps its card and takes the state given (anything but "未联系" is "已联系"). DOCDAT is `now`
    // on every save. A new reminder gets its uid.
    SaveResult save(Reminder &reminder, const QDateTime &now);
    // "提醒编码为【uid】删除成功！" or "…删除失败".
    OpResult remove(qlonglong uid);

private:
    Database &m_db;
};
