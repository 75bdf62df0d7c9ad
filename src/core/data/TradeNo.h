#pragma once

#include <QDate>
#include <QString>

// Transaction numbers: the date as yyyymmdd and the last four digits of the running counter
// [POS] 交易序号 of the settings file, which is read and written in the file each time.
namespace TradeNo {

// The number the next sale will get, without using it up.
QString NewTradeNo(const QString &iniPath, const QDate &today = QDate::currentDate());
// Uses one number up: the counter goes on by one (and on past 9999; it is never reset).
bool AdvanceTradeNo(const QString &iniPath, QString *error = nullptr);
// The number for a date and counter value.
QString format(const QDate &day, int counter);

}
