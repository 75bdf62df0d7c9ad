#pragma once

#include <QDateTime>
#include <QLineEdit>
#include <optional>

// A moment typed digit by digit over a fixed form ("2026-12-12 18:00:30"): the separators stand
// in place, typing overwrites, Enter and Tab move on. It shows the seconds a handover is
// counted to; the date form serves date conditions the same way.
class TimeBox : public QLineEdit
{
    Q_OBJECT
public:
    enum class Form { Date, DateTime };
    explicit TimeBox(Form form, QWidget *parent = nullptr);

    // Nothing while the digits make no real date (or time).
    std::optional<QDateTime> dateTime() const;
    std::optional<QDate> date() const;
    void setDateTime(const QDateTime &dt);
    void setDate(const QDate &d);

protected:
    // However the box is reached, typing starts over its first digit.
    void focusInEvent(QFocusEvent *e) override;

private:
    QString format() const;
    Form m_form;
};
