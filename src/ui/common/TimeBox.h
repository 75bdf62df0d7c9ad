#pragma once

#include <QLineEdit>
#include <QTime>
#include <optional>

// A time of day typed as a shop writes it (14:30, 1430, 930, 9.30, 9) in a box that may stay
// empty. It takes digits and separators only; leaving it writes a recognised time as HH:mm.
class TimeBox : public QLineEdit
{
    Q_OBJECT
public:
    explicit TimeBox(QWidget *parent = nullptr);

    // The time shown; nothing when the box is empty or holds no time.
    std::optional<QTime> time() const;
    // Nothing (or an invalid time) empties the box.
    void setTime(const std::optional<QTime> &t);

    // Empty, or a time.
    bool isAcceptable() const;

    // The forms above; nothing for anything else.
    static std::optional<QTime> parse(const QString &text);
    // What a dialog says when the box holds something that is no time.
    static QString refusal() { return QStringLiteral("请录入正确的时间，例：14:30"); }

protected:
    void focusOutEvent(QFocusEvent *e) override;
};
