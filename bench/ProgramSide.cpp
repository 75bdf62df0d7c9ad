#include "ProgramSide.h"

#include "checkout/Cart.h"
#include "checkout/Counter.h"
#include "checkout/SalePosting.h"
#include "data/Query.h"
#include "members/MemberService.h"

#include <QDir>
#include <QSqlDriver>
#include <sqlite3.h>

using BenchShop::Result;

ProgramSide::ProgramSide(const QString &dataDir) : m_dataDir(dataDir) {}

bool ProgramSide::open(QString *error)
{
    m_settings = AppSettings::load(QDir(m_dataDir).filePath(QStringLiteral("Default.ini")));
    return m_db.open(QDir(m_dataDir).filePath(QStringLiteral("VIP.mdb")), error);
}

sqlite3 *ProgramSide::handle() const
{
    const QVariant v = m_db.connection().driver()->handle();
    return *static_cast<sqlite3 *const *>(v.constData());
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
    return rowsOf(CounterService(m_db).lookup(text));
}

Result ProgramSide::memberFirstPage(int rows)
{
    return rowsOf(MemberService(m_db).query(MemberFilter()), rows);
}

Result ProgramSide::memberTotals()
{
    // The member grid's footer: a count and three sums over the rows it holds.
    const RecordSet rows = MemberService(m_db).query(MemberFilter());
    const int balance = rows.column(QStringLiteral("KNAMT"));
    const int points = rows.column(QStringLiteral("HYJF"));
    const int spent = rows.column(QStringLiteral("LJAMT"));
    Result r;
    r.rows = rows.rowCount();
    Money b, s;
    for (int i = 0; i < rows.rowCount(); ++i) {
        b += Money::fromStored(rows.value(i, balance));
        s += Money::fromStored(rows.value(i, spent));
        r.d += rows.value(i, points).toDouble();
    }
    r.a = b.units();
    r.b = s.units();
    return r;
}

Result ProgramSide::introducerNames(const QString &prefix, int limit)
{
    Result r;
    for (const QString &name : MemberService(m_db).namesStartingWith(prefix, limit)) {
        ++r.rows;
        r.a = BenchShop::fold(r.a, name.toUtf8());
    }
    return r;
}

Result ProgramSide::cartAdd(const BenchShop::CartLine &line)
{
    Cart cart(m_db);
    Result r;
    r.rows = cart.addLine(line.pluId, line.qty, line.rate, line.price);
    r.a = cart.CartTotal().units();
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
    m_cartTotal = cart.CartTotal();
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
