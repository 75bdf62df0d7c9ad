#pragma once

#include <QString>
#include <QVariant>

// How a stored value reads as text in a list, a report or an exported file.
struct CellFormat
{
    enum class Kind {
        Text,
        Money,     // stored units of 0.0001, shown with `decimals` places
        Number,    // a plain number, shown with `decimals` places (-1: as short as possible)
        Integer,
        Date,      // yyyy-MM-dd
        DateTime,  // yyyy-MM-dd HH:mm:ss
        Time,      // HH:mm, the time of day of a date-time
        YesNo,     // a tick box in a grid; 是 or 否 elsewhere
        Button,    // a push button in every row of a grid, captioned by the column; no text elsewhere
    };

    Kind kind = Kind::Text;
    int decimals = 2;

    bool isNumeric() const { return kind == Kind::Money || kind == Kind::Number || kind == Kind::Integer; }
    // The text a grid cell shows for a stored value (a yes/no shows none: the grid ticks it).
    QString format(const QVariant &v) const;
    // The same where no tick box can be drawn: a yes/no reads 是 or 否.
    QString text(const QVariant &v) const;
};
