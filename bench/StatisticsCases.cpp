/*
 * Builds the statistics benchmark cases, each pairing a program-side call through ProgramSide and
 * StatisticsService with a raw-side query on RawSide that reads the same rows. statisticsCases
 * derives its periods from the last day and reads a trade number, a staff uid and a card prefix
 * through raw.row while the list is built. It then registers every case under a "stats/" name.
 * Each raw case goes through list, totalsOf or ranked, with fold and sum column indexes chosen to
 * match the key and sum columns named to the program side. The SQL texts are assembled from macros
 * by string-literal concatenation.
 */
#include "StatisticsCases.h"

#include "ProgramSide.h"
#include "RawSide.h"
#include "data/DbTime.h"

using BenchShop::Result;
using namespace Statistics;

namespace {

// Gives the period's start and end as texts, bound as ?1 and ?2; statements that also use ?3 get
// it from ranked (bound last) or from an appended value.
QVariantList bounds(const TimeRange &r)
{
    return {DbTime::toText(r.from), DbTime::toText(r.to)};
}

// The raw side's statements. Each reads what the program's grid reads, in the same order.
const char *const WalkNth = "select a.ljamt from basvip a where exists(select 1 from posbf p where p.vipid=a.vipid"
                            " and p.docdat>=?1 and p.docdat<=?2) order by a.ljamt desc limit 1 offset 19";
// ?3 is the value WalkNth finds: the 20th highest LJAMT (offset 19) among members with a sale in
// the period. Ties at that value can return more than 20 rows, and vipid desc orders the ties.
// Columns 10 to 12 are the member's count, sum and average in the period, with *1.0 forcing real
// division. VIPNO at 1 and LJAMT at 9 match ranked(..., 1, {9}).
const char *const WalkList =
    "select a.vipid,a.vipno,a.vipname,a.sex,a.hydj,a.yhfs,a.knamt,a.hyjf,a.ljnum,a.ljamt,"
    "(select count(*) from posbf p where p.vipid=a.vipid and p.docdat>=?1 and p.docdat<=?2),"
    "(select sum(p.xjamt+p.xykamt+p.vipamt) from posbf p where p.vipid=a.vipid and p.docdat>=?1 and p.docdat<=?2),"
    "(select sum(p.xjamt+p.xykamt+p.vipamt)*1.0/count(*) from posbf p where p.vipid=a.vipid and p.docdat>=?1 and p.docdat<=?2)"
    " from basvip a where a.ljamt>=?3 and exists(select 1 from posbf p where p.vipid=a.vipid and p.docdat>=?1"
    " and p.docdat<=?2) order by a.ljamt desc,a.vipid desc";
// The all-time forms have no period, so their threshold is ?1 and the cases pass {} as values.
const char *const WalkAllNth = "select a.ljamt from basvip a where exists(select 1 from posbf p where p.vipid=a.vipid)"
                               " order by a.ljamt desc limit 1 offset 19";
// Same thirteen columns as WalkList, with the date tests dropped from every subquery.
const char *const WalkAllList =
    "select a.vipid,a.vipno,a.vipname,a.sex,a.hydj,a.yhfs,a.knamt,a.hyjf,a.ljnum,a.ljamt,"
    "(select count(*) from posbf p where p.vipid=a.vipid),(select sum(p.xjamt+p.xykamt+p.vipamt) from posbf p"
    " where p.vipid=a.vipid),(select sum(p.xjamt+p.xykamt+p.vipamt)*1.0/count(*) from posbf p where p.vipid=a.vipid)"
    " from basvip a where a.ljamt>=?1 and exists(select 1 from posbf p where p.vipid=a.vipid)"
    " order by a.ljamt desc,a.vipid desc";
// Groups posbf once per member within the period (n the count, x the three-payment sum) and
// inner-joins basvip, so only members with a sale in the period appear.
#define PERIOD_SUMS                                                                                                    \
    "(select p.vipid,count(*) n,sum(p.xjamt+p.xykamt+p.vipamt) x from posbf p where p.docdat>=?1 and p.docdat<=?2" \
    " group by p.vipid) b join basvip a on a.vipid=b.vipid"
// The thirteen columns WalkList reads, but with n, x and the average taken from the grouped row
// instead of three correlated subqueries.
#define RANKED_COLUMNS "a.vipid,a.vipno,a.vipname,a.sex,a.hydj,a.yhfs,a.knamt,a.hyjf,a.ljnum,a.ljamt,b.n,b.x,b.x*1.0/b.n"
// Ranks by lifetime LJAMT, but only among members with a sale on the day.
const char *const DayTotalNth = "select a.ljamt from " PERIOD_SUMS " order by a.ljamt desc limit 1 offset 19";
const char *const DayTotalList =
    "select " RANKED_COLUMNS " from " PERIOD_SUMS " where a.ljamt>=?3 order by a.ljamt desc,a.vipid desc";
// Ranks by the period sum x, while the list still sums LJAMT (column 9).
const char *const PeriodAmountNth = "select b.x from " PERIOD_SUMS " order by b.x desc limit 1 offset 19";
const char *const PeriodAmountList = "select " RANKED_COLUMNS " from " PERIOD_SUMS " where b.x>=?3 order by b.x desc,a.vipid desc";
// PERIOD_SUMS without the date test, so no values need binding.
#define ALL_SUMS                                                                                                       \
    "(select p.vipid,count(*) n,sum(p.xjamt+p.xykamt+p.vipamt) x from posbf p group by p.vipid) b"                      \
    " join basvip a on a.vipid=b.vipid"
// Ranks members by their all-time sale count n.
const char *const AllCountNth = "select b.n from " ALL_SUMS " order by b.n desc limit 1 offset 19";
const char *const AllCountList = "select " RANKED_COLUMNS " from " ALL_SUMS " where b.n>=?1 order by b.n desc,a.vipid desc";

// An inner join, so only sales whose vipid has a basvip row are read.
#define MEMBER_SALES " from basvip a join posbf b on a.vipid=b.vipid"
// Appending '' turns vipno into an expression, so SQLite cannot use an index on vipno for the
// like. Column 11 is the four-way paid amount, summed; uid at 0 is folded.
const char *const FlowBroadPage =
    "select b.uid,b.cno,b.docdat,a.vipno,a.vipname,a.hydj,b.xfnum,b.xjamt,b.vipamt,b.xykamt,b.lqamt,"
    "b.xjamt+b.vipamt+b.xykamt+b.lqamt,b.ysamt,b.valid,b.dsc" MEMBER_SALES
    " where a.vipno||'' like ?1 order by b.docdat,b.uid limit 200";
// Same columns as FlowBroadPage, limited to the period and cut at the first 200 rows.
const char *const FlowPage =
    "select b.uid,b.cno,b.docdat,a.vipno,a.vipname,a.hydj,b.xfnum,b.xjamt,b.vipamt,b.xykamt,b.lqamt,"
    "b.xjamt+b.vipamt+b.xykamt+b.lqamt,b.ysamt,b.valid,b.dsc" MEMBER_SALES
    " where b.docdat>=?1 and b.docdat<=?2 order by b.docdat,b.uid limit 200";
// Count first, then seven sums; totalsOf keeps the count and the first three sums (paid amount,
// cash, card balance), the order the program-side footer names them.
#define FLOW_FOOTER                                                                                                    \
    "select count(*),sum(b.xjamt+b.vipamt+b.xykamt+b.lqamt),sum(b.xjamt),sum(b.vipamt),sum(b.xfnum),sum(b.xykamt),"    \
    "sum(b.lqamt),sum(b.ysamt)" MEMBER_SALES
const char *const FlowFooter = FLOW_FOOTER " where b.docdat>=?1 and b.docdat<=?2";
// No where clause: the footer over all member sales, bound with {}.
const char *const FlowAllFooter = FLOW_FOOTER;
// vipid=-1 selects sales without a member. Column 7 leaves out vipamt, and it is the summed
// column.
const char *const WalkInPage = "select uid,cno,docdat,xjamt,xykamt,lqamt,ysamt,xjamt+xykamt+lqamt,dsc from posbf"
                               " where vipid=-1 and docdat>=?1 and docdat<=?2 order by docdat,uid limit 200";
// Count, then the walk-in paid amount, cash and bank card sums in the order the program footer
// lists them.
const char *const WalkInFooter = "select count(*),sum(xjamt+xykamt+lqamt),sum(xjamt),sum(xykamt),sum(lqamt) from posbf"
                                 " where vipid=-1 and docdat>=?1 and docdat<=?2";
// ?1 is the trade number found while the cases were built; pluno at 3 is folded and absamt at 9
// summed.
const char *const SaleLines = "select a.uid,a.sno,c.dptname,c.pluno,c.pluname,a.slprc,a.zkrat,a.qty,a.absprc,a.absamt"
                              " from posdt a join b05 c on a.pluid=c.pluid where a.uid=?1 order by a.sno limit 200";
// The inner query pages the first 200 active members, by vipno, with no sale since ?1; d is their
// latest sale time. The outer query adds column 21: days from the date part of d to ?2, or 999
// when the member never bought. For example, if ?2 reads as the 20th and d falls on the 5th, it
// gives 15. LJAMT sits at 9, so the case sums {9, 21}.
const char *const RecentPage =
    "select r.*,case when r.d is null then 999 else cast(julianday(?2)-julianday(substr(r.d,1,10)) as integer) end"
    " from (select a.vipid,a.vipno,a.vipname,a.sex,a.hydj,a.yhfs,a.rhday,"
    "(select max(p.docdat) from posbf p where p.vipid=a.vipid) d,a.hyjf,a.ljamt,a.knamt,a.ljnum,a.birday,a.tel,a.gdtel,"
    "a.hyzy,a.emain,a.addr,a.zjlx,a.zjno,a.isgs from basvip a where a.isstop=0 and a.vipno>=''"
    " and not exists(select 1 from posbf p where p.vipid=a.vipid and p.docdat>=?1) order by a.vipno limit 200) r";
// The same filter as RecentPage without paging, so totalsOf returns the full count in rows.
const char *const RecentCount = "select count(*) from basvip a where a.isstop=0"
                                " and not exists(select 1 from posbf p where p.vipid=a.vipid and p.docdat>=?1)";
// Twenty-seven member columns: VIPNO at 1 is folded and KNAMT at 6 summed.
#define MEMBER_COLUMNS                                                                                                 \
    "select VIPID,VIPNO,VIPNAME,SEX,YHFS,HYDJ,KNAMT,HYJF,LJAMT,ISGS,ISSTOP,AUTOSJ,ISYXQ,YXDAT,DSC,BIRDAY,JSPSN,HYZY,TEL,"  \
    "GDTEL,EMAIN,ZJLX,ZJNO,ADDR,DSC1,RHDAY,LJNUM from basvip"
const char *const MembersPage = MEMBER_COLUMNS " where vipno>='' order by vipno,vipid limit 200";
// Members who joined in the period, by join day; vipid orders ties so the 200-row cut is stable.
const char *const MembersJoined = MEMBER_COLUMNS " where rhday>=?1 and rhday<=?2 order by rhday,vipid limit 200";
#define TOP_UPS " from basvip a join basvipadup b on a.vipid=b.vipid where b.docdat>=?1 and b.docdat<=?2"
// basvipadup has no id column read here, so rowid serves as the row id and the tie-breaker.
const char *const TopUpsPage = "select b.rowid,a.vipno,a.vipname,a.yhfs,a.hydj,b.docdat,b.amt,b.yhamt,b.lrpsn,b.dsc" TOP_UPS
                               " order by b.docdat,b.rowid limit 200";
// Count, top-up amount and bonus sums, which land in rows, b and c.
const char *const TopUpsFooter = "select count(*),sum(b.amt),sum(b.yhamt)" TOP_UPS;
// Column 7 is the stock's cost value, csprc times kcqty rounded to an integer, and it is summed;
// pluno at 2 is folded.
const char *const StockPage = "select pluid,dptname,pluno,pluname,slprc,csprc,kcqty,cast(round(csprc*kcqty) as integer)"
                              " from b05 order by pluno,pluid limit 200";
// Inner joins on every table, so only lines of member sales whose goods still exist in b05 are
// read.
#define MEMBER_LINES                                                                                                   \
    " from posbf a join posdt b on a.uid=b.uid join b05 c on b.pluid=c.pluid join basvip d on a.vipid=d.vipid"          \
    " where a.docdat>=?1 and a.docdat<=?2"
// pluno at 7 is folded and absamt at 13 summed.
const char *const LinesPage = "select a.docdat,a.uid,b.sno,d.vipno,d.vipname,d.hydj,c.dptname,c.pluno,c.pluname,b.slprc,"
                              "b.qty,b.zkrat,b.absprc,b.absamt,a.cno" MEMBER_LINES " order by a.docdat,a.uid,b.sno limit 200";
// Count, amount and quantity sums, in the program footer's ABSAMT, QTY order.
const char *const LinesFooter = "select count(*),sum(b.absamt),sum(b.qty)" MEMBER_LINES;
// Only typ=0 rows; the case folds pluno (1) and sums uid (0), as the program side sums UID.
const char *const ExchangesPage = "select a.uid,b.pluno,b.pluname,a.docdat,a.qty,a.dhjf,a.syjf,a.recpsn,c.vipno,c.vipname"
                                  " from basvipuse a join b04 b on a.pluid=b.pluid join basvip c on a.vipid=c.vipid"
                                  " where a.typ=0 and a.docdat>=?1 and a.docdat<=?2 order by a.docdat,a.uid limit 200";
// A one-row subquery u: the top-up count c, amount a and bonus h in the period.
#define TOP_UP_SUMS                                                                                                    \
    " (select count(*) c,sum(amt) a,sum(yhamt) h from basvipadup where docdat>=?1 and docdat<=?2) u"
// Two one-row subqueries cross-joined give one row: s fills columns 0 to 6 (t at 6), and u adds c,
// a and h at 7 to 9. So the case folds 7 (the top-up count) and sums cash 1, total 6 and top-up
// amount 8.
const char *const CombinedCard = "select s.*,u.* from (select sum(vipamt) v,sum(xjamt) x,sum(xykamt) y,sum(lqamt) l,"
                                 "sum(ysamt) ys,sum(xfnum) n,sum(xjamt+xykamt+vipamt+lqamt) t from posbf"
                                 " where docdat>=?1 and docdat<=?2) s," TOP_UP_SUMS;
// Without lqamt and ysamt, s has five columns, so u's count, amount and bonus move to 5, 6 and 7,
// and the case uses 5 and {1, 4, 6}.
const char *const HandoverCard = "select s.*,u.* from (select sum(vipamt) v,sum(xjamt) x,sum(xykamt) y,sum(xfnum) n,"
                                 "sum(xjamt+xykamt+vipamt) t from posbf where docdat>=?1 and docdat<=?2) s," TOP_UP_SUMS;
// The first ten characters of docdat group the sales by day, one row for each day that has a sale;
// the day is folded and cash and card sums are summed.
const char *const DailyTakings = "select substr(docdat,1,10),sum(xjamt),sum(vipamt),sum(xykamt),sum(lqamt),sum(ysamt),"
                                 "count(*) from posbf where docdat>=?1 and docdat<=?2 group by substr(docdat,1,10) order by 1";
// A line's commission row is matched by trade, goods id and line number together.
#define SHARED_LINES                                                                                                   \
    " from posbf h join posdt l on h.uid=l.uid join postc c on c.uid=l.uid and c.pluid=l.pluid and c.sno=l.sno"
// The commission of a line as an integer. In the first branch it is tcamt per unit: tcamt 5 and
// qty 2 give round(5*2*10000) = 100000. Otherwise tcamt is a percentage: qty 2, absprc 30000 and
// tcamt 10 give round(2*30000*10*0.01) = 6000.
#define LINE_SHARE                                                                                                     \
    "case when c.tcfs='提成按金额' then cast(round(c.tcamt*l.qty*10000) as integer)"                                    \
    " else cast(round(l.qty*l.absprc*c.tcamt*0.01) as integer) end"
// Sums each staff member's commission (t) and joins b07, so staff without commission lines in the
// period are dropped. The base pay jbgz, null read as 0, is scaled by 10000 to integer, and column
// 6 adds it to t. psnno at 1 is folded and columns 5 and 6 summed.
const char *const CommissionSummary =
    "select a.uid,a.psnno,a.psnname,a.psnzw,cast(round(coalesce(a.jbgz,0)*10000) as integer),b.t,"
    "cast(round(coalesce(a.jbgz,0)*10000) as integer)+b.t,a.tel,a.addr,a.dsc from b07 a join (select c.tcpsn p,"
    "sum(case when c.tcfs='提成按金额' then cast(round(c.tcamt*l.qty*10000) as integer)"
    " else cast(round(l.absamt*c.tcamt*0.01) as integer) end) t" SHARED_LINES
    " where h.docdat>=?1 and h.docdat<=?2 group by c.tcpsn) b on a.uid=b.p order by a.psnno,a.uid";
// The unary plus makes c.tcpsn an expression, so SQLite will not use an index on it; ?3 is the
// staff uid appended after the period bounds.
#define STAFF_LINES                                                                                                    \
    SHARED_LINES " join b05 d on l.pluid=d.pluid join basvip e on e.vipid=h.vipid"                                      \
                 " where h.docdat>=?1 and h.docdat<=?2 and +c.tcpsn=?3"
// Column 9 shows the rate only for percentage lines and 0 otherwise, and column 10 is LINE_SHARE;
// the case sums 10 and 8 for TCAMT and ABSAMT.
const char *const CommissionPage =
    "select h.docdat,h.uid,l.sno,d.pluno,d.pluname,e.vipno,e.vipname,c.tcfs,l.absamt,"
    "case when c.tcfs='提成按金额' then 0 else c.tcamt end," LINE_SHARE STAFF_LINES " order by h.docdat,h.uid,l.sno limit 200";
// Count, commission sum and amount sum, in the program footer's TCAMT, ABSAMT order.
const char *const CommissionFooter = "select count(*),sum(" LINE_SHARE "),sum(l.absamt)" STAFF_LINES;

}

// Every period and looked-up value is fixed here, from lastDay, and copied into each case's
// lambdas, so the timed runs do no setup reads.
std::vector<StatisticsCase> statisticsCases(RawSide &raw, const QDateTime &lastDay)
{
    const QDate last = lastDay.date();
    const TimeRange day = TimeRange::days(last, last);
    // From 30 days before the last day up to it; year starts on the day after the same date a year
    // earlier.
    const TimeRange month = TimeRange::days(last.addDays(-30), last);
    const TimeRange year = TimeRange::days(last.addYears(-1).addDays(1), last);
    // A ten-hour shift, 08:00 to 18:00 on the last day, given in seconds rather than whole days.
    const TimeRange shift = TimeRange::seconds(QDateTime(last, QTime(8, 0)), QDateTime(last, QTime(18, 0)));
    // The latest sale on or after the last day's start; with none, value(0) of an empty list is an
    // invalid QVariant and the trade number is an empty string.
    const QString tradeNo = raw.row("select uid from posbf where docdat>=? order by docdat desc limit 1",
                                    {DbTime::toText(day.from)})
                                .value(0)
                                .toString();
    // The lowest staff uid; with no b07 rows, min gives null and toLongLong yields 0.
    const qlonglong staff = raw.row("select min(uid) from b07").value(0).toLongLong();
    const QDate today = last;
    // The start of the day nine days back: with today, a ten-day window, matching
    // recentConsumption's 10.
    const QVariant recent = DbTime::toText(DbTime::DayStart(today.addDays(-9)));

    // Only sort and period are set; the other ranking conditions keep their defaults.
    const auto ranking = [](RankingSort sort, TimeRange period) {
        RankingConditions c;
        c.sort = sort;
        c.period = period;
        return c;
    };
    std::vector<StatisticsCase> all;
    // [=] lambdas copy the ranges, texts and ids they use into each std::function, so they stay
    // valid after statisticsCases returns.
    const auto add = [&all](std::string name, std::function<Result(ProgramSide &)> program,
                            std::function<Result(RawSide &)> rawSide) {
        all.push_back({"stats/" + name, std::move(program), std::move(rawSide)});
    };

    // The program folds VIPNO and sums LJAMT, and the raw side folds column 1 and sums column 9:
    // the same two columns.
    add("ranking_total_month",
        [=](ProgramSide &p) { return p.ranking(ranking(RankingSort::TotalAmount, month), "VIPNO", {"LJAMT"}); },
        [=](RawSide &r) { return r.ranked(WalkNth, WalkList, bounds(month), 1, {9}); });
    add("ranking_total_all_time",
        [=](ProgramSide &p) { return p.ranking(ranking(RankingSort::TotalAmount, TimeRange::always()), "VIPNO", {"LJAMT"}); },
        [=](RawSide &r) { return r.ranked(WalkAllNth, WalkAllList, {}, 1, {9}); });
    add("ranking_total_one_day",
        [=](ProgramSide &p) { return p.ranking(ranking(RankingSort::TotalAmount, day), "VIPNO", {"LJAMT"}); },
        [=](RawSide &r) { return r.ranked(DayTotalNth, DayTotalList, bounds(day), 1, {9}); });
    add("ranking_period_amount_month",
        [=](ProgramSide &p) { return p.ranking(ranking(RankingSort::PeriodAmount, month), "VIPNO", {"LJAMT"}); },
        [=](RawSide &r) { return r.ranked(PeriodAmountNth, PeriodAmountList, bounds(month), 1, {9}); });
    add("ranking_period_count_all_time",
        [=](ProgramSide &p) { return p.ranking(ranking(RankingSort::PeriodCount, TimeRange::always()), "VIPNO", {"LJAMT"}); },
        [=](RawSide &r) { return r.ranked(AllCountNth, AllCountList, {}, 1, {9}); });

    // No card filter and every paid state, so the flow covers every member sale in the period.
    const auto flow = [](ProgramSide &p, TimeRange period) {
        return StatisticsService(p.db()).memberFlow({period, {}, PaidState::All});
    };
    add("member_flow_month_page", [=](ProgramSide &p) { return p.firstPage(flow(p, month), "UID", {"AMT"}); },
        [=](RawSide &r) { return r.list(FlowPage, bounds(month), 0, {11}); });
    // The first three digits of a card: a tenth of the members.
    const QString broad = raw.row("select substr(min(vipno),1,3) from basvip").value(0).toString();
    // broad + '%' makes the like pattern "starts with the prefix", matching the program's card
    // filter.
    add("member_flow_all_time_card_prefix_page",
        [=](ProgramSide &p) {
            return p.firstPage(StatisticsService(p.db()).memberFlow({TimeRange::always(), broad, PaidState::All}), "UID",
                               {"AMT"});
        },
        [=](RawSide &r) { return r.list(FlowBroadPage, {broad + u'%'}, 0, {11}); });
    add("member_flow_month_footer",
        [=](ProgramSide &p) {
            return p.footer(flow(p, month), {"AMT", "XJAMT", "VIPAMT", "XFNUM", "XYKAMT", "LQAMT", "YSAMT"});
        },
        [=](RawSide &r) { return r.totalsOf(FlowFooter, bounds(month)); });
    add("member_flow_all_time_footer",
        [=](ProgramSide &p) {
            return p.footer(flow(p, TimeRange::always()), {"AMT", "XJAMT", "VIPAMT", "XFNUM", "XYKAMT", "LQAMT", "YSAMT"});
        },
        [=](RawSide &r) { return r.totalsOf(FlowAllFooter, {}); });
    // walkInFlow is static and takes no database, unlike memberFlow.
    add("walk_in_month_page", [=](ProgramSide &p) { return p.firstPage(StatisticsService::walkInFlow(month), "UID", {"AMT"}); },
        [=](RawSide &r) { return r.list(WalkInPage, bounds(month), 0, {7}); });
    add("walk_in_month_footer",
        [=](ProgramSide &p) { return p.footer(StatisticsService::walkInFlow(month), {"AMT", "XJAMT", "XYKAMT", "LQAMT"}); },
        [=](RawSide &r) { return r.totalsOf(WalkInFooter, bounds(month)); });
    add("lines_of_a_sale", [=](ProgramSide &p) { return p.firstPage(StatisticsService::saleLines(tradeNo), "PLUNO", {"ABSAMT"}); },
        [=](RawSide &r) { return r.list(SaleLines, {tradeNo}, 3, {9}); });
    add("recent_10_days_page",
        [=](ProgramSide &p) {
            return p.firstPage(StatisticsService::recentConsumption({10, {}, {}, today}), "VIPNO", {"LJAMT", "XFDAY"});
        },
        [=](RawSide &r) { return r.list(RecentPage, {recent, DbTime::toText(today)}, 1, {9, 21}); });
    // A footer with no sums returns only the row count, compared with RecentCount.
    add("recent_10_days_count",
        [=](ProgramSide &p) { return p.footer(StatisticsService::recentConsumption({10, {}, {}, today}), {}); },
        [=](RawSide &r) { return r.totalsOf(RecentCount, {recent}); });
    add("members_page",
        [=](ProgramSide &p) {
            return p.firstPage(StatisticsService::members({{}, {}, {}, {}, TimeRange::always()}), "VIPNO", {"KNAMT"});
        },
        [=](RawSide &r) { return r.list(MembersPage, {}, 1, {6}); });
    add("members_joined_month_page",
        [=](ProgramSide &p) { return p.firstPage(StatisticsService::members({{}, {}, {}, {}, month}), "VIPNO", {"KNAMT"}); },
        [=](RawSide &r) { return r.list(MembersJoined, bounds(month), 1, {6}); });
    add("top_ups_month_page",
        [=](ProgramSide &p) { return p.firstPage(StatisticsService::topUps({month, {}, {}}), "VIPNO", {"AMT"}); },
        [=](RawSide &r) { return r.list(TopUpsPage, bounds(month), 1, {6}); });
    add("top_ups_month_footer",
        [=](ProgramSide &p) { return p.footer(StatisticsService::topUps({month, {}, {}}), {"AMT", "YHAMT"}); },
        [=](RawSide &r) { return r.totalsOf(TopUpsFooter, bounds(month)); });
    add("stock_page", [=](ProgramSide &p) { return p.firstPage(StatisticsService::stock({}), "PLUNO", {"CSAMT"}); },
        [=](RawSide &r) { return r.list(StockPage, {}, 2, {7}); });
    add("member_lines_month_page",
        [=](ProgramSide &p) { return p.firstPage(StatisticsService::memberSaleLines(month), "PLUNO", {"ABSAMT"}); },
        [=](RawSide &r) { return r.list(LinesPage, bounds(month), 7, {13}); });
    add("member_lines_month_footer",
        [=](ProgramSide &p) { return p.footer(StatisticsService::memberSaleLines(month), {"ABSAMT", "QTY"}); },
        [=](RawSide &r) { return r.totalsOf(LinesFooter, bounds(month)); });
    add("member_lines_year_footer",
        [=](ProgramSide &p) { return p.footer(StatisticsService::memberSaleLines(year), {"ABSAMT", "QTY"}); },
        [=](RawSide &r) { return r.totalsOf(LinesFooter, bounds(year)); });
    add("exchanges_month_page",
        [=](ProgramSide &p) { return p.firstPage(StatisticsService::exchanges({month, {}}), "PLUNO", {"UID"}); },
        [=](RawSide &r) { return r.list(ExchangesPage, bounds(month), 1, {0}); });
    // name is a const char*, hence the std::string(...) before +; each pass adds a takings card
    // and a daily takings case for its period.
    for (const auto &[name, period] : {std::pair{"month", month}, std::pair{"year", year}}) {
        add(std::string("takings_card_") + name,
            [=](ProgramSide &p) {
                return p.allRows(StatisticsService::takingsCard(CardKind::Combined, period, QStringLiteral("收银员")), "NUMCZ",
                                 {"XJAMT", "TOLAMT", "AMTCZ"});
            },
            [=](RawSide &r) { return r.list(CombinedCard, bounds(period), 7, {1, 6, 8}); });
        add(std::string("daily_takings_") + name,
            [=](ProgramSide &p) { return p.allRows(StatisticsService::dailyTakings(period), "DAY", {"XJAMT", "VIPAMT"}); },
            [=](RawSide &r) { return r.list(DailyTakings, bounds(period), 0, {1, 2}); });
    }
    add("handover_card_shift",
        [=](ProgramSide &p) {
            return p.allRows(StatisticsService::takingsCard(CardKind::Handover, shift, QStringLiteral("收银员")), "NUMCZ",
                             {"XJAMT", "TOLAMT", "AMTCZ"});
        },
        [=](RawSide &r) { return r.list(HandoverCard, bounds(shift), 5, {1, 4, 6}); });
    add("commission_summary_month",
        [=](ProgramSide &p) {
            return p.allRows(StatisticsService::commissionSummary({{}, month}), "PSNNO", {"TCAMT", "TOLAMT"});
        },
        [=](RawSide &r) { return r.list(CommissionSummary, bounds(month), 1, {5, 6}); });
    // The staff uid is appended after the period bounds, so it is bound as ?3.
    add("commission_lines_month_page",
        [=](ProgramSide &p) {
            return p.firstPage(StatisticsService::commissionLines({{}, month}, staff, Buyers::Members), "PLUNO",
                               {"TCAMT", "ABSAMT"});
        },
        [=](RawSide &r) { return r.list(CommissionPage, bounds(month) + QVariantList{staff}, 3, {10, 8}); });
    add("commission_lines_month_footer",
        [=](ProgramSide &p) {
            return p.footer(StatisticsService::commissionLines({{}, month}, staff, Buyers::Members), {"TCAMT", "ABSAMT"});
        },
        [=](RawSide &r) { return r.totalsOf(CommissionFooter, bounds(month) + QVariantList{staff}); });
    return all;
}
