/*
 * Parses a time of day that is typed either with a separator or as bare digits. The box takes only
 * digits and separators, and it rewrites a recognised time as HH:mm when focus leaves it. time,
 * isAcceptable and focusOutEvent all go through parse, so they agree on what counts as a time.
 */
#include "TimeBox.h"

#include <QRegularExpression>
#include <QRegularExpressionValidator>

TimeBox::TimeBox(QWidget *parent) : QLineEdit(parent)
{
    // Only the characters of the accepted forms, and at most five of them; whether they make a
    // time is left to parse.
    setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^[0-9:：.]{0,5}$")), this));
    setPlaceholderText(QStringLiteral("时:分"));
    setMaxLength(5);
}

std::optional<QTime> TimeBox::parse(const QString &text)
{
    static const QRegularExpression separated(QStringLiteral("^(\\d{1,2})[:：.](\\d{2})$"));
    static const QRegularExpression digits(QStringLiteral("^\\d{1,4}$"));
    const QString t = text.trimmed();
    int hour = -1;
    int minute = 0;
    if (const QRegularExpressionMatch m = separated.match(t); m.hasMatch()) {
        hour = m.captured(1).toInt();
        minute = m.captured(2).toInt();
    } else if (digits.match(t).hasMatch()) {
        // "9" and "14" are whole hours; "930" and "1430" carry their minutes in the last two.
        if (t.size() <= 2) {
            hour = t.toInt();
        } else {
            // Worked: "1430" gives hour 14 and minute 30; "930" gives hour 9 and minute 30; "2560"
            // gives hour 25, which QTime refuses below.
            hour = t.left(t.size() - 2).toInt();
            minute = t.right(2).toInt();
        }
    }
    const QTime time(hour, minute);
    // hour stays -1 when neither pattern matched, so unmatched text is refused even though minute
    // 0 would make a valid QTime.
    if (hour < 0 || !time.isValid())
        return std::nullopt;
    return time;
}

std::optional<QTime> TimeBox::time() const
{
    return parse(text());
}

bool TimeBox::isAcceptable() const
{
    return text().trimmed().isEmpty() || time().has_value();
}

void TimeBox::setTime(const std::optional<QTime> &t)
{
    setText(t && t->isValid() ? t->toString(QStringLiteral("HH:mm")) : QString());
}

void TimeBox::focusOutEvent(QFocusEvent *e)
{
    if (const auto t = time())
        setTime(t);
    QLineEdit::focusOutEvent(e);
}
