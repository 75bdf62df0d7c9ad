/*
 * Converts reminder times between the dialog's inputs and the stored TXTIM text, and decides when
 * a reminder falls due. text() writes a ReminderTime as TXTIM, and parse() reads it back for a
 * given kind. dueMatches() gives, for one day, the exact TXTIM or LIKE pattern each kind must
 * hold. isDue() in memory and dueSelects() in SQL are both built from that one list, so they apply
 * the same rule.
 */
#include "ReminderTime.h"

#include <algorithm>

namespace {

// Indexed by QDate::dayOfWeek minus 1: Monday first, Sunday last.
const char16_t *const WeekdayChars[] = {u"一", u"二", u"三", u"四", u"五", u"六", u"日"};

std::optional<int> numberBefore(const QString &text, qsizetype from, QChar mark, qsizetype *end)
{
    // Reads the integer between `from` and the next `mark`, with blanks allowed. For "3月8日" with
    // mark 月 from 0, 月 is at 1, "3" gives 3 and *end becomes 2. On failure *end is left untouched.
    const qsizetype at = text.indexOf(mark, from);
    if (at < 0)
        return std::nullopt;
    bool ok = false;
    const int n = text.mid(from, at - from).trimmed().toInt(&ok);
    if (!ok)
        return std::nullopt;
    *end = at + 1;
    return n;
}

}

QString ReminderTime::kindText(ReminderKind kind)
{
    switch (kind) {
    case ReminderKind::Once: return QStringLiteral("一次性提醒");
    case ReminderKind::Weekly: return QStringLiteral("每周提醒");
    case ReminderKind::Monthly: return QStringLiteral("每月提醒");
    case ReminderKind::Yearly: return QStringLiteral("每年提醒");
    }
    // Reached only for a value outside the four enumerators; the empty text matches nothing in
    // kindFromText.
    return {};
}

std::optional<ReminderKind> ReminderTime::kindFromText(const QString &text)
{
    // kinds() lists every enumerator, so each kindText reads back to its kind; unknown text gives
    // nullopt.
    for (ReminderKind k : kinds())
        if (kindText(k) == text)
            return k;
    return std::nullopt;
}

const QVector<ReminderKind> &ReminderTime::kinds()
{
    static const QVector<ReminderKind> all = {ReminderKind::Once, ReminderKind::Weekly, ReminderKind::Monthly,
                                              ReminderKind::Yearly};
    return all;
}

QString ReminderTime::weekdayChar(int dayOfWeek)
{
    if (dayOfWeek < 1 || dayOfWeek > 7)
        return {};
    return QString::fromUtf16(WeekdayChars[dayOfWeek - 1]);
}

QString ReminderTime::dateText(const QDate &d)
{
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

// qBound clamps the month, so 0 counts as January and 13 as December (31).
int ReminderTime::daysInMonth(int month)
{
    // A leap year, so that 2月29日 can be chosen.
    return QDate(2000, qBound(1, month, 12), 1).daysInMonth();
}

bool ReminderTime::isValid() const
{
    switch (kind) {
    case ReminderKind::Once: return date.isValid();
    case ReminderKind::Weekly:
        // An empty list passes all_of, which is how a weekly reminder with no day counts as valid.
        return std::all_of(weekdays.begin(), weekdays.end(), [](int d) { return d >= 1 && d <= 7; });
    case ReminderKind::Monthly: return day >= 1 && day <= 31;
    // Monthly accepts 31 whatever the month; the due rule then never matches it in shorter months.
    case ReminderKind::Yearly: return month >= 1 && month <= 12 && day >= 1 && day <= daysInMonth(month);
    }
    return false;
}

QString ReminderTime::text() const
{
    switch (kind) {
    case ReminderKind::Once: return dateText(date);
    case ReminderKind::Weekly: {
        QString out;
        // Walking 1..7 instead of the vector gives the fixed order and drops duplicates: {5,1,1}
        // writes "一五".
        for (int d = 1; d <= 7; ++d)
            if (weekdays.contains(d))
                out += weekdayChar(d);
        return out;
    }
    case ReminderKind::Monthly: return QStringLiteral("%1日").arg(day);
    case ReminderKind::Yearly: return QStringLiteral("%1月%2日").arg(month).arg(day);
    }
    return {};
}

ReminderTime ReminderTime::parse(ReminderKind kind, const QString &text, const ReminderTime &base)
{
    ReminderTime t = base;
    t.kind = kind;
    qsizetype end = 0;
    switch (kind) {
    case ReminderKind::Once: {
        // An unreadable date keeps base's date instead of clearing it.
        const QDate d = QDate::fromString(text.trimmed(), QStringLiteral("yyyy-MM-dd"));
        if (d.isValid())
            t.date = d;
        break;
    }
    case ReminderKind::Weekly:
        // Weekly is the one kind that does not keep base: its days are rebuilt from the characters
        // found, so text with none gives an empty list.
        t.weekdays.clear();
        for (int d = 1; d <= 7; ++d)
            if (text.contains(weekdayChar(d)))
                t.weekdays << d;
        break;
    case ReminderKind::Monthly:
        if (const auto day = numberBefore(text, 0, u'日', &end))
            t.day = *day;
        break;
    case ReminderKind::Yearly:
        // The day is searched only after the 月 and only when a month was read, so "3月x日" sets
        // month 3 and keeps base's day.
        if (const auto month = numberBefore(text, 0, u'月', &end)) {
            t.month = *month;
            if (const auto day = numberBefore(text, end, u'日', &end))
                t.day = *day;
        }
        break;
    }
    return t;
}

ReminderTime ReminderTime::parse(ReminderKind kind, const QString &text)
{
    return parse(kind, text, ReminderTime());
}

QVector<ReminderTime::DueMatch> ReminderTime::dueMatches(const QDate &today)
{
    // Each pattern is built from today's numbers the same way text() writes them, so plain
    // equality works: on a 31st "31日" matches, and in a 30-day month no day yields "31日".
    return {
        {ReminderKind::Once, dateText(today), false},
        {ReminderKind::Monthly, QStringLiteral("%1日").arg(today.day()), false},
        {ReminderKind::Yearly, QStringLiteral("%1月%2日").arg(today.month()).arg(today.day()), false},
        {ReminderKind::Weekly, u'%' + weekdayChar(today.dayOfWeek()) + u'%', true},
    };
}

bool ReminderTime::isDue(ReminderKind kind, const QString &text, const QDate &today)
{
    // On a Wednesday the weekly pattern is "%三%", and only its middle "三" is searched for in the
    // text, as LIKE would match it.
    for (const DueMatch &m : dueMatches(today)) {
        if (m.kind != kind)
            continue;
        // The weekly pattern is '%' + one character + '%'.
        return m.like ? text.contains(m.pattern.mid(1, m.pattern.size() - 2)) : text == m.pattern;
    }
    return false;
}

QString ReminderTime::dueSelects(const QDate &today, const QString &columns, const QString &from, const QString &alias,
                                 const QString &extra, const QVector<ReminderKind> &kinds,
                                 QVector<QPair<QString, QVariant>> &binds)
{
    QStringList selects;
    for (const DueMatch &m : dueMatches(today)) {
        if (!kinds.isEmpty() && !kinds.contains(m.kind))
            continue;
        // Parameter numbers follow the parts actually built, so with kinds {Weekly} they are :F0
        // and :T0.
        const QString f = QStringLiteral(":F%1").arg(selects.size());
        const QString t = QStringLiteral(":T%1").arg(selects.size());
        // alias is put directly before the column names ("b." gives b.TXFS), and extra follows the
        // TXTIM condition unchanged.
        selects << QStringLiteral("select %1 from %2 where %3TXFS=%4 and %3TXTIM %5 %6%7")
                       .arg(columns, from, alias, f, m.like ? QStringLiteral("like") : QStringLiteral("="), t, extra);
        binds.push_back({f, kindText(m.kind)});
        binds.push_back({t, m.pattern});
    }
    // Each part requires a different TXFS, so a row can match only one part and union all lists it
    // once.
    return selects.join(QStringLiteral(" union all "));
}
