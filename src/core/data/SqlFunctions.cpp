/*
 * Gives SQLite the scalar functions datediff, cint, year, month and day, and builds top-with-ties
 * query text. Each wrapper checks the SQLite value types, reads date-time text first with a
 * byte-level parser of the stored form, falls back to DbTime::fromText, and passes the work to
 * dateDiff or cint, which C++ code can call directly. registerAll must run on a connection before
 * any statement there uses these names.
 */
#include "SqlFunctions.h"

#include "DbTime.h"

#include <QStringList>
#include <cmath>
#include <sqlite3.h>

namespace {

// Reads digits [from, from + count) of an ASCII text; -1 when one is not a digit.
int digits(const unsigned char *t, int from, int count)
{
    // The caller must make sure the bytes exist; storedForm checks the length first. With from 0
    // and count 4, "0412" gives 412 and "04a2" gives -1.
    int v = 0;
    for (int i = from; i < from + count; ++i) {
        if (t[i] < '0' || t[i] > '9')
            return -1;
        v = v * 10 + (t[i] - '0');
    }
    return v;
}

// The stored form "yyyy-MM-dd HH:mm:ss.zzz" (or its first 10 or 19 characters) read straight
// from the bytes: these functions run once per row, so the general parser is the slow path.
std::optional<QDateTime> storedForm(const unsigned char *t, int n)
{
    // Only lengths 10, 19 and 23 qualify. That also keeps every index read below, up to t[22],
    // inside the text; any other length goes to the general parser.
    if (n != 10 && n != 19 && n != 23)
        return std::nullopt;
    if (t[4] != '-' || t[7] != '-')
        return std::nullopt;
    // A -1 from digits makes the QDate invalid, so one non-digit field turns off the fast path for
    // the whole value.
    const QDate d(digits(t, 0, 4), digits(t, 5, 2), digits(t, 8, 2));
    if (!d.isValid())
        return std::nullopt;
    if (n == 10)
        return QDateTime(d, QTime(0, 0));
    if (t[10] != ' ' || t[13] != ':' || t[16] != ':' || (n == 23 && t[19] != '.'))
        return std::nullopt;
    const QTime time(digits(t, 11, 2), digits(t, 14, 2), digits(t, 17, 2), n == 23 ? digits(t, 20, 3) : 0);
    if (!time.isValid())
        return std::nullopt;
    return QDateTime(d, time);
}

QDateTime argDateTime(sqlite3_value *v)
{
    if (sqlite3_value_type(v) != SQLITE_TEXT)
        return {};
    const auto *t = sqlite3_value_text(v);
    const int n = sqlite3_value_bytes(v);
    if (const auto fast = storedForm(t, n))
        return *fast;
    return DbTime::fromText(QString::fromUtf8(reinterpret_cast<const char *>(t), n));
}

// year(), month() and day() of the stored form need no date object at all.
std::optional<int> storedDatePart(sqlite3_value *v, int part)
{
    if (sqlite3_value_type(v) != SQLITE_TEXT)
        return std::nullopt;
    const auto *t = sqlite3_value_text(v);
    const int n = sqlite3_value_bytes(v);
    // Only the first ten bytes are checked, so any text that starts with a valid date counts,
    // whatever follows it.
    if (n < 10 || t[4] != '-' || t[7] != '-')
        return std::nullopt;
    const int y = digits(t, 0, 4), m = digits(t, 5, 2), d = digits(t, 8, 2);
    if (!QDate::isValid(y, m, d))
        return std::nullopt;
    return part == 0 ? y : part == 1 ? m : d;
}

void resultOptional(sqlite3_context *ctx, const std::optional<qint64> &v)
{
    if (v)
        sqlite3_result_int64(ctx, *v);
    else
        sqlite3_result_null(ctx);
}

bool knownUnit(const QString &unit)
{
    static const QStringList units = {QStringLiteral("d"), QStringLiteral("y"), QStringLiteral("w"),
                                      QStringLiteral("ww"), QStringLiteral("m"), QStringLiteral("q"),
                                      QStringLiteral("yyyy"), QStringLiteral("h"), QStringLiteral("n"),
                                      QStringLiteral("s")};
    return units.contains(unit.toLower());
}

void fnDateDiff(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    // A NULL unit gives NULL. A NULL date also ends as NULL: argDateTime returns an invalid value,
    // the error test below skips it, and dateDiff returns nullopt.
    if (argc != 3 || sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const QString unit = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(argv[0])));
    const QDateTime from = argDateTime(argv[1]);
    const QDateTime to = argDateTime(argv[2]);
    if (sqlite3_value_type(argv[1]) != SQLITE_NULL && sqlite3_value_type(argv[2]) != SQLITE_NULL
        && (!from.isValid() || !to.isValid())) {
        sqlite3_result_error(ctx, "datediff: not a date", -1);
        return;
    }
    // Date errors are reported before unit errors, and an unknown unit is an error rather than
    // NULL.
    if (!knownUnit(unit)) {
        sqlite3_result_error(ctx, "datediff: unknown unit", -1);
        return;
    }
    resultOptional(ctx, SqlFunctions::dateDiff(unit, from, to));
}

void fnCint(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    QVariant v;
    switch (sqlite3_value_type(argv[0])) {
    case SQLITE_NULL: sqlite3_result_null(ctx); return;
    case SQLITE_INTEGER: v = qlonglong(sqlite3_value_int64(argv[0])); break;
    case SQLITE_FLOAT: v = sqlite3_value_double(argv[0]); break;
    default: v = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(argv[0]))); break;
    }
    const auto r = SqlFunctions::cint(v);
    if (!r) {
        sqlite3_result_error(ctx, "cint: type mismatch or overflow", -1);
        return;
    }
    sqlite3_result_int64(ctx, *r);
}

template <int Part>
void fnDatePart(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    if (const auto fast = storedDatePart(argv[0], Part)) {
        sqlite3_result_int(ctx, *fast);
        return;
    }
    const QDateTime dt = argDateTime(argv[0]);
    if (!dt.isValid()) {
        sqlite3_result_error(ctx, "not a date", -1);
        return;
    }
    const QDate d = dt.date();
    sqlite3_result_int(ctx, Part == 0 ? d.year() : Part == 1 ? d.month() : d.day());
}

}

namespace SqlFunctions {

std::optional<qint64> dateDiff(const QString &unit, const QDateTime &from, const QDateTime &to)
{
    const QString u = unit.toLower();
    if (!knownUnit(u))
        return std::nullopt;
    if (!from.isValid() || !to.isValid())
        return std::nullopt;
    // Whole boundaries crossed, not elapsed time: 23:59 to 00:01 is one day.
    if (u == u"d" || u == u"y")
        return from.date().daysTo(to.date());
    if (u == u"w")
        return from.date().daysTo(to.date()) / 7;
    if (u == u"ww") {
        // Sundays crossed.
        const QDate a = from.date().addDays(-(from.date().dayOfWeek() % 7));
        const QDate b = to.date().addDays(-(to.date().dayOfWeek() % 7));
        return a.daysTo(b) / 7;
    }
    if (u == u"m")
        return qint64(to.date().year() - from.date().year()) * 12 + to.date().month() - from.date().month();
    if (u == u"q")
        return qint64(to.date().year() - from.date().year()) * 4 + (to.date().month() - 1) / 3
               - (from.date().month() - 1) / 3;
    if (u == u"yyyy")
        return to.date().year() - from.date().year();
    const auto trunc = [](const QDateTime &dt, int seconds) {
        // Adding the UTC offset counts boundaries on the local clock. The negative branch floors
        // instead of truncating, so s = -1 with 60 gives -1, not 0.
        const qint64 s = dt.toSecsSinceEpoch() + dt.offsetFromUtc();
        return s >= 0 ? s / seconds : -((-s + seconds - 1) / seconds);
    };
    const int step = u == u"h" ? 3600 : u == u"n" ? 60 : 1;
    return trunc(to, step) - trunc(from, step);
}

std::optional<qint64> cint(const QVariant &value)
{
    double d = 0;
    if (value.typeId() == QMetaType::QString) {
        bool ok = false;
        d = value.toString().trimmed().toDouble(&ok);
        if (!ok)
            return std::nullopt;
    } else {
        bool ok = false;
        d = value.toDouble(&ok);
        if (!ok)
            return std::nullopt;
    }
    // Halves go to the even neighbour.
    const double r = std::nearbyint(d);
    // The range is that of a 16-bit signed integer and is checked after rounding: 32767.4 gives
    // 32767, but 32767.5 rounds to 32768 and fails.
    if (r < -32768 || r > 32767)
        return std::nullopt;
    return qint64(r);
}

bool registerAll(sqlite3 *db, QString *error)
{
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    struct F { const char *name; int argc; void (*fn)(sqlite3_context *, int, sqlite3_value **); };
    const F fns[] = {
        {"datediff", 3, fnDateDiff},
        {"cint", 1, fnCint},
        {"year", 1, fnDatePart<0>},
        {"month", 1, fnDatePart<1>},
        {"day", 1, fnDatePart<2>},
    };
    for (const F &f : fns) {
        if (sqlite3_create_function_v2(db, f.name, f.argc, flags, nullptr, f.fn, nullptr, nullptr, nullptr)
            != SQLITE_OK) {
            if (error)
                *error = QString::fromUtf8(sqlite3_errmsg(db));
            return false;
        }
    }
    return true;
}

QString topWithTies(const QString &select, const QString &orderBy, int n)
{
    // rank() gives equal rows the same rank. With n = 2 and totals 90, 80, 80, 70 the ranks are 1,
    // 2, 2, 4, so three rows come back. A negative n becomes 0 and returns nothing, and each row
    // carries an extra rank__ column.
    return QStringLiteral("select * from (select t__.*, rank() over (order by %2) as rank__ from (%1) t__)"
                          " where rank__ <= %3 order by rank__")
        .arg(select, orderBy, QString::number(qMax(0, n)));
}

}
