/*
 * Does each benchmark case with plain SQLite on VIP.mdb, making the same reads and writes as the
 * program's services, so RatioReporter can set the two times side by side and the
 * BenchShop::Result of each side can be compared. Statements are prepared once and cached in
 * m_statements. Each use goes through a Statement whose destructor resets it and clears its
 * bindings, so the next prepared() call finds it ready. Writing cases take the write lock with
 * begin immediate and end with one commit, which the WAL hook counts in m_commits. The
 * snapshot/restore, markCards/restoreCards and seedAttention/clearAttention pairs put the shop
 * back or seed it around the timed runs, using row() for one-off statements.
 */
#include "RawSide.h"

#include "checkout/SalePosting.h"
#include "data/DbTime.h"

#include <QDir>
#include <QFile>
#include <cmath>
#include <sqlite3.h>

using BenchShop::Result;

namespace {

void bindText(sqlite3_stmt *s, int i, const QString &text)
{
    const QByteArray u = text.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because u is freed when the
    // function returns.
    sqlite3_bind_text(s, i, u.constData(), int(u.size()), SQLITE_TRANSIENT);
}

void bindValue(sqlite3_stmt *s, int i, const QVariant &v)
{
    // Integers of either width bind as int64 and doubles as doubles; any other type binds as its
    // text.
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong: sqlite3_bind_int64(s, i, v.toLongLong()); break;
    case QMetaType::Double: sqlite3_bind_double(s, i, v.toDouble()); break;
    default: bindText(s, i, v.toString()); break;
    }
}

void bindAll(sqlite3_stmt *s, const QVariantList &values)
{
    // SQL parameters count from 1, so values[0] binds to the first.
    for (int i = 0; i < values.size(); ++i)
        bindValue(s, i + 1, values[i]);
}

// Reads every column of the current row, as a grid filling its cells would.
qint64 readRow(sqlite3_stmt *s)
{
    // Numbers count 1 when nonzero and texts their byte length; NULLs and blobs add nothing.
    qint64 bytes = 0;
    const int n = sqlite3_column_count(s);
    for (int c = 0; c < n; ++c) {
        switch (sqlite3_column_type(s, c)) {
        case SQLITE_INTEGER: bytes += sqlite3_column_int64(s, c) != 0; break;
        case SQLITE_FLOAT: bytes += sqlite3_column_double(s, c) != 0; break;
        case SQLITE_TEXT: bytes += sqlite3_column_text(s, c) ? sqlite3_column_bytes(s, c) : 0; break;
        default: break;
        }
    }
    return bytes;
}

// The member grid's columns for members with isstop=0 and isgs=0, in card-number order; the one
// parameter is the row limit.
const char *const ListColumns =
    "select VIPID,VIPNO,VIPNAME,SEX,YHFS,HYDJ,KNAMT,HYJF,LJAMT,ISGS,ISSTOP,AUTOSJ,ISYXQ,YXDAT,DSC,BIRDAY,JSPSN,HYZY,"
    "TEL,GDTEL,EMAIN,ZJLX,ZJNO,ADDR,DSC1,RHDAY,LJNUM from basvip where isstop=0 and isgs=0 order by vipno limit ?";

}

RawSide::RawSide(const QString &dataDir) : m_path(QDir(dataDir).filePath(QStringLiteral("VIP.mdb"))) {}

RawSide::~RawSide()
{
    // Cached statements are finalized before the close, since sqlite3_close refuses while any
    // remain.
    for (auto &[sql, stmt] : m_statements)
        sqlite3_finalize(stmt);
    sqlite3_close(m_db);
}

bool RawSide::open(QString *error)
{
    // Every open sets WAL with synchronous=FULL and a ten-second busy wait, and creates the
    // temporary cart table that cartAdd and cartClear use; on failure the error is SQLite's
    // message for the connection.
    if (sqlite3_open_v2(QFile::encodeName(m_path).constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK
        || !exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA busy_timeout=10000;"
                 " create temp table tmppos1(PLUID INTEGER, QTY REAL, DZL REAL, SLPRC INTEGER, SNO INTEGER,"
                 " ABSPRC INTEGER)")) {
        *error = QString::fromUtf8(sqlite3_errmsg(m_db));
        return false;
    }
    // A hook of one's own replaces SQLite's checkpointing one, so it checkpoints as that would.
    sqlite3_wal_hook(
        m_db,
        [](void *count, sqlite3 *db, const char *name, int pages) {
            // SQLite calls this after each commit in WAL mode: it counts the commit into m_commits
            // and, like SQLite's default of 1000 pages, checkpoints passively once the log reaches
            // that size.
            ++*static_cast<qint64 *>(count);
            if (pages >= 1000)
                sqlite3_wal_checkpoint_v2(db, name, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
            return SQLITE_OK;
        },
        &m_commits);
    return true;
}

RawSide::Statement::~Statement()
{
    // A read left midway releases its rows here, and the next user of the cached statement starts
    // with no old bindings.
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
}

RawSide::Statement RawSide::prepared(const char *sql)
{
    // The map entry starts out null and the prepare fills it; a failed prepare leaves it null, so
    // the next call tries again.
    sqlite3_stmt *&stmt = m_statements[sql];
    if (!stmt)
        sqlite3_prepare_v3(m_db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
    return Statement(stmt);
}

bool RawSide::step(sqlite3_stmt *stmt)
{
    const int rc = sqlite3_step(stmt);
    // Only SQLITE_ROW returns true; an error is logged and ends a read loop just as SQLITE_DONE
    // does.
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        qWarning("sqlite: %s", sqlite3_errmsg(m_db));
    return rc == SQLITE_ROW;
}

bool RawSide::exec(const char *sql)
{
    // No callback is given, so exec suits statements whose rows are not read; true only on
    // SQLITE_OK.
    return sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

Result RawSide::lookup(const QString &text)
{
    // The pattern is one bound value, so each index serves its prefix; the two searches come
    // first and only their rows are sorted. One statement gives the panel's member or the
    // picker's first page alike.
    const Statement s = prepared("select vipid,vipno,vipname,hydj,yhfs,knamt,ljamt,ljnum,isstop,tel,addr,dsc1,fwzk,spzk,hyjf"
                                 " from basvip a join b01 b on a.hydj=b.djname where a.isstop=0 and a.vipid in"
                                 " (select vipid from basvip where vipno like ?1 union all"
                                 " select vipid from basvip where vipname like ?1) order by a.vipno limit ?2");
    // ?1 is the trimmed text plus %, a prefix match on card number and name alike (" 13 " becomes
    // "13%"); the in keeps a member once even when both searches find it, and the inner join drops
    // members whose level has no b01 row.
    bindText(s, 1, text.trimmed() + u'%');
    sqlite3_bind_int(s, 2, BenchShop::GridPage);
    return allRows(s);
}

Result RawSide::memberFirstPage(int rows)
{
    const Statement s = prepared(ListColumns);
    sqlite3_bind_int(s, 1, rows);
    return allRows(s);
}

Result RawSide::allRows(sqlite3_stmt *s)
{
    // Sums column 0, which each caller selects as vipid, matching rowsOf's VIPID sum.
    Result r;
    while (step(s)) {
        readRow(s);
        ++r.rows;
        r.a += sqlite3_column_int64(s, 0);
    }
    return r;
}

Result RawSide::totals(sqlite3_stmt *s)
{
    // Columns in order: count, three integer sums, one double; a NULL sum reads as 0 and no row
    // leaves every slot 0.
    Result r;
    if (step(s)) {
        r.rows = sqlite3_column_int64(s, 0);
        r.a = sqlite3_column_int64(s, 1);
        r.b = sqlite3_column_int64(s, 2);
        r.c = sqlite3_column_int64(s, 3);
        r.d = sqlite3_column_double(s, 4);
    }
    return r;
}

Result RawSide::memberTotals()
{
    // sum over no rows is NULL, which reads as 0, and total() gives 0.0, so an empty set matches
    // the program's coalesce; the literal 0 fills c.
    return totals(prepared("select count(*),sum(knamt),sum(ljamt),0,total(hyjf) from basvip where isstop=0 and isgs=0"));
}

Result RawSide::memberSuggestions(const QString &text, int limit)
{
    // Card numbers first, then names, each half stopping at the limit on its own index.
    const Statement s = prepared("select * from (select vipid,vipno,vipname,tel,isstop,0 as k from basvip where vipno like ?1"
                                 " order by vipno limit ?2) union all select * from (select vipid,vipno,vipname,tel,isstop,1"
                                 " from basvip where vipname like ?1 and not (vipno like ?1) order by vipname limit ?2)"
                                 " order by k limit ?2");
    // Name matches skip members already found by card number; with limit 10 and 4 card matches,
    // the result is those 4 and then the first 6 names.
    bindText(s, 1, text.trimmed() + u'%');
    sqlite3_bind_int(s, 2, limit);
    Result r;
    while (step(s)) {
        readRow(s);
        ++r.rows;
        r.a += sqlite3_column_int64(s, 0);
        // Names are chained in row order, as ProgramSide::memberSuggestions chains VIPNAME.
        r.b = BenchShop::fold(r.b, QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(s, 2)),
                                              sqlite3_column_bytes(s, 2)));
    }
    return r;
}

Result RawSide::cartAdd(const BenchShop::CartLine &line)
{
    // The cart is this connection's own temporary table: no disk, no flush.
    const Statement add = prepared("insert into tmppos1(pluid,qty,dzl,slprc,sno,absprc) values(?,?,?,?,?,?)");
    sqlite3_bind_int64(add, 1, line.pluId);
    sqlite3_bind_double(add, 2, line.qty);
    sqlite3_bind_double(add, 3, line.rate);
    sqlite3_bind_int64(add, 4, line.price.units());
    // sno is the running line count, which cartClear restarts.
    sqlite3_bind_int(add, 5, ++m_cartLines);
    // absprc is the price after the rate: price 1000 units at rate 0.5 stores 500.
    sqlite3_bind_int64(add, 6, line.price.times(line.rate).value().units());
    step(add);
    const Statement lines = prepared("select absprc,qty from tmppos1");
    Money total;
    // The total is rebuilt over every line on each add as absprc times qty, so that line at qty 2
    // adds 1000.
    while (step(lines))
        total += Money::fromUnits(sqlite3_column_int64(lines, 0)).times(sqlite3_column_double(lines, 1)).value();
    // rows is the number of lines since the last cartClear and a the total in units.
    return {m_cartLines, total.units()};
}

void RawSide::cartClear()
{
    // Empties the cart; the line numbers restart from 1.
    step(prepared("delete from tmppos1"));
    m_cartLines = 0;
}

Result RawSide::post(const BenchShop::Sale &sale)
{
    // Works from sale.lines directly; the cart table plays no part in the raw posting.
    Money total;
    long double points = 0;
    std::vector<Money> units, amounts;
    // A line's unit price is price times rate and its amount is unit times qty; lines with a
    // pointsFactor add amount over that factor in long double, and SalePosting::points turns the
    // sum into the points earned.
    for (const BenchShop::CartLine &l : sale.lines) {
        units.push_back(l.price.times(l.rate).value());
        amounts.push_back(units.back().times(l.qty).value());
        total += amounts.back();
        if (l.pointsFactor != 0)
            points += static_cast<long double>(amounts.back().toDouble()) / l.pointsFactor;
    }
    const double earned = SalePosting::points(points, false);
    const QString uid = sale.tradeNo;
    // begin immediate takes the write lock up front, so every write below goes in the one commit
    // at the end.
    exec("begin immediate");
    // The whole total goes to vipamt as a stored-value payment, with the other tenders 0 and valid
    // 1.
    const Statement header = prepared("insert into posbf(uid,cno,docdat,vipid,xjamt,vipamt,xykamt,valid,dsc,lqamt,ysamt,zlamt)"
                                    " values(?,?,?,?,0,?,0,1,'',0,0,0)");
    bindText(header, 1, uid);
    bindText(header, 2, QStringLiteral("收银员"));
    bindText(header, 3, DbTime::toText(sale.date));
    sqlite3_bind_int64(header, 4, sale.vipId);
    sqlite3_bind_int64(header, 5, total.units());
    step(header);
    for (std::size_t i = 0; i < sale.lines.size(); ++i) {
        const BenchShop::CartLine &l = sale.lines[i];
        // Prepared inside the loop, so each line's Statement resets the cached insert before the
        // next line binds it.
        const Statement line = prepared("insert into posdt(uid,pluid,sno,slprc,zkrat,qty,absprc,absamt) values(?,?,?,?,?,?,?,?)");
        bindText(line, 1, uid);
        sqlite3_bind_int64(line, 2, l.pluId);
        // Line numbers count from 1.
        sqlite3_bind_int64(line, 3, qint64(i) + 1);
        sqlite3_bind_int64(line, 4, l.price.units());
        sqlite3_bind_double(line, 5, l.rate);
        sqlite3_bind_double(line, 6, l.qty);
        sqlite3_bind_int64(line, 7, units[i].units());
        sqlite3_bind_int64(line, 8, amounts[i].units());
        step(line);
        // Service lines leave stock alone; other lines take qty off b05.kcqty.
        if (!l.service) {
            const Statement stock = prepared("update b05 set kcqty=kcqty-? where pluid=?");
            sqlite3_bind_double(stock, 1, l.qty);
            sqlite3_bind_int64(stock, 2, l.pluId);
            step(stock);
        }
    }
    // The member pays from the card balance (knamt), gains one visit, and adds the total to ljamt
    // and the earned points to hyjf.
    const Statement member = prepared("update basvip set knamt=knamt-?1,ljnum=ljnum+1,ljamt=ljamt+?1,hyjf=hyjf+?2 where vipid=?3");
    sqlite3_bind_int64(member, 1, total.units());
    sqlite3_bind_double(member, 2, earned);
    sqlite3_bind_int64(member, 3, sale.vipId);
    step(member);
    Result r;
    // rows is 1 only when the commit succeeds; a and d match what ProgramSide::post reports.
    r.rows = exec("commit") ? 1 : 0;
    r.a = total.units();
    r.d = earned;
    return r;
}

Result RawSide::salesTotals(const QDateTime &from, const QDateTime &to)
{
    // count(*) comes first so totals() puts it in rows, then the three tenders in a, b and c; the
    // literal 0 fills d.
    const Statement s = prepared("select count(*),sum(xjamt),sum(vipamt),sum(xykamt),0 from posbf where docdat>=? and docdat<?");
    // docdat is compared as DbTime text, from inclusive and to exclusive.
    bindText(s, 1, DbTime::toText(from));
    bindText(s, 2, DbTime::toText(to));
    return totals(s);
}

Result RawSide::list(const char *sql, const QVariantList &values, int foldColumn, std::initializer_list<int> sums)
{
    // Lays rows out as ProgramSide's listed does, but by column index: the fold column chained in
    // row order into a, the first sums column into b, the second into c, and the third and any
    // later ones into d as doubles.
    const Statement s = prepared(sql);
    bindAll(s, values);
    Result r;
    while (step(s)) {
        readRow(s);
        ++r.rows;
        r.a = BenchShop::fold(r.a, QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(s, foldColumn)),
                                              sqlite3_column_bytes(s, foldColumn)));
        int n = 0;
        for (int c : sums) {
            if (n == 0)
                r.b += sqlite3_column_int64(s, c);
            else if (n == 1)
                r.c += sqlite3_column_int64(s, c);
            else
                r.d += sqlite3_column_double(s, c);
            ++n;
        }
    }
    return r;
}

Result RawSide::totalsOf(const char *sql, const QVariantList &values)
{
    // Same slots as ProgramSide::footer: the count in rows and the sums in b, c and d, with a left
    // 0.
    const Statement s = prepared(sql);
    bindAll(s, values);
    Result r;
    if (step(s)) {
        readRow(s);
        r.rows = sqlite3_column_int64(s, 0);
        r.b = sqlite3_column_int64(s, 1);
        r.c = sqlite3_column_int64(s, 2);
        r.d = sqlite3_column_double(s, 3);
    }
    return r;
}

Result RawSide::ranked(const char *nthSql, const char *listSql, const QVariantList &values, int foldColumn,
                       std::initializer_list<int> sums)
{
    // Two steps: nthSql gives a threshold from its first column, kept as an integer or a double as
    // SQLite typed it, and listSql then runs with that value bound after values.
    QVariant nth;
    {
        const Statement s = prepared(nthSql);
        bindAll(s, values);
        if (step(s))
            nth = sqlite3_column_type(s, 0) == SQLITE_INTEGER ? QVariant(qlonglong(sqlite3_column_int64(s, 0)))
                                                              : QVariant(sqlite3_column_double(s, 0));
    }
    // With values {from, to} and a threshold of 5000, listSql's three parameters bind as from, to
    // and 5000.
    return list(listSql, values + QVariantList{nth}, foldColumn, sums);
}

QVariantList RawSide::row(const char *sql, const QVariantList &values)
{
    // A one-off statement: prepared, read for its first row only and finalized, never cached;
    // updates return no row and so give an empty list.
    sqlite3_stmt *s = nullptr;
    QVariantList out;
    // A failed prepare is logged and gives an empty list.
    if (sqlite3_prepare_v2(m_db, sql, -1, &s, nullptr) != SQLITE_OK) {
        qWarning("sqlite: %s", sqlite3_errmsg(m_db));
        return out;
    }
    for (int i = 0; i < values.size(); ++i)
        bindValue(s, i + 1, values[i]);
    if (sqlite3_step(s) == SQLITE_ROW) {
        for (int c = 0; c < sqlite3_column_count(s); ++c) {
            switch (sqlite3_column_type(s, c)) {
            case SQLITE_INTEGER: out << QVariant(qlonglong(sqlite3_column_int64(s, c))); break;
            case SQLITE_FLOAT: out << QVariant(sqlite3_column_double(s, c)); break;
            case SQLITE_NULL: out << QVariant(); break;
            // Text, and anything else, is read as UTF-8 text.
            default: out << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, c))); break;
            }
        }
    }
    sqlite3_finalize(s);
    return out;
}

QString RawSide::saleText(const QString &tradeNo, qlonglong vipId)
{
    // One string per posted sale: header fields, the lines joined in sno order, the count of postc
    // rows and the member's card figures, all joined by |, so two postings of the same sale
    // compare as strings.
    QStringList parts;
    for (const QVariant &v : row("select vipid,xjamt,vipamt,xykamt,lqamt,ysamt,zlamt,valid from posbf where uid=?", {tradeNo}))
        parts << v.toString();
    for (const QVariant &v : row("select group_concat(pluid||':'||sno||':'||slprc||':'||zkrat||':'||qty||':'||absprc||':'||absamt,' ')"
                                 " from (select * from posdt where uid=? order by sno)", {tradeNo}))
        parts << v.toString();
    for (const QVariant &v : row("select count(*) from postc where uid=?", {tradeNo}))
        parts << v.toString();
    for (const QVariant &v : row("select knamt,ljamt,ljnum,hyjf from basvip where vipid=?", {vipId}))
        parts << v.toString();
    return parts.join(u'|');
}

RawSide::Snapshot RawSide::snapshot(const BenchShop::Sale &sale)
{
    // Keeps what a posting changes outside its own rows: the member's four card figures and each
    // line's stock.
    Snapshot s;
    s.vipId = sale.vipId;
    s.member = row("select knamt,ljamt,ljnum,hyjf from basvip where vipid=?", {sale.vipId});
    for (const BenchShop::CartLine &l : sale.lines)
        s.stock.emplace_back(l.pluId, row("select kcqty from b05 where pluid=?", {l.pluId}).value(0).toDouble());
    return s;
}

bool RawSide::restore(const Snapshot &s)
{
    bool ok = exec("begin immediate");
    for (const char *table : {"posbf", "posdt", "postc"}) {
        // The benchmark's postings are deleted by trade number, from BenchTradeNumbers up.
        const QByteArray sql = QByteArray("delete from ") + table + " where uid>='" + BenchTradeNumbers + "'";
        ok = ok && exec(sql.constData());
    }
    // Member and stock go back only when the snapshot read the member's four figures.
    if (s.member.size() == 4) {
        row("update basvip set knamt=?,ljamt=?,ljnum=?,hyjf=? where vipid=?", s.member + QVariantList{s.vipId});
        for (const auto &[pluId, qty] : s.stock)
            row("update b05 set kcqty=? where pluid=?", {qty, pluId});
    }
    // True only when the begin, the deletes and the commit all succeed.
    return exec("commit") && ok;
}

Result RawSide::textRows(sqlite3_stmt *s)
{
    // Each row adds fold(0, …) of column 0, so row order does not matter, as in ProgramSide's
    // textRows.
    Result r;
    while (step(s)) {
        readRow(s);
        ++r.rows;
        r.a += BenchShop::fold(0, QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(s, 0)),
                                             sqlite3_column_bytes(s, 0)));
    }
    return r;
}

Result RawSide::dueReminders(const QDate &day)
{
    // Each kind by its kind and time through the index on both, then the member by card.
    const Statement s = prepared(
        "select a.vipno,a.vipname,b.txfs,b.txtim,b.txnr,a.birday,a.tel,a.gdtel,a.emain,a.addr from sjtx b"
        " join basvip a on a.vipno=b.vipno where b.txfs='一次性提醒' and b.txtim=?1 union all"
        " select a.vipno,a.vipname,b.txfs,b.txtim,b.txnr,a.birday,a.tel,a.gdtel,a.emain,a.addr from sjtx b"
        " join basvip a on a.vipno=b.vipno where b.txfs='每月提醒' and b.txtim=?2 union all"
        " select a.vipno,a.vipname,b.txfs,b.txtim,b.txnr,a.birday,a.tel,a.gdtel,a.emain,a.addr from sjtx b"
        " join basvip a on a.vipno=b.vipno where b.txfs='每年提醒' and b.txtim=?3 union all"
        " select a.vipno,a.vipname,b.txfs,b.txtim,b.txnr,a.birday,a.tel,a.gdtel,a.emain,a.addr from sjtx b"
        " join basvip a on a.vipno=b.vipno where b.txfs='每周提醒' and b.txtim like ?4");
    // Qt numbers Monday 1 to Sunday 7, so dayOfWeek() - 1 indexes these seven characters.
    static const char16_t *const weekdays[] = {u"一", u"二", u"三", u"四", u"五", u"六", u"日"};
    // One-off reminders match the whole day; monthly ones match the day of the month (the 5th
    // binds "5日"); yearly ones match month and day (month 3, day 5 binds "3月5日").
    bindText(s, 1, day.toString(QStringLiteral("yyyy-MM-dd")));
    bindText(s, 2, QStringLiteral("%1日").arg(day.day()));
    bindText(s, 3, QStringLiteral("%1月%2日").arg(day.month()).arg(day.day()));
    // A weekly reminder matches when the day's character appears anywhere in txtim, so one
    // reminder can cover several weekdays.
    bindText(s, 4, u'%' + QString::fromUtf16(weekdays[day.dayOfWeek() - 1]) + u'%');
    return textRows(s);
}

Result RawSide::birthdays(const QDate &day, int ahead)
{
    // substr(birday,6,5) takes MM-dd out of a yyyy-MM-dd text, so the year is ignored; the day
    // matched is ahead days after day.
    const Statement s = prepared("select vipno,vipname,birday,tel,gdtel,emain,addr from basvip where substr(birday,6,5)=?"
                                 " order by vipno");
    bindText(s, 1, day.addDays(ahead).toString(QStringLiteral("MM-dd")));
    return textRows(s);
}

Result RawSide::pendingOrders()
{
    // Open sales (valid=0), with their lines summed per sale and the member's card number first.
    const Statement s = prepared("select c.vipno,max(c.vipname),max(c.tel),a.uid,a.cno,a.docdat,sum(b.absamt) from posbf a"
                                 " join posdt b on b.uid=a.uid join basvip c on c.vipid=a.vipid where a.valid=0"
                                 " group by a.uid,c.vipno,a.cno,a.docdat");
    Result r;
    while (step(s)) {
        readRow(s);
        ++r.rows;
        r.a += BenchShop::fold(0, QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(s, 0)),
                                             sqlite3_column_bytes(s, 0)));
        // Column 6 is the summed absamt, as the program sums ABSAMT.
        r.b += sqlite3_column_int64(s, 6);
    }
    return r;
}

Result RawSide::dormantRows(sqlite3_stmt *s)
{
    // Column 0 is vipid and column 2 the days since the last sale, summed into a and b as
    // addDormant does.
    Result r;
    while (step(s)) {
        readRow(s);
        ++r.rows;
        r.a += sqlite3_column_int64(s, 0);
        r.b += sqlite3_column_int64(s, 2);
    }
    return r;
}

namespace {

// Members with money on a card that is not stopped and no sale since the cutoff, in member
// order; the days since the latest sale by the engine's own date arithmetic.
const char *const DormantSql =
    "select vipid,vipno,coalesce(cast(julianday(substr(?1,1,10))-julianday(substr(last,1,10)) as integer),999),vipname,"
    "sex,hydj,yhfs,rhday,last,hyjf,ljamt,knamt,ljnum,birday,tel,gdtel,hyzy,emain,addr,zjlx,zjno,isgs from"
    " (select a.vipid,a.vipno,a.vipname,a.sex,a.hydj,a.yhfs,a.rhday,a.hyjf,a.ljamt,a.knamt,a.ljnum,a.birday,a.tel,a.gdtel,"
    "a.hyzy,a.emain,a.addr,a.zjlx,a.zjno,a.isgs,(select max(p.docdat) from posbf p where p.vipid=a.vipid and p.refuid is null) as last"
    " from basvip a where a.isstop=0 and a.knamt<>0 and a.vipid>?3"
    " and not exists (select 1 from posbf p where p.vipid=a.vipid and p.docdat>=?2 and p.refuid is null) order by a.vipid limit ?4)";

}

Result RawSide::dormantPage(const QDateTime &now, int days, int rows)
{
    // Both dormant cases share one cached statement and differ only in their binds.
    const Statement s = prepared(DormantSql);
    // ?1 is now, and its first ten characters give the date; a member with no sale gets 999 days,
    // because julianday of NULL is NULL.
    bindText(s, 1, DbTime::toText(now));
    // ?2 is the cutoff, the start of the day days - 1 before now, so days 30 covers today and the
    // 29 days before it; a sale from then on, other than one with refuid set, makes a member not
    // dormant.
    bindText(s, 2, DbTime::toText(DbTime::DayStart(now.date().addDays(1 - days))));
    // ?3 is the vipid to start after; 0 starts at the first member.
    sqlite3_bind_int64(s, 3, 0);
    sqlite3_bind_int(s, 4, rows);
    return dormantRows(s);
}

Result RawSide::dormantAll(const QDateTime &now, int days)
{
    const Statement s = prepared(DormantSql);
    bindText(s, 1, DbTime::toText(now));
    bindText(s, 2, DbTime::toText(DbTime::DayStart(now.date().addDays(1 - days))));
    sqlite3_bind_int64(s, 3, 0);
    // In SQLite a limit of -1 means no limit, so one statement reads every dormant member, while
    // the program pages through them.
    sqlite3_bind_int(s, 4, -1);
    return dormantRows(s);
}

bool RawSide::seedAttention(const QDate &around)
{
    // Seeds reminder and pending-order rows for the reminder cases, clearing earlier seeds first
    // so a rerun does not double them.
    const QByteArray day = around.toString(QStringLiteral("yyyy-MM-dd")).toUtf8();
    // Every tenth member gets a reminder whose kind follows vipid%4 and whose time spreads by
    // vipid: vipid 40 gets a one-off dated 355 days before around, vipid 30 a monthly one on "8日".
    const QByteArray reminders =
        "insert into sjtx(vipno,vipname,txfs,txtim,txnr,txzt,docdat) select vipno,vipname,"
        " case vipid%4 when 0 then '一次性提醒' when 1 then '每周提醒' when 2 then '每月提醒' else '每年提醒' end,"
        " case vipid%4 when 0 then date('" + day + "',((vipid/4)%730-365)||' days')"
        " when 1 then substr('一二三四五六日',1+(vipid/4)%7,1)||substr('一二三四五六日',1+(vipid/28)%7,1)"
        " when 2 then (1+(vipid/4)%31)||'日' else (1+(vipid/4)%12)||'月'||(1+(vipid/48)%28)||'日' end,"
        " 'bench-reminder', case when vipid%3=0 then '已联系' else '未联系' end, '" + day + " 09:00:00.000'"
        " from basvip where vipid%10=0";
    // Each member with vipid%500=7 gets an open sale whose uid is 8 followed by the vipid in 11
    // digits, so vipid 507 gives 800000000507.
    const QByteArray pending =
        "insert into posbf(uid,cno,docdat,vipid,valid) select '8'||printf('%011d',vipid),'收银员','" + day + " 10:00:00.000',"
        " vipid,0 from basvip where vipid%500=7";
    // Every posbf uid from '8' up to '9' then gets one line, whose absamt is 10000 plus the vipid.
    return clearAttention() && exec("begin immediate") && exec(reminders.constData()) && exec(pending.constData())
           && exec("insert into posdt(uid,pluid,sno,qty,absprc,absamt) select uid,1,1,1,10000,10000+vipid from posbf"
                   " where uid>='8' and uid<'9'")
           && exec("commit");
}

bool RawSide::clearAttention()
{
    // Seeds are found by their marker text and uid range; lines are deleted before their headers.
    return exec("begin immediate") && exec("delete from sjtx where txnr='bench-reminder'")
           && exec("delete from posdt where uid>='8' and uid<'9'") && exec("delete from posbf where uid>='8' and uid<'9'")
           && exec("commit");
}

Result RawSide::recharge(qlonglong vipId, Money paid)
{
    // Balance and scheme are read inside the write transaction, so bamt is the balance just before
    // the credit.
    exec("begin immediate");
    const Statement member = prepared("select knamt,yhfs from basvip where vipid=?");
    sqlite3_bind_int64(member, 1, vipId);
    step(member);
    const qint64 before = sqlite3_column_int64(member, 0);
    const QString scheme = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(member, 1)));
    const Statement ratio = prepared("select ckbl from b02 where yhname=?");
    bindText(ratio, 1, scheme);
    // The ratio comes from the scheme's b02 row, 1.0 when there is none: paid 10000 units at ratio
    // 1.5 credits 15000, and yhamt records the 5000 extra.
    const double r = step(ratio) ? sqlite3_column_double(ratio, 0) : 1.0;
    const Money credited = paid.times(r).value();
    const Statement row = prepared("insert into basvipadup(vipid,docdat,amt,yhamt,lrpsn,dsc,bamt) values(?,?,?,?,?,?,?)");
    sqlite3_bind_int64(row, 1, vipId);
    bindText(row, 2, DbTime::toText(DbTime::now()));
    sqlite3_bind_int64(row, 3, paid.units());
    sqlite3_bind_int64(row, 4, (credited - paid).units());
    bindText(row, 5, QStringLiteral("收银员"));
    bindText(row, 6, QStringLiteral("会员充值"));
    sqlite3_bind_int64(row, 7, before);
    step(row);
    const Statement credit = prepared("update basvip set knamt=knamt+? where vipid=?");
    sqlite3_bind_int64(credit, 1, credited.units());
    sqlite3_bind_int64(credit, 2, vipId);
    step(credit);
    // rows is 1 when the commit succeeds; a is the amount credited, as ProgramSide::recharge
    // reports it.
    return {exec("commit") ? 1 : 0, credited.units()};
}

Result RawSide::transfer(qlonglong fromVipId, qlonglong toVipId, Money amount)
{
    exec("begin immediate");
    QString numbers[2];
    qint64 balances[2] = {0, 0};
    // Both members are read before any update, so each movement row records the balance before the
    // transfer.
    for (int i = 0; i < 2; ++i) {
        const Statement member = prepared("select vipno,knamt from basvip where vipid=?");
        sqlite3_bind_int64(member, 1, i == 0 ? fromVipId : toVipId);
        step(member);
        numbers[i] = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(member, 0)));
        balances[i] = sqlite3_column_int64(member, 1);
    }
    const auto move = [&](qlonglong vipId, Money change) {
        const Statement update = prepared("update basvip set knamt=knamt+? where vipid=?");
        sqlite3_bind_int64(update, 1, change.units());
        sqlite3_bind_int64(update, 2, vipId);
        step(update);
    };
    const auto row = [&](qlonglong vipId, Money change, qint64 before, const QString &dsc) {
        const Statement insert = prepared("insert into basvipadup(vipid,docdat,amt,yhamt,lrpsn,dsc,bamt) values(?,?,?,0,'1',?,?)");
        sqlite3_bind_int64(insert, 1, vipId);
        bindText(insert, 2, DbTime::toText(DbTime::now()));
        sqlite3_bind_int64(insert, 3, change.units());
        bindText(insert, 4, dsc);
        sqlite3_bind_int64(insert, 5, before);
        step(insert);
    };
    // The receiving card is credited and both movement rows are written before the giving card is
    // debited; each row names the other card's number.
    move(toVipId, amount);
    row(toVipId, amount, balances[1], QStringLiteral("由卡号【") + numbers[0] + QStringLiteral("】转入"));
    row(fromVipId, -amount, balances[0], QStringLiteral("转入卡号为【") + numbers[1] + QStringLiteral("】"));
    move(fromVipId, -amount);
    // a is the amount asked for, as ProgramSide::transfer reports it.
    return {exec("commit") ? 1 : 0, amount.units()};
}

Result RawSide::countUse(const BenchShop::CountUse &use)
{
    // n counts across calls, so each count use gets its own trade number: BenchTradeNumbers, then
    // C, then n in ten digits.
    static qint64 n = 0;
    const QString uid = QString::fromLatin1(BenchTradeNumbers) + u'C' + QString::number(++n).rightJustified(10, u'0');
    exec("begin immediate");
    // A visit with xfnum set to the uses and a line at zero price; restoreCards finds such visits
    // by xfnum>0.
    const Statement header = prepared("insert into posbf(uid,cno,docdat,vipid,xfnum,valid,dsc) values(?,?,?,?,?,1,'')");
    bindText(header, 1, uid);
    bindText(header, 2, QStringLiteral("收银员"));
    bindText(header, 3, DbTime::toText(DbTime::now()));
    sqlite3_bind_int64(header, 4, use.vipId);
    sqlite3_bind_int(header, 5, use.uses);
    step(header);
    const Statement line = prepared("insert into posdt(uid,pluid,sno,slprc,zkrat,qty,absprc,absamt) values(?,?,1,0,1,?,0,0)");
    bindText(line, 1, uid);
    sqlite3_bind_int64(line, 2, use.pluId);
    sqlite3_bind_int(line, 3, use.uses);
    step(line);
    // The uses come off the one count row named by countUid, and only when its vipid and pluid
    // also match.
    const Statement count = prepared("update basvipjc set num=num-? where vipid=? and pluid=? and uid=?");
    sqlite3_bind_int(count, 1, use.uses);
    sqlite3_bind_int64(count, 2, use.vipId);
    sqlite3_bind_int64(count, 3, use.pluId);
    sqlite3_bind_int64(count, 4, use.countUid);
    step(count);
    return {exec("commit") ? 1 : 0, use.uses};
}

RawSide::CardMark RawSide::markCards(const std::vector<qlonglong> &vipIds, const BenchShop::CountUse &count)
{
    CardMark m;
    // Records how to undo the card cases: the last movement rowid, the time from which their
    // visits count, and each member's balance.
    m.lastMovement = row("select coalesce(max(rowid),0) from basvipadup").value(0).toLongLong();
    m.since = DbTime::toText(DbTime::now());
    for (const qlonglong id : vipIds)
        m.balances.emplace_back(id, row("select knamt from basvip where vipid=?", {id}).value(0).toLongLong());
    // With a count member given, adds a count row of 1000000 uses and takes the highest basvipjc
    // uid as its id.
    if (count.vipId != 0) {
        row("insert into basvipjc(vipid,pluid,num,amt,docdat,lrpsn) values(?,?,1000000,0,?,'基准测试')",
            {count.vipId, count.pluId, m.since});
        m.countUid = row("select max(uid) from basvipjc").value(0).toLongLong();
    }
    return m;
}

bool RawSide::restoreCards(const CardMark &m)
{
    bool ok = exec("begin immediate");
    // Movement rows added since markCards are found by rowid.
    row("delete from basvipadup where rowid>?", {m.lastMovement});
    for (const auto &[id, balance] : m.balances) {
        row("update basvip set knamt=? where vipid=?", {balance, id});
        // The visits of the count use, posted under the program's numbers or the raw side's.
        row("delete from posdt where uid in (select uid from posbf where vipid=? and docdat>=? and xfnum>0)", {id, m.since});
        // Headers go after their lines, since the line delete finds its rows through posbf.
        row("delete from posbf where vipid=? and docdat>=? and xfnum>0", {id, m.since});
    }
    // The count row is removed only when markCards made one.
    if (m.countUid != 0)
        row("delete from basvipjc where uid=?", {m.countUid});
    return exec("commit") && ok;
}
