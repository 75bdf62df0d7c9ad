/*
 * Implements Money's conversions between units of 0.0001 yuan and doubles, decimal text and stored
 * values, its text forms and its checked arithmetic. fromDouble prefers the exact decimal path
 * through parse and falls back to roundHalfAway, which clamps doubles outside qint64. rounded
 * underlies all three text forms, and times, plus and minus give nothing instead of wrapping.
 */
#include "Money.h"

#include <cmath>
#include <limits>

namespace {

qint64 roundHalfAway(double v)
{
    // Beyond the range a conversion would be undefined; the nearest end stands for it.
    const double r = v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5);
    // The constant rounds to 2^63 as a double, so equality already means out of range; NaN fails
    // every comparison and maps to 0.
    if (!(r < 9223372036854775807.0))
        return std::isnan(r) ? 0 : std::numeric_limits<qint64>::max();
    if (r < -9223372036854775807.0)
        return std::numeric_limits<qint64>::min();
    return qint64(r);
}

}

Money Money::fromDouble(double yuan)
{
    // Go through the shortest decimal text so that 0.1 becomes exactly 1000 units.
    if (const auto m = parse(QString::number(yuan, 'f', 6)))
        return *m;
    // Reached only when the text does not parse, such as infinity, NaN or a whole part too large
    // for parse; roundHalfAway then clamps.
    return fromUnits(roundHalfAway(yuan * Scale));
}

std::optional<Money> Money::parse(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    int i = 0;
    bool negative = false;
    if (t[i] == u'-' || t[i] == u'+') {
        negative = t[i] == u'-';
        ++i;
    }
    qint64 whole = 0;
    int wholeDigits = 0;
    while (i < t.size() && t[i].isDigit() && t[i].unicode() < 128) {
        // Keeps whole*Scale plus four decimals and a rounding unit within qint64: whole is at most
        // 92233720368546 before the step, so at most 922337203685469 after it.
        if (whole > (std::numeric_limits<qint64>::max() / Scale - 9) / 10)
            return std::nullopt;
        whole = whole * 10 + (t[i].unicode() - u'0');
        ++wholeDigits;
        ++i;
    }
    qint64 frac = 0;
    int fracDigits = 0;
    bool roundUp = false;
    if (i < t.size() && t[i] == u'.') {
        ++i;
        while (i < t.size() && t[i].isDigit() && t[i].unicode() < 128) {
            const int d = t[i].unicode() - u'0';
            // Four decimals are kept, the fifth decides rounding and later ones are ignored:
            // "12.34565" gives frac 3456 and rounds up to 123457 units; the sign is applied after,
            // so halves round away from zero.
            if (fracDigits < 4) {
                frac = frac * 10 + d;
            } else if (fracDigits == 4) {
                roundUp = d >= 5;
            }
            ++fracDigits;
            ++i;
        }
    }
    // Rejects trailing text such as "1e5", and a lone sign or point; "5." and ".5" pass.
    if (i != t.size() || (wholeDigits == 0 && fracDigits == 0))
        return std::nullopt;
    // Pads to four decimals: ".5" gives frac 5000.
    for (int k = std::min(fracDigits, 4); k < 4; ++k)
        frac *= 10;
    qint64 units = whole * Scale + frac + (roundUp ? 1 : 0);
    return fromUnits(negative ? -units : units);
}

Money Money::fromStored(const QVariant &v)
{
    if (v.isNull())
        return {};
    // A double here is taken as units, not yuan, and rounded to the nearest.
    if (v.typeId() == QMetaType::Double)
        return fromUnits(roundHalfAway(v.toDouble()));
    return fromUnits(v.toLongLong());
}

QString Money::toString(int decimals) const
{
    const Money r = rounded(decimals);
    const qint64 a = r.m_units < 0 ? -r.m_units : r.m_units;
    QString s = QString::number(a / Scale);
    if (decimals > 0) {
        // The remainder is padded to four digits, then cut: 125000 units at 2 decimals give 12 and
        // "5000", so "12.50".
        QString f = QString::number(a % Scale).rightJustified(4, u'0');
        s += u'.' + f.left(decimals);
    }
    if (r.m_units < 0)
        s.prepend(u'-');
    return s;
}

QString Money::toShortString() const
{
    QString s = toString(4);
    while (s.endsWith(u'0'))
        s.chop(1);
    if (s.endsWith(u'.'))
        s.chop(1);
    if (s == u"-0")
        s = QStringLiteral("0");
    return s;
}

QString Money::toExactString(int decimals) const
{
    // 0.125 (1250 units) at 2 decimals rounds to 1300, which differs, so the short form "0.125" is
    // shown instead of "0.13".
    return rounded(decimals) == *this ? toString(decimals) : toShortString();
}

std::optional<Money> Money::times(double rate) const
{
    const long double product = static_cast<long double>(m_units) * static_cast<long double>(rate);
    // The tolerance absorbs binary noise such as 12345 * 0.7 = 8641.4999999.
    const long double a = std::floor((product < 0 ? -product : product) + 0.5L + 1e-9L);
    // 2^63 - 1 is exact in a long double's 64-bit mantissa; NaN fails the comparison too.
    if (!(a <= static_cast<long double>(std::numeric_limits<qint64>::max())))
        return std::nullopt;
    return fromUnits(qint64(product < 0 ? -a : a));
}

std::optional<Money> Money::plus(Money o) const
{
    qint64 r;
    if (__builtin_add_overflow(m_units, o.m_units, &r))
        return std::nullopt;
    return fromUnits(r);
}

std::optional<Money> Money::minus(Money o) const
{
    qint64 r;
    if (__builtin_sub_overflow(m_units, o.m_units, &r))
        return std::nullopt;
    return fromUnits(r);
}

Money Money::rounded(int decimals) const
{
    if (decimals >= 4)
        return *this;
    qint64 step = 1;
    for (int k = decimals; k < 4; ++k)
        step *= 10;
    const qint64 a = m_units < 0 ? -m_units : m_units;
    // Half a step rounds the magnitude up: at 2 decimals the step is 100, and 1250 becomes
    // (1250+50)/100*100 = 1300.
    const qint64 q = (a + step / 2) / step * step;
    return fromUnits(m_units < 0 ? -q : q);
}
