/*
 * Builds transaction numbers from a date and the counter in the settings file, checks them against
 * sale headers, and moves the counter on once a number is used. NewTradeNo only reads the counter;
 * AdvanceTradeNo writes it, and advanceText wraps that for callers that report a failure rather
 * than stop.
 */
#include "TradeNo.h"

#include "AppSettings.h"
#include "Query.h"

namespace TradeNo {

QString format(const QDate &day, int counter)
{
    // Only the last four digits remain: 7 gives 0007 and 12345 gives 2345.
    const QString tail = (QStringLiteral("0000") + QString::number(counter)).right(4);
    return QString::number(day.year()) + (u'0' + QString::number(day.month())).right(2)
           + (u'0' + QString::number(day.day())).right(2) + tail;
}

bool isTaken(const Database &db, const QString &number)
{
    Query q(db, QStringLiteral("select 1 from posbf where uid=:A"));
    q.bind(QStringLiteral(":A"), number);
    return q.execFirst();
}

QString NewTradeNo(const Database &db, const QString &iniPath, const QDate &today)
{
    const int counter = TradeCounter::read(iniPath);
    // Four digits give 10,000 numbers a day; past them the counter's own number stands.
    for (int k = 0; k < 10000; ++k) {
        const QString number = format(today, counter + k);
        if (!isTaken(db, number))
            return number;
    }
    return format(today, counter);
}

bool AdvanceTradeNo(const QString &iniPath, const QString &usedNumber, QString *error)
{
    const int counter = TradeCounter::read(iniPath);
    bool ok = false;
    const int tail = usedNumber.right(4).toInt(&ok);
    int used = counter;
    if (ok && usedNumber.size() == 12)
        used = counter + ((tail - counter % 10000) % 10000 + 10000) % 10000;
    return TradeCounter::write(iniPath, used + 1, error);
}

QString advanceText(const QString &iniPath, const QString &usedNumber)
{
    QString error;
    if (AdvanceTradeNo(iniPath, usedNumber, &error))
        return {};
    return Sql::reason(QStringLiteral("交易序号无法写入设置文件：") + error);
}

}
