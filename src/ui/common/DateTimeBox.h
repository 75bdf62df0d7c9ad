#pragma once

#include <QDateTime>
#include <QLineEdit>
#include <optional>

// A moment to the second, typed digit by digit over a fixed form ("2026-12-12 18:00:30"): the
// separators stand in place, typing overwrites, Enter and Tab move on. The shift handover
// counts to the second it shows.
class DateTimeBox : public QLineEdit
{
    Q_OBJECT
public:
    explicit DateTimeBox(QWidget *parent = nullptr);

    // Nothing while the digits make no real date and time.
    std::optional<QDateTime> dateTime() const;
    void setDateTime(const QDateTime &dt);

protected:
    // However the box is reached, typing starts over its first digit.
    void focusInEvent(QFocusEvent *e) override;
};
