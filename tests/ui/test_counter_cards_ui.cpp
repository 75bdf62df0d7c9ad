/*
 * Drives the counter tab of the main window by keys for member card work, then checks the posted
 * tables, the trade counter in the ini file and the fields the counter shows afterwards. The work
 * covered is count-card use (F6), points exchange (F7), parking a sale (F5) and fetching a parked
 * sale (F8). Counter builds the MainWindow, looks the member up by card number and sends each
 * function key from the search box. Tests register nested ui::onModal callbacks before pressing
 * the key, so each chain of dialogs runs inside them. Each test then checks the outcome the
 * callbacks recorded.
 */
#include "CardFixtures.h"
#include "UiTestKit.h"
#include "checkout/CounterTab.h"
#include "checkout/SaleDialog.h"
#include "common/DataGrid.h"
#include "common/GridCells.h"
#include "data/TradeNo.h"
#include "shell/MainWindow.h"
#include "shell/Workspace.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

using namespace cards;

namespace {

// The counter with a member looked up by card number.
struct Counter
{
    // The window is activated before typing so the keys reach the search box.
    Counter(UiFixture &f, const QString &vipNo) : f(f), window(f.ctx, f.keys)
    {
        ui::activate(&window);
        // The cast assumes the Counter tab's content is a CounterTab.
        tab = static_cast<CounterTab *>(window.workspace()->tabContent(WorkspaceTabId::Counter));
        tab->searchBox()->setFocus();
        ui::type(vipNo);
        ui::key(Qt::Key_Return);
        // Each test relies on this lookup having loaded the member.
        EXPECT_EQ(tab->member().vipNo, vipNo);
    }
    void press(int key)
    {
        // Re-activates the window and refocuses the search box before each key, since a closed
        // dialog may leave focus elsewhere.
        ui::activate(&window);
        tab->searchBox()->setFocus();
        ui::key(key);
    }
    QString field(const char *name) const { return ui::find<QLineEdit>(tab, QString::fromLatin1(name))->text(); }
    UiFixture &f;
    MainWindow window;
    CounterTab *tab;
};

QWidget *view(DataGrid *grid)
{
    return grid->view();
}

}

TEST(CounterCardsUi, CountUseByKeysWithAShareOnARowFurtherDown)
{
    UiFixture f;
    f.loginAsAdmin();
    const qlonglong vip = addMember(f.t, QStringLiteral("8001"), QStringLiteral("李四"));
    const qlonglong s1 = addProduct(f.t, {QStringLiteral("S01"), QStringLiteral("洗发护理"), QStringLiteral("服务类"), "30", 0, 0,
                                          QStringLiteral("提成按金额"), 10});
    const qlonglong s2 = addProduct(f.t, {QStringLiteral("S02"), QStringLiteral("头部按摩")});
    // Three count rows in grid order: S01 ×5, S02 ×2, then S01 ×1. Only S01 carries a quota of 10.
    f.t.exec(QStringLiteral("insert into basvipjc(vipid,pluid,num) values(%1,%2,5),(%1,%3,2),(%1,%2,1)").arg(vip).arg(s1).arg(s2));
    f.t.exec(QStringLiteral("insert into b07(psnno,psnname) values('01','小王')"));
    Counter c(f, QStringLiteral("8001"));
    bool saved = false;
    ui::onModal([&](QWidget *d) {
        ASSERT_EQ(d->objectName(), QStringLiteral("frm_jcxf"));
        auto *grid = ui::find<DataGrid>(d, QStringLiteral("pos"));
        ASSERT_EQ(grid->rowCount(), 3);
        EXPECT_EQ(ui::focused(), view(grid));
        // Row 2 carries no commission: ticked without a dialog, typed over, unticked to none.
        ui::key(Qt::Key_Down);
        // Space ticks the row and sets its count to 1 with no dialog, since S02 has no commission.
        ui::key(Qt::Key_Space);
        EXPECT_EQ(grid->value(1, QStringLiteral("XFCS")).toInt(), 1);
        ui::type(QStringLiteral("4"));
        ui::key(Qt::Key_Return);
        EXPECT_EQ(grid->value(1, QStringLiteral("XFCS")).toInt(), 4);
        // A second Space unticks the row and zeroes the count, so this row posts nothing.
        ui::key(Qt::Key_Space);
        EXPECT_EQ(grid->value(1, QStringLiteral("TICK")).toInt(), 0);
        EXPECT_EQ(grid->value(1, QStringLiteral("XFCS")).toInt(), 0);
        // Row 3 has a quota: ticking it asks who served.
        ui::onModal([&](QWidget *tc) {
            ASSERT_EQ(tc->objectName(), QStringLiteral("frm_tc"));
            EXPECT_FALSE(ui::find(tc, QStringLiteral("ed_slprc"))->isVisibleTo(tc));
            EXPECT_FALSE(ui::find(tc, QStringLiteral("ed_qty"))->isVisibleTo(tc));
            ui::onModal([&](QWidget *share) {
                ui::type(QStringLiteral("10"));
                ui::key(Qt::Key_Return);
            });
            // A share of 10 equals the quota, so frm_tc closes by itself.
            ui::key(Qt::Key_Return);   // the first staff member; the whole quota closes the dialog
        });
        ui::key(Qt::Key_Down);
        ui::key(Qt::Key_Space);
        ui::activate(d);   // the offscreen platform does not hand the focus back after a dialog
        EXPECT_EQ(grid->value(2, QStringLiteral("XFCS")).toInt(), 1);
        // Row 1 used twice without a tick. A key that is no whole number is refused in the cell.
        ui::key(Qt::Key_Up);
        ui::key(Qt::Key_Up);
        // A digit starts editing the count cell with 2 in it.
        ui::type(QStringLiteral("2"));
        auto *cell = ui::find<QLineEdit>(grid, QStringLiteral("cell_XFCS"));
        // The dot is refused and left out, and the tooltip states the allowed range up to 99,999.
        ui::type(QStringLiteral("."));
        EXPECT_EQ(cell->text(), QStringLiteral("2"));
        EXPECT_EQ(cell->toolTip(), GridCells::refusalText(QStringLiteral("消费次数"), 99'999));
        ui::key(Qt::Key_Return);
        EXPECT_EQ(ui::focused(), view(grid));   // Enter ended the cell, it opened nothing
        ui::key(Qt::Key_Tab);
        // Tab leads to the remark box, which ends up in posbf.dsc.
        ui::type(QStringLiteral("护理"));
        ui::key(Qt::Key_Return);   // to "保    存"
        EXPECT_EQ(ui::focused(), ui::find(d, QStringLiteral("btn_save")));
        ui::key(Qt::Key_Return);
        // Recorded here because the dialog's result is only visible inside the callback.
        saved = !d->isVisible();
    });
    c.press(Qt::Key_F6);
    ASSERT_TRUE(saved);
    EXPECT_TRUE(f.prompter.texts().isEmpty()) << f.prompter.texts().join(u'|').toStdString();
    // 2 + 1 uses make xfnum 3.
    EXPECT_EQ(f.t.scalar(QStringLiteral("select xfnum||'/'||valid||'/'||dsc from posbf")).toString(), QStringLiteral("3/1/护理"));
    EXPECT_EQ(f.t.scalar(QStringLiteral("select group_concat(sno||':'||cast(qty as integer),' ') from (select * from posdt order by sno)"))
                  .toString(),
              QStringLiteral("1:2 2:1"));
    // The share entered on the grid's third row follows it to the second posted line.
    EXPECT_EQ(f.t.scalar(QStringLiteral("select sno||':'||tcamt from postc")).toString(), QStringLiteral("2:10.0"));
    // The counts fall from 5 to 3, stay at 2, and fall from 1 to 0.
    EXPECT_EQ(f.t.scalar(QStringLiteral("select group_concat(num,' ') from (select num from basvipjc order by uid)")).toString(),
              QStringLiteral("3.0 2.0 0.0"));
    // The sale takes trade number 1.
    EXPECT_EQ(TradeCounter::read(f.ctx.iniPath()), 1);
    // The counter is cleared for the next customer.
    EXPECT_TRUE(c.field("ed_vipno").isEmpty());
}

TEST(CounterCardsUi, NothingTickedIsRefusedAndCancellingKeepsTheNumber)
{
    UiFixture f;
    f.loginAsAdmin();
    const qlonglong vip = addMember(f.t, QStringLiteral("8001"), QStringLiteral("李四"));
    const qlonglong s1 = addProduct(f.t, {QStringLiteral("S01"), QStringLiteral("洗发护理")});
    f.t.exec(QStringLiteral("insert into basvipjc(vipid,pluid,num) values(%1,%2,5)").arg(vip).arg(s1));
    Counter c(f, QStringLiteral("8001"));
    ui::onModal([&](QWidget *d) {
        ui::find<QPushButton>(d, QStringLiteral("btn_save"))->click();
        // The refusal is a notice, and the dialog stays open.
        EXPECT_EQ(f.prompter.shown().back().kind, QStringLiteral("notice"));
        EXPECT_EQ(f.prompter.last(), QStringLiteral("请先选择所消费项目"));
        EXPECT_TRUE(d->isVisible());
        ui::key(Qt::Key_Escape);
    });
    c.press(Qt::Key_F6);
    EXPECT_EQ(f.t.count(QStringLiteral("posbf")), 0);
    // Cancelling posts nothing, uses no trade number and keeps the member on the counter.
    EXPECT_EQ(TradeCounter::read(f.ctx.iniPath()), 0);
    EXPECT_EQ(c.field("ed_vipno"), QStringLiteral("8001"));
}

TEST(CounterCardsUi, PointsExchangedAndTakenBackByKeys)
{
    UiFixture f;
    f.loginAsAdmin();
    // With clearing turned off, the member stays on the counter afterwards.
    f.settings.clearAfterSale = 0;
    // The member starts with 100 points. The good costs 30 points each and 5 are in stock, as the
    // numbers below bear out.
    addMember(f.t, QStringLiteral("8001"), QStringLiteral("李四"), "0", 100);
    addGood(f.t, QStringLiteral("D01"), QStringLiteral("积分水杯"), 5, 30);
    // Sets the good's search code so the typed search finds it.
    f.t.exec(QStringLiteral("update b04 set pyjm='JFSB'"));
    Counter c(f, QStringLiteral("8001"));
    bool back = false;
    ui::onModal([&](QWidget *d) {
        ASSERT_EQ(d->objectName(), QStringLiteral("frm_jfdh"));
        EXPECT_EQ(ui::find<QLineEdit>(d, QStringLiteral("ed_hyjf"))->text(), QStringLiteral("100.00"));
        ui::onModal([&](QWidget *add) {
            ASSERT_EQ(add->objectName(), QStringLiteral("frm_vipdhadd"));
            EXPECT_EQ(ui::focused(), ui::find(add, QStringLiteral("ed_search")));
            ui::type(QStringLiteral("sb"));
            ui::key(Qt::Key_Return);   // to the items
            ui::key(Qt::Key_Return);   // to the quantity
            EXPECT_EQ(ui::focused(), ui::find(add, QStringLiteral("ed_qty")));
            ui::type(QStringLiteral("3"));
            // Three at 30 points take 100 to 10.
            ui::key(Qt::Key_Return);   // exchanged
            EXPECT_EQ(ui::find<DataGrid>(add, QStringLiteral("cg_ydhsp"))->rowCount(), 1);
            EXPECT_EQ(ui::find<QLineEdit>(d, QStringLiteral("ed_hyjf"))->text(), QStringLiteral("10.00"));
            ui::key(Qt::Key_Return);
            // A fourth needs 30 of the 10 left, so it is refused.
            ui::key(Qt::Key_Return);   // a fourth one
            EXPECT_EQ(f.prompter.last(), QStringLiteral("兑换积分不能大于剩余积分"));
            ui::key(Qt::Key_Escape);
        });
        ui::key(Qt::Key_Return);   // "添    加"
        ui::activate(d);
        auto *list = ui::find<DataGrid>(d, QStringLiteral("cg_vipdh"));
        ASSERT_EQ(list->rowCount(), 1);
        EXPECT_EQ(list->cellText(0, QStringLiteral("SYJF")), QStringLiteral("10.00"));
        ui::find(d, QStringLiteral("btn_delete"))->setFocus();
        // Taking the exchange back restores the 100 points.
        ui::key(Qt::Key_Return);   // taken back
        EXPECT_EQ(list->rowCount(), 0);
        EXPECT_EQ(ui::find<QLineEdit>(d, QStringLiteral("ed_hyjf"))->text(), QStringLiteral("100.00"));
        ui::find(d, QStringLiteral("btn_back"))->setFocus();
        ui::key(Qt::Key_Return);
        back = !d->isVisible();
    });
    c.press(Qt::Key_F7);
    ASSERT_TRUE(back);
    // Nothing stays stored: no use rows, 100 points and a stock of 5.
    EXPECT_EQ(f.t.count(QStringLiteral("basvipuse")), 0);
    EXPECT_DOUBLE_EQ(f.t.scalar(QStringLiteral("select hyjf from basvip")).toDouble(), 100);
    EXPECT_DOUBLE_EQ(f.t.scalar(QStringLiteral("select kcqty from b04")).toDouble(), 5);
    // The member stays on the counter with the points as stored.
    EXPECT_EQ(c.field("ed_vipno"), QStringLiteral("8001"));
    EXPECT_EQ(c.tab->pointsLabel()->text(), QStringLiteral("100.00"));
}

TEST(CounterCardsUi, AParkedSaleIsFetchedAndPaidUnderItsNumberAndDate)
{
    UiFixture f;
    f.loginAsAdmin();
    f.settings.clearAfterSale = 0;
    // The stored value of 500 reads back as knamt 5000000.
    addMember(f.t, QStringLiteral("8001"), QStringLiteral("李四"), "500");
    addProduct(f.t, {QStringLiteral("G01"), QStringLiteral("洗发水"), QStringLiteral("日化"), "25", 10});
    Counter c(f, QStringLiteral("8001"));
    QString number;
    ui::onModal([&](QWidget *d) {
        auto *park = ui::find<QPushButton>(d, QStringLiteral("gdvip"));
        EXPECT_TRUE(park->isEnabled());
        ui::type(QStringLiteral("G01"));
        // The typed code and F6 leave one cart row, as the fetched sale shows.
        ui::key(Qt::Key_F6);
        number = ui::find<QLineEdit>(d, QStringLiteral("cx_sno"))->text();
        ui::find<QLineEdit>(d, QStringLiteral("ed_remark"))->setFocus();
        ui::type(QStringLiteral("等朋友"));
        ui::key(Qt::Key_Return);   // to "挂单(F3)"
        EXPECT_EQ(ui::focused(), park);
        // Parking closes the sale window.
        ui::key(Qt::Key_Return);
        EXPECT_FALSE(d->isVisible());
    });
    c.press(Qt::Key_F5);
    // valid 0 marks the sale as parked under the shown number.
    EXPECT_EQ(f.t.scalar(QStringLiteral("select valid||'/'||uid||'/'||dsc from posbf")).toString(),
              QStringLiteral("0/%1/等朋友").arg(number));
    const QString parkedAt = f.t.scalar(QStringLiteral("select docdat from posbf")).toString();
    EXPECT_EQ(TradeCounter::read(f.ctx.iniPath()), 1);
    // Parking charges nothing. The card keeps 5000000, the use count stays 0 and the stock stays
    // 10.
    EXPECT_EQ(f.t.scalar(QStringLiteral("select ljnum||'/'||knamt from basvip")).toString(), QStringLiteral("0/5000000"));
    EXPECT_DOUBLE_EQ(f.t.scalar(QStringLiteral("select kcqty from b05")).toDouble(), 10);

    bool paid = false;
    ui::onModal([&](QWidget *list) {
        ASSERT_EQ(list->objectName(), QStringLiteral("frm_qd"));
        EXPECT_EQ(ui::find<DataGrid>(list, QStringLiteral("cg_qd"))->rowCount(), 1);
        // Registered before the Return that fetches the order, so the sale window opens inside it.
        ui::onModal([&](QWidget *d) {
            ASSERT_EQ(d->objectName(), QStringLiteral("frm_sal"));
            EXPECT_EQ(ui::find<QLineEdit>(d, QStringLiteral("cx_sno"))->text(), number);
            // The window shows the stored date to the second, its first 19 characters.
            EXPECT_EQ(ui::find<QLineEdit>(d, QStringLiteral("cx_dat"))->text(), parkedAt.left(19));
            EXPECT_EQ(ui::find<QLineEdit>(d, QStringLiteral("ed_remark"))->text(), QStringLiteral("等朋友"));
            EXPECT_FALSE(ui::find(d, QStringLiteral("gdvip"))->isEnabled());
            EXPECT_EQ(static_cast<SaleDialog *>(d)->cartGrid()->rowCount(), 1);
            // 500 − 25 = 475, which is stored as 4750000, and vipamt is 250000.
            ui::key(Qt::Key_F4);   // stored value covers it
            paid = !d->isVisible();
        });
        ui::key(Qt::Key_Return);   // "取    单" on the order
    });
    c.press(Qt::Key_F8);
    ASSERT_TRUE(paid);
    // The parked row is completed in place, keeping its number and date, so the count stays 1 and
    // no new trade number is used.
    EXPECT_EQ(f.t.count(QStringLiteral("posbf")), 1);
    EXPECT_EQ(f.t.scalar(QStringLiteral("select valid||'/'||uid||'/'||docdat||'/'||vipamt from posbf")).toString(),
              QStringLiteral("1/%1/%2/250000").arg(number, parkedAt));
    EXPECT_EQ(TradeCounter::read(f.ctx.iniPath()), 1);
    EXPECT_EQ(f.t.scalar(QStringLiteral("select ljnum||'/'||knamt from basvip")).toString(), QStringLiteral("1/4750000"));
    EXPECT_DOUBLE_EQ(f.t.scalar(QStringLiteral("select kcqty from b05")).toDouble(), 9);
    // The counter shows the balance the payment left; nothing is pending any more.
    EXPECT_EQ(c.field("ed_knamt"), QStringLiteral("475.00"));
    // Cleared so that only the next press's prompt is checked.
    f.prompter.clear();
    c.press(Qt::Key_F8);
    EXPECT_EQ(f.prompter.texts(), QStringList{QStringLiteral("该会员目前没有挂单")});
}
