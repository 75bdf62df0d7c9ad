#include "UiTestKit.h"
#include "checkout/CommissionDialog.h"
#include "checkout/PaymentDialogs.h"
#include "common/DataGrid.h"
#include "common/NumberEdit.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>

namespace {

Money m(const char *text)
{
    return *Money::parse(QString::fromLatin1(text));
}

QString text(QWidget *root, const char *name)
{
    const QString n = QString::fromLatin1(name);
    if (auto *l = root->findChild<QLabel *>(n))
        return l->text();
    return ui::find<QLineEdit>(root, n)->text();
}

QWidget *child(QWidget *root, const char *name)
{
    return ui::find(root, QString::fromLatin1(name));
}

// A window the keys should have closed is closed here, so that a failing test does not hang.
void mustHaveClosed(QWidget *window)
{
    if (window->isVisible()) {
        ADD_FAILURE() << window->objectName().toStdString() << " is still open; focus on "
                      << (ui::focused() ? ui::focused()->objectName().toStdString() : std::string("nothing"));
        static_cast<QDialog *>(window)->reject();
    }
}

bool ticked(QWidget *root, const char *name)
{
    return ui::find<QCheckBox>(root, QString::fromLatin1(name))->isChecked();
}

}

TEST(CombinedPayment, OpensWithTheCardFirstAndChecksTheSumByKeys)
{
    UiFixture f;
    CombinedPaymentDialog fk(f.prompter);
    ui::onModal([&](QWidget *d) {
        EXPECT_EQ(d->objectName(), QStringLiteral("frm_fk"));
        EXPECT_EQ(text(d, "lbl_total"), QStringLiteral("消费总额:￥100.00"));
        EXPECT_TRUE(ticked(d, "cx_czk"));
        EXPECT_EQ(text(d, "cx_czk1"), QStringLiteral("60.00"));
        EXPECT_TRUE(ticked(d, "cx_xj"));
        EXPECT_EQ(text(d, "cx_xj1"), QStringLiteral("40.00"));
        EXPECT_FALSE(ticked(d, "cx_xyk"));
        EXPECT_FALSE(child(d, "cx_xyk1")->isEnabled());
        EXPECT_EQ(ui::focused(), child(d, "btn_ok"));
        for (int i = 0; i < 3; ++i)
            ui::key(Qt::Key_Up);
        EXPECT_EQ(ui::focused(), child(d, "cx_xj1"));
        ui::type(QStringLiteral("30"));
        for (int i = 0; i < 3; ++i)
            ui::key(Qt::Key_Down);
        ui::key(Qt::Key_Return);
        EXPECT_EQ(f.prompter.texts(), QStringList{QStringLiteral("付款金额与消费额不符")});
        EXPECT_TRUE(d->isVisible());
        // The missing ten by bank card: tick it, and its box opens.
        ui::key(Qt::Key_Up);
        ui::key(Qt::Key_Up);
        EXPECT_EQ(ui::focused(), child(d, "cx_xyk"));
        ui::key(Qt::Key_Space);
        EXPECT_TRUE(child(d, "cx_xyk1")->isEnabled());
        ui::key(Qt::Key_Down);
        ui::type(QStringLiteral("10"));
        ui::key(Qt::Key_Down);
        ui::key(Qt::Key_Down);
        ui::key(Qt::Key_Return);
        mustHaveClosed(d);
    });
    EXPECT_EQ(fk.pay(m("60"), m("100")), (PaySplit{m("60"), m("30"), m("10"), m("0")}));
    EXPECT_EQ(f.prompter.texts().size(), 1);

    // The same window next time, for a card in debt: no card part, cash pays everything.
    ui::onModal([&](QWidget *d) {
        EXPECT_FALSE(ticked(d, "cx_czk"));
        EXPECT_FALSE(child(d, "cx_czk")->isEnabled());
        EXPECT_EQ(text(d, "cx_czk1"), QStringLiteral("0.00"));
        EXPECT_EQ(text(d, "cx_xj1"), QStringLiteral("100.00"));
        EXPECT_FALSE(ticked(d, "cx_xyk"));
        EXPECT_EQ(text(d, "cx_xyk1"), QStringLiteral("0.00"));
        ui::key(Qt::Key_Return);
        mustHaveClosed(d);
    });
    EXPECT_EQ(fk.pay(m("-5"), m("100")), (PaySplit{m("0"), m("100"), m("0"), m("0")}));

    ui::onModal([&](QWidget *d) {
        ui::key(Qt::Key_Escape);
        mustHaveClosed(d);
    });
    EXPECT_FALSE(fk.pay(m("60"), m("100")).has_value());
}

TEST(SinglePayment, CashShowsTheChangeThenAnyKeyTakesThePayment)
{
    UiFixture f;
    ui::onModal([&](QWidget *d) {
        EXPECT_EQ(d->objectName(), QStringLiteral("frm_fk1"));
        EXPECT_EQ(d->windowTitle(), QStringLiteral("付款窗体"));
        EXPECT_EQ(text(d, "lbl_total"), QStringLiteral("消费总额:￥37.50"));
        EXPECT_EQ(text(d, "lbl_mode"), QStringLiteral("现金"));
        EXPECT_EQ(text(d, "lbl_result"), QStringLiteral("找零"));
        EXPECT_EQ(ui::focused(), child(d, "cxCurrencyEdit1"));
        ui::type(QStringLiteral("30"));
        ui::key(Qt::Key_Return);
        EXPECT_EQ(f.prompter.texts(), QStringList{QStringLiteral("付款金额不能小于消费额")});
        EXPECT_EQ(ui::focused(), child(d, "cxCurrencyEdit1"));
        ui::type(QStringLiteral("50"));
        ui::key(Qt::Key_Return);
        EXPECT_EQ(text(d, "cxCurrencyEdit2"), QStringLiteral("12.50"));
        EXPECT_FALSE(child(d, "cxCurrencyEdit1")->isEnabled());
        EXPECT_TRUE(d->isVisible());
        ui::key(Qt::Key_A);
        mustHaveClosed(d);
    });
    CombinedPaymentDialog unused(f.prompter);
    const auto p = takePayment(f.prompter, unused, PayWay::Cash, Money(), m("37.5"), nullptr);
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(p->cash, m("37.5"));
    EXPECT_EQ(p->change, m("12.5"));
    EXPECT_EQ(p->receiptLines(), (QStringList{QStringLiteral("现金 : 50"), QStringLiteral("找零 : 12.5")}));
    EXPECT_EQ(f.prompter.texts().size(), 1);
}

TEST(SinglePayment, VoucherCancelledBeforeItIsCheckedPaysNothing)
{
    UiFixture f;
    ui::onModal([&](QWidget *d) {
        EXPECT_EQ(text(d, "lbl_mode"), QStringLiteral("礼券"));
        EXPECT_EQ(text(d, "lbl_result"), QStringLiteral("益收"));
        ui::type(QStringLiteral("50"));
        ui::key(Qt::Key_Escape);
        mustHaveClosed(d);
    });
    CombinedPaymentDialog unused(f.prompter);
    EXPECT_FALSE(takePayment(f.prompter, unused, PayWay::Voucher, Money(), m("37.5"), nullptr).has_value());

    // Stored value the card cannot cover opens no window.
    EXPECT_FALSE(takePayment(f.prompter, unused, PayWay::StoredValue, m("60"), m("100"), nullptr).has_value());
    EXPECT_EQ(f.prompter.texts(), QStringList{QStringLiteral("卡内余额不足,请使用联合消费")});
}

namespace {

struct CommissionFixture : UiFixture
{
    CommissionFixture()
    {
        t.exec(QStringLiteral("insert into b07(psnno,psnname) values('1','张三'),('2','李四')"));
    }
    CommissionItem item(const char *mode)
    {
        return {QStringLiteral("A01"), QStringLiteral("洗剪吹"), m("38"), 2, true, true,
                CommissionLine{5, 1, QString::fromUtf8(mode), 10}};
    }
    QString shares()
    {
        return t.scalar(QStringLiteral("select group_concat(psnid||':'||tcamt) from tmppos2 where pluid=5 and sno=1"))
            .toString();
    }
};

// Types a share into the entry window and presses Enter, checking its two lines first.
void enterShare(const char *count, const char *left, const char *share)
{
    QWidget *d = QApplication::activeModalWidget();
    ASSERT_EQ(d->objectName(), QStringLiteral("frm_tcfj"));
    EXPECT_EQ(text(d, "lbl_count"), QString::fromUtf8(count));
    EXPECT_EQ(text(d, "lbl_remaining"), QString::fromUtf8(left));
    ui::type(QString::fromLatin1(share));
    ui::key(Qt::Key_Return);
}

}

TEST(CommissionDialog, SharesByKeysAndTheDialogClosesWhenTheQuotaIsGone)
{
    CommissionFixture f;
    CommissionDialog d(f.ctx, f.item("提成按金额"));
    ui::activate(&d);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("提成设置"));
    EXPECT_EQ(text(&d, "ed_tcamt"), QStringLiteral("￥10.00"));
    EXPECT_EQ(text(&d, "ed_slprc"), QStringLiteral("38.00"));
    EXPECT_EQ(ui::focused(), ui::find<DataGrid>(&d, QStringLiteral("cg_psn"))->view());

    ui::onModal([&](QWidget *tcfj) {
        EXPECT_EQ(tcfj->windowTitle(), QStringLiteral("员工提成分解"));
        EXPECT_EQ(text(tcfj, "lbl_prompt"), QStringLiteral("本员工提成金额："));
        EXPECT_EQ(text(tcfj, "lbl_unit"), QStringLiteral("元"));
        enterShare("该商品已有0个员工参与分配", "提成金额还有10元", "6");
        mustHaveClosed(tcfj);
    });
    ui::key(Qt::Key_Insert);
    ui::activate(&d);   // the offscreen platform does not hand the focus back by itself
    EXPECT_EQ(f.shares(), QStringLiteral("1:6.0"));
    EXPECT_EQ(ui::find<DataGrid>(&d, QStringLiteral("cg_tc"))->rowCount(), 1);
    EXPECT_TRUE(d.isVisible());

    ui::key(Qt::Key_Down);
    ui::onModal([&](QWidget *tcfj) {
        enterShare("该商品已有1个员工参与分配", "提成金额还有4元", "5");
        EXPECT_EQ(f.prompter.texts(), QStringList{QStringLiteral("分配不允许大于剩余部分")});
        EXPECT_TRUE(tcfj->isVisible());
        enterShare("该商品已有1个员工参与分配", "提成金额还有4元", "4");
        mustHaveClosed(tcfj);
    });
    ui::key(Qt::Key_Return);
    EXPECT_EQ(f.shares(), QStringLiteral("1:6.0,2:4.0"));
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(f.prompter.texts().size(), 1);
}

TEST(CommissionDialog, PercentLineReopenedListsItsSharesAndDeletesOne)
{
    CommissionFixture f;
    CommissionItem item = f.item("提成按比例");
    item.showPrice = item.showQuantity = false;
    CommissionService(f.t.db()).addShare(item.line, 2, m("3"));
    CommissionDialog d(f.ctx, item);
    ui::activate(&d);
    EXPECT_EQ(text(&d, "ed_tcamt"), QStringLiteral("10.00"));
    EXPECT_FALSE(child(&d, "ed_slprc")->isVisible());
    EXPECT_FALSE(child(&d, "ed_qty")->isVisible());
    auto *shares = ui::find<DataGrid>(&d, QStringLiteral("cg_tc"));
    EXPECT_EQ(shares->cellText(0, QStringLiteral("PSNNAME")), QStringLiteral("李四"));

    ui::onModal([&](QWidget *tcfj) {
        EXPECT_EQ(text(tcfj, "lbl_prompt"), QStringLiteral("本员工提成比例："));
        EXPECT_EQ(text(tcfj, "lbl_unit"), QStringLiteral("%"));
        EXPECT_EQ(text(tcfj, "lbl_count"), QStringLiteral("该商品已有1个员工参与分配"));
        EXPECT_EQ(text(tcfj, "lbl_remaining"), QStringLiteral("提成比例还有7%"));
        ui::key(Qt::Key_Escape);
        mustHaveClosed(tcfj);
    });
    ui::key(Qt::Key_Insert);
    ui::activate(&d);
    EXPECT_EQ(f.shares(), QStringLiteral("2:3.0"));

    ui::key(Qt::Key_Delete);
    EXPECT_EQ(f.shares(), QString());
    EXPECT_EQ(shares->rowCount(), 0);
    ui::key(Qt::Key_Delete);   // nothing left to delete
    EXPECT_TRUE(f.prompter.texts().isEmpty());
    ui::key(Qt::Key_F4);
    EXPECT_EQ(d.result(), QDialog::Accepted);
}
