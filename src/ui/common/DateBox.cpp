/*
 * A line edit for dates. A validator keeps the text to digits and the separators . / - up to ten
 * characters, and parse accepts eight bare digits or year, month and day joined by one repeated
 * separator. Leaving the box rewrites a recognised date in yyyy-MM-dd and leaves anything else as
 * typed. F4, Alt+Down or the trailing action opens a calendar popup that is built once, on first
 * use. pick writes the chosen date back and returns focus to the box.
 */
#include "DateBox.h"

#include "Icons.h"

#include <QAction>
#include <QCalendarWidget>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QVBoxLayout>

namespace {

const QString Form = QStringLiteral("yyyy-MM-dd");

bool opensCalendar(const QKeyEvent *k)
{
    // The keypad flag is dropped so that Alt with the keypad's Down key also counts; any other
    // modifier makes the key an ordinary one.
    const Qt::KeyboardModifiers mods = k->modifiers() & ~Qt::KeypadModifier;
    return (k->key() == Qt::Key_F4 && mods == Qt::NoModifier) || (k->key() == Qt::Key_Down && mods == Qt::AltModifier);
}

}

DateBox::DateBox(QWidget *parent) : QLineEdit(parent)
{
    setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9./-]{0,10}")), this));
    setPlaceholderText(QStringLiteral("例：1990-05-20"));
    QAction *open = addAction(Icons::tile(QStringLiteral("日"), QColor(0x3b, 0x82, 0xc4), 16), QLineEdit::TrailingPosition);
    open->setToolTip(QStringLiteral("选择日期（Alt+↓）"));
    connect(open, &QAction::triggered, this, &DateBox::showCalendar);
}

std::optional<QDate> DateBox::parse(const QString &text)
{
    const QString t = text.trimmed();
    static const QRegularExpression digits(QStringLiteral("^(\\d{4})(\\d{2})(\\d{2})$"));
    // The back-reference makes both separators the same: "1990/5/20" matches, but "1990-5/20" does
    // not.
    static const QRegularExpression separated(QStringLiteral("^(\\d{4})([-/.])(\\d{1,2})\\2(\\d{1,2})$"));
    QRegularExpressionMatch m = digits.match(t);
    QDate d;
    if (m.hasMatch()) {
        // "19900520" gives year 1990, month 5, day 20. "19901320" gives an invalid QDate, which
        // the check below refuses.
        d = QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    } else if (m = separated.match(t); m.hasMatch()) {
        d = QDate(m.captured(1).toInt(), m.captured(3).toInt(), m.captured(4).toInt());
    }
    // Invalid dates and years before 1900 give nothing; for example, "1899-12-31" is refused.
    if (!d.isValid() || d.year() < 1900)
        return std::nullopt;
    return d;
}

std::optional<QDate> DateBox::date() const
{
    return parse(text());
}

bool DateBox::isAcceptable() const
{
    // Whitespace alone counts as empty and is accepted.
    return text().trimmed().isEmpty() || date().has_value();
}

void DateBox::setDate(const QDate &d)
{
    setText(d.isValid() ? d.toString(Form) : QString());
}

bool DateBox::event(QEvent *e)
{
    // The box's own keys come before any window command on them.
    if (e->type() == QEvent::ShortcutOverride && opensCalendar(static_cast<QKeyEvent *>(e))) {
        // Accepting the override stops a window shortcut on F4 or Alt+Down from firing while the
        // box has focus; the key then arrives at keyPressEvent.
        e->accept();
        return true;
    }
    return QLineEdit::event(e);
}

void DateBox::keyPressEvent(QKeyEvent *e)
{
    if (opensCalendar(e)) {
        showCalendar();
        return;
    }
    QLineEdit::keyPressEvent(e);
}

void DateBox::focusOutEvent(QFocusEvent *e)
{
    // Text that is not a date stays as typed, so a dialog can still show refusal() for it.
    if (const auto d = date())
        setDate(*d);
    QLineEdit::focusOutEvent(e);
}

void DateBox::showCalendar()
{
    // A disabled or read-only box never opens the calendar, even from its button.
    if (!isEnabled() || isReadOnly())
        return;
    // The popup is a child of the box and is made on the first opening only; later openings reuse
    // it.
    if (!m_popup) {
        m_popup = new QWidget(this, Qt::Popup);
        m_popup->setObjectName(objectName() + QStringLiteral("_calendar"));
        auto *layout = new QVBoxLayout(m_popup);
        layout->setContentsMargins(0, 0, 0, 0);
        m_calendar = new QCalendarWidget(m_popup);
        m_calendar->setGridVisible(true);
        m_calendar->setMinimumDate(QDate(1900, 1, 1));
        layout->addWidget(m_calendar);
        connect(m_calendar, &QCalendarWidget::activated, this, &DateBox::pick);
        connect(m_calendar, &QCalendarWidget::clicked, this, &DateBox::pick);
    }
    const QDate shown = date().value_or(QDate::currentDate());
    m_calendar->setSelectedDate(shown);
    m_calendar->setCurrentPage(shown.year(), shown.month());
    m_popup->adjustSize();
    // Below the box, or above it when the screen ends first.
    QPoint at = mapToGlobal(QPoint(0, height()));
    if (const QScreen *s = screen()) {
        const QRect room = s->availableGeometry();
        // When the popup would pass the bottom of the available screen area, its top is moved so
        // that it ends at the box's top edge. The x position is then clamped so the popup's right
        // edge stays on screen.
        if (at.y() + m_popup->height() > room.bottom())
            at.setY(mapToGlobal(QPoint(0, 0)).y() - m_popup->height());
        at.setX(qBound(room.left(), at.x(), room.right() - m_popup->width()));
    }
    m_popup->move(at);
    m_popup->show();
    m_calendar->setFocus();
}

void DateBox::pick(const QDate &d)
{
    setDate(d);
    // The popup is hidden, focus returns to the box and the text is selected, so the next key
    // typed replaces the date.
    m_popup->hide();
    setFocus(Qt::PopupFocusReason);
    selectAll();
}
