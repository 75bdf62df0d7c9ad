#pragma once

#include <QDate>
#include <QLineEdit>
#include <optional>

class QCalendarWidget;

// A date typed as a shop writes it (1990-05-20, 19900520, 1990/5/20, 1990.5.20) or picked
// from a calendar (Alt+↓, F4 or the button in the box). It stays empty when left empty, takes
// digits and separators only, and moves on with Enter and Tab like every other box. Leaving it
// writes a recognised date in the one form yyyy-MM-dd.
class DateBox : public QLineEdit
{
    Q_OBJECT
public:
    explicit DateBox(QWidget *parent = nullptr);

    // The date shown; nothing when the box is empty or holds no date.
    std::optional<QDate> date() const;
    // Empty, or a date.
    bool isAcceptable() const;
    // An invalid date empties the box.
    void setDate(const QDate &d);

    // The calendar opens at the date in the box, or at today.
    void showCalendar();
    QCalendarWidget *calendar() const { return m_calendar; }

    // The forms above; nothing for anything else (or a date before 1900).
    static std::optional<QDate> parse(const QString &text);
    // What a dialog says when the box holds something that is no date.
    static QString refusal() { return QStringLiteral("请录入正确的日期，例：1990-05-20"); }

protected:
    bool event(QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;

private:
    void pick(const QDate &d);
    QWidget *m_popup = nullptr;
    QCalendarWidget *m_calendar = nullptr;
};
