#include "UiTestKit.h"
#include "catalogue/ProductDialog.h"
#include "catalogue/ProductSettingsTab.h"
#include "checkout/CounterTab.h"
#include "checkout/SaleDialog.h"
#include "common/DataGrid.h"
#include "common/LookupCombo.h"
#include "common/NumberEdit.h"
#include "data/TradeNo.h"
#include "shell/KeyboardFilter.h"
#include "shell/MainWindow.h"
#include "shell/Workspace.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

struct Shop
{
    explicit Shop(UiFixture &f) : f(f)
    {
        port = QDir(f.t.dir()).filePath(QStringLiteral("lp0"));
        QFile file(port);
        file.open(QIODevice::WriteOnly);
        f.settings.lpt1 = port;
        f.t.exec(QStringLiteral("update b01 set fwzk=0.8, spzk=0.95"));
        f.t.exec(QStringLiteral("insert into basvip(vipno,vipname,hydj,yhfs,knamt) values('8001','李四','普通会员','普通',1000000)"));
        f.t.exec(QStringLiteral("insert into b05(pluno,pluname,pyjm,dptname,slprc,zdzk,kcqty,viprat) values"
                                "('S01','洗剪吹','XJC','服务类',300000,0.5,0,0),('G01','洗发水','XFS','日化',125000,0,20,10)"));
    }
    CounterTab *openCounter(MainWindow &window)
    {
        ui::activate(&window);
        return static_cast<CounterTab *>(window.workspace()->tabContent(WorkspaceTabId::Counter));
    }
    QByteArray printed() const
    {
        QFile file(port);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    UiFixture &f;
    QString port;
};

QByteArray gbk(const QString &s)
{
    QByteArray out;
    // Only the characters the receipts here use; the program's own encoder is not used to check itself.
    const std::pair<QChar, const char *> table[] = {
        {u'储', "\xB4\xA2"}, {u'值', "\xD6\xB5"}, {u'卡', "\xBF\xA8"}, {u'现', "\xCF\xD6"}, {u'金', "\xBD\xF0"},
        {u'找', "\xD5\xD2"}, {u'零', "\xC1\xE3"}, {u'会', "\xBB\xE1"}, {u'员', "\xD4\xB1"}, {u'号', "\xBA\xC5"}};
    for (QChar c : s) {
        bool found = false;
        for (const auto &[ch, bytes] : table)
            if (ch == c) {
                out += bytes;
                found = true;
            }
        if (!found)
            out += char(c.unicode());
    }
    return out;
}

void addByCode(QWidget *sale, const QString &code)
{
    EXPECT_EQ(ui::focused(), ui::find(sale, QStringLiteral("cxTextEdit5")));
    ui::type(code);
    EXPECT_TRUE(ui::find(sale, QStringLiteral("SPLB"))->isVisible());
    ui::key(Qt::Key_F6);
}

}

TEST(SaleFlow, MemberSaleByKeysFromTheCounterToTheReceipt)
{
    UiFixture f;
    f.loginAsAdmin();
    Shop shop(f);
    MainWindow window(f.ctx, f.keys);
    CounterTab *counter = shop.openCounter(window);
    EXPECT_EQ(ui::focused(), counter->searchBox());
    ui::type(QStringLiteral("8001"));
    ui::key(Qt::Key_Return);
    EXPECT_EQ(ui::find<QLineEdit>(counter, QStringLiteral("ed_vipname"))->text(), QStringLiteral("李四"));
    EXPECT_EQ(ui::find<QLineEdit>(counter, QStringLiteral("ed_knamt"))->text(), QStringLiteral("100.00"));
    EXPECT_EQ(ui::focused(), counter->searchBox());

    bool paid = false;
    ui::onModal([&](QWidget *d) {
        EXPECT_EQ(d->objectName(), QStringLiteral("frm_sal"));
        auto *sale = static_cast<SaleDialog *>(d);
        // No counter in the settings yet: the day's first number.
        EXPECT_EQ(ui::find<QLineEdit>(d, QStringLiteral("cx_sno"))->text(),
                  QDate::currentDate().toString(QStringLiteral("yyyyMMdd")) + QStringLiteral("0000"));
        addByCode(d, QStringLiteral("S01"));
        addByCode(d, QStringLiteral("xfs"));
        ASSERT_EQ(sale->cartGrid()->rowCount(), 2);
        EXPECT_EQ(sale->cartGrid()->cellText(0, QStringLiteral("DZL")), QStringLiteral("0.80"));
        EXPECT_EQ(sale->cartGrid()->cellText(1, QStringLiteral("DZL")), QStringLiteral("0.95"));
        EXPECT_EQ(ui::find<NumberEdit>(d, QStringLiteral("ed_total"))->text(), QStringLiteral("35.875"));
        EXPECT_EQ(ui::find<QLabel>(d, QStringLiteral("lbl_qty"))->text(), QStringLiteral("2"));
        EXPECT_EQ(ui::find<QLabel>(d, QStringLiteral("lbl_amount"))->text(), QStringLiteral("35.88"));
        ui::key(Qt::Key_F4);   // 储值卡消费: 100 covers it
        paid = !d->isVisible();
        if (!paid)
            static_cast<QDialog *>(d)->reject();
    });
    ui::key(Qt::Key_F5);
    EXPECT_TRUE(paid);
    EXPECT_TRUE(f.prompter.texts().isEmpty()) << f.prompter.texts().join(u'|').toStdString();

    EXPECT_EQ(f.t.scalar(QStringLiteral("select vipamt from posbf")).toLongLong(), 358750);
    EXPECT_EQ(f.t.scalar(QStringLiteral("select knamt from basvip")).toLongLong(), 641250);
    EXPECT_DOUBLE_EQ(f.t.scalar(QStringLiteral("select hyjf from basvip")).toDouble(), 1.0);   // 11.875 / 10, whole
    EXPECT_DOUBLE_EQ(f.t.scalar(QStringLiteral("select kcqty from b05 where pluno='G01'")).toDouble(), 19.0);
    EXPECT_EQ(TradeCounter::read(f.ctx.iniPath()), 1);
    const QByteArray receipt = shop.printed();
    EXPECT_TRUE(receipt.startsWith("\x1B\x40"));
    EXPECT_TRUE(receipt.contains(gbk(QStringLiteral("会员卡号 : 8001\r\n"))));
    EXPECT_TRUE(receipt.contains(gbk(QStringLiteral("储值卡 : 35.875\r\n"))));
    EXPECT_TRUE(receipt.contains("     S01   1    30 0.8      24\r\n"));
    // The fields run into each other when a value fills its width, as on the paper.
    EXPECT_TRUE(receipt.contains("     G01   1  12.50.95  11.875\r\n"));
    // The counter is cleared for the next customer and shows the cursor in the card box.
    EXPECT_TRUE(ui::find<QLineEdit>(counter, QStringLiteral("ed_vipno"))->text().isEmpty());
    EXPECT_EQ(counter->CurVipId(), 0);
}

TEST(SaleFlow, WalkInPaysCashAndGetsChange)
{
    UiFixture f;
    f.loginAsAdmin();
    Shop shop(f);
    MainWindow window(f.ctx, f.keys);
    ui::activate(&window);
    bool paid = false;
    ui::onModal([&](QWidget *d) {
        EXPECT_TRUE(ui::find<QLineEdit>(d, QStringLiteral("ed_vipno"))->text().isEmpty());
        addByCode(d, QStringLiteral("G01"));
        // A walk-in pays the full price: rate 1.
        EXPECT_EQ(static_cast<SaleDialog *>(d)->cartGrid()->cellText(0, QStringLiteral("DZL")), QStringLiteral("1.00"));
        // A walk-in has no card: the sale opens on cash.
        EXPECT_TRUE(ui::find<QRadioButton>(d, QStringLiteral("rb_way1"))->isChecked());
        ui::onModal([&](QWidget *cash) {
            EXPECT_EQ(cash->objectName(), QStringLiteral("frm_fk1"));
            ui::type(QStringLiteral("20"));
            ui::key(Qt::Key_Return);
            ui::key(Qt::Key_Space);   // any key takes the payment
        });
        ui::key(Qt::Key_F4);
        paid = !d->isVisible();
        if (!paid)
            static_cast<QDialog *>(d)->reject();
    });
    window.workspace()->setFocus();
    ui::key(Qt::Key_F5);
    ASSERT_TRUE(paid);
    EXPECT_TRUE(f.prompter.texts().isEmpty()) << f.prompter.texts().join(u'|').toStdString();
    EXPECT_EQ(f.t.scalar(QStringLiteral("select vipid from posbf")).toInt(), -1);
    EXPECT_EQ(f.t.scalar(QStringLiteral("select xjamt from posbf")).toLongLong(), 125000);
    EXPECT_EQ(f.t.scalar(QStringLiteral("select zlamt from posbf")).toLongLong(), 75000);
    EXPECT_EQ(f.t.scalar(QStringLiteral("select ljnum from basvip")).toInt(), 0);
    const QByteArray receipt = shop.printed();
    EXPECT_TRUE(receipt.contains(gbk(QStringLiteral("现金 : 20\r\n找零 : 7.5\r\n"))));
    EXPECT_FALSE(receipt.contains(gbk(QStringLiteral("会员卡号"))));
}

TEST(SaleFlow, CancelledSaleKeepsTheMemberAndTheNextSaleStartsEmpty)
{
    UiFixture f;
    f.loginAsAdmin();
    Shop shop(f);
    MainWindow window(f.ctx, f.keys);
    CounterTab *counter = shop.openCounter(window);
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
    ui::activate(&window);   // the offscreen platform does not hand the focus back by itself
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

TEST(SaleFlow, MemberKeptAfterTheSaleShowsTheNewBalanceAndTheSaleOnTop)
{
    UiFixture f;
    f.loginAsAdmin();
    f.settings.clearAfterSale = 0;
    Shop shop(f);
    MainWindow window(f.ctx, f.keys);
    CounterTab *counter = shop.openCounter(window);
    ui::type(QStringLiteral("8001"));
    ui::key(Qt::Key_Return);
    ui::onModal([&](QWidget *d) {
        addByCode(d, QStringLiteral("G01"));
        ui::key(Qt::Key_F4);
    });
    ui::key(Qt::Key_F5);
    EXPECT_EQ(ui::find<QLineEdit>(counter, QStringLiteral("ed_vipno"))->text(), QStringLiteral("8001"));
    EXPECT_EQ(ui::find<QLineEdit>(counter, QStringLiteral("ed_knamt"))->text(), QStringLiteral("88.13"));   // 100 − 11.875
    EXPECT_EQ(ui::find<QLineEdit>(counter, QStringLiteral("ed_ljnum"))->text(), QStringLiteral("1"));
    ASSERT_EQ(counter->salesGrid()->rowCount(), 1);
    EXPECT_EQ(counter->salesGrid()->cellText(0, QStringLiteral("VIPAMT")), QStringLiteral("11.88"));
    EXPECT_EQ(counter->linesGrid()->cellText(0, QStringLiteral("PLUNO")), QStringLiteral("G01"));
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
    MainWindow window(f.ctx, f.keys);
    CounterTab *counter = shop.openCounter(window);
    ui::type(QStringLiteral("8001"));
    ui::key(Qt::Key_Return);
    ui::onModal([&](QWidget *d) {
        addByCode(d, QStringLiteral("G01"));
        f.t.exec(QStringLiteral("update basvip set isstop=1 where vipno='8001'"));
        ui::key(Qt::Key_F4);
    });
    ui::key(Qt::Key_F5);
    EXPECT_EQ(f.t.count(QStringLiteral("posbf")), 1);
    EXPECT_EQ(ui::find<QLineEdit>(counter, QStringLiteral("ed_vipno"))->text(), QString());
    EXPECT_EQ(ui::find<QLineEdit>(counter, QStringLiteral("ed_knamt"))->text(), QString());
    EXPECT_EQ(counter->CurVipId(), 0);
}
