#pragma once

#include "data/Money.h"

#include <QLineEdit>
#include <optional>

// A right-aligned box for an amount, a rate or a quantity. It only accepts what can be a
// number no larger than its limit: a key that would go beyond it is refused as it is typed. An
// empty box reads as zero.
class NumberEdit : public QLineEdit
{
    Q_OBJECT
public:
    // Limits a shop can use; far below what Money holds, so sums and products of typed values
    // always fit.
    static constexpr Money AmountLimit = Money::fromUnits(999'999'999'900);   // 99,999,999.99
    static constexpr Money QuantityLimit = Money::fromYuan(99'999);
    static constexpr Money RateLimit = Money::fromYuan(10);     // a discount rate or lowest rate
    static constexpr Money RatioLimit = Money::fromYuan(100);   // a deposit ratio

    explicit NumberEdit(QWidget *parent = nullptr, int decimals = 2, bool allowNegative = true);

    void setDecimals(int decimals);
    int decimals() const { return m_decimals; }
    // The largest value (either sign) the box takes; AmountLimit unless set.
    void setLimit(Money limit);
    Money limit() const { return m_limit; }

    // Nothing when the text is not a number (for example a lone "-").
    std::optional<double> number() const;
    std::optional<Money> money() const;
    void setNumber(double v);
    void setMoney(Money m);

private:
    void updateValidator();
    int m_decimals;
    bool m_allowNegative;
    Money m_limit = AmountLimit;
};
