/*
 * Tests the catalogue code. It covers the pinyin initials of text taken through GBK codes under
 * the product and exchange goods tables. It covers stock bookings by CatalogueService::bookStock,
 * with the refusals that write nothing. It also covers finding records by code in four record
 * stores and recognising the service category by name. Expected initials are written in ASCII with
 * '_' for U+0001, which PinyinInitials gives for a character with no letter.
 */
#include "TestDatabase.h"
#include "TestRows.h"
#include "catalogue/CatalogueService.h"
#include "catalogue/PinyinInitials.h"
#include "data/DbTime.h"
#include "data/Gbk.h"
#include "data/Query.h"

#include <gtest/gtest.h>

namespace {

// What PinyinInitials yields for a character with no initial letter in the chosen table.
const QChar None(0x0001);

// Builds an expected result: '_' becomes U+0001 and every other char stays, so "H_Y" becomes 'H',
// U+0001, 'Y'.
QString initials(const char *letters)
{
    QString s;
    for (const char *p = letters; *p; ++p)
        s += *p == '_' ? None : QChar::fromLatin1(*p);
    return s;
}

}

// Initials of single characters taken by their GBK code: every range's ends and the codes
// where the two tables differ.
struct CodeCase
{
    // Two-byte GBK code, high byte first.
    quint16 code;
    char product;    // '_' for U+0001
    // Expected letter under the exchange goods table, with '_' as for product.
    char exchange;
};

// Shows the code in hex in gtest output instead of the struct's raw bytes.
void PrintTo(const CodeCase &c, std::ostream *os)
{
    *os << std::hex << c.code;
}

class PinyinByCode : public ::testing::TestWithParam<CodeCase> {};

TEST_P(PinyinByCode, GivesTheLetterOfItsRange)
{
    const CodeCase c = GetParam();
    QByteArray bytes;
    // High byte then low byte, the order GBK stores a two-byte character in.
    bytes.append(char(c.code >> 8)).append(char(c.code & 0xFF));
    const auto ch = Gbk::decode(bytes);
    // Each code must decode to exactly one UTF-16 char, so the test reaches PinyinInitials with
    // that one character.
    ASSERT_TRUE(ch.has_value());
    ASSERT_EQ(ch->size(), 1);
    EXPECT_EQ(PinyinInitials(*ch, PinyinTable::Products), initials(std::string(1, c.product).c_str()));
    EXPECT_EQ(PinyinInitials(*ch, PinyinTable::ExchangeGoods), initials(std::string(1, c.exchange).c_str()));
}

// Each letter's range is checked at both ends and just past them. No range gives I, U or V, so H
// runs straight on to J and T to W. Codes 0xD189 to 0xD1B8 are Y in the product table but have no
// letter in the exchange goods one. Codes below 0xB0A1, such as 0x8140 and 0xA3AC, and codes from
// 0xD8A1 on give none in both tables.
INSTANTIATE_TEST_SUITE_P(
    RangeEnds, PinyinByCode,
    ::testing::Values(CodeCase{0xB0A0, '_', '_'}, CodeCase{0xB0A1, 'A', 'A'}, CodeCase{0xB0C4, 'A', 'A'},
                      CodeCase{0xB0C5, 'B', 'B'}, CodeCase{0xB2C0, 'B', 'B'}, CodeCase{0xB2C1, 'C', 'C'},
                      CodeCase{0xB4ED, 'C', 'C'}, CodeCase{0xB4EE, 'D', 'D'}, CodeCase{0xB6E9, 'D', 'D'},
                      CodeCase{0xB6EA, 'E', 'E'}, CodeCase{0xB7A1, 'E', 'E'}, CodeCase{0xB7A2, 'F', 'F'},
                      CodeCase{0xB8C0, 'F', 'F'}, CodeCase{0xB8C1, 'G', 'G'}, CodeCase{0xB9FD, 'G', 'G'},
                      CodeCase{0xB9FE, 'H', 'H'}, CodeCase{0xBBF6, 'H', 'H'}, CodeCase{0xBBF7, 'J', 'J'},
                      CodeCase{0xBFA5, 'J', 'J'}, CodeCase{0xBFA6, 'K', 'K'}, CodeCase{0xC0AB, 'K', 'K'},
                      CodeCase{0xC0AC, 'L', 'L'}, CodeCase{0xC2E7, 'L', 'L'}, CodeCase{0xC2E8, 'M', 'M'},
                      CodeCase{0xC4C2, 'M', 'M'}, CodeCase{0xC4C3, 'N', 'N'}, CodeCase{0xC5B5, 'N', 'N'},
                      CodeCase{0xC5B6, 'O', 'O'}, CodeCase{0xC5BD, 'O', 'O'}, CodeCase{0xC5BE, 'P', 'P'},
                      CodeCase{0xC6D9, 'P', 'P'}, CodeCase{0xC6DA, 'Q', 'Q'}, CodeCase{0xC8BA, 'Q', 'Q'},
                      CodeCase{0xC8BB, 'R', 'R'}, CodeCase{0xC8F5, 'R', 'R'}, CodeCase{0xC8F6, 'S', 'S'},
                      CodeCase{0xCBF9, 'S', 'S'}, CodeCase{0xCBFA, 'T', 'T'}, CodeCase{0xCDD9, 'T', 'T'},
                      CodeCase{0xCDDA, 'W', 'W'}, CodeCase{0xCEF3, 'W', 'W'}, CodeCase{0xCEF4, 'X', 'X'},
                      CodeCase{0xD188, 'X', 'X'}, CodeCase{0xD189, 'Y', '_'}, CodeCase{0xD1A1, 'Y', '_'},
                      CodeCase{0xD1B8, 'Y', '_'}, CodeCase{0xD1B9, 'Y', 'Y'}, CodeCase{0xD4D0, 'Y', 'Y'},
                      CodeCase{0xD4D1, 'Z', 'Z'}, CodeCase{0xD7F9, 'Z', 'Z'}, CodeCase{0xD8A1, '_', '_'},
                      CodeCase{0xF7FE, '_', '_'}, CodeCase{0x8140, '_', '_'}, CodeCase{0xA3AC, '_', '_'}));

struct TextCase
{
    const char *name;
    const char16_t *text;
    const char *product;
    const char *exchange;
};

void PrintTo(const TextCase &c, std::ostream *os)
{
    *os << c.name;
}

class PinyinOfText : public ::testing::TestWithParam<TextCase> {};

TEST_P(PinyinOfText, GivesOneCharacterPerCharacter)
{
    const TextCase c = GetParam();
    const QString text = QString::fromUtf16(c.text);
    // PinyinInitials with no table is expected to match the product table's initials.
    EXPECT_EQ(PinyinInitials(text), initials(c.product));
    EXPECT_EQ(PinyinInitials(text, PinyinTable::ExchangeGoods), initials(c.exchange));
}

// Initials come one per character, not one per UTF-16 unit. "Coca可乐 2" has eight characters, so it
// gets eight initials, and its ASCII letters, digit and space have none. A surrogate pair counts
// once, giving three initials for its three characters, and each lone surrogate gives one U+0001.
// Characters GBK cannot encode, such as hangul, give none.
INSTANTIATE_TEST_SUITE_P(
    Cases, PinyinOfText,
    ::testing::Values(TextCase{"empty", u"", "", ""}, TextCase{"member card", u"会员卡", "HYK", "HYK"},
                      TextCase{"ascii letter and digit", u"A1", "__", "__"},
                      TextCase{"select differs by table", u"选", "Y", "_"},
                      TextCase{"mixed", u"Coca可乐 2", "____KL__", "____KL__"},
                      TextCase{"single byte euro sign", u"€", "_", "_"},
                      TextCase{"hangul is not in gbk", u"한국", "__", "__"},
                      TextCase{"surrogate pair counts once", u"会\U0001F600员", "H_Y", "H_Y"},
                      TextCase{"supplementary ideograph", u"\U00020000卡", "_K", "_K"},
                      TextCase{"lone high surrogate", u"\xD83D会", "_H", "_H"},
                      TextCase{"lone low surrogate at the end", u"会\xDE00", "H_", "H_"}));

// priceUnits is the purchase price; qty and amountUnits are the signed values expected in the b06
// row; stockAfter is P1's stock in b05.
struct BookingCase
{
    const char *name;
    StockBooking::Direction direction;
    const char *quantity;
    qlonglong priceUnits;
    double stockBefore;
    double qty;
    qlonglong amountUnits;
    double stockAfter;
};

void PrintTo(const BookingCase &c, std::ostream *os)
{
    *os << c.name;
}

class StockBookingOk : public ::testing::TestWithParam<BookingCase> {};

TEST_P(StockBookingOk, WritesTheMovementAndChangesTheStock)
{
    const BookingCase c = GetParam();
    TestDatabase t;
    t.exec(QStringLiteral("insert into b03(dptno,dptname) values('02','饮料')"));
    // The product's retail price is twice its purchase price, matching what the booking passes
    // below.
    addProduct(t, {.code = "P1", .price = Money::fromUnits(c.priceUnits * 2), .stock = c.stockBefore,
                   .cost = Money::fromUnits(c.priceUnits), .purchaseDiscount = 0.9});
    StockBooking b;
    b.direction = c.direction;
    b.productCode = QStringLiteral("P1");
    b.productName = QStringLiteral("可乐");
    b.categoryName = QStringLiteral("饮料");
    b.purchasePrice = Money::fromUnits(c.priceUnits);
    b.retailPrice = Money::fromUnits(c.priceUnits * 2);
    b.purchaseDiscount = 0.9;
    b.quantity = QString::fromUtf8(c.quantity);
    b.remark = QStringLiteral("供应商甲");
    // Taken before booking, so the row's docdat must fall between this moment, less a millisecond,
    // and now.
    const QDateTime before = DbTime::now();

    const OpResult r = CatalogueService(t.db()).bookStock(b, QStringLiteral("收银员"));
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(r.message, QStringLiteral("进货成功！"));
    // Exactly: four places are kept, nothing drifts.
    EXPECT_EQ(t.scalar(QStringLiteral("select kcqty from b05 where pluno='P1'")).toDouble(), c.stockAfter);
    Query row(t.db(), QStringLiteral("select docdat,pluno,pluname,csprc,slprc,qty,csamt,dptname,zkl,lrpsn,dsc from b06"));
    ASSERT_TRUE(row.execFirst());
    const QDateTime at = DbTime::fromStored(row.value(0));
    EXPECT_GE(at, before.addMSecs(-1));
    EXPECT_LE(at, DbTime::now());
    EXPECT_EQ(row.value(1).toString(), QStringLiteral("P1"));
    EXPECT_EQ(row.value(2).toString(), QStringLiteral("可乐"));
    EXPECT_EQ(row.value(3).toLongLong(), c.priceUnits);
    EXPECT_EQ(row.value(4).toLongLong(), c.priceUnits * 2);
    EXPECT_DOUBLE_EQ(row.value(5).toDouble(), c.qty);
    // The amount is the signed quantity times the purchase price.
    EXPECT_EQ(row.value(6).toLongLong(), c.amountUnits);
    EXPECT_EQ(row.value(7).toString(), QStringLiteral("饮料"));
    EXPECT_DOUBLE_EQ(row.value(8).toDouble(), 0.9);
    EXPECT_EQ(row.value(9).toString(), QStringLiteral("收银员"));
    EXPECT_EQ(row.value(10).toString(), QStringLiteral("供应商甲"));
    // Exactly one movement row is written.
    EXPECT_FALSE(row.next());
}

using D = StockBooking::Direction;
INSTANTIATE_TEST_SUITE_P(
    Cases, StockBookingOk,
    ::testing::Values(BookingCase{"in", D::In, "5", 35000, 10, 5, 175000, 15},
                      BookingCase{"out", D::Out, "5", 35000, 10, -5, -175000, 5},
                      BookingCase{"fraction rounds the amount half away from zero", D::In, "1.25", 33333, 0, 1.25,
                                  41666, 1.25},
                      BookingCase{"fraction out", D::Out, " 0.5 ", 33333, 2, -0.5, -16667, 1.5},
                      BookingCase{"out beyond the stock", D::Out, "3", 10000, 1, -3, -30000, -2},
                      BookingCase{"negative quantity is booked as typed", D::In, "-2", 10000, 1, -2, -20000, -1},
                      BookingCase{"tenths add up without drift", D::In, "0.1", 10000, 0.2, 0.1, 1000, 0.3}));

TEST(Catalogue, StockBookingRefusalsWriteNothing)
{
    TestDatabase t;
    CatalogueService s(t.db());
    addProduct(t, {.code = "P1", .stock = 10, .cost = "1"_yuan});
    addProduct(t, {.code = "S1", .category = "服务类", .cost = "1"_yuan});
    struct Case
    {
        const char *code;
        const char *category;
        const char *quantity;
        QString message;
    };
    // S1 is refused for its category alone, as its quantity 5 is valid. Exponent forms such as 1e3
    // and a lone minus are not taken as numbers, and GONE has no product row.
    const Case cases[] = {
        {"S1", "服务类", "5", QStringLiteral("服务类商品不允许进货")},
        {"P1", "饮料", "", QStringLiteral("请录入进货数量")},
        {"P1", "饮料", "  ", QStringLiteral("请录入进货数量")},
        {"P1", "饮料", "abc", QStringLiteral("进货数量“abc”不是有效的数字")},
        {"P1", "饮料", "1e3", QStringLiteral("进货数量“1e3”不是有效的数字")},
        {"P1", "饮料", "-", QStringLiteral("进货数量“-”不是有效的数字")},
        // A product deleted meanwhile: the movement is not kept either.
        {"GONE", "饮料", "5", QStringLiteral("商品编码为【GONE】的商品不存在")},
    };
    for (const Case &c : cases) {
        StockBooking b;
        b.productCode = QString::fromUtf8(c.code);
        b.categoryName = QString::fromUtf8(c.category);
        b.purchasePrice = Money::fromYuan(1);
        b.quantity = QString::fromUtf8(c.quantity);
        const OpResult r = s.bookStock(b, QStringLiteral("收银员"));
        EXPECT_FALSE(r.ok) << c.quantity;
        EXPECT_EQ(r.message, c.message) << c.quantity;
    }
    // After every refusal there is still no b06 row, and P1's stock is still 10.
    EXPECT_EQ(t.count(QStringLiteral("b06")), 0);
    EXPECT_DOUBLE_EQ(t.scalar(QStringLiteral("select kcqty from b05 where pluno='P1'")).toDouble(), 10);
}

// Each dialog finds its record by its own code column, whatever the case of the letters.
TEST(Catalogue, StoresFindRecordsByTheirCode)
{
    TestDatabase t;
    CatalogueService s(t.db());
    // The same code AB1 goes into each of the four tables behind the stores listed below.
    t.exec(QStringLiteral("insert into b03(dptno,dptname) values('AB1','饮料')"));
    t.exec(QStringLiteral("insert into b04(pluno,pluname) values('AB1','毛巾')"));
    t.exec(QStringLiteral("insert into b05(pluno,pluname) values('AB1','可乐')"));
    t.exec(QStringLiteral("insert into b07(psnno,psnname) values('AB1','小王')"));
    const std::pair<RecordStore, const char16_t *> stores[] = {
        {s.categoryStore(), u"饮料"}, {s.exchangeGoodsStore(), u"毛巾"}, {s.productStore(), u"可乐"}, {s.staffStore(), u"小王"}};
    for (const auto &[store, name] : stores) {
        SCOPED_TRACE(store.table().name.toStdString());
        // Looked up in lower case, so a match shows the code comparison ignores case.
        const RecordStore::Lookup found = store.findByCode(QStringLiteral("ab1"));
        EXPECT_TRUE(found.ok);
        if (!found.record) {
            ADD_FAILURE() << "not found";
            continue;
        }
        EXPECT_FALSE(found.record->isNew());
        EXPECT_TRUE(found.record->columns().contains(store.codeColumn()));
        // B03 and B07 keep their names in their own columns; the other two tables use PLUNAME.
        const QString nameColumn = store.table().name == u"B03"   ? QStringLiteral("DPTNAME")
                                   : store.table().name == u"B07" ? QStringLiteral("PSNNAME")
                                                                  : QStringLiteral("PLUNAME");
        EXPECT_EQ(found.record->text(nameColumn), QString::fromUtf16(name));
        // A prefix of the code finds nothing: the match is on the whole code.
        EXPECT_FALSE(store.findByCode(QStringLiteral("AB")).record.has_value());
    }
    // The service category of a new database is there to be found.
    const auto service = s.categoryStore().findByCode(QStringLiteral("01"));
    ASSERT_TRUE(service.record.has_value());
    EXPECT_TRUE(CatalogueService::isServiceCategory(service.record->text(QStringLiteral("DPTNAME"))));
}

// Only the exact name counts: a trailing space, a shorter name or an empty string is not the
// service category.
TEST(Catalogue, ServiceCategoryIsRecognisedByItsExactName)
{
    EXPECT_TRUE(CatalogueService::isServiceCategory(QStringLiteral("服务类")));
    EXPECT_FALSE(CatalogueService::isServiceCategory(QStringLiteral("服务类 ")));
    EXPECT_FALSE(CatalogueService::isServiceCategory(QStringLiteral("服务")));
    EXPECT_FALSE(CatalogueService::isServiceCategory(QString()));
}
