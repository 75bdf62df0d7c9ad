/*
 * UI tests that drive the checkout counter's return, reprint and account-history flows by
 * keystrokes against a seeded database. ReturnCounter seeds one product, a member sale paid partly
 * by card and partly in cash, and a walk-in cash sale. Its helpers open the counter tab, put the
 * member on it and fill the frm_th return dialog. Each test registers a ui::onModal handler before
 * pressing the key that opens the dialog. Results are read back from the database, the prompter's
 * last message and the printer file.
 */
#include "ShopRows.h"
#include "UiTestKit.h"
#include "checkout/CounterTab.h"
#include "members/MembersTab.h"
#include "common/DataGrid.h"
#include "shell/MainWindow.h"
#include "shell/Workspace.h"

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QSpinBox>

using ShopRows::yuan;

namespace {

// A member who paid 60 from the card and 40 in cash for ten bottles, and a walk-in's cash sale;
// the receipt printer writes into the test's folder.
struct ReturnCounter
{
    explicit ReturnCounter(UiFixture &f) : f(f)
    {
        // Empties the printer file so later reads see only receipts printed by this test.
        writeFile(f.settings.lpt1, {});
        goods = ShopRows::product(f.t, QStringLiteral("G01"), QStringLiteral("洗发水"), QStringLiteral("日用"), yuan("10"), {}, 0);
        f.t.exec(QStringLiteral("update b05 set viprat=10"));
        vip = ShopRows::member(f.t, {QStringLiteral("8001"), QStringLiteral("李丽"), QStringLiteral("普通会员"),
                                     QStringLiteral("普通"), {}, yuan("100"), 1, 10});
        ShopRows::sale(f.t, {QStringLiteral("202612100007"), QStringLiteral("2026-12-10 11:20:30.000"), vip, yuan("40"), yuan("60")});
        ShopRows::line(f.t, {QStringLiteral("202612100007"), goods, 1, yuan("10"), 1, 10, yuan("10"), yuan("100")});
        // Runs before the walk-in sale exists, so only the member's sale carries the 10 points.
        f.t.exec(QStringLiteral("update posbf set jf=10"));
        ShopRows::sale(f.t, {QStringLiteral("202612100008"), QStringLiteral("2026-12-10 11:25:00.000"), -1, yuan("20")});
        ShopRows::line(f.t, {QStringLiteral("202612100008"), goods, 1, yuan("10"), 1, 2, yuan("10"), yuan("20")});
    }
    CounterTab *open(MainWindow &window)
    {
        ui::activate(&window);
        return static_cast<CounterTab *>(window.workspace()->tabContent(WorkspaceTabId::Counter));
    }
    void putMemberOnCounter(CounterTab *counter)
    {
        counter->searchBox()->setFocus();
        ui::type(QStringLiteral("8001"));
        ui::key(Qt::Key_Return);
    }
    // In frm_th: the units of the first line (or the whole sale), the reason, then 确    定.
    void returnUnits(QWidget *dialog, int units, bool whole)
    {
        // Focus starts on the units box. In whole-sale mode nothing is typed and Space ticks
        // cx_zdth instead. Focus then moves through the reason to btn_ok, where the caller presses
        // Return.
        EXPECT_EQ(dialog->objectName(), QStringLiteral("frm_th"));
        EXPECT_EQ(ui::focused(), ui::find(dialog, QStringLiteral("cx_thsl1")));
        if (!whole)
            ui::type(QString::number(units));
        ui::key(Qt::Key_Return);
        EXPECT_EQ(ui::focused(), ui::find(dialog, QStringLiteral("cx_zdth")));
        if (whole)
            ui::key(Qt::Key_Space);
        ui::key(Qt::Key_Return);
        ui::type(QStringLiteral("质量问题"));
        ui::key(Qt::Key_Return);
        EXPECT_EQ(ui::focused(), ui::find(dialog, QStringLiteral("btn_ok")));
    }
    QString member() const
    {
        // Joins balance, cumulated amount, purchase count and points into one string so a single
        // comparison checks all four. Amounts are stored in ten-thousandths, so 300000 reads as
        // 30.00.
        return f.t.scalar(QStringLiteral("select knamt||'/'||ljamt||'/'||ljnum||'/'||hyjf from basvip where vipid=%1").arg(vip)).toString();
    }
    UiFixture &f;
    qlonglong goods = 0;
    qlonglong vip = 0;
};

}

// A cashier without the drawer's right returns three bottles, then the rest, by keys; a
// manager's number and password approve each return; the card, totals and points end where they
// were before the sale and each return receipt reaches the printer.
TEST(ReturnFlow, PartThenRestOfACombinedMemberSaleByKeys)
{
    UiFixture f;
    // The group holds only these two rights, so every return here needs a manager's approval.
    f.loginWithRights({QStringLiteral("会员消费"), QStringLiteral("增加消费")});
    ReturnCounter shop(f);
    MainWindow window(f.ctx, f.keys);
    CounterTab *counter = shop.open(window);
    shop.putMemberOnCounter(counter);
    ASSERT_TRUE(counter->salesGrid()->hasCurrent());

    // A wrong password must show 授权失败 and keep frm_thsq open. The right one leads to frm_thfk,
    // whose refund field is checked. refundField and expected are copied into the nested lambdas
    // because those run later.
    const auto approveAndRefund = [&](QWidget *th, const QString &refundField, const QString &expected) {
        ui::onModal([&, refundField, expected](QWidget *sq) {
            EXPECT_EQ(sq->objectName(), QStringLiteral("frm_thsq"));
            ui::type(QStringLiteral("administrator"));
            ui::key(Qt::Key_Return);
            ui::type(QStringLiteral("wrong"));
            ui::key(Qt::Key_Return);
            EXPECT_EQ(f.prompter.last(), QStringLiteral("授权失败"));
            EXPECT_TRUE(sq->isVisible());
            // Registered before the correct password is entered, so it is in place when the refund
            // dialog appears.
            ui::onModal(QStringLiteral("frm_thfk"), [&, refundField, expected](QWidget *fk) {
                EXPECT_EQ(fk->objectName(), QStringLiteral("frm_thfk"));
                EXPECT_EQ(ui::find<QLineEdit>(fk, refundField)->text(), expected);
                ui::key(Qt::Key_Return);
            });
            // Puts focus back on the user number so the second attempt starts from the first
            // field.
            ui::find<QLineEdit>(sq, QStringLiteral("cx_userno"))->setFocus();
            ui::type(QStringLiteral("administrator"));
            ui::key(Qt::Key_Return);
            ui::type(TestAdminPassword);
            ui::key(Qt::Key_Return);
        });
        // Return on btn_ok, where returnUnits left focus, starts the approval chain.
        ui::key(Qt::Key_Return);
        EXPECT_FALSE(th->isVisible());
    };

    ui::onModal([&](QWidget *th) {
        shop.returnUnits(th, 3, false);
        // 3 units at 10 each give 30.00.
        EXPECT_EQ(ui::find<QLabel>(th, QStringLiteral("cx_thje"))->text(), QStringLiteral("30.00"));
        // The 30 fits within the 60 paid by card, so all of it goes back to the card field.
        approveAndRefund(th, QStringLiteral("cx_tczk"), QStringLiteral("30.00"));
    });
    ui::key(Qt::Key_F9);
    // The card is back to 30.00, the cumulated amount drops from 100 to 70, one purchase is still
    // counted, and points drop from 10 to 7.
    EXPECT_EQ(shop.member(), QStringLiteral("300000/700000/1/7.0"));
    // The return is on top of the member's sales, and the panel shows the card as it is now.
    EXPECT_EQ(counter->salesGrid()->value(0, QStringLiteral("DSC")).toString(),
              QStringLiteral("退货【原单202612100007】质量问题（授权：系统管理员）"));
    EXPECT_EQ(ui::find<QLineEdit>(counter, QStringLiteral("ed_knamt"))->text(), QStringLiteral("30.00"));
    const QByteArray first = readFile(f.printerFile());
    // The receipt line shows the three returned units and -30.
    EXPECT_TRUE(first.contains("     G01  -3    10   1     -30\r\n"));

    // The original sale again, now second on the grid.
    counter->salesGrid()->setCurrentRow(1);
    ui::activate(&window);
    ui::onModal([&](QWidget *th) {
        // 10 bought minus 3 already returned leaves 7 returnable.
        EXPECT_EQ(ui::find<QSpinBox>(th, QStringLiteral("cx_thsl1"))->maximum(), 7);
        shop.returnUnits(th, 0, true);
        EXPECT_EQ(ui::find<QLabel>(th, QStringLiteral("cx_thje"))->text(), QStringLiteral("70.00"));
        // Of the 70, 30 is what remains of the card part, so the cash refund is the other 40.00.
        approveAndRefund(th, QStringLiteral("cx_txj"), QStringLiteral("40.00"));
    });
    ui::key(Qt::Key_F9);
    // The full 60 is back on the card, and the cumulated amount, count and points are all zero.
    EXPECT_EQ(shop.member(), QStringLiteral("600000/0/0/0.0"));
    // The sale and both returns cancel out in both cash and card.
    EXPECT_EQ(f.t.scalar(QStringLiteral("select sum(xjamt)||'/'||sum(vipamt) from posbf where vipid=%1").arg(shop.vip)).toString(),
              QStringLiteral("0/0"));
    // The second receipt is about as long as the first, so the file roughly doubles; 20 bytes of
    // slack absorb small differences.
    EXPECT_GT(readFile(f.printerFile()).size(), 2 * first.size() - 20);
}

TEST(ReturnFlow, AWalkInSaleIsPickedByItsNumberAndRefusalsAreTold)
{
    UiFixture f;
    f.loginAsAdmin();
    ReturnCounter shop(f);
    MainWindow window(f.ctx, f.keys);
    shop.open(window);
    const auto pick = [&](const QString &number) {
        ui::onModal([&, number](QWidget *xsxz) {
            EXPECT_EQ(xsxz->objectName(), QStringLiteral("frm_xsxz"));
            EXPECT_EQ(ui::focused(), ui::find(xsxz, QStringLiteral("cx_uid")));
            ui::type(number);
            ui::key(Qt::Key_Return);
        });
    };
    // No member is on the counter, so F9 asks for a sale number; this one was never seeded.
    pick(QStringLiteral("209901010001"));
    ui::key(Qt::Key_F9);
    EXPECT_EQ(f.prompter.last(), QStringLiteral("交易序号不存在"));

    ui::activate(&window);
    pick(QStringLiteral("202612100008"));
    ui::onModal([&](QWidget *th) {
        // The walk-in sale has no member, so its header reads 散客.
        EXPECT_EQ(ui::find<QLabel>(th, QStringLiteral("lbl_head3"))->text(), QStringLiteral("散客"));
        // The fields are left empty, so the last Return on btn_ok is refused.
        ui::key(Qt::Key_Return);   // no units typed
        ui::key(Qt::Key_Return);
        ui::key(Qt::Key_Return);   // and no reason
        ui::key(Qt::Key_Return);
        EXPECT_EQ(f.prompter.last(), QStringLiteral("请录入退货数量"));
        static_cast<QDialog *>(th)->reject();
    });
    ui::key(Qt::Key_F9);
    // Only the two seeded sales remain; the refused return wrote nothing.
    EXPECT_EQ(f.t.count(QStringLiteral("posbf")), 2);
}

// 重印小票(F10): the selected sale once more, marked, in its cashier's name and time, one copy
// and no drawer; a pending order has no receipt.
TEST(ReturnFlow, ReprintOfTheSelectedSale)
{
    UiFixture f;
    f.loginAsAdmin();
    // Drawer and two copies are switched on so the test can show that the reprint ignores both.
    f.settings.openDrawer = 1;
    f.settings.receiptCopies = 2;
    ReturnCounter shop(f);
    // Dated after the seeded sales, so it tops the member's grid and is current at first.
    ShopRows::Sale pending{QStringLiteral("202612100009"), QStringLiteral("2026-12-11 09:00:00.000"), shop.vip};
    pending.paid = false;
    ShopRows::sale(f.t, pending);
    MainWindow window(f.ctx, f.keys);
    CounterTab *counter = shop.open(window);
    shop.putMemberOnCounter(counter);
    ASSERT_EQ(counter->salesGrid()->currentValue(QStringLiteral("UID")).toString(), QStringLiteral("202612100009"));
    ui::key(Qt::Key_F10);
    EXPECT_EQ(f.prompter.last(), QStringLiteral("该单没有小票"));
    EXPECT_TRUE(readFile(f.printerFile()).isEmpty());

    // Row 1 is the paid member sale 202612100007.
    counter->salesGrid()->setCurrentRow(1);
    ui::activate(&window);
    // Cleared so the check below proves the reprint produced no message at all.
    f.prompter.clear();
    ui::key(Qt::Key_F10);
    EXPECT_TRUE(f.prompter.texts().isEmpty()) << f.prompter.texts().join(u'|').toStdString();
    const QByteArray printed = readFile(f.printerFile());
    // "******** 重印 ********" once: one copy.
    const QByteArray mark = QByteArray("******** ") + "\xD6\xD8\xD3\xA1" + " ********\r\n";
    EXPECT_EQ(printed.count(mark), 1);
    // The receipt keeps the original sale's time.
    EXPECT_TRUE(printed.contains(":2026-12-10 11:20:30\r\n"));
    // ESC p, the ESC/POS drawer-kick command, must be absent.
    EXPECT_FALSE(printed.contains("\x1B\x70"));
    // The two seeded sales plus the pending one.
    EXPECT_EQ(f.t.count(QStringLiteral("posbf")), 3);   // nothing new is written
}

// 账户明细(F11): the member on the counter, newest first, the newest balance the card's; the
// key does nothing without the right to read members' movements.
TEST(ReturnFlow, AccountHistoryByF11)
{
    for (const bool allowed : {true, false}) {
        SCOPED_TRACE(allowed);
        UiFixture f;
        QStringList rights{QStringLiteral("会员消费"), QStringLiteral("增加消费")};
        if (allowed)
            rights << QStringLiteral("会员消费流水");
        f.loginWithRights(rights);
        ReturnCounter shop(f);
        // 123400 in ten-thousandths is a 12.34 balance.
        f.t.exec(QStringLiteral("update basvip set knamt=123400"));
        MainWindow window(f.ctx, f.keys);
        CounterTab *counter = shop.open(window);
        shop.putMemberOnCounter(counter);
        // Without the right no handler is registered, so opened stays false unless a dialog
        // actually appears.
        bool opened = false;
        if (allowed) {
            ui::onModal([&](QWidget *d) {
                opened = true;
                EXPECT_EQ(d->objectName(), QStringLiteral("frm_vipmx"));
                auto *grid = ui::find<DataGrid>(d, QStringLiteral("cg_vipmx"));
                ASSERT_EQ(grid->rowCount(), 2);
                EXPECT_EQ(grid->cellText(0, QStringLiteral("KIND")), QStringLiteral("消费"));
                // The newest balance equals the card's current 12.34.
                EXPECT_EQ(grid->cellText(0, QStringLiteral("BAMT")), QStringLiteral("12.34"));
                EXPECT_EQ(grid->cellText(1, QStringLiteral("KIND")), QStringLiteral("期初"));
                // The opening row is 12.34 plus the 60 paid by card, that is 72.34.
                EXPECT_EQ(grid->cellText(1, QStringLiteral("BAMT")), QStringLiteral("72.34"));
                ui::key(Qt::Key_Escape);
            });
        }
        ui::key(Qt::Key_F11);
        EXPECT_EQ(opened, allowed);
    }
}

// 账户明细 on the member page: the selected member's history; the button is off without the
// right to read members' movements.
TEST(ReturnFlow, AccountHistoryFromTheMemberPage)
{
    for (const bool allowed : {true, false}) {
        SCOPED_TRACE(allowed);
        UiFixture f;
        QStringList rights{QStringLiteral("会员管理")};
        if (allowed)
            rights << QStringLiteral("会员消费流水");
        f.loginWithRights(rights);
        ReturnCounter shop(f);
        MainWindow window(f.ctx, f.keys);
        ui::activate(&window);
        // Button 1 opens the members page.
        window.toolButton(1)->click();
        auto *tab = static_cast<MembersTab *>(window.workspace()->tabContent(WorkspaceTabId::Members));
        // Fills the grid so row 0 can become current.
        tab->query();
        ASSERT_TRUE(tab->grid()->setCurrentRow(0));
        auto *button = ui::find<QPushButton>(tab, QStringLiteral("btn_vipmx"));
        EXPECT_EQ(button->isEnabled(), allowed);
        if (!allowed)
            continue;
        bool opened = false;
        ui::onModal([&](QWidget *d) {
            opened = true;
            EXPECT_EQ(d->objectName(), QStringLiteral("frm_vipmx"));
            // The newest movement refers to the seeded member sale.
            EXPECT_EQ(ui::find<DataGrid>(d, QStringLiteral("cg_vipmx"))->cellText(0, QStringLiteral("REF")),
                      QStringLiteral("202612100007"));
            ui::key(Qt::Key_Escape);
        });
        button->setFocus();
        // Space presses the focused button, as a keyboard user would.
        ui::key(Qt::Key_Space);
        EXPECT_TRUE(opened);
    }
}

// Points the member has spent meanwhile: the return asks first; 否 writes nothing, 是 lets the
// points go below zero.
TEST(ReturnFlow, PointsBelowZeroOnlyAfterYes)
{
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes);
        UiFixture f;
        f.loginAsAdmin();
        ReturnCounter shop(f);
        // Only 1 point is left, so taking back 3 leaves -2.
        f.t.exec(QStringLiteral("update basvip set hyjf=1"));
        MainWindow window(f.ctx, f.keys);
        CounterTab *counter = shop.open(window);
        shop.putMemberOnCounter(counter);
        // Set before the return so the points question gets this answer.
        f.prompter.answerQuestion(yes);
        ui::onModal([&](QWidget *th) {
            shop.returnUnits(th, 3, false);
            ui::onModal(QStringLiteral("frm_thfk"), [](QWidget *) { ui::key(Qt::Key_Return); });
            // Return on btn_ok starts the return, which asks about the points before writing
            // anything.
            ui::key(Qt::Key_Return);
            EXPECT_EQ(f.prompter.last(), QStringLiteral("会员积分不足，退货后积分为-2，是否继续？"));
            EXPECT_EQ(th->isVisible(), !yes);
            if (th->isVisible())
                static_cast<QDialog *>(th)->reject();
        });
        ui::key(Qt::Key_F9);
        // The prepared answer must have been used.
        f.prompter.expectAllUsed();
        // Only Yes writes the return row.
        EXPECT_EQ(f.t.count(QStringLiteral("posbf")), yes ? 3 : 2);
        EXPECT_EQ(f.t.scalar(QStringLiteral("select hyjf from basvip")).toDouble(), yes ? -2 : 1);
    }
}
