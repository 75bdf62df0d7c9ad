#pragma once

#include "data/OpResult.h"
#include "data/PagedQuery.h"

#include <QDate>
#include <QTime>
#include <optional>

class Database;

// Which appointments the page lists.
struct AppointmentFilter
{
    QDate from;
    QDate to;                   // the whole day included
    bool ignoreDates = false;   // "预约条件无效"
    QString staff;              // a staff name; empty (after trimming) for every one
};

// An appointment (BASYY) as the dialog edits it.
struct Appointment
{
    qlonglong uid = 0;   // 0 for one not stored yet
    std::optional<QDate> date;
    std::optional<QTime> time;
    QString staff;       // YYPSN, a staff member's name as text
    QString customer;    // YYKH
    QString description; // YYDSC
};

class AppointmentService
{
public:
    explicit AppointmentService(Database &db);

    // The page's columns: UID, DOCDAT, TIME, YYKH, YYPSN, YYDSC, by date and time.
    static PagedQuery listQuery(const AppointmentFilter &filter);

    // The time of day is stored on one fixed day.
    static QDateTime storedTime(const QTime &t);

    std::optional<Appointment> find(qlonglong uid) const;

    enum class Field { None, Date, Time };
    struct SaveResult
    {
        OpResult result;
        Field field = Field::None;
    };
    // Refuses an appointment without a date or a time; there is no check of clashes. A new
    // appointment gets its uid.
    SaveResult save(Appointment &appointment);
    // Worded as for reminders: "提醒编码为【uid】删除成功！" or "…删除失败".
    OpResult remove(qlonglong uid);

private:
    Database &m_db;
};
