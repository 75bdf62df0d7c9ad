/*
 * Test helpers that write catalogue products and member cards straight into the test database and
 * send printing to files. addProduct binds every field of a ProductRow into one insert on b05 and
 * returns the id the query reports. addMember turns a MemberRow's UTF-8 texts into a
 * ShopRows::Member and leaves the writing to ShopRows::member. usePrinterFiles rewrites the three
 * port settings and creates their files.
 */
#include "TestRows.h"

#include "data/Query.h"

#include <QDir>
#include <gtest/gtest.h>

qlonglong addProduct(TestDatabase &t, const ProductRow &p)
{
    // The placeholders :A to :M follow the column list in order, so a new column needs a
    // placeholder and a bind at the same position.
    Query q(t.db(), QStringLiteral("insert into b05(pluno,pluname,dptname,slprc,kcqty,zdzk,viprat,pyjm,tcfs,tcamt,csprc,jhzk,dhjf)"
                                   " values(:A,:B,:C,:D,:E,:F,:G,:H,:I,:J,:K,:L,:M)"));
    const QString code = QString::fromUtf8(p.code);
    // A null name falls back to "商品" followed by the code, so code "1001" gives "商品1001"; the
    // other texts are converted from UTF-8, and their "" defaults bind as empty strings.
    q.bind(QStringLiteral(":A"), code)
        .bind(QStringLiteral(":B"), p.name ? QString::fromUtf8(p.name) : QStringLiteral("商品") + code)
        .bind(QStringLiteral(":C"), QString::fromUtf8(p.category))
        .bind(QStringLiteral(":D"), p.price)
        .bind(QStringLiteral(":E"), p.stock)
        .bind(QStringLiteral(":F"), p.lowest)
        .bind(QStringLiteral(":G"), p.pointsFactor)
        .bind(QStringLiteral(":H"), QString::fromUtf8(p.pinyin))
        .bind(QStringLiteral(":I"), QString::fromUtf8(p.mode))
        .bind(QStringLiteral(":J"), p.commission)
        .bind(QStringLiteral(":K"), p.cost)
        .bind(QStringLiteral(":L"), p.purchaseDiscount)
        .bind(QStringLiteral(":M"), p.exchangePoints);
    // A failed insert is reported with the query's error text but does not stop the test, and the
    // function still returns what lastInsertId gives.
    EXPECT_TRUE(q.exec()) << q.error().toStdString();
    return q.lastInsertId().toLongLong();
}

qlonglong addMember(TestDatabase &t, const MemberRow &m)
{
    const QString no = QString::fromUtf8(m.vipNo);
    ShopRows::Member row;
    row.vipNo = no;
    row.name = m.name ? QString::fromUtf8(m.name) : QStringLiteral("会员") + no;
    row.grade = QString::fromUtf8(m.grade);
    row.scheme = QString::fromUtf8(m.scheme);
    row.balance = m.balance;
    row.tel = QString::fromUtf8(m.tel);
    return ShopRows::member(t, row);
}

QString usePrinterFiles(AppSettings &settings, const QString &dir)
{
    // Each port gets its own file, LPT1.prn to LPT3.prn; for dir "/tmp/x" and i = 1 that is
    // "/tmp/x/LPT2.prn". Each file is created empty, so it exists before anything prints.
    QString *ports[] = {&settings.lpt1, &settings.lpt2, &settings.lpt3};
    for (int i = 0; i < 3; ++i) {
        *ports[i] = QDir(dir).filePath(QStringLiteral("LPT%1.prn").arg(i + 1));
        writeFile(*ports[i], {});
    }
    return settings.lpt1;
}
