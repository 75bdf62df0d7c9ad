#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

class QWidget;
class ReceiptPrinter;
struct UiContext;

// Prints the receipt of an operation already saved (a registration, a sale, …) and tells the
// operator when it did not print, so that nobody enters it twice: "已保存，但小票打印失败：…".
// A machine without the printer device is told once per run, with how to set the device or
// switch printing off; after that its receipts stay quietly in their files.
void printSavedReceipt(UiContext &ctx, QWidget *parent, const QString &fileName, const QString &dateLabel,
                       const QByteArray &body, const QDateTime &when = QDateTime::currentDateTime());
// The same through a printer of its own settings and with the cashier the receipt names (a
// receipt printed again names the sale's cashier and prints once without the drawer); a
// failure is told with `failureCaption` before the reason.
void printReceipt(UiContext &ctx, QWidget *parent, const ReceiptPrinter &printer, const QString &cashier,
                  const QString &fileName, const QString &dateLabel, const QByteArray &body, const QDateTime &when,
                  const QString &failureCaption);
