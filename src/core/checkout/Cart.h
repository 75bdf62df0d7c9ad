#pragma once

#include "data/Money.h"
#include "data/OpResult.h"
#include "data/RecordSet.h"

class Database;
class Transaction;

// The cart of the sale being entered: lines in TMPPOS1, their staff shares in TMPPOS2. One
// cart per database; every sale starts by emptying it.
class Cart
{
public:
    explicit Cart(Database &db);

    enum class AddWay { QuickList, Picker };
    // The discount rate a new line gets: the member's service or goods rate (by the category
    // being the service category), raised to the product's lowest rate. A walk-in pays the full price;
    // only the picker raises that to a lowest rate above 1.
    static double lineRate(AddWay way, bool member, const QString &category, double serviceRate, double goodsRate,
                           double lowestRate);

    OpResult ClearTempTables();
    // Lines with code, name, amount (ABSPRC × QTY) and commission fields, by line number.
    RecordSet RefreshCart() const;
    // The same lines with the unit price recomputed from rate and retail price, as the picker shows them.
    RecordSet RefreshPicked() const;
    // Nothing when a line's amount or the sum does not fit a Money (see keepIfAmountsFit).
    std::optional<Money> CartTotal() const;
    // A line's amount: unit price × quantity, rounded once to a unit of money; nothing when it
    // does not fit.
    static std::optional<Money> lineAmount(Money unitPrice, double qty);
    int lineCount() const;

    // Products whose code or name begins with the text, or whose pinyin initials contain it.
    RecordSet searchProducts(const QString &text) const;

    // Appends a line; its number is the next one. The new line number, or 0 when it failed
    // (*refusal then says why). The changes below, like this one, are refused when a line's
    // amount or the cart's total would no longer fit a Money, and change nothing then.
    int addLine(qlonglong pluid, double qty, double rate, Money retailPrice, OpResult *refusal = nullptr);
    // Removes a line with its staff shares; later lines and their shares move up one number.
    OpResult deleteLine(int sno);
    OpResult changeRate(qlonglong pluid, int sno, double rate);
    OpResult changePrice(qlonglong pluid, int sno, Money price);

private:
    // Commits the change made under `tx` when every amount of the cart still fits.
    OpResult keepIfAmountsFit(Transaction &tx);
    Database &m_db;
};
