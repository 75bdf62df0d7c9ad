#pragma once

#include "data/PagedQuery.h"
#include "data/RecordSet.h"

#include <QDate>
#include <QDateTime>
#include <QString>

class Database;

namespace Statistics {

// The moments a list covers, both ends included; `all` when the operator switched the dates off.
struct TimeRange
{
    QDateTime from;
    QDateTime to;
    bool all = false;

    // Whole days: from the first day's start to the last day's final millisecond.
    static TimeRange days(const QDate &from, const QDate &to);
    // Whole seconds as a date-and-time box shows them: the first from .000, the last to .999.
    static TimeRange seconds(const QDateTime &from, const QDateTime &to);
    static TimeRange always();
    // The dates of two date boxes, or every day when "日期条件无效" is ticked.
    static TimeRange daysUnless(bool ignored, const QDate &from, const QDate &to);
};

// "排序方式" of the ranking, in the order of its items.
enum class RankingSort { TotalAmount, TotalCount, Points, AveragePrice, PeriodCount, PeriodAmount };

struct RankingConditions
{
    QString vipNo;   // prefix
    QString grade;   // equality; empty: every grade
    int top = 20;
    TimeRange period;
    RankingSort sort = RankingSort::TotalAmount;
};

// "付款条件"
enum class PaidState { All, Paid, Pending };

struct MemberFlowConditions
{
    TimeRange period;
    QString vipNo;
    PaidState paid = PaidState::All;
};

struct RecentConditions
{
    int days = 10;   // at least this many calendar days since the member's latest sale
    QString vipNo;
    QString grade;
    QDate today;
};

struct MemberConditions
{
    QString vipNo;
    QString name;
    QString scheme;
    QString grade;
    TimeRange joined;
};

struct TopUpConditions
{
    TimeRange period;
    QString vipNo;
    QString operatorName;   // prefix of "操作人员"
};

struct StockConditions
{
    QString code;
    QString name;
    QString category;   // equality
};

struct ExchangeConditions
{
    TimeRange period;
    QString vipNo;
};

struct CommissionConditions
{
    QString staffNo;   // equality
    TimeRange period;
};

// The takings card of "综合统计" and of the shift handover; the handover leaves vouchers out.
enum class CardKind { Combined, Handover };

// Whose sales a commission detail lists.
enum class Buyers { Members, WalkIn };

}

// The statistics and queries: every list of the statistics, query and handover tabs, built from
// their conditions. Lists of any length are paged queries (a grid reads them a page at a time,
// its footer is one aggregate over the same statement); what has to be worked out before its
// first row is known (a ranking, the commission summary, a takings card) is read here whole.
// Typed values are always bound; a prefix binds the text with "%" as one value. Nothing here
// writes.
class StatisticsService
{
public:
    explicit StatisticsService(const Database &db);

    // "会员消费排行榜": the members ranked first by the chosen figure, with every member tied
    // with the N-th; members without a sale in the period are not ranked. The statement lists
    // exactly those rows; finding the N-th value is a read.
    PagedQuery ranking(const Statistics::RankingConditions &c, QString *error = nullptr) const;
    // The ranking's rows, read whole (a ranking is as long as the operator's N and its ties).
    RecordSet rankingRows(const Statistics::RankingConditions &c, PagedQuery *statement, QString *error = nullptr) const;

    // "员工提成统计", the summary: one row per staff member credited in the period, read whole.
    static PagedQuery commissionSummary(const Statistics::CommissionConditions &c);
    // The lines one staff member earned on, of members' sales or of walk-in sales.
    static PagedQuery commissionLines(const Statistics::CommissionConditions &c, qlonglong staffId,
                                      Statistics::Buyers buyers);

    // Reads how many members the card prefix reaches, to read their sales the cheaper way.
    PagedQuery memberFlow(const Statistics::MemberFlowConditions &c) const;
    static PagedQuery walkInFlow(const Statistics::TimeRange &period);
    // The lines of one sale, in line order.
    static PagedQuery saleLines(const QString &tradeNo);
    static PagedQuery recentConsumption(const Statistics::RecentConditions &c);

    static PagedQuery members(const Statistics::MemberConditions &c);
    // Top-ups with their members: "会员充值统计" and the top-up views of "综合统计" and the handover.
    static PagedQuery topUps(const Statistics::TopUpConditions &c);
    static PagedQuery stock(const Statistics::StockConditions &c);
    // Lines of members' sales: "会员消费统计" and the sales views of "综合统计" and the handover.
    static PagedQuery memberSaleLines(const Statistics::TimeRange &period);
    static PagedQuery exchanges(const Statistics::ExchangeConditions &c);

    // The one row of takings and top-ups of a period; `operatorName` is who runs it.
    static PagedQuery takingsCard(Statistics::CardKind kind, const Statistics::TimeRange &period,
                                  const QString &operatorName);
    // Takings per day and way of paying, for the trend chart; days without sales are absent.
    static PagedQuery dailyTakings(const Statistics::TimeRange &period);

    // Every row of a statement, in its order.
    static RecordSet allRows(const Database &db, const PagedQuery &query, QString *error = nullptr);

private:
    // Whether fewer members than `enough` hold a card starting with the text.
    bool fewCards(const QString &prefix, qint64 enough) const;
    qint64 memberCount() const;

    const Database &m_db;
};
