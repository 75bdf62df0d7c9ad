#pragma once

#include "data/OpResult.h"

#include <QString>
#include <array>

struct AppSettings;

// The settings the parameters page edits, in the order "保存修改" writes them.
namespace ParameterFile {

enum Key {
    PrinterPort, ReceiptCopies, ReceiptsEnabled, Title1, Title2, Footer1, Footer2, FeedLines, OpenDrawer,
    BirthdayRemind, BirthdayDaysAhead, DormantDays, LowBalanceWarning, LowBalanceLimit, AutoRemind, CardOnly,
    ClearAfterSale, BackupPath, DecimalPoints, TimedBackup, BackupInterval, AutoDeleteBackups, DeleteBackupsDays,
    PasswordAtSale, Commissions,
    KeyCount
};

// Each key's value as the file holds it.
using Values = std::array<QString, KeyCount>;

QString section(Key key);
QString name(Key key);
// The values the program read at start.
Values fromSettings(const AppSettings &settings);

// Writes the keys in their order into the file as it is now: every other key (the receipt
// title's indent, the shop heading, the printer devices, the trade counter) keeps what the file
// holds, hand edits included. Atomic: "修改成功", or "错误原因：" and why with the file
// unchanged.
OpResult write(const QString &iniPath, const Values &values);

}
