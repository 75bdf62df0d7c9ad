#pragma once

#include <QHBoxLayout>
#include <QPushButton>

// The program's dialog buttons: a fixed comfortable size, and Enter presses only the button that
// has the focus (never a hidden default).
inline QPushButton *dialogButton(const QString &caption, const QString &objectName, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(objectName);
    b->setAutoDefault(false);
    b->setMinimumSize(100, 34);
    return b;
}

// The buttons at the right end of a row.
inline QHBoxLayout *buttonRow(std::initializer_list<QPushButton *> buttons)
{
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    for (QPushButton *b : buttons)
        row->addWidget(b);
    return row;
}
