#pragma once

#include "TestDatabase.h"
#include "data/Money.h"

#include <QString>

// Rows of a shop's history written straight into a test database, the way the sales, top-ups
// and exchanges of the program leave them, so that a test states every figure it expects.
namespace ShopRows {

// Amounts in yuan as a shop writes them ("12.5"), exact; anything else fails the test.
Money yuan(const char *text);

struct Member
{
    QString vipNo;
    QString name;
    QString grade = QStringLiteral("普通会员");
    QString scheme = QStringLiteral("普通");
    Money balance {};
    Money total {};      // LJAMT
    int purchases = 0;  // LJNUM
    double points = 0;  // HYJF
    bool stopped = false;
    QString joined = QStringLiteral("2026-01-01 10:00:00.000");
    QString remark {};
    QString tel = {};
};
qlonglong member(TestDatabase &t, const Member &m);

struct Sale
{
    QString tradeNo;
    QString when;
    qlonglong vipId = -1;   // a walk-in customer
    Money cash {};
    Money stored {};
    Money card {};
    Money voucher {};
    Money surplus {};
    int uses = 0;   // XFNUM
    bool paid = true;
    QString cashier = QStringLiteral("收银员");
    QString remark {};
};
void sale(TestDatabase &t, const Sale &s);

struct Line
{
    QString tradeNo;
    qlonglong pluId = 0;
    int sno = 1;
    Money price;
    double rate = 1;
    double qty = 1;
    Money net;      // ABSPRC
    Money amount;   // ABSAMT
};
void line(TestDatabase &t, const Line &l);
void share(TestDatabase &t, const QString &tradeNo, qlonglong pluId, int sno, qlonglong staffId, const QString &mode,
           double rate);

qlonglong product(TestDatabase &t, const QString &code, const QString &name, const QString &category, Money price,
                  Money cost = {}, double stock = 0);
qlonglong staff(TestDatabase &t, const QString &code, const QString &name, double basePay = 0);
void topUp(TestDatabase &t, qlonglong vipId, const QString &when, Money paid, Money bonus, const QString &by,
           const QString &kind = QStringLiteral("会员充值"));
qlonglong exchangeGoods(TestDatabase &t, const QString &code, const QString &name);
void exchange(TestDatabase &t, qlonglong vipId, const QString &when, qlonglong pluId, double qty, double points,
              double left, int type);

}
