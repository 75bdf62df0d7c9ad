#include "TestRows.h"

#include "data/Query.h"

#include <QDir>
#include <gtest/gtest.h>

Money yuan(const char *text)
{
    const std::optional<Money> m = Money::parse(QString::fromLatin1(text));
    if (!m)
        ADD_FAILURE() << "not an amount: " << text;
    return m.value_or(Money());
}

qlonglong addProduct(TestDatabase &t, const ProductRow &p)
{
    Query q(t.db(), QStringLiteral("insert into b05(pluno,pluname,dptname,slprc,kcqty,zdzk,viprat,pyjm,tcfs,tcamt,csprc,jhzk)"
                                   " values(:A,:B,:C,:D,:E,:F,:G,:H,:I,:J,:K,:L)"));
    const QString code = QString::fromUtf8(p.code);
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
        .bind(QStringLiteral(":L"), p.purchaseDiscount);
    EXPECT_TRUE(q.exec()) << q.error().toStdString();
    return q.lastInsertId().toLongLong();
}

qlonglong addMember(TestDatabase &t, const MemberRow &m)
{
    Query q(t.db(), QStringLiteral("insert into basvip(vipno,vipname,hydj,yhfs,knamt,tel) values(:A,:B,:C,:D,:E,:F)"));
    const QString no = QString::fromUtf8(m.vipNo);
    q.bind(QStringLiteral(":A"), no)
        .bind(QStringLiteral(":B"), m.name ? QString::fromUtf8(m.name) : QStringLiteral("会员") + no)
        .bind(QStringLiteral(":C"), QString::fromUtf8(m.grade))
        .bind(QStringLiteral(":D"), QString::fromUtf8(m.scheme))
        .bind(QStringLiteral(":E"), m.balance)
        .bind(QStringLiteral(":F"), QString::fromUtf8(m.tel));
    EXPECT_TRUE(q.exec()) << q.error().toStdString();
    return q.lastInsertId().toLongLong();
}

QString usePrinterFiles(AppSettings &settings, const QString &dir)
{
    QString *ports[] = {&settings.lpt1, &settings.lpt2, &settings.lpt3};
    for (int i = 0; i < 3; ++i) {
        *ports[i] = QDir(dir).filePath(QStringLiteral("LPT%1.prn").arg(i + 1));
        writeFile(*ports[i], {});
    }
    return settings.lpt1;
}
