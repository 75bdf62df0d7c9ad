#pragma once

#include <QDate>
#include <QPair>
#include <QString>
#include <QVariant>
#include <QVector>
#include <optional>

// How often a reminder falls due, and the text (TXTIM) that says when. Numbers carry no leading
// zeros: "15日", "3月8日"; weekdays are run together in the order 一 二 三 四 五 六 日.
enum class ReminderKind { Once, Weekly, Monthly, Yearly };

struct ReminderTime
{
    ReminderKind kind = ReminderKind::Once;
    QDate date;              // once
    QVector<int> weekdays;   // weekly: 1 (Monday) .. 7 (Sunday), as QDate::dayOfWeek
    int month = 1;           // yearly
    int day = 1;             // monthly and yearly

    // "一次性提醒", "每周提醒", "每月提醒", "每年提醒".
    static QString kindText(ReminderKind kind);
    static std::optional<ReminderKind> kindFromText(const QString &text);
    static const QVector<ReminderKind> &kinds();

    // "一".."六" for Monday to Saturday, "日" for Sunday.
    static QString weekdayChar(int dayOfWeek);
    // The one form of a one-off date, for writing it, matching it and reading it back.
    static QString dateText(const QDate &d);
    // The largest day a yearly reminder may name in the month (February: 29).
    static int daysInMonth(int month);

    // Whether the inputs name a day that can come: a date for "once", a day of 1..31, a day of
    // the month for "yearly". A weekly reminder without a day is allowed (it is never due).
    bool isValid() const;
    // TXTIM built from the inputs.
    QString text() const;
    // The inputs read back from a stored TXTIM; the parts that cannot be read stay as they are
    // in `base` (what the dialog showed before).
    static ReminderTime parse(ReminderKind kind, const QString &text, const ReminderTime &base);
    static ReminderTime parse(ReminderKind kind, const QString &text);

    // Whether a reminder of that kind and TXTIM is due on the day. Monthly 29..31 are skipped in
    // shorter months, 2月29日 comes only in leap years, weekly on every weekday the text holds.
    static bool isDue(ReminderKind kind, const QString &text, const QDate &today);

    // The condition the statements use for the same rule: rows of one kind whose TXTIM matches
    // the day. One per kind, in the order once, monthly, yearly, weekly.
    struct DueMatch
    {
        ReminderKind kind;
        QString pattern;   // the TXTIM, or for weekly a LIKE pattern around the weekday
        bool like;
    };
    static QVector<DueMatch> dueMatches(const QDate &today);
    // "select <columns> from <from> where <alias>TXFS=:Fn and <alias>TXTIM=:Tn<extra>", joined by
    // " union all" for each of `kinds` (all when empty) in the order of dueMatches. The values of
    // :Fn and :Tn are added to `binds`; `extra` is fixed text of the caller (its own parameters
    // included).
    static QString dueSelects(const QDate &today, const QString &columns, const QString &from, const QString &alias,
                              const QString &extra, const QVector<ReminderKind> &kinds,
                              QVector<QPair<QString, QVariant>> &binds);

    bool operator==(const ReminderTime &) const = default;
};
