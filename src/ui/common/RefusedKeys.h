#pragma once

#include <QString>

class QWidget;

// A box that refuses a key says why, beside itself: the operator sees the rule instead of a key
// that seems to do nothing. The box keeps what it held; the rule stays as its tooltip.
void explainRefusedKeys(QWidget *box, const QString &rule);

// "消费次数只能录入0到99999之间的整数".
QString wholeNumberRule(const QString &caption, int lowest, int highest);
