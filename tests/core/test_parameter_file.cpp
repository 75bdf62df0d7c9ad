/*
 * Checks that ParameterFile::write puts the settings page's values into an INI file without
 * disturbing what else the file holds, and reads the result back through AppSettings::load. One
 * test writes over a hand-edited file. One writes back what was read from unusual text, and the
 * values must not change. One checks that failed writes report an error and leave the disk as it
 * was.
 */
#include "TestDatabase.h"
#include "data/AppSettings.h"
#include "maintenance/ParameterFile.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Every value of the page changed from what the file held.
ParameterFile::Values changed()
{
    using namespace ParameterFile;
    // Every key gets a value. Only Commissions already sits in the test's file, so the rest must
    // be appended. Blanks at both ends, quotes and non-ASCII text test that values come back
    // verbatim.
    Values v;
    const std::pair<Key, const char *> values[] = {
        {PrinterPort, "2"},       {ReceiptCopies, "3"},        {ReceiptsEnabled, "0"},     {Title1, "  欢迎光临  "},
        {Title2, "\"美丽\"沙龙"}, {Footer1, "谢谢惠顾"},       {Footer2, "电话 8888"},     {FeedLines, "5"},
        {OpenDrawer, "1"},        {BirthdayRemind, "1"},       {BirthdayDaysAhead, "0"},   {DormantDays, "90"},
        {LowBalanceWarning, "1"}, {LowBalanceLimit, "12.5"},   {AutoRemind, "1"},          {CardOnly, "1"},
        {ClearAfterSale, "0"},    {BackupPath, "/mnt/备份"},  {DecimalPoints, "1"},       {TimedBackup, "1"},
        {BackupInterval, "30"},   {AutoDeleteBackups, "1"},    {DeleteBackupsDays, "7"},   {PasswordAtSale, "1"},
        {Commissions, "0"},
    };
    for (const auto &[k, text] : values)
        v[k] = QString::fromUtf8(text);
    return v;
}

}

TEST(ParameterFile, WritesEveryKeyInOrderAndLeavesTheRestAsTheFileHasIt)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Default.ini"));
    // Hand edits the page has no box for, a comment, an unknown key and the trade counter.
    writeFile(path, QStringLiteral("; 本店\n[PRINT]\n标题左边空格数=6\n店铺名称=美丽沙龙\nLPT1=/dev/usb/lp3\n"
                                   "[SYS]\n自定义=保留\n启用员工提成=1\n[POS]\n交易序号=17\n")
                        .toUtf8());
    // The write must succeed and return the fixed success message.
    const OpResult r = ParameterFile::write(path, changed());
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.message, QStringLiteral("修改成功"));

    const QString text = QString::fromUtf8(readFile(path));
    // The comment line, the keys the page has no box for and their order stay put. The new [PRINT]
    // key is appended after the section's last existing line, not before the next header.
    EXPECT_TRUE(text.startsWith(QStringLiteral("; 本店\n[PRINT]\n标题左边空格数=6\n店铺名称=美丽沙龙\nLPT1=/dev/usb/lp3\n打印机端口=2\n")))
        << qPrintable(text);
    // Commissions is rewritten in place after the unknown key, changing 1 to 0, and the new [SYS]
    // keys follow it.
    EXPECT_TRUE(text.contains(QStringLiteral("[SYS]\n自定义=保留\n启用员工提成=0\n是否启用生日提醒=1\n"))) << qPrintable(text);
    // The [POS] section and its trade counter come after the last new [SYS] key and keep their
    // value.
    EXPECT_TRUE(text.endsWith(QStringLiteral("会员消费时必须录入密码=1\n[POS]\n交易序号=17\n"))) << qPrintable(text);
    // New keys come in the page's order.
    int at = -1;
    // Each appended key must sit after the one before it, starting from -1. Searching for a
    // newline plus the key plus '=' keeps a key from matching inside another key's value.
    for (int k = 0; k < ParameterFile::KeyCount; ++k) {
        if (k == ParameterFile::Commissions)
            continue;   // it was already in the file
        const int next = text.indexOf(u'\n' + ParameterFile::name(ParameterFile::Key(k)) + u'=');
        EXPECT_GT(next, at) << qPrintable(ParameterFile::name(ParameterFile::Key(k)));
        at = next;
    }

    // Loading the written file must still give the hand-edited values alongside the new ones.
    // fromSettings must then return exactly what was written, so every key round-trips.
    const AppSettings s = AppSettings::load(path);
    EXPECT_EQ(s.titleIndent, 6);
    EXPECT_EQ(s.shopHeading, QStringLiteral("美丽沙龙"));
    EXPECT_EQ(s.lpt1, QStringLiteral("/dev/usb/lp3"));
    EXPECT_EQ(s.title1, QStringLiteral("  欢迎光临  "));
    EXPECT_EQ(s.title2, QStringLiteral("\"美丽\"沙龙"));
    EXPECT_EQ(s.footer2, QStringLiteral("电话 8888"));
    EXPECT_EQ(s.lowBalanceLimit, *Money::parse(QStringLiteral("12.5")));
    EXPECT_EQ(s.backupPath, QStringLiteral("/mnt/备份"));
    EXPECT_EQ(ParameterFile::fromSettings(s), changed());
}

TEST(ParameterFile, WritingWhatWasReadChangesNoValue)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Default.ini"));
    // Values in forms the page would not produce: a hex count, an odd drawer value, a zero-padded
    // amount and a relative backup path.
    writeFile(path, QStringLiteral("[PRINT]\n小票打印份数=0x2\n是否打开钱箱=7\n[SYS]\n余额提醒下限金额=0012.50\n备份路径=备份\n").toUtf8());
    const AppSettings before = AppSettings::load(path);
    ASSERT_TRUE(ParameterFile::write(path, ParameterFile::fromSettings(before)).ok);
    const AppSettings after = AppSettings::load(path);
    // Values are compared rather than file text, so the test holds whatever form write stores them
    // in. The loaded numbers show how they were parsed: 0x2 reads as 2.
    EXPECT_EQ(ParameterFile::fromSettings(after), ParameterFile::fromSettings(before));
    EXPECT_EQ(after.receiptCopies, 2);
    EXPECT_EQ(after.openDrawer, 7);
    // The relative backup path is resolved against the folder passed in, giving /shop/备份.
    EXPECT_EQ(after.backupFolder(QStringLiteral("/shop")), QStringLiteral("/shop/备份"));
}

TEST(ParameterFile, AFileThatCannotBeWrittenOrReadStaysAsItWas)
{
    QTemporaryDir dir;
    struct Case
    {
        const char *name;
        QString path;
        QString prefix;
    };
    // A directory is made at the path where the INI file should go, so writing there must fail.
    const QString folderAsFile = dir.filePath(QStringLiteral("Default.ini"));
    ASSERT_TRUE(QDir().mkpath(folderAsFile));
    const Case cases[] = {
        {"folder missing", dir.filePath(QStringLiteral("gone/Default.ini")), QStringLiteral("错误原因：")},
        {"a folder where the file should be", folderAsFile, QStringLiteral("错误原因：")},
    };
    // Each failure must carry the error prefix followed by a reason, which is why the message must
    // be longer than the prefix.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const OpResult r = ParameterFile::write(c.path, changed());
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.message.startsWith(c.prefix)) << qPrintable(r.message);
        EXPECT_GT(r.message.size(), c.prefix.size());
    }
    // Only the directory made above may remain: no temporary file and no created "gone" folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{QStringLiteral("Default.ini")});
    EXPECT_TRUE(QFileInfo(folderAsFile).isDir());
}
