/*
 * Drives the catalogue's product, category, stock and staff screens as an operator would, checking
 * focus moves, enabled boxes, prompts and the rows stored. Dialogs are built straight on the
 * fixture's context or opened through ProductSettingsTab, StaffTab and the MainWindow workspace.
 * Modal dialogs are driven by ui::onModal handlers registered before the call that opens them.
 * Rights are applied through SecurityService for the logged-in group, so tests can add a right and
 * apply again to see its effect.
 */
#include "UiTestKit.h"
#include "TestRows.h"
#include "catalogue/CategoryDialog.h"
#include "catalogue/ProductDialog.h"
#include "catalogue/ProductSettingsTab.h"
#include "catalogue/StaffDialog.h"
#include "catalogue/StaffTab.h"
#include "catalogue/StockDialog.h"
#include "common/DataGrid.h"
#include "common/LookupCombo.h"
#include "data/Query.h"
#include "security/SecurityService.h"
#include "shell/MainWindow.h"
#include "shell/Workspace.h"

#include <QAction>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

namespace {

QLineEdit *box(QWidget *d, const char *name)
{
    // Fails the lookup the way ui::find does when no line edit has that name.
    return ui::find<QLineEdit>(d, QString::fromLatin1(name));
}

QString labelOf(QWidget *d, const char *name)
{
    // Uses the first QFormLayout of the dialog; the text is empty when the field's label is not a
    // QLabel.
    auto *form = d->findChild<QFormLayout *>();
    auto *label = qobject_cast<QLabel *>(form->labelForField(ui::find(d, QString::fromLatin1(name))));
    return label ? label->text() : QString();
}

// The tab's rights as the workspace applies them for the logged-in group.
void applyRights(WorkspaceTab &tab, UiFixture &f)
{
    // Each right is asked of SecurityService for the session's group at the moment applyRights
    // runs, so inserting a right afterwards takes effect only on the next call.
    tab.applyRights([&f](const QString &right) { return SecurityService(f.t.db()).HasRight(f.session.CurGroupId, right); });
}

// A product dialog in mode "新增" with a new code and a name typed as the operator would.
struct NewProduct
{
    // Starts a new product, types the code, moves on with Return and types the name; the dialog
    // stays owned by the struct.
    NewProduct(UiFixture &f, const char *code, const QString &name) : d(f.ctx)
    {
        d.prepareNew();
        ui::activate(&d);
        ui::type(QString::fromLatin1(code));
        ui::key(Qt::Key_Return);
        ui::type(name);
    }
    ProductDialog d;
};

void selectRow(DataGrid *grid, const char *field, const char *value)
{
    // Fails with the value shown when no row has it or the row cannot be made current.
    ASSERT_TRUE(grid->setCurrentRow(grid->findRow(QString::fromLatin1(field), QString::fromUtf8(value)))) << value;
}

}

// A new product in 服务类 keeps the stock, cost and purchase boxes closed, gets initials from its
// name, and is saved with zero stock and cost and the ratio commission mode.
TEST(ProductDialog, NewServiceKeepsItsStockBoxesClosedAndGetsItsInitials)
{
    UiFixture f;
    f.loginAsAdmin();
    ProductDialog d(f.ctx);
    d.prepareNew();
    ui::activate(&d);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("商品资料【新增】"));
    // The name box opens only once a code is entered.
    EXPECT_FALSE(box(&d, "cx_pluname")->isEnabled());   // nothing to edit before a code

    ui::key(Qt::Key_Up);   // from the code box back to the category
    ASSERT_EQ(ui::focused(), d.categoryBox());
    // Typing the first character picks 服务类 in the category box.
    ui::type(QStringLiteral("服"));
    EXPECT_EQ(d.categoryBox()->currentText(), QStringLiteral("服务类"));
    ui::key(Qt::Key_Down);
    ui::type(QStringLiteral(" S01 "));   // stored without the blanks
    ui::key(Qt::Key_Return);
    // Return on the code opens the name box; for a service the stock boxes stay closed but the
    // price box opens.
    EXPECT_EQ(ui::focused(), box(&d, "cx_pluname"));
    for (const char *closed : {"cx_kcqty", "cx_csprc", "cx_jhzk", "cx_kctx"})
        EXPECT_FALSE(box(&d, closed)->isEnabled()) << closed;
    EXPECT_TRUE(box(&d, "cx_slprc")->isEnabled());

    ui::type(QStringLiteral("洗剪吹"));
    EXPECT_EQ(box(&d, "cx_pyjm")->text(), QStringLiteral("XJC"));
    ui::key(Qt::Key_Return);
    ui::type(QStringLiteral("30"));
    ui::find<QPushButton>(&d, QStringLiteral("btn_save"))->click();

    EXPECT_EQ(f.prompter.shown().size(), 0u) << f.prompter.last().toStdString();
    Query q(f.t.db(), QStringLiteral("select dptname,pluname,pyjm,slprc,kcqty,csprc,tcfs from b05 where pluno='S01'"));
    ASSERT_TRUE(q.execFirst());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("服务类"));
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("洗剪吹"));
    EXPECT_EQ(q.value(2).toString(), QStringLiteral("XJC"));
    // A price of 30 stored as 300000, four decimal places.
    EXPECT_EQ(q.value(3).toLongLong(), 300000);
    EXPECT_EQ(q.value(4).toDouble(), 0.0);
    EXPECT_EQ(q.value(5).toLongLong(), 0);
    EXPECT_EQ(q.value(6).toString(), QStringLiteral("提成按比例"));
    // Ready for the next product.
    EXPECT_EQ(d.windowTitle(), QStringLiteral("商品资料"));
    EXPECT_TRUE(box(&d, "cx_pluno")->text().isEmpty());
    EXPECT_EQ(ui::focused(), box(&d, "cx_pluno"));
}

// A stored product loaded for editing: category as stored, shown as the combo should show it, tcfs
// as stored, whether it is a service, the expected commission mode and label, and tcfs after
// saving.
struct LoadCase
{
    const char *name;
    const char *category;
    const char16_t *shown;
    const char *tcfs;
    bool service;
    int mode;
    const char16_t *label;
    const char16_t *savedTcfs;
};

// Lets gtest print a case by its name.
void PrintTo(const LoadCase &c, std::ostream *os)
{
    *os << c.name;
}

class ProductDialogLoad : public ::testing::TestWithParam<LoadCase> {};

// Loading a stored product never opens its stock quantity; the cost boxes open only for goods, the
// commission mode follows tcfs, and saving updates the one row without changing stock or category.
TEST_P(ProductDialogLoad, StoredProductNeverOpensItsStock)
{
    const LoadCase c = GetParam();
    UiFixture f;
    f.loginAsAdmin();
    f.t.exec(QStringLiteral("insert into b03(dptno,dptname) values('02','饮料')"));
    addProduct(f.t, {.code = "P1", .category = c.category, .price = "7"_yuan, .stock = 10, .mode = c.tcfs,
                     .cost = "3.5"_yuan, .purchaseDiscount = 0.5});
    ProductDialog d(f.ctx);
    ASSERT_TRUE(d.prepareEdit(QStringLiteral("P1")));
    ui::activate(&d);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("商品资料【编辑】"));
    EXPECT_FALSE(box(&d, "cx_pluno")->isEnabled());
    EXPECT_EQ(d.categoryBox()->currentText(), QString::fromUtf16(c.shown));
    // The stock quantity stays closed on editing, service or not.
    EXPECT_FALSE(box(&d, "cx_kcqty")->isEnabled());
    for (const char *name : {"cx_csprc", "cx_jhzk", "cx_kctx"})
        EXPECT_EQ(box(&d, name)->isEnabled(), !c.service) << name;
    EXPECT_EQ(d.commissionMode(), c.mode);
    EXPECT_EQ(labelOf(&d, "cx_tcamt"), QString::fromUtf16(c.label));

    // Saving updates the same row: the count of b05 stays at 1 and the stock stays 10.
    ASSERT_TRUE(d.save());
    EXPECT_EQ(f.t.scalar(QStringLiteral("select tcfs from b05 where pluno='P1'")).toString(), QString::fromUtf16(c.savedTcfs));
    EXPECT_EQ(f.t.scalar(QStringLiteral("select kcqty from b05 where pluno='P1'")).toDouble(), 10.0);
    EXPECT_EQ(f.t.scalar(QStringLiteral("select dptname from b05 where pluno='P1'")).toString(), QString::fromUtf8(c.category));
    EXPECT_EQ(f.t.count(QStringLiteral("b05")), 1);
    // Stored without initials: they follow the name again.
    EXPECT_EQ(f.t.scalar(QStringLiteral("select pyjm from b05 where pluno='P1'")).toString(),
              QStringLiteral("SP") + QChar(1) + QChar(1));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProductDialogLoad,
    ::testing::Values(LoadCase{"goods with an empty mode", "饮料", u"饮料", "", false, 1, u"提成金额", u"提成按金额"},
                      LoadCase{"service by ratio", "服务类", u"服务类", " 提成按比例 ", true, 0, u"提成比例", u"提成按比例"},
                      LoadCase{"goods by amount", "饮料", u"饮料", "提成按金额", false, 1, u"提成金额", u"提成按金额"},
                      // Saving does not wipe the name of a category that has since been renamed.
                      LoadCase{"category no longer listed", "旧饮料", u"", "", false, 1, u"提成金额", u"提成按金额"}));

// Mode 0 labels the field 提成比例 and hides the currency sign; cx_tcfs1 switches to 提成金额, shows it,
// and saves 提成按金额.
TEST(ProductDialog, CommissionModeSwitchesTheLabelAndIsSavedAsItsCaption)
{
    UiFixture f;
    f.loginAsAdmin();
    NewProduct p(f, "P9", QStringLiteral("剪刀"));
    ProductDialog &d = p.d;
    QLineEdit *commission = box(&d, "cx_tcamt");
    // The field carries exactly one action, checked for visibility below.
    ASSERT_EQ(commission->actions().size(), 1);   // the currency sign
    EXPECT_EQ(d.commissionMode(), 0);
    EXPECT_EQ(labelOf(&d, "cx_tcamt"), QStringLiteral("提成比例"));
    EXPECT_FALSE(commission->actions()[0]->isVisible());
    ui::find<QRadioButton>(&d, QStringLiteral("cx_tcfs1"))->click();
    EXPECT_EQ(labelOf(&d, "cx_tcamt"), QStringLiteral("提成金额"));
    EXPECT_TRUE(commission->actions()[0]->isVisible());
    ASSERT_TRUE(d.save());
    EXPECT_EQ(f.t.scalar(QStringLiteral("select tcfs from b05 where pluno='P9'")).toString(), QStringLiteral("提成按金额"));
    ui::find<QRadioButton>(&d, QStringLiteral("cx_tcfs0"))->click();
    EXPECT_EQ(labelOf(&d, "cx_tcamt"), QStringLiteral("提成比例"));
}

// The lowest discount is accepted from 0 to 1 inclusive; 1.01 and −0.01 are refused when Tab
// leaves the box and again on saving, with nothing stored.
TEST(ProductDialog, LowestDiscountOutsideZeroToOneIsRefusedOnLeavingAndOnSaving)
{
    const std::pair<const char *, bool> cases[] = {{"1", true}, {"0", true}, {"0.85", true},
                                                   {"1.01", false}, {"-0.01", false}};
    // Each case gets its own fixture and dialog so prompts and rows do not carry over.
    for (const auto &[typed, accepted] : cases) {
        SCOPED_TRACE(typed);
        UiFixture f;
        f.loginAsAdmin();
        NewProduct p(f, "P9", QStringLiteral("可乐"));
        ProductDialog &d = p.d;
        QLineEdit *zdzk = box(&d, "cx_zdzk");
        zdzk->setFocus();
        zdzk->selectAll();
        ui::type(QString::fromLatin1(typed));
        // Tab tries to leave the box, which runs the range check.
        ui::key(Qt::Key_Tab);
        if (accepted) {
            EXPECT_TRUE(f.prompter.shown().empty());
            EXPECT_NE(ui::focused(), zdzk);
            continue;
        }
        EXPECT_EQ(f.prompter.texts(), QStringList{QStringLiteral("超出打折范围")});
        EXPECT_EQ(f.prompter.last(), QStringLiteral("超出打折范围"));
        // Guarded so an empty prompt list cannot index past its end.
        if (!f.prompter.shown().empty()) {
            EXPECT_EQ(f.prompter.shown()[0].kind, QStringLiteral("notice"));
        }
        EXPECT_EQ(ui::focused(), zdzk);
        EXPECT_EQ(zdzk->text(), QString::fromLatin1(typed));   // not corrected
        // Saving repeats the same refusal and writes no product.
        EXPECT_FALSE(d.save());
        EXPECT_EQ(f.prompter.last(), QStringLiteral("超出打折范围"));
        EXPECT_EQ(f.t.count(QStringLiteral("b05")), 0);
    }
}

// A new category refuses an empty name, keeps a name typed before its code, and Return on an
// existing code switches to editing that category.
TEST(CategoryDialog, StartsReadyForANameAndOpensAnExistingCodeForEditing)
{
    UiFixture f;
    f.loginAsAdmin();
    CategoryDialog d(f.ctx);
    d.prepareNew();
    ui::activate(&d);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("类别资料【新增】"));
    EXPECT_TRUE(box(&d, "cx_dptname")->isEnabled());
    ui::find<QPushButton>(&d, QStringLiteral("btn_save"))->click();
    // Saving with no name prompts and puts the focus back on the name.
    EXPECT_EQ(f.prompter.last(), QStringLiteral("类别名称不能为空！"));
    EXPECT_EQ(ui::focused(), box(&d, "cx_dptname"));
    ui::type(QStringLiteral("饮料"));
    box(&d, "cx_dptno")->setFocus();
    ui::type(QStringLiteral("02"));
    ui::key(Qt::Key_Return);
    EXPECT_EQ(box(&d, "cx_dptname")->text(), QStringLiteral("饮料"));   // typed before the code, kept
    // After saving, the title resets and the focus rests on the save button.
    ASSERT_TRUE(d.save());
    EXPECT_EQ(d.windowTitle(), QStringLiteral("类别资料"));
    EXPECT_EQ(ui::focused(), ui::find(&d, QStringLiteral("btn_save")));

    // The code of the service category: edited, never created twice.
    box(&d, "cx_dptno")->setFocus();
    ui::type(QStringLiteral("01"));
    ui::key(Qt::Key_Return);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("类别资料【编辑】"));
    EXPECT_EQ(box(&d, "cx_dptname")->text(), QStringLiteral("服务类"));
    // Code 01 already exists as 服务类, so b03 holds just it and 02.
    EXPECT_EQ(f.t.count(QStringLiteral("b03")), 2);
    EXPECT_EQ(f.t.scalar(QStringLiteral("select dptname from b03 where dptno='02'")).toString(), QStringLiteral("饮料"));
}

// Stock in and out refuses services before any dialog exists, takes in 5 at a cost of 3.50, then
// reuses the same dialog with the return direction still chosen.
TEST(ProductSettingsTab, StockInAndOutRefusesServicesAndKeepsTheDirection)
{
    UiFixture f;
    f.loginAsAdmin();
    f.t.exec(QStringLiteral("insert into b03(dptno,dptname) values('02','饮料')"));
    addProduct(f.t, {.code = "S1", .category = "服务类", .purchaseDiscount = 0.5});
    addProduct(f.t, {.code = "P1", .price = "7"_yuan, .stock = 10, .cost = "3.5"_yuan, .purchaseDiscount = 0.5});
    ProductSettingsTab tab(f.ctx);
    ui::activate(&tab);

    selectRow(tab.productGrid(), "PLUNO", "S1");
    tab.stockInOut();
    ASSERT_EQ(f.prompter.shown().size(), 1u);
    EXPECT_EQ(f.prompter.shown()[0].kind, QStringLiteral("information"));
    EXPECT_EQ(f.prompter.shown()[0].text, QStringLiteral("服务类商品不允许进货"));
    // The refusal happens before a stock dialog is built.
    EXPECT_EQ(tab.stockDialog(), nullptr);
    f.prompter.clear();

    selectRow(tab.productGrid(), "PLUNO", "P1");
    bool done = false;
    ui::onModal([&](QWidget *m) {
        ASSERT_EQ(m->objectName(), QStringLiteral("frm_spjh"));
        EXPECT_EQ(m->windowTitle(), QStringLiteral("商品进退货"));
        EXPECT_EQ(box(m, "cx_pluno")->text(), QStringLiteral("P1"));
        EXPECT_EQ(box(m, "cx_csprc")->text(), QStringLiteral("3.50"));
        EXPECT_EQ(box(m, "cx_kcqty")->text(), QStringLiteral("10"));
        EXPECT_EQ(box(m, "cx_dept")->text(), QStringLiteral("饮料"));
        EXPECT_EQ(box(m, "cx_zkl")->text(), QStringLiteral("0.50"));
        EXPECT_TRUE(ui::find<QRadioButton>(m, QStringLiteral("cx_jhfs0"))->isChecked());
        // The dialog opens with the focus on the quantity.
        EXPECT_EQ(ui::focused(), box(m, "cx_jhqty"));
        ui::type(QStringLiteral("5"));
        ui::key(Qt::Key_Return);
        ui::type(QStringLiteral("到货"));
        ui::find<QPushButton>(m, QStringLiteral("btn_ok"))->click();
        EXPECT_EQ(f.prompter.last(), QStringLiteral("进货成功！"));
        // After a receipt the quantity and note are emptied for the next entry.
        EXPECT_TRUE(box(m, "cx_jhqty")->text().isEmpty());
        EXPECT_TRUE(box(m, "cx_dsc")->text().isEmpty());
        // Again without a new quantity: refused, nothing written.
        ui::find<QPushButton>(m, QStringLiteral("btn_ok"))->click();
        EXPECT_EQ(f.prompter.last(), QStringLiteral("请录入进货数量"));
        // The return direction is chosen and the dialog cancelled, so the choice is kept for the
        // next opening.
        ui::find<QRadioButton>(m, QStringLiteral("cx_jhfs1"))->click();
        ui::find<QPushButton>(m, QStringLiteral("btn_cancel"))->click();
        done = true;
    });
    tab.stockInOut();
    ASSERT_TRUE(done);
    EXPECT_EQ(f.t.count(QStringLiteral("b06")), 1);
    // 5 × 3.50 = 17.50, stored as 175000.
    EXPECT_EQ(f.t.scalar(QStringLiteral("select csamt from b06")).toLongLong(), 175000);
    EXPECT_EQ(f.t.scalar(QStringLiteral("select dsc from b06")).toString(), QStringLiteral("到货"));
    // The grid shows the stock raised from 10 to 15.
    EXPECT_EQ(tab.productGrid()->currentValue(QStringLiteral("KCQTY")).toDouble(), 15.0);

    // The same dialog again: the return chosen last time is still chosen.
    StockDialog *first = tab.stockDialog();
    done = false;
    ui::onModal([&](QWidget *m) {
        EXPECT_EQ(m, first);
        EXPECT_TRUE(ui::find<QRadioButton>(m, QStringLiteral("cx_jhfs1"))->isChecked());
        EXPECT_EQ(box(m, "cx_kcqty")->text(), QStringLiteral("15"));
        ui::type(QStringLiteral("2.5"));
        ui::find<QPushButton>(m, QStringLiteral("btn_ok"))->click();
        static_cast<QDialog *>(m)->reject();
        done = true;
    });
    tab.stockInOut();
    ASSERT_TRUE(done);
    // A return of 2.5 takes the stock from 15 to 12.5.
    EXPECT_EQ(f.t.scalar(QStringLiteral("select kcqty from b05 where pluno='P1'")).toDouble(), 12.5);
    EXPECT_EQ(f.t.scalar(QStringLiteral("select qty from b06 where qty<0")).toDouble(), -2.5);
    // The return is written as negative: −2.5 × 3.50 = −8.75, stored as −87500.
    EXPECT_EQ(f.t.scalar(QStringLiteral("select csamt from b06 where qty<0")).toLongLong(), -87500);
}

// Deletions refused by a guard show a notice, a successful one shows an information prompt, and
// the grids keep what remains.
TEST(ProductSettingsTab, DeletionsTellTheOperatorAndGuardsUseTheSystemPrompt)
{
    UiFixture f;
    f.loginAsAdmin();
    f.t.exec(QStringLiteral("insert into b03(dptno,dptname) values('02','饮料'),('03','零食')"));
    addProduct(f.t, {.code = "P1"});
    // A posdt row referencing every product, so P1 cannot be deleted.
    f.t.exec(QStringLiteral("insert into posdt(uid,pluid,sno,qty) select '202401010001',pluid,1,1 from b05"));
    ProductSettingsTab tab(f.ctx);

    // 02 holds P1, the only product, so its deletion is refused.
    selectRow(tab.categoryGrid(), "DPTNO", "02");
    tab.deleteCategory();
    selectRow(tab.productGrid(), "PLUNO", "P1");
    tab.deleteProduct();
    selectRow(tab.categoryGrid(), "DPTNO", "03");
    tab.deleteCategory();
    ASSERT_EQ(f.prompter.shown().size(), 3u);
    EXPECT_EQ(f.prompter.shown()[0].kind, QStringLiteral("notice"));
    EXPECT_EQ(f.prompter.shown()[0].text, QStringLiteral("你要删除的类别已存在有效商品，删除失败"));
    EXPECT_EQ(f.prompter.shown()[1].kind, QStringLiteral("notice"));
    EXPECT_EQ(f.prompter.shown()[1].text, QStringLiteral("你要删除的商品已存在记次项目，删除失败"));
    EXPECT_EQ(f.prompter.shown()[2].kind, QStringLiteral("information"));
    EXPECT_EQ(f.prompter.shown()[2].text, QStringLiteral("类别编码为【03】删除成功！"));
    // Categories 01 and 02 remain after 03 is deleted.
    EXPECT_EQ(tab.categoryGrid()->rowCount(), 2);
    EXPECT_EQ(tab.productGrid()->rowCount(), 1);
}

// The category and code filters replace each other: setting one empties the other, and index 0 of
// the category filter shows all products.
TEST(ProductSettingsTab, CategoryAndCodeFiltersReplaceEachOther)
{
    UiFixture f;
    f.loginAsAdmin();
    f.t.exec(QStringLiteral("insert into b03(dptno,dptname) values('02','饮料'),('03','零食')"));
    addProduct(f.t, {.code = "P1"});
    addProduct(f.t, {.code = "P2", .category = "零食"});
    addProduct(f.t, {.code = "Q1"});
    ProductSettingsTab tab(f.ctx);
    EXPECT_EQ(tab.productGrid()->rowCount(), 3);

    tab.categoryFilter()->setValue(QStringLiteral("饮料"));
    // P1 and Q1 are in 饮料; P2 is in 零食.
    EXPECT_EQ(tab.productGrid()->rowCount(), 2);
    tab.codeFilter()->setText(QStringLiteral("p"));
    EXPECT_EQ(tab.productGrid()->rowCount(), 2);   // P1 and P2, of either category
    EXPECT_TRUE(tab.categoryFilter()->currentText().isEmpty());
    tab.codeFilter()->setText(QStringLiteral("P2"));
    EXPECT_EQ(tab.productGrid()->rowCount(), 1);
    tab.categoryFilter()->setValue(QStringLiteral("饮料"));
    EXPECT_EQ(tab.productGrid()->rowCount(), 2);
    EXPECT_TRUE(tab.codeFilter()->text().isEmpty());
    // Index 0 clears the category filter, so all three products show again.
    tab.categoryFilter()->setCurrentIndex(0);
    EXPECT_EQ(tab.productGrid()->rowCount(), 3);
}

// A double click on a category edits it only while 修改类别 may be used.
TEST(ProductSettingsTab, TheDoubleClickFollowsTheEditRight)
{
    UiFixture f;
    // The group has 商品设置 and 添加类别 but not 修改类别.
    f.loginWithRights({QStringLiteral("商品设置"), QStringLiteral("添加类别")});
    ProductSettingsTab tab(f.ctx);
    applyRights(tab, f);
    ui::activate(&tab);
    QTableView *view = tab.categoryGrid()->view();
    const auto doubleClickFirstRow = [&] {
        // The centre of column 1 of the first category row.
        const QPoint cell = view->visualRect(view->model()->index(0, 1)).center();
        // A double click is a click followed by a second press.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cell);
        ui::settle();
    };
    {
        // Within this scope the category dialog must not open.
        ui::NoDialog none(QStringLiteral("frm_basdept"));
        doubleClickFirstRow();
    }

    // With the right, the double click edits the category.
    f.t.exec(QStringLiteral("insert into s00204(zid,gn,sno) values(%1,'修改类别',49)").arg(f.session.CurGroupId));
    applyRights(tab, f);
    QString opened;
    ui::onModal([&](QWidget *m) {
        opened = m->windowTitle();
        static_cast<QDialog *>(m)->reject();
    });
    doubleClickFirstRow();
    EXPECT_EQ(opened, QStringLiteral("类别资料【编辑】"));
}

// New staff appear in the tab only once the dialog closes, an existing code opens for editing with
// its position closed, and deleting reports the code.
TEST(StaffTab, SavedStaffShowAfterTheDialogClosesAndKeepTheirPosition)
{
    UiFixture f;
    f.loginAsAdmin();
    f.t.exec(QStringLiteral("insert into b07(psnno,psnname,psnzw) values('S1','小王','店长')"));
    StaffTab tab(f.ctx);
    applyRights(tab, f);
    EXPECT_EQ(ui::find<QPushButton>(&tab, QStringLiteral("btn_addpsn"))->text(), QStringLiteral("添   加"));
    bool done = false;
    ui::onModal([&](QWidget *m) {
        auto *d = qobject_cast<StaffDialog *>(m);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->windowTitle(), QStringLiteral("员工资料【新增】"));
        ui::type(QStringLiteral("S2"));
        ui::key(Qt::Key_Return);
        // A new member of staff may have a position entered.
        EXPECT_TRUE(box(d, "cx_psnzw")->isEnabled());
        d->save();
        EXPECT_EQ(f.prompter.last(), QStringLiteral("员工名称不能为空！"));
        ui::type(QStringLiteral("小李"));
        ui::key(Qt::Key_Return);
        ui::type(QStringLiteral("技师"));
        ASSERT_TRUE(d->save());
        EXPECT_EQ(d->windowTitle(), QStringLiteral("员工资料"));
        // Still 1: the tab reloads only after the dialog closes.
        EXPECT_EQ(tab.grid()->rowCount(), 1);   // not before the dialog closes
        // An existing member of staff keeps the position.
        ui::type(QStringLiteral("S1"));
        ui::key(Qt::Key_Return);
        EXPECT_EQ(d->windowTitle(), QStringLiteral("员工资料【编辑】"));
        EXPECT_FALSE(box(d, "cx_psnzw")->isEnabled());
        d->reject();
        done = true;
    });
    tab.addStaff();
    ASSERT_TRUE(done);
    // Both S1 and the saved S2.
    EXPECT_EQ(tab.grid()->rowCount(), 2);
    EXPECT_EQ(f.t.scalar(QStringLiteral("select psnzw from b07 where psnno='S2'")).toString(), QStringLiteral("技师"));

    selectRow(tab.grid(), "PSNNO", "S1");
    tab.deleteStaff();
    EXPECT_EQ(f.prompter.last(), QStringLiteral("员工编码为【S1】删除成功！"));
    EXPECT_EQ(tab.grid()->rowCount(), 1);
}

// Through the main window, a group with 商品设置 and 添加商品 sees the product tab but not the staff tab,
// has editing closed and adding open, and the grid reloads while the dialog stays open.
TEST(ProductSettingsTab, WorkspaceShowsItWithTheGroupsRightsAndReloadsAfterASave)
{
    UiFixture f;
    f.loginWithRights({QStringLiteral("商品设置"), QStringLiteral("添加商品")});
    MainWindow window(f.ctx, f.keys);
    ui::activate(&window);
    Workspace *ws = window.workspace();
    EXPECT_TRUE(ws->tabShown(Workspace::SettingsPage, QStringLiteral("商品设置")));
    EXPECT_FALSE(ws->tabShown(Workspace::SettingsPage, QStringLiteral("员工设置")));
    // The staff content exists even though its tab is not shown.
    EXPECT_NE(qobject_cast<StaffTab *>(ws->tabContent(WorkspaceTabId::Staff)), nullptr);
    auto *tab = qobject_cast<ProductSettingsTab *>(ws->tabContent(WorkspaceTabId::ProductSettings));
    ASSERT_NE(tab, nullptr);
    ws->showTab(WorkspaceTabId::ProductSettings);
    // No 修改商品 right for the group, so editing is closed.
    EXPECT_FALSE(ui::find<QPushButton>(tab, QStringLiteral("btn_editplu"))->isEnabled());
    auto *add = ui::find<QPushButton>(tab, QStringLiteral("btn_addplu"));
    ASSERT_TRUE(add->isEnabled());

    bool done = false;
    ui::onModal([&](QWidget *m) {
        EXPECT_EQ(m->objectName(), QStringLiteral("frm_basplu"));
        ui::type(QStringLiteral("6901"));
        ui::key(Qt::Key_Return);
        ui::type(QStringLiteral("会员卡"));
        ui::find<QPushButton>(m, QStringLiteral("btn_save"))->click();
        // Unlike the staff tab, the product grid reloads right after the save.
        EXPECT_EQ(tab->productGrid()->rowCount(), 1);   // while the dialog stays open
        static_cast<QDialog *>(m)->reject();
        done = true;
    });
    add->click();
    ASSERT_TRUE(done);
    EXPECT_EQ(tab->productGrid()->cellText(0, QStringLiteral("PLUNAME")), QStringLiteral("会员卡"));
    // Initials derived from the name 会员卡.
    EXPECT_EQ(f.t.scalar(QStringLiteral("select pyjm from b05 where pluno='6901'")).toString(), QStringLiteral("HYK"));
}
