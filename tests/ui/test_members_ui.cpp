/*
 * Drives the member screens through real widgets over a UiFixture database. It covers MemberDialog
 * registration and editing, the order of its save checks, the members page's function keys, the
 * grade and scheme dialogs of CardSettingsTab, and MemberQueryTab's filters. Tests act as an
 * operator would, by typing, pressing Enter and function keys, and clicking buttons. They then
 * check the prompter's recorded messages, which widget holds the focus, and rows in basvip,
 * basvipadup, b01 and b02. MemberPage opens the members tab through the main window's tool button,
 * so keys reach the workspace as they do in use.
 */
#include "UiTestKit.h"
#include "common/DataGrid.h"
#include "common/LookupCombo.h"
#include "common/NumberEdit.h"
#include "data/Query.h"
#include "members/CardSettingsTab.h"
#include "members/GradeDialogs.h"
#include "members/MemberDialog.h"
#include "members/MemberFilterPanel.h"
#include "members/MembersTab.h"
#include "shell/MainWindow.h"
#include "shell/Workspace.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

namespace {

// Settling after the click lets the focus moves and refreshes queued by the save run before the
// test checks anything.
void clickSave(QWidget *dialog)
{
    ui::find<QPushButton>(dialog, QStringLiteral("btn_save"))->click();
    ui::settle();
}

}

TEST(MemberDialog, RegisteringByKeyboardStoresTheDepositAndPrintsTheReceipt)
{
    UiFixture f;
    f.loginAsAdmin();
    // Adds scheme 02 with a deposit ratio of 1.5. Typing "02" into cx_yhfs picks it, and it is
    // shown by its name.
    f.t.exec(QStringLiteral("insert into b02(yhno,yhname,yhzl,ckbl) values('02','一倍半','存款优惠',1.5)"));
    MemberDialog d(f.ctx);
    d.prepareNewMember();
    ui::activate(&d);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("会员资料【新增】"));
    EXPECT_EQ(ui::focused(), ui::find(&d, QStringLiteral("cx_vipno")));
    // The blanks do not stop Enter from moving on. The card is stored as 8001, as the later lookup
    // by '8001' shows.
    ui::type(QStringLiteral(" 8001 "));
    ui::key(Qt::Key_Return);
    ui::settle();
    EXPECT_EQ(ui::focused(), ui::find(&d, QStringLiteral("ed_vipname")));
    ui::type(QStringLiteral("李四"));
    ui::key(Qt::Key_Return);   // 当前状态
    EXPECT_EQ(ui::focused(), ui::find(&d, QStringLiteral("cx_status")));
    ui::key(Qt::Key_Return);   // 优惠方式
    ui::type(QStringLiteral("02"));
    ui::key(Qt::Key_Return);   // 会员等级
    ui::type(QStringLiteral("普"));
    ui::key(Qt::Key_Return);   // 卡内金额
    ui::type(QStringLiteral("100"));
    ui::key(Qt::Key_Return);   // 会员密码
    ui::type(QStringLiteral("1234"));
    ui::key(Qt::Key_Return);   // 确认密码
    // The confirmation deliberately differs from the password, to trigger the mismatch refusal.
    ui::type(QStringLiteral("1243"));
    EXPECT_EQ(ui::find<LookupCombo>(&d, QStringLiteral("cx_yhfs"))->currentText(), QStringLiteral("一倍半"));
    EXPECT_EQ(ui::find<LookupCombo>(&d, QStringLiteral("cx_hydj"))->currentText(), QStringLiteral("普通会员"));

    clickSave(&d);
    // The mismatch is the only message. The focus returns to cx_pwd and nothing is saved.
    EXPECT_EQ(f.prompter.texts(), QStringList{QStringLiteral("密码与确认密码不符,请重新录入!")});
    EXPECT_EQ(ui::focused(), ui::find(&d, QStringLiteral("cx_pwd")));
    EXPECT_EQ(f.t.count(QStringLiteral("basvip")), 0);

    ui::find<QLineEdit>(&d, QStringLiteral("cx_rpwd"))->setText(QStringLiteral("1234"));
    auto *tel = ui::find<QLineEdit>(&d, QStringLiteral("ed_tel"));
    tel->setFocus();
    // The phone box drops blanks and letters as they are typed, so "138 ab.5" becomes "138.5".
    ui::type(QStringLiteral("138 ab.5"));
    EXPECT_EQ(tel->text(), QStringLiteral("138.5"));
    clickSave(&d);
    EXPECT_EQ(f.prompter.texts().size(), 1);
    // A deposit of 100 at ratio 1.5 puts 150 on the card, stored as 1500000. The extra 50 is
    // recorded as yhamt 500000 in basvipadup.
    EXPECT_EQ(f.t.scalar(QStringLiteral("select knamt from basvip where vipno='8001'")).toLongLong(), 1500000);
    EXPECT_EQ(f.t.scalar(QStringLiteral("select yhamt from basvipadup")).toLongLong(), 500000);
    EXPECT_EQ(f.t.scalar(QStringLiteral("select tel from basvip")).toString(), QStringLiteral("138.5"));
    // Sex and document type were never touched, so they are saved with the values the dialog
    // starts with.
    EXPECT_EQ(f.t.rows(QStringLiteral("select sex,zjlx from basvip")), QStringList{QStringLiteral("男 | 身份证")});
    // The receipt is checked as raw bytes with CRLF line ends, including the card number line.
    // kkcz.txt must not be left in the data folder.
    const QByteArray printed = f.printed();
    EXPECT_TRUE(printed.contains("\xB1\xBE\xB4\xCE\xB3\xE4\xD6\xB5\xBD\xF0\xB6\xEE\xA3\xBA" "100\xD4\xAA\r\n"));   // 本次充值金额：100元
    EXPECT_TRUE(printed.contains("8001\r\n"));
    EXPECT_FALSE(QFile::exists(QDir(f.t.dir()).filePath(QStringLiteral("kkcz.txt"))));

    // Ready for the next card.
    EXPECT_EQ(d.windowTitle(), QStringLiteral("会员资料"));
    EXPECT_TRUE(ui::find<QLineEdit>(&d, QStringLiteral("cx_vipno"))->isEnabled());
    EXPECT_TRUE(ui::find<QLineEdit>(&d, QStringLiteral("cx_vipno"))->text().isEmpty());
    EXPECT_TRUE(ui::find<QLineEdit>(&d, QStringLiteral("cx_rpwd"))->text().isEmpty());
    EXPECT_EQ(ui::focused(), ui::find(&d, QStringLiteral("cx_vipno")));

    // The same card again opens it for editing: no new deposit, the balance is fixed.
    ui::type(QStringLiteral("8001"));
    // Entering an existing card switches the dialog to editing and locks the balance and the
    // password.
    ui::key(Qt::Key_Return);
    ui::settle();
    EXPECT_EQ(d.windowTitle(), QStringLiteral("会员资料【编辑】"));
    EXPECT_FALSE(ui::find<NumberEdit>(&d, QStringLiteral("ed_knamt"))->isEnabled());
    EXPECT_FALSE(ui::find<QLineEdit>(&d, QStringLiteral("cx_pwd"))->isEnabled());
    EXPECT_EQ(ui::find<QLineEdit>(&d, QStringLiteral("ed_vipname"))->text(), QStringLiteral("李四"));
    ui::find<QLineEdit>(&d, QStringLiteral("ed_vipname"))->setText(QStringLiteral("李四四"));
    clickSave(&d);
    // Saving an edit writes the new name but adds no deposit row, and the balance stays the same.
    EXPECT_EQ(f.t.count(QStringLiteral("basvipadup")), 1);
    EXPECT_EQ(f.t.scalar(QStringLiteral("select vipname from basvip")).toString(), QStringLiteral("李四四"));
    EXPECT_EQ(f.t.scalar(QStringLiteral("select knamt from basvip")).toLongLong(), 1500000);
}

TEST(MemberDialog, ChecksComeInOrderAndAnEmptyCardDoesNothing)
{
    UiFixture f;
    f.loginAsAdmin();
    MemberDialog d(f.ctx);
    d.prepareNewMember();
    ui::activate(&d);
    // Saving with no card number shows nothing and writes nothing.
    clickSave(&d);
    EXPECT_TRUE(f.prompter.texts().isEmpty());
    // The code is set and leaveCode is called directly, without keyboard events.
    d.codeEdit()->setText(QStringLiteral("77"));
    d.leaveCode();
    clickSave(&d);
    // Each save reports only the first missing field: the name, then the scheme, then the grade.
    EXPECT_EQ(f.prompter.last(), QStringLiteral("会员名称不能为空"));
    ui::find<QLineEdit>(&d, QStringLiteral("ed_vipname"))->setText(QStringLiteral("王"));
    // Index -1 leaves the scheme combo with nothing chosen.
    ui::find<LookupCombo>(&d, QStringLiteral("cx_yhfs"))->setCurrentIndex(-1);
    clickSave(&d);
    EXPECT_EQ(f.prompter.last(), QStringLiteral("优惠方式不能为空"));
    ui::find<LookupCombo>(&d, QStringLiteral("cx_yhfs"))->setCurrentIndex(0);
    clickSave(&d);
    EXPECT_EQ(f.prompter.last(), QStringLiteral("会员等级不能为空"));
    EXPECT_EQ(f.t.count(QStringLiteral("basvip")), 0);
}

namespace {

struct MemberPage
{
    explicit MemberPage(UiFixture &f) : window(f.ctx, f.keys)
    {
        ui::activate(&window);
        // Tool button 1 opens the members tab. Its content is cast to MembersTab for the grid and
        // filter accessors.
        window.toolButton(1)->click();
        tab = static_cast<MembersTab *>(window.workspace()->tabContent(WorkspaceTabId::Members));
    }
    // Focusing the workspace first sends the function key to the page's handling, not to a filter
    // box.
    void press(int key)
    {
        window.workspace()->setFocus();
        ui::key(key);
    }
    // Lists the VIPNO of each grid row in display order.
    QStringList shown()
    {
        QStringList out;
        for (int r = 0; r < tab->grid()->rowCount(); ++r)
            out << tab->grid()->cellText(r, QStringLiteral("VIPNO"));
        return out;
    }
    MainWindow window;
    MembersTab *tab;
};

// Three members: 1001 and 1002 are active with phone numbers, and 1003 has isstop=1.
void addMembers(UiFixture &f)
{
    f.t.exec(QStringLiteral("insert into basvip(vipno,vipname,hydj,yhfs,tel) values('1001','甲','普通会员','普通','13811112222')"));
    f.t.exec(QStringLiteral("insert into basvip(vipno,vipname,hydj,yhfs,tel) values('1002','乙','普通会员','普通','15011112222')"));
    f.t.exec(QStringLiteral("insert into basvip(vipno,vipname,hydj,yhfs,isstop) values('1003','丙','普通会员','普通',1)"));
}

}

TEST(MemberPage, FiltersAndCardStateKeys)
{
    UiFixture f;
    f.loginAsAdmin();
    addMembers(f);
    MemberPage p(f);
    EXPECT_EQ(p.tab->grid()->rowCount(), 0);   // empty until the first query
    p.tab->filters()->queryButton()->click();
    // The default filters leave out the stopped 1003.
    EXPECT_EQ(p.shown(), (QStringList{QStringLiteral("1001"), QStringLiteral("1002")}));
    // Phone filter 138 matches only 1001.
    ui::find<QLineEdit>(p.tab, QStringLiteral("cx_basviptel"))->setText(QStringLiteral("138"));
    p.tab->filters()->queryButton()->click();
    EXPECT_EQ(p.shown(), QStringList{QStringLiteral("1001")});

    p.press(Qt::Key_F9);   // 会员挂失
    EXPECT_EQ(f.prompter.last(), QStringLiteral("挂失成功"));
    // F9 acts on the current row, 1001. Once lost, it drops out under the default filter.
    EXPECT_TRUE(p.shown().isEmpty());   // a lost card no longer matches "只显示正常"
    ui::find<QRadioButton>(p.tab, QStringLiteral("cx_basvipgs_2"))->click();   // 只显示挂失
    p.tab->filters()->queryButton()->click();
    EXPECT_EQ(p.shown(), QStringList{QStringLiteral("1001")});
    // F9 again on a lost card is refused, and F10 then clears the loss.
    p.press(Qt::Key_F9);
    EXPECT_EQ(f.prompter.last(), QStringLiteral("该卡再此之前已挂失"));
    p.press(Qt::Key_F10);
    EXPECT_EQ(f.prompter.last(), QStringLiteral("取消挂失成功"));

    ui::find<QLineEdit>(p.tab, QStringLiteral("cx_basviptel"))->clear();
    // The _0 buttons widen both filters to every state, so all three members show.
    ui::find<QRadioButton>(p.tab, QStringLiteral("cx_basvipisstop_0"))->click();
    ui::find<QRadioButton>(p.tab, QStringLiteral("cx_basvipgs_0"))->click();
    p.tab->filters()->queryButton()->click();
    EXPECT_EQ(p.shown().size(), 3);
    p.tab->grid()->setCurrentRow(p.tab->grid()->findRow(QStringLiteral("VIPNO"), QStringLiteral("1003")));
    // F12 on 1003 lifts its stop. Pressed again, it is refused because the card is no longer
    // stopped.
    p.press(Qt::Key_F12);
    EXPECT_EQ(f.prompter.last(), QStringLiteral("取消终止成功"));
    p.press(Qt::Key_F12);
    EXPECT_EQ(f.prompter.last(), QStringLiteral("该卡未被终止，取消终止失败"));

    // Deleting asks first; No changes nothing.
    f.prompter.answerQuestion(false);
    p.press(Qt::Key_F4);
    EXPECT_EQ(f.prompter.last(), QStringLiteral("您确信要删除该会员卡的所有使用记录吗？"));
    EXPECT_EQ(f.t.count(QStringLiteral("basvip")), 3);
    f.prompter.answerQuestion(true);
    p.press(Qt::Key_F4);
    EXPECT_EQ(f.prompter.last(), QStringLiteral("删除成功"));
    EXPECT_EQ(f.t.count(QStringLiteral("basvip")), 2);
    EXPECT_EQ(p.shown().size(), 2);
}

TEST(MemberPage, EditAsksForTheCardPasswordFirst)
{
    UiFixture f;
    f.loginAsAdmin();
    addMembers(f);
    MemberPage p(f);
    p.tab->filters()->queryButton()->click();
    bool edited = false;
    // The handlers are nested because the member dialog opens modally from inside the password
    // dialog. So the inner handler is set before the second OK click.
    ui::onModal([&](QWidget *pwd) {
        EXPECT_EQ(pwd->objectName(), QStringLiteral("frm_baspwd"));
        ui::type(QStringLiteral("x"));
        ui::find<QPushButton>(pwd, QStringLiteral("btn_ok"))->click();
        EXPECT_EQ(f.prompter.last(), QStringLiteral("密码错误，请重新录入！"));
        // A wrong password keeps the dialog open for another try.
        EXPECT_TRUE(pwd->isVisible());
        auto *box = ui::find<QLineEdit>(pwd, QStringLiteral("cx_pwd"));
        box->clear();   // no password on this card: an empty box confirms
        ui::onModal([&](QWidget *member) {
            EXPECT_EQ(member->windowTitle(), QStringLiteral("会员资料【编辑】"));
            EXPECT_EQ(ui::find<QLineEdit>(member, QStringLiteral("cx_vipno"))->text(), QStringLiteral("1001"));
            edited = true;
            // Rejecting closes the member dialog without saving.
            static_cast<QDialog *>(member)->reject();
        });
        ui::find<QPushButton>(pwd, QStringLiteral("btn_ok"))->click();
    });
    p.press(Qt::Key_F3);
    EXPECT_TRUE(edited);
}

TEST(MemberPage, EditingAMemberDeletedSinceTheQuerySaysSoAndRegistersNothing)
{
    UiFixture f;
    f.loginAsAdmin();
    addMembers(f);
    MemberPage p(f);
    p.tab->filters()->queryButton()->click();
    // The row is deleted after the grid was filled, so F3 finds it gone and opens no dialog.
    f.t.exec(QStringLiteral("delete from basvip where vipno='1001'"));
    const int deposits = f.t.count(QStringLiteral("basvipadup"));
    // Neither the password nor the member dialog opens (either would wait for the operator).
    p.press(Qt::Key_F3);
    EXPECT_EQ(f.prompter.last(), QStringLiteral("该会员已不存在（可能已被删除），请重新查询"));
    EXPECT_EQ(f.t.count(QStringLiteral("basvip"), QStringLiteral("vipno='1001'")), 0);
    // No deposit row is added when the member no longer exists.
    EXPECT_EQ(f.t.count(QStringLiteral("basvipadup")), deposits);
}

TEST(CardSettings, GradeAndSchemeRules)
{
    UiFixture f;
    f.loginAsAdmin();
    f.t.exec(QStringLiteral("insert into basvip(vipno,vipname,hydj,yhfs) values('1','甲','普通会员','普通')"));
    CardSettingsTab tab(f.ctx);
    // Grants every right, so no action in the tab is refused for lack of rights.
    tab.applyRights([](const QString &) { return true; });

    GradeDialog grade(f.ctx);
    grade.prepareEdit(QStringLiteral("01"));
    EXPECT_EQ(grade.windowTitle(), QStringLiteral("会员卡等级【编辑】"));
    // Grade 01 is opened for editing with its name box locked.
    EXPECT_FALSE(ui::find<QLineEdit>(&grade, QStringLiteral("ed_djname"))->isEnabled());
    ui::find<NumberEdit>(&grade, QStringLiteral("ed_fwzk"))->setText(QStringLiteral("1.2"));
    // Only fwzk is held to 0..1: the later save accepts spzk 1.2.
    EXPECT_FALSE(grade.save());
    EXPECT_EQ(f.prompter.last(), QStringLiteral("服务类折扣率必须在0到1之间"));
    ui::find<NumberEdit>(&grade, QStringLiteral("ed_fwzk"))->setText(QStringLiteral("0.8"));
    ui::find<NumberEdit>(&grade, QStringLiteral("ed_spzk"))->setText(QStringLiteral("1.2"));
    EXPECT_TRUE(grade.save());
    EXPECT_EQ(grade.windowTitle(), QStringLiteral("会员卡等级"));
    EXPECT_DOUBLE_EQ(f.t.scalar(QStringLiteral("select fwzk from b01 where djno='01'")).toDouble(), 0.8);
    EXPECT_DOUBLE_EQ(f.t.scalar(QStringLiteral("select spzk from b01 where djno='01'")).toDouble(), 1.2);

    // A rate with more places than the box shows survives saving the grade again.
    f.t.exec(QStringLiteral("update b01 set spzk=0.125 where djno='01'"));
    GradeDialog again(f.ctx);
    again.prepareEdit(QStringLiteral("01"));
    // The box shows all three decimal places, so saving again writes 0.125 back unchanged.
    EXPECT_EQ(ui::find<NumberEdit>(&again, QStringLiteral("ed_spzk"))->text(), QStringLiteral("0.125"));
    EXPECT_TRUE(again.save());
    EXPECT_DOUBLE_EQ(f.t.scalar(QStringLiteral("select spzk from b01 where djno='01'")).toDouble(), 0.125);

    SchemeDialog scheme(f.ctx);
    scheme.prepareNew();
    scheme.codeEdit()->setText(QStringLiteral("02"));
    scheme.leaveCode();
    ui::find<QLineEdit>(&scheme, QStringLiteral("ed_yhname"))->setText(QStringLiteral("零比率"));
    // A new scheme starts with a ratio of 1.00, and a ratio of 0 is refused.
    EXPECT_EQ(ui::find<NumberEdit>(&scheme, QStringLiteral("ed_ckbl"))->text(), QStringLiteral("1.00"));
    ui::find<NumberEdit>(&scheme, QStringLiteral("ed_ckbl"))->setText(QStringLiteral("0"));
    EXPECT_FALSE(scheme.save());
    EXPECT_EQ(f.prompter.last(), QStringLiteral("存款比率必须大于0"));
    // Kind 1 hides the ratio box and shows ed_xfamt. A ratio typed into the hidden box is still
    // saved, with kind 消费金额转现金.
    ui::find<QComboBox>(&scheme, QStringLiteral("cbb_yhfs"))->setCurrentIndex(1);
    EXPECT_FALSE(ui::find<NumberEdit>(&scheme, QStringLiteral("ed_ckbl"))->isVisibleTo(&scheme));
    EXPECT_TRUE(ui::find<NumberEdit>(&scheme, QStringLiteral("ed_xfamt"))->isVisibleTo(&scheme));
    ui::find<NumberEdit>(&scheme, QStringLiteral("ed_ckbl"))->setText(QStringLiteral("1.5"));
    EXPECT_TRUE(scheme.save());
    EXPECT_EQ(f.t.rows(QStringLiteral("select yhzl,ckbl from b02 where yhno='02'")), QStringList{QStringLiteral("消费金额转现金 | 1.5")});

    // Deleting a grade in use is refused in the 系统提示 box.
    tab.reload();
    // Grade 01 is used by member 1, which this test inserted.
    tab.gradeGrid()->setCurrentRow(tab.gradeGrid()->findRow(QStringLiteral("DJNO"), QStringLiteral("01")));
    tab.deleteGrade();
    ASSERT_FALSE(f.prompter.shown().empty());
    // The refusal is shown as a notice.
    EXPECT_EQ(f.prompter.shown().back().kind, QStringLiteral("notice"));
    EXPECT_EQ(f.prompter.last(), QStringLiteral("你要删除的会员等级已经存在有效的会员，不允许删除"));
    tab.schemeGrid()->setCurrentRow(tab.schemeGrid()->findRow(QStringLiteral("YHNO"), QStringLiteral("02")));
    // Scheme 02 is unused and is deleted, leaving one scheme in the grid.
    tab.deleteScheme();
    EXPECT_EQ(f.prompter.last(), QStringLiteral("会员卡优惠方式编码为【02】删除成功！"));
    EXPECT_EQ(tab.schemeGrid()->rowCount(), 1);
}

TEST(CounterMemberQuery, StartsOnAllAndFiltersLostCards)
{
    UiFixture f;
    f.loginAsAdmin();
    addMembers(f);
    f.t.exec(QStringLiteral("update basvip set isgs=1 where vipno='1002'"));
    MemberQueryTab tab(f.ctx);
    // The query tab starts with both filters on their _0 buttons, showing every member.
    EXPECT_TRUE(ui::find<QRadioButton>(&tab, QStringLiteral("cx_vipcxisstop_0"))->isChecked());
    EXPECT_TRUE(ui::find<QRadioButton>(&tab, QStringLiteral("cx_vipcxgs_0"))->isChecked());
    tab.filters()->queryButton()->click();
    EXPECT_EQ(tab.grid()->rowCount(), 3);
    // Here _1 shows only lost cards, whereas on the members page lost-only is _2.
    ui::find<QRadioButton>(&tab, QStringLiteral("cx_vipcxgs_1"))->click();   // 只显示挂失
    tab.filters()->queryButton()->click();
    ASSERT_EQ(tab.grid()->rowCount(), 1);
    EXPECT_EQ(tab.grid()->cellText(0, QStringLiteral("VIPNO")), QStringLiteral("1002"));
    // _2 shows cards that are not lost: 1001 and 1003.
    ui::find<QRadioButton>(&tab, QStringLiteral("cx_vipcxgs_2"))->click();   // 只显示未挂失
    tab.filters()->queryButton()->click();
    EXPECT_EQ(tab.grid()->rowCount(), 2);
    // The query grid has 26 columns.
    EXPECT_EQ(tab.grid()->columns().size(), 26);
}
