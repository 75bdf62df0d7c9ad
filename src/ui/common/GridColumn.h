#pragma once

#include <QString>
#include <QVariant>

// One column of a grid: what it shows and how.
struct GridColumn
{
    enum class Kind {
        Text,
        Money,     // stored units of 0.0001, shown with `decimals` places
        Number,    // a plain number, shown with `decimals` places (-1: as short as possible)
        Integer,
        Date,      // yyyy-MM-dd
        DateTime,  // yyyy-MM-dd HH:mm:ss
        Time,      // HH:mm, the time of day of a date-time
        YesNo,     // a tick box
        Button,    // a push button in every row, captioned `buttonText`
    };
    enum class Footer { None, Sum, Count };

    QString caption;
    QString field;
    Kind kind = Kind::Text;
    bool hidden = false;
    Footer footer = Footer::None;
    int decimals = 2;
    int width = 0;   // 0: fitted to the contents
    bool centred = false;
    // The operator may change the cell: a tick box is ticked and unticked, an integer takes a
    // whole number from 0 to `editLimit` typed in the cell.
    bool editable = false;
    int editLimit = 99'999;
    QString buttonText;

    static GridColumn text(const QString &caption, const QString &field) { return {caption, field}; }
    static GridColumn money(const QString &caption, const QString &field)
    {
        return {caption, field, Kind::Money};
    }
    static GridColumn number(const QString &caption, const QString &field, int decimals = 2)
    {
        GridColumn c{caption, field, Kind::Number};
        c.decimals = decimals;
        return c;
    }
    static GridColumn integer(const QString &caption, const QString &field) { return {caption, field, Kind::Integer}; }
    static GridColumn date(const QString &caption, const QString &field) { return {caption, field, Kind::Date}; }
    static GridColumn dateTime(const QString &caption, const QString &field)
    {
        return {caption, field, Kind::DateTime};
    }
    static GridColumn time(const QString &caption, const QString &field) { return {caption, field, Kind::Time}; }
    static GridColumn yesNo(const QString &caption, const QString &field) { return {caption, field, Kind::YesNo}; }
    static GridColumn button(const QString &caption, const QString &field, const QString &text)
    {
        GridColumn c{caption, field, Kind::Button};
        c.buttonText = text;
        return c;
    }

    GridColumn &hide() { hidden = true; return *this; }
    GridColumn &sum() { footer = Footer::Sum; return *this; }
    GridColumn &count() { footer = Footer::Count; return *this; }
    GridColumn &withWidth(int w) { width = w; return *this; }
    GridColumn &centre() { centred = true; return *this; }
    GridColumn &edit() { editable = true; return *this; }

    bool isNumeric() const { return kind == Kind::Money || kind == Kind::Number || kind == Kind::Integer; }
    // The text a cell shows for a stored value.
    QString format(const QVariant &v) const;
};
