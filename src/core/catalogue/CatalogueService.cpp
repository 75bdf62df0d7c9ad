/*
 * Gives read and write access to four catalogue tables: categories (B03), products (B05), exchange
 * goods (B04) and staff (B07). List methods return whole `RecordSet`s, and each table also has a
 * `RecordStore` keyed by its code column. Delete methods hand `RecordStore::deleteRecord` a list
 * of reference queries, each paired with the refusal to return when the query finds a row.
 * `bookStock` validates a `StockBooking` first. Then, in one transaction, it inserts a movement
 * into b06 and adds the same signed quantity to the product's `kcqty` in b05. Quantities and
 * amounts are fixed-point `Money` units.
 */
#include "CatalogueService.h"

#include "data/Database.h"
#include "data/DbTime.h"
#include "data/Query.h"
#include "data/Transaction.h"

namespace {

// Price times quantity, both in units of 0.0001, rounded half away from zero to a unit. The
// product of two large values would not fit 64 bits.
Money amountOf(Money price, qint64 quantityUnits)
{
    // Example: price 12.5 is 125000 units and quantity 2.5 is 25000 units, giving a product of
    // 3125000000. Adding 5000 and dividing by 10000 gives 312500 units, which is 31.25. Rounding
    // the magnitude and then restoring the sign makes -0.00005 become -0.0001.
    const __int128 product = static_cast<__int128>(price.units()) * quantityUnits;
    const __int128 magnitude = product < 0 ? -product : product;
    const __int128 rounded = (magnitude + Money::Scale / 2) / Money::Scale;
    return Money::fromUnits(qint64(product < 0 ? -rounded : rounded));
}

}

CatalogueService::CatalogueService(Database &db) : m_db(db) {}

RecordSet CatalogueService::categories() const
{
    return Query(m_db, QStringLiteral("select dptid,dptno,dptname from b03 order by dptid")).fetch();
}

RecordSet CatalogueService::products() const
{
    return Query(m_db, QStringLiteral("select * from b05 order by pluid")).fetch();
}

RecordSet CatalogueService::exchangeGoods() const
{
    return Query(m_db, QStringLiteral("select pluid,pluno,pluname,pyjm,kcqty,dhjf from b04 order by pluid")).fetch();
}

RecordSet CatalogueService::staff() const
{
    return Query(m_db, QStringLiteral("select uid,psnno,psnname,psnzw,tel,jbgz,addr,dsc from b07 order by uid")).fetch();
}

RecordStore CatalogueService::categoryStore() const
{
    return RecordStore(m_db, QStringLiteral("B03"), QStringLiteral("DPTNO"));
}

RecordStore CatalogueService::productStore() const
{
    return RecordStore(m_db, QStringLiteral("B05"), QStringLiteral("PLUNO"));
}

RecordStore CatalogueService::exchangeGoodsStore() const
{
    return RecordStore(m_db, QStringLiteral("B04"), QStringLiteral("PLUNO"));
}

RecordStore CatalogueService::staffStore() const
{
    return RecordStore(m_db, QStringLiteral("B07"), QStringLiteral("PSNNO"));
}

OpResult CatalogueService::deleteCategory(const QVariant &id, const QString &code, const QString &name)
{
    // The check matches products by category name, not id, so `name` must be the category's
    // current name or the check finds nothing.
    return categoryStore().deleteRecord(id, code, QStringLiteral("类别"),
                                        {{QStringLiteral("select 1 from B05 WHERE DPTNAME=:A"), name,
                                          OpResult::refusal(QStringLiteral("你要删除的类别已存在有效商品，删除失败"))}});
}

OpResult CatalogueService::deleteProduct(const QVariant &productId, const QString &code)
{
    // Members' count balances, then sale lines: either keeps the product.
    const OpResult refusal = OpResult::refusal(QStringLiteral("你要删除的商品已存在记次项目，删除失败"));
    // Both checks key on `pluid` and return the same refusal, whichever of the two tables holds
    // the reference.
    return productStore().deleteRecord(productId, code, QStringLiteral("商品"),
                                       {{QStringLiteral("select 1 from basvipjc WHERE pluid=:A"), productId, refusal},
                                        {QStringLiteral("select 1 from posdt WHERE pluid=:A"), productId, refusal}});
}

OpResult CatalogueService::deleteExchangeGoods(const QVariant &id, const QString &code)
{
    // Exchange goods have no reference checks: the row is deleted whatever points at it.
    return exchangeGoodsStore().deleteRecord(id, code, QStringLiteral("兑换商品"));
}

OpResult CatalogueService::deleteStaff(const QVariant &id, const QString &code)
{
    return staffStore().deleteRecord(id, code, QStringLiteral("员工"));
}

OpResult CatalogueService::checkStockable(const QString &categoryName)
{
    // Only an exact match of the whole category name counts as a service.
    if (isServiceCategory(categoryName))
        return OpResult::failure(QStringLiteral("服务类商品不允许进货"));
    return OpResult::success();
}

OpResult CatalogueService::bookStock(const StockBooking &b, const QString &operatorName)
{
    // Every input check runs before the transaction opens, so a refused booking touches the
    // database not at all.
    if (const OpResult stockable = checkStockable(b.categoryName); !stockable.ok)
        return stockable;
    const QString typed = b.quantity.trimmed();
    if (typed.isEmpty())
        return OpResult::failure(QStringLiteral("请录入进货数量"));
    // Read as an exact decimal: four places are kept, like every amount.
    const auto parsed = Money::parse(typed);
    if (!parsed)
        return OpResult::failure(QStringLiteral("进货数量“%1”不是有效的数字").arg(typed));
    // Stock out negates the quantity once, and that signed value drives both the stored quantity
    // and the amount. Example: Out 3 at price 2 stores qty -3 and csamt -6.
    const bool out = b.direction == StockBooking::Direction::Out;
    const qint64 quantity = parsed->units();
    const qint64 signedQuantity = out ? -quantity : quantity;
    // Converts units to a plain number for binding: 25000 units becomes 2.5.
    const auto asNumber = [](qint64 units) { return double(units) / Money::Scale; };

    // Every return between here and the commit leaves the transaction uncommitted.
    Transaction tx(m_db);
    if (!tx.isActive())
        return OpResult::failure(Sql::reason(tx.error()));
    // A movement for a product that no longer exists would change no stock at all.
    Query exists(m_db, QStringLiteral("select 1 from b05 where pluno=:A"));
    exists.bind(QStringLiteral(":A"), b.productCode);
    // `execFirst` is false both for no row and for a failed query; `failed()` tells the two apart,
    // so a database error is not reported as a missing product.
    if (!exists.execFirst()) {
        if (exists.failed())
            return OpResult::failure(Sql::reason(exists.error()));
        return OpResult::failure(QStringLiteral("商品编码为【%1】的商品不存在").arg(b.productCode));
    }
    // Name, prices, category and discount are written as the booking carries them, not reread from
    // b05.
    Query movement(m_db, QStringLiteral("insert into b06(docdat,pluno,pluname,csprc,slprc,qty,csamt,dptname,zkl,lrpsn,dsc)"
                                        " values(:A,:B,:C,:D,:E,:F,:G,:H,:I,:J,:K)"));
    movement.bind(QStringLiteral(":A"), DbTime::now())
        .bind(QStringLiteral(":B"), b.productCode)
        .bind(QStringLiteral(":C"), b.productName)
        .bind(QStringLiteral(":D"), b.purchasePrice)
        .bind(QStringLiteral(":E"), b.retailPrice)
        .bind(QStringLiteral(":F"), asNumber(signedQuantity))
        .bind(QStringLiteral(":G"), amountOf(b.purchasePrice, signedQuantity))
        .bind(QStringLiteral(":H"), b.categoryName)
        .bind(QStringLiteral(":I"), b.purchaseDiscount)
        .bind(QStringLiteral(":J"), operatorName)
        .bind(QStringLiteral(":K"), b.remark);
    if (!movement.exec())
        return OpResult::failure(Sql::reason(movement.error()));
    // Rounded to four places so that many fractional bookings do not drift.
    Query stock(m_db, QStringLiteral("update b05 set kcqty=round(kcqty+:A,4) where pluno=:B"));
    stock.bind(QStringLiteral(":A"), asNumber(signedQuantity)).bind(QStringLiteral(":B"), b.productCode);
    if (!stock.exec())
        return OpResult::failure(Sql::reason(stock.error()));
    // The movement and the stock change become visible together only when this commit succeeds.
    if (!tx.commit())
        return OpResult::failure(Sql::reason(tx.error()));
    return OpResult::success(QStringLiteral("进货成功！"));
}
