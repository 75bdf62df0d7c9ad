#pragma once

#include <QDate>
#include <QString>

class Database;

// Transaction numbers: the date as yyyymmdd and the last four digits of the running counter
// [POS] 交易序号 of the settings file. The counter is written after each sale's commit without a
// flush of its own, so after a crash it may lag behind; the posted headers tell the truth, and
// a number a header already holds is never handed out again.
namespace TradeNo {

// The number the next sale will get, without using it up: the counter's number, or the first
// after it that no posted or parked sale holds.
QString NewTradeNo(const Database &db, const QString &iniPath, const QDate &today = QDate::currentDate());
// Uses a number up: the counter moves past the counter value that gave `usedNumber` (and on past
// 9999; it is never reset).
bool AdvanceTradeNo(const QString &iniPath, const QString &usedNumber, QString *error = nullptr);
// AdvanceTradeNo after a commit: the operation stands either way, so a counter that could not
// be written is only told (the next number is checked against the posted ones anyway). Empty
// when it was written.
QString advanceText(const QString &iniPath, const QString &usedNumber);
// The number for a date and counter value.
QString format(const QDate &day, int counter);
// Whether a sale header holds the number.
bool isTaken(const Database &db, const QString &number);

}
