/*
 * Feeds scripted sequences of lookups and confirmations to a LoginProcess over a fresh test
 * database. It then checks the last step's outcome and message and the failed-attempt counter.
 * Every action but the last must return Continue, so a case ends exactly where its script ends.
 * The cases pin the counting rules: unknown numbers, empty numbers and wrong passwords each add
 * one failure, the number is trimmed but the password is not, and the counter decides when the
 * dialog terminates.
 */
#include "TestDatabase.h"
#include "security/LoginProcess.h"

#include <gtest/gtest.h>

using Outcome = LoginProcess::Outcome;

namespace {

// One attempt at the dialog: 'L' = the password box entered with the number, 'C' = "确    定".
struct Action
{
    // 'L' calls lookup with userNo alone and ignores password; any other kind calls confirm with
    // both.
    char kind;
    const char *userNo;
    const char *password;
};

struct Flow
{
    const char *name;
    std::vector<Action> actions;
    // Outcome expected from the final action only.
    Outcome last;
    const char *lastMessage;
    int failures;
};

// Lets gtest name a failing parameter by the flow's name instead of dumping the struct's bytes.
void PrintTo(const Flow &f, std::ostream *os)
{
    *os << f.name;
}

// The password the test database's administrator account is expected to accept; the inner space is
// part of it, and the untrimmed-password case shows a trailing space is not stripped.
const char *Good = "admin 密码";

}

class LoginFlows : public ::testing::TestWithParam<Flow> {};

TEST_P(LoginFlows, FollowTheFailedAttemptCounter)
{
    const Flow f = GetParam();
    TestDatabase t;
    LoginProcess login(t.db());
    LoginProcess::Step step;
    for (size_t i = 0; i < f.actions.size(); ++i) {
        const Action &a = f.actions[i];
        step = a.kind == 'L' ? login.lookup(QString::fromUtf8(a.userNo))
                             : login.confirm(QString::fromUtf8(a.userNo), QString::fromUtf8(a.password));
        if (i + 1 < f.actions.size()) {
            ASSERT_EQ(step.outcome, Outcome::Continue) << f.name << " step " << i;
        }
    }
    EXPECT_EQ(step.outcome, f.last) << f.name;
    EXPECT_EQ(step.message, QString::fromUtf8(f.lastMessage)) << f.name;
    // The counter carries across lookups and confirmations alike, so mixed failures add up.
    EXPECT_EQ(login.failures(), f.failures) << f.name;
    // Only an accepted login is expected to fill the session with the administrator's name and
    // positive group and user ids.
    if (f.last == Outcome::Accepted) {
        EXPECT_EQ(login.session().CurUserName, QStringLiteral("系统管理员"));
        EXPECT_GT(login.session().CurGroupId, 0);
        EXPECT_GT(login.session().CurUserId, 0);
    }
}

const char *NotFound = "您录入的用户编码不存在！请重新录入。";
const char *WrongPwd = "您录入的用户密码错误！请重新录入。";

// Lookups end at the third failure and confirmations at the fourth. In "unknown, wrong password,
// unknown", the count reaches 3 on a lookup, which terminates with NotFound. In "unknown then
// third wrong password", 1 + 3 = 4 is reached on a confirmation, which terminates with WrongPwd.
// Two unknown lookups followed by a known one still log in, with the counter left at 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, LoginFlows,
    ::testing::Values(
        Flow{"plain", {{'L', "administrator", ""}, {'C', "administrator", Good}}, Outcome::Accepted, "", 0},
        Flow{"trimmed number", {{'L', "  administrator ", ""}, {'C', " administrator", Good}}, Outcome::Accepted, "", 0},
        Flow{"untrimmed password", {{'L', "administrator", ""}, {'C', "administrator", "admin 密码 "}},
             Outcome::Continue, WrongPwd, 1},
        Flow{"two unknown then known",
             {{'L', "x", ""}, {'L', "y", ""}, {'L', "administrator", ""}, {'C', "administrator", Good}},
             Outcome::Accepted, "", 2},
        Flow{"third unknown ends", {{'L', "x", ""}, {'L', "y", ""}, {'L', "z", ""}}, Outcome::Terminate, NotFound, 3},
        Flow{"fourth wrong password ends",
             {{'L', "administrator", ""}, {'C', "administrator", "1"}, {'C', "administrator", "2"},
              {'C', "administrator", "3"}, {'C', "administrator", "4"}},
             Outcome::Terminate, WrongPwd, 4},
        Flow{"unknown then third wrong password ends",
             {{'L', "x", ""}, {'L', "administrator", ""}, {'C', "administrator", "1"}, {'C', "administrator", "2"},
              {'C', "administrator", "3"}},
             Outcome::Terminate, WrongPwd, 4},
        Flow{"unknown, wrong password, unknown ends at the lookup",
             {{'L', "x", ""}, {'L', "administrator", ""}, {'C', "administrator", "1"}, {'L', "y", ""}},
             Outcome::Terminate, NotFound, 3},
        Flow{"empty number counts", {{'C', "  ", ""}}, Outcome::Continue, "用户编码不能为空", 1},
        Flow{"fourth empty number ends", {{'C', "", ""}, {'C', "", ""}, {'C', "", ""}, {'C', "", ""}},
             Outcome::Terminate, "用户编码不能为空", 4},
        // The password is always checked against the number in the box.
        Flow{"number changed without a lookup",
             {{'L', "administrator", ""}, {'C', "nobody", Good}}, Outcome::Continue, NotFound, 1},
        Flow{"no lookup before confirming", {{'C', "administrator", Good}}, Outcome::Accepted, "", 0}));
