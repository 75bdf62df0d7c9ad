/*
 * Turns date-times into the one stored text form and reads stored values back. Writers use toText
 * or toStored. Readers use fromStored, which takes native date and date-time variants as they are
 * and hands anything else to fromText's lenient parsing.
 */
#include "DbTime.h"

namespace DbTime {

QString toText(const QDateTime &dt)
{
    return dt.toString(QString::fromLatin1(Format));
}

QString toText(const QDate &d)
{
    return toText(QDateTime(d, QTime(0, 0)));
}

QVariant toStored(const QDateTime &dt)
{
    // A null value typed as a string, so an invalid date-time is stored as NULL rather than as
    // empty text.
    return dt.isValid() ? QVariant(toText(dt)) : QVariant(QMetaType(QMetaType::QString));
}

QVariant toStored(const QDate &d)
{
    return d.isValid() ? QVariant(toText(d)) : QVariant(QMetaType(QMetaType::QString));
}

QDateTime fromText(const QString &text)
{
    const QString t = text.trimmed();
    // The stored form is tried first; values written with a "T", or without milliseconds or
    // seconds, still read.
    for (const char *f : {Format, "yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm", "yyyy-MM-ddTHH:mm:ss.zzz",
                          "yyyy-MM-ddTHH:mm:ss"}) {
        const QDateTime dt = QDateTime::fromString(t, QString::fromLatin1(f));
        if (dt.isValid())
            return dt;
    }
    // A bare date reads as that day at midnight, as toText(QDate) writes it.
    const QDate d = QDate::fromString(t, QStringLiteral("yyyy-MM-dd"));
    if (d.isValid())
        return QDateTime(d, QTime(0, 0));
    return {};
}

QDateTime fromStored(const QVariant &v)
{
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime();
    if (v.typeId() == QMetaType::QDate)
        return QDateTime(v.toDate(), QTime(0, 0));
    return fromText(v.toString());
}

QDateTime DayStart(const QDate &d)
{
    return QDateTime(d, QTime(0, 0, 0, 0));
}

QDateTime DayEnd(const QDate &d)
{
    return QDateTime(d, QTime(23, 59, 59, 999));
}

QDateTime now()
{
    return QDateTime::currentDateTime();
}

}
