// The hot paths of a big shop, each timed twice in one run: through the program, and through the
// sqlite3 C API doing the least work that gives the same result on the same file. The ratio of
// the two is printed at the end. The shop comes from make_shop ($VIPPOS_BENCH_DIR, else
// /tmp/vippos-bench).
#include "BenchShop.h"
#include "RatioReporter.h"
#include "ProgramSide.h"
#include "RawSide.h"
#include "StatisticsCases.h"
#include "SyncCounter.h"
#include "checkout/Cart.h"
#include "checkout/Counter.h"
#include "members/AccountHistory.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>

using BenchShop::Result;

namespace {

// One side of a case: the timed call, and what must happen before each call without being timed.
struct Side
{
    // The call that is timed; its Result is also what agree compares.
    std::function<Result()> run;
    std::function<void()> prepare;
    // A running count of the side's commits, read before and after each call so that only that
    // call's commits are added.
    std::function<qint64()> commits;
};

struct Case
{
    std::string name;
    Side program;
    Side raw;
    // Around each benchmark run of either side, untimed: puts the shop back as it was.
    std::function<void()> setUp;
    std::function<void()> tearDown;
    // A check beyond the results both sides return; empty when they agree.
    std::function<std::string()> extraCheck;
    // Whether a timed call did its work (a posting that was refused did not).
    std::function<bool(const Result &)> succeeded;
};

// setUp runs once before the loop and tearDown once after it, both outside the timing, while
// prepare runs untimed before every call.
void measure(benchmark::State &state, const Case &c, const Side &side)
{
    if (c.setUp)
        c.setUp();
    quint64 syncs = 0;
    quint64 commits = 0;
    for (auto _ : state) {
        if (side.prepare) {
            state.PauseTiming();
            side.prepare();
            state.ResumeTiming();
        }
        // The flush count is process-wide, so it covers both connections; only one side runs at a
        // time, so the difference belongs to this call.
        const quint64 s0 = SyncCounter::syncs();
        const qint64 c0 = side.commits();
        const Result r = side.run();
        syncs += SyncCounter::syncs() - s0;
        commits += quint64(side.commits() - c0);
        // The first call that did not do its work ends the run and marks it as failed.
        if (c.succeeded && !c.succeeded(r)) {
            state.SkipWithError("the call did not do its work");
            break;
        }
    }
    // kAvgIterations reports per-call averages: 30 flushes over 10 calls shows as 3.
    state.counters["syncs"] = benchmark::Counter(double(syncs), benchmark::Counter::kAvgIterations);
    state.counters["commits"] = benchmark::Counter(double(commits), benchmark::Counter::kAvgIterations);
    if (c.tearDown)
        c.tearDown();
}

// What the cases run on, taken from the shop itself.
struct Inputs
{
    QString cardNo;
    QString name;
    QString surname;
    BenchShop::Sale sale;
    QDateTime lastDay;
    qlonglong otherVipId = 0;   // receives the transfers
    qlonglong serviceId = 0;    // the service of the count uses
};

Inputs pick(RawSide &raw)
{
    Inputs in;
    // The member whose id is half of the highest id, rounded up: with ids up to 100000, that is
    // 50000.
    const QVariantList member = raw.row("select vipno,vipname from basvip where vipid=(select (max(vipid)+1)/2 from basvip)");
    in.cardNo = member.value(0).toString();
    in.name = member.value(1).toString();
    // Looked up by that member's own card number, so the transfer's receiver is the same middle
    // member.
    in.otherVipId = raw.row("select vipid from basvip where vipno=?", {in.cardNo}).value(0).toLongLong();
    // The first character found most often at the start of member names.
    in.surname = raw.row("select substr(vipname,1,1) from basvip group by 1 order by count(*) desc limit 1").value(0).toString();
    // Midnight at the start of the last day on which anything was sold.
    in.lastDay = QDateTime(QDate::fromString(raw.row("select substr(max(docdat),1,10) from posbf").value(0).toString(),
                                             QStringLiteral("yyyy-MM-dd")),
                           QTime(0, 0));

    // A well-off member buys three services and two goods.
    const QVariantList buyer = raw.row("select a.vipid,b.fwzk,b.spzk from basvip a join b01 b on b.djname=a.hydj"
                                       " where a.isstop=0 order by a.knamt desc limit 1");
    // The active member with the highest balance, whose grade's two rates from b01 are used for
    // every line below.
    in.sale.vipId = buyer.value(0).toLongLong();
    const std::pair<const char *, int> picks[] = {
        {"select pluid,slprc,viprat,zdzk,dptname from b05 where dptname='服务类' order by pluid limit 1 offset ?", 3},
        {"select pluid,slprc,viprat,zdzk,dptname from b05 where dptname<>'服务类' order by pluid limit 1 offset ?", 2}};
    // Three services, then two other goods, each the next by pluid; a product missing at that
    // offset is skipped, so a small shop gives fewer lines.
    for (const auto &[sql, count] : picks) {
        for (int i = 0; i < count; ++i) {
            const QVariantList p = raw.row(sql, {i});
            if (p.isEmpty())
                continue;
            BenchShop::CartLine line;
            line.pluId = p.value(0).toLongLong();
            line.price = Money::fromUnits(p.value(1).toLongLong());
            line.pointsFactor = p.value(2).toDouble();
            line.service = p.value(4).toString() == u"服务类";
            // The line's rate comes from Cart::lineRate for a quick-list add, using the buyer's
            // two rates and the product's zdzk, so both sides post the same rate.
            line.rate = Cart::lineRate(Cart::AddWay::QuickList, true, p.value(4).toString(), buyer.value(1).toDouble(),
                                       buyer.value(2).toDouble(), p.value(3).toDouble());
            in.sale.lines.push_back(line);
            // The first service line becomes the one the count-use case spends.
            if (line.service && in.serviceId == 0)
                in.serviceId = line.pluId;
        }
    }
    return in;
}

QString nextTradeNo()
{
    // One counter serves the whole process, padded to 11 digits: the third call gives the prefix
    // followed by 00000000003.
    static qint64 n = 0;
    return QString::fromLatin1(BenchTradeNumbers) + QString::number(++n).rightJustified(11, u'0');
}

std::vector<Case> cases(ProgramSide &program, RawSide &raw, const Inputs &in)
{
    std::vector<Case> all;
    const auto programSide = [&program](std::function<Result()> run, std::function<void()> prepare = {}) {
        // Each side carries its own connection's commit counter.
        return Side{std::move(run), std::move(prepare), [&program] { return program.commits(); }};
    };
    const auto rawSide = [&raw](std::function<Result()> run, std::function<void()> prepare = {}) {
        return Side{std::move(run), std::move(prepare), [&raw] { return raw.commits(); }};
    };
    // call is generic, instantiated once for ProgramSide and once for RawSide; these cases need no
    // setUp, tearDown or extra checks.
    const auto both = [&](std::string name, auto call) {
        all.push_back({std::move(name), programSide([&program, call] { return call(program); }),
                       rawSide([&raw, call] { return call(raw); }), {}, {}, {}, {}});
    };
    both("lookup/card_number", [in](auto &side) { return side.lookup(in.cardNo); });
    both("lookup/card_prefix_4", [in](auto &side) { return side.lookup(in.cardNo.left(4)); });
    both("lookup/name", [in](auto &side) { return side.lookup(in.name); });
    both("lookup/surname", [in](auto &side) { return side.lookup(in.surname); });
    both("members/first_page_200", [](auto &side) { return side.memberFirstPage(200); });
    both("members/footer_totals", [](auto &side) { return side.memberTotals(); });
    both("members/member_box_50", [in](auto &side) { return side.memberSuggestions(in.surname, 50); });
    // Runs from the midnight one day before lastDay to lastDay's midnight; the month case goes
    // back a month instead.
    both("sales/day_totals", [in](auto &side) { return side.salesTotals(in.lastDay.addDays(-1), in.lastDay); });
    both("sales/month_totals", [in](auto &side) { return side.salesTotals(in.lastDay.addMonths(-1), in.lastDay); });
    // The reminder window on the shop's last day, with the reminders and pending sales seeded.
    const QDate today = in.lastDay.date();
    const QDateTime evening(today, QTime(18, 0));
    both("reminders/due_today", [today](auto &side) { return side.dueReminders(today); });
    both("reminders/birthdays_tomorrow", [today](auto &side) { return side.birthdays(today, 1); });
    both("reminders/pending_orders", [](auto &side) { return side.pendingOrders(); });
    both("reminders/dormant_first_page_200", [evening](auto &side) { return side.dormantPage(evening, 30, BenchShop::GridPage); });
    both("reminders/dormant_every_page", [evening](auto &side) { return side.dormantAll(evening, 30); });
    // 退货(F9), 重印小票(F10) and 账户明细(F11) as they open: the picker's first page, what a sale
    // still has to return, the busiest member's history.
    {
        // The latest valid sale with xfnum 0 and no refuid, which the returnable probe asks about.
        const QString sale = raw.row("select uid from posbf where valid=1 and xfnum=0 and refuid is null"
                                     " order by docdat desc limit 1").value(0).toString();
        // The member with the most posbf rows, whose history therefore has the most sales to page
        // through.
        const qlonglong busiest = raw.row("select vipid from posbf where vipid>0 group by vipid order by count(*) desc limit 1")
                                      .value(0).toLongLong();
        // The program's own history statement; its ordered text, with the GridPage limit added,
        // also feeds the raw side.
        const PagedQuery history = AccountHistory::query(busiest);
        // The same statement through the C API: its cost is the statement's, not the program's.
        auto historySql = std::make_shared<QByteArray>(
            (history.orderedStatement() + QStringLiteral(" limit %1").arg(BenchShop::GridPage)).toUtf8());
        const StatisticsCase counterCases[] = {
            {"returns/picker_first_page",
             [](ProgramSide &p) { return p.firstPage(CounterService::recentSalesQuery(), "UID", {"XJAMT"}); },
             [](RawSide &r) {
                 return r.list("select h.uid,h.docdat,h.cno,m.vipno,m.vipname,h.xjamt,h.vipamt,h.xykamt,h.lqamt,h.dsc"
                               " from posbf h left join basvip m on m.vipid=h.vipid order by h.docdat desc,h.uid limit 200",
                               {}, 0, {5});
             }},
            {"returns/returnable_probe", [sale](ProgramSide &p) { return p.returnable(sale); },
             [sale](RawSide &r) {
                 r.row("select uid,valid,xfnum,refuid,vipid from posbf where uid=?", {sale});
                 r.row("select sum(vipamt),sum(xjamt),sum(xykamt),sum(lqamt),sum(jf) from posbf where refuid=?", {sale});
                 return r.list("select d.uid,d.absamt,coalesce((select -sum(x.absamt) from posbf h join posdt x on x.uid=h.uid"
                               " where h.refuid=d.uid and x.sno=d.sno),0),b.viprat from posdt d left join b05 b on b.pluid=d.pluid"
                               " where d.uid=?1 order by d.sno",
                               {sale}, 0, {1, 2});
             }},
            {"history/busiest_member_first_page",
             [history](ProgramSide &p) { return p.firstPage(history, "KIND", {"BAMT"}); },
             [historySql, busiest](RawSide &r) {
                 // The raw statement receives busiest seven times, as a QVariantList of seven
                 // equal values.
                 return r.list(historySql->constData(), QVariantList(7, busiest), 2, {5});
             }},
        };
        // Wrapped the same way as the statistics cases below.
        for (const StatisticsCase &s : counterCases)
            all.push_back({s.name, programSide([&program, run = s.program] { return run(program); }),
                           rawSide([&raw, run = s.raw] { return run(raw); }), {}, {}, {}, {}});
    }
    for (StatisticsCase &s : statisticsCases(raw, in.lastDay))
        all.push_back({s.name, programSide([&program, run = s.program] { return run(program); }),
                       rawSide([&raw, run = s.raw] { return run(raw); }), {}, {}, {}, {}});

    // A cart of up to twenty lines: each step adds one line and totals the cart.
    {
        // Shared by both sides' calls and by setUp, which sets it back to 0 before each benchmark
        // run.
        auto step = std::make_shared<int>(0);
        const auto cartStep = [in, step](auto &side) {
            // Every 20th step starts a new cart, so a cart holds at most 20 lines: steps 0, 20 and
            // 40 clear it.
            if (*step % 20 == 0)
                side.cartClear();
            // Steps cycle through the sale's lines: with 5 lines, step 7 adds index 2.
            const std::size_t line = std::size_t((*step)++) % in.sale.lines.size();
            return side.cartAdd(in.sale.lines[line]);
        };
        Case c{"cart/add_line_and_total",
               programSide([&program, cartStep] { return cartStep(program); }),
               rawSide([&raw, cartStep] { return cartStep(raw); }),
               [step] { *step = 0; },
               [&program, &raw] {
                   // After each run, both carts are emptied, whichever side ran.
                   program.cartClear();
                   raw.cartClear();
               },
               {},
               {}};
        all.push_back(c);
    }

    // A stored-value sale of five lines, posted; before each one the shop is put back as it was,
    // so that the card always covers the sale.
    {
        // One sale and one snapshot, shared by prepare, setUp, tearDown and the extra check.
        auto sale = std::make_shared<BenchShop::Sale>(in.sale);
        auto before = std::make_shared<RawSide::Snapshot>();
        // Before each post, the shop goes back to the snapshot and the sale gets a new trade
        // number and the current time, so no two posts share a number.
        const auto renumber = [sale, before, &raw] {
            raw.restore(*before);
            sale->tradeNo = nextTradeNo();
            sale->date = QDateTime::currentDateTime();
        };
        Case c{"sale/post_5_lines_stored_value",
               programSide([&program, sale] { return program.post(*sale); },
                           [&program, sale, renumber] {
                               // The program side also has its sale prepared, after the shop has
                               // been put back.
                               renumber();
                               program.prepareSale(*sale);
                           }),
               rawSide([&raw, sale] { return raw.post(*sale); }, renumber),
               [&raw, sale, before] { *before = raw.snapshot(*sale); },
               [&raw, before] { raw.restore(*before); },
               {},
               [](const Result &r) { return r.rows == 1; }};
        // Both sides must leave the same rows and the same member totals.
        c.extraCheck = [&program, &raw, sale, before]() -> std::string {
            *before = raw.snapshot(*sale);
            // Each side posts once from the same snapshot under its own number, and raw.saleText
            // describes what that post left behind.
            sale->tradeNo = nextTradeNo();
            program.prepareSale(*sale);
            program.post(*sale);
            const QString byProgram = raw.saleText(sale->tradeNo, sale->vipId);
            raw.restore(*before);
            sale->tradeNo = nextTradeNo();
            raw.post(*sale);
            const QString byRaw = raw.saleText(sale->tradeNo, sale->vipId);
            raw.restore(*before);
            // Only a difference between those texts fails the case; the shop is put back either
            // way.
            if (byProgram == byRaw)
                return {};
            return "program wrote " + byProgram.toStdString() + ", raw wrote " + byRaw.toStdString();
        };
        all.push_back(c);
    }

    // Card operations: each run starts from the same members and leaves the shop as it was
    // (movement rows, balances, the count row and its visits are taken back afterwards).
    const auto cardCase = [&](std::string name, std::vector<qlonglong> members, BenchShop::CountUse count, auto call) {
        auto mark = std::make_shared<std::optional<RawSide::CardMark>>();
        auto use = std::make_shared<BenchShop::CountUse>(count);
        // Puts back the previous mark before taking a new one, and hands the new count row's uid
        // to the calls through use.
        const auto begin = [&raw, mark, members, use, count] {
            if (*mark)
                raw.restoreCards(**mark);
            *mark = raw.markCards(members, count);
            use->countUid = (*mark)->countUid;
        };
        // Puts back whatever the last begin marked and forgets the mark, so the next begin has
        // nothing to put back.
        const auto end = [&raw, mark] {
            if (*mark)
                raw.restoreCards(**mark);
            mark->reset();
        };
        // A card call counts as done only when it reports one row.
        all.push_back({std::move(name), programSide([&program, call, use] { return call(program, *use); }),
                       rawSide([&raw, call, use] { return call(raw, *use); }), begin, end, {},
                       [](const Result &r) { return r.rows == 1; }});
    };
    const qlonglong giver = in.sale.vipId;
    const qlonglong taker = in.otherVipId;
    cardCase("card/recharge_100", {giver}, {},
             [giver](auto &side, const BenchShop::CountUse &) { return side.recharge(giver, Money::fromYuan(100)); });
    // The receiver is the middle member picked earlier.
    cardCase("card/transfer_10", {giver, taker}, {}, [giver, taker](auto &side, const BenchShop::CountUse &) {
        return side.transfer(giver, taker, Money::fromYuan(10));
    });
    cardCase("counter/count_use_2", {giver}, {giver, 0, in.serviceId, 2},
             [](auto &side, const BenchShop::CountUse &use) { return side.countUse(use); });
    return all;
}

// Both sides must agree before either is timed.
bool agree(Case &c)
{
    // A case with its own check is judged by that check alone; every other case runs each side
    // once from setUp and compares the two Results.
    if (c.extraCheck) {
        const std::string problem = c.extraCheck();
        if (!problem.empty()) {
            std::fprintf(stderr, "%s: %s\n", c.name.c_str(), problem.c_str());
            return false;
        }
        return true;
    }
    if (c.setUp)
        c.setUp();
    const Result p = c.program.run();
    // setUp runs again so the raw side starts from the same state the program side did; for card
    // cases, this first puts back the program's changes.
    if (c.setUp)
        c.setUp();
    const Result r = c.raw.run();
    if (c.tearDown)
        c.tearDown();
    if (p == r)
        return true;
    std::fprintf(stderr, "%s: program %s, raw %s\n", c.name.c_str(), p.text().c_str(), r.text().c_str());
    return false;
}

}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Installed before either connection opens, because a connection keeps the VFS it opened with,
    // so both sides' flushes are counted.
    if (!SyncCounter::install()) {
        std::fprintf(stderr, "cannot count disk flushes\n");
        return 1;
    }
    const QString dir = BenchShop::defaultDir();
    // The same file that make_shop checks for.
    if (!QFileInfo::exists(dir + QStringLiteral("/VIP.mdb"))) {
        std::fprintf(stderr, "no shop in %s: run make_shop first\n", qPrintable(dir));
        return 1;
    }
    ProgramSide program(dir);
    RawSide raw(dir);
    QString error;
    if (!program.open(&error) || !raw.open(&error)) {
        std::fprintf(stderr, "cannot open %s: %s\n", qPrintable(dir), qPrintable(error));
        return 1;
    }
    // Left over from a run that was stopped half-way.
    raw.restore({});

    const Inputs in = pick(raw);
    // The reminders are cleared again on both exits that follow the agreement checks, whether they
    // failed or not.
    if (!raw.seedAttention(in.lastDay.date())) {
        std::fprintf(stderr, "cannot add the reminders the benchmarks read\n");
        return 1;
    }
    std::vector<Case> all = cases(program, raw, in);
    bool ok = true;
    // agree is called first so that every case runs and each disagreement is printed, not only the
    // first one.
    for (Case &c : all)
        ok = agree(c) && ok;
    if (!ok) {
        raw.clearAttention();
        return 1;
    }
    for (const Case &c : all) {
        // Each case becomes <name>/program and <name>/raw; the lambdas hold c by reference into
        // all, which is not resized again.
        for (const auto &[suffix, side] : {std::pair{"/program", &c.program}, std::pair{"/raw", &c.raw}}) {
            benchmark::RegisterBenchmark((c.name + suffix).c_str(), [&c, side = side](benchmark::State &s) { measure(s, c, *side); })
                ->Unit(benchmark::kMicrosecond)
                ->UseRealTime();
        }
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    raw.clearAttention();
    // The exit code follows what RatioReporter reports as failed.
    return reporter.failed() ? 1 : 0;
}
