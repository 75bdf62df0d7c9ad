#pragma once

#include <QObject>

// Operations that change what other screens show say so here, and those screens read their
// data again: a list never keeps showing the stock from before the day's sales.
class DataChanges : public QObject
{
    Q_OBJECT
public:
    DataChanges() : QObject(nullptr) {}

signals:
    // The stock of products or exchange goods moved: a sale, an exchange, a count use, a
    // booking in or out.
    void stockChanged();
    // A member's card changed outside the counter's own sale (a recharge, a transfer, a new
    // card number, an exchange): a screen showing that member reads it again.
    void memberChanged(qlonglong vipId);
};
