/*
 * Tests DataGrid's paged reading on the members tab, the counter's member lookup and the MemberBox
 * completer against a generated member table. The grid reads 200 rows at a time as it is scrolled
 * to the end. Its footer totals cover the whole query and are ready only once footerPending() is
 * false. Caption sorts and member operations re-run the query, so the tests check which row stays
 * current afterwards. A last test runs Qt's model tester over every kind of change the grid's
 * model goes through.
 */
#include "UiTestKit.h"
#include "checkout/CounterTab.h"
#include "checkout/MemberPickDialog.h"
#include "common/DataGrid.h"
#include "common/MemberBox.h"
#include "members/MemberFilterPanel.h"
#include "members/MembersTab.h"
#include "shell/MainWindow.h"
#include "shell/Workspace.h"

#include <QAbstractItemModelTester>
#include <QAbstractItemView>
#include <QCompleter>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QToolButton>

namespace {

// 450 members: card numbers 00001..00450, balances 0, 10, 20, 30 yuan in turn; every tenth lost.
void addMembers(UiFixture &f, int n = 450)
{
    // A recursive common table expression yields x = 1..n and inserts one member per x. The card
    // number is x padded to five digits, and the lost flag is set when x is a multiple of ten.
    f.t.exec(QStringLiteral("with recursive c(x) as (select 1 union all select x+1 from c where x<%1)"
                            " insert into basvip(vipno,vipname,hydj,yhfs,knamt,isgs)"
                            " select printf('%05d',x), '顾客'||x, '普通会员', '普通', (x%4)*100000,"
                            " case when x%10=0 then 1 else 0 end from c")
                 .arg(n));
}

struct MemberPage
{
    // Opens the members tab through the main window's second tool button, chooses the filter that
    // lists every card and runs the query, so the grid starts on its first page.
    explicit MemberPage(UiFixture &f) : window(f.ctx, f.keys)
    {
        ui::activate(&window);
        window.toolButton(1)->click();
        tab = static_cast<MembersTab *>(window.workspace()->tabContent(WorkspaceTabId::Members));
        ui::find<QRadioButton>(tab, QStringLiteral("cx_basvipgs_0"))->click();   // lost cards too
        tab->filters()->queryButton()->click();
    }
    DataGrid *grid() const { return tab->grid(); }
    void press(int key)
    {
        // Focus goes to the workspace first so the function key is delivered there and not to
        // whatever box had focus.
        window.workspace()->setFocus();
        ui::key(key);
    }
    void scrollToEnd()
    {
        // Scrolling to the bottom makes the grid read its next page, and settle lets that reading
        // finish before rows are counted.
        grid()->view()->scrollToBottom();
        ui::settle();
    }
    MainWindow window;
    MembersTab *tab;
};

}

TEST(PagedGrid, ReadsAsItScrollsAndTotalsTheWholeList)
{
    UiFixture f;
    f.loginAsAdmin();
    addMembers(f);
    MemberPage p(f);
    // Only the first page, 200 of the 450 rows, has been read.
    EXPECT_EQ(p.grid()->rowCount(), 200);
    ASSERT_TRUE(ui::waitUntil([&] { return !p.grid()->footerPending(); }));
    // The footer sums every member, not the rows read so far: 450 members, 112 of them with
    // 10, 113 with 20, 112 with 30 yuan.
    EXPECT_EQ(p.grid()->footerText(QStringLiteral("VIPNO")), QStringLiteral("450"));
    // Each run of four cards adds 0+10+20+30 = 60 yuan. The 112 full runs up to card 448 give
    // 6720, and cards 449 and 450 add 10 and 20, for 6750.00.
    EXPECT_EQ(p.grid()->footerText(QStringLiteral("KNAMT")), QStringLiteral("6750.00"));
    p.scrollToEnd();
    // Each scroll to the end reads one more page: 200 rows, then 400, then the last 50.
    EXPECT_EQ(p.grid()->rowCount(), 400);
    p.scrollToEnd();
    EXPECT_EQ(p.grid()->rowCount(), 450);
    EXPECT_EQ(p.grid()->cellText(449, QStringLiteral("VIPNO")), QStringLiteral("00450"));
    QSet<QString> seen;
    for (int r = 0; r < p.grid()->rowCount(); ++r)
        seen.insert(p.grid()->cellText(r, QStringLiteral("VIPNO")));
    // 450 distinct card numbers show that no page was read twice or skipped.
    EXPECT_EQ(seen.size(), 450);
}

TEST(PagedGrid, AnOperationKeepsTheSelectedMemberWhereverItIs)
{
    UiFixture f;
    f.loginAsAdmin();
    addMembers(f);
    MemberPage p(f);
    // Reads on to 400 rows so that card 00333, which is past the first page, can be selected.
    p.scrollToEnd();
    ASSERT_TRUE(p.grid()->setCurrentRow(p.grid()->findRow(QStringLiteral("VIPNO"), QStringLiteral("00333"))));
    p.press(Qt::Key_F9);   // 会员挂失
    EXPECT_EQ(f.prompter.last(), QStringLiteral("挂失成功"));
    // After the list is re-read, the current row is still the same member, now with its lost flag
    // set.
    EXPECT_EQ(p.grid()->currentValue(QStringLiteral("VIPNO")).toString(), QStringLiteral("00333"));
    EXPECT_EQ(p.grid()->currentValue(QStringLiteral("ISGS")).toInt(), 1);
    p.press(Qt::Key_F9);   // the same card again, not the next one
    EXPECT_EQ(f.prompter.last(), QStringLiteral("该卡再此之前已挂失"));

    // Listing only normal cards: the lost card leaves the list and nothing is selected.
    ui::find<QRadioButton>(p.tab, QStringLiteral("cx_basvipgs_1"))->click();
    p.tab->filters()->queryButton()->click();
    p.scrollToEnd();
    // 222 is not a multiple of ten, so this card is still normal and appears in this list.
    ASSERT_TRUE(p.grid()->setCurrentRow(p.grid()->findRow(QStringLiteral("VIPNO"), QStringLiteral("00222"))));
    p.press(Qt::Key_F9);
    EXPECT_EQ(f.prompter.last(), QStringLiteral("挂失成功"));
    EXPECT_FALSE(p.grid()->hasCurrent());
    f.prompter.clear();
    p.press(Qt::Key_F9);
    // With no current row, F9 shows no prompt at all.
    EXPECT_TRUE(f.prompter.texts().isEmpty());
}

TEST(PagedGrid, ACaptionClickAsksTheDatabaseForTheOrder)
{
    UiFixture f;
    f.loginAsAdmin();
    addMembers(f);
    MemberPage p(f);
    ASSERT_TRUE(p.grid()->setCurrentRow(p.grid()->findRow(QStringLiteral("VIPNO"), QStringLiteral("00008"))));
    int balance = -1;
    // Finds the view column of the balance field so that the click lands on its caption.
    for (int c = 0; c < p.grid()->columns().size(); ++c)
        if (p.grid()->columns()[c].field == u"KNAMT")
            balance = c;
    QHeaderView *header = p.grid()->view()->horizontalHeader();
    const auto click = [&] {
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(balance) + 10, header->height() / 2));
        ui::settle();
    };
    click();   // ascending
    // In ascending order the 112 zero-balance cards, the multiples of four, come first. So 00004
    // heads the list, and 00008, the second of them, is among the 200 rows read.
    EXPECT_EQ(p.grid()->cellText(0, QStringLiteral("KNAMT")), QStringLiteral("0.00"));
    EXPECT_EQ(p.grid()->cellText(0, QStringLiteral("VIPNO")), QStringLiteral("00004"));
    // The selected member stays selected in the new order when it is among the rows read.
    EXPECT_EQ(p.grid()->currentValue(QStringLiteral("VIPNO")).toString(), QStringLiteral("00008"));
    click();   // descending
    // The first rows are the highest balances of all 450, not of the 200 read before.
    EXPECT_EQ(p.grid()->cellText(0, QStringLiteral("KNAMT")), QStringLiteral("30.00"));
    // 00447 is the highest card number with 30 yuan.
    EXPECT_EQ(p.grid()->cellText(0, QStringLiteral("VIPNO")), QStringLiteral("00447"));
    // Now far down the list: the first row is selected instead of reading that far.
    EXPECT_EQ(p.grid()->currentValue(QStringLiteral("VIPNO")).toString(), QStringLiteral("00447"));
    // The new order again starts from a single page.
    EXPECT_EQ(p.grid()->rowCount(), 200);
    p.scrollToEnd();
    p.scrollToEnd();
    ASSERT_EQ(p.grid()->rowCount(), 450);
    EXPECT_EQ(p.grid()->cellText(449, QStringLiteral("KNAMT")), QStringLiteral("0.00"));
}

TEST(CounterLookup, AnEmptyBoxListsEveryMemberAPageAtATime)
{
    UiFixture f;
    f.loginAsAdmin();
    addMembers(f);
    MainWindow window(f.ctx, f.keys);
    ui::activate(&window);
    auto *counter = static_cast<CounterTab *>(window.workspace()->tabContent(WorkspaceTabId::Counter));
    counter->searchBox()->setFocus();
    bool listed = false;
    // The handler is registered before Return because the pick dialog is modal and runs its own
    // loop. Inside it, Down moves from 00001 to 00002 and Return takes that member.
    ui::onModal([&](QWidget *d) {
        EXPECT_EQ(d->objectName(), QStringLiteral("frm_dtdx"));
        auto *grid = ui::find<DataGrid>(d, QStringLiteral("cg_dtdx"));
        EXPECT_EQ(grid->rowCount(), 200);
        EXPECT_EQ(grid->cellText(0, QStringLiteral("VIPNO")), QStringLiteral("00001"));
        listed = true;
        ui::key(Qt::Key_Down);
        ui::key(Qt::Key_Return);
    });
    // Return in an empty search box lists every member.
    ui::key(Qt::Key_Return);
    EXPECT_TRUE(listed);
    EXPECT_EQ(ui::find<QLineEdit>(counter, QStringLiteral("ed_vipno"))->text(), QStringLiteral("00002"));
}

TEST(CounterLookup, OneMatchGoesStraightToThePanelAndAFailedStatementSaysWhy)
{
    UiFixture f;
    f.loginAsAdmin();
    addMembers(f, 30);
    MainWindow window(f.ctx, f.keys);
    ui::activate(&window);
    auto *counter = static_cast<CounterTab *>(window.workspace()->tabContent(WorkspaceTabId::Counter));
    counter->searchBox()->setFocus();
    // With only 30 members this name matches member 17 alone, so the panel is filled without a
    // pick dialog or a prompt.
    ui::type(QStringLiteral("顾客17"));
    ui::key(Qt::Key_Return);
    EXPECT_EQ(ui::find<QLineEdit>(counter, QStringLiteral("ed_vipno"))->text(), QStringLiteral("00017"));
    EXPECT_TRUE(f.prompter.texts().isEmpty());

    // Renaming the table away makes the lookup's statement fail, so the prompt must give the
    // database error rather than report an unknown card.
    f.t.exec(QStringLiteral("alter table b01 rename to b01_gone"));
    ui::type(QStringLiteral("00018"));
    ui::key(Qt::Key_Return);
    EXPECT_TRUE(f.prompter.last().startsWith(QStringLiteral("错误原因："))) << qPrintable(f.prompter.last());
    EXPECT_FALSE(f.prompter.texts().contains(QStringLiteral("卡号不存在")));
}

TEST(MemberBox, OffersAPageOfMatchesAndTakesTheOneChosenByKeys)
{
    UiFixture f;
    addMembers(f, 120);
    QWidget host;
    auto *box = new MemberBox(f.t.db(), MemberBox::Shows::Name, &host);
    auto *other = new QLineEdit(&host);
    box->setFocus();
    ui::activate(&host);
    box->setFocus();
    ui::type(QStringLiteral("000"));
    // Card numbers 00001..00099 match "000": only the first 50 are offered.
    EXPECT_EQ(box->offers()->rowCount(), MemberBox::Offered);
    EXPECT_EQ(box->offers()->item(0, 0)->text(), QStringLiteral("00001"));
    ui::type(QStringLiteral("4"));
    ASSERT_EQ(box->offers()->rowCount(), 10);   // 00040..00049
    QAbstractItemView *popup = box->completer()->popup();
    ASSERT_TRUE(ui::waitUntil([&] { return popup->isVisible(); }, 2000));
    // Two Down presses end on the second offer, 00041, and Return puts that member's name into the
    // box.
    QTest::keyClick(popup, Qt::Key_Down);
    QTest::keyClick(popup, Qt::Key_Down);
    QTest::keyClick(popup, Qt::Key_Return);
    ui::settle();
    EXPECT_EQ(box->text(), QStringLiteral("顾客41"));
    EXPECT_EQ(box->memberNo(), QStringLiteral("00041"));
    // The box also keeps the chosen member's card number and database id.
    EXPECT_EQ(box->memberId(), f.t.scalar(QStringLiteral("select vipid from basvip where vipno='00041'")).toLongLong());
    // Typing over the choice forgets it.
    box->setFocus();
    ui::type(QStringLiteral("x"));
    // An id of 0 means no member is chosen.
    EXPECT_EQ(box->memberId(), 0);
    Q_UNUSED(other);
}

// The grid's model keeps Qt's model rules through reading on, sorting, re-reading and filtering.
TEST(PagedGrid, TheModelKeepsTheRulesOfItsKind)
{
    UiFixture f;
    addMembers(f);
    DataGrid grid(QStringLiteral("cg_test"));
    grid.setColumns({GridColumn::text(QStringLiteral("会员卡号"), QStringLiteral("VIPNO")).count(),
                     GridColumn::money(QStringLiteral("余额"), QStringLiteral("KNAMT")).sum(),
                     GridColumn::integer(QString(), QStringLiteral("VIPID")).hide()});
    // Fatal mode stops the test at the first model rule broken during any of the changes below.
    QAbstractItemModelTester tester(grid.view()->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    MemberFilter all;
    all.lost = MemberFilter::Flag::All;
    // Setting lost to All lists lost cards as well as normal ones.
    grid.setQuery(f.t.db(), MemberService::listQuery(all), f.ctx.background());
    // The calls that follow each change the model in a different way: reading on, sorting by the
    // balance column, re-running the query, swapping in a fixed set of 30 rows, filtering rows and
    // sorting again.
    grid.view()->model()->fetchMore({});
    grid.view()->model()->sort(1, Qt::DescendingOrder);
    grid.refresh();
    grid.setRecordSet(MemberService::listQuery(all).page(f.t.db(), std::nullopt, 30));
    grid.setRowFilter([](const RecordSet &rs, int r) { return rs.value(r, QStringLiteral("KNAMT")).toLongLong() > 0; });
    grid.view()->model()->sort(1, Qt::AscendingOrder);
    // Of the first 30 cards, the seven multiples of four have zero balance and are filtered out,
    // leaving 23. The rest sum to 8×10 + 8×20 + 7×30 = 450 yuan, so the footer totals only the
    // rows that are kept.
    EXPECT_EQ(grid.rowCount(), 23);
    EXPECT_EQ(grid.footerText(QStringLiteral("KNAMT")), QStringLiteral("450.00"));
}
