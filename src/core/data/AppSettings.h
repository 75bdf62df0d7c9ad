#pragma once

#include "Money.h"

#include <QString>
#include <optional>

// The keys of Default.ini sections PRINT and SYS, read once at start. The running program never
// changes them in memory; the parameters page writes the file and the values apply at the next
// start. The trade counter [POS] is not kept here: its users read and write the file each time.
struct AppSettings
{
    // [PRINT]
    int printerPort = 0;            // 打印机端口: 0 = LPT1, 1 = LPT2, 2 = LPT3
    int receiptCopies = 1;          // 小票打印份数
    int receiptsEnabled = 1;        // 是否启用小票打印
    int titleIndent = 1;            // 标题左边空格数
    QString title1;                 // 小票标题一
    QString title2;                 // 小票标题二
    QString footer1;                // 小票票尾一
    QString footer2;                // 小票票尾二
    int feedLines = 0;              // 打印结束走纸行数
    int openDrawer = 0;             // 是否打开钱箱
    QString shopHeading;            // 店铺名称: the double-size first line of every receipt
    QString lpt1 = QStringLiteral("/dev/usb/lp0");   // LPT1: the device behind port 0
    QString lpt2 = QStringLiteral("/dev/usb/lp1");
    QString lpt3 = QStringLiteral("/dev/usb/lp2");

    // [SYS]
    int autoRemind = 0;             // 自动提醒
    int birthdayRemind = 0;         // 是否启用生日提醒
    int birthdayDaysAhead = 1;      // 生日提醒提前天数
    int lowBalanceWarning = 0;      // 是否启用余额不足提醒
    Money lowBalanceLimit = Money::fromYuan(10); // 余额提醒下限金额
    int clearAfterSale = 1;         // 消费结束时是否清空会员信息
    int cardOnly = 0;               // 会员是否只能刷卡消费
    int passwordAtSale = 0;         // 会员消费时必须录入密码
    int decimalPoints = 0;          // 启用小数积分
    int timedBackup = 0;            // 启用定时备份
    int backupInterval = 60;        // 定时备份时间间隔 (minutes)
    QString backupPath = QStringLiteral("backup"); // 备份路径; relative to the data folder
    int dormantDays = 30;           // 会员未销提醒天数
    int autoDeleteBackups = 0;      // 启用自动删除备份
    int deleteBackupsDays = 4;      // 删除N天前备份
    int commissions = 1;            // 启用员工提成

    // Every key in the order of the file; missing or unreadable values keep their defaults.
    static AppSettings load(const QString &iniPath);
    // Writes every key, keeping the file's other sections, keys and their order.
    bool save(const QString &iniPath, QString *error = nullptr) const;
    // The value in memory of one key of [PRINT] or [SYS] as the file holds it; empty for a key
    // this struct does not keep.
    QString text(const QString &section, const QString &key) const;

    // The device path of the receipt printer port (0..2); empty for any other port number.
    QString printerDevice() const;
    QString backupFolder(const QString &dataDir) const;

    // An integer as the file holds it: decimal or 0x hexadecimal, surrounding blanks ignored.
    static std::optional<int> parseInteger(const QString &text);
};

// The running transaction counter [POS] 交易序号, read and written in the file each time.
namespace TradeCounter {
int read(const QString &iniPath);
bool write(const QString &iniPath, int value, QString *error = nullptr);
}
