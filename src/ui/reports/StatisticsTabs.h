#pragma once

class QueryPage;
struct UiContext;

// The query, statistics and handover tabs: each an instance of the shared query page with its
// conditions, its grids and views (named as report templates and report data know them) and
// the StatisticsService call behind "开始查询".
namespace StatisticsTabs {

// Page "顾客消费"
QueryPage *ranking(UiContext &ctx);             // 会员消费排行榜, cxGrid19
QueryPage *memberFlow(UiContext &ctx);          // 会员消费流水, cxGrid20 / cxGrid21
QueryPage *walkInFlow(UiContext &ctx);          // 散客消费流水, cxGrid29 / cxGrid28
QueryPage *recentConsumption(UiContext &ctx);   // 会员最近消费, cxGrid30

// Page "统计报表"
QueryPage *members(UiContext &ctx);             // 会员情况统计, cxGrid16
QueryPage *topUps(UiContext &ctx);              // 会员充值统计, cxGrid17
QueryPage *stock(UiContext &ctx);               // 库存商品统计, cxGrid15
QueryPage *memberSaleLines(UiContext &ctx);     // 会员消费统计, cxGrid18
QueryPage *exchanges(UiContext &ctx);           // 兑换商品统计, cxGrid22
QueryPage *combined(UiContext &ctx);            // 综合统计, cxGrid25
QueryPage *commissions(UiContext &ctx);         // 员工提成统计, cxGrid23 / cxGrid24

// Page "交班管理"
QueryPage *handover(UiContext &ctx);            // 交班统计, cxGrid8

}
