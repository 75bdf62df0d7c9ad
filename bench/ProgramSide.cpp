/*
 * Runs each benchmark case through the program's own services (counter, member, cart, posting,
 * reminders, statistics, card money) and reduces what they return to a BenchShop::Result that
 * RawSide reproduces from plain SQLite. open must succeed before any case, since every call reads
 * m_db and posting also uses m_settings. Sums land in the same slots of a, b, c and d that the raw
 * side fills. Folded texts either add fold(0, …) per row, which ignores row order, or chain fold
 * across rows, which needs both sides to return rows in the same order. prepareSale must run
 * before post, which pays the total it keeps.
 */
#include "ProgramSide.h"

#include "checkout/Cart.h"
#include "checkout/CountConsumption.h"
#include "checkout/Counter.h"
#include "checkout/SalePosting.h"
#include "checkout/SaleReturn.h"
#include "data/Query.h"
#include "members/CardMoneyService.h"
#include "members/MemberService.h"
#include "reminders/AutoReminders.h"

#include <QDir>

using BenchShop::Result;

ProgramSide::ProgramSide(const QString &dataDir) : m_dataDir(dataDir) {}

bool ProgramSide::open(QString *error)
{
    // Settings come from the Default.ini beside the database and are read before the open; post
    // and returnable hand them on to the services.
    m_settings = AppSettings::load(QDir(m_dataDir).filePath(QStringLiteral("Default.ini")));
    return m_db.open(QDir(m_dataDir).filePath(QStringLiteral("VIP.mdb")), error);
}

namespace {

// The rows a grid would show (the record set has read every column already), the ids summed.
Result rowsOf(const RecordSet &rows, int limit = -1)
{
    // A negative limit takes every row, otherwise at most limit: limit 200 over 350 rows counts
    // 200 and sums the first 200 VIPIDs.
    Result r;
    const int id = rows.column(QStringLiteral("VIPID"));
    r.rows = limit < 0 ? rows.rowCount() : std::min(limit, rows.rowCount());
    for (int i = 0; i < r.rows; ++i)
        r.a += rows.value(i, id).toLongLong();
    return r;
}

// The rows of a list, the texts of its first column folded whatever their order.
Result textRows(const RecordSet &rows)
{
    // Each row adds its own fold(0, …), so the sum does not depend on row order, matching
    // RawSide::textRows.
    Result r;
    r.rows = rows.rowCount();
    for (int i = 0; i < r.rows; ++i)
        r.a += BenchShop::fold(0, rows.value(i, 0).toString().toUtf8());
    return r;
}

void addDormant(Result &r, const RecordSet &rows)
{
    // Adds to r rather than replacing it, so dormantAll can sum page after page; XFDAY goes to b
    // as RawSide sums its third column.
    const int id = rows.column(QStringLiteral("VIPID"));
    const int days = rows.column(QStringLiteral("XFDAY"));
    r.rows += rows.rowCount();
    for (int i = 0; i < rows.rowCount(); ++i) {
        r.a += rows.value(i, id).toLongLong();
        r.b += rows.value(i, days).toLongLong();
    }
}

}

Result ProgramSide::lookup(const QString &text)
{
    // Enter at the counter: one read gives the member for the panel, or the picker's first page.
    return rowsOf(CounterService(m_db).lookup(text, BenchShop::GridPage));
}

Result ProgramSide::memberFirstPage(int rows)
{
    // No key means the page starts at the top of the list.
    return rowsOf(MemberService::listQuery(MemberFilter()).page(m_db, std::nullopt, rows));
}

Result ProgramSide::memberTotals()
{
    // The member grid's footer: a count and three sums, as the grid asks for them.
    const RecordSet totals = MemberService::listQuery(MemberFilter())
                                 .aggregate(m_db, QStringLiteral("count(*) as N,coalesce(sum(t.KNAMT),0) as KNAMT,"
                                                                 "coalesce(sum(t.LJAMT),0) as LJAMT,"
                                                                 "coalesce(sum(t.HYJF),0) as HYJF"));
    // c stays 0, as the raw side selects a literal 0 in that slot; money is compared in Money
    // units, points as a double.
    Result r;
    r.rows = totals.value(0, 0).toLongLong();
    r.a = Money::fromStored(totals.value(0, 1)).units();
    r.b = Money::fromStored(totals.value(0, 2)).units();
    r.d = totals.value(0, 3).toDouble();
    return r;
}

Result ProgramSide::memberSuggestions(const QString &text, int limit)
{
    const RecordSet rows = MemberService(m_db).suggestions(text, limit);
    Result r = rowsOf(rows);
    // Names are chained in row order, so both sides must list the suggestions in the same order
    // for b to agree.
    for (int i = 0; i < rows.rowCount(); ++i)
        r.b = BenchShop::fold(r.b, rows.value(i, QStringLiteral("VIPNAME")).toString().toUtf8());
    return r;
}

Result ProgramSide::cartAdd(const BenchShop::CartLine &line)
{
    Cart cart(m_db);
    Result r;
    // rows takes what addLine returns and a the cart's total in Money units.
    r.rows = cart.addLine(line.pluId, line.qty, line.rate, line.price);
    r.a = cart.CartTotal().value().units();
    return r;
}

void ProgramSide::cartClear()
{
    Cart(m_db).ClearTempTables();
}

void ProgramSide::prepareSale(const BenchShop::Sale &sale)
{
    Cart cart(m_db);
    // Clearing first leaves only this sale's lines; the total is kept in m_cartTotal for post,
    // which must come after.
    cart.ClearTempTables();
    for (const BenchShop::CartLine &line : sale.lines)
        cart.addLine(line.pluId, line.qty, line.rate, line.price);
    m_cartTotal = cart.CartTotal().value();
}

Result ProgramSide::post(const BenchShop::Sale &sale)
{
    SaleHeader h;
    h.tradeNo = sale.tradeNo;
    h.cashier = QStringLiteral("收银员");
    h.date = sale.date;
    h.vipId = sale.vipId;
    h.memberShown = true;
    // The payment is the whole total kept by prepareSale, taken from stored value.
    h.balanceShown = m_cartTotal;
    // Postings move the trade counter kept in the scratch folder's Default.ini, not the shop's
    // own.
    SalePosting posting(m_db, m_settings, m_scratch.filePath(QStringLiteral("Default.ini")));
    const SalePosting::Outcome out = posting.post(h, Payment::byStoredValue(m_cartTotal));
    Result r;
    // rows is 1 when the posting succeeded; a and d are what RawSide::post reports as total and
    // points.
    r.rows = out.result.ok ? 1 : 0;
    r.a = m_cartTotal.units();
    r.d = out.points;
    return r;
}

namespace {

// Lays a list out like RawSide::list: the fold field chained in row order into a, the first sum
// field into b, the second into c, the third and any later ones added into d as doubles.
Result listed(const RecordSet &rows, const char *fold, std::initializer_list<const char *> sums)
{
    Result r;
    r.rows = rows.rowCount();
    const int f = rows.column(QString::fromLatin1(fold));
    for (int i = 0; i < rows.rowCount(); ++i) {
        r.a = BenchShop::fold(r.a, rows.value(i, f).toString().toUtf8());
        int n = 0;
        for (const char *field : sums) {
            const QVariant v = rows.value(i, QString::fromLatin1(field));
            if (n == 0)
                r.b += v.toLongLong();
            else if (n == 1)
                r.c += v.toLongLong();
            else
                r.d += v.toDouble();
            ++n;
        }
    }
    return r;
}

}

Result ProgramSide::firstPage(const PagedQuery &q, const char *fold, std::initializer_list<const char *> sums)
{
    // One page of GridPage rows from the top.
    return listed(q.page(m_db, std::nullopt, BenchShop::GridPage), fold, sums);
}

Result ProgramSide::allRows(const PagedQuery &q, const char *fold, std::initializer_list<const char *> sums)
{
    // Every row at once, as StatisticsService hands some grids the whole set.
    return listed(StatisticsService::allRows(m_db, q), fold, sums);
}

Result ProgramSide::ranking(const Statistics::RankingConditions &c, const char *fold, std::initializer_list<const char *> sums)
{
    return listed(StatisticsService(m_db).rankingRows(c, nullptr), fold, sums);
}

Result ProgramSide::footer(const PagedQuery &q, std::initializer_list<const char *> sums)
{
    // As the grid asks for it.
    QStringList list = {QStringLiteral("count(*) as N")};
    // Aliases are numbered by the list's size when each is added: sums {KNAMT, LJAMT} give
    // "count(*) as N,coalesce(sum(t.KNAMT),0) as S1,coalesce(sum(t.LJAMT),0) as S2".
    for (const char *field : sums)
        list << QStringLiteral("coalesce(sum(t.%1),0) as S%2").arg(QString::fromLatin1(field)).arg(list.size());
    const RecordSet totals = q.aggregate(m_db, list.join(u','));
    // a is left 0, as RawSide::totalsOf leaves it.
    Result r;
    r.rows = totals.value(0, 0).toLongLong();
    r.b = totals.value(0, 1).toLongLong();
    r.c = totals.value(0, 2).toLongLong();
    r.d = totals.value(0, 3).toDouble();
    return r;
}

Result ProgramSide::salesTotals(const QDateTime &from, const QDateTime &to)
{
    // The range takes from and stops before to.
    Query q(m_db, QStringLiteral("select sum(xjamt),sum(vipamt),sum(xykamt),count(*) from posbf"
                                 " where docdat>=:A and docdat<:B"));
    q.bind(QStringLiteral(":A"), from).bind(QStringLiteral(":B"), to);
    Result r;
    // No result row leaves every slot 0.
    if (q.execFirst()) {
        r.a = Money::fromStored(q.value(0)).units();
        r.b = Money::fromStored(q.value(1)).units();
        r.c = Money::fromStored(q.value(2)).units();
        r.rows = q.value(3).toLongLong();
    }
    return r;
}

Result ProgramSide::dueReminders(const QDate &day)
{
    return textRows(AutoReminders(m_db).dueReminders(day));
}

Result ProgramSide::birthdays(const QDate &day, int ahead)
{
    return textRows(AutoReminders(m_db).birthdays(day, ahead));
}

Result ProgramSide::pendingOrders()
{
    const RecordSet rows = AutoReminders(m_db).pendingOrders();
    Result r = textRows(rows);
    for (int i = 0; i < rows.rowCount(); ++i)
        r.b += rows.value(i, QStringLiteral("ABSAMT")).toLongLong();
    return r;
}

Result ProgramSide::dormantPage(const QDateTime &now, int days, int rows)
{
    Result r;
    addDormant(r, AutoReminders::dormantQuery(now, days).page(m_db, std::nullopt, rows));
    return r;
}

Result ProgramSide::dormantAll(const QDateTime &now, int days)
{
    // Page after page, as the grid reads them while the operator scrolls to the end.
    const PagedQuery q = AutoReminders::dormantQuery(now, days);
    Result r;
    // after holds the key of the last row read; empty means start from the top.
    std::optional<PagedQuery::Key> after;
    for (;;) {
        const RecordSet page = q.page(m_db, after, BenchShop::GridPage);
        addDormant(r, page);
        // A short page ends the scan: 450 rows are read as 200, 200 and 50, while exactly 400 rows
        // need a fourth, empty page.
        if (page.rowCount() < BenchShop::GridPage)
            return r;
        after = q.keyOf(page, page.rowCount() - 1);
    }
}

Result ProgramSide::returnable(const QString &tradeNo)
{
    Result r;
    const auto sale = SaleReturnService(m_db, m_settings, m_scratch.filePath(QStringLiteral("Default.ini"))).load(tradeNo, nullptr);
    // A sale that does not load gives an all-zero result.
    if (!sale)
        return r;
    for (const ReturnLine &line : sale->lines) {
        ++r.rows;
        // The trade number is folded once per line, so a also changes with the line count.
        r.a = BenchShop::fold(r.a, sale->tradeNo.toUtf8());
        r.b += line.amount.toStored().toLongLong();
        r.c += line.amountReturned.toStored().toLongLong();
    }
    return r;
}

Result ProgramSide::recharge(qlonglong vipId, Money paid)
{
    CardMoneyService::Recharge done;
    const OpResult r = CardMoneyService(m_db).recharge(vipId, paid, QStringLiteral("收银员"), &done);
    // rows is 1 on success and a the amount credited as the service reports it.
    return {r.ok ? 1 : 0, done.credited.units()};
}

Result ProgramSide::transfer(qlonglong fromVipId, qlonglong toVipId, Money amount)
{
    const OpResult r = CardMoneyService(m_db).transfer(fromVipId, toVipId, amount);
    return {r.ok ? 1 : 0, amount.units()};
}

Result ProgramSide::countUse(const BenchShop::CountUse &use)
{
    const OpResult r = CountConsumption(m_db, m_scratch.filePath(QStringLiteral("Default.ini")))
                           .consume(use.vipId, QStringLiteral("收银员"), QString(),
                                    {CountUse{use.countUid, use.pluId, 1, true, use.uses}});
    // a is the requested number of uses.
    return {r.ok ? 1 : 0, use.uses};
}
