#include "UiTestKit.h"
#include "catalogue/CategoryDialog.h"
#include "catalogue/ExchangeGoodsDialog.h"
#include "catalogue/ProductDialog.h"
#include "catalogue/StaffDialog.h"
#include "members/GradeDialogs.h"
#include "security/LoginProcess.h"
#include "security/UserDialog.h"

#include <QLineEdit>
#include <QPushButton>
#include <memory>

// The code rules every code-keyed dialog shares: the code is stored without surrounding blanks
// (and so found again by the trimmed lookup), an empty code is never stored, and a code that
// exists is opened instead of stored a second time.
struct CodeDialogCase
{
    const char *name;
    std::function<std::unique_ptr<RecordDialog>(UiContext &)> make;
    const char *table;
    const char *codeColumn;
    const char *nameBox;
    const char16_t *codeLabel;
    const char16_t *editCaption;
};

void PrintTo(const CodeDialogCase &c, std::ostream *os)
{
    *os << c.name;
}

namespace {

template <class D>
std::function<std::unique_ptr<RecordDialog>(UiContext &)> maker()
{
    return [](UiContext &ctx) { return std::unique_ptr<RecordDialog>(new D(ctx)); };
}

// A new entry typed as the operator does: the code, Enter, then the name.
void enter(RecordDialog &d, const CodeDialogCase &c, const QString &code, const QString &name)
{
    d.codeEdit()->setFocus();
    ui::type(code);
    ui::key(Qt::Key_Return);
    auto *nameBox = ui::find<QLineEdit>(&d, QString::fromLatin1(c.nameBox));
    nameBox->setFocus();
    nameBox->selectAll();
    ui::type(name);
}

}

class CodeRules : public ::testing::TestWithParam<CodeDialogCase>
{
protected:
    int rows(const QString &where = {})
    {
        return f.t.count(QString::fromLatin1(GetParam().table), where);
    }
    QString codeIs(const char *code)
    {
        return QStringLiteral("%1='%2'").arg(QString::fromLatin1(GetParam().codeColumn), QString::fromLatin1(code));
    }
    // The dialog in mode "新增", active, with one entry typed and saved.
    std::unique_ptr<RecordDialog> savedOne(const QString &code)
    {
        f.loginAsAdmin();
        auto d = GetParam().make(f.ctx);
        d->prepareNew();
        ui::activate(d.get());
        enter(*d, GetParam(), code, QStringLiteral("第一"));
        d->saveButton()->click();
        return d;
    }
    UiFixture f;
};

TEST_P(CodeRules, BlanksAreNotStoredAndTheCodeIsFoundAgain)
{
    const CodeDialogCase &c = GetParam();
    const int before = rows();
    auto d = savedOne(QStringLiteral(" X2 "));
    EXPECT_EQ(rows(codeIs("X2")), 1) << f.prompter.texts().join(u'|').toStdString();

    // Typed again with other blanks and case: the stored one is opened, not a second one made.
    enter(*d, c, QStringLiteral("  x2"), QStringLiteral("改名"));
    EXPECT_EQ(d->windowTitle(), QString::fromUtf16(c.editCaption));
    EXPECT_EQ(d->state(), RecordDialog::State::Editing);
    d->saveButton()->click();
    EXPECT_EQ(rows(), before + 1);
    EXPECT_EQ(rows(codeIs("X2")), 1);

    // The list's "编辑" finds it by the code as stored.
    auto again = c.make(f.ctx);
    ASSERT_TRUE(again->prepareEdit(QStringLiteral("X2")));
    EXPECT_EQ(again->state(), RecordDialog::State::Editing);
    EXPECT_EQ(ui::find<QLineEdit>(again.get(), QString::fromLatin1(c.nameBox))->text(), QStringLiteral("改名"));
    EXPECT_TRUE(f.prompter.shown().empty()) << f.prompter.last().toStdString();
}

TEST_P(CodeRules, AnEmptyCodeIsRefusedAfterASave)
{
    const CodeDialogCase &c = GetParam();
    const int before = rows();
    auto d = savedOne(QStringLiteral("E1"));
    ASSERT_EQ(rows(), before + 1);

    // Ready for the next entry with an empty code box: a name alone is not stored.
    auto *nameBox = ui::find<QLineEdit>(d.get(), QString::fromLatin1(c.nameBox));
    nameBox->setFocus();
    ui::type(QStringLiteral("无编码"));
    d->saveButton()->click();
    EXPECT_EQ(f.prompter.last(), QString::fromUtf16(c.codeLabel) + QStringLiteral("不能为空！"));
    EXPECT_EQ(ui::focused(), d->codeEdit());
    // Blanks alone are no code either.
    ui::type(QStringLiteral("   "));
    d->saveButton()->click();
    EXPECT_EQ(f.prompter.texts().count(QString::fromUtf16(c.codeLabel) + QStringLiteral("不能为空！")), 2);
    EXPECT_EQ(rows(), before + 1);
    EXPECT_EQ(rows(codeIs("")), 0);
}

TEST_P(CodeRules, ACodeStoredMeanwhileIsNotStoredTwice)
{
    const CodeDialogCase &c = GetParam();
    auto d = savedOne(QStringLiteral("D0"));
    enter(*d, c, QStringLiteral("D1"), QStringLiteral("后来的"));
    ASSERT_EQ(d->state(), RecordDialog::State::NewRecord);
    // Another window stores the same code before this one saves.
    f.t.exec(QStringLiteral("insert into %1(%2) values('D1')").arg(QString::fromLatin1(c.table), QString::fromLatin1(c.codeColumn)));
    d->saveButton()->click();
    EXPECT_EQ(f.prompter.last(), QString::fromUtf16(c.codeLabel) + QStringLiteral("【D1】已存在！"));
    EXPECT_EQ(rows(codeIs("D1")), 1);
}

TEST_P(CodeRules, EditingARecordDeletedMeanwhileSaysSo)
{
    const CodeDialogCase &c = GetParam();
    auto d = c.make(f.ctx);
    EXPECT_FALSE(d->prepareEdit(QStringLiteral("GONE")));
    EXPECT_EQ(f.prompter.last(), QString::fromUtf16(c.codeLabel) + QStringLiteral("为【GONE】的资料已不存在，请刷新列表"));
    EXPECT_EQ(rows(codeIs("GONE")), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Dialogs, CodeRules,
    ::testing::Values(
        CodeDialogCase{"grade", maker<GradeDialog>(), "b01", "djno", "ed_djname", u"会员等级编码", u"会员卡等级【编辑】"},
        CodeDialogCase{"scheme", maker<SchemeDialog>(), "b02", "yhno", "ed_yhname", u"优惠方式编码", u"会员卡优惠方式【编辑】"},
        CodeDialogCase{"user", maker<UserDialog>(), "s00202", "userno", "cxDBTextEdit1", u"人员编码", u"人员资料【编辑】"},
        CodeDialogCase{"group", maker<GroupDialog>(), "s00201", "zno", "cxDBTextEdit1", u"组编码", u"组资料【编辑】"},
        CodeDialogCase{"category", maker<CategoryDialog>(), "b03", "dptno", "cx_dptname", u"类别编码", u"类别资料【编辑】"},
        CodeDialogCase{"product", maker<ProductDialog>(), "b05", "pluno", "cx_pluname", u"商品编码", u"商品资料【编辑】"},
        CodeDialogCase{"exchange goods", maker<ExchangeGoodsDialog>(), "b04", "pluno", "cx_pluname", u"商品编码",
                       u"兑换商品【编辑】"},
        CodeDialogCase{"staff", maker<StaffDialog>(), "b07", "psnno", "cx_psnname", u"员工编码", u"员工资料【编辑】"}));

TEST(CodeRules, AUserTypedWithBlanksLogsInByTheNumber)
{
    UiFixture f;
    f.loginAsAdmin();
    UserDialog d(f.ctx);
    d.prepareNew();
    ui::activate(&d);
    ui::type(QStringLiteral(" bob "));
    ui::key(Qt::Key_Return);
    ui::type(QStringLiteral("鲍勃"));
    ui::key(Qt::Key_Return);
    ui::type(QStringLiteral("0"));   // the administrators' group
    ui::key(Qt::Key_Return);
    ui::type(QStringLiteral("pw"));
    d.saveButton()->click();
    ASSERT_EQ(f.t.count(QStringLiteral("s00202"), QStringLiteral("userno='bob'")), 1);

    LoginProcess login(f.t.db());
    EXPECT_EQ(login.lookup(QStringLiteral("bob")).outcome, LoginProcess::Outcome::Continue);
    EXPECT_EQ(login.confirm(QStringLiteral("bob"), QStringLiteral("pw")).outcome, LoginProcess::Outcome::Accepted);
}
