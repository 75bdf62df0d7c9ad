/*
 * Keeps the cart of the sale being entered in the work table tmppos1 and reads its lines joined to
 * the product table b05. Line amounts and the cart total are worked out in Money rather than in
 * SQL. Every change to a line opens a Transaction and ends in keepIfAmountsFit, which recomputes
 * CartTotal inside that transaction and commits only if every amount still fits. When it does not,
 * the change is left uncommitted. Line numbers stay 1..n: addLine takes count+1, and deleteLine
 * shifts the later lines, and their tmppos2 shares, down by one.
 */
#include "Cart.h"

#include "catalogue/CatalogueService.h"
#include "data/Database.h"
#include "data/Query.h"
#include "data/Transaction.h"

namespace {

// The cart's lines with their amounts. Amounts are worked out here, not in SQL, so that every
// rounding is the one Money makes. The picker shows the unit price again from rate and retail
// price (a price typed over it is not shown there).
RecordSet cartLines(Database &db, bool priceFromRate)
{
    // The inner join with b05 leaves out lines whose product row is gone, and sno gives the
    // display order.
    Query q(db, QStringLiteral("select a.pluid as pluid,a.qty as qty,a.dzl as dzl,a.SLPRC as slprc,sno,pluno,pluname,"
                               "a.absprc as absprc,b.tcfs as tcfs,b.tcamt as tcamt,b.dptname as dptname"
                               " from tmppos1 a,b05 b where a.pluid=b.pluid order by sno"));
    // A failed statement gives an empty set, the same as an empty cart.
    if (!q.exec())
        return {};
    RecordSet rs = RecordSet::fromQuery(q.raw());
    QStringList columns = rs.columns();
    // ABSAMT goes last, matching the value each row appends below.
    columns << QStringLiteral("ABSAMT");
    const int qty = rs.column(QStringLiteral("QTY"));
    const int rate = rs.column(QStringLiteral("DZL"));
    const int retail = rs.column(QStringLiteral("SLPRC"));
    const int price = rs.column(QStringLiteral("ABSPRC"));
    QVector<QVector<QVariant>> rows;
    for (int r = 0; r < rs.rowCount(); ++r) {
        QVector<QVariant> row = rs.row(r);
        // Amounts were checked when each line went in; nothing here can exceed the range.
        Money unit = Money::fromStored(row[price]);
        if (priceFromRate) {
            // The picked view uses retail × rate instead of the stored price: retail 100 at rate
            // 0.8 gives 80. A product too large to fit falls back to a default Money().
            unit = Money::fromStored(row[retail]).times(row[rate].toDouble()).value_or(Money());
            // Written back so the price column and the amount agree.
            row[price] = unit.toStored();
        }
        // Unit 80 × qty 2 appends 160.
        row << Cart::lineAmount(unit, row[qty].toDouble()).value_or(Money()).toStored();
        rows << row;
    }
    return RecordSet(columns, rows);
}

}

Cart::Cart(Database &db) : m_db(db) {}

// Walk-in from the quick list: always 1. Walk-in from the picker: lowestRate 1.2 gives 1.2, and
// 0.9 gives 1. Member buying a service with serviceRate 0.8 and lowestRate 0.85: the result is
// 0.85.
double Cart::lineRate(AddWay way, bool member, const QString &category, double serviceRate, double goodsRate,
                      double lowestRate)
{
    if (!member) {
        if (way == AddWay::QuickList)
            return 1;
        return lowestRate > 1 ? lowestRate : 1;
    }
    const double rate = CatalogueService::isServiceCategory(category) ? serviceRate : goodsRate;
    return lowestRate > rate ? lowestRate : rate;
}

OpResult Cart::ClearTempTables()
{
    bool ok = true;
    for (const char *sql : {"delete from tmppos2", "delete from tmppos1"}) {
        Query q(m_db, QString::fromLatin1(sql));
        // exec comes first in the && so the second delete still runs after the first one fails.
        ok = q.exec() && ok;
    }
    return ok ? OpResult::success() : OpResult::failure(QStringLiteral("清空临时表失败！"));
}

RecordSet Cart::RefreshCart() const
{
    return cartLines(m_db, false);
}

RecordSet Cart::RefreshPicked() const
{
    return cartLines(m_db, true);
}

std::optional<Money> Cart::lineAmount(Money unitPrice, double qty)
{
    return unitPrice.times(qty);
}

std::optional<Money> Cart::CartTotal() const
{
    // Each line's amount is rounded to a unit of money, then the units are added exactly. Only
    // lines whose product exists count, as in the cart the screen shows.
    Query q(m_db, QStringLiteral("select a.absprc,a.qty from tmppos1 a,b05 b where a.pluid=b.pluid"));
    // Once a line or the running sum does not fit, total becomes nullopt and the loop stops.
    std::optional<Money> total = Money();
    if (q.exec())
        while (total && q.next()) {
            const std::optional<Money> amount = lineAmount(Money::fromStored(q.value(0)), q.value(1).toDouble());
            total = amount ? total->plus(*amount) : std::nullopt;
        }
    return total;
}

int Cart::lineCount() const
{
    Query q(m_db, QStringLiteral("select count(*) from tmppos1"));
    // Also 0 when the count statement fails.
    return q.execFirst() ? q.value(0).toInt() : 0;
}

RecordSet Cart::searchProducts(const QString &text) const
{
    // Bound whole patterns let the code and name prefixes use their indexes; the initials are
    // matched anywhere, which reads the product table (a few thousand rows at most).
    Query q(m_db, QStringLiteral("select * from B05 WHERE (pluno like :A) or (pluname like :B)"
                                 " or (pyjm like :C) order by pluno"));
    const QString t = text.trimmed();
    // For "ab", code and name match "ab%" and initials match "%ab%". Empty text gives "%", which
    // matches every product.
    q.bind(QStringLiteral(":A"), t + u'%').bind(QStringLiteral(":B"), t + u'%').bind(QStringLiteral(":C"), u'%' + t + u'%');
    return q.fetch();
}

OpResult Cart::keepIfAmountsFit(Transaction &tx)
{
    // CartTotal runs inside the open transaction, so it already sees the change just made.
    if (!CartTotal())
        return OpResult::failure(Money::tooLargeMessage());
    if (!tx.commit())
        return OpResult::failure(Sql::reason(tx.error()));
    return OpResult::success();
}

int Cart::addLine(qlonglong pluid, double qty, double rate, Money retailPrice, OpResult *refusal)
{
    // Stores the reason only when the caller passed a pointer. 0 can never be a real line number,
    // because numbers start at 1.
    const auto refuse = [refusal](const OpResult &r) {
        if (refusal)
            *refusal = r;
        return 0;
    };
    // Checked before any transaction is opened, so an overflow touches nothing.
    const std::optional<Money> price = retailPrice.times(rate);
    if (!price)
        return refuse(OpResult::failure(Money::tooLargeMessage()));
    Transaction tx(m_db);
    if (!tx.isActive())
        return refuse(OpResult::failure(Sql::reason(tx.error())));
    const int sno = lineCount() + 1;
    Query q(m_db, QStringLiteral("Insert into tmppos1(PLUID,QTY,DZL,SLPRC,SNO,ABSPRC)VALUES(:A,:B,:C,:D,:E,:F)"));
    // SLPRC keeps the retail price so changeRate can recompute ABSPRC from it later.
    q.bind(QStringLiteral(":A"), pluid)
        .bind(QStringLiteral(":B"), qty)
        .bind(QStringLiteral(":C"), rate)
        .bind(QStringLiteral(":D"), retailPrice)
        .bind(QStringLiteral(":E"), sno)
        .bind(QStringLiteral(":F"), *price);
    if (!q.exec())
        return refuse(OpResult::failure(Sql::reason(q.error())));
    const OpResult kept = keepIfAmountsFit(tx);
    return kept.ok ? sno : refuse(kept);
}

OpResult Cart::deleteLine(int sno)
{
    Transaction tx(m_db);
    if (!tx.isActive())
        return OpResult::failure(Sql::reason(tx.error()));
    // The line's shares go with it, and the later shares follow their lines' new numbers.
    for (const char *sql : {"delete from tmppos1 where sno=:A", "update tmppos1 set sno=sno-1 where sno>:A",
                            "delete from tmppos2 where sno=:A", "update tmppos2 set sno=sno-1 where sno>:A"}) {
        Query q(m_db, QString::fromLatin1(sql));
        q.bind(QStringLiteral(":A"), sno);
        if (!q.exec())
            return OpResult::failure(Sql::reason(q.error()));
    }
    if (!tx.commit())
        return OpResult::failure(Sql::reason(tx.error()));
    return OpResult::success();
}

OpResult Cart::changeRate(qlonglong pluid, int sno, double rate)
{
    Query line(m_db, QStringLiteral("select slprc from tmppos1 where pluid=:A and sno=:B"));
    line.bind(QStringLiteral(":A"), pluid).bind(QStringLiteral(":B"), sno);
    // A false result without a failure means no row matched.
    if (!line.execFirst())
        return OpResult::failure(Sql::reason(line.failed() ? line.error() : QStringLiteral("该商品行已不存在")));
    // Recomputed from the retail price, so a price typed in earlier through changePrice is
    // replaced.
    const std::optional<Money> price = Money::fromStored(line.value(0)).times(rate);
    if (!price)
        return OpResult::failure(Money::tooLargeMessage());
    Transaction tx(m_db);
    if (!tx.isActive())
        return OpResult::failure(Sql::reason(tx.error()));
    Query q(m_db, QStringLiteral("update tmppos1 set dzl=:A,absprc=:B where pluid=:C and sno=:D"));
    q.bind(QStringLiteral(":A"), rate).bind(QStringLiteral(":B"), *price).bind(QStringLiteral(":C"), pluid).bind(QStringLiteral(":D"), sno);
    if (!q.exec())
        return OpResult::failure(Sql::reason(q.error()));
    return keepIfAmountsFit(tx);
}

OpResult Cart::changePrice(qlonglong pluid, int sno, Money price)
{
    Transaction tx(m_db);
    if (!tx.isActive())
        return OpResult::failure(Sql::reason(tx.error()));
    // The typed price is stored as given, and DZL is left unchanged. Only the line amounts and the
    // total are checked, by keepIfAmountsFit.
    Query q(m_db, QStringLiteral("update tmppos1 set absprc=:A where pluid=:B and sno=:C"));
    q.bind(QStringLiteral(":A"), price).bind(QStringLiteral(":B"), pluid).bind(QStringLiteral(":C"), sno);
    if (!q.exec())
        return OpResult::failure(Sql::reason(q.error()));
    return keepIfAmountsFit(tx);
}
