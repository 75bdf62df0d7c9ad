#include "UiTestKit.h"
#include "shell/LoginDialog.h"

#include <QLineEdit>
#include <QPushButton>

namespace {

// A script of what the cashier does at the dialog: a line edited into the user number box, Enter
// to move on, typing, and the result expected at the end.
struct Step
{
    enum { SetUserNo, Enter, Type, FocusUserNo, ClickOk } what;
    const char *text = "";
};

struct LoginCase
{
    const char *name;
    std::vector<Step> steps;
    int result;   // -1: still open
    std::vector<const char *> messages;
};

void PrintTo(const LoginCase &c, std::ostream *os)
{
    *os << c.name;
}

}

class LoginDialogFlows : public ::testing::TestWithParam<LoginCase> {};

TEST_P(LoginDialogFlows, ByTheKeyboard)
{
    const LoginCase c = GetParam();
    UiFixture f;
    LoginDialog dialog(f.t.db(), f.prompter);
    int result = -1;
    QObject::connect(&dialog, &QDialog::finished, [&](int r) { result = r; });
    ui::activate(&dialog);
    auto *userNo = ui::find<QLineEdit>(&dialog, QStringLiteral("cx_userno"));
    EXPECT_EQ(userNo->text(), QStringLiteral("administrator"));
    EXPECT_TRUE(ui::find<QLineEdit>(&dialog, QStringLiteral("cx_pwd"))->text().isEmpty());
    EXPECT_EQ(ui::focused(), userNo);
    for (const Step &s : c.steps) {
        if (result != -1)
            break;
        switch (s.what) {
        case Step::SetUserNo:
            userNo->setFocus();
            userNo->setText(QString::fromUtf8(s.text));
            break;
        case Step::FocusUserNo: userNo->setFocus(); break;
        case Step::Enter: ui::key(Qt::Key_Return); break;
        case Step::Type: ui::type(QString::fromUtf8(s.text)); break;
        case Step::ClickOk: ui::find<QPushButton>(&dialog, QStringLiteral("cxButton2"))->click(); break;
        }
        ui::settle();
    }
    EXPECT_EQ(result, c.result);
    QStringList expected;
    for (const char *m : c.messages)
        expected << QString::fromUtf8(m);
    EXPECT_EQ(f.prompter.texts(), expected);
    if (c.result == QDialog::Accepted) {
        EXPECT_EQ(dialog.session().CurUserName, QStringLiteral("系统管理员"));
        EXPECT_EQ(ui::find<QLineEdit>(&dialog, QStringLiteral("cx_username"))->text(), QStringLiteral("系统管理员"));
    }
}

using S = Step;
const char *NotFound = "您录入的用户编码不存在！请重新录入。";
const char *Wrong = "您录入的用户密码错误！请重新录入。";

// How the dialog passes what is typed to the login rules and acts on their answer: the rules
// themselves (counts of failures, trimming, which number is checked) are the core's table.
INSTANTIATE_TEST_SUITE_P(
    Cases, LoginDialogFlows,
    ::testing::Values(
        // Enter, password, Enter, Enter: the lookup runs on entering the box, Enter on 确定 logs in.
        LoginCase{"keyboard only", {{S::Enter}, {S::Type, "admin 密码"}, {S::Enter}, {S::Enter}}, QDialog::Accepted, {}},
        LoginCase{"number with blanks", {{S::SetUserNo, "  administrator  "}, {S::Enter}, {S::Type, "admin 密码"}, {S::ClickOk}},
                  QDialog::Accepted, {}},
        LoginCase{"trailing blank in password", {{S::Enter}, {S::Type, "admin 密码 "}, {S::ClickOk}}, -1, {Wrong}},
        LoginCase{"third unknown ends",
                  {{S::SetUserNo, "a"}, {S::Enter}, {S::SetUserNo, "b"}, {S::Enter}, {S::SetUserNo, "c"}, {S::Enter}},
                  LoginDialog::Terminated, {NotFound, NotFound, NotFound}},
        LoginCase{"four wrong passwords end",
                  {{S::Enter}, {S::Type, "1"}, {S::ClickOk}, {S::ClickOk}, {S::ClickOk}, {S::ClickOk}},
                  LoginDialog::Terminated, {Wrong, Wrong, Wrong, Wrong}},
        LoginCase{"empty number", {{S::SetUserNo, " "}, {S::ClickOk}}, -1, {"用户编码不能为空"}}));

TEST(LoginDialog, CancelEndsWithoutLogin)
{
    UiFixture f;
    LoginDialog dialog(f.t.db(), f.prompter);
    ui::activate(&dialog);
    ui::find<QPushButton>(&dialog, QStringLiteral("cxButton1"))->click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_TRUE(f.prompter.texts().isEmpty());
}
