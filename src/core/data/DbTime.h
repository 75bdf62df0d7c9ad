#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>

// Date-times are stored as text in one fixed form so that text order is time order and range
// comparisons work. Everything that writes or binds a date-time goes through here.
namespace DbTime {

inline constexpr auto Format = "yyyy-MM-dd HH:mm:ss.zzz";

QString toText(const QDateTime &dt);
QString toText(const QDate &d);             // the date at midnight
QVariant toStored(const QDateTime &dt);     // null for an invalid date-time
QVariant toStored(const QDate &d);
// Reads the stored form, also without milliseconds or without a time part.
QDateTime fromText(const QString &text);
QDateTime fromStored(const QVariant &v);

// The bounds of a date range: the day at 00:00:00.000 and at 23:59:59.999.
QDateTime DayStart(const QDate &d);
QDateTime DayEnd(const QDate &d);

QDateTime now();

}
