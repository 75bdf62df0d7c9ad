#pragma once

#include <QDate>
#include <QString>
#include <QVariant>
#include <optional>

struct sqlite3;

// The functions of the statements' original dialect, registered on every connection:
//   datediff(unit, from, to)  whole units between two date-times; 'd' (days), 'ww' (weeks),
//                             'm' (months), 'yyyy' (years), 'h', 'n', 's'; null when an
//                             argument is null
//   cint(x)                   integer, rounding halves to even; text is read as a number
//   year(d), month(d), day(d) parts of a date-time, as integers
// They take the stored date-time text (see DbTime).
namespace SqlFunctions {

bool registerAll(sqlite3 *db, QString *error);

// The same rules in C++, for tests and for code that computes the same values.
std::optional<qint64> dateDiff(const QString &unit, const QDateTime &from, const QDateTime &to);
std::optional<qint64> cint(const QVariant &value);

// "Top N with ties": the rows of `select` that rank within the first n by `orderBy`; rows equal
// to the n-th on the ordering columns are kept too. `select` and `orderBy` are fixed SQL text of
// the program, never typed values; n is a number.
QString topWithTies(const QString &select, const QString &orderBy, int n);

}
