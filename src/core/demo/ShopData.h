#pragma once

#include <span>

// The words a generated shop is made of: a salon and spa that also sells care products. The
// first entries of each product list are the ones customers ask for most.
namespace ShopData {

struct Category
{
    const char16_t *code;
    const char16_t *name;
};
// The first is the service category the first start creates.
std::span<const Category> categories();

struct Scheme
{
    const char16_t *code;
    const char16_t *name;
    const char16_t *kind;
    double ratio;
    int spendYuan;     // XFAMT and ZXAMT of a scheme that turns spending into cash
    int cashYuan;
};
// The first is the scheme the first start creates.
std::span<const Scheme> schemes();

struct Grade
{
    const char16_t *code;
    const char16_t *name;
    double serviceRate;
    double goodsRate;
    int pointsLow;
    int pointsHigh;
    int initialYuan;
    int sharePercent;            // of the members
    int scheme;                  // index into schemes()
    std::span<const int> deposits;   // opening deposits in yuan
    std::span<const int> topUps;     // later top-ups in yuan
};
// The first is the grade the first start creates.
std::span<const Grade> grades();

struct Product
{
    const char16_t *name;
    int category;        // index into categories()
    double price;        // retail price in yuan
    int pointsFactor;    // VIPRAT: yuan per point, 0 earns none
    bool byAmount;       // commission per unit in yuan rather than a percentage
    double commission;
    const char16_t *unit;
    const char16_t *size;   // 规格
};
// A small shop's whole list.
std::span<const Product> products();

// Pieces of the names of a big shop's further products.
struct Kind
{
    int category;
    const char16_t *name;
    double price;
    const char16_t *unit;
};
std::span<const Kind> serviceKinds();
std::span<const Kind> goodsKinds();
struct Variant
{
    const char16_t *text;
    double factor;   // of the price
};
std::span<const Variant> serviceLevels();
std::span<const Variant> serviceDurations();
std::span<const Variant> goodsSizes();
std::span<const char16_t *const> brands();
std::span<const char16_t *const> series();

struct ExchangeGoods
{
    const char16_t *name;
    int points;
    int stock;
};
std::span<const ExchangeGoods> exchangeGoods();

struct Person
{
    const char16_t *name;
    const char16_t *role;
};
std::span<const Person> staff();
std::span<const char16_t *const> staffRoles();
// Users who take the sales: the morning and the evening shift.
struct Cashier
{
    const char16_t *userNo;
    const char16_t *name;
};
std::span<const Cashier> cashiers();

struct Surname
{
    const char16_t *text;
    int weight;   // people per ten thousand
};
std::span<const Surname> surnames();
// Characters of given names.
const char16_t *femaleChars();
const char16_t *maleChars();

std::span<const char16_t *const> occupations();
std::span<const char16_t *const> districts();
std::span<const char16_t *const> streets();
std::span<const char *const> regionCodes();   // of identity numbers, matching the districts
std::span<const char *const> mobilePrefixes();
std::span<const char *const> mailDomains();
std::span<const char16_t *const> memberRemarks();
std::span<const char16_t *const> saleRemarks();

}
