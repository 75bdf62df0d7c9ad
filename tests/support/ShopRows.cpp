/*
 * Writes fixture rows straight into the test database with plain SQL, each helper mapping one
 * struct or argument list onto one table's columns through a shared insert that binds values by
 * letter. Money goes in through toStored, so the columns hold the stored form of an amount rather
 * than its yuan text. An insert that fails is reported as a non-fatal test failure, and the
 * helpers that return an id give the new row's lastInsertId as an integer.
 */
#include "ShopRows.h"

#include "TestRows.h"
#include "data/Query.h"

#include <gtest/gtest.h>

namespace ShopRows {

namespace {

// Runs an insert with its values bound in order (:A, :B, ...) and gives the new row's id.
qlonglong insert(TestDatabase &t, const QString &sql, const QVariantList &values)
{
    Query q(t.db(), sql);
    // Names come from position: value 0 binds :A and value 11 binds :L, so the list order must
    // follow the letters in the SQL, not the column order.
    for (int i = 0; i < values.size(); ++i)
        q.bind(QStringLiteral(":%1").arg(QChar(u'A' + i)), values[i]);
    EXPECT_TRUE(q.exec()) << qPrintable(sql) << ": " << qPrintable(q.error());
    return q.lastInsertId().toLongLong();
}

}

// A text Money::parse rejects fails the test and gives a default Money, so the test goes on and
// reports every bad amount it meets.
Money yuan(const char *text)
{
    const std::optional<Money> m = Money::parse(QString::fromLatin1(text));
    if (!m)
        ADD_FAILURE() << "not an amount: " << text;
    return m.value_or(Money());
}

qlonglong member(TestDatabase &t, const Member &m)
{
    // Sex and password are fixed literals; cards::addMember clears the password afterwards. The
    // struct's twelve fields fill :A to :L, with stopped written as 1 or 0.
    return insert(t,
                  QStringLiteral("insert into basvip(vipno,vipname,sex,hydj,yhfs,knamt,ljamt,ljnum,hyjf,isstop,rhday,dsc,tel,pwd)"
                                 " values(:A,:B,'女',:C,:D,:E,:F,:G,:H,:I,:J,:K,:L,'secret')"),
                  {m.vipNo, m.name, m.grade, m.scheme, m.balance.toStored(), m.total.toStored(), m.purchases, m.points,
                   m.stopped ? 1 : 0, m.joined, m.remark, m.tel});
}

void sale(TestDatabase &t, const Sale &s)
{
    // The change column zlamt is always written as 0; paid becomes valid 1 or 0. The cashier binds
    // :B before the time :C, following the column order rather than the struct's.
    insert(t,
           QStringLiteral("insert into posbf(uid,cno,docdat,vipid,xjamt,vipamt,xykamt,lqamt,ysamt,zlamt,xfnum,valid,dsc)"
                          " values(:A,:B,:C,:D,:E,:F,:G,:H,:I,0,:J,:K,:L)"),
           {s.tradeNo, s.cashier, s.when, s.vipId, s.cash.toStored(), s.stored.toStored(), s.card.toStored(),
            s.voucher.toStored(), s.surplus.toStored(), s.uses, s.paid ? 1 : 0, s.remark});
}

void line(TestDatabase &t, const Line &l)
{
    // Price, net price and amount go in stored form; rate and quantity go in as plain numbers.
    insert(t,
           QStringLiteral("insert into posdt(uid,pluid,sno,slprc,zkrat,qty,absprc,absamt) values(:A,:B,:C,:D,:E,:F,:G,:H)"),
           {l.tradeNo, l.pluId, l.sno, l.price.toStored(), l.rate, l.qty, l.net.toStored(), l.amount.toStored()});
}

void share(TestDatabase &t, const QString &tradeNo, qlonglong pluId, int sno, qlonglong staffId, const QString &mode,
           double rate)
{
    // The trade number, product id and line number are the same keys line() writes, so a share
    // attaches to one sale line.
    insert(t, QStringLiteral("insert into postc(uid,pluid,sno,tcpsn,tcfs,tcamt) values(:A,:B,:C,:D,:E,:F)"),
           {tradeNo, pluId, sno, staffId, mode, rate});
}

qlonglong product(TestDatabase &t, const QString &code, const QString &name, const QString &category, Money price,
                  Money cost, double stock)
{
    // The UTF-8 copies must stay alive while addProduct reads the const char pointers into them;
    // they last until this function returns.
    const QByteArray c = code.toUtf8();
    const QByteArray n = name.toUtf8();
    const QByteArray d = category.toUtf8();
    return addProduct(t, {.code = c.constData(), .category = d.constData(), .price = price, .stock = stock,
                          .name = n.constData(), .cost = cost});
}

qlonglong staff(TestDatabase &t, const QString &code, const QString &name, double basePay)
{
    // Job title and phone are fixed, address and remark empty, so a test only states code, name
    // and base pay.
    return insert(t,
                  QStringLiteral("insert into b07(psnno,psnname,psnzw,tel,jbgz,addr,dsc) values(:A,:B,'美发师','139',:C,'',''"
                                 ")"),
                  {code, name, basePay});
}

void topUp(TestDatabase &t, qlonglong vipId, const QString &when, Money paid, Money bonus, const QString &by,
           const QString &kind)
{
    // The bamt column is always 0; the kind goes into the remark column.
    insert(t, QStringLiteral("insert into basvipadup(vipid,docdat,amt,yhamt,bamt,lrpsn,dsc) values(:A,:B,:C,:D,0,:E,:F)"),
           {vipId, when, paid.toStored(), bonus.toStored(), by, kind});
}

qlonglong exchangeGoods(TestDatabase &t, const QString &code, const QString &name)
{
    // Every exchange good made here starts with a stock of 10 and costs 100 points.
    return insert(t, QStringLiteral("insert into b04(pluno,pluname,kcqty,dhjf) values(:A,:B,10,100)"), {code, name});
}

void exchange(TestDatabase &t, qlonglong vipId, const QString &when, qlonglong pluId, double qty, double points,
              double left, int type)
{
    // The receiver is always the fixed cashier name; `left` is the points balance recorded after
    // the exchange.
    insert(t,
           QStringLiteral("insert into basvipuse(vipid,docdat,pluid,qty,dhjf,syjf,recpsn,typ) values(:A,:B,:C,:D,:E,:F,'收银员',:G)"),
           {vipId, when, pluId, qty, points, left, type});
}

}
