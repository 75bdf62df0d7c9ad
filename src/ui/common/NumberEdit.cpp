#include "NumberEdit.h"

#include <QRegularExpressionValidator>

NumberEdit::NumberEdit(QWidget *parent, int decimals, bool allowNegative)
    : QLineEdit(parent), m_decimals(decimals), m_allowNegative(allowNegative)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    updateValidator();
}

void NumberEdit::setDecimals(int decimals)
{
    m_decimals = decimals;
    updateValidator();
}

void NumberEdit::updateValidator()
{
    // Up to four decimals are kept whatever is shown; typing more is refused.
    const QString sign = m_allowNegative ? QStringLiteral("-?") : QString();
    setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("^%1\\d{0,12}(\\.\\d{0,4})?$").arg(sign)), this));
}

std::optional<double> NumberEdit::number() const
{
    const QString t = text().trimmed();
    if (t.isEmpty())
        return 0.0;
    if (const auto m = Money::parse(t))
        return m->toDouble();
    return std::nullopt;
}

std::optional<Money> NumberEdit::money() const
{
    const QString t = text().trimmed();
    if (t.isEmpty())
        return Money();
    return Money::parse(t);
}

void NumberEdit::setNumber(double v)
{
    setMoney(Money::fromDouble(v));
}

void NumberEdit::setMoney(Money m)
{
    // A value with more places than the box shows is shown whole, so that saving the form
    // again never rounds it.
    setText(m_decimals < 0 ? m.toShortString() : m.toExactString(m_decimals));
}
