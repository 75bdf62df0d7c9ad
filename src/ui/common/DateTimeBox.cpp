/*
 * A line edit whose input mask fixes the separators of "yyyy-MM-dd HH:mm:ss". dateTime reads
 * exactly that form and refuses invalid values or years before 1900.
 */
#include "DateTimeBox.h"

namespace {

const QString Form = QStringLiteral("yyyy-MM-dd HH:mm:ss");

}

DateTimeBox::DateTimeBox(QWidget *parent) : QLineEdit(parent)
{
    setInputMask(QStringLiteral("0000-00-00 00:00:00;_"));
    // Room for 21 zero-width digits plus 12 pixels covers the 19 characters of the form.
    setFixedWidth(fontMetrics().horizontalAdvance(QLatin1Char('0')) * 21 + 12);
}

std::optional<QDateTime> DateTimeBox::dateTime() const
{
    const QDateTime dt = QDateTime::fromString(text(), Form);
    if (!dt.isValid() || dt.date().year() < 1900)
        return std::nullopt;
    return dt;
}

void DateTimeBox::setDateTime(const QDateTime &dt)
{
    setText(dt.toString(Form));
}

void DateTimeBox::focusInEvent(QFocusEvent *e)
{
    QLineEdit::focusInEvent(e);
    setCursorPosition(0);
}
