#pragma once

#include "data/Money.h"

#include <QLineEdit>
#include <optional>

// A right-aligned box for an amount, a rate or a quantity. It only accepts what can be a
// number; an empty box reads as zero.
class NumberEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit NumberEdit(QWidget *parent = nullptr, int decimals = 2, bool allowNegative = true);

    void setDecimals(int decimals);
    int decimals() const { return m_decimals; }

    // Nothing when the text is not a number (for example a lone "-").
    std::optional<double> number() const;
    std::optional<Money> money() const;
    void setNumber(double v);
    void setMoney(Money m);

private:
    void updateValidator();
    int m_decimals;
    bool m_allowNegative;
};
