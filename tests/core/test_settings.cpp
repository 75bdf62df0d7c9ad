/*
 * Checks the settings file layer: AppSettings turning text into integers and settings with
 * defaults, IniFile keeping unknown keys, comments and order when rewritten, and the trade counter
 * kept in the same file. Each test works in its own QTemporaryDir: it writes INI text with
 * writeFile, then loads, saves or counts, and checks the text or values read back. Bad values fall
 * back to defaults, quoted values lose their quotes, and a file in the older encoding still reads.
 * A file that exists but cannot be read must make both the counter and saving fail, leaving the
 * file and its folder as they were.
 */
#include "TestDatabase.h"
#include "data/AppSettings.h"
#include "data/IniFile.h"
#include "data/TradeNo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

// One parseInteger case: the input text and the value it must give, or nullopt where the text must
// be refused.
struct IntCase
{
    const char *text;
    std::optional<int> value;
};

class IniInteger : public ::testing::TestWithParam<IntCase> {};

TEST_P(IniInteger, DecimalOrHexElseNothing)
{
    const IntCase c = GetParam();
    EXPECT_EQ(AppSettings::parseInteger(QString::fromUtf8(c.text)), c.value) << c.text;
}

// Hex is read as 32 bits: 0x1A is 1*16+10 = 26, and 0xFFFFFFFF wraps to -1. Decimal beyond int
// range, nine hex digits, a bare 0x, a fraction, trailing letters, an empty text, a full-width
// digit and a dollar sign all give nothing. Blanks at the ends and a leading plus are accepted.
INSTANTIATE_TEST_SUITE_P(Cases, IniInteger,
                         ::testing::Values(IntCase{"3", 3}, IntCase{" 42 ", 42}, IntCase{"-7", -7},
                                           IntCase{"+5", 5}, IntCase{"0x1A", 26}, IntCase{"0X1a", 26},
                                           IntCase{"0xFFFFFFFF", -1}, IntCase{"2147483647", 2147483647},
                                           IntCase{"-2147483648", -2147483647 - 1}, IntCase{"2147483648", std::nullopt},
                                           IntCase{"0x", std::nullopt}, IntCase{"0x123456789", std::nullopt},
                                           IntCase{"1.5", std::nullopt}, IntCase{"abc", std::nullopt},
                                           IntCase{"", std::nullopt}, IntCase{"12abc", std::nullopt},
                                           IntCase{"１", std::nullopt}, IntCase{"$10", std::nullopt}));

// With no file, load still returns settings and every field takes its default; port 0 maps to
// /dev/usb/lp0, and the backup folder is backup under the given base.
TEST(Settings, MissingFileGivesEveryDefault)
{
    QTemporaryDir dir;
    const AppSettings s = AppSettings::load(dir.filePath(QStringLiteral("Default.ini")));
    EXPECT_EQ(s.receiptsEnabled, 1);
    EXPECT_EQ(s.receiptCopies, 1);
    EXPECT_EQ(s.printerPort, 0);
    EXPECT_EQ(s.printerDevice(), QStringLiteral("/dev/usb/lp0"));
    EXPECT_EQ(s.timedBackup, 0);
    EXPECT_EQ(s.backupInterval, 60);
    EXPECT_EQ(s.commissions, 1);
    EXPECT_EQ(s.clearAfterSale, 1);
    EXPECT_EQ(s.titleIndent, 1);
    EXPECT_EQ(s.birthdayDaysAhead, 1);
    EXPECT_EQ(s.dormantDays, 30);
    EXPECT_EQ(s.deleteBackupsDays, 4);
    EXPECT_EQ(s.lowBalanceLimit, Money::fromYuan(10));
    EXPECT_EQ(s.backupFolder(QStringLiteral("/shop")), QStringLiteral("/shop/backup"));
    EXPECT_TRUE(s.title1.isEmpty());
}

TEST(Settings, GarbageTakesDefaultsAndGoodValuesAreRead)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Default.ini"));
    // One rule per line: 0x2 reads as port 2, whose device then comes from the LPT3 key; a copy
    // count that is not a number falls back to 1; the title is trimmed; 12.5 is read as money; abc
    // and an empty value fall back to 60 and 30. The section written as [sys] is still read.
    writeFile(path, QStringLiteral("[PRINT]\n打印机端口=0x2\n小票打印份数=两份\n小票标题一= 欢迎光临 \n"
                                   "LPT3=/tmp/receipt.fifo\n[sys]\n余额提醒下限金额=12.5\n定时备份时间间隔=abc\n"
                                   "启用员工提成=0\n备份路径=/mnt/backup\n会员未销提醒天数=\n")
                        .toUtf8());
    const AppSettings s = AppSettings::load(path);
    EXPECT_EQ(s.printerPort, 2);
    EXPECT_EQ(s.printerDevice(), QStringLiteral("/tmp/receipt.fifo"));
    EXPECT_EQ(s.receiptCopies, 1);
    EXPECT_EQ(s.title1, QStringLiteral("欢迎光临"));
    EXPECT_EQ(s.lowBalanceLimit, *Money::parse(QStringLiteral("12.5")));
    EXPECT_EQ(s.backupInterval, 60);
    EXPECT_EQ(s.commissions, 0);
    EXPECT_EQ(s.dormantDays, 30);
    EXPECT_EQ(s.backupFolder(QStringLiteral("/shop")), QStringLiteral("/mnt/backup"));
}

TEST(Settings, SavingKeepsUnknownKeysCommentsAndOrderAndReadsBack)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Default.ini"));
    // The file opens with a comment line and holds a key no setting reads plus sections with no
    // settings of their own; saving must keep them all in place and only add what is missing.
    writeFile(path, QStringLiteral("; 门店设置\n[SYS]\n自定义=保留\n启用员工提成=1\n[POS]\n交易序号=17\n[OTHER]\nx=1\n").toUtf8());
    AppSettings s = AppSettings::load(path);
    s.lowBalanceLimit = *Money::parse(QStringLiteral("12.5"));
    s.title2 = QStringLiteral("谢谢惠顾");
    ASSERT_TRUE(s.save(path));

    const QString text = QString::fromUtf8(readFile(path));
    // The existing SYS lines stay untouched at the top, and new SYS keys go after them.
    EXPECT_TRUE(text.startsWith(QStringLiteral("; 门店设置\n[SYS]\n自定义=保留\n启用员工提成=1\n"))) << qPrintable(text);
    EXPECT_TRUE(text.contains(QStringLiteral("余额提醒下限金额=12.5\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("[POS]\n交易序号=17\n[OTHER]\nx=1\n")));
    // A section absent from the file is added after those already there, and keys within PRINT
    // follow a fixed order, the port key before 小票票尾二.
    EXPECT_LT(text.indexOf(QStringLiteral("[SYS]")), text.indexOf(QStringLiteral("[PRINT]")));
    EXPECT_LT(text.indexOf(QStringLiteral("打印机端口")), text.indexOf(QStringLiteral("小票票尾二")));

    const AppSettings back = AppSettings::load(path);
    EXPECT_EQ(back.lowBalanceLimit, *Money::parse(QStringLiteral("12.5")));
    EXPECT_EQ(back.title2, QStringLiteral("谢谢惠顾"));
    // The counter under POS survives a settings save and still reads as 17.
    EXPECT_EQ(TradeCounter::read(path), 17);
}

TEST(Settings, TradeCounterIsRewrittenWholeAndKeepsTheRest)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Default.ini"));
    // A missing file reads as counter 0.
    EXPECT_EQ(TradeCounter::read(path), 0);
    ASSERT_TRUE(TradeCounter::write(path, 1));
    // Appends a PRINT section by hand, so the next counter write has to rewrite the whole file
    // without losing it.
    writeFile(path, readFile(path) + QStringLiteral("[PRINT]\n小票标题一=店名\n").toUtf8());
    ASSERT_TRUE(TradeCounter::write(path, 10000));
    EXPECT_EQ(TradeCounter::read(path), 10000);
    // The appended title still loads after the counter was rewritten.
    EXPECT_EQ(AppSettings::load(path).title1, QStringLiteral("店名"));
    // No temporary file is left beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("Default.ini")});
}

TEST(Settings, OldGbkFileIsStillRead)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Default.ini"));
    // "[PRINT]\n小票标题一=欢迎\n" in GBK.
    writeFile(path, QByteArray("[PRINT]\r\n\xD0\xA1\xC6\xB1\xB1\xEA\xCC\xE2\xD2\xBB=\xBB\xB6\xD3\xAD\r\n"));
    // The lines also end in CRLF; load must handle both that and the older encoding.
    EXPECT_EQ(AppSettings::load(path).title1, QStringLiteral("欢迎"));
}

TEST(IniFile, SetValueAddsMissingKeysAfterTheSectionsLastKey)
{
    // Section and key names match regardless of case: a goes into A right after k1, before the
    // blank line; K2 updates k2 and keeps its spelling; the new section C is added at the end.
    IniFile ini = IniFile::fromText(QStringLiteral("[A]\nk1=1\n\n[B]\nk2=2\n"));
    ini.setValue(QStringLiteral("a"), QStringLiteral("k3"), QStringLiteral("3"));
    ini.setValue(QStringLiteral("C"), QStringLiteral("k4"), QStringLiteral("4"));
    ini.setValue(QStringLiteral("B"), QStringLiteral("K2"), QStringLiteral("22"));
    EXPECT_EQ(ini.toText(), QStringLiteral("[A]\nk1=1\nk3=3\n\n[B]\nk2=22\n[C]\nk4=4\n"));
}

TEST(IniFile, ValuesWithBlanksAtTheEndsOrTheirOwnQuotesReadBackAsWritten)
{
    IniFile ini;
    // Values with blanks at the ends or wrapped in their own quotes must come back unchanged after
    // a write and a read; the plain value and the one with inner quotes are written bare.
    const QString values[] = {QStringLiteral("  居中标题  "), QStringLiteral("\"引号\""), QStringLiteral("a \"b\" c"),
                              QStringLiteral("plain")};
    for (int i = 0; i < 4; ++i)
        ini.setValue(QStringLiteral("PRINT"), QStringLiteral("k%1").arg(i), values[i]);
    const IniFile back = IniFile::fromText(ini.toText());
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(back.value(QStringLiteral("PRINT"), QStringLiteral("k%1").arg(i)), values[i]) << i;
    EXPECT_TRUE(ini.toText().contains(QStringLiteral("k3=plain\n")));
    EXPECT_TRUE(ini.toText().contains(QStringLiteral("k2=a \"b\" c\n")));
}

// A settings file that exists but cannot be read is never rewritten from nothing: that would
// wipe every setting of the shop.
struct UnreadableCase
{
    // Printed as the case's label by PrintTo.
    const char *name;
    bool directory;   // else a file without read permission
};

// Lets gtest show the case by its name rather than its raw bytes.
void PrintTo(const UnreadableCase &c, std::ostream *os)
{
    *os << c.name;
}

class UnreadableSettings : public ::testing::TestWithParam<UnreadableCase> {};

TEST_P(UnreadableSettings, AreLeftUntouchedByTheCounterAndBySaving)
{
    const UnreadableCase &c = GetParam();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Default.ini"));
    const QByteArray content = QStringLiteral("[PRINT]\n小票标题一=本店\n[POS]\n交易序号=41\n").toUtf8();
    if (c.directory) {
        ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("Default.ini")));
    } else {
        // Root ignores the permission bits, so the unreadable file cannot be made there.
        if (::geteuid() == 0)
            GTEST_SKIP() << "root reads a file whatever its permissions say";
        writeFile(path, content);
        // Only write permission is left, so the file exists but cannot be read.
        ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::WriteOwner));
    }
    QString error;
    // Both the counter advance and the settings save must stop with the same read-error prefix.
    EXPECT_FALSE(TradeNo::AdvanceTradeNo(path, QStringLiteral("202612120041"), &error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("无法读取设置文件"))) << qPrintable(error);
    AppSettings changed;
    changed.title1 = QStringLiteral("别的店");
    error.clear();
    EXPECT_FALSE(changed.save(path, &error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("无法读取设置文件"))) << qPrintable(error);

    if (c.directory) {
        EXPECT_TRUE(QFileInfo(path).isDir());
    } else {
        // Read permission is given back only to compare the bytes, which must be unchanged.
        ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        EXPECT_EQ(readFile(path), content);
    }
    // No temporary or backup entry may be left beside the file.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{QStringLiteral("Default.ini")});
}

INSTANTIATE_TEST_SUITE_P(Cases, UnreadableSettings,
                         ::testing::Values(UnreadableCase{"a folder in its place", true},
                                           UnreadableCase{"no read permission", false}));

TEST(Settings, AValueInDoubleQuotesIsReadWithoutThem)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Default.ini"));
    // Quotes round a whole value are removed and the blanks inside them kept; a lone quote is no
    // pair and stays, and the counter's quoted 12 still reads as a number.
    writeFile(path, QStringLiteral("[PRINT]\n小票标题一=\"欢迎光临\"\n小票票尾一=\"  谢谢  \"\nLPT1=\"/tmp/receipts.txt\"\n"
                                   "小票标题二=\"\n[POS]\n交易序号=\"12\"\n").toUtf8());
    const AppSettings s = AppSettings::load(path);
    EXPECT_EQ(s.title1, QStringLiteral("欢迎光临"));
    EXPECT_EQ(s.footer1, QStringLiteral("  谢谢  "));
    EXPECT_EQ(s.lpt1, QStringLiteral("/tmp/receipts.txt"));
    EXPECT_EQ(s.title2, QStringLiteral("\""));   // a lone quote is no pair
    EXPECT_EQ(TradeCounter::read(path), 12);
}
