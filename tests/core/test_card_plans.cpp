/*
 * Runs each card screen operation through PlanRecorder, which gathers the query plans of what it
 * runs. A case fails if any of those plans scans a member or history table whole. The seeded rows
 * give every operation something to find: two members and a service held as counts by the first.
 */
#include "CardFixtures.h"
#include "PlanRecorder.h"
#include "TestDatabase.h"
#include "checkout/CountConsumption.h"
#include "checkout/PendingOrders.h"
#include "checkout/PointsExchange.h"
#include "members/CardMoneyService.h"
#include "members/CountCardService.h"
#include "members/MemberService.h"

#include <functional>
#include <gtest/gtest.h>

using namespace cards;

// Each read and write of the card screens reaches a member's rows through an index, never by
// reading a table of members or of their history whole: at a million members and ten million
// sale lines a scan would take seconds.
TEST(CardQueryPlans, MembersAndTheirRowsAreReachedThroughIndexes)
{
    TestDatabase t;
    const qlonglong a = addMember(t, QStringLiteral("8001"), QStringLiteral("李四"), "100", 200);
    const qlonglong b = addMember(t, QStringLiteral("8002"), QStringLiteral("王五"), "5");
    const qlonglong service = addProduct(t, {QStringLiteral("S01"), QStringLiteral("洗发护理")});
    // A count row of five for the service, so the count lookups and the count use have a row to
    // read.
    t.exec(QStringLiteral("insert into basvipjc(vipid,pluid,num,amt) values(%1,%2,5,0)").arg(a).arg(service));
    const QString ini = t.path(QStringLiteral("Default.ini"));
    // Tables holding members or their history; a whole scan of any of them fails the case.
    const QStringList history = {QStringLiteral("basvip"), QStringLiteral("basvipadup"), QStringLiteral("basvipjc"),
                                 QStringLiteral("basvipuse"), QStringLiteral("posbf"), QStringLiteral("posdt"),
                                 QStringLiteral("postc")};
    struct Case
    {
        const char *name;
        std::function<void()> run;
    };
    const std::vector<Case> cases = {
        {"recharge", [&] { CardMoneyService(t.db()).recharge(a, yuan("10"), QStringLiteral("张三")); }},
        {"transfer", [&] { CardMoneyService(t.db()).transfer(a, b, yuan("1")); }},
        {"replacement", [&] { CardMoneyService(t.db()).replaceCard(a, QStringLiteral("8009"), {}, {}, {}); }},
        {"receiving card offers", [&] { MemberService(t.db()).suggestions(QStringLiteral("80"), 50); }},
        {"count rows held", [&] { CountCardService(t.db()).balances(a); }},
        {"counts to use", [&] { CountConsumption(t.db(), ini).counts(a); }},
        {"count use",
         [&] {
             CountConsumption(t.db(), ini).consume(a, QStringLiteral("张三"), {}, {CountUse{1, service, 1, true, 1}});
         }},
        {"exchanges", [&] { PointsExchange(t.db()).exchanges(a); }},
        {"pending orders", [&] { PendingOrders(t.db()).list(a); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList plans = PlanRecorder::of(t.db(), c.name, c.run);
        // An empty plan list would mean nothing was recorded, and the scan check would then pass
        // without testing anything.
        ASSERT_FALSE(plans.isEmpty());
        // scans keeps only the plans that read one of the history tables whole, so the list must
        // come back empty.
        EXPECT_EQ(PlanRecorder::scans(plans, history), QStringList());
    }
}
