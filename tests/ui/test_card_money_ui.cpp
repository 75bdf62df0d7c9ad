/*
 * Drives the member page's card money dialogs with keys and clicks, the way an operator would,
 * against a UiFixture database. Each test seeds members, opens the page through MemberPage, and
 * registers a ui::onModal handler before the function key that opens the dialog. The handler types
 * into the dialog and checks the focus path, the prompts and the validator tooltips. After the key
 * returns, the test checks the stored balances, the rows written and the receipt file against its
 * byte fixture. Dialogs opened behind a password dialog are handled by a second handler registered
 * inside the first.
 */
#include "CardFixtures.h"
#include "UiTestKit.h"
#include "common/DataGrid.h"
#include "common/LookupCombo.h"
#include "common/MemberBox.h"
#include "members/MemberFilterPanel.h"
#include "members/MembersTab.h"
#include "security/PasswordHash.h"
#include "shell/MainWindow.h"
#include "shell/Workspace.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QDateTime>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>

using namespace cards;

namespace {

// The member page with the list queried and the first member selected.
struct MemberPage
{
    // Order matters: the window is activated, toolButton(1) is clicked, and only then is the
    // Members tab taken from the workspace and queried. The static_cast takes that tab's content
    // to be a MembersTab.
    explicit MemberPage(UiFixture &f) : f(f), window(f.ctx, f.keys)
    {
        // Activated first so the tool button click and the query run in a window that holds the
        // focus.
        ui::activate(&window);
        window.toolButton(1)->click();
        tab = static_cast<MembersTab *>(window.workspace()->tabContent(WorkspaceTabId::Members));
        tab->filters()->queryButton()->click();
    }
    void press(int key)
    {
        // Re-activating and focusing the workspace sends the function key to the workspace
        // shortcuts, not to a field or closed dialog that kept the focus. The dialog the key opens
        // is driven by the handler registered before press.
        ui::activate(&window);
        window.workspace()->setFocus();
        ui::key(key);
    }
    // Held by reference, so the fixture must outlive the page.
    UiFixture &f;
    MainWindow window;
    MembersTab *tab;
};

// A receipt kept in the data folder (printing off) against its fixture, byte for byte.
void expectReceipt(const QString &file, const char *fixture)
{
    // The kept receipt and the fixture under VIPPOS_FIXTURES are compared as whole byte contents,
    // so any change in layout, heading or time breaks the match.
    EXPECT_EQ(readFile(file), readFile(QStringLiteral(VIPPOS_FIXTURES "/") + QString::fromLatin1(fixture)));
}

// Picks an offer of a member box by keys on its list.
void pickOffer(MemberBox *box, int downs)
{
    QAbstractItemView *popup = box->completer()->popup();
    // Waits up to 2000 ms for the offer list to show after typing, and fails the test if it never
    // shows.
    ASSERT_TRUE(ui::waitUntil([&] { return popup->isVisible(); }, 2000));
    // Each Down moves the highlight one offer, and Return then takes the highlighted offer.
    for (int i = 0; i < downs; ++i)
        QTest::keyClick(popup, Qt::Key_Down);
    QTest::keyClick(popup, Qt::Key_Return);
    // Lets the queued events of the choice run, such as the prompt for a refused card, before the
    // caller checks.
    ui::settle();
    // The offscreen platform does not hand the focus back when the list closes.
    ui::activate(box->window());
}

// The frame of the fixtures: heading, footer, cashier; files kept instead of printed.
void receiptFrame(UiFixture &f)
{
    // Heading, footer and cashier are fixed because they are printed into the receipt bytes.
    f.settings.shopHeading = QStringLiteral("美发店");
    f.settings.footer1 = QStringLiteral("谢谢惠顾");
    f.settings.receiptsEnabled = 0;
    f.session.CurUserName = QStringLiteral("张三");
    // A fixed clock keeps the receipt's time stamp equal to the one in the fixture on every run.
    f.ctx.now = [] { return QDateTime(QDate(2026, 12, 12), QTime(9, 30, 5)); };
}

}

// A member on the 金卡 scheme (ratio 1.5) with 20.00 is recharged by F5; 100 paid credits 150.00,
// written to the card, the list and cz.txt.
TEST(CardMoneyUi, RechargeByKeysToTheReceiptFile)
{
    UiFixture f;
    f.loginAsAdmin();
    receiptFrame(f);
    addScheme(f.t, QStringLiteral("金卡"), 1.5);
    const qlonglong vip = addMember(f.t, QStringLiteral("8001"), QStringLiteral("李四"), "20", 0, QStringLiteral("金卡"));
    MemberPage p(f);
    bool done = false;
    ui::onModal([&](QWidget *d) {
        ASSERT_EQ(d->objectName(), QStringLiteral("frm_vipadd"));
        EXPECT_EQ(d->windowTitle(), QStringLiteral("会员续费"));
        // The rule field shows the scheme's ratio in its text.
        EXPECT_EQ(ui::find<QLineEdit>(d, QStringLiteral("ed_yhfs"))->text(), QStringLiteral("实际款=所付存款 * 1.5"));
        EXPECT_EQ(ui::find<QLineEdit>(d, QStringLiteral("ed_knamt"))->text(), QStringLiteral("20.00"));
        auto *paid = ui::find<QLineEdit>(d, QStringLiteral("ed_jfamt"));
        // The dialog opens with the focus on the paid amount.
        EXPECT_EQ(ui::focused(), paid);
        // What is no amount, or more than a shop takes, is refused as it is typed, with the rule.
        paid->clear();
        // The leading x is refused as no amount, then digits are taken until the limit stops them.
        ui::type(QStringLiteral("x1000000000"));
        EXPECT_EQ(paid->text(), QStringLiteral("10000000"));   // the ninth digit would pass the limit
        EXPECT_EQ(paid->toolTip(), QStringLiteral("请录入数字（最多4位小数，绝对值不超过99999999.99）"));
        paid->clear();
        ui::type(QStringLiteral("100"));
        // "充值金额" follows what is typed.
        EXPECT_EQ(ui::find<QLineEdit>(d, QStringLiteral("ed_czamt"))->text(), QStringLiteral("150.00"));
        ui::key(Qt::Key_Return);   // to "充    值"
        EXPECT_EQ(ui::focused(), ui::find(d, QStringLiteral("btn_ok")));
        ui::key(Qt::Key_Return);
        // True only when Return on the focused 充值 button closed the dialog.
        done = !d->isVisible();
    });
    p.press(Qt::Key_F5);
    ASSERT_TRUE(done);
    EXPECT_EQ(f.prompter.texts(), QStringList{QStringLiteral("充值成功")});
    // 20.00 + 100 × 1.5 = 170.00, stored as the integer 1700000, four decimal places, just as
    // 20.00 is stored as 200000 below.
    EXPECT_EQ(f.t.scalar(QStringLiteral("select knamt from basvip where vipid=%1").arg(vip)).toLongLong(), 1700000);
    // The receipt is kept as cz.txt in the data folder because printing is off.
    expectReceipt(f.t.path(QStringLiteral("cz.txt")), "cz_file.bin");
    // The list shows the new balance with the member still selected.
    EXPECT_EQ(p.tab->grid()->currentValue(QStringLiteral("VIPID")).toLongLong(), vip);
    // Row 0 is the only member, so its cell carries the refreshed balance.
    EXPECT_EQ(p.tab->grid()->cellText(0, QStringLiteral("KNAMT")), QStringLiteral("170.00"));
}

namespace {

// One refused recharge: name becomes the instance name, ratio is the scheme's ratio, and
// writeFails makes the insert into basvipadup fail.
struct RefusedRecharge
{
    const char *name;
    double ratio;
    bool writeFails;
};

class RechargeRefused : public ::testing::TestWithParam<RefusedRecharge>
{
};

}

// A recharge refused for either cause shows the reason, leaves the dialog open to retry, and
// writes neither a row, a balance nor a receipt.
TEST_P(RechargeRefused, SaysWhyKeepsTheDialogAndWritesNothing)
{
    const RefusedRecharge &c = GetParam();
    UiFixture f;
    f.loginAsAdmin();
    addScheme(f.t, QStringLiteral("方案"), c.ratio);
    addMember(f.t, QStringLiteral("8001"), QStringLiteral("李四"), "20", 0, QStringLiteral("方案"));
    // Only the insert into basvipadup fails, so the zero_ratio case reaches the ratio check with
    // writes working.
    if (c.writeFails)
        failWrites(f.t, QStringLiteral("insert"), QStringLiteral("basvipadup"));
    MemberPage p(f);
    ui::onModal([&](QWidget *d) {
        // Typed into the paid amount, which holds the focus when the dialog opens.
        ui::type(QStringLiteral("100"));
        ui::find<QPushButton>(d, QStringLiteral("btn_ok"))->click();
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(f.prompter.last(), c.writeFails ? QStringLiteral("错误原因：磁盘已满")
                                                  : MemberService::unusableRatioText(QStringLiteral("方案")));
        EXPECT_TRUE(ui::find<QPushButton>(d, QStringLiteral("btn_ok"))->isEnabled());
        // Cancel closes the dialog so the F5 press can return.
        ui::find<QPushButton>(d, QStringLiteral("btn_cancel"))->click();
    });
    p.press(Qt::Key_F5);
    EXPECT_EQ(f.t.count(QStringLiteral("basvipadup")), 0);
    // 200000 is the unchanged 20.00.
    EXPECT_EQ(f.t.scalar(QStringLiteral("select knamt from basvip")).toLongLong(), 200000);
    EXPECT_FALSE(QFile::exists(f.t.path(QStringLiteral("cz.txt"))));
}

INSTANTIATE_TEST_SUITE_P(CardMoneyUi, RechargeRefused,
                         ::testing::Values(RefusedRecharge{"zero_ratio", 0.0, false},
                                           RefusedRecharge{"failed_write", 1.5, true}),
                         [](const auto &info) { return std::string(info.param.name); });

// A transfer from A01 (80.00, password 123) to B02 (5.00) of 30.5 behind the password dialog,
// trying the wrong password, no card and the same card first.
TEST(CardMoneyUi, TransferBehindThePasswordToACardChosenFromTheOffers)
{
    UiFixture f;
    f.loginAsAdmin();
    const qlonglong a = addMember(f.t, QStringLiteral("A01"), QStringLiteral("甲"), "80");
    const qlonglong b = addMember(f.t, QStringLiteral("B02"), QStringLiteral("乙"), "5");
    // Only the giving card gets a password, stored as PasswordHash::hash of "123".
    f.t.exec(QStringLiteral("update basvip set pwd='%1' where vipid=%2").arg(PasswordHash::hash(QStringLiteral("123"))).arg(a));
    MemberPage p(f);
    // The first member selected is A01, the card the transfer gives from.
    ASSERT_EQ(p.tab->grid()->currentValue(QStringLiteral("VIPID")).toLongLong(), a);
    bool transferred = false;
    ui::onModal([&](QWidget *pwd) {
        ASSERT_EQ(pwd->objectName(), QStringLiteral("frm_baspwd"));
        // A wrong password followed by Return twice reaches 确定, which refuses it and keeps the
        // password dialog open.
        ui::type(QStringLiteral("12"));
        ui::key(Qt::Key_Return);
        ui::key(Qt::Key_Return);   // "确    定"
        EXPECT_EQ(f.prompter.last(), QStringLiteral("密码错误，请重新录入！"));
        ASSERT_TRUE(pwd->isVisible());
        // Registered inside the password handler so it is in place before the right password opens
        // the transfer dialog.
        ui::onModal([&](QWidget *d) {
            ASSERT_EQ(d->objectName(), QStringLiteral("frm_vipzz"));
            auto *box = ui::find<MemberBox>(d, QStringLiteral("cx_zrvipno"));
            EXPECT_EQ(ui::focused(), box);
            // The amount starts as the giving card's whole balance.
            EXPECT_EQ(ui::find<QLineEdit>(d, QStringLiteral("ed_zramt"))->text(), QStringLiteral("80.00"));
            // Without a receiving card nothing moves.
            ui::find<QPushButton>(d, QStringLiteral("btn_ok"))->click();
            EXPECT_EQ(f.prompter.last(), QStringLiteral("请选择转入会员卡"));
            // The giving card itself is refused when chosen, and the choice emptied.
            box->setFocus();
            ui::type(QStringLiteral("A0"));
            // The only offer for "A0" is A01 itself.
            pickOffer(box, 1);
            EXPECT_EQ(f.prompter.last(), QStringLiteral("不允许做同一张卡的转换"));
            EXPECT_TRUE(box->text().isEmpty());
            EXPECT_EQ(ui::focused(), box);
            // The other card, from the offers of its prefix.
            ui::type(QStringLiteral("b"));
            EXPECT_EQ(box->offers()->rowCount(), 1);
            pickOffer(box, 1);
            EXPECT_EQ(ui::find<QLineEdit>(d, QStringLiteral("ed_in_vipname"))->text(), QStringLiteral("乙"));
            // Return leaves the card box for the radio buttons choosing all or part of the
            // balance.
            ui::key(Qt::Key_Return);   // on to the amount's choice
            EXPECT_EQ(ui::focused(), ui::find(d, QStringLiteral("rb_all")));
            ui::key(Qt::Key_Right);    // 部分金额 opens the amount
            EXPECT_TRUE(ui::find<QRadioButton>(d, QStringLiteral("rb_part"))->isChecked());
            EXPECT_EQ(ui::focused(), ui::find(d, QStringLiteral("ed_zramt")));
            ui::type(QStringLiteral("30.5"));
            ui::key(Qt::Key_Return);   // to "开始转账"
            EXPECT_EQ(ui::focused(), ui::find(d, QStringLiteral("btn_ok")));
            ui::key(Qt::Key_Return);
            transferred = !d->isVisible();
        });
        ui::type(QStringLiteral("123"));   // the wrong one stays selected
        ui::key(Qt::Key_Return);
        ui::key(Qt::Key_Return);
    });
    p.press(Qt::Key_F8);
    ASSERT_TRUE(transferred);
    EXPECT_EQ(f.prompter.last(), QStringLiteral("转账成功！"));
    // 80.00 − 30.50 = 49.50, stored as 495000.
    EXPECT_EQ(f.t.scalar(QStringLiteral("select knamt from basvip where vipid=%1").arg(a)).toLongLong(), 495000);
    // 5.00 + 30.50 = 35.50, stored as 355000.
    EXPECT_EQ(f.t.scalar(QStringLiteral("select knamt from basvip where vipid=%1").arg(b)).toLongLong(), 355000);
    EXPECT_EQ(f.t.count(QStringLiteral("basvipadup"), QStringLiteral("lrpsn='1'")), 2);
    // Row 0 is A01, so the list shows its balance after the transfer.
    EXPECT_EQ(p.tab->grid()->cellText(0, QStringLiteral("KNAMT")), QStringLiteral("49.50"));
}

// F7 replaces the card number of 8001 behind a password dialog, refusing a number already used by
// 9000, and sets a new password.
TEST(CardMoneyUi, CardReplacementBehindThePassword)
{
    UiFixture f;
    f.loginAsAdmin();
    const qlonglong vip = addMember(f.t, QStringLiteral("8001"), QStringLiteral("李四"), "20");
    addMember(f.t, QStringLiteral("9000"), QStringLiteral("王五"));
    MemberPage p(f);
    bool replaced = false;
    ui::onModal([&](QWidget *pwd) {
        // The replacement dialog handler is registered first because the dialog only opens once
        // the password dialog accepts.
        ui::onModal([&](QWidget *d) {
            ASSERT_EQ(d->objectName(), QStringLiteral("frm_basviphk"));
            EXPECT_EQ(ui::focused(), ui::find(d, QStringLiteral("ed_newvipno")));
            ui::type(QStringLiteral("9000"));
            ui::find<QPushButton>(d, QStringLiteral("btn_ok"))->click();
            EXPECT_EQ(f.prompter.last(), QStringLiteral("新卡号【9000】已存在"));
            EXPECT_EQ(ui::focused(), ui::find(d, QStringLiteral("ed_newvipno")));
            // The blanks around the number are dropped: the stored number is 8002.
            ui::type(QStringLiteral(" 8002 "));
            ui::key(Qt::Key_Return);
            ui::key(Qt::Key_Return);   // no old password
            // The new password is typed twice, then Return reaches 开始换卡.
            ui::type(QStringLiteral("5678"));
            ui::key(Qt::Key_Return);
            ui::type(QStringLiteral("5678"));
            ui::key(Qt::Key_Return);
            ui::key(Qt::Key_Return);   // "开始换卡"
            replaced = !d->isVisible();
        });
        ASSERT_EQ(pwd->objectName(), QStringLiteral("frm_baspwd"));
        // The member has no password, so Return twice on the empty box accepts it.
        ui::key(Qt::Key_Return);
        ui::key(Qt::Key_Return);
    });
    p.press(Qt::Key_F7);
    ASSERT_TRUE(replaced);
    EXPECT_EQ(f.prompter.last(), QStringLiteral("换卡成功！"));
    EXPECT_EQ(f.t.scalar(QStringLiteral("select vipno from basvip where vipid=%1").arg(vip)).toString(), QStringLiteral("8002"));
    // The stored password is checked through passwordMatches, not compared as text.
    EXPECT_TRUE(MemberService::passwordMatches(MemberService(f.t.db()).storedPassword(vip), QStringLiteral("5678")));
}

// F6 opens the count recharge dialog, two service lines are added by keys, a line is changed and a
// new one cancelled, and saving writes the lines, the points and jccz.txt.
TEST(CardMoneyUi, CountRechargeByKeysToTheReceiptFile)
{
    UiFixture f;
    f.loginAsAdmin();
    receiptFrame(f);
    const qlonglong vip = addMember(f.t, QStringLiteral("8001"), QStringLiteral("李四"));
    // S01 and S02 are given no category; G01 goes under 日化, so the code combo lists two services
    // and leaves G01 out.
    addProduct(f.t, {QStringLiteral("S01"), QStringLiteral("洗发护理")});
    addProduct(f.t, {QStringLiteral("S02"), QStringLiteral("头部按摩")});
    addProduct(f.t, {QStringLiteral("G01"), QStringLiteral("洗发水"), QStringLiteral("日化")});
    // An existing count entry with 3 uses, shown as the one row of cg_vipjc.
    f.t.exec(QStringLiteral("insert into basvipjc(vipid,pluid,num,amt) values(%1,1,3,0)").arg(vip));
    MemberPage p(f);
    // One line through the line dialog by keys: code, count, amount, factor.
    const auto line = [&](const char *code, const char *count, const char *amount, const char *factor) {
        // Captures by value: the handler runs when the dialog opens, after line has returned, so
        // references to its arguments would dangle.
        ui::onModal([=](QWidget *d) {
            ASSERT_EQ(d->objectName(), QStringLiteral("frm_vipjc"));
            EXPECT_EQ(ui::focused(), ui::find(d, QStringLiteral("cx_pluno")));
            ui::type(QString::fromLatin1(code));
            EXPECT_EQ(ui::find<LookupCombo>(d, QStringLiteral("cx_pluno"))->count(), 2);   // services only
            ui::key(Qt::Key_Return);
            // A count is a whole number: the point is refused.
            auto *uses = ui::find<QSpinBox>(d, QStringLiteral("ed_num"));
            ui::type(QStringLiteral("2.5"));
            // The point is refused, so 2 and 5 give 25.
            EXPECT_EQ(uses->value(), 25);
            EXPECT_EQ(uses->toolTip(), QStringLiteral("可用次数只能录入0到99999之间的整数"));
            ui::key(Qt::Key_Up);   // back to the code
            // Each Return moves to the next field; a null value keeps what the dialog holds, and a
            // line edit's text is selected first so typing replaces it.
            for (const char *value : {count, amount, factor}) {
                ui::key(Qt::Key_Return);
                if (!value)
                    continue;   // as the dialog kept it
                if (auto *box = qobject_cast<QLineEdit *>(ui::focused()))
                    box->selectAll();
                ui::type(QString::fromLatin1(value));
            }
            ui::key(Qt::Key_Return);   // to "添    加"
            ui::key(Qt::Key_Return);
        });
    };
    bool saved = false;
    ui::onModal([&](QWidget *d) {
        ASSERT_EQ(d->objectName(), QStringLiteral("frm_jccz"));
        auto *tabs = ui::find<QTabWidget>(d, QStringLiteral("tabs_jccz"));
        // The dialog opens on its second tab.
        EXPECT_EQ(tabs->currentIndex(), 1);
        EXPECT_EQ(ui::find<DataGrid>(d, QStringLiteral("cg_vipjc"))->rowCount(), 1);
        // S01: 10 uses for 100 at a points factor of 2.
        line("S01", "10", "100", "2");
        ui::key(Qt::Key_Return);   // "添    加" has the focus
        ui::activate(d);   // the offscreen platform does not hand the focus back after a dialog
        auto *lines = ui::find<DataGrid>(d, QStringLiteral("cg_lb"));
        ASSERT_EQ(lines->rowCount(), 1);
        // After adding, the focus moves to the lines grid.
        EXPECT_EQ(ui::focused(), static_cast<QWidget *>(lines->view()));
        // The points factor of the last line carries over.
        line("S02", "5", "27.5", nullptr);
        ui::find<QPushButton>(d, QStringLiteral("btn_add"))->setFocus();
        ui::key(Qt::Key_Return);
        ui::activate(d);
        ASSERT_EQ(lines->rowCount(), 2);
        EXPECT_EQ(lines->cellText(1, QStringLiteral("AMT")), QStringLiteral("27.50"));
        // Changing a line keeps its service; the next new line may choose one again.
        ui::onModal([&](QWidget *change) {
            EXPECT_FALSE(ui::find(change, QStringLiteral("cx_pluno"))->isEnabled());
            EXPECT_EQ(ui::find<QLineEdit>(change, QStringLiteral("ed_jfxs"))->text(), QStringLiteral("2.00"));
            ui::key(Qt::Key_Escape);
        });
        // Return on the lines grid opens the change dialog for the current line.
        lines->view()->setFocus();
        ui::key(Qt::Key_Return);
        ui::activate(d);
        ui::onModal([&](QWidget *next) {
            EXPECT_TRUE(ui::find(next, QStringLiteral("cx_pluno"))->isEnabled());
            ui::key(Qt::Key_Escape);
        });
        // Return on 添加 opens an empty line dialog, escaped, so the grid still holds two lines.
        ui::find<QPushButton>(d, QStringLiteral("btn_add"))->setFocus();
        ui::key(Qt::Key_Return);
        ui::activate(d);
        EXPECT_EQ(lines->rowCount(), 2);
        ui::find<QPushButton>(d, QStringLiteral("btn_save"))->setFocus();
        ui::key(Qt::Key_Return);
        saved = !d->isVisible();
    });
    p.press(Qt::Key_F6);
    ASSERT_TRUE(saved);
    // On failure the prompts shown are printed, joined by |.
    EXPECT_TRUE(f.prompter.texts().isEmpty()) << f.prompter.texts().join(u'|').toStdString();
    // The existing entry plus the two saved lines.
    EXPECT_EQ(f.t.count(QStringLiteral("basvipjc")), 3);
    // 100 / 2 + 27.5 / 2 = 63.75, whole points: 63.
    EXPECT_DOUBLE_EQ(f.t.scalar(QStringLiteral("select hyjf from basvip")).toDouble(), 63);
    // The kept count receipt is compared with its fixture.
    expectReceipt(f.t.path(QStringLiteral("jccz.txt")), "jccz_file.bin");
}

// A recharge on the member page must refresh a member already loaded at the counter, so the
// counter shows the new balance.
TEST(CardMoneyUi, TheCounterReadsItsMemberAgainAfterARechargeOnTheMemberPage)
{
    UiFixture f;
    f.loginAsAdmin();
    addMember(f.t, QStringLiteral("8001"), QStringLiteral("李四"), "20");
    MemberPage p(f);
    auto *counter = p.window.workspace()->tabContent(WorkspaceTabId::Counter);
    // toolButton(0) shows the counter; toolButton(1) later goes back to the member page.
    p.window.toolButton(0)->click();
    auto *search = ui::find<QLineEdit>(counter, QStringLiteral("cx_salvipno"));
    search->setFocus();
    ui::type(QStringLiteral("8001"));
    ui::key(Qt::Key_Return);
    EXPECT_EQ(ui::find<QLineEdit>(counter, QStringLiteral("ed_knamt"))->text(), QStringLiteral("20.00"));
    p.window.toolButton(1)->click();
    ui::onModal([&](QWidget *d) {
        // With no scheme, 100 paid raises 20.00 to 120.00.
        ui::type(QStringLiteral("100"));
        ui::find<QPushButton>(d, QStringLiteral("btn_ok"))->click();
    });
    p.press(Qt::Key_F5);
    // A sale started now checks the balance the card has, not the one shown before.
    EXPECT_EQ(ui::find<QLineEdit>(counter, QStringLiteral("ed_knamt"))->text(), QStringLiteral("120.00"));
}
