/*
 * Compares receipts for returns and reprints, byte for byte, with fixture files. PastSales writes
 * three past sales of a salon straight into the tables, and returnThree posts a real return of
 * three bottles through SaleReturnService. The tests load posted sales with PostedSale::load,
 * build bodies with PostedReceipt and frame them with ReceiptPrinter. They also check that
 * reprints ignore the copy and drawer settings and that pending and count-use sales are refused.
 */
#include "ShopRows.h"
#include "TestDatabase.h"
#include "checkout/PostedReceipt.h"
#include "checkout/SaleReturn.h"
#include "data/AppSettings.h"
#include "printing/Receipt.h"

#include <QDir>
#include <gtest/gtest.h>

using ShopRows::yuan;

namespace {

QByteArray fixture(const char *name)
{
    // Fixture files are read from the folder named by VIPPOS_FIXTURES at build time.
    return readFile(QStringLiteral(VIPPOS_FIXTURES "/") + QString::fromLatin1(name));
}

// Past sales of a hair salon, written as the counter leaves them: a member's sale of ten
// bottles paid 60 from the card and 40 in cash, a walk-in's cash sale with change, a walk-in's
// voucher sale with a surplus.
struct PastSales
{
    // Declared first, because goods and vip are initialised from it in declaration order.
    TestDatabase t;
    AppSettings settings;
    qlonglong goods = ShopRows::product(t, QStringLiteral("G01"), QStringLiteral("洗发水"), QStringLiteral("日用"), yuan("10"), {}, 0);
    qlonglong vip = ShopRows::member(t, {QStringLiteral("8001"), QStringLiteral("李丽"), QStringLiteral("普通会员"),
                                         QStringLiteral("普通"), {}, yuan("100"), 1, 10});
    // Fixed reprint time, so reprint bodies match their fixtures.
    const QDateTime now{QDate(2026, 12, 13), QTime(9, 0)};

    PastSales()
    {
        settings.shopHeading = QStringLiteral("美发店");
        // Gives every goods row the same viprat of 10.
        t.exec(QStringLiteral("update b05 set viprat=10"));
        ShopRows::sale(t, {QStringLiteral("202612100007"), QStringLiteral("2026-12-10 11:20:30.000"), vip, yuan("40"), yuan("60")});
        ShopRows::line(t, {QStringLiteral("202612100007"), goods, 1, yuan("10"), 1, 10, yuan("10"), yuan("100")});
        // The member sale carries 10 points.
        t.exec(QStringLiteral("update posbf set jf=10 where uid='202612100007'"));
        ShopRows::sale(t, {QStringLiteral("202612100008"), QStringLiteral("2026-12-10 11:25:00.000"), -1, yuan("20")});
        // Sets the walk-in cash sale's stored change amount.
        t.exec(QStringLiteral("update posbf set zlamt=300000 where uid='202612100008'"));
        ShopRows::Sale voucher{QStringLiteral("202612100009"), QStringLiteral("2026-12-10 11:30:00.000"), -1};
        voucher.voucher = yuan("20");
        voucher.surplus = yuan("30");
        ShopRows::sale(t, voucher);
        // Both walk-in sales get the same single line.
        for (const char *uid : {"202612100008", "202612100009"})
            ShopRows::line(t, {QString::fromLatin1(uid), goods, 1, yuan("10"), 1, 2, yuan("10"), yuan("20")});
    }
    // On a failed load the test is marked failed and a default PostedSale is returned, so the test
    // runs on.
    PostedSale load(const QString &uid)
    {
        QString error;
        const auto s = PostedSale::load(t.db(), uid, &error);
        EXPECT_TRUE(s) << error.toStdString();
        return s.value_or(PostedSale());
    }
    // Three bottles of the member's sale back onto the card.
    QString returnThree()
    {
        ReturnRequest r;
        r.tradeNo = QStringLiteral("202612100007");
        r.units = {{1, 3}};
        r.reason = QStringLiteral("质量问题");
        // All 30 go back onto the stored-value card.
        r.refund.storedValue = yuan("30");
        r.cashier = QStringLiteral("收银员");
        r.date = QDateTime(QDate(2026, 12, 12), QTime(15, 0));
        SaleReturnService service(t.db(), settings, t.path(QStringLiteral("Default.ini")));
        // Posts with selfApproval(1) and returns the new return's trade number.
        const auto out = service.post(r, service.selfApproval(1));
        EXPECT_TRUE(out.result.ok) << out.result.message.toStdString();
        return out.tradeNo;
    }
};

}

TEST(ReturnReceipt, IsTheSaleBodyNegatedWithWhatWentBack)
{
    PastSales p;
    const PostedSale r = p.load(p.returnThree());
    // Return receipts are written under posth.txt.
    EXPECT_EQ(PostedReceipt::fileName(r), QStringLiteral("posth.txt"));
    const QByteArray file = ReceiptPrinter(p.settings, p.t.dir())
                                .compose(r.cashier, PostedReceipt::dateLabel(r), r.date, PostedReceipt::returnBody(r));
    EXPECT_EQ(file, fixture("posth_file.bin"));
}

TEST(Reprint, EachWayOfPayingPrintsItsOwnLinesAgain)
{
    PastSales p;
    // The return is posted first, so the combined sale is reprinted after being partly returned.
    const QString returned = p.returnThree();
    const struct { const char *uid; const char *expected; } cases[] = {
        {"202612100009", "reprint_voucher_body.bin"},
        {"202612100007", "reprint_combined_body.bin"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.uid);
        const PostedSale s = p.load(QString::fromLatin1(c.uid));
        EXPECT_TRUE(PostedReceipt::reprintable(s).ok);
        EXPECT_EQ(PostedReceipt::reprintBody(s, p.now, QStringLiteral("系统管理员")), fixture(c.expected));
    }
    // A return prints again as its return receipt.
    EXPECT_EQ(PostedReceipt::reprintBody(p.load(returned), p.now, QStringLiteral("系统管理员")),
              fixture("reprint_return_body.bin"));
}

// The original's cashier and time in the frame; one copy and no drawer whatever the settings say.
TEST(Reprint, ACashSaleReachesThePortOnceWithoutOpeningTheDrawer)
{
    PastSales p;
    // The printer port is a file in the test folder, emptied first, so the bytes sent to it can be
    // read back.
    const QString port = p.t.path(QStringLiteral("lp0"));
    writeFile(port, {});
    p.settings.lpt1 = port;
    // Ask for the drawer and two copies; reprintSettings must override both.
    p.settings.openDrawer = 1;
    p.settings.receiptCopies = 2;
    const PostedSale s = p.load(QStringLiteral("202612100008"));
    const ReceiptPrinter printer(PostedReceipt::reprintSettings(p.settings), p.t.dir());
    const QByteArray body = PostedReceipt::reprintBody(s, p.now, QStringLiteral("系统管理员"));
    EXPECT_EQ(printer.compose(s.cashier, PostedReceipt::dateLabel(s), s.date, body), fixture("reprint_cash_file.bin"));
    ASSERT_TRUE(printer.print(PostedReceipt::fileName(s), s.cashier, PostedReceipt::dateLabel(s), body, s.date).ok);
    // The port receives exactly one copy.
    EXPECT_EQ(readFile(port), fixture("reprint_cash_port.bin"));
}

TEST(Reprint, PendingOrdersAndCountUsesHaveNoReceipt)
{
    PastSales p;
    ShopRows::Sale pending{QStringLiteral("202612100010"), QStringLiteral("2026-12-10 12:00:00.000"), p.vip};
    // An unpaid sale is a pending order.
    pending.paid = false;
    ShopRows::sale(p.t, pending);
    ShopRows::Sale uses{QStringLiteral("202612100011"), QStringLiteral("2026-12-10 12:00:00.000"), p.vip};
    // A sale with uses set is a count use.
    uses.uses = 2;
    ShopRows::sale(p.t, uses);
    for (const char *uid : {"202612100010", "202612100011"}) {
        SCOPED_TRACE(uid);
        const OpResult r = PostedReceipt::reprintable(p.load(QString::fromLatin1(uid)));
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.message, QStringLiteral("该单没有小票"));
    }
}
