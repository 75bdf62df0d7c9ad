#pragma once

#include "ShopRows.h"
#include "TestDatabase.h"
#include "data/AppSettings.h"
#include "data/Money.h"

#include <cstddef>

// An amount as a shop writes it, kept exact as the program keeps money: yuan("12.5"), or
// "12.5"_yuan.
using ShopRows::yuan;
inline Money operator""_yuan(const char *text, std::size_t)
{
    return yuan(text);
}

// A product or service written straight into the catalogue. Texts are UTF-8; the name is
// "商品" + code unless one is given.
struct ProductRow
{
    const char *code;
    const char *category = "饮料";
    Money price = {};              // SLPRC
    double stock = 0;              // KCQTY
    double lowest = 0;             // ZDZK
    double pointsFactor = 0;       // VIPRAT
    const char *name = nullptr;
    const char *pinyin = "";       // PYJM
    const char *mode = "";         // TCFS
    double commission = 0;         // TCAMT
    Money cost = {};               // CSPRC
    double purchaseDiscount = 0;   // JHZK
    double exchangePoints = 0;     // DHJF: points for one unit
};
qlonglong addProduct(TestDatabase &t, const ProductRow &p);

// A member card of the first grade and scheme, as ShopRows::member writes it; the name is
// "会员" + card number unless given.
struct MemberRow
{
    const char *vipNo;
    Money balance = {};
    const char *name = nullptr;
    const char *grade = "普通会员";
    const char *scheme = "普通";
    const char *tel = "";
};
qlonglong addMember(TestDatabase &t, const MemberRow &m);

// Points the three printer ports at files in `dir`, so that no test can print to a real device;
// returns the file behind LPT1.
QString usePrinterFiles(AppSettings &settings, const QString &dir);
