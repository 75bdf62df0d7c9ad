/*
 * Tests trade numbering and receipt printing. TradeNo builds a number from a date and the counter
 * in the settings file. NewTradeNo only looks, skipping numbers already posted in the database,
 * and AdvanceTradeNo stores the next counter. The receipt tests route printer ports to files in a
 * temporary folder and compare exact bytes against fixtures. They also cover the centring rule,
 * zero copies, printing turned off, missing or unusable devices, and the line endings sent to a
 * port.
 */
#include "TestDatabase.h"
#include "TestRows.h"
#include "data/AppSettings.h"
#include "data/TradeNo.h"
#include "members/MemberService.h"
#include "printing/Receipt.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// Reads a file from the fixture folder given at build time by VIPPOS_FIXTURES.
QByteArray fixture(const char *name)
{
    return readFile(QStringLiteral(VIPPOS_FIXTURES "/") + QString::fromLatin1(name));
}

// A data folder with a stand-in printer: a plain file that collects what the port gets.
struct PrinterSetup
{
    QTemporaryDir dir;
    AppSettings settings;
    QString port;
    PrinterSetup()
    {
        port = usePrinterFiles(settings, dir.path());
    }
    ReceiptPrinter printer() const { return ReceiptPrinter(settings, dir.path()); }
    QString receipt(const char *name) const { return QDir(dir.path()).filePath(QString::fromLatin1(name)); }
};

// A fixed deposit body, so the composed bytes match the fixtures.
QByteArray depositBody()
{
    return MemberService::depositReceiptBody(QStringLiteral("8001"), QStringLiteral("李四"), QStringLiteral("普通"),
                                             QStringLiteral("普通会员"), QDate(2027, 12, 31),
                                             "12.5"_yuan);
}

// A fixed print time, so the time line matches the fixtures.
const QDateTime When(QDate(2026, 12, 12), QTime(9, 30, 5));

}

TEST(TradeNo, NumberFromDateAndCounter)
{
    struct C { const char *ini; const char *expected; };
    // The last four digits come from the counter modulo 10000: 7 gives 0007, 10000 gives 0000 and
    // 12345 gives 2345. A missing key, another section only, a non-numeric value and an empty file
    // all give 0000.
    const C cases[] = {
        {"[POS]\n交易序号=7\n", "201103050007"},
        {"[POS]\n交易序号=9999\n", "201103059999"},
        {"[POS]\n交易序号=10000\n", "201103050000"},
        {"[POS]\n交易序号=12345\n", "201103052345"},
        {"[SYS]\n自动提醒=1\n", "201103050000"},
        {"[POS]\n交易序号=七\n", "201103050000"},
        {"", "201103050000"},
    };
    TestDatabase t;
    const QString ini = t.path(QStringLiteral("Default.ini"));
    for (const C &c : cases) {
        // The same database is reused and only the INI file is rewritten per case.
        writeFile(ini, QByteArray(c.ini));
        EXPECT_EQ(TradeNo::NewTradeNo(t.db(), ini, QDate(2011, 3, 5)), QString::fromLatin1(c.expected)) << c.ini;
    }
    // format puts the counter, padded to four digits, after the eight date digits: 42 gives 0042.
    EXPECT_EQ(TradeNo::format(QDate(2026, 12, 1), 42), QStringLiteral("202612010042"));
}

TEST(TradeNo, AdvanceGoesOnPastTheFourDigitsAndNewDoesNotConsume)
{
    TestDatabase t;
    const QString ini = t.path(QStringLiteral("Default.ini"));
    writeFile(ini, QStringLiteral("[PRINT]\n小票标题一=店\n[POS]\n交易序号=9999\n").toUtf8());
    const QDate d(2026, 12, 12);
    // Asking twice gives the same number, because NewTradeNo does not move the counter.
    EXPECT_EQ(TradeNo::NewTradeNo(t.db(), ini, d), QStringLiteral("202612129999"));
    EXPECT_EQ(TradeNo::NewTradeNo(t.db(), ini, d), QStringLiteral("202612129999"));
    // The counter goes to 10000 rather than wrapping, so the printed digits wrap to 0000 while the
    // stored counter keeps growing. Other sections of the file survive the write.
    ASSERT_TRUE(TradeNo::AdvanceTradeNo(ini, QStringLiteral("202612129999")));
    EXPECT_EQ(TradeNo::NewTradeNo(t.db(), ini, d), QStringLiteral("202612120000"));
    EXPECT_EQ(TradeCounter::read(ini), 10000);
    EXPECT_EQ(AppSettings::load(ini).title1, QStringLiteral("店"));
}

// A crash after a sale's commit and before the settings file caught up leaves the counter
// behind the posted numbers: the next number skips what the headers hold, and using it moves
// the counter past it.
TEST(TradeNo, NumbersPostedBeyondTheCounterAreSkipped)
{
    TestDatabase t;
    const QString ini = t.path(QStringLiteral("Default.ini"));
    writeFile(ini, "[POS]\n交易序号=41\n");
    // Both posted numbers are skipped, including the row with valid=0, so the next number is 0043.
    // Advancing stores 44.
    t.exec(QStringLiteral("insert into posbf(uid,docdat,vipid,valid) values('202612120041','2026-12-12 09:00:00.000',-1,1)"));
    t.exec(QStringLiteral("insert into posbf(uid,docdat,vipid,valid) values('202612120042','2026-12-12 09:01:00.000',-1,0)"));
    const QDate d(2026, 12, 12);
    const QString next = TradeNo::NewTradeNo(t.db(), ini, d);
    EXPECT_EQ(next, QStringLiteral("202612120043"));
    ASSERT_TRUE(TradeNo::AdvanceTradeNo(ini, next));
    EXPECT_EQ(TradeCounter::read(ini), 44);
    // Another day's numbers do not stand in the way.
    EXPECT_EQ(TradeNo::NewTradeNo(t.db(), ini, d.addDays(1)), QStringLiteral("202612130044"));
}

TEST(Receipt, DepositReceiptReachesThePortByteForByte)
{
    PrinterSetup p;
    p.settings.shopHeading = QStringLiteral("美发店");
    p.settings.title1 = QStringLiteral(" 欢迎光临 ");
    p.settings.footer1 = QStringLiteral("谢谢惠顾");
    p.settings.footer2 = QStringLiteral("再见");
    p.settings.feedLines = 2;
    p.settings.openDrawer = 1;
    p.settings.receiptCopies = 2;
    // compose gives the receipt file's bytes. print sends the port's form once per copy, so two
    // copies double the port fixture, and the receipt file is not kept afterwards.
    const QByteArray file = p.printer().compose(QStringLiteral("张三"), QStringLiteral("充值日期:"), When, depositBody());
    EXPECT_EQ(file, fixture("kkcz_file.bin"));
    ASSERT_TRUE(p.printer().print(QStringLiteral("kkcz.txt"), QStringLiteral("张三"), QStringLiteral("充值日期:"),
                                  depositBody(), When).ok);
    const QByteArray once = fixture("kkcz_port.bin");
    EXPECT_EQ(readFile(p.port), once + once);
    EXPECT_FALSE(QFile::exists(p.receipt("kkcz.txt")));
}

TEST(Receipt, TitlesAreCentredOnTwentyEightColumns)
{
    struct C { int length; int blanks; };
    // Blanks are (28 - length) / 2, rounded down and never negative: 4 gives 12, 1 gives 13, 26
    // gives 1, and 27 or more gives 0.
    const C cases[] = {{4, 12}, {27, 0}, {28, 0}, {29, 0}, {1, 13}, {26, 1}};
    for (const C &c : cases) {
        const QString title(c.length, u'店');
        EXPECT_EQ(ReceiptText::centred(title, title.size()), QString(c.blanks, u' ') + title) << c.length;
    }
}

TEST(Receipt, FrameEdgesHeadingCashierAndEmptyTitles)
{
    PrinterSetup p;
    p.settings.titleIndent = 3;
    const QByteArray bytes = p.printer().compose(QStringLiteral("店长王小明"), QStringLiteral("消费时间:"), When, "BODY\n");
    // Empty heading: a double-size line of the indent's blanks; no title lines; a 5-character
    // name follows the colon directly; no footers, feed or drawer.
    const QByteArray head = QByteArray("\x1B\x40\x1C\x21\x0C   \n\x1C\x21\x00", 12);
    ASSERT_TRUE(bytes.startsWith(head));
    // After the head, there must be nothing but the cashier line, the caption with the time as
    // yyyy-MM-dd hh:mm:ss, and the body.
    const QByteArray rest = bytes.mid(head.size());
    EXPECT_EQ(rest, QByteArray("\xCA\xD5\xD2\xF8\xD4\xB1 :\xB5\xEA\xB3\xA4\xCD\xF5\xD0\xA1\xC3\xF7\n"
                               "\xCF\xFB\xB7\xD1\xCA\xB1\xBC\xE4:2026-12-12 09:30:05\nBODY\n"));
}

TEST(Receipt, CopiesZeroPrintsNothingAndPrintingOffKeepsTheFile)
{
    PrinterSetup p;
    p.settings.receiptCopies = 0;
    // With zero copies the print still succeeds, sends nothing and keeps no file.
    ASSERT_TRUE(p.printer().print(QStringLiteral("possal.txt"), QStringLiteral("a"), QStringLiteral("消费时间:"), "x\n", When).ok);
    EXPECT_TRUE(readFile(p.port).isEmpty());
    EXPECT_FALSE(QFile::exists(p.receipt("possal.txt")));

    p.settings.receiptCopies = 1;
    // With printing off, nothing reaches the port, but the file is kept. Each print replaces it,
    // so only the second body remains.
    p.settings.receiptsEnabled = 0;
    ASSERT_TRUE(p.printer().print(QStringLiteral("possal.txt"), QStringLiteral("a"), QStringLiteral("消费时间:"), "first\n", When).ok);
    ASSERT_TRUE(p.printer().print(QStringLiteral("possal.txt"), QStringLiteral("a"), QStringLiteral("消费时间:"), "second\n", When).ok);
    EXPECT_TRUE(readFile(p.port).isEmpty());
    const QByteArray kept = readFile(p.receipt("possal.txt"));
    EXPECT_TRUE(kept.contains("second\n"));
    EXPECT_FALSE(kept.contains("first"));
}

TEST(Receipt, AMissingDeviceIsToldWithTheFixAndTheFileStays)
{
    PrinterSetup p;
    p.settings.lpt2 = QStringLiteral("/dev/usb/vippos-no-such-printer");
    // Port 1 selects LPT2. A path that does not exist counts as missing when printing is on and
    // copies are above zero. The print fails with a message naming the device and both ways out,
    // and the receipt file is kept.
    p.settings.printerPort = 1;
    EXPECT_TRUE(p.printer().printerMissing());
    const OpResult r = p.printer().print(QStringLiteral("cz.txt"), QStringLiteral("a"), QStringLiteral("充值日期:"), "x\n", When);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, QStringLiteral("未找到打印机设备 /dev/usb/vippos-no-such-printer，可在 Default.ini 的 [PRINT] 中设置 LPT2 "
                                        "或关闭打印（是否启用小票打印=0）"));
    EXPECT_TRUE(QFile::exists(p.receipt("cz.txt")));
    EXPECT_FALSE(QFile::exists(p.settings.lpt2));   // a device is never made

    // Printing off, or no copies: nothing is missing.
    p.settings.receiptCopies = 0;
    EXPECT_FALSE(p.printer().printerMissing());
    p.settings.receiptCopies = 1;
    p.settings.receiptsEnabled = 0;
    EXPECT_FALSE(p.printer().printerMissing());
    // A device that is there is not missing, whatever it does.
    p.settings.receiptsEnabled = 1;
    // /dev/null exists, so it is not missing and printing to it succeeds.
    p.settings.lpt2 = QStringLiteral("/dev/null");
    EXPECT_FALSE(p.printer().printerMissing());
    EXPECT_TRUE(p.printer().print(QStringLiteral("cz.txt"), QStringLiteral("a"), QStringLiteral("充值日期:"), "x\n", When).ok);
}

TEST(Receipt, AReceiptFileThatIsNotThereYetIsCreated)
{
    PrinterSetup p;
    // A port file that does not exist yet, in a folder that does, is not missing. Printing creates
    // it and later prints append to it.
    p.settings.lpt1 = QDir(p.dir.path()).filePath(QStringLiteral("receipts.txt"));
    EXPECT_FALSE(p.printer().printerMissing());
    ASSERT_TRUE(p.printer().print(QStringLiteral("cz.txt"), QStringLiteral("a"), QStringLiteral("充值日期:"), "one\n", When).ok);
    ASSERT_TRUE(p.printer().print(QStringLiteral("cz.txt"), QStringLiteral("a"), QStringLiteral("充值日期:"), "two\n", When).ok);
    const QByteArray got = readFile(p.settings.lpt1);
    EXPECT_TRUE(got.contains("one\r\n"));
    EXPECT_LT(got.indexOf("one\r\n"), got.indexOf("two\r\n"));   // appended, as a printer takes them
}

TEST(Receipt, AnUnusablePortIsAnErrorAndTheFileStays)
{
    PrinterSetup p;
    struct C { const char *name; QString port; const char16_t *why; };
    const QString fifo = QDir(p.dir.path()).filePath(QStringLiteral("fifo"));
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // Each case fails with the port and its reason in one message and keeps the receipt file. The
    // pipe has no reader, so the print fails at once instead of waiting.
    const C cases[] = {
        {"a folder", p.dir.path(), u"这是一个文件夹，不是打印设备"},
        // A pipe nobody reads: refused at once instead of hanging the counter.
        {"a pipe nobody reads", fifo, u"打印机未连接或未开机"},
        {"a folder that is not there", QDir(p.dir.path()).filePath(QStringLiteral("none/lp0")), u"设备不存在，请检查打印机是否已连接"},
    };
    for (const C &c : cases) {
        SCOPED_TRACE(c.name);
        p.settings.lpt1 = c.port;
        const OpResult r = p.printer().print(QStringLiteral("cz.txt"), QStringLiteral("a"), QStringLiteral("充值日期:"), "x\n", When);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.message, QStringLiteral("打印机端口 %1 无法使用：%2").arg(c.port, QString::fromUtf16(c.why)));
        EXPECT_TRUE(QFile::exists(p.receipt("cz.txt")));
    }
    // A port number of 5 selects no port, which gives its own message.
    p.settings.printerPort = 5;
    EXPECT_EQ(p.printer().print(QStringLiteral("cz.txt"), QStringLiteral("a"), QStringLiteral("充值日期:"), "x\n", When).message,
              QStringLiteral("未设置打印机端口"));
}

TEST(Receipt, PortCopyReEndsEveryLine)
{
    PrinterSetup p;
    const QString file = p.receipt("t.txt");
    writeFile(file, QByteArray("a\nb\r\n\nlast"));
    // Every lone \n or \r\n becomes \r\n, and a last line without a newline gets one.
    ASSERT_TRUE(PrintTextFile(file, p.port).ok);
    EXPECT_EQ(readFile(p.port), QByteArray("a\r\nb\r\n\r\nlast\r\n"));
}
