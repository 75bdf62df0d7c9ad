#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

class QWidget;
struct UiContext;

// Prints the receipt of an operation already saved (a registration, a sale, …) and tells the
// operator when it did not print, so that nobody enters it twice: "已保存，但小票打印失败：…".
// A machine without the printer device is told once per run, with how to set the device or
// switch printing off; after that its receipts stay quietly in their files.
void printSavedReceipt(UiContext &ctx, QWidget *parent, const QString &fileName, const QString &dateLabel,
                       const QByteArray &body, const QDateTime &when = QDateTime::currentDateTime());
