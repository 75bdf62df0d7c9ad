#pragma once

#include "TestDatabase.h"
#include "TestRows.h"
#include "data/Money.h"
#include "data/Query.h"

#include <gtest/gtest.h>

// Rows the card and counter tests stand on, written straight into a test database.
namespace cards {

using ShopRows::yuan;

// A card without a password, of the first grade.
inline qlonglong addMember(TestDatabase &t, const QString &no, const QString &name, const char *balance = "0",
                           double points = 0, const QString &scheme = QStringLiteral("普通"))
{
    const qlonglong vipId =
        ShopRows::member(t, {.vipNo = no, .name = name, .scheme = scheme, .balance = yuan(balance), .points = points});
    t.exec(QStringLiteral("update basvip set pwd=null where vipid=%1").arg(vipId));
    return vipId;
}

inline void addScheme(TestDatabase &t, const QString &name, const QVariant &ratio)
{
    Query q(t.db(), QStringLiteral("insert into b02(yhno,yhname,ckbl) values(:A,:A,:B)"));
    q.bind(QStringLiteral(":A"), name).bind(QStringLiteral(":B"), ratio);
    EXPECT_TRUE(q.exec()) << qPrintable(q.error());
}

struct Product
{
    QString code;
    QString name;
    QString category = QStringLiteral("服务类");
    const char *price = "0";
    double stock = 0;
    double points = 0;      // DHJF
    QString mode = QStringLiteral("提成按金额");
    double quota = 0;       // TCAMT
};

inline qlonglong addProduct(TestDatabase &t, const Product &p)
{
    const QByteArray code = p.code.toUtf8();
    const QByteArray name = p.name.toUtf8();
    const QByteArray category = p.category.toUtf8();
    const QByteArray mode = p.mode.toUtf8();
    return ::addProduct(t, {.code = code.constData(), .category = category.constData(), .price = yuan(p.price),
                            .stock = p.stock, .name = name.constData(), .pinyin = code.constData(),
                            .mode = mode.constData(), .commission = p.quota, .exchangePoints = p.points});
}

// An exchange good (B04).
inline qlonglong addGood(TestDatabase &t, const QString &code, const QString &name, double stock, double points)
{
    Query q(t.db(), QStringLiteral("insert into b04(pluno,pluname,pyjm,kcqty,dhjf) values(:A,:B,:C,:D,:E)"));
    q.bind(QStringLiteral(":A"), code).bind(QStringLiteral(":B"), name).bind(QStringLiteral(":C"), code)
        .bind(QStringLiteral(":D"), stock).bind(QStringLiteral(":E"), points);
    EXPECT_TRUE(q.exec()) << qPrintable(q.error());
    return q.lastInsertId().toLongLong();
}

// Makes one kind of write fail with "磁盘已满": `event` is "insert", "update" or "delete", `when`
// an optional condition on the row ("new.vipid=3").
inline void failWrites(TestDatabase &t, const QString &event, const QString &table, const QString &when = {})
{
    t.failWrites(QStringLiteral("before %1 on %2%3").arg(event, table, when.isEmpty() ? QString() : QStringLiteral(" when ") + when),
                 QStringLiteral("磁盘已满"));
}

// One write that fails, for a table of cases.
struct FailingWrite
{
    const char *event;
    const char *table;
    const char *when;   // may name the ids the test sets up: %1, %2
};

}
