#include "UiTestKit.h"
#include "TestRows.h"
#include "catalogue/ProductDialog.h"
#include "catalogue/ProductSettingsTab.h"
#include "checkout/CounterTab.h"
#include "checkout/SaleDialog.h"
#include "common/DataGrid.h"
#include "common/LookupCombo.h"
#include "common/NumberEdit.h"
#include "data/Query.h"
#include "data/TradeNo.h"
#include "security/PasswordHash.h"
#include "shell/KeyboardFilter.h"
#include "shell/MainWindow.h"
#include "shell/Workspace.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>

namespace {

const QDateTime When(QDate(2026, 12, 12), QTime(9, 30, 5));

// A member with 100 on the card, whose grade takes 0.8 on services and 0.95 on goods; a service
// of 30 and a goods item of 12.5 that earns a point per 10.
struct Shop
{
    explicit Shop(UiFixture &f) : f(f)
    {
        f.ctx.now = [] { return When; };
        f.t.exec(QStringLiteral("update b01 set fwzk=0.8, spzk=0.95"));
        vip = addMember(f.t, {.vipNo = "8001", .balance = "100"_yuan, .name = "李四"});
        addProduct(f.t, {.code = "S01", .category = "服务类", .price = "30"_yuan, .lowest = 0.5, .name = "洗剪吹",
                         .pinyin = "XJC"});
        addProduct(f.t, {.code = "G01", .category = "日化", .price = "12.5"_yuan, .stock = 20, .pointsFactor = 10,
                         .name = "洗发水", .pinyin = "XFS"});
    }
    QString receiptFile() const { return f.t.path(QStringLiteral("possal.txt")); }
    UiFixture &f;
    qlonglong vip = 0;
};

// The workspace shown, on the counter.
struct Counter
{
    explicit Counter(UiFixture &f) : window(f.ctx, f.keys)
    {
        ui::activate(&window);
        tab = static_cast<CounterTab *>(window.workspace()->tabContent(WorkspaceTabId::Counter));
    }
    // Puts the member on the counter by the card number and Enter.
    void lookUp(const QString &card = QStringLiteral("8001"))
    {
        tab->searchBox()->setFocus();
        ui::type(card);
        ui::key(Qt::Key_Return);
    }
    MainWindow window;
    CounterTab *tab;
};

// Types a code into the sale dialog's code box and adds the quick list's product, as many as
// the quantity box is given.
void addByCode(QWidget *sale, const QString &code, int quantity = 1)
{
    EXPECT_EQ(ui::focused(), ui::find(sale, QStringLiteral("cxTextEdit5")));
    ui::type(code);
    EXPECT_TRUE(ui::find(sale, QStringLiteral("SPLB"))->isVisible());
    if (quantity != 1) {
        ui::key(Qt::Key_Down);
        auto *box = ui::find<QSpinBox>(sale, QStringLiteral("ed_quickqty"));
        EXPECT_EQ(ui::focused(), box);
        box->selectAll();
        ui::type(QString::number(quantity));
    }
    ui::key(Qt::Key_F6);
}

// Types an amount into the cash or voucher window and takes it.
std::function<void(QWidget *)> tender(const char *amount)
{
    return [amount](QWidget *window) {
        EXPECT_EQ(window->objectName(), QStringLiteral("frm_fk1"));
        ui::type(QString::fromLatin1(amount));
        ui::key(Qt::Key_Return);
        ui::key(Qt::Key_Space);   // any key takes the payment
    };
}

void retype(QWidget *box, const char *text)
{
    box->setFocus();
    static_cast<QLineEdit *>(box)->selectAll();
    ui::type(QString::fromLatin1(text));
}

}

// A sale rung up by keys from the counter for each way of paying: the posted amounts, the whole
// receipt file against one laid out from the receipt rules, and the counter afterwards as the
// setting 消费结束时是否清空会员信息 says, with the cursor back in the card box.
struct SaleCase
{
    const char *name;
    bool member;
    const char *way;        // the radio button chosen; null: the one the dialog opened on
    bool combined;          // 联合消费 ticked
    std::function<void(QWidget *)> payWindow;
    int clearAfterSale;
    const char *receipt;
    const char *amounts;    // XJAMT | VIPAMT | XYKAMT | LQAMT | YSAMT | ZLAMT
    const char *balance;    // the card's balance afterwards, in units
};

void PrintTo(const SaleCase &c, std::ostream *os)
{
    *os << c.name;
}

class SaleFromTheCounter : public ::testing::TestWithParam<SaleCase> {};

TEST_P(SaleFromTheCounter, PostsPrintsAndLeavesTheCounterReady)
{
    const SaleCase &c = GetParam();
    UiFixture f;
    f.loginAsAdmin();
    f.settings.clearAfterSale = c.clearAfterSale;
    f.settings.receiptsEnabled = 0;   // the receipt stays in its file
    f.settings.shopHeading = QStringLiteral("丽人美发");
    f.settings.titleIndent = 2;
    f.settings.title1 = QStringLiteral("欢迎光临");
    f.settings.title2 = QStringLiteral("会员消费小票");
    f.settings.footer1 = QStringLiteral("谢谢惠顾");
    f.settings.footer2 = QStringLiteral("欢迎再来");
    f.settings.feedLines = 1;
    f.settings.openDrawer = 1;
    Shop shop(f);
    Counter at(f);
    CounterTab *counter = at.tab;
    EXPECT_EQ(ui::focused(), counter->searchBox());
    if (c.member) {
        at.lookUp();
        EXPECT_EQ(ui::find<QLineEdit>(counter, QStringLiteral("ed_vipname"))->text(), QStringLiteral("李四"));
        EXPECT_EQ(ui::find<QLineEdit>(counter, QStringLiteral("ed_knamt"))->text(), QStringLiteral("100.00"));
        EXPECT_EQ(ui::focused(), counter->searchBox());
    }

    bool paid = false;
    ui::onModal([&](QWidget *d) {
        EXPECT_EQ(d->objectName(), QStringLiteral("frm_sal"));
        auto *sale = static_cast<SaleDialog *>(d);
        // No counter in the settings yet: the day's first number.
        EXPECT_EQ(ui::find<QLineEdit>(d, QStringLiteral("cx_sno"))->text(), QStringLiteral("202612120000"));
        EXPECT_EQ(ui::find<QLineEdit>(d, QStringLiteral("cx_dat"))->text(), QStringLiteral("2026-12-12"));
        EXPECT_EQ(ui::find<QLineEdit>(d, QStringLiteral("ed_vipno"))->text(), c.member ? QStringLiteral("8001") : QString());
        addByCode(d, QStringLiteral("S01"));
        addByCode(d, QStringLiteral("xfs"), 2);
        EXPECT_EQ(sale->cartGrid()->rowCount(), 2);
        // A walk-in pays the full price.
        EXPECT_EQ(sale->cartGrid()->cellText(0, QStringLiteral("DZL")), c.member ? QStringLiteral("0.80") : QStringLiteral("1.00"));
        EXPECT_EQ(sale->cartGrid()->cellText(1, QStringLiteral("DZL")), c.member ? QStringLiteral("0.95") : QStringLiteral("1.00"));
        EXPECT_EQ(ui::find<QLabel>(d, QStringLiteral("lbl_qty"))->text(), QStringLiteral("3"));
        EXPECT_EQ(ui::find<QLabel>(d, QStringLiteral("lbl_amount"))->text(),
                  c.member ? QStringLiteral("47.75") : QStringLiteral("55.00"));
        EXPECT_EQ(ui::find<NumberEdit>(d, QStringLiteral("ed_total"))->text(),
                  c.member ? QStringLiteral("47.75") : QStringLiteral("55.00"));
        // A walk-in has no card: the sale opens on cash.
        EXPECT_TRUE(ui::find<QRadioButton>(d, c.member ? QStringLiteral("rb_way0") : QStringLiteral("rb_way1"))->isChecked());
        if (c.way)
            ui::find<QRadioButton>(d, QString::fromLatin1(c.way))->click();
        if (c.combined)
            ui::find<QCheckBox>(d, QStringLiteral("cx_lhxf"))->click();
        if (c.payWindow)
            ui::onModal(c.payWindow);
        ui::key(Qt::Key_F4);
        paid = !d->isVisible();
        if (!paid)
            static_cast<QDialog *>(d)->reject();
    });
    // F5 from the list of the member's sales: the cursor must come back to the card box.
    counter->salesGrid()->view()->setFocus();
    ui::key(Qt::Key_F5);
    ASSERT_TRUE(paid);
    EXPECT_TRUE(f.prompter.texts().isEmpty()) << f.prompter.texts().join(u'|').toStdString();

    EXPECT_EQ(f.t.rows(QStringLiteral("select uid,vipid,docdat from posbf")),
              QStringList{QStringLiteral("202612120000 | %1 | 2026-12-12 09:30:05.000").arg(c.member ? shop.vip : -1)});
    EXPECT_EQ(f.t.rows(QStringLiteral("select xjamt,vipamt,xykamt,lqamt,ysamt,zlamt from posbf")),
              QStringList{QString::fromLatin1(c.amounts)});
    // Points are whole: 23.75 of goods at a point per 10 (the service earns none); none for a walk-in.
    EXPECT_EQ(f.t.rows(QStringLiteral("select knamt,ljnum,hyjf from basvip")),
              QStringList{QStringLiteral("%1 | %2 | %3").arg(QString::fromLatin1(c.balance)).arg(c.member ? 1 : 0).arg(c.member ? 2 : 0)});
    EXPECT_EQ(f.t.rows(QStringLiteral("select kcqty from b05 where pluno='G01'")), QStringList{QStringLiteral("18")});
    EXPECT_EQ(TradeCounter::read(f.ctx.iniPath()), 1);
    EXPECT_EQ(readFile(shop.receiptFile()), readFile(QStringLiteral(VIPPOS_FIXTURES "/") + QString::fromLatin1(c.receipt)));

    ui::activate(&at.window);   // the offscreen platform does not hand the focus back by itself
    EXPECT_EQ(ui::focused(), counter->searchBox());
    if (c.member && c.clearAfterSale == 0) {
        // The member stays, with the balance the sale left and the sale on top of the list.
        EXPECT_EQ(counter->CurVipId(), shop.vip);
        EXPECT_EQ(ui::find<QLineEdit>(counter, QStringLiteral("ed_vipno"))->text(), QStringLiteral("8001"));
        EXPECT_EQ(ui::find<QLineEdit>(counter, QStringLiteral("ed_knamt"))->text(), QStringLiteral("52.25"));
        EXPECT_EQ(ui::find<QLineEdit>(counter, QStringLiteral("ed_ljnum"))->text(), QStringLiteral("1"));
        ASSERT_EQ(counter->salesGrid()->rowCount(), 1);
        EXPECT_EQ(counter->salesGrid()->cellText(0, QStringLiteral("VIPAMT")), QStringLiteral("47.75"));
        EXPECT_EQ(counter->linesGrid()->cellText(0, QStringLiteral("PLUNO")), QStringLiteral("S01"));
    } else {
        EXPECT_EQ(counter->CurVipId(), 0);
        EXPECT_TRUE(ui::find<QLineEdit>(counter, QStringLiteral("ed_vipno"))->text().isEmpty());
        EXPECT_EQ(counter->salesGrid()->rowCount(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Ways, SaleFromTheCounter,
    ::testing::Values(
        SaleCase{"stored value, the member kept", true, nullptr, false, {}, 0, "possal_stored_value.bin",
                 "0 | 477500 | 0 | 0 | 0 | 0", "522500"},
        SaleCase{"cash with change", true, "rb_way1", false, tender("50"), 1, "possal_cash.bin",
                 "477500 | 0 | 0 | 0 | 0 | 22500", "1000000"},
        SaleCase{"credit card", true, "rb_way2", false, {}, 1, "possal_credit_card.bin", "0 | 0 | 477500 | 0 | 0 | 0",
                 "1000000"},
        SaleCase{"voucher with a gain", true, "rb_way3", false, tender("50"), 1, "possal_voucher.bin",
                 "0 | 0 | 0 | 477500 | 22500 | 0", "1000000"},
        // Ticked, it wins over the radio group: 40 from the card and the rest in cash.
        SaleCase{"combined", true, "rb_way2", true,
                 [](QWidget *fk) {
                     EXPECT_EQ(fk->objectName(), QStringLiteral("frm_fk"));
                     EXPECT_EQ(ui::find<QLineEdit>(fk, QStringLiteral("cx_czk1"))->text(), QStringLiteral("47.75"));
                     retype(ui::find(fk, QStringLiteral("cx_czk1")), "40");
                     ui::find(fk, QStringLiteral("cx_xj"))->setFocus();
                     ui::key(Qt::Key_Space);
                     retype(ui::find(fk, QStringLiteral("cx_xj1")), "7.75");
                     ui::find<QPushButton>(fk, QStringLiteral("btn_ok"))->click();
                 },
                 1, "possal_combined.bin", "77500 | 400000 | 0 | 0 | 0 | 0", "600000"},
        SaleCase{"walk-in in cash", false, nullptr, false, tender("60"), 1, "possal_walk_in_cash.bin",
                 "550000 | 0 | 0 | 0 | 0 | 50000", "1000000"}));

// A posting that fails tells why and keeps the dialog with its cart, prints nothing and uses no
// number; once the fault is gone the same cart is paid.
TEST(SaleFlow, APostingThatFailsKeepsTheDialogAndItsCart)
{
    UiFixture f;
    f.loginAsAdmin();
    Shop shop(f);
    SaleDialog sale(f.ctx);
    sale.startSale(CounterMember());
    ui::activate(&sale);
    addByCode(&sale, QStringLiteral("G01"));
    addByCode(&sale, QStringLiteral("S01"));
    ui::find<QRadioButton>(&sale, QStringLiteral("rb_way2"))->click();
    const QString fault = f.t.failWrites(QStringLiteral("before insert on posdt"), QStringLiteral("磁盘已满"));
    sale.codeBox()->setFocus();
    ui::key(Qt::Key_F4);
    EXPECT_EQ(f.prompter.texts(), QStringList{QStringLiteral("错误原因：磁盘已满")});
    EXPECT_TRUE(sale.isVisible());
    EXPECT_EQ(sale.cartGrid()->rowCount(), 2);
    EXPECT_EQ(f.t.count(QStringLiteral("posbf")), 0);
    EXPECT_EQ(f.t.count(QStringLiteral("tmppos1")), 2);
    EXPECT_TRUE(f.printed().isEmpty());
    EXPECT_FALSE(QFile::exists(shop.receiptFile()));
    EXPECT_EQ(TradeCounter::read(f.ctx.iniPath()), 0);

    f.t.exec(QStringLiteral("drop trigger temp.") + fault);
    f.prompter.clear();
    ui::key(Qt::Key_F4);
    EXPECT_FALSE(sale.isVisible());
    EXPECT_EQ(sale.result(), QDialog::Accepted);
    EXPECT_TRUE(f.prompter.texts().isEmpty()) << f.prompter.texts().join(u'|').toStdString();
    EXPECT_EQ(f.t.rows(QStringLiteral("select uid,xykamt from posbf")), QStringList{QStringLiteral("202612120000 | 425000")});
    EXPECT_TRUE(f.printed().contains("\x1B\x40"));
}

// A sale is posted whatever the printer does afterwards; the operator is told the receipt did
// not print, so that nobody takes the payment twice, and the receipt stays in its file.
TEST(SaleFlow, APrinterFaultAfterAGoodPostingIsToldAndTheSaleStands)
{
    UiFixture f;
    f.loginAsAdmin();
    f.settings.lpt1 = f.t.dir();   // a folder: no printer takes it
    Shop shop(f);
    SaleDialog sale(f.ctx);
    sale.startSale(CounterMember());
    ui::activate(&sale);
    addByCode(&sale, QStringLiteral("G01"));
    ui::find<QRadioButton>(&sale, QStringLiteral("rb_way2"))->click();
    sale.codeBox()->setFocus();
    ui::key(Qt::Key_F4);
    EXPECT_EQ(f.prompter.texts(),
              QStringList{QStringLiteral("已保存，但小票打印失败：打印机端口 %1 无法使用：这是一个文件夹，不是打印设备").arg(f.t.dir())});
    EXPECT_FALSE(sale.isVisible());
    EXPECT_EQ(sale.result(), QDialog::Accepted);
    EXPECT_EQ(f.t.count(QStringLiteral("posbf")), 1);
    EXPECT_EQ(f.t.count(QStringLiteral("tmppos1")), 0);
    EXPECT_EQ(TradeCounter::read(f.ctx.iniPath()), 1);
    EXPECT_TRUE(readFile(shop.receiptFile()).contains("G01"));
}

// With 会员消费时必须录入密码 on, a member's sale waits for the card's password; a walk-in has no
// card to ask it of.
TEST(SaleFlow, TheCardPasswordComesBeforeAMembersSaleAndAWalkInSkipsIt)
{
    UiFixture f;
    f.loginAsAdmin();
    f.settings.passwordAtSale = 1;
    Shop shop(f);
    f.t.exec(QStringLiteral("update basvip set pwd='%1'").arg(PasswordHash::hash(QStringLiteral("1234"))));
    Counter at(f);
    CounterTab *counter = at.tab;

    at.lookUp();
    // A wrong password is refused and asked again; cancelling opens no sale.
    bool asked = false;
    ui::onModal([&](QWidget *d) {
        EXPECT_EQ(d->objectName(), QStringLiteral("frm_baspwd"));
        EXPECT_EQ(ui::find<QLineEdit>(d, QStringLiteral("ed_vipno"))->text(), QStringLiteral("8001"));
        EXPECT_EQ(ui::focused(), ui::find(d, QStringLiteral("cx_pwd")));
        ui::type(QStringLiteral("4321"));
        ui::find<QPushButton>(d, QStringLiteral("btn_ok"))->click();
        EXPECT_EQ(f.prompter.texts(), QStringList{QStringLiteral("密码错误，请重新录入！")});
        EXPECT_TRUE(d->isVisible());
        asked = true;
        ui::key(Qt::Key_Escape);
    });
    {
        ui::NoDialog noSale(QStringLiteral("frm_sal"));
        counter->searchBox()->setFocus();
        ui::key(Qt::Key_F5);
    }
    EXPECT_TRUE(asked);
    EXPECT_EQ(counter->heldSale(), nullptr);
    ui::activate(&at.window);

    // The right password opens the sale.
    QString opened;
    ui::onModal([&](QWidget *) {
        ui::type(QStringLiteral("1234"));
        ui::onModal([&](QWidget *sale) {
            opened = sale->objectName();
            static_cast<QDialog *>(sale)->reject();
        });
        ui::key(Qt::Key_Return);   // to 确定
        ui::key(Qt::Key_Return);
    });
    counter->searchBox()->setFocus();
    ui::key(Qt::Key_F5);
    EXPECT_EQ(opened, QStringLiteral("frm_sal"));
    ui::activate(&at.window);

    // A walk-in: the sale dialog at once.
    ui::key(Qt::Key_F3);   // 清除信息
    ASSERT_EQ(counter->CurVipId(), 0);
    opened.clear();
    {
        ui::NoDialog noPassword(QStringLiteral("frm_baspwd"));
        ui::onModal([&](QWidget *d) {
            opened = d->objectName();
            static_cast<QDialog *>(d)->reject();
        });
        counter->searchBox()->setFocus();
        ui::key(Qt::Key_F5);
    }
    EXPECT_EQ(opened, QStringLiteral("frm_sal"));
    EXPECT_EQ(f.prompter.texts().size(), 1);
}

// "卡号不存在" for a card no member has: the member on the counter stays, the box is emptied after
// Enter and kept, selected, after 查询会员(F2).
TEST(CounterLookup, AnUnknownCardIsToldAndTheCounterStaysAsItWas)
{
    UiFixture f;
    f.loginAsAdmin();
    Shop shop(f);
    Counter at(f);
    CounterTab *counter = at.tab;
    at.lookUp();
    ASSERT_EQ(counter->CurVipId(), shop.vip);

    at.lookUp(QStringLiteral("9999"));
    EXPECT_EQ(f.prompter.texts(), QStringList{QStringLiteral("卡号不存在")});
    EXPECT_EQ(counter->CurVipId(), shop.vip);
    EXPECT_EQ(ui::find<QLineEdit>(counter, QStringLiteral("ed_vipno"))->text(), QStringLiteral("8001"));
    EXPECT_TRUE(counter->searchBox()->text().isEmpty());
    EXPECT_EQ(ui::focused(), counter->searchBox());

    ui::type(QStringLiteral("9999"));
    ui::key(Qt::Key_F2);
    EXPECT_EQ(f.prompter.texts().size(), 2);
    EXPECT_EQ(f.prompter.last(), QStringLiteral("卡号不存在"));
    EXPECT_EQ(counter->searchBox()->selectedText(), QStringLiteral("9999"));
    EXPECT_EQ(ui::focused(), counter->searchBox());
    EXPECT_EQ(counter->CurVipId(), shop.vip);
}

// A card number that begins another one matches both: the list opens with them, Escape leaves
// the counter as it was, Enter on a row puts that member on it.
TEST(CounterLookup, SeveralMatchesAreListedToChooseFrom)
{
    UiFixture f;
    f.loginAsAdmin();
    Shop shop(f);
    addMember(f.t, {.vipNo = "80011", .balance = "5"_yuan, .name = "王五"});
    Counter at(f);
    CounterTab *counter = at.tab;
    QStringList listed;
    ui::onModal([&](QWidget *d) {
        EXPECT_EQ(d->objectName(), QStringLiteral("frm_dtdx"));
        EXPECT_EQ(d->windowTitle(), QStringLiteral("会员查询"));
        auto *grid = ui::find<DataGrid>(d, QStringLiteral("cg_dtdx"));
        for (int r = 0; r < grid->rowCount(); ++r)
            listed << grid->cellText(r, QStringLiteral("VIPNO"));
        ui::key(Qt::Key_Escape);
    });
    at.lookUp();
    EXPECT_EQ(listed, (QStringList{QStringLiteral("8001"), QStringLiteral("80011")}));
    EXPECT_EQ(counter->CurVipId(), 0);
    EXPECT_TRUE(ui::find<QLineEdit>(counter, QStringLiteral("ed_vipno"))->text().isEmpty());

    ui::activate(&at.window);
    ui::onModal([&](QWidget *) {
        ui::key(Qt::Key_Down);
        ui::key(Qt::Key_Return);
    });
    counter->searchBox()->selectAll();
    ui::key(Qt::Key_F2);
    EXPECT_EQ(ui::find<QLineEdit>(counter, QStringLiteral("ed_vipname"))->text(), QStringLiteral("王五"));
    EXPECT_EQ(ui::find<QLineEdit>(counter, QStringLiteral("ed_knamt"))->text(), QStringLiteral("5.00"));
    EXPECT_TRUE(counter->searchBox()->text().isEmpty());
    EXPECT_TRUE(f.prompter.texts().isEmpty());
}

TEST(SaleFlow, CancelledSaleKeepsTheMemberAndTheNextSaleStartsEmpty)
{
    UiFixture f;
    f.loginAsAdmin();
    Shop shop(f);
    Counter at(f);
    CounterTab *counter = at.tab;
    ui::type(QStringLiteral("8001"));
    ui::key(Qt::Key_Return);
    QString number;
    ui::onModal([&](QWidget *d) {
        addByCode(d, QStringLiteral("S01"));
        ui::find<QLineEdit>(d, QStringLiteral("ed_remark"))->setText(QStringLiteral("下次再来"));
        number = ui::find<QLineEdit>(d, QStringLiteral("cx_sno"))->text();
        ui::key(Qt::Key_F5);   // 关闭
        EXPECT_FALSE(d->isVisible());
    });
    ui::key(Qt::Key_F5);
    ui::activate(&at.window);   // the offscreen platform does not hand the focus back by itself
    EXPECT_EQ(ui::find<QLineEdit>(counter, QStringLiteral("ed_vipno"))->text(), QStringLiteral("8001"));
    EXPECT_EQ(f.t.count(QStringLiteral("posbf")), 0);
    ui::onModal([&](QWidget *d) {
        EXPECT_EQ(static_cast<SaleDialog *>(d)->cartGrid()->rowCount(), 0);
        EXPECT_EQ(ui::find<QLineEdit>(d, QStringLiteral("ed_remark"))->text(), QStringLiteral("下次再来"));
        EXPECT_EQ(ui::find<QLineEdit>(d, QStringLiteral("cx_sno"))->text(), number);
        static_cast<QDialog *>(d)->reject();
    });
    counter->searchBox()->setFocus();
    ui::key(Qt::Key_F5);
}

TEST(SaleFlow, PickerPriceChangeAndDeleteByKeys)
{
    UiFixture f;
    f.loginAsAdmin();
    Shop shop(f);
    f.t.exec(QStringLiteral("update b05 set zdzk=1.2 where pluno='G01'"));
    SaleDialog sale(f.ctx);
    sale.startSale(CounterMember());   // a walk-in
    ui::activate(&sale);
    ui::onModal([&](QWidget *picker) {
        EXPECT_EQ(picker->objectName(), QStringLiteral("frm_spllq"));
        ui::type(QStringLiteral("G0"));
        ui::key(Qt::Key_Down);     // into the product list
        ui::key(Qt::Key_Return);   // adds the current product
        auto *picked = ui::find<DataGrid>(picker, QStringLiteral("cx_salsp"));
        ASSERT_EQ(picked->rowCount(), 1);
        // Through the picker a walk-in is raised to the product's lowest rate above 1.
        EXPECT_EQ(picked->cellText(0, QStringLiteral("DZL")), QStringLiteral("1.20"));
        EXPECT_EQ(picked->cellText(0, QStringLiteral("ABSPRC")), QStringLiteral("15.00"));
        ui::key(Qt::Key_F4);
    });
    sale.codeBox()->setFocus();
    ui::key(Qt::Key_Return);   // an empty code box opens the picker
    ui::activate(&sale);
    ASSERT_EQ(sale.cartGrid()->rowCount(), 1);

    // Page Down is Insert: it opens the picker too.
    bool pickerAgain = false;
    ui::onModal([&](QWidget *picker) {
        pickerAgain = picker->objectName() == u"frm_spllq";
        ui::key(Qt::Key_F4);
    });
    sale.codeBox()->setFocus();
    ui::key(Qt::Key_PageDown);
    EXPECT_TRUE(pickerAgain);
    EXPECT_TRUE(f.keys->overwrite());
    ui::activate(&sale);

    ui::onModal([&](QWidget *price) {
        EXPECT_EQ(price->windowTitle(), QStringLiteral("修改单价\\打折率"));
        ui::key(Qt::Key_Down);                 // to 新折后价
        ui::type(QStringLiteral("13.5"));      // typing the price switches the rate off
        EXPECT_FALSE(ui::find(price, QStringLiteral("ed_newrate"))->isEnabled());
        ui::find<QPushButton>(price, QStringLiteral("btn_ok"))->click();
    });
    ui::key(Qt::Key_F2);
    ui::activate(&sale);
    EXPECT_EQ(sale.cartGrid()->cellText(0, QStringLiteral("DZL")), QStringLiteral("1.20"));
    EXPECT_EQ(sale.cartGrid()->cellText(0, QStringLiteral("ABSPRC")), QStringLiteral("13.50"));
    EXPECT_EQ(ui::find<NumberEdit>(&sale, QStringLiteral("ed_total"))->text(), QStringLiteral("13.50"));

    sale.codeBox()->setFocus();
    ui::key(Qt::Key_Delete);
    EXPECT_EQ(sale.cartGrid()->rowCount(), 0);
    ui::key(Qt::Key_F4);
    EXPECT_EQ(f.prompter.last(), QStringLiteral("请先录入商品后再付款"));
}

TEST(SaleFlow, StockShownOnTheProductTabFollowsTheSaleEvenWithoutACategory)
{
    UiFixture f;
    f.loginAsAdmin();
    Shop shop(f);
    {
        // A product saved with the empty category entry.
        ProductDialog d(f.ctx);
        d.prepareNew();
        ui::activate(&d);
        EXPECT_TRUE(d.categoryBox()->currentText().isEmpty());
        ui::type(QStringLiteral("N01"));
        ui::key(Qt::Key_Return);
        ui::type(QStringLiteral("无类别"));
        ui::find<QLineEdit>(&d, QStringLiteral("cx_slprc"))->setText(QStringLiteral("10"));
        ui::find<QLineEdit>(&d, QStringLiteral("cx_kcqty"))->setText(QStringLiteral("5"));
        ASSERT_TRUE(d.save());
    }
    EXPECT_EQ(f.t.count(QStringLiteral("b05"), QStringLiteral("pluno='N01' and dptname=''")), 1);
    ProductSettingsTab tab(f.ctx);
    ASSERT_TRUE(tab.productGrid()->setCurrentRow(tab.productGrid()->findRow(QStringLiteral("PLUNO"), QStringLiteral("N01"))));
    EXPECT_EQ(tab.productGrid()->currentValue(QStringLiteral("KCQTY")).toDouble(), 5.0);

    SaleDialog sale(f.ctx);
    sale.startSale(CounterMember());
    ui::activate(&sale);
    addByCode(&sale, QStringLiteral("N01"));
    addByCode(&sale, QStringLiteral("G01"));
    ui::onModal([](QWidget *cash) {
        ui::type(QStringLiteral("50"));
        ui::key(Qt::Key_Return);
        ui::key(Qt::Key_Space);
    });
    ui::key(Qt::Key_F4);
    ASSERT_EQ(f.t.count(QStringLiteral("posbf")), 1) << f.prompter.texts().join(u'|').toStdString();

    EXPECT_EQ(f.t.scalar(QStringLiteral("select kcqty from b05 where pluno='N01'")).toDouble(), 4.0);
    // The tab shows the stock the sale left, without a restart, and the stock dialog reads it.
    EXPECT_EQ(tab.productGrid()->currentValue(QStringLiteral("KCQTY")).toDouble(), 4.0);
    EXPECT_EQ(tab.productGrid()->cellText(tab.productGrid()->findRow(QStringLiteral("PLUNO"), QStringLiteral("G01")),
                                          QStringLiteral("KCQTY")),
              QStringLiteral("19"));
    bool shown = false;
    ui::onModal([&](QWidget *m) {
        shown = ui::find<QLineEdit>(m, QStringLiteral("cx_kcqty"))->text() == u"4";
        static_cast<QDialog *>(m)->reject();
    });
    tab.stockInOut();
    EXPECT_TRUE(shown);
}

TEST(SaleFlow, AMemberStoppedDuringTheSaleIsNotKeptOnTheCounter)
{
    UiFixture f;
    f.loginAsAdmin();
    f.settings.clearAfterSale = 0;
    Shop shop(f);
    Counter at(f);
    CounterTab *counter = at.tab;
    ui::type(QStringLiteral("8001"));
    ui::key(Qt::Key_Return);
    ui::onModal([&](QWidget *d) {
        addByCode(d, QStringLiteral("G01"));
        // The total shows every decimal it has; the footer beside the cart, two.
        EXPECT_EQ(ui::find<NumberEdit>(d, QStringLiteral("ed_total"))->text(), QStringLiteral("11.875"));
        EXPECT_EQ(ui::find<QLabel>(d, QStringLiteral("lbl_amount"))->text(), QStringLiteral("11.88"));
        f.t.exec(QStringLiteral("update basvip set isstop=1 where vipno='8001'"));
        ui::key(Qt::Key_F4);
    });
    ui::key(Qt::Key_F5);
    EXPECT_EQ(f.t.count(QStringLiteral("posbf")), 1);
    EXPECT_EQ(ui::find<QLineEdit>(counter, QStringLiteral("ed_vipno"))->text(), QString());
    EXPECT_EQ(ui::find<QLineEdit>(counter, QStringLiteral("ed_knamt"))->text(), QString());
    EXPECT_EQ(counter->CurVipId(), 0);
}
