#include "ReceiptOutput.h"

#include "UiContext.h"
#include "printing/Receipt.h"

void printSavedReceipt(UiContext &ctx, QWidget *parent, const QString &fileName, const QString &dateLabel,
                       const QByteArray &body, const QDateTime &when)
{
    const ReceiptPrinter printer(ctx.settings, ctx.dataDir);
    const OpResult printed = printer.print(fileName, ctx.session.CurUserName, dateLabel, body, when);
    if (printed.ok)
        return;
    const QString told = QStringLiteral("已保存，但小票打印失败：") + printed.message;
    if (!printer.printerMissing()) {
        ctx.prompter.information(parent, told);
        return;
    }
    if (ctx.printerMissingTold)
        return;
    ctx.printerMissingTold = true;
    ctx.prompter.information(parent, told + QStringLiteral("。本次运行中不再提示。"));
}
