#pragma once

#include <QMetaType>
#include <QString>
#include <QVariant>
#include <compare>
#include <cstdint>
#include <optional>

// An exact amount of money in units of 0.0001 yuan. Balances, totals and comparisons never
// pass through floating point; only multiplication by a rate (a plain number) rounds, once.
class Money
{
public:
    static constexpr qint64 Scale = 10000;

    constexpr Money() = default;
    static constexpr Money fromUnits(qint64 units) { Money m; m.m_units = units; return m; }
    static constexpr Money fromYuan(qint64 yuan) { return fromUnits(yuan * Scale); }
    // Rounds half away from zero to the nearest unit.
    static Money fromDouble(double yuan);
    // Parses a decimal text such as "12.5", "-0.0001", " 3 ". More than four decimals round
    // half away from zero. Anything else (empty, letters, exponents, overflow) gives nothing.
    static std::optional<Money> parse(const QString &text);
    // A database or grid value: integer units as stored; null reads as zero.
    static Money fromStored(const QVariant &v);

    constexpr qint64 units() const { return m_units; }
    double toDouble() const { return double(m_units) / Scale; }
    QVariant toStored() const { return QVariant::fromValue<qlonglong>(m_units); }

    // Fixed decimals, "-" for negatives, no grouping: toString(2) of 12.5 is "12.50".
    QString toString(int decimals = 2) const;
    // The shortest form: 12.5 -> "12.5", 3 -> "3", 0.0001 -> "0.0001".
    QString toShortString() const;
    // At least `decimals` places, more only when the amount has them (12.5 -> "12.50",
    // 0.125 -> "0.125"): what a box shows must give back the exact amount when retyped or saved.
    QString toExactString(int decimals = 2) const;

    // Multiplies by a rate and rounds half away from zero to a unit; nothing when the result
    // does not fit (or the rate is not a number).
    std::optional<Money> times(double rate) const;
    Money rounded(int decimals) const;

    // Exact sums and differences; nothing when the result does not fit. Every amount that comes
    // from a multiplication or from many rows is added with these: a sum that wrapped round
    // would be stored as a huge negative balance.
    std::optional<Money> plus(Money o) const;
    std::optional<Money> minus(Money o) const;
    // What the operator is told when an operation is refused for that.
    static QString tooLargeMessage() { return QStringLiteral("金额过大，超出系统可以计算的范围"); }

    constexpr bool isZero() const { return m_units == 0; }
    constexpr Money operator-() const { return fromUnits(-m_units); }
    constexpr Money operator+(Money o) const { return fromUnits(m_units + o.m_units); }
    constexpr Money operator-(Money o) const { return fromUnits(m_units - o.m_units); }
    constexpr Money &operator+=(Money o) { m_units += o.m_units; return *this; }
    constexpr Money &operator-=(Money o) { m_units -= o.m_units; return *this; }
    constexpr auto operator<=>(const Money &) const = default;

private:
    qint64 m_units = 0;
};

Q_DECLARE_METATYPE(Money)
