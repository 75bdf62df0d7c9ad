#include "KeyboardFilter.h"

#include <QAbstractButton>
#include <QAction>
#include <QPushButton>
#include <QToolButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>

namespace {

const char KeepFocusProperty[] = "vipKeepFocusOnEnter";

bool insideGrid(QWidget *w)
{
    for (; w; w = w->parentWidget())
        if (qobject_cast<QAbstractItemView *>(w))
            return true;
    return false;
}

bool multiLine(QWidget *w)
{
    for (; w; w = w->parentWidget())
        if (qobject_cast<QPlainTextEdit *>(w) || qobject_cast<QTextEdit *>(w))
            return true;
    return false;
}

void moveFocus(QWidget *from, bool forward)
{
    QKeyEvent tab(QEvent::KeyPress, forward ? Qt::Key_Tab : Qt::Key_Backtab,
                  forward ? Qt::NoModifier : Qt::ShiftModifier);
    QCoreApplication::sendEvent(from, &tab);
}

}

KeyboardFilter::KeyboardFilter(QObject *parent) : QObject(parent) {}

void KeyboardFilter::keepFocusOnEnter(QWidget *w)
{
    w->setProperty(KeepFocusProperty, true);
}

void KeyboardFilter::forward(QWidget *to, QEvent *event)
{
    // Only this event passes untouched; keys of a dialog its handler opens are still filtered.
    QEvent *outer = m_forwarding;
    m_forwarding = event;
    QCoreApplication::sendEvent(to, event);
    m_forwarding = outer;
}

void KeyboardFilter::toggleInsert()
{
    m_overwrite = !m_overwrite;
    emit insertModeChanged(m_overwrite);
}

bool KeyboardFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || event == m_forwarding)
        return false;
    auto *w = qobject_cast<QWidget *>(watched);
    // A key travels up the parents when a widget ignores it; act on its first stop only.
    if (!w || w != QApplication::focusWidget() || QApplication::activePopupWidget())
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;

    if (key->key() == Qt::Key_Insert && mods == Qt::NoModifier) {
        toggleInsert();
        return false;
    }
    if (insideGrid(w) || multiLine(w))
        return false;

    if (mods == Qt::NoModifier && m_overwrite && !key->text().isEmpty() && key->text()[0].isPrint()) {
        if (auto *edit = qobject_cast<QLineEdit *>(w)) {
            if (!edit->hasSelectedText() && edit->cursorPosition() < edit->text().size())
                edit->setSelection(edit->cursorPosition(), 1);
        }
        return false;
    }
    if (mods != Qt::NoModifier)
        return false;

    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        // Enter presses a push button; a tick box or radio button is left as it is (Space
        // toggles it) and the focus moves on.
        if (auto *button = qobject_cast<QPushButton *>(w); button || qobject_cast<QToolButton *>(w)) {
            auto *b = static_cast<QAbstractButton *>(w);
            if (b->isEnabled())
                b->click();
            return true;
        }
        if (qobject_cast<QAbstractButton *>(w)) {
            moveFocus(w, true);
            return true;
        }
        QPointer<QWidget> target(w);
        QKeyEvent copy(key->type(), key->key(), key->modifiers(), key->text());
        forward(w, &copy);
        // Move on unless the field's own handler already put the focus elsewhere or keeps it.
        if (target && QApplication::focusWidget() == target && !target->property(KeepFocusProperty).toBool())
            moveFocus(target, true);
        return true;
    }
    case Qt::Key_Down:
        moveFocus(w, true);
        return true;
    case Qt::Key_Up:
        moveFocus(w, false);
        return true;
    case Qt::Key_PageDown: {
        toggleInsert();
        // A window command on Insert (the sale dialog's "浏览添加(Ins)") runs as if Insert was
        // pressed; otherwise the field gets the Insert key.
        for (QAction *a : w->window()->findChildren<QAction *>()) {
            if (a->isEnabled() && a->shortcut() == QKeySequence(Qt::Key_Insert)) {
                a->trigger();
                return true;
            }
        }
        QKeyEvent insert(QEvent::KeyPress, Qt::Key_Insert, Qt::NoModifier);
        forward(w, &insert);
        return true;
    }
    default:
        return false;
    }
}
