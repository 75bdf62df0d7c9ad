/*
 * Checks the demo shop generator by building shops in temporary folders and querying the database
 * it writes. One tiny shop made with seed 7 is shared by the fixture, and each Rules entry holds
 * two SQL queries run against it: one counts rows breaking a rule and must give zero, the other
 * counts rows the rule applies to and must give more than zero, so no check passes empty. Other
 * tests compare whole-table dumps to show a seed fixes the shop, check that nothing is dated at or
 * after the history's end, and check that refused runs leave the folder as it was.
 */
#include "data/AppSettings.h"
#include "data/Database.h"
#include "data/DbTime.h"
#include "data/Query.h"
#include "data/Schema.h"
#include "data/TradeNo.h"
#include "demo/ShopGenerator.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

// End of the generated history; the History rule's literal date bounds end at this moment.
const QDateTime End(QDate(2025, 3, 14), QTime(15, 30));
const QString Password = QStringLiteral("店长 password");

// Generates a shop of the given size and seed into the folder, reports any failure with its
// message, and returns the VIP.mdb path inside that folder.
QString generated(const QTemporaryDir &dir, const ShopSize &size, quint64 seed)
{
    QString error;
    EXPECT_TRUE(ShopGenerator::generate(dir.path(), size, seed, Password, &error)) << qPrintable(error);
    return QDir(dir.path()).filePath(QStringLiteral("VIP.mdb"));
}

// Every row of every table, in a fixed order; password hashes are salted anew each time.
QStringList dump(const QString &path)
{
    Database db;
    QString error;
    EXPECT_TRUE(db.open(path, &error)) << qPrintable(error);
    QStringList out;
    // Walks Schema::tables(), so every table is dumped in the schema's order.
    for (const TableDef &t : Schema::tables()) {
        QStringList columns, order;
        for (const ColumnDef &c : t.columns)
            if (!(t.name == u"S00202" && c.name == u"PWD"))
                columns << c.name;
        // Orders by every column position, for three columns "order by 1,2,3", so row order is
        // fixed even where no column is unique.
        for (int i = 1; i <= columns.size(); ++i)
            order << QString::number(i);
        Query q(db, QStringLiteral("select %1 from %2 order by %3").arg(columns.join(u','), t.name, order.join(u',')));
        EXPECT_TRUE(q.exec()) << qPrintable(q.error());
        while (q.next()) {
            // Each row starts with its table name, so rows of different tables never compare
            // equal.
            QStringList row{t.name};
            for (int i = 0; i < columns.size(); ++i)
                row << q.value(i).toString();
            out << row.join(u'|');
        }
    }
    return out;
}

// A shop generated once for the rule checks.
struct Shop
{
    // Members are set in declaration order: the folder exists before the shop is generated into
    // it, and path is set before the constructor opens db.
    QTemporaryDir dir;
    ShopSize size = ShopSize::tiny(End);
    QString path = generated(dir, size, 7);
    Database db;
    Shop()
    {
        QString error;
        EXPECT_TRUE(db.open(path, &error)) << qPrintable(error);
    }
    // Runs a query expected to give one row and returns its first column as an integer; a failure
    // reports the SQL and its error.
    qlonglong scalar(const QString &sql)
    {
        Query q(db, sql);
        EXPECT_TRUE(q.execFirst()) << qPrintable(sql) << ": " << qPrintable(q.error());
        return q.value(0).toLongLong();
    }
};

class GeneratedShop : public ::testing::Test
{
public:
    // The shop is built once before the suite's tests and freed after them, so every rule reads
    // the same data.
    static void SetUpTestSuite() { s_shop = std::make_unique<Shop>(); }
    static void TearDownTestSuite() { s_shop.reset(); }
    static Shop &shop() { return *s_shop; }

private:
    static inline std::unique_ptr<Shop> s_shop;
};

// What a card holds before a moment: deposits credited (opening deposits are stored credited,
// top-ups as paid plus bonus) less stored value spent.
#define BALANCE_BEFORE(vipid, moment)                                                                                 \
    "(select coalesce(sum(case when a.dsc='开卡充值' then a.amt else a.amt+a.yhamt end),0) from basvipadup a"         \
    " where a.vipid=" vipid " and a.docdat<" moment ")"                                                               \
    " - (select coalesce(sum(q.vipamt),0) from posbf q where q.vipid=" vipid " and q.docdat<" moment ")"

// Money times a rate, rounded half away from zero to a unit as Money::times does. Rates have two
// decimals, so the tolerance cannot change a true result.
#define TIMES(units, rate) "cast((" units ")*(" rate ")+0.5+1e-6 as integer)"

struct Rule
{
    // Becomes the test's name, so each id must be unique and usable in a name.
    const char *id;
    // Shown in failure messages.
    const char *name;
    const char *violations;   // rows that break the rule
    const char *checked;      // rows the rule says something about: never none
};

const Rule Rules[] = {
    {"Balance", "balance is deposits less stored value spent",
     "select count(*) from basvip m where m.knamt <> " BALANCE_BEFORE("m.vipid", "'9999'"),
     "select count(*) from basvip m where m.knamt>0 and exists(select 1 from posbf p where p.vipid=m.vipid and p.vipamt>0)"},
    {"NoOverdraft", "stored value never pays more than the card holds",
     "select count(*) from posbf p where p.vipamt > " BALANCE_BEFORE("p.vipid", "p.docdat"),
     "select count(*) from posbf where vipamt>0"},
    {"TopUps", "a top-up records the balance before it and the scheme's bonus",
     "select count(*) from basvipadup t join basvip m on m.vipid=t.vipid join b02 s on s.yhname=m.yhfs"
     " where t.dsc='会员充值' and (t.bamt <> " BALANCE_BEFORE("t.vipid", "t.docdat")
     " or t.amt+t.yhamt <> " TIMES("t.amt", "s.ckbl") ")",
     "select count(*) from basvipadup where dsc='会员充值' and bamt>0 and yhamt>0"},
    {"OpeningDeposit", "one opening deposit, credited by the scheme, when the member joins",
     "select count(*) from basvip m join b02 s on s.yhname=m.yhfs where 1 <> (select count(*) from basvipadup t"
     " where t.vipid=m.vipid and t.dsc='开卡充值' and t.docdat=m.rhday and t.bamt=0 and t.amt=" TIMES("t.amt-t.yhamt", "s.ckbl") ")",
     "select count(*) from basvipadup where dsc='开卡充值' and yhamt>0"},
    {"SpentAndPurchases", "total spent and purchases are the member's sales",
     "select count(*) from basvip m where m.ljamt <> (select coalesce(sum(xjamt+vipamt+xykamt+lqamt),0) from posbf p"
     " where p.vipid=m.vipid) or m.ljnum <> (select count(*) from posbf p where p.vipid=m.vipid)",
     "select count(*) from basvip where ljnum>1"},
    {"Points", "points are each sale's amounts over the points factors, cut to whole points",
     "select count(*) from basvip m where m.hyjf <> (select coalesce(sum(points),0) from (select cast(sum(case when"
     " b.viprat=0 then 0 else d.absamt/10000.0/b.viprat end)+1e-9 as integer) as points from posbf p join posdt d on"
     " d.uid=p.uid join b05 b on b.pluid=d.pluid where p.vipid=m.vipid group by p.uid))",
     "select count(*) from basvip where hyjf>0"},
    {"SalePoints", "each sale keeps the points it gave: a member's add up to the card, a walk-in's are none",
     "select count(*) from basvip m where m.hyjf <> (select coalesce(sum(p.jf),0) from posbf p where p.vipid=m.vipid)"
     " union all select count(*) from posbf where jf is null or (vipid=-1 and jf<>0)",
     "select count(*) from posbf where jf>0"},
    {"LineRates", "a line's rate is the member's grade rate, raised to the product's lowest; walk-ins pay full price",
     "select count(*) from posdt d join posbf p on p.uid=d.uid join b05 b on b.pluid=d.pluid left join basvip m on"
     " m.vipid=p.vipid left join b01 g on g.djname=m.hydj where d.zkrat <> case when p.vipid=-1 then 1 else"
     " max(b.zdzk, case when b.dptname='服务类' then g.fwzk else g.spzk end) end",
     "select count(*) from posdt where zkrat<1"},
    {"LineAmounts", "a line's prices and amount follow from the product's price and the rate",
     "select count(*) from posdt d join b05 b on b.pluid=d.pluid where d.slprc<>b.slprc or d.absprc <> "
     TIMES("d.slprc", "d.zkrat") " or d.absamt <> " TIMES("d.absprc", "d.qty"),
     "select count(*) from posdt where qty>1 and zkrat<1"},
    {"Payment", "the payment covers the lines exactly, and only members pay by card",
     "select count(*) from posbf p where xjamt+vipamt+xykamt+lqamt <> (select sum(absamt) from posdt d where"
     " d.uid=p.uid) or ysamt<0 or zlamt<0 or (vipid=-1 and vipamt<>0) or valid<>1",
     "select count(*) from posbf where zlamt>0 or ysamt>0"},
    {"LineNumbers", "lines are numbered from 1 without gaps",
     "select count(*) from (select uid from posdt group by uid having min(sno)<>1 or max(sno)<>count(*))"
     " union all select count(*) from posbf p where not exists(select 1 from posdt d where d.uid=p.uid)",
     "select count(*) from (select uid from posdt group by uid having count(*)>2)"},
    {"Stock", "stock is what came in less what was sold; services carry none",
     "select count(*) from b05 b where b.kcqty <> (select coalesce(sum(s.qty),0) from b06 s where s.pluno=b.pluno)"
     " - case when b.dptname='服务类' then 0 else (select coalesce(sum(d.qty),0) from posdt d where"
     " d.pluid=b.pluid) end or (b.dptname='服务类' and exists(select 1 from b06 s where s.pluno=b.pluno))",
     "select count(*) from b05 b where b.dptname<>'服务类' and exists(select 1 from posdt d where d.pluid=b.pluid)"},
    {"Commission", "commission shares follow their line's product and stay within its quota",
     "select count(*) from (select c.uid,c.sno from postc c join posdt d on d.uid=c.uid and d.sno=c.sno and"
     " d.pluid=c.pluid join b05 b on b.pluid=c.pluid join b07 s on s.uid=c.tcpsn where c.tcfs=b.tcfs group by"
     " c.uid,c.sno having sum(c.tcamt)>max(b.tcamt)+1e-9) union all select count(*) from postc c where not"
     " exists(select 1 from posdt d join b05 b on b.pluid=d.pluid join b07 s on s.uid=c.tcpsn where d.uid=c.uid and"
     " d.sno=c.sno and d.pluid=c.pluid and b.tcfs=c.tcfs)",
     "select count(*) from postc"},
    {"TradeNumbers", "trade numbers are unique and start with the sale's date",
     "select count(*)-count(distinct uid) from posbf union all select count(*) from posbf where length(uid)<>12 or"
     " substr(uid,1,8) <> replace(substr(docdat,1,10),'-','')",
     "select count(distinct substr(uid,1,8)) from posbf"},
    {"History", "members buy only after joining, within the history",
     "select count(*) from posbf p join basvip m on m.vipid=p.vipid where p.docdat<m.rhday union all select count(*)"
     " from posbf where docdat<'2025-03-07' or docdat>='2025-03-14 15:30' union all select count(*) from basvipadup"
     " where docdat<'2025-03-07' or docdat>='2025-03-14 15:30'",
     "select count(*) from posbf where docdat>='2025-03-14'"},
};

// Joins the shared shop with a Rule parameter, so each rule is its own test on the same data.
class ShopRule : public GeneratedShop, public ::testing::WithParamInterface<Rule> {};

}

TEST_P(ShopRule, Holds)
{
    const Rule &rule = GetParam();
    // The SQL is read as UTF-8 because it holds Chinese literals.
    Query q(shop().db, QString::fromUtf8(rule.violations));
    ASSERT_TRUE(q.exec()) << rule.name << ": " << qPrintable(q.error());
    // Queries joined by union all give one count per part, and every count must be zero.
    while (q.next())
        EXPECT_EQ(q.value(0).toLongLong(), 0) << rule.name;
    // A zero here means the rule found nothing to test in this shop.
    EXPECT_GT(shop().scalar(QString::fromUtf8(rule.checked)), 0) << rule.name << ": nothing to check";
}

// The rule's id names each test, for example ShopGenerator/ShopRule.Holds/Balance.
INSTANTIATE_TEST_SUITE_P(ShopGenerator, ShopRule, ::testing::ValuesIn(Rules),
                         [](const ::testing::TestParamInfo<Rule> &info) { return std::string(info.param.id); });

TEST_F(GeneratedShop, HasTheSizeAskedForAndOpensAsTheProgramsOwn)
{
    Shop &s = shop();
    EXPECT_EQ(s.scalar(QStringLiteral("select count(*) from basvip")), s.size.members);
    EXPECT_EQ(s.scalar(QStringLiteral("select count(*) from b05")), s.size.products);
    EXPECT_EQ(s.scalar(QStringLiteral("select count(*) from b04")), s.size.exchangeGoods);
    EXPECT_EQ(s.scalar(QStringLiteral("select count(*) from b07")), s.size.staff);
    EXPECT_EQ(s.scalar(QStringLiteral("select count(*) from posbf")), s.size.sales);
    EXPECT_EQ(s.scalar(QStringLiteral("select count(*) from basvipadup where dsc='会员充值'")), s.size.topUps);
    // Lines per sale may differ from the asked average by 0.3 either way.
    const double lines = s.scalar(QStringLiteral("select count(*) from posdt")) / double(s.size.sales);
    EXPECT_NEAR(lines, s.size.linesPerSale, 0.3);
    Query mode(s.db, QStringLiteral("PRAGMA journal_mode"));
    ASSERT_TRUE(mode.execFirst());
    EXPECT_EQ(mode.value(0).toString(), QStringLiteral("wal"));
    // The program's first content is there, and the indexes were built again.
    EXPECT_EQ(s.scalar(QStringLiteral("select count(*) from s00202 where userno='administrator'")), 1);
    EXPECT_EQ(s.scalar(QStringLiteral("select count(*) from b03 where dptname='服务类'")), 1);
    EXPECT_EQ(s.scalar(QStringLiteral("select count(*) from sqlite_master where type='index' and name='IX_POSBF_UID'")), 1);

    // The next sale's number is past every number used.
    const QString ini = QDir(s.dir.path()).filePath(QStringLiteral("Default.ini"));
    // After N sales the counter stands at N, and the number formatted from the end date and that
    // counter must not be in posbf yet.
    EXPECT_EQ(TradeCounter::read(ini), s.size.sales);
    Query next(s.db, QStringLiteral("select count(*) from posbf where uid=:A"));
    next.bind(QStringLiteral(":A"), TradeNo::format(End.date(), TradeCounter::read(ini)));
    ASSERT_TRUE(next.execFirst());
    EXPECT_EQ(next.value(0).toInt(), 0);
    EXPECT_FALSE(AppSettings::load(ini).shopHeading.isEmpty());
}

TEST(ShopGenerator, OneSeedGivesTheSameShop)
{
    const ShopSize size = ShopSize::tiny(End);
    QTemporaryDir a, b, c;
    // The same size and seed in two folders must dump identically, and another seed differently;
    // more rows than sales shows tables besides posbf were dumped.
    const QStringList first = dump(generated(a, size, 11));
    EXPECT_EQ(first, dump(generated(b, size, 11)));
    EXPECT_NE(first, dump(generated(c, size, 12)));
    EXPECT_GT(first.size(), size.sales);
}

class ShopEnd : public ::testing::TestWithParam<QTime> {};

// Whatever the hour the history ends, nothing is dated after it.
TEST_P(ShopEnd, NothingHappensAfterTheEnd)
{
    // Moves the end to other times of the same day, down to one millisecond past nine and one
    // minute before midnight.
    const QDateTime end(End.date(), GetParam());
    QTemporaryDir dir;
    Database db;
    QString error;
    ASSERT_TRUE(db.open(generated(dir, ShopSize::tiny(end), 3), &error)) << qPrintable(error);
    Query q(db, QStringLiteral("select max(t) from (select max(docdat) as t from posbf union all select max(docdat) from"
                               " basvipadup union all select max(docdat) from b06 union all select max(rhday) from basvip)"));
    ASSERT_TRUE(q.execFirst()) << qPrintable(q.error());
    // The latest date among sales, deposits, b06 rows and joining days must fall before the end,
    // yet within the day before it.
    EXPECT_LT(q.value(0).toString(), DbTime::toText(end));
    EXPECT_GT(q.value(0).toString(), DbTime::toText(end.addDays(-1))) << "the last day before the end is empty";
}

INSTANTIATE_TEST_SUITE_P(ShopGenerator, ShopEnd,
                         ::testing::Values(QTime(7, 0), QTime(8, 30), QTime(9, 0, 0, 1), QTime(15, 30), QTime(23, 59)));

TEST(ShopGenerator, RefusesAndLeavesNothingBehind)
{
    // A folder with a database keeps it as it was.
    QTemporaryDir used;
    const QString existing = QDir(used.path()).filePath(QStringLiteral("VIP.mdb"));
    {
        // A file that is not a database, sitting where the generator writes, must make it refuse
        // and keep its bytes.
        QFile f(existing);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a shop");
    }
    QString error;
    EXPECT_FALSE(ShopGenerator::generate(used.path(), ShopSize::tiny(End), 1, Password, &error));
    EXPECT_FALSE(error.isEmpty());
    QFile f(existing);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("not a shop"));

    // Too many sales a day for four-digit trade numbers: found after the database was made.
    QTemporaryDir fresh;
    // 30,000 sales over 2 days is 15,000 a day, past the 9999 a four-digit daily number can hold,
    // so generation fails after making the database and must remove it.
    ShopSize crowded = ShopSize::tiny(End);
    crowded.days = 2;
    crowded.sales = 30'000;
    error.clear();
    EXPECT_FALSE(ShopGenerator::generate(fresh.path(), crowded, 1, Password, &error));
    EXPECT_TRUE(error.contains(u"9999")) << qPrintable(error);
    // Hidden entries are listed too, so no dot-file may remain either.
    EXPECT_TRUE(QDir(fresh.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}
