#pragma once

#include "data/Money.h"
#include "data/OpResult.h"

#include <QKeyEvent>
#include <functional>

class Prompter;
class QLabel;
class QLineEdit;
class QWidget;

// What the checkout's small entry windows share.

// Gives a dialog the key presses of one of its fields before the field sees them; `take`
// returns true for a key it has dealt with. Enter reaches it even when the field's text is not
// acceptable yet, and the program's keyboard filter leaves the focus where `take` put it.
void hookKeys(QWidget *field, std::function<bool(const QKeyEvent &)> take);

// The common case: Enter in the field runs `action`.
void onEnter(QWidget *field, std::function<void()> action);

// Shows a refusal and puts the cashier back into the field to type it again. True when it was
// one.
bool refused(Prompter &prompter, const OpResult &check, QLineEdit *field);

// "消费总额:￥" and the total.
QString totalText(Money total);
// That text large and red.
QLabel *totalLabel(Money total, int pixelSize, QWidget *parent);
