/*
 * Creates the read-only initials box, fills it from the name box's current text, and refreshes it
 * on each change of that text.
 */
#include "PinyinBox.h"

#include <QLineEdit>

QLineEdit *initialsBox(QLineEdit *name, PinyinTable table, QWidget *parent)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(QStringLiteral("cx_pyjm"));
    box->setReadOnly(true);
    box->setFocusPolicy(Qt::NoFocus);
    box->setText(PinyinInitials(name->text(), table));
    // The box is the connection's context, so the updates stop once the box is destroyed.
    QObject::connect(name, &QLineEdit::textChanged, box,
                     [box, table](const QString &text) { box->setText(PinyinInitials(text, table)); });
    return box;
}
