#include "TradeNo.h"

#include "AppSettings.h"

namespace TradeNo {

QString format(const QDate &day, int counter)
{
    const QString tail = (QStringLiteral("0000") + QString::number(counter)).right(4);
    return QString::number(day.year()) + (u'0' + QString::number(day.month())).right(2)
           + (u'0' + QString::number(day.day())).right(2) + tail;
}

QString NewTradeNo(const QString &iniPath, const QDate &today)
{
    return format(today, TradeCounter::read(iniPath));
}

bool AdvanceTradeNo(const QString &iniPath, QString *error)
{
    return TradeCounter::write(iniPath, TradeCounter::read(iniPath) + 1, error);
}

}
