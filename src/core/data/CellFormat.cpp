/*
 * Turns a stored value into display text according to the column kind. Nulls become empty, and
 * money and numbers go through Money. Dates are cut from their stored text or parsed by DbTime.
 * Yes/no and button cells give no text, except that text() words a yes/no as 是 or 否.
 */
#include "CellFormat.h"

#include "DbTime.h"
#include "Money.h"

QString CellFormat::format(const QVariant &v) const
{
    if (v.isNull())
        return {};
    // A number column may carry a word where no figure exists ("—"): it is shown as it is.
    if (isNumeric() && v.typeId() == QMetaType::QString) {
        bool number = false;
        v.toString().toDouble(&number);
        if (!number)
            return v.toString();
    }
    switch (kind) {
    case Kind::Text: return v.toString();
    case Kind::Money: return Money::fromStored(v).toString(decimals);
    case Kind::Number:
        if (decimals < 0)
            return Money::fromDouble(v.toDouble()).toShortString();
        return Money::fromDouble(v.toDouble()).toString(decimals);
    case Kind::Integer: return QString::number(qRound64(v.toDouble()));
    case Kind::Date: {
        // The stored form already starts with what is shown.
        if (v.typeId() == QMetaType::QString && v.toString().size() >= 10 && v.toString().at(4) == u'-')
            return v.toString().left(10);
        const QDateTime dt = DbTime::fromStored(v);
        return dt.isValid() ? dt.toString(QStringLiteral("yyyy-MM-dd")) : v.toString();
    }
    case Kind::DateTime: {
        if (v.typeId() == QMetaType::QString && v.toString().size() >= 19 && v.toString().at(4) == u'-')
            return v.toString().left(19);
        const QDateTime dt = DbTime::fromStored(v);
        return dt.isValid() ? dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : v.toString();
    }
    case Kind::Time: {
        const QDateTime dt = DbTime::fromStored(v);
        return dt.isValid() ? dt.toString(QStringLiteral("HH:mm")) : v.toString();
    }
    case Kind::YesNo: return {};
    case Kind::Button: return {};
    }
    // Reached only for a value outside the listed kinds.
    return v.toString();
}

QString CellFormat::text(const QVariant &v) const
{
    if (kind == Kind::YesNo)
        return v.isNull() ? QString() : v.toInt() != 0 ? QStringLiteral("是") : QStringLiteral("否");
    return format(v);
}
