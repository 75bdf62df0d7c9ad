#include "ProgramSide.h"

#include "checkout/Cart.h"
#include "checkout/CountConsumption.h"
#include "checkout/Counter.h"
#include "checkout/SalePosting.h"
#include "data/Query.h"
#include "members/CardMoneyService.h"
#include "members/MemberService.h"

#include <QDir>

using BenchShop::Result;

ProgramSide::ProgramSide(const QString &dataDir) : m_dataDir(dataDir) {}

bool ProgramSide::open(QString *error)
{
    m_settings = AppSettings::load(QDir(m_dataDir).filePath(QStringLiteral("Default.ini")));
    return m_db.open(QDir(m_dataDir).filePath(QStringLiteral("VIP.mdb")), error);
}

namespace {

// The rows a grid would show (the record set has read every column already), the ids summed.
Result rowsOf(const RecordSet &rows, int limit = -1)
{
    Result r;
    const int id = rows.column(QStringLiteral("VIPID"));
    r.rows = limit < 0 ? rows.rowCount() : std::min(limit, rows.rowCount());
    for (int i = 0; i < r.rows; ++i)
        r.a += rows.value(i, id).toLongLong();
    return r;
}

}

Result ProgramSide::lookup(const QString &text)
{
    // Enter at the counter: one read gives the member for the panel, or the picker's first page.
    return rowsOf(CounterService(m_db).lookup(text, BenchShop::GridPage));
}

Result ProgramSide::memberFirstPage(int rows)
{
    return rowsOf(MemberService::listQuery(MemberFilter()).page(m_db, std::nullopt, rows));
}

Result ProgramSide::memberTotals()
{
    // The member grid's footer: a count and three sums, as the grid asks for them.
    const RecordSet totals = MemberService::listQuery(MemberFilter())
                                 .aggregate(m_db, QStringLiteral("count(*) as N,coalesce(sum(t.KNAMT),0) as KNAMT,"
                                                                 "coalesce(sum(t.LJAMT),0) as LJAMT,"
                                                                 "coalesce(sum(t.HYJF),0) as HYJF"));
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
    for (int i = 0; i < rows.rowCount(); ++i)
        r.b = BenchShop::fold(r.b, rows.value(i, QStringLiteral("VIPNAME")).toString().toUtf8());
    return r;
}

Result ProgramSide::cartAdd(const BenchShop::CartLine &line)
{
    Cart cart(m_db);
    Result r;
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
    h.balanceShown = m_cartTotal;
    SalePosting posting(m_db, m_settings, m_scratch.filePath(QStringLiteral("Default.ini")));
    const SalePosting::Outcome out = posting.post(h, Payment::byStoredValue(m_cartTotal));
    Result r;
    r.rows = out.result.ok ? 1 : 0;
    r.a = m_cartTotal.units();
    r.d = out.points;
    return r;
}

Result ProgramSide::salesTotals(const QDateTime &from, const QDateTime &to)
{
    Query q(m_db, QStringLiteral("select sum(xjamt),sum(vipamt),sum(xykamt),count(*) from posbf"
                                 " where docdat>=:A and docdat<:B"));
    q.bind(QStringLiteral(":A"), from).bind(QStringLiteral(":B"), to);
    Result r;
    if (q.execFirst()) {
        r.a = Money::fromStored(q.value(0)).units();
        r.b = Money::fromStored(q.value(1)).units();
        r.c = Money::fromStored(q.value(2)).units();
        r.rows = q.value(3).toLongLong();
    }
    return r;
}

Result ProgramSide::recharge(qlonglong vipId, Money paid)
{
    CardMoneyService::Recharge done;
    const OpResult r = CardMoneyService(m_db).recharge(vipId, paid, QStringLiteral("收银员"), &done);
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
    return {r.ok ? 1 : 0, use.uses};
}
