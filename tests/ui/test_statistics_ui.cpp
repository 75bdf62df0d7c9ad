/*
 * Drives the main window with keystrokes over a small fixed salon dataset and checks what the
 * counter's query tabs, the statistics tabs and the handover card show. Salon writes the rows
 * through ShopRows. Screens wraps a MainWindow and moves between tabs and conditions with
 * Ctrl+Tab, Tab and Return, the way a cashier would. ready() polls a grid until every view has
 * both its rows and its footer, and the tests call it before reading any cell. Most expected
 * figures are sums of Salon's amounts, so changing an amount there changes numbers asserted in
 * several tests.
 */
#include "ShopRows.h"
#include "UiTestKit.h"
#include "common/DataGrid.h"
#include "common/LookupCombo.h"
#include "common/QueryPage.h"
#include "data/DbTime.h"
#include "reports/StatisticsService.h"
#include "reports/TrendChart.h"
#include "shell/MainWindow.h"
#include "shell/Workspace.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QChart>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>

using ShopRows::yuan;

namespace {

// Two members and walk-in customers buying on 2026-12-01 and 12-02, with lines, commission
// shares and top-ups.
struct Salon
{
    // Writes every row through t before any window exists, and keeps the returned ids in the
    // fields below so later lines, shares and top-ups can point at them.
    explicit Salon(TestDatabase &t)
    {
        // Li's two paid sales, 100 on 12-01 and 45.5 on 12-02, make her the only member in the
        // top-1 ranking by purchase count.
        li = ShopRows::member(t, {QStringLiteral("8001"), QStringLiteral("李丽"), QStringLiteral("普通会员"),
                                  QStringLiteral("普通"), yuan("300"), yuan("1200"), 4, 88});
        // Wang buys only once. That sale is written with false as its last value, and it is the
        // one the member flow lists under 挂单.
        wang = ShopRows::member(t, {QStringLiteral("8002"), QStringLiteral("王芳"), QStringLiteral("普通会员"),
                                    QStringLiteral("普通"), {}, yuan("50"), 1, 5});
        // The catalogue prices are 50 and 80, but each line below carries its own amount, so oil
        // sells for 50 and 10 rather than 80.
        cut = ShopRows::product(t, QStringLiteral("F01"), QStringLiteral("剪发"), QStringLiteral("服务类"), yuan("50"));
        oil = ShopRows::product(t, QStringLiteral("G01"), QStringLiteral("护发精油"), QStringLiteral("日用"), yuan("80"));
        // The base amounts 3000 and 2000 come back in the commission TOLAMT column as 3000 + 16
        // and 2000 + 3.
        zhang = ShopRows::staff(t, QStringLiteral("01"), QStringLiteral("张师傅"), 3000);
        liu = ShopRows::staff(t, QStringLiteral("02"), QStringLiteral("刘师傅"), 2000);
        // Every line has both count fields at 1 and the same amount in all three amount fields.
        // This is why the combined view's QTY footer is 3.00 for three lines.
        const auto line = [&](const char *no, qlonglong plu, int sno, const char *amount) {
            ShopRows::line(t, {QString::fromLatin1(no), plu, sno, yuan(amount), 1, 1, yuan(amount), yuan(amount)});
        };
        // Per the combined card's comment, this 100 counts as cash. Together with the walk-in's 30
        // it gives XJAMT 130 on both cards.
        ShopRows::sale(t, {QStringLiteral("202612010001"), QStringLiteral("2026-12-01 10:00:00.000"), li, yuan("100")});
        line("202612010001", cut, 1, "50");
        line("202612010001", oil, 2, "50");
        // Zhang's share of the cut line is by proportion 10, so 10 % of 50 gives 5.00, the single
        // member line in his commission details.
        ShopRows::share(t, QStringLiteral("202612010001"), cut, 1, zhang, QStringLiteral("提成按比例"), 10);
        // Liu's share of the oil line is by amount 3. It is his whole commission, 3.00, and his
        // only detail line.
        ShopRows::share(t, QStringLiteral("202612010001"), oil, 2, liu, QStringLiteral("提成按金额"), 3);
        // Wang's 50 sits in the stored-value slot, which gives VIPAMT 50.00 on the 12-01 combined
        // card. The false at the end makes it the 挂单 sale.
        ShopRows::sale(t, {QStringLiteral("202612010002"), QStringLiteral("2026-12-01 11:00:00.000"), wang, {}, yuan("50"),
                           {}, {}, {}, 0, false});
        line("202612010002", cut, 1, "50");
        // A member id of -1 makes this the walk-in sale, paid as 30 cash, 20 card, 10 voucher and
        // 1 surplus. Its AMT is 30 + 20 + 10 = 60.00.
        ShopRows::sale(t, {QStringLiteral("202612010003"), QStringLiteral("2026-12-01 12:00:00.000"), -1, yuan("30"), {},
                           yuan("20"), yuan("10"), yuan("1")});
        line("202612010003", cut, 1, "50");
        line("202612010003", oil, 2, "10");
        // 20 % of 50 gives 10.00, and the oil share adds 1 on one unit. These are the two walk-in
        // detail lines, and with the 5 above Zhang's TCAMT is 16.00.
        ShopRows::share(t, QStringLiteral("202612010003"), cut, 1, zhang, QStringLiteral("提成按比例"), 20);
        ShopRows::share(t, QStringLiteral("202612010003"), oil, 2, zhang, QStringLiteral("提成按金额"), 1);
        // 45.5 of stored value on 12-02 falls outside the 12-01 combined span but inside the
        // member flow and the handover span. On the handover card, VIPAMT is 50 + 45.5 = 95.50.
        ShopRows::sale(t, {QStringLiteral("202612020001"), QStringLiteral("2026-12-02 09:30:00.000"), li, {}, yuan("45.5")});
        line("202612020001", cut, 1, "45.5");
        // Li's 200 top-up with 20 in the next slot appears as AMTCZ 200 and AMTYH 20. At 09:00 it
        // is inside the handover span that starts at 08:30.
        ShopRows::topUp(t, li, QStringLiteral("2026-12-01 09:00:00.000"), yuan("200"), yuan("20"), QStringLiteral("收银员"));
        // Wang's 100 top-up is stamped 0.4 s into the second 18:00:30. A handover ending at
        // 18:00:30 counts it, and one ending at 18:00:29 does not.
        ShopRows::topUp(t, wang, QStringLiteral("2026-12-02 18:00:30.400"), yuan("100"), {}, QStringLiteral("店长"));
    }
    // Row ids returned by ShopRows, used as keys for lines, shares and top-ups.
    qlonglong li, wang, cut, oil, zhang, liu;
};

struct Screens
{
    // Activating the window makes the simulated keystrokes reach it.
    explicit Screens(UiFixture &f) : window(f.ctx, f.keys) { ui::activate(&window); }
    Workspace *ws() { return window.workspace(); }
    // qobject_cast gives null when a tab's content is not a QueryPage, which the last test in this
    // file relies on.
    QueryPage *page(WorkspaceTabId id) { return qobject_cast<QueryPage *>(ws()->tabContent(id)); }
    QueryPage *show(WorkspaceTabId id)
    {
        ws()->showTab(id);
        // Lets pending events run, so the tab's show handling is done before the page is used. A
        // grade inserted after the window was built is offered only after this.
        ui::settle();
        return page(id);
    }
    // Ctrl+Tab to the next tab of the page on show; the focus lands in its first condition.
    QueryPage *next(WorkspaceTabId id)
    {
        ui::key(Qt::Key_Tab, Qt::ControlModifier);
        // Compares the current page's visible tab with the tab expected. On a mismatch it prints
        // the focused widget's name, showing where the keystroke went.
        EXPECT_EQ(ws()->tabs(ws()->currentPage())->currentWidget(), ws()->tabContent(id))
            << "focus in " << qPrintable(ui::focused() ? ui::focused()->objectName() : QString());
        return page(id);
    }
    // Walks with Tab to "开始查询" and presses Enter.
    void query(QueryPage *p)
    {
        // The limit of 20 Tabs stops a page whose button cannot be reached from looping forever.
        // The ASSERT below then returns from this helper only, and the calling test carries on.
        for (int i = 0; i < 20 && ui::focused() != p->queryButton(); ++i)
            ui::key(Qt::Key_Tab);
        ASSERT_EQ(ui::focused(), p->queryButton());
        ui::key(Qt::Key_Return);
    }
    // Until every view of the grid has its rows and footer.
    static bool ready(DataGrid *g)
    {
        // Returns false if the views never settle within waitUntil's wait. Callers wrap it in
        // ASSERT_TRUE so no cell is read from a half-loaded grid.
        return ui::waitUntil([g] {
            for (int i = 0; i < g->viewCount(); ++i)
                if (g->gridView(i)->loading() || g->gridView(i)->footerPending())
                    return false;
            return true;
        });
    }
    // Reads the field row by row in view order, so comparing with list() checks the order as well
    // as the values.
    static QStringList column(GridView *v, const char *field)
    {
        QStringList out;
        for (int r = 0; r < v->rowCount(); ++r)
            out << v->cellText(r, QString::fromLatin1(field));
        return out;
    }
    MainWindow window;
};

QStringList list(const char *text)
{
    // SkipEmptyParts makes list("") an empty list, and decoding as UTF-8 lets Chinese names
    // compare equal to cell texts.
    return QString::fromUtf8(text).split(u',', Qt::SkipEmptyParts);
}

}

// 会员消费排行榜, 会员消费流水, 散客消费流水 and 会员最近消费, by keys from the counter.
TEST(MemberQueries, ConditionsQueryAndTheLinesFollowTheSale)
{
    UiFixture f;
    f.loginAsAdmin();
    Salon salon(f.t);
    Screens s(f);

    // Ranking by purchases, the first one, over 12-01 to 12-02.
    s.next(WorkspaceTabId::MemberQuery);
    // From the counter's first tab, two Ctrl+Tabs pass 会员查询 and land on the ranking, whose first
    // condition has focus.
    QueryPage *ranking = s.next(WorkspaceTabId::Ranking);
    EXPECT_EQ(ui::focused()->objectName(), QStringLiteral("cxTextEdit5"));
    ui::key(Qt::Key_Tab);   // grade
    ui::key(Qt::Key_Tab);   // 前N名
    // Top N of 1 keeps only the leader.
    ui::type(QStringLiteral("1"));
    ui::key(Qt::Key_Tab);
    ui::type(QStringLiteral("20261201"));
    ui::key(Qt::Key_Tab);
    ui::type(QStringLiteral("20261202"));
    ui::key(Qt::Key_Tab);   // 日期条件无效
    ui::key(Qt::Key_Tab);   // 排序方式
    // Choosing 累计消费次数 ranks Li first with 2 purchases, ahead of Wang, whose only sale is pending.
    ui::key(Qt::Key_Right);   // 累计消费次数
    s.query(ranking);
    ASSERT_TRUE(Screens::ready(ranking->grid()));
    GridView *ranked = ranking->grid()->currentView();
    EXPECT_EQ(Screens::column(ranked, "VIPNO"), list("8001"));
    EXPECT_EQ(Screens::column(ranked, "NUM"), list("2"));
    // 145.50 is 100 + 45.5, and the average is 145.50 / 2 = 72.75.
    EXPECT_EQ(Screens::column(ranked, "XFAMT"), list("145.50"));
    EXPECT_EQ(Screens::column(ranked, "AVGPRC"), list("72.75"));
    // The grid keeps the statement that lists them, with its values.
    EXPECT_EQ(StatisticsService::allRows(f.t.db(), ranked->query()).value(0, QStringLiteral("VIPNO")).toString(),
              QStringLiteral("8001"));

    // Member sales: only the pending one, then all three with their footer; the lines follow.
    QueryPage *flow = s.next(WorkspaceTabId::MemberFlow);
    ui::type(QStringLiteral("20261201"));
    ui::key(Qt::Key_Tab);
    ui::type(QStringLiteral("20261202"));
    ui::key(Qt::Key_Tab);   // 日期条件无效
    ui::key(Qt::Key_Tab);   // 会员卡号
    ui::key(Qt::Key_Tab);   // 付款条件
    // Two Rights from the first payment option reach 挂单.
    ui::key(Qt::Key_Right);
    ui::key(Qt::Key_Right);   // 挂单
    s.query(flow);
    ASSERT_TRUE(Screens::ready(flow->grid()));
    // Only Wang's sale is pending.
    EXPECT_EQ(Screens::column(flow->grid()->currentView(), "UID"), list("202612010002"));
    // Space on the first payment option chooses 全部, which widens the list to all three member
    // sales.
    ui::find<QWidget>(flow, QStringLiteral("cx_xflsvalid_0"))->setFocus();
    ui::key(Qt::Key_Space);   // 全部
    s.query(flow);
    ASSERT_TRUE(Screens::ready(flow->grid()));
    GridView *sales = flow->grid()->currentView();
    EXPECT_EQ(Screens::column(sales, "UID"), list("202612010001,202612010002,202612020001"));
    // The DOCDAT footer counts the 3 sales. AMT is 100 + 50 + 45.5 = 195.50, and VIPAMT is the
    // stored value 50 + 45.5 = 95.50.
    EXPECT_EQ(sales->footerText(QStringLiteral("DOCDAT")), QStringLiteral("3"));
    EXPECT_EQ(sales->footerText(QStringLiteral("AMT")), QStringLiteral("195.50"));
    EXPECT_EQ(sales->footerText(QStringLiteral("VIPAMT")), QStringLiteral("95.50"));
    // The detail follows the current sale, which is at first 202612010001 with its two lines.
    GridView *lines = flow->detail()->currentView();
    EXPECT_EQ(Screens::column(lines, "PLUNO"), list("F01,G01"));
    sales->table()->setFocus();
    // Moving down to Wang's sale reloads the detail with its single line of 50.
    ui::key(Qt::Key_Down);
    EXPECT_EQ(sales->currentValue(QStringLiteral("UID")).toString(), QStringLiteral("202612010002"));
    EXPECT_EQ(Screens::column(lines, "PLUNO"), list("F01"));
    EXPECT_EQ(Screens::column(lines, "ABSAMT"), list("50.00"));

    // Walk-in sales: the total leaves the stored value out; a failing line statement says why.
    QueryPage *walkIn = s.next(WorkspaceTabId::WalkInFlow);
    ui::find<QCheckBox>(walkIn, QStringLiteral("cxCheckBox10"))->setFocus();
    ui::key(Qt::Key_Space);
    s.query(walkIn);
    ASSERT_TRUE(Screens::ready(walkIn->grid()));
    GridView *walkIns = walkIn->grid()->currentView();
    EXPECT_EQ(Screens::column(walkIns, "UID"), list("202612010003"));
    // 60.00 is the walk-in sale's 30 + 20 + 10, the same as its two line amounts, 50 + 10.
    EXPECT_EQ(Screens::column(walkIns, "AMT"), list("60.00"));
    // Only the row count of DSC is checked, not its text.
    EXPECT_EQ(Screens::column(walkIns, "DSC").size(), 1);
    EXPECT_EQ(Screens::column(walkIn->detail()->currentView(), "PLUNAME"), list("剪发,护发精油"));
    // Renaming the lines table makes the detail statement fail while the sales statement still
    // runs. The rename back restores it for the rest of the test.
    f.t.exec(QStringLiteral("alter table b05 rename to b05_gone"));
    f.prompter.clear();
    s.query(walkIn);
    // The prompt begins with 错误原因： and names the table, so the database's own reason is passed on.
    EXPECT_TRUE(f.prompter.last().startsWith(QStringLiteral("错误原因："))) << qPrintable(f.prompter.last());
    EXPECT_TRUE(f.prompter.last().contains(QStringLiteral("b05"))) << qPrintable(f.prompter.last());
    // A failed detail load leaves the detail empty rather than showing the earlier sale's lines.
    EXPECT_EQ(walkIn->detail()->rowCount(), 0);
    f.t.exec(QStringLiteral("alter table b05_gone rename to b05"));

    // Members not seen for 5 days, counted from today: the one who bought 5 days ago and the one
    // who never did, not the one who bought 4 days ago.
    const QDate today = QDate::currentDate();
    // Each sale is at 23:59 on its day, and the one five days back is still reported as 5. An
    // entry of -1 writes no sale, which the tab shows as 999 days. Sale numbers are "9" plus the
    // card number, which keeps them apart from the Salon's.
    for (const auto &[no, daysAgo] : {std::pair{"9003", 5}, {"9004", 4}, {"9005", -1}}) {
        const qlonglong id = ShopRows::member(f.t, {QString::fromLatin1(no), QStringLiteral("新客")});
        if (daysAgo >= 0)
            ShopRows::sale(f.t, {QStringLiteral("9%1").arg(QString::fromLatin1(no)), DbTime::toText(QDateTime(today.addDays(-daysAgo), QTime(23, 59))),
                                 id, yuan("10")});
    }
    QueryPage *recent = s.next(WorkspaceTabId::RecentConsumption);
    // 5 is the day threshold. The 9 typed into the next condition leaves only cards starting with
    // 9 in the result.
    ui::type(QStringLiteral("5"));
    ui::key(Qt::Key_Tab);
    ui::type(QStringLiteral("9"));
    s.query(recent);
    ASSERT_TRUE(Screens::ready(recent->grid()));
    GridView *absent = recent->grid()->currentView();
    // 9004 bought 4 days ago, under the threshold, so it is left out.
    EXPECT_EQ(Screens::column(absent, "VIPNO"), list("9003,9005"));
    EXPECT_EQ(Screens::column(absent, "XFDAY"), list("5,999"));
}

// The statistics page: the switches as they start, a grade added meanwhile offered, "综合统计"
// filling its views with one click, commissions with details that follow the staff member.
TEST(StatisticsPages, SwitchesLookupsCombinedFiguresAndCommissionDetails)
{
    UiFixture f;
    f.loginAsAdmin();
    Salon salon(f.t);
    Screens s(f);
    struct Switch { WorkspaceTabId tab; const char *name; bool ticked; };
    // Reads each box through page(), without showing its tab, so these are the states the pages
    // are built with.
    for (const Switch &sw : {Switch{WorkspaceTabId::MemberStats, "cx_tjdatwx", true},
                             Switch{WorkspaceTabId::RechargeStats, "cx_vipadddatwx", true},
                             Switch{WorkspaceTabId::ConsumptionStats, "datwx", false},
                             Switch{WorkspaceTabId::ExchangeStats, "cx_dhdatwx", false},
                             Switch{WorkspaceTabId::MemberFlow, "cxCheckBox2", false},
                             Switch{WorkspaceTabId::Ranking, "cxCheckBox1", false}}) {
        SCOPED_TRACE(sw.name);
        auto *box = ui::find<QCheckBox>(s.page(sw.tab), QString::fromLatin1(sw.name));
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->isChecked(), sw.ticked);
    }

    // A grade added after the workspace was made is offered when the tab is shown.
    f.t.exec(QStringLiteral("insert into b01(djno,djname,fwzk,spzk) values('9','钻石会员',0.8,0.9)"));
    // Moving Wang into the new grade makes 8002 the only member a query by that grade returns.
    f.t.exec(QStringLiteral("update basvip set hydj='钻石会员' where vipno='8002'"));
    QueryPage *members = s.show(WorkspaceTabId::MemberStats);
    auto *grade = ui::find<LookupCombo>(members, QStringLiteral("cx_tjhydj"));
    grade->setFocus();
    // Typing 钻 picks the only grade starting with it.
    ui::type(QStringLiteral("钻"));
    EXPECT_EQ(grade->value().toString(), QStringLiteral("钻石会员"));
    s.query(members);
    ASSERT_TRUE(Screens::ready(members->grid()));
    EXPECT_EQ(Screens::column(members->grid()->currentView(), "VIPNO"), list("8002"));

    // "综合统计" over 12-01: one click fills the three views and the trend.
    QueryPage *combined = s.show(WorkspaceTabId::CombinedStats);
    EXPECT_EQ(ui::focused()->objectName(), QStringLiteral("cx_tolbdat"));
    // An emptied date box is refused before anything runs, and keeps the focus.
    ui::key(Qt::Key_Backspace);
    f.prompter.clear();
    s.query(combined);
    // The message names the field, and nothing runs.
    EXPECT_EQ(f.prompter.last(), QStringLiteral("“开始日期”不是有效的日期"));
    ASSERT_EQ(ui::focused()->objectName(), QStringLiteral("cx_tolbdat"));
    ui::type(QStringLiteral("20261201"));
    ui::key(Qt::Key_Tab);
    ui::type(QStringLiteral("20261201"));
    s.query(combined);
    DataGrid *grid = combined->grid();
    ASSERT_TRUE(Screens::ready(grid));
    ASSERT_EQ(grid->viewCount(), 4);
    GridView *topUps = grid->viewFor(QStringLiteral("ds_tolvipcz"));
    // Only Li's top-up falls on 12-01, since Wang's is on 12-02.
    EXPECT_EQ(Screens::column(topUps, "VIPNO"), list("8001"));
    EXPECT_EQ(topUps->footerText(QStringLiteral("AMT")), QStringLiteral("200.00"));
    GridView *lines = grid->viewFor(QStringLiteral("ds_tolvipxf"));
    EXPECT_EQ(lines->rowCount(), 3);   // Li's two lines and Wang's pending one
    // 150.00 is 50 + 50 + 50 over the three lines, and QTY is one unit a line.
    EXPECT_EQ(lines->footerText(QStringLiteral("ABSAMT")), QStringLiteral("150.00"));
    EXPECT_EQ(lines->footerText(QStringLiteral("QTY")), QStringLiteral("3.00"));
    GridView *card = grid->viewFor(QStringLiteral("DS_TOLRPT"));
    // Cash 100 + 30, stored 50, card 20, voucher 10 with 1 surplus; one top-up of 200.
    const std::pair<const char *, const char *> figures[] = {
        {"VIPAMT", "50.00"}, {"XJAMT", "130.00"}, {"XYKAMT", "20.00"}, {"LQAMT", "10.00"}, {"YSAMT", "1.00"},
        {"TOLAMT", "210.00"}, {"NUM", "0"}, {"NUMCZ", "1"}, {"AMTCZ", "200.00"}, {"AMTYH", "20.00"}, {"ALLAMT", "341.00"},
        {"BDAT", "2026-12-01"}, {"LRPSN", "系统管理员"}};
    // Streaming the field name makes a failure say which figure differs.
    for (const auto &[field, shown] : figures)
        EXPECT_EQ(card->cellText(0, QString::fromLatin1(field)), QString::fromUtf8(shown)) << field;
    // The card's lines are what the views' tabs show when chosen with the keyboard.
    grid->viewTabs()->setFocus();
    // Two Rights from the first view tab reach the card, the third.
    ui::key(Qt::Key_Right);
    ui::key(Qt::Key_Right);
    EXPECT_EQ(grid->currentView(), card);
    // The card lists its figures as label and value rows. Row 13 carries 交款金额 with the same 341.00
    // as ALLAMT above.
    EXPECT_EQ(card->table()->model()->index(13, 0).data().toString(), QStringLiteral("交款金额"));
    EXPECT_EQ(card->table()->model()->index(13, 1).data().toString(), QStringLiteral("341.00"));
    auto *chart = ui::find<TrendChart>(combined, QStringLiteral("trend_chart"));
    // Series 0 is cash and series 1 is stored value, read here for 12-01.
    EXPECT_EQ(chart->chart()->series().size(), 4);
    EXPECT_DOUBLE_EQ(chart->valueAt(0, QDate(2026, 12, 1)), 130);   // cash
    EXPECT_DOUBLE_EQ(chart->valueAt(1, QDate(2026, 12, 1)), 50);    // stored value

    // Commissions over 12-01 to 12-02: Zhang 10 % of 50, 20 % of 50 and 1 a unit; Liu 3.
    QueryPage *commissions = s.show(WorkspaceTabId::CommissionStats);
    // The first Tab passes the first condition to reach the start date.
    ui::key(Qt::Key_Tab);
    ui::type(QStringLiteral("20261201"));
    ui::key(Qt::Key_Tab);
    ui::type(QStringLiteral("20261202"));
    s.query(commissions);
    ASSERT_TRUE(Screens::ready(commissions->grid()));
    GridView *staff = commissions->grid()->currentView();
    EXPECT_EQ(Screens::column(staff, "PSNNAME"), list("张师傅,刘师傅"));
    // Zhang's 16.00 is 5 + 10 + 1, and Liu's is 3.00.
    EXPECT_EQ(Screens::column(staff, "TCAMT"), list("16.00,3.00"));
    // TOLAMT is the staff base plus the commission.
    EXPECT_EQ(Screens::column(staff, "TOLAMT"), list("3016.00,2003.00"));
    EXPECT_EQ(staff->footerText(QStringLiteral("TOLAMT")), QStringLiteral("5019.00"));
    // The PSNNAME footer counts the staff rows.
    EXPECT_EQ(staff->footerText(QStringLiteral("PSNNAME")), QStringLiteral("2"));
    DataGrid *details = commissions->detail();
    // The details load for the current staff row, Zhang.
    ASSERT_TRUE(Screens::ready(details));
    GridView *memberLines = details->viewFor(QStringLiteral("ds_tcpsn1"));
    GridView *walkInLines = details->viewFor(QStringLiteral("ds_psntc2"));
    EXPECT_EQ(Screens::column(memberLines, "TCAMT"), list("5.00"));
    // Zhang's walk-in lines are the 10.00 and 1.00 from the walk-in sale.
    EXPECT_EQ(Screens::column(walkInLines, "TCAMT"), list("10.00,1.00"));
    staff->table()->setFocus();
    // Moving to Liu reloads both detail views, hence the second wait.
    ui::key(Qt::Key_Down);
    ASSERT_TRUE(Screens::ready(details));
    EXPECT_EQ(Screens::column(memberLines, "PLUNAME"), list("护发精油"));
    EXPECT_EQ(Screens::column(memberLines, "TCAMT"), list("3.00"));
    EXPECT_EQ(memberLines->footerText(QStringLiteral("TCAMT")), QStringLiteral("3.00"));
    // Liu has no share in the walk-in sale.
    EXPECT_EQ(walkInLines->rowCount(), 0);
    // Back to Zhang: the walk-in lines take several selected rows.
    staff->table()->setFocus();
    ui::key(Qt::Key_Up);
    // View 1 is the walk-in lines.
    details->setCurrentView(1);
    walkInLines->table()->setFocus();
    ui::key(Qt::Key_Home);
    // Home then Shift+Down extends the selection from the first row over the second.
    ui::key(Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(walkInLines->selectedRows().size(), 2);
}

// "交班统计": the span to the second; the card agrees to the cent with what was entered.
TEST(ShiftHandover, TheCardToTheSecond)
{
    UiFixture f;
    f.loginAsAdmin();
    Salon salon(f.t);
    Screens s(f);
    // Toolbar button 5 switches to the handover page itself, so page() is enough here, with no
    // show().
    s.window.toolButton(5)->click();
    QueryPage *handover = s.page(WorkspaceTabId::Handover);
    ASSERT_EQ(ui::focused()->objectName(), QStringLiteral("cx_jbbdat"));
    // Times are typed as yyyyMMddhhmmss: 08:30:00 on 12-01 to 18:00:30 on 12-02.
    ui::type(QStringLiteral("20261201083000"));
    ui::key(Qt::Key_Tab);
    ui::type(QStringLiteral("20261202180030"));
    s.query(handover);
    DataGrid *grid = handover->grid();
    ASSERT_TRUE(Screens::ready(grid));
    GridView *card = grid->viewFor(QStringLiteral("ds_jbtjtol"));
    // The card's table has a fixed width of 260.
    EXPECT_EQ(card->table()->width(), 260);
    // Cash 130, stored 50 + 45.5, card 20; vouchers left out; top-ups 200 and the one at
    // 18:00:30.4, which the second 18:00:30 holds.
    const std::pair<const char *, const char *> figures[] = {
        {"VIPAMT", "95.50"}, {"XJAMT", "130.00"}, {"XYKAMT", "20.00"}, {"TOLAMT", "245.50"}, {"NUMCZ", "2"},
        {"AMTCZ", "300.00"}, {"AMTYH", "20.00"}, {"ALLAMT", "430.00"}, {"BDAT", "2026-12-01"}, {"EDAT", "2026-12-02"}};
    for (const auto &[field, shown] : figures)
        EXPECT_EQ(card->cellText(0, QString::fromLatin1(field)), QString::fromUtf8(shown)) << field;
    // The handover card has no voucher column at all, so column() gives -1.
    EXPECT_EQ(card->recordSet().column(QStringLiteral("LQAMT")), -1);
    EXPECT_EQ(grid->viewFor(QStringLiteral("ds_jbtj"))->rowCount(), 2);
    // 195.50 is the same total as the member flow's AMT footer.
    EXPECT_EQ(grid->viewFor(QStringLiteral("ds_jbtjxf"))->footerText(QStringLiteral("ABSAMT")), QStringLiteral("195.50"));

    // One second earlier the last top-up is outside.
    auto *to = ui::find<QWidget>(handover, QStringLiteral("cx_jbedat"));
    to->setFocus();
    ui::type(QStringLiteral("20261202180029"));
    s.query(handover);
    ASSERT_TRUE(Screens::ready(grid));
    EXPECT_EQ(card->cellText(0, QStringLiteral("AMTCZ")), QStringLiteral("200.00"));
    // Both figures drop by Wang's 100: 300 to 200, and 430 to 330.
    EXPECT_EQ(card->cellText(0, QStringLiteral("ALLAMT")), QStringLiteral("330.00"));

    // A date that does not exist is refused before anything runs.
    to->setFocus();
    // Month 13 does not exist, so the check runs before any statement.
    ui::type(QStringLiteral("20261302"));
    f.prompter.clear();
    s.query(handover);
    EXPECT_EQ(f.prompter.last(), QStringLiteral("“结束时间”不是有效的日期"));
    // The focus stays in the end-time box for correction.
    EXPECT_EQ(ui::focused(), to);

    // A statement that fails says why and leaves the card without figures, not at zero.
    to->setFocus();
    // A valid end time again, so that only the renamed top-up table can fail.
    ui::type(QStringLiteral("20261202180030"));
    f.t.exec(QStringLiteral("alter table basvipadup rename to basvipadup_gone"));
    f.prompter.clear();
    s.query(handover);
    ASSERT_TRUE(Screens::ready(grid));
    // The prompts are joined because more than one may be shown.
    EXPECT_TRUE(f.prompter.texts().join(u'|').contains(QStringLiteral("错误原因："))) << qPrintable(f.prompter.texts().join(u'|'));
    EXPECT_EQ(card->rowCount(), 0);
    // Row 11's value cell stays empty, not 0.00, when the card has no row.
    EXPECT_EQ(card->table()->model()->index(11, 1).data().toString(), QString());
}

// The tabs follow the rights, and the commission tab the setting.
TEST(StatisticsPages, TabsByRightsAndSetting)
{
    UiFixture f;
    // With the setting at 0 the commission tab stays hidden even though its right is granted.
    f.settings.commissions = 0;
    f.loginWithRights({QStringLiteral("会员消费排行榜"), QStringLiteral("综合统计"), QStringLiteral("员工提成统计")});
    Screens s(f);
    Workspace *ws = s.ws();
    EXPECT_TRUE(ws->tabShown(Workspace::CounterPage, QStringLiteral("会员消费排行榜")));
    EXPECT_FALSE(ws->tabShown(Workspace::CounterPage, QStringLiteral("会员消费流水")));
    // 散客消费流水 shows although it is not among the rights granted.
    EXPECT_TRUE(ws->tabShown(Workspace::CounterPage, QStringLiteral("散客消费流水")));
    EXPECT_TRUE(ws->tabShown(Workspace::StatisticsPage, QStringLiteral("综合统计")));
    EXPECT_FALSE(ws->tabShown(Workspace::StatisticsPage, QStringLiteral("会员情况统计")));
    EXPECT_FALSE(ws->tabShown(Workspace::StatisticsPage, QStringLiteral("员工提成统计")));
    // Every tab of the three pages is a working query page now.
    for (const WorkspaceTabDef &def : WorkspaceTabs::all())
        if (def.page == Workspace::StatisticsPage || def.page == Workspace::HandoverPage
            || (def.page == Workspace::CounterPage && def.id != WorkspaceTabId::Counter && def.id != WorkspaceTabId::MemberQuery))
            EXPECT_NE(s.page(def.id), nullptr) << qPrintable(def.caption);
}
