#include "TimeBox.h"

TimeBox::TimeBox(Form form, QWidget *parent) : QLineEdit(parent), m_form(form)
{
    setInputMask(form == Form::Date ? QStringLiteral("0000-00-00;_") : QStringLiteral("0000-00-00 00:00:00;_"));
    const int chars = form == Form::Date ? 12 : 21;
    setFixedWidth(fontMetrics().horizontalAdvance(QLatin1Char('0')) * chars + 12);
}

QString TimeBox::format() const
{
    return m_form == Form::Date ? QStringLiteral("yyyy-MM-dd") : QStringLiteral("yyyy-MM-dd HH:mm:ss");
}

std::optional<QDateTime> TimeBox::dateTime() const
{
    const QDateTime dt = m_form == Form::Date ? QDateTime(QDate::fromString(text(), format()), QTime(0, 0))
                                              : QDateTime::fromString(text(), format());
    if (!dt.isValid() || dt.date().year() < 1900)
        return std::nullopt;
    return dt;
}

std::optional<QDate> TimeBox::date() const
{
    const auto dt = dateTime();
    return dt ? std::optional<QDate>(dt->date()) : std::nullopt;
}

void TimeBox::setDateTime(const QDateTime &dt)
{
    setText(dt.toString(format()));
}

void TimeBox::setDate(const QDate &d)
{
    setDateTime(QDateTime(d, QTime(0, 0)));
}

void TimeBox::focusInEvent(QFocusEvent *e)
{
    QLineEdit::focusInEvent(e);
    setCursorPosition(0);
}
