/*
 * Prints a receipt and, when that fails, tells the operator through the context's prompter with
 * the caption and the printer's reason. A missing printer device is told once per run, tracked by
 * ctx.printerMissingTold, while every other failure is told each time.
 */
#include "ReceiptOutput.h"

#include "UiContext.h"
#include "printing/Receipt.h"

void printSavedReceipt(UiContext &ctx, QWidget *parent, const QString &fileName, const QString &dateLabel,
                       const QByteArray &body, const QDateTime &when)
{
    printReceipt(ctx, parent, ReceiptPrinter(ctx.settings, ctx.dataDir), ctx.session.CurUserName, fileName, dateLabel,
                 body, when, QStringLiteral("已保存，但小票打印失败："));
}

void printReceipt(UiContext &ctx, QWidget *parent, const ReceiptPrinter &printer, const QString &cashier,
                  const QString &fileName, const QString &dateLabel, const QByteArray &body, const QDateTime &when,
                  const QString &failureCaption)
{
    const OpResult printed = printer.print(fileName, cashier, dateLabel, body, when);
    if (printed.ok)
        return;
    const QString told = failureCaption + printed.message;
    if (!printer.printerMissing()) {
        ctx.prompter.information(parent, told);
        return;
    }
    // Already told in this run, so a receipt that fails for want of the device stays silent.
    if (ctx.printerMissingTold)
        return;
    ctx.printerMissingTold = true;
    ctx.prompter.information(parent, told + QStringLiteral("。本次运行中不再提示。"));
}
