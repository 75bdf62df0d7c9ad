#include "NumberEdit.h"

#include <QRegularExpression>
#include <QToolTip>
#include <QValidator>

namespace {

Money magnitude(const QString &text)
{
    const std::optional<Money> v = Money::parse(text);
    return !v ? Money() : (*v < Money() ? -*v : *v);
}

// True when `now` is `before` with characters taken out.
bool onlyErased(const QString &before, const QString &now)
{
    if (now.size() >= before.size())
        return false;
    qsizetype i = 0;
    for (const QChar c : before)
        if (i < now.size() && now[i] == c)
            ++i;
    return i == now.size();
}

// The number's form, and a value within the limit. Erasing is never refused, even when it
// leaves a larger number ("0.80" without "0."): a box whose keys stop working is a trap, and
// a value shown from the database above the limit can still be shortened.
class LimitedNumber : public QValidator
{
public:
    LimitedNumber(QLineEdit *box, bool allowNegative, Money limit)
        : QValidator(box), m_limit(limit), m_shown(box->text()),
          m_form(QStringLiteral("^%1\\d{0,12}(\\.\\d{0,4})?$").arg(allowNegative ? QStringLiteral("-?") : QString()))
    {
        // The box holds the changed text while it asks; what it showed before is kept here.
        connect(box, &QLineEdit::textChanged, this, [this](const QString &t) { m_shown = t; });
    }

    State validate(QString &input, int &) const override
    {
        if (!m_form.match(input).hasMatch())
            return Invalid;
        if (magnitude(input) > m_limit && input != m_shown && !onlyErased(m_shown, input))
            return Invalid;
        return Acceptable;
    }

private:
    Money m_limit;
    QString m_shown;
    QRegularExpression m_form;
};

}

NumberEdit::NumberEdit(QWidget *parent, int decimals, bool allowNegative)
    : QLineEdit(parent), m_decimals(decimals), m_allowNegative(allowNegative)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    updateValidator();
    // A refused key shows the rule, which is the tooltip kept up to date with the limit.
    connect(this, &QLineEdit::inputRejected, this, [this] {
        QToolTip::showText(mapToGlobal(QPoint(0, height())), toolTip(), this);
    });
}

void NumberEdit::setDecimals(int decimals)
{
    m_decimals = decimals;
}

void NumberEdit::setLimit(Money limit)
{
    m_limit = limit;
    updateValidator();
}

void NumberEdit::updateValidator()
{
    // Up to four decimals are kept whatever is shown; typing more is refused.
    delete validator();
    setValidator(new LimitedNumber(this, m_allowNegative, m_limit));
    setToolTip((m_allowNegative ? QStringLiteral("请录入数字（最多4位小数，绝对值不超过%1）")
                                : QStringLiteral("请录入不小于0的数字（最多4位小数，不超过%1）"))
                   .arg(m_limit.toShortString()));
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
