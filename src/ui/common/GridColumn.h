#pragma once

#include "data/CellFormat.h"

#include <QString>
#include <QVariant>

// One column of a grid: what it shows and how.
struct GridColumn
{
    using Kind = CellFormat::Kind;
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
    QString buttonText {};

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

    CellFormat cellFormat() const { return {kind, decimals}; }
    bool isNumeric() const { return cellFormat().isNumeric(); }
    // The text a cell shows for a stored value.
    QString format(const QVariant &v) const { return cellFormat().format(v); }
};
