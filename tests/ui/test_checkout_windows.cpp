/*
 * Drives the checkout windows by simulated keys and clicks under a UiFixture, then checks what
 * they show, what the fixture's prompter recorded and what the tables hold. Each test registers a
 * ui::onModal callback before the call that opens a modal dialog. The callback runs inside that
 * dialog's loop and presses keys, and the blocking call then returns the dialog's result. Helpers
 * find widgets by object name, and mustHaveClosed ends any dialog the keys left open. The
 * commission and price-change tests seed rows into the fixture's tables and read tmppos1 and
 * tmppos2 back.
 */
#include "UiTestKit.h"
#include "TestRows.h"
#include "checkout/Cart.h"
#include "checkout/CommissionDialog.h"
#include "checkout/PriceChangeDialog.h"
#include "checkout/PaymentDialogs.h"
#include "common/DataGrid.h"
#include "common/NumberEdit.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace {

// Looks for a QLabel of that name first and falls back to a QLineEdit, so one helper reads both
// captions and entry boxes.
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
    // A window that already closed passes silently; only one still visible counts as a failure.
    if (window->isVisible()) {
        // The message names the window and the widget holding focus, which shows where the keys
        // went instead.
        ADD_FAILURE() << window->objectName().toStdString() << " is still open; focus on "
                      << (ui::focused() ? ui::focused()->objectName().toStdString() : std::string("nothing"));
        // Rejecting ends the modal loop so the blocked pay or takePayment call returns. The cast
        // assumes every window passed here is a QDialog.
        static_cast<QDialog *>(window)->reject();
    }
}

bool ticked(QWidget *root, const char *name)
{
    return ui::find<QCheckBox>(root, QString::fromLatin1(name))->isChecked();
}

}

// Of a 100.00 total, the 60 the card holds is put on the card and the other 40 on cash, with focus
// starting on OK.
TEST(CombinedPayment, OpensWithTheCardFirstAndChecksTheSumByKeys)
{
    UiFixture f;
    CombinedPaymentDialog fk(f.prompter);
    // Registered before fk.pay because pay blocks in the dialog's loop until the callback closes
    // it.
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
        // Three Up keys move from btn_ok to the cash amount box, as the next check confirms.
        for (int i = 0; i < 3; ++i)
            ui::key(Qt::Key_Up);
        EXPECT_EQ(ui::focused(), child(d, "cx_xj1"));
        // The typed 30 replaces the 40, so 60 + 30 = 90 falls short of 100 and Enter is refused
        // with the mismatch prompt.
        ui::type(QStringLiteral("30"));
        // Three Down keys go back to OK by the same path.
        for (int i = 0; i < 3; ++i)
            ui::key(Qt::Key_Down);
        ui::key(Qt::Key_Return);
        EXPECT_EQ(f.prompter.texts(), QStringList{QStringLiteral("付款金额与消费额不符")});
        EXPECT_TRUE(d->isVisible());
        // The missing ten by bank card: tick it, and its box opens.
        ui::key(Qt::Key_Up);
        // Two Up keys from OK reach the bank card tick box.
        ui::key(Qt::Key_Up);
        EXPECT_EQ(ui::focused(), child(d, "cx_xyk"));
        ui::key(Qt::Key_Space);
        EXPECT_TRUE(child(d, "cx_xyk1")->isEnabled());
        ui::key(Qt::Key_Down);
        // 60 + 30 + 10 now equals 100, so the Enter below is accepted.
        ui::type(QStringLiteral("10"));
        ui::key(Qt::Key_Down);
        ui::key(Qt::Key_Down);
        ui::key(Qt::Key_Return);
        mustHaveClosed(d);
    });
    // The first three parts hold 60, 30 and 10 as entered, and the fourth is zero.
    EXPECT_EQ(fk.pay(yuan("60"), yuan("100")), (PaySplit{yuan("60"), yuan("30"), yuan("10"), yuan("0")}));
    // Still one prompt: the accepted Enter added none.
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
    // A balance of −5 leaves the card part disabled at 0.00, so cash takes the whole 100.
    EXPECT_EQ(fk.pay(yuan("-5"), yuan("100")), (PaySplit{yuan("0"), yuan("100"), yuan("0"), yuan("0")}));

    ui::onModal([&](QWidget *d) {
        // Escape cancels, and pay then returns an empty optional.
        ui::key(Qt::Key_Escape);
        mustHaveClosed(d);
    });
    EXPECT_FALSE(fk.pay(yuan("60"), yuan("100")).has_value());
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
        // 30 is below 37.50, so Enter is refused and the focus stays in the amount box.
        ui::type(QStringLiteral("30"));
        ui::key(Qt::Key_Return);
        EXPECT_EQ(f.prompter.texts(), QStringList{QStringLiteral("付款金额不能小于消费额")});
        EXPECT_EQ(ui::focused(), child(d, "cxCurrencyEdit1"));
        ui::type(QStringLiteral("50"));
        ui::key(Qt::Key_Return);
        // The box now holds 50, so the change is 50 − 37.50 = 12.50. The amount box locks and the
        // window waits for one more key.
        EXPECT_EQ(text(d, "cxCurrencyEdit2"), QStringLiteral("12.50"));
        EXPECT_FALSE(child(d, "cxCurrencyEdit1")->isEnabled());
        EXPECT_TRUE(d->isVisible());
        // Any key closes the window at this point; A stands for "any".
        ui::key(Qt::Key_A);
        mustHaveClosed(d);
    });
    // takePayment needs a combined dialog, but the cash path here opens only frm_fk1.
    CombinedPaymentDialog unused(f.prompter);
    const auto p = takePayment(f.prompter, unused, PayWay::Cash, Money(), yuan("37.5"), nullptr);
    ASSERT_TRUE(p.has_value());
    // cash records the 37.50 owed, not the 50 tendered. The receipt lines show the tendered 50 and
    // the 12.5 change.
    EXPECT_EQ(p->cash, yuan("37.5"));
    EXPECT_EQ(p->change, yuan("12.5"));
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
        // Escape cancels even with an amount typed, so nothing is paid.
        ui::key(Qt::Key_Escape);
        mustHaveClosed(d);
    });
    CombinedPaymentDialog unused(f.prompter);
    EXPECT_FALSE(takePayment(f.prompter, unused, PayWay::Voucher, Money(), yuan("37.5"), nullptr).has_value());

    // Stored value the card cannot cover opens no window.
    EXPECT_FALSE(takePayment(f.prompter, unused, PayWay::StoredValue, yuan("60"), yuan("100"), nullptr).has_value());
    // The card holds 60 against 100, so the only result is this one prompt.
    EXPECT_EQ(f.prompter.texts(), QStringList{QStringLiteral("卡内余额不足,请使用联合消费")});
}

namespace {

// Adds two staff rows to b07 for the share tests to pick from.
struct CommissionFixture : UiFixture
{
    CommissionFixture()
    {
        t.exec(QStringLiteral("insert into b07(psnno,psnname) values('1','张三'),('2','李四')"));
    }
    // The first two numbers of the line match pluid=5 and sno=1, which shares() filters on. The 10
    // is the quota that later shows as 10.00.
    CommissionItem item(const char *mode)
    {
        return {QStringLiteral("A01"), QStringLiteral("洗剪吹"), yuan("38"), 2, true, true,
                CommissionLine{5, 1, QString::fromUtf8(mode), 10}};
    }
    QString shares()
    {
        // group_concat yields NULL when no share exists, which reads back as an empty QString.
        return t.scalar(QStringLiteral("select group_concat(psnid||':'||tcamt) from tmppos2 where pluid=5 and sno=1"))
            .toString();
    }
};

// Types a share into the entry window and presses Enter, checking its two lines first.
void enterShare(const char *count, const char *left, const char *share)
{
    // Reads the active modal window, so this helper works only when called inside an onModal
    // callback.
    QWidget *d = QApplication::activeModalWidget();
    // An ASSERT failing here returns from this helper only; the calling callback goes on.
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
    // In amount mode the quota shows with a currency sign. Focus starts on the staff grid.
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
    // Insert on the staff grid opens share entry for the current row, the first staff member, and
    // 6 of the 10 is given.
    ui::key(Qt::Key_Insert);
    ui::activate(&d);   // the offscreen platform does not hand the focus back by itself
    // psnid 1 holds 6, and the dialog stays open because 4 of the quota is left.
    EXPECT_EQ(f.shares(), QStringLiteral("1:6.0"));
    EXPECT_EQ(ui::find<DataGrid>(&d, QStringLiteral("cg_tc"))->rowCount(), 1);
    EXPECT_TRUE(d.isVisible());

    ui::key(Qt::Key_Down);
    ui::onModal([&](QWidget *tcfj) {
        // 5 exceeds the remaining 4 and is refused, while the share window stays open.
        enterShare("该商品已有1个员工参与分配", "提成金额还有4元", "5");
        EXPECT_EQ(f.prompter.texts(), QStringList{QStringLiteral("分配不允许大于剩余部分")});
        EXPECT_TRUE(tcfj->isVisible());
        enterShare("该商品已有1个员工参与分配", "提成金额还有4元", "4");
        mustHaveClosed(tcfj);
    });
    // Return on the second staff row opens the entry. The 4 uses up the quota, so the dialog
    // closes as accepted.
    ui::key(Qt::Key_Return);
    EXPECT_EQ(f.shares(), QStringLiteral("1:6.0,2:4.0"));
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.result(), QDialog::Accepted);
    // The refusal of 5 was the only prompt.
    EXPECT_EQ(f.prompter.texts().size(), 1);
}

TEST(CommissionDialog, PercentLineReopenedListsItsSharesAndDeletesOne)
{
    CommissionFixture f;
    // In percent mode the quota shows without a currency sign.
    CommissionItem item = f.item("提成按比例");
    item.showPrice = item.showQuantity = false;
    // Staff 2 already holds 3, so the grid lists it and 7% remains.
    CommissionService(f.t.db()).addShare(item.line, 2, yuan("3"));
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
        // Escape leaves the stored shares unchanged.
        ui::key(Qt::Key_Escape);
        mustHaveClosed(tcfj);
    });
    ui::key(Qt::Key_Insert);
    ui::activate(&d);
    EXPECT_EQ(f.shares(), QStringLiteral("2:3.0"));

    // Delete removes the selected share from both the table and the grid.
    ui::key(Qt::Key_Delete);
    EXPECT_EQ(f.shares(), QString());
    EXPECT_EQ(shares->rowCount(), 0);
    ui::key(Qt::Key_Delete);   // nothing left to delete
    EXPECT_TRUE(f.prompter.texts().isEmpty());
    // F4 accepts the dialog even with no shares left.
    ui::key(Qt::Key_F4);
    EXPECT_EQ(d.result(), QDialog::Accepted);
}

// An emptied box of the price change is refused, never read as 0; erasing locks the other box
// as typing does.
struct EmptiedBoxCase
{
    // Printed by PrintTo to name the case.
    const char *name;
    bool priceBox;
    // The counts match the text each box holds: four keys empty the rate box and five empty the
    // price box.
    std::vector<int> erase;   // keys after the box got the focus with the cursor at the end
    const char16_t *refusal;
    const char *retype;
    // In the units absprc is stored in, where 12.5 is stored as 125000.
    qint64 unitPrice;         // what the retyped value makes of the line's unit price
};

// Lets gtest print a case by its name instead of raw bytes.
void PrintTo(const EmptiedBoxCase &c, std::ostream *os)
{
    *os << c.name;
}

class PriceChangeEmptied : public ::testing::TestWithParam<EmptiedBoxCase> {};

TEST_P(PriceChangeEmptied, IsRefusedAndTheLineKeepsItsPrice)
{
    const EmptiedBoxCase &c = GetParam();
    UiFixture f;
    f.t.exec(QStringLiteral("insert into b05(pluno,pluname,slprc) values('G01','洗发水',125000)"));
    Cart cart(f.t.db());
    const qlonglong pluid = f.t.scalar(QStringLiteral("select pluid from b05")).toLongLong();
    // The cart line starts at rate 0.8 on a 12.5 price, which gives 12.5 × 0.8 = 10 (100000) as
    // its unit price.
    ASSERT_EQ(cart.addLine(pluid, 2, 0.8, yuan("12.5")), 1);
    PriceChangeDialog::Line line{pluid, 1, QStringLiteral("G01"), QStringLiteral("洗发水"), 0.8, yuan("10")};
    PriceChangeDialog d(f.ctx, cart, line);
    ui::activate(&d);
    NumberEdit *box = c.priceBox ? d.priceBox() : d.rateBox();
    NumberEdit *other = c.priceBox ? d.rateBox() : d.priceBox();
    box->setFocus();
    // Puts the cursor after the last character so Backspace erases from the end; the Delete cases
    // press Home first.
    box->end(false);
    for (int k : c.erase)
        ui::key(k);
    EXPECT_TRUE(box->text().isEmpty());
    EXPECT_FALSE(other->isEnabled());

    // OK with an empty box is refused. The window stays open, focus returns to the box, and
    // tmppos1 keeps 100000 and 0.8.
    ui::find<QPushButton>(&d, QStringLiteral("btn_ok"))->click();
    EXPECT_EQ(f.prompter.texts(), QStringList{QString::fromUtf16(c.refusal)});
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(ui::focused(), box);
    EXPECT_EQ(f.t.scalar(QStringLiteral("select absprc from tmppos1")).toLongLong(), 100000);
    EXPECT_DOUBLE_EQ(f.t.scalar(QStringLiteral("select dzl from tmppos1")).toDouble(), 0.8);

    // The retyped value is accepted and written to the line.
    ui::type(QString::fromLatin1(c.retype));
    ui::find<QPushButton>(&d, QStringLiteral("btn_ok"))->click();
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(f.t.scalar(QStringLiteral("select absprc from tmppos1")).toLongLong(), c.unitPrice);
}

// The rate cases give 12.5 × 0.5 = 6.25 → 62500 and 12.5 × 1 → 125000. The price cases store the
// typed price directly, so 8 → 80000 and 12 → 120000.
INSTANTIATE_TEST_SUITE_P(
    Boxes, PriceChangeEmptied,
    ::testing::Values(
        EmptiedBoxCase{"rate by backspace", false, {Qt::Key_Backspace, Qt::Key_Backspace, Qt::Key_Backspace, Qt::Key_Backspace},
                       u"请录入新折扣率", "0.5", 62500},
        EmptiedBoxCase{"rate by delete", false, {Qt::Key_Home, Qt::Key_Delete, Qt::Key_Delete, Qt::Key_Delete, Qt::Key_Delete},
                       u"请录入新折扣率", "1", 125000},
        EmptiedBoxCase{"price by backspace", true,
                       {Qt::Key_Backspace, Qt::Key_Backspace, Qt::Key_Backspace, Qt::Key_Backspace, Qt::Key_Backspace},
                       u"请录入新折后价", "8", 80000},
        EmptiedBoxCase{"price by delete", true,
                       {Qt::Key_Home, Qt::Key_Delete, Qt::Key_Delete, Qt::Key_Delete, Qt::Key_Delete, Qt::Key_Delete},
                       u"请录入新折后价", "12", 120000}));
