/*
 * Small helpers shared by the checkout's entry windows: a key-press filter that hands a field's
 * keys to a callback first, an Enter shortcut built on that filter, the refusal prompt that
 * returns the cashier to the field, and the styled total label.
 */
#include "EntryFields.h"

#include "common/Prompter.h"
#include "shell/KeyboardFilter.h"

#include <QLabel>
#include <QLineEdit>

namespace {

class KeyHook : public QObject
{
public:
    KeyHook(QWidget *field, std::function<bool(const QKeyEvent &)> take) : QObject(field), m_take(std::move(take)) {}

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // Only key presses reach the callback; a true result swallows the key so the field never
        // sees it, and every other event passes through untouched.
        return event->type() == QEvent::KeyPress && m_take(*static_cast<QKeyEvent *>(event));
    }

private:
    std::function<bool(const QKeyEvent &)> m_take;
};

}

void hookKeys(QWidget *field, std::function<bool(const QKeyEvent &)> take)
{
    KeyboardFilter::keepFocusOnEnter(field);
    // The hook is created as a child of the field, so Qt destroys it together with the field.
    field->installEventFilter(new KeyHook(field, std::move(take)));
}

void onEnter(QWidget *field, std::function<void()> action)
{
    hookKeys(field, [action = std::move(action)](const QKeyEvent &k) {
        if (k.key() != Qt::Key_Return && k.key() != Qt::Key_Enter)
            return false;
        action();
        return true;
    });
}

bool refused(Prompter &prompter, const OpResult &check, QLineEdit *field)
{
    if (check.ok)
        return false;
    prompter.show(field->window(), check);
    field->setFocus();
    field->selectAll();
    return true;
}

QString totalText(Money total)
{
    return QStringLiteral("消费总额:￥") + total.toExactString();
}

QLabel *totalLabel(Money total, int pixelSize, QWidget *parent)
{
    auto *l = new QLabel(totalText(total), parent);
    l->setObjectName(QStringLiteral("lbl_total"));
    l->setStyleSheet(QStringLiteral("font-size: %1px; font-weight: bold; color: #d01010;").arg(pixelSize));
    return l;
}
