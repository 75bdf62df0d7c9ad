/*
 * Builds a demonstration shop database from a ShopSize and a seed, with a catalogue, staff,
 * cashiers, members and a day-by-day simulated trading history. generate validates the size, has
 * FirstStart create the database, writes the receipt settings and then calls fill. fill opens the
 * file raw, drops its indexes and runs a Builder, which plans the days, writes the catalogue and
 * users, plays each day's restock, joins, top-ups and sales in its own transaction, and finally
 * writes members and stock. Per-member, per-product and per-staff details come from SplitMix
 * streams keyed by seed, Stream and index, while the event sequence draws from one shared
 * generator, so the same seed gives the same shop. Progress runs 0–80 over days, 80–90 over
 * members, 90–99 over index rebuilding and reaches 100 at the end.
 */
#include "ShopGenerator.h"

#include "ShopData.h"
#include "SplitMix.h"
#include "catalogue/CatalogueService.h"
#include "catalogue/PinyinInitials.h"
#include "checkout/Cart.h"
#include "checkout/Payment.h"
#include "checkout/SalePosting.h"
#include "data/AppSettings.h"
#include "data/Database.h"
#include "data/DbTime.h"
#include "data/Money.h"
#include "security/FirstStart.h"
#include "security/Rights.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <sqlite3.h>
#include <vector>

// Positional aggregate initialisation, so the values must follow the declaration order of
// ShopSize's members. This preset is large enough that planDays' four-digit daily sales limit
// matters.
ShopSize ShopSize::big(const QDateTime &end)
{
    return {1'000'000, 10'000, 100, 40, 2'000'000, 5.0, 400'000, 3 * 365, end};
}

ShopSize ShopSize::demo(const QDateTime &end)
{
    // Takes the product and staff counts from the ShopData lists, so makeProduct and
    // writeCatalogue use only curated entries and no generated ones.
    return {300, int(ShopData::products().size()), 6, int(ShopData::staff().size()), 1200, 1.8, 60, 30, end};
}

ShopSize ShopSize::tiny(const QDateTime &end)
{
    return {60, 30, 3, 4, 240, 2.5, 30, 8, end};
}

// Matching is exact and case-sensitive; any other name gives nullopt.
std::optional<ShopSize> ShopSize::preset(const QString &name, const QDateTime &end)
{
    if (name == u"big")
        return big(end);
    if (name == u"demo")
        return demo(end);
    if (name == u"tiny")
        return tiny(end);
    return std::nullopt;
}

// Returns an empty string when the size is usable, otherwise the message of the first check that
// fails. Zero staff and zero exchange goods are allowed, and so is zero of everything else.
QString ShopSize::problem() const
{
    if (members < 0 || products < 0 || exchangeGoods < 0 || staff < 0 || sales < 0 || topUps < 0)
        return QStringLiteral("店铺规模不能为负数");
    if (days < 1 || !end.isValid())
        return QStringLiteral("营业历史至少要有一天");
    if (linesPerSale < 1)
        return QStringLiteral("每笔销售至少有一行商品");
    if (sales > 0 && products == 0)
        return QStringLiteral("没有商品就没有销售");
    if (topUps > 0 && members == 0)
        return QStringLiteral("没有会员就没有充值");
    return {};
}

namespace {

using namespace ShopData;

// Each kind of thing draws from its own sequence.
enum Stream : quint64 { BasicsStream = 1, NameStream, DetailsStream, ProductStream, StaffStream, DayStream, SimulationStream };

// Times of day are milliseconds since midnight; opening is 09:00, 32,400,000 ms.
constexpr int OpensMs = 9 * 3600'000;
// 21:30, 21 × 3,600,000 + 1,800,000 = 77,400,000 ms, which leaves 45,000,000 ms of opening hours.
constexpr int ClosesMs = 21 * 3600'000 + 1800'000;
// 15:30; operatorAt gives the first cashier before it and the last cashier after it.
constexpr int ShiftChangeMs = 15 * 3600'000 + 1800'000;
// 08:00; restock spreads stock-in rows between this time and opening.
constexpr int RestockMs = 8 * 3600'000;
constexpr int MaxSalesPerDay = 9999;   // the trade number keeps four digits of the counter
// writeMembers commits and reports progress after every this many member rows.
constexpr int Batch = 50'000;

// Wraps a null-terminated UTF-16 literal, the form in which ShopData keeps its text.
QString str(const char16_t *s)
{
    return QString::fromUtf16(s);
}

QByteArray utf8(const char16_t *s)
{
    return str(s).toUtf8();
}

// A prepared insert on the raw connection; values are bound in the order of its columns.
class Statement
{
public:
    // If preparation fails, the statement handle stays null, the first error is recorded, and
    // every later run() returns false without stepping.
    Statement(sqlite3 *db, const char *sql, QString *error) : m_db(db), m_error(error)
    {
        if (sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr) != SQLITE_OK)
            fail();
    }
    // sqlite3_finalize accepts a null handle, so a failed preparation needs no special case.
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    // Each binder fills the next 1-based parameter, so the chained calls must follow the order of
    // the ? marks in the SQL.
    Statement &integer(qint64 v) { sqlite3_bind_int64(m_stmt, m_next++, v); return *this; }
    Statement &real(double v) { sqlite3_bind_double(m_stmt, m_next++, v); return *this; }
    Statement &money(Money v) { return integer(v.units()); }
    // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because the overloads below
    // pass temporary QByteArrays that die at the end of the statement.
    Statement &text(const char *s, int n) { sqlite3_bind_text(m_stmt, m_next++, s, n, SQLITE_TRANSIENT); return *this; }
    Statement &text(const QByteArray &s) { return text(s.constData(), int(s.size())); }
    Statement &text(const QString &s) { return text(s.toUtf8()); }
    Statement &null() { sqlite3_bind_null(m_stmt, m_next++); return *this; }
    // A date-time in the stored form, or null.
    Statement &time(const QString &s) { return s.isEmpty() ? null() : text(s); }

    // Steps once, rewinds for reuse and reports success. A row result counts as success, as it
    // does for plain inserts.
    bool run()
    {
        const int rc = m_stmt ? sqlite3_step(m_stmt) : SQLITE_ERROR;
        // The parameter index is rewound before any early return, so a failed row never shifts the
        // bindings of the next one.
        m_next = 1;
        if (!m_stmt)
            return false;
        // sqlite3_reset keeps the old bindings, which is harmless here because every caller
        // rebinds every parameter for each row.
        sqlite3_reset(m_stmt);
        if (rc != SQLITE_DONE && rc != SQLITE_ROW)
            return fail();
        return true;
    }

private:
    // Only the first error is kept, so a later failure cannot overwrite the root cause that
    // callers report.
    bool fail()
    {
        if (m_error && m_error->isEmpty())
            *m_error = QString::fromUtf8(sqlite3_errmsg(m_db));
        return false;
    }
    sqlite3 *m_db;
    QString *m_error;
    sqlite3_stmt *m_stmt = nullptr;
    // Index of the next parameter to bind; run() puts it back to 1.
    int m_next = 1;
};

// The day's part of a total, by weight, so that the parts add up to the total exactly.
std::vector<int> apportion(qint64 total, const std::vector<double> &weights)
{
    double sum = 0;
    for (double w : weights)
        sum += w;
    std::vector<int> out(weights.size(), 0);
    if (sum <= 0)
        return out;
    double cumulative = 0;
    qint64 given = 0;
    for (std::size_t i = 0; i < weights.size(); ++i) {
        cumulative += weights[i];
        // The last part is taken up to the exact total rather than a rounded product, so
        // floating-point drift cannot lose or add a unit.
        const qint64 upTo = i + 1 == weights.size() ? total : qint64(std::llround(total * cumulative / sum));
        out[i] = int(upTo - given);
        given = upTo;
    }
    return out;
}

// One calendar day of history, with the counts of events planned for it.
struct Day
{
    QDate date;
    // Only the last day can close earlier, at the time of the history's end.
    int closesMs = ClosesMs;
    QByteArray prefix;     // "yyyy-MM-dd "
    QByteArray compact;    // "yyyymmdd", the start of its trade numbers
    int registrations = 0;
    int topUps = 0;
    int sales = 0;
};

// "yyyy-MM-dd HH:mm:ss.zzz" of a time of day on a day, as DbTime writes it.
struct Stamp
{
    char text[24];
    Stamp(const Day &day, int ms)
    {
        // Relies on prefix holding the 11-byte date and space that planDays cuts from DbTime.
        memcpy(text, day.prefix.constData(), 11);
        // Example: 34,200,123 ms gives hours 9, minutes 570 % 60 = 30, seconds 34,200 % 60 = 0 and
        // milliseconds 123, which formats as "09:30:00.123". Each part gets two digits, so ms must
        // stay within one day.
        const int parts[] = {ms / 3600'000, ms / 60'000 % 60, ms / 1000 % 60};
        char *p = text + 11;
        for (int i = 0; i < 3; ++i) {
            *p++ = char('0' + parts[i] / 10);
            *p++ = char('0' + parts[i] % 10);
            *p++ = i < 2 ? ':' : '.';
        }
        const int z = ms % 1000;
        *p++ = char('0' + z / 100);
        *p++ = char('0' + z / 10 % 10);
        *p++ = char('0' + z % 10);
        *p = 0;
    }
    static constexpr int Length = 23;
};

// A product as the simulation sees it, including its running stock. Services keep zero stock,
// target and limit.
struct Item
{
    qint64 id = 0;
    QByteArray code;
    QByteArray name;
    int category = 0;
    bool service = false;
    Money price;
    Money cost;
    double purchaseDiscount = 0;
    double lowestRate = 0;
    int pointsFactor = 0;
    QByteArray commissionMode;
    double commission = 0;
    double exchangePoints = 0;
    QString size;
    QString unit;
    double stock = 0;
    // Also decides the quantity bought for day 0's opening stock.
    double target = 0;      // what a restock fills up to
    double lowLimit = 0;
    // Set by a sale that takes stock below lowLimit; stays set until the next morning's restock
    // fills the item up.
    bool low = false;
};

struct Member
{
    quint8 grade = 0;
    Money balance;
    Money spent;
    int purchases = 0;
    double points = 0;
    // Example: day 2 at 09:00 is 2 × 86,400,000 + 32,400,000 = 205,200,000. writeMembers splits it
    // back with / and %.
    qint64 joined = 0;   // day × a day's milliseconds + time of day
};

// What a member chose when joining, and the card's state today.
struct MemberBasics
{
    // Derived only from the seed and the member index, so basicsOf gives the same answer at
    // registration and again when the member row is written.
    int grade = 0;
    Money deposit;
    bool stopped = false;
    bool lost = false;
    bool expires = false;
};

// Holds the whole simulation. run() sets the order: plan days, write catalogue and users, play
// each day, then write members and stock. m_rng is drawn from in strict event order, so adding or
// reordering any draw changes everything after it for a given seed.
class Builder
{
public:
    Builder(const ShopSize &size, quint64 seed, sqlite3 *db, QString *error,
            const std::function<void(int)> &progress)
        : m_size(size), m_seed(seed), m_db(db), m_error(error), m_progress(progress), m_rng(SplitMix::stream(seed, SimulationStream, 0))
    {
    }

    bool run();
    // Equals the number of sales made, because sale() increments m_counter once each.
    int tradeCounter() const { return m_counter; }

private:
    bool exec(const char *sql);
    bool planDays();
    bool writeCatalogue();
    bool writeUsers();
    bool runDay(int d);
    bool restock(int d);
    void registration(int d, int ms);
    void topUp(int d, int ms);
    void sale(int d, int ms);
    bool writeMembers();
    bool writeStock();
    QByteArray operatorAt(int ms);
    QString personName(SplitMix &r, bool *female = nullptr) const;
    QString mobile(SplitMix &r) const;
    Item makeProduct(int i);
    MemberBasics basicsOf(int k) const;

    const ShopSize m_size;
    const quint64 m_seed;
    sqlite3 *m_db;
    QString *m_error;
    std::function<void(int)> m_progress;
    // Drives the sequence of events. Per-index details use their own streams, so they do not
    // depend on this generator's position.
    SplitMix m_rng;

    std::vector<Day> m_days;
    std::vector<Item> m_items;
    // Indexes into m_items, split by the category's service flag.
    std::vector<int> m_services;
    std::vector<int> m_goods;
    std::vector<Member> m_members;
    std::vector<QByteArray> m_categoryNames;
    // Stays zero until every staff row is written; sale() pays no commission while it is zero.
    int m_staff = 0;
    // Members with index below this have joined; m_members itself is sized for all of them up
    // front.
    int m_registered = 0;
    int m_counter = 0;
    // Counts sales for progress only.
    qint64 m_salesDone = 0;
    QByteArray m_adminName;
    std::vector<QByteArray> m_cashiers;
    // The by-amount commission mode text, set at the start of writeCatalogue because makeProduct
    // reads it.
    QByteArray m_amountMode;

    // Prepared once in run() and reused for every row of the day loop, then finalised before
    // members are written.
    std::unique_ptr<Statement> m_deposit, m_header, m_line, m_share, m_stockIn;
};

// Runs SQL with no result rows. On failure it keeps the first error, preferring SQLite's own
// message, and frees that message.
bool Builder::exec(const char *sql)
{
    char *message = nullptr;
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, &message) == SQLITE_OK)
        return true;
    if (m_error->isEmpty())
        *m_error = QString::fromUtf8(message ? message : sqlite3_errmsg(m_db));
    sqlite3_free(message);
    return false;
}

// Builds the day list ending on the end date and apportions sales, joins and top-ups by weight. It
// fails if a day would exceed MaxSalesPerDay or if there is work to do but no opening time at all.
bool Builder::planDays()
{
    const int n = m_size.days;
    const QDate last = m_size.end.date();
    std::vector<double> saleWeights(n), joinWeights(n);
    SplitMix r = SplitMix::stream(m_seed, DayStream, 0);
    for (int d = 0; d < n; ++d) {
        Day day;
        // Counts back from the end, so d = n - 1 is the end date itself.
        day.date = last.addDays(d - n + 1);
        day.prefix = DbTime::toText(day.date).left(11).toLatin1();
        day.compact = day.date.toString(QStringLiteral("yyyyMMdd")).toLatin1();
        // The last day ends at the history's end time if that comes before 21:30.
        if (d == n - 1)
            day.closesMs = std::min(ClosesMs, m_size.end.time().msecsSinceStartOfDay());
        // Fraction of the day open. Example: an end at 15:15 is 54,900,000 ms, and (54,900,000 −
        // 32,400,000) / 45,000,000 = 0.5. An end before 09:00 gives 0, so that day gets no events.
        const double open = std::max(0, day.closesMs - OpensMs) / double(ClosesMs - OpensMs);
        // Weekends are busy; the shop grows.
        const int weekday = day.date.dayOfWeek();
        // Qt numbers Monday as 1, so 6, 7 and 5 are Saturday, Sunday and Friday.
        const double busy = weekday == 6 ? 1.45 : weekday == 7 ? 1.35 : weekday == 5 ? 1.15 : 1.0;
        // Rises linearly from 0.8 on the first day towards 1.2 on the last.
        const double growth = 0.8 + 0.4 * d / n;
        // Adds ±10% noise from the day stream, so the pattern is fixed for the seed and
        // independent of the simulation.
        saleWeights[d] = open * busy * growth * (0.9 + 0.2 * r.uniform());
        // Joining slows from 1.6 towards 0.4 and has no noise. It is zero exactly where the sales
        // weight is zero, because both share the open factor.
        joinWeights[d] = open * busy * (1.6 - 1.2 * d / n);
        m_days.push_back(day);
    }
    // Many members join in the opening days.
    const int opening = joinWeights[0] > 0 ? int(std::ceil(m_size.members * 0.3)) : 0;
    // Top-ups follow the sales weights.
    const std::vector<int> sales = apportion(m_size.sales, saleWeights);
    const std::vector<int> joins = apportion(m_size.members - opening, joinWeights);
    const std::vector<int> topUps = apportion(m_size.topUps, saleWeights);
    for (int d = 0; d < n; ++d) {
        Day &day = m_days[d];
        day.sales = sales[d];
        day.registrations = joins[d] + (d == 0 ? opening : 0);
        day.topUps = topUps[d];
        // Trade numbers keep only four digits of the counter, so more than 9,999 sales in one day
        // would repeat a number within that day.
        if (day.sales > MaxSalesPerDay) {
            *m_error = QStringLiteral("每天的销售不能超过%1笔（交易序号只有四位），请增加营业天数").arg(MaxSalesPerDay);
            return false;
        }
    }
    // When every weight is zero, apportion has given zeros everywhere, and requested work would
    // silently vanish without this check.
    if (qint64(m_size.sales) + m_size.members + m_size.topUps > 0
        && std::all_of(saleWeights.begin(), saleWeights.end(), [](double w) { return w <= 0; })) {
        *m_error = QStringLiteral("营业历史中没有营业时间");
        return false;
    }
    return true;
}

// Draws from the caller's stream, so a member's name depends only on the seed and the member
// index. Surnames are weighted, about 72% of people are women, and 70% of given names have two
// characters.
QString Builder::personName(SplitMix &r, bool *female) const
{
    // Cumulative weights are computed once per process; r.weighted draws an index against them.
    static const std::vector<int> weights = SplitMix::cumulative(surnames(), &Surname::weight);
    const Surname &surname = surnames()[r.weighted(weights)];
    const bool woman = r.chance(0.72);
    if (female)
        *female = woman;
    const QString chars = str(woman ? femaleChars() : maleChars());
    QString name = str(surname.text);
    const int given = r.chance(0.7) ? 2 : 1;
    for (int i = 0; i < given; ++i)
        name += chars[r.below(int(chars.size()))];
    return name;
}

// A listed prefix followed by eight random digits.
QString Builder::mobile(SplitMix &r) const
{
    QString number = QString::fromLatin1(r.pick(mobilePrefixes()));
    for (int i = 0; i < 8; ++i)
        number += QChar(u'0' + r.below(10));
    return number;
}

// Indexes below the curated count copy ShopData products. Later ones come from a ProductStream
// keyed by i, so product i is the same for a seed whatever the total count is. id is i + 1 and
// becomes pluid.
Item Builder::makeProduct(int i)
{
    const auto curated = products();
    Item item;
    item.id = i + 1;
    // Codes are zero-padded to at least four digits. Example: 10,000 products need five, so
    // product 7 gets "00007".
    const int width = std::max(4, int(QString::number(m_size.products).size()));
    item.code = QByteArray::number(i + 1).rightJustified(width, '0');
    double price = 0;
    QString name;
    bool byAmount = false;
    if (i < int(curated.size())) {
        const Product &p = curated[i];
        name = str(p.name);
        item.category = p.category;
        price = p.price;
        item.pointsFactor = p.pointsFactor;
        byAmount = p.byAmount;
        item.commission = p.commission;
        item.size = str(p.size);
        item.unit = str(p.unit);
    } else {
        SplitMix r = SplitMix::stream(m_seed, ProductStream, quint64(i));
        // About 15% of generated products are services named from level, kind and duration.
        if (r.chance(0.15)) {
            const Kind &k = r.pick(serviceKinds());
            const Variant &level = r.pick(serviceLevels());
            const Variant &length = r.pick(serviceDurations());
            name = str(level.text) + str(k.name) + str(length.text);
            item.category = k.category;
            price = std::round(k.price * level.factor * length.factor);
            item.unit = str(k.unit);
            item.pointsFactor = 1;
            byAmount = r.chance(0.4);
            // A by-amount commission is 15% of the price, rounded; otherwise the value is 10, 15
            // or 20 in the ratio mode.
            item.commission = byAmount ? std::round(price * 0.15) : 10 + 5 * r.below(3);
        } else {
            const Kind &k = r.pick(goodsKinds());
            const Variant &size = r.pick(goodsSizes());
            name = str(r.pick(brands())) + str(r.pick(series())) + str(k.name);
            item.category = k.category;
            // Kinds priced under 20 count as snacks: they keep the kind's price, have no size and
            // earn no points, because pointsFactor 0 is skipped in sale().
            const bool snack = k.price < 20;
            price = snack ? k.price : std::max(1.0, std::round(k.price * size.factor));
            item.size = snack ? QString() : str(size.text);
            item.unit = str(k.unit);
            item.pointsFactor = snack ? 0 : 2;
            item.commission = r.chance(0.5) ? 5 : 0;
        }
    }
    item.name = name.toUtf8();
    // The service flag comes from the category name, not from the branch that made the product, so
    // curated services are recognised too.
    item.service = CatalogueService::isServiceCategory(str(categories()[item.category].name));
    item.price = Money::fromDouble(price);
    item.commissionMode = byAmount ? m_amountMode : utf8(u"提成按比例");
    // Cheap things can also be had for points.
    item.exchangePoints = price <= 30 ? price * 10 : 0;
    if (!item.service) {
        item.purchaseDiscount = 0.55;
        // Goods cost 55% of the price, rounded with Money::rounded(2).
        item.cost = item.price.times(item.purchaseDiscount).value().rounded(2);
        item.lowestRate = price < 20 ? 1 : 0;
        item.lowLimit = price < 20 ? 24 : 6;
        // Cheap goods are kept at 120 and refilled below 24, mid-priced ones at 40 and expensive
        // ones at 20, both refilled below 6.
        item.target = price < 20 ? 120 : price < 100 ? 40 : 20;
    }
    return item;
}

// Grade, opening deposit and card flags for member k. About 1% are stopped, 1% lost and 10%
// expiring.
MemberBasics Builder::basicsOf(int k) const
{
    static const std::vector<int> shares = SplitMix::cumulative(grades(), &Grade::sharePercent);
    // A fresh stream per member, so calling this twice for the same k gives the same result.
    SplitMix r = SplitMix::stream(m_seed, BasicsStream, quint64(k));
    MemberBasics b;
    b.grade = r.weighted(shares);
    const Grade &grade = grades()[b.grade];
    b.deposit = Money::fromYuan(r.pick(grade.deposits));
    b.stopped = r.chance(0.01);
    b.lost = r.chance(0.01);
    b.expires = r.chance(0.1);
    return b;
}

// Writes categories, grades, schemes, products, exchange goods and staff, and fills m_items,
// m_services, m_goods and m_categoryNames for the simulation.
bool Builder::writeCatalogue()
{
    m_amountMode = utf8(u"提成按金额");
    // The first grade, scheme and category come from the first start.
    Statement category(m_db, "insert into b03(dptno,dptname) values(?,?)", m_error);
    // Index 0 already exists from the first start, so its name is recorded but not inserted.
    // m_categoryNames stays indexed like Item::category.
    for (std::size_t i = 0; i < categories().size(); ++i) {
        m_categoryNames.push_back(utf8(categories()[i].name));
        if (i > 0 && !category.text(str(categories()[i].code)).text(str(categories()[i].name)).run())
            return false;
    }
    Statement grade(m_db, "insert into b01(djno,djname,fwzk,spzk,bjfqj,ejfqj,bamt) values(?,?,?,?,?,?,?)", m_error);
    for (std::size_t i = 1; i < grades().size(); ++i) {
        const Grade &g = grades()[i];
        if (!grade.text(str(g.code)).text(str(g.name)).real(g.serviceRate).real(g.goodsRate).real(g.pointsHigh)
                 .real(g.pointsLow).money(Money::fromYuan(g.initialYuan)).run())
            return false;
    }
    Statement scheme(m_db, "insert into b02(yhno,yhname,yhzl,ckbl,xfamt,zxamt) values(?,?,?,?,?,?)", m_error);
    for (std::size_t i = 1; i < schemes().size(); ++i) {
        const Scheme &s = schemes()[i];
        if (!scheme.text(str(s.code)).text(str(s.name)).text(str(s.kind)).real(s.ratio)
                 .money(Money::fromYuan(s.spendYuan)).money(Money::fromYuan(s.cashYuan)).run())
            return false;
    }

    // Stock is inserted as 0; writeStock puts the simulated final stock in at the end.
    Statement product(m_db, "insert into b05(pluid,pluno,pluname,pyjm,dptname,slprc,csprc,jhzk,kcqty,kctx,zdzk,tcfs,"
                            "tcamt,dhjf,viprat,spec,unit) values(?,?,?,?,?,?,?,?,0,?,?,?,?,?,?,?,?)", m_error);
    for (int i = 0; i < m_size.products; ++i) {
        Item item = makeProduct(i);
        product.integer(item.id).text(item.code).text(item.name).text(PinyinInitials(QString::fromUtf8(item.name)))
            .text(m_categoryNames[item.category]).money(item.price).money(item.cost).real(item.purchaseDiscount)
            .real(item.lowLimit).real(item.lowestRate).text(item.commissionMode).real(item.commission)
            .real(item.exchangePoints).real(item.pointsFactor).text(item.size).text(item.unit);
        if (!product.run())
            return false;
        (item.service ? m_services : m_goods).push_back(int(m_items.size()));
        m_items.push_back(std::move(item));
    }

    // Cycles through the gift list. Each further round prefixes a brand and multiplies the points
    // by 1, 2 or 3 in turn. Example: with 4 gifts, i = 5 is gift 1 in round 1, so it gets brand 1
    // and twice the points.
    Statement goods(m_db, "insert into b04(pluno,pluname,pyjm,kcqty,dhjf) values(?,?,?,?,?)", m_error);
    for (int i = 0; i < m_size.exchangeGoods; ++i) {
        const auto gifts = exchangeGoods();
        const ExchangeGoods &g = gifts[i % gifts.size()];
        const int round = i / int(gifts.size());
        const QString name = round == 0 ? str(g.name) : str(brands()[round % brands().size()]) + str(g.name);
        // Codes are "DH" with three padded digits, such as DH001 for i = 0.
        if (!goods.text(QStringLiteral("DH%1").arg(i + 1, 3, 10, QLatin1Char('0'))).text(name)
                 .text(PinyinInitials(name, PinyinTable::ExchangeGoods)).real(g.stock).real(g.points * (1 + round % 3)).run())
            return false;
    }

    // The first staff().size() people come from the curated list; the rest are drawn from
    // StaffStream. Every person's address and phone number are drawn from the stream.
    Statement person(m_db, "insert into b07(psnno,psnname,psnzw,tel,jbgz,addr,dsc) values(?,?,?,?,?,?,?)", m_error);
    for (int i = 0; i < m_size.staff; ++i) {
        SplitMix r = SplitMix::stream(m_seed, StaffStream, quint64(i));
        const bool known = i < int(staff().size());
        const QString name = known ? str(staff()[i].name) : personName(r);
        const QString role = known ? str(staff()[i].role) : str(r.pick(staffRoles()));
        const QString address = str(r.pick(districts())) + str(r.pick(streets()))
                                + QString::number(r.between(1, 300)) + QStringLiteral("号");
        // Staff numbers are two padded digits. The base pay depends only on the role text.
        if (!person.text(QString::number(i + 1).rightJustified(2, u'0')).text(name).text(role).text(mobile(r))
                 .real(role == u"店长" ? 8000 : role.contains(u"总监") ? 6000 : role == u"助理" ? 3000 : 4500)
                 .text(address).text(QString()).run())
            return false;
    }
    // Set only after every staff row succeeds, so commission shares never point to a person who
    // was not written.
    m_staff = m_size.staff;
    return true;
}

// Creates the cashier group with its rights and adds each ShopData cashier. The cashiers reuse the
// administrator's stored hash, which is read from the row the first start wrote; without that row
// the function fails.
bool Builder::writeUsers()
{
    // The cashiers share the administrator's password until they are given their own.
    sqlite3_stmt *admin = nullptr;
    QByteArray hash;
    if (sqlite3_prepare_v2(m_db, "select username,pwd from s00202 where userno='administrator'", -1, &admin, nullptr) == SQLITE_OK
        && sqlite3_step(admin) == SQLITE_ROW) {
        m_adminName = QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(admin, 0)));
        hash = QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(admin, 1)));
    }
    sqlite3_finalize(admin);
    if (hash.isEmpty()) {
        *m_error = QStringLiteral("找不到系统管理员");
        return false;
    }
    // The group's rowid is read back right after this insert and used as the rights' and users'
    // group id.
    if (!exec("insert into s00201(zno,zname) values('02','收银员组')"))
        return false;
    const qint64 group = sqlite3_last_insert_rowid(m_db);
    Statement right(m_db, "insert into s00204(zid,gn,sno) values(?,?,?)", m_error);
    for (const char16_t *name : {u"会员消费", u"增加消费", u"计次消费", u"积分兑商品", u"取单", u"会员查询", u"会员管理",
                                 u"添加会员", u"会员续费", u"交班统计"}) {
        if (!right.integer(group).text(str(name)).integer(Rights::indexOf(str(name))).run())
            return false;
    }
    Statement user(m_db, "insert into s00202(userno,username,pwd,optid) values(?,?,?,?)", m_error);
    for (const Cashier &c : cashiers()) {
        m_cashiers.push_back(utf8(c.name));
        // Remembers each cashier's display name for operatorAt.
        if (!user.text(str(c.userNo)).text(str(c.name)).text(hash).integer(group).run())
            return false;
    }
    return true;
}

// About 10% of events are handled by the administrator. Otherwise the first cashier works before
// 15:30 and the last one after. Every call draws from m_rng.
QByteArray Builder::operatorAt(int ms)
{
    if (m_rng.chance(0.1))
        return m_adminName;
    return m_cashiers[ms < ShiftChangeMs ? 0 : m_cashiers.size() - 1];
}

// Day 0 stocks every goods item; later days refill only items marked low. The stock-in rows are
// spread evenly between 08:00 and opening, or the history's end if that is earlier.
bool Builder::restock(int d)
{
    int count = 0;
    for (int g : m_goods)
        count += d == 0 || m_items[g].low;
    // Goods come in before opening, and never after the end of the history.
    const int until = std::min(OpensMs, m_days[d].closesMs);
    // Nothing is written if no item needs stock or if the history ends at or before 08:00.
    if (count == 0 || until <= RestockMs)
        return true;
    // Example: 120 items before 09:00 get a step of 3,600,000 / 120 = 30,000 ms, so they are 30
    // seconds apart.
    const int step = std::max(1, (until - RestockMs) / count);
    const QByteArray remark = utf8(d == 0 ? u"期初库存" : u"补货");
    int n = 0;
    for (int g : m_goods) {
        Item &item = m_items[g];
        if (d > 0 && !item.low)
            continue;
        // Fill up to the usual stock, in tens.
        const double qty = std::max(10.0, std::ceil((item.target - item.stock) / 10) * 10);
        // Capped one millisecond before the limit so no stock arrives at or after it.
        const Stamp at(m_days[d], std::min(RestockMs + step * n++, until - 1));
        // The cost amount is cost units × qty. This is exact because qty is a whole number.
        m_stockIn->text(at.text, Stamp::Length).text(item.code).text(item.name).money(item.cost).money(item.price)
            .real(qty).money(Money::fromUnits(item.cost.units() * qint64(qty))).text(m_categoryNames[item.category])
            .real(item.purchaseDiscount).text(m_adminName).text(remark);
        if (!m_stockIn->run())
            return false;
        item.stock += qty;
        item.low = false;
    }
    return true;
}

// Joins the next member index with their fixed basics. The credited balance is the deposit scaled
// by the grade's scheme ratio, and the row stores the bonus as credited minus deposit and a
// previous balance of zero.
void Builder::registration(int d, int ms)
{
    const int k = m_registered++;
    const MemberBasics basics = basicsOf(k);
    const Grade &grade = grades()[basics.grade];
    const Money credited = basics.deposit.times(schemes()[grade.scheme].ratio).value();
    Member &m = m_members[k];
    m.grade = quint8(basics.grade);
    m.balance = credited;
    m.joined = qint64(d) * 86'400'000 + ms;
    const Stamp at(m_days[d], ms);
    // run() failures are not returned here; Statement records them in m_error, which runDay checks
    // after each event.
    m_deposit->integer(k + 1).text(at.text, Stamp::Length).money(credited).money(credited - basics.deposit).money(Money())
        .text(operatorAt(ms)).text(utf8(u"开卡充值")).run();
}

// A random joined member pays an amount from their grade's top-up list. The row stores the balance
// before the credit, which is added afterwards.
void Builder::topUp(int d, int ms)
{
    const int k = m_rng.below(m_registered);
    Member &m = m_members[k];
    const Grade &grade = grades()[m.grade];
    const Money paid = Money::fromYuan(m_rng.pick(grade.topUps));
    const Money credited = paid.times(schemes()[grade.scheme].ratio).value();
    const Stamp at(m_days[d], ms);
    m_deposit->integer(k + 1).text(at.text, Stamp::Length).money(paid).money(credited - paid).money(m.balance)
        .text(operatorAt(ms)).text(utf8(u"会员充值")).run();
    m.balance += credited;
}

// Writes one receipt: header, lines and commission shares. It then updates stock and, for a
// member, balance, spending, purchase count and points.
void Builder::sale(int d, int ms)
{
    const Day &day = m_days[d];
    char uid[13];
    memcpy(uid, day.compact.constData(), 8);
    // The number is the date followed by the counter mod 10,000. Example: counter 12,345 gives the
    // suffix 2345. Because the cap is 9,999 sales a day, no two sales in one day share a number.
    const int tail = m_counter++ % 10000;
    for (int i = 0, div = 1000; i < 4; ++i, div /= 10)
        uid[8 + i] = char('0' + tail / div % 10);
    uid[12] = 0;
    const Stamp at(day, ms);

    // About 72% of sales go to a random member who has already joined; k = −1 marks a walk-in.
    const int k = m_registered > 0 && m_rng.chance(0.72) ? m_rng.below(m_registered) : -1;
    Member *member = k >= 0 ? &m_members[k] : nullptr;
    const Grade *grade = member ? &grades()[member->grade] : nullptr;

    // Extra lines average linesPerSale - 1: floor(2mu + v) has mean m for uniform u and v.
    const double extra = m_size.linesPerSale - 1;
    // Example: linesPerSale 1 makes extra 0, so floor(v) is always 0 and every sale has one line.
    const int lines = 1 + int(std::floor(2 * extra * m_rng.uniform() + m_rng.uniform()));
    Money total;
    long double pointsSum = 0;
    struct Line { int item; double qty; double rate; Money unit; Money amount; };
    std::vector<Line> cart;
    for (int sno = 1; sno <= lines; ++sno) {
        // Services are chosen 65% of the time when both kinds exist; otherwise the non-empty list
        // is used. problem() ensures that products exist whenever sales do.
        const bool service = !m_services.empty() && (m_goods.empty() || m_rng.chance(0.65));
        const std::vector<int> &list = service ? m_services : m_goods;
        const Item &item = m_items[list[m_rng.popular(int(list.size()))]];
        // Services are always quantity 1; goods are 1 in 75% of cases, else 2 in 70% of the rest,
        // else 3.
        const double qty = item.service ? 1 : m_rng.chance(0.75) ? 1 : m_rng.chance(0.7) ? 2 : 3;
        // Uses the same rate rule as the checkout cart for a quick-list item. Walk-ins pass grade
        // rates of 1.
        const double rate = Cart::lineRate(Cart::AddWay::QuickList, member != nullptr,
                                           QString::fromUtf8(m_categoryNames[item.category]),
                                           grade ? grade->serviceRate : 1, grade ? grade->goodsRate : 1, item.lowestRate);
        const Money unit = item.price.times(rate).value();
        const Money amount = Cart::lineAmount(unit, qty).value();
        total += amount;
        if (item.pointsFactor != 0)
            pointsSum += static_cast<long double>(amount.toDouble()) / item.pointsFactor;
        // Stores the position of the item within m_items, found from its address.
        cart.push_back({int(&item - m_items.data()), qty, rate, unit, amount});
    }

    Payment pay;
    // Rounds up to a whole number of steps. Example: 123.40 rounded to steps of 50 yuan gives 150.
    const auto roundUp = [](Money m, int yuan) {
        const qint64 step = yuan * Money::Scale;
        return Money::fromUnits((m.units() + step - 1) / step * step);
    };
    // Conditions short-circuit, so how many draws m_rng makes depends on the member's balance.
    // This is part of what makes the sequence seed-specific. A member who can cover the total pays
    // fully from stored value 85% of the time.
    if (member && member->balance >= total && m_rng.chance(0.85)) {
        pay = Payment::byStoredValue(total);
    } else if (member && member->balance > Money() && m_rng.chance(0.75)) {
        pay = Payment::combined(CombinedOpening::forSale(member->balance, total).amounts);
    } else if (m_rng.chance(member ? 0.6 : 0.62)) {
        static const int steps[] = {1, 10, 50, 100};
        pay = Payment::byCash(total, roundUp(total, m_rng.pick(steps)));
    } else if (member || m_rng.chance(0.9)) {
        pay = Payment::byCreditCard(total);
    } else {
        pay = Payment::byVoucher(total, roundUp(total, 50));
    }

    const QByteArray remark = m_rng.chance(0.02) ? utf8(m_rng.pick(saleRemarks())) : QByteArray("");
    // Walk-ins are stored with member id −1 and 0 points.
    m_header->text(uid, 12).text(operatorAt(ms)).text(at.text, Stamp::Length).integer(member ? k + 1 : -1)
        .money(pay.cash).money(pay.storedValue).money(pay.creditCard).money(pay.voucher).money(pay.voucherGain)
        .money(pay.change).text(remark).real(member ? SalePosting::points(pointsSum, false) : 0.0).run();
    for (std::size_t i = 0; i < cart.size(); ++i) {
        const Line &l = cart[i];
        Item &item = m_items[l.item];
        const int sno = int(i) + 1;
        m_line->text(uid, 12).integer(item.id).integer(sno).money(item.price).real(l.rate).real(l.qty).money(l.unit)
            .money(l.amount).run();
        // Commission is paid on about 35% of service lines and 5% of goods lines, and only when
        // the item has a commission and staff exist.
        if (item.commission > 0 && m_staff > 0 && m_rng.chance(item.service ? 0.35 : 0.05)) {
            // One person, or two sharing the quota.
            const Money quota = Money::fromDouble(item.commission);
            // In a shared commission the first person gets half the units, rounded down, and the
            // second gets the rest, so the two parts always add up to the quota.
            const int people = m_staff > 1 && m_rng.chance(0.2) ? 2 : 1;
            const Money first = people == 1 ? quota : Money::fromUnits(quota.units() / 2);
            const int a = m_rng.below(m_staff);
            // Always a different person from a. Example: with 5 staff and a = 4, b is (5 + 0..3) %
            // 5, which is 0 to 3. It is drawn even when only one person is paid.
            const int b = (a + 1 + m_rng.below(std::max(1, m_staff - 1))) % m_staff;
            m_share->text(uid, 12).integer(item.id).integer(sno).integer(a + 1).text(item.commissionMode)
                .real(first.toDouble()).run();
            if (people == 2)
                m_share->text(uid, 12).integer(item.id).integer(sno).integer(b + 1).text(item.commissionMode)
                    .real((quota - first).toDouble()).run();
        }
        // Stock may go below zero. The low mark persists until restock.
        if (!item.service) {
            item.stock -= l.qty;
            item.low = item.low || item.stock < item.lowLimit;
        }
    }
    // Balance drops only by the stored-value part, while spending counts everything paid.
    if (member) {
        member->balance -= pay.storedValue;
        member->spent += pay.paidTotal();
        member->purchases += 1;
        member->points += SalePosting::points(pointsSum, false);
    }
}

// Plays one day. Restock comes first so stock arrives before trading. The day's events are
// shuffled, given sorted, distinct times within opening hours, and then run in order.
bool Builder::runDay(int d)
{
    const Day &day = m_days[d];
    if (!restock(d))
        return false;
    enum : quint8 { Join, TopUp, Sale };
    std::vector<quint8> kinds;
    kinds.insert(kinds.end(), day.registrations, Join);
    kinds.insert(kinds.end(), day.topUps, TopUp);
    kinds.insert(kinds.end(), day.sales, Sale);
    // An unbiased Fisher–Yates shuffle driven by m_rng.
    for (std::size_t i = kinds.size(); i > 1; --i)
        std::swap(kinds[i - 1], kinds[m_rng.below(int(i))]);
    // Nobody can top up before the first member has joined.
    if (m_registered == 0) {
        const auto join = std::find(kinds.begin(), kinds.end(), quint8(Join));
        if (join != kinds.end())
            std::iter_swap(kinds.begin(), join);
    }
    // Draws one time per event, then sorts them, so times are assigned independently of event
    // kinds.
    std::vector<int> times(kinds.size());
    const int span = std::max(1, day.closesMs - OpensMs);
    for (int &t : times)
        t = OpensMs + m_rng.below(span);
    // Example: drawn offsets 10, 10 and 10 become 10, 11 and 12 in the forward pass.
    std::sort(times.begin(), times.end());
    // One thing at a time, and nothing after closing.
    for (std::size_t i = 1; i < times.size(); ++i)
        times[i] = std::max(times[i], times[i - 1] + 1);
    // The backward pass keeps each time below the next and the last below the closing limit.
    // Example: two events both at limit − 1 end up at limit − 2 and limit − 1.
    for (std::size_t i = times.size(); i-- > 0;)
        times[i] = std::min(times[i], (i + 1 < times.size() ? times[i + 1] : OpensMs + span) - 1);
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        switch (kinds[i]) {
        case Join: registration(d, times[i]); break;
        case TopUp:
            if (m_registered > 0)
                topUp(d, times[i]);
            break;
        case Sale: sale(d, times[i]); ++m_salesDone; break;
        }
        // Event functions return nothing, so a statement error is detected through m_error right
        // after the event that caused it.
        if (!m_error->isEmpty())
            return false;
    }
    return true;
}

// Runs after the simulation, so balances, points, spending and purchase counts are final. Details
// come from DetailsStream and names from NameStream, both keyed by the member index.
bool Builder::writeMembers()
{
    Statement insert(m_db, "insert into basvip(vipid,vipno,vipname,sex,birday,tel,gdtel,emain,addr,hyzy,zjlx,zjno,jspsn,"
                           "hydj,yhfs,knamt,hyjf,ljamt,ljnum,pwd,rhday,isyxq,yxdat,autosj,isstop,isgs,dsc1,dsc)"
                           " values(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,0,?,?,?,?)", m_error);
    // Member numbers are "8" followed by k + 1 padded to at least five digits. Example: k = 0
    // gives "800001".
    const int width = std::max(5, int(QString::number(m_size.members).size()));
    const QDate last = m_size.end.date();
    // Names come from their own stream, so an introducer's name drawn by index matches what that
    // earlier member was written with.
    const auto nameOf = [&](int k, bool *female) {
        SplitMix r = SplitMix::stream(m_seed, NameStream, quint64(k));
        return personName(r, female);
    };
    for (int k = 0; k < m_registered; ++k) {
        const Member &m = m_members[k];
        const Grade &grade = grades()[m.grade];
        const MemberBasics basics = basicsOf(k);
        const bool expires = basics.expires;
        SplitMix r = SplitMix::stream(m_seed, DetailsStream, quint64(k));
        bool female = false;
        const QString name = nameOf(k, &female);
        // Decodes the join day and time from Member::joined.
        const Day &joinedDay = m_days[m.joined / 86'400'000];
        const Stamp joined(joinedDay, int(m.joined % 86'400'000));
        QDate birthday;
        // About 88% have a birthday. Ages are 18–65 by year, and the day is between the 1st and
        // the 28th, so every month is valid.
        if (r.chance(0.88))
            birthday = QDate(last.year() - r.between(18, 65), r.between(1, 12), 1).addDays(r.below(28));
        QString idNo;
        // About 30% of those with a birthday get an ID number built from a region code, the
        // birthday, two digits and a digit whose parity follows sex: odd for men, even for women.
        if (birthday.isValid() && r.chance(0.3)) {
            idNo = QString::fromLatin1(r.pick(regionCodes())) + birthday.toString(QStringLiteral("yyyyMMdd"))
                   + QString::number(r.between(10, 99)) + QString::number(r.below(5) * 2 + (female ? 0 : 1));
            static const int weights[] = {7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2};
            int sum = 0;
            for (int i = 0; i < 17; ++i)
                sum += (idNo[i].unicode() - u'0') * weights[i];
            // A weighted digit sum over the first 17 characters, taken mod 11, selects the check
            // character from this string.
            idNo += QChar(u"10X98765432"[sum % 11]);
        }
        const QString tel = r.chance(0.97) ? mobile(r) : QString();
        const QString fixedTel = r.chance(0.1) ? QStringLiteral("0571-8%1").arg(r.below(10'000'000), 7, 10, QLatin1Char('0')) : QString();
        const QString mail = r.chance(0.2) ? QStringLiteral("%1@%2").arg(qint64(10'000'000) + r.below(900'000'000))
                                                 .arg(QString::fromLatin1(r.pick(mailDomains())))
                                           : QString();
        QString address;
        if (r.chance(0.55)) {
            address = str(r.pick(districts())) + str(r.pick(streets()))
                      + QString::number(r.between(1, 500)) + QStringLiteral("号");
            if (r.chance(0.6))
                address += QStringLiteral("%1幢%2单元%3室").arg(r.between(1, 30)).arg(r.between(1, 4)).arg(r.between(1, 28) * 100 + r.between(1, 4));
        }
        const QString job = r.chance(0.45) ? str(r.pick(occupations())) : QString();
        // About 15% name an earlier member as introducer.
        const QString introducer = k > 0 && r.chance(0.15) ? nameOf(r.below(k), nullptr) : QString();
        const QString remark = r.chance(0.08) ? str(r.pick(memberRemarks())) : QString();
        const QDate joinedDate = joinedDay.date;
        // Cards marked as expiring run out two years after the join date.
        insert.integer(k + 1).text(QString::number(k + 1).rightJustified(width, u'0').prepend(u'8')).text(name)
            .text(female ? QStringLiteral("女") : QStringLiteral("男"))
            .time(birthday.isValid() ? DbTime::toText(birthday) : QString()).text(tel).text(fixedTel).text(mail)
            .text(address).text(job).text(idNo.isEmpty() ? QString() : QStringLiteral("身份证")).text(idNo).text(introducer)
            .text(str(grade.name)).text(str(schemes()[grade.scheme].name)).money(m.balance).real(m.points)
            .money(m.spent).integer(m.purchases).text(QString()).text(joined.text, Stamp::Length).integer(expires)
            .time(expires ? DbTime::toText(joinedDate.addYears(2)) : QString()).integer(basics.stopped).integer(basics.lost)
            .text(QString()).text(remark);
        if (!insert.run())
            return false;
        // Each commit ends the transaction and opens a new one, so a million members are not held
        // in one transaction. Progress moves from 80 towards 90.
        if ((k + 1) % Batch == 0) {
            if (!exec("commit") || !exec("begin"))
                return false;
            m_progress(80 + int(10LL * k / std::max(1, m_registered)));
        }
    }
    return true;
}

// Writes the simulated final stock for goods; services keep the 0 they were inserted with.
bool Builder::writeStock()
{
    Statement stock(m_db, "update b05 set kcqty=? where pluid=?", m_error);
    for (int g : m_goods)
        if (!stock.real(m_items[g].stock).integer(m_items[g].id).run())
            return false;
    return true;
}

// The order matters: days are planned before the first transaction, the catalogue and users exist
// before the day statements are prepared, and members are written only after all days are played.
bool Builder::run()
{
    m_progress(0);
    if (!planDays() || !exec("begin") || !writeCatalogue() || !writeUsers())
        return false;
    // Sized for every member up front; registration fills entries in index order.
    m_members.resize(std::size_t(m_size.members));
    m_deposit = std::make_unique<Statement>(m_db, "insert into basvipadup(vipid,docdat,amt,yhamt,bamt,lrpsn,dsc) values(?,?,?,?,?,?,?)", m_error);
    m_header = std::make_unique<Statement>(m_db, "insert into posbf(uid,cno,docdat,vipid,xjamt,vipamt,xykamt,lqamt,ysamt,zlamt,"
                                                 "valid,dsc,jf) values(?,?,?,?,?,?,?,?,?,?,1,?,?)", m_error);
    m_line = std::make_unique<Statement>(m_db, "insert into posdt(uid,pluid,sno,slprc,zkrat,qty,absprc,absamt) values(?,?,?,?,?,?,?,?)", m_error);
    m_share = std::make_unique<Statement>(m_db, "insert into postc(uid,pluid,sno,tcpsn,tcfs,tcamt) values(?,?,?,?,?,?)", m_error);
    m_stockIn = std::make_unique<Statement>(m_db, "insert into b06(docdat,pluno,pluname,csprc,slprc,qty,csamt,dptname,zkl,lrpsn,dsc)"
                                                  " values(?,?,?,?,?,?,?,?,?,?,?)", m_error);
    // Statement constructors report preparation failures only through m_error, so it is checked
    // before any of them is used.
    if (!m_error->isEmpty())
        return false;
    for (int d = 0; d < int(m_days.size()); ++d) {
        // Every day ends in its own commit.
        if (!runDay(d) || !exec("commit") || !exec("begin"))
            return false;
        // Progress follows the share of sales done, or the share of days done when there are no
        // sales.
        const double done = m_size.sales > 0 ? double(m_salesDone) / m_size.sales : double(d + 1) / m_days.size();
        m_progress(int(80 * done));
    }
    // Finalises the day statements before the final writes and commit.
    m_deposit.reset();
    m_header.reset();
    m_line.reset();
    m_share.reset();
    m_stockIn.reset();
    return writeMembers() && writeStock() && exec("commit");
}

// The big tables fill far faster without their indexes, which are built again at the end from
// the schema's own statements.
std::vector<QByteArray> dropIndexes(sqlite3 *db, QString *error)
{
    // The schema's index names and CREATE statements. Indexes SQLite makes for constraints have no
    // SQL and are left alone.
    std::vector<std::pair<QByteArray, QByteArray>> found;
    sqlite3_stmt *q = nullptr;
    sqlite3_prepare_v2(db, "select name,sql from sqlite_master where type='index' and sql is not null order by name", -1, &q, nullptr);
    while (q && sqlite3_step(q) == SQLITE_ROW)
        found.emplace_back(reinterpret_cast<const char *>(sqlite3_column_text(q, 0)),
                           reinterpret_cast<const char *>(sqlite3_column_text(q, 1)));
    sqlite3_finalize(q);
    std::vector<QByteArray> create;
    // On any drop failure this returns an empty list with the error set, and fill then stops.
    for (const auto &[name, sql] : found) {
        const QByteArray drop = "drop index " + name;
        if (sqlite3_exec(db, drop.constData(), nullptr, nullptr, nullptr) != SQLITE_OK) {
            *error = QString::fromUtf8(sqlite3_errmsg(db));
            return {};
        }
        create.push_back(sql);
    }
    return create;
}

// Fills the database that the first start created, reporting through progress and storing the
// trade counter.
bool fill(const QString &path, const ShopSize &size, quint64 seed, QString *error,
          const std::function<void(int)> &progress, int *counter)
{
    sqlite3 *db = nullptr;
    // Opens without the create flag, so the file must already exist.
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        *error = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_close(db);
        return false;
    }
    // A half-made shop is deleted anyway, so nothing needs to survive a crash until the end.
    bool ok = sqlite3_exec(db, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; PRAGMA cache_size=-262144;"
                               " PRAGMA threads=1", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!ok)
        *error = QString::fromUtf8(sqlite3_errmsg(db));
    // Later steps run only while ok is true and no error has been recorded.
    std::vector<QByteArray> indexes = ok ? dropIndexes(db, error) : std::vector<QByteArray>{};
    ok = ok && error->isEmpty();
    if (ok) {
        Builder builder(size, seed, db, error, progress);
        ok = builder.run();
        *counter = builder.tradeCounter();
    }
    // Recreates the dropped indexes from their saved statements, moving progress through 90–99.
    for (std::size_t i = 0; ok && i < indexes.size(); ++i) {
        ok = sqlite3_exec(db, indexes[i].constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
        progress(90 + int(9 * (i + 1) / indexes.size()));
    }
    // Back to the journal the program always uses.
    ok = ok && sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr) == SQLITE_OK;
    // Falls back to SQLite's message for a failure that recorded no error of its own.
    if (!ok && error->isEmpty())
        *error = QString::fromUtf8(sqlite3_errmsg(db));
    sqlite3_close(db);
    return ok;
}

}

namespace ShopGenerator {

// Error text goes to a local string when the caller passes no pointer, so the code below never has
// to check for null.
bool generate(const QString &dataDir, const ShopSize &size, quint64 seed, const QString &adminPassword,
              QString *error, const std::function<void(int percent)> &progress)
{
    QString message;
    if (!error)
        error = &message;
    error->clear();
    if (const QString problem = size.problem(); !problem.isEmpty()) {
        *error = problem;
        return false;
    }
    // The database and settings files have fixed names inside dataDir.
    const QDir dir(dataDir);
    const QString path = dir.filePath(QStringLiteral("VIP.mdb"));
    const QString ini = dir.filePath(QStringLiteral("Default.ini"));
    // Refuses to overwrite an existing shop.
    if (QFileInfo::exists(path)) {
        *error = QStringLiteral("数据库文件已存在");
        return false;
    }
    if (!QDir().mkpath(dataDir)) {
        *error = QStringLiteral("无法创建数据文件夹 ") + dataDir;
        return false;
    }
    {
        // Scoped so the Database is destroyed before fill opens the same file directly.
        Database db;
        if (!FirstStart::createDatabase(db, path, adminPassword, error))
            return false;
    }
    // Remembered so that a failure deletes the settings file only if this run created it.
    const bool hadIni = QFileInfo::exists(ini);
    AppSettings settings;
    settings.shopHeading = QStringLiteral("悦美生活馆");
    settings.title1 = QStringLiteral("欢迎光临");
    settings.footer1 = QStringLiteral("谢谢惠顾，欢迎再次光临");
    settings.footer2 = QStringLiteral("预约电话：0571-88886666");
    int counter = 0;
    // −1 forces the first report through.
    int shown = -1;
    // Passes on only changes of percentage, because fill reports many repeated values.
    const auto report = [&](int percent) {
        if (progress && percent != shown)
            progress(shown = percent);
    };
    // The counter names the next sale's number, one past the last one used.
    if (settings.save(ini, error) && fill(path, size, seed, error, report, &counter)
        && TradeCounter::write(ini, counter, error)) {
        // Reached only after settings, database and counter are all written.
        report(100);
        return true;
    }
    // Removes the partial database along with any WAL, shared-memory or journal file SQLite may
    // have left.
    for (const char *suffix : {"", "-wal", "-shm", "-journal"})
        QFile::remove(path + QString::fromLatin1(suffix));
    if (!hadIni)
        QFile::remove(ini);
    return false;
}

}
