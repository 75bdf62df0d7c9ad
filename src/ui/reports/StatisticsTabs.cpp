/*
 * Builds the tabs of the statistics screen, each a QueryPage with its condition boxes, grid
 * columns and a way of turning the boxes into a query. Paged lists go through pagedList, which
 * hands a PagedQuery builder to the page; the ranking, combined, commission and handover tabs
 * instead load whole row sets on ctx.background() from an onQuery handler. The handlers capture
 * widget pointers by value and ctx by reference, so the UiContext must outlive the pages. The
 * combined and handover tabs share TakingsViews, three views over one period whose card is queued
 * before the lists.
 */
#include "StatisticsTabs.h"

#include "TrendChart.h"
#include "catalogue/CatalogueService.h"
#include "common/LookupCombo.h"
#include "common/QueryPage.h"
#include "common/UiContext.h"
#include "members/GradeService.h"
#include "members/MemberColumns.h"
#include "reports/StatisticsService.h"

#include <QButtonGroup>
#include <QCheckBox>
#include "common/DateBox.h"
#include "common/DateTimeBox.h"
#include <QLineEdit>
#include <QSpinBox>

using namespace Statistics;
using C = GridColumn;

namespace StatisticsTabs {

namespace {

// Turns the UTF-16 labels kept as plain literals in DateNames into QStrings.
QString s(const char16_t *text)
{
    return QString::fromUtf16(text);
}

QueryPage *page(UiContext &ctx, const char *objectName, const char *gridName, const char *dataSource)
{
    auto *p = new QueryPage(QString::fromLatin1(gridName));
    p->setObjectName(QString::fromLatin1(objectName));
    p->grid()->setDataSource(QString::fromLatin1(dataSource));
    // The page is both the connection's context and the message box's parent, so the connection
    // goes away with the page; ctx is captured by reference.
    QObject::connect(p, &QueryPage::failed, p, [&ctx, p](const QString &message) { ctx.prompter.information(p, message); });
    return p;
}

// A tab's two date boxes and, where it has one, its "日期条件无效".
struct Dates
{
    DateBox *from = nullptr;
    DateBox *to = nullptr;
    QCheckBox *ignored = nullptr;

    // Dates are ignored only when the tab has the check box and it is ticked; a box without a date
    // passes a null QDate on to TimeRange::daysUnless.
    TimeRange range() const
    {
        return TimeRange::daysUnless(ignored && ignored->isChecked(), from->date().value_or(QDate()),
                                     to->date().value_or(QDate()));
    }
};

// Filled positionally as {fromLabel, toLabel, from, to, ignored, ignoredAtStart}, so callers
// restate both labels even when they keep the defaults; members passes true as the sixth value so
// its check box starts ticked.
struct DateNames
{
    const char16_t *fromLabel = u"开始日期";
    const char16_t *toLabel = u"结束日期";
    const char *from;
    const char *to;
    const char *ignored = nullptr;   // none: the dates always apply
    bool ignoredAtStart = false;
};

Dates addDates(QueryPage *p, const DateNames &n)
{
    Dates d;
    d.from = p->addDate(s(n.fromLabel), QString::fromLatin1(n.from));
    d.to = p->addDate(s(n.toLabel), QString::fromLatin1(n.to));
    // Only tabs that name a check box get one; the others leave `ignored` null, which range()
    // treats as unticked.
    if (n.ignored)
        d.ignored = p->addCheck(QStringLiteral("日期条件无效"), QString::fromLatin1(n.ignored), n.ignoredAtStart);
    return d;
}

// Works on its own copy, so the caller's columns keep their footers.
QVector<GridColumn> withoutFooters(QVector<GridColumn> columns)
{
    for (GridColumn &c : columns)
        c.footer = GridColumn::Footer::None;
    return columns;
}

QString text(const QLineEdit *e)
{
    return e->text();
}

QString chosen(const LookupCombo *c)
{
    return c->value().toString();
}

// Returns a setter that the lookup applies to itself, listing the grade names under `caption` and
// taking DJNAME as the value; ctx is held by reference and caption by copy.
std::function<void(LookupCombo &)> grades(UiContext &ctx, const QString &caption)
{
    return [&ctx, caption](LookupCombo &c) {
        c.setSource(GradeService(ctx.db).grades(), {C::text(caption, QStringLiteral("DJNAME"))}, QStringLiteral("DJNAME"),
                    QStringLiteral("DJNAME"), true);
    };
}

std::function<void(LookupCombo &)> schemes(UiContext &ctx)
{
    return [&ctx](LookupCombo &c) {
        c.setSource(GradeService(ctx.db).schemes(), {C::text(QStringLiteral("名称"), QStringLiteral("YHNAME"))},
                    QStringLiteral("YHNAME"), QStringLiteral("YHNAME"), true);
    };
}

std::function<void(LookupCombo &)> categories(UiContext &ctx)
{
    return [&ctx](LookupCombo &c) {
        c.setSource(CatalogueService(ctx.db).categories(),
                    {C::text(QStringLiteral("编码"), QStringLiteral("DPTNO")), C::text(QStringLiteral("名称"), QStringLiteral("DPTNAME"))},
                    QStringLiteral("DPTNAME"), QStringLiteral("DPTNAME"), true);
    };
}

// A paged list worked out by `query` from the conditions, with its footer summed meanwhile.
void pagedList(QueryPage *p, UiContext &ctx, const QVector<GridColumn> &columns, std::function<PagedQuery()> query)
{
    // The columns are set before the query so the grid knows its fields and footers when the first
    // page of rows arrives.
    p->grid()->setColumns(columns);
    p->setPagedQuery(ctx.db, ctx.background(), std::move(query));
}

QVector<GridColumn> saleLineColumns()
{
    return {C::text(QStringLiteral("类别编码"), QStringLiteral("DPTNAME")),
            C::text(QStringLiteral("商品编码"), QStringLiteral("PLUNO")),
            C::text(QStringLiteral("商品名称"), QStringLiteral("PLUNAME")),
            C::money(QStringLiteral("零售单价"), QStringLiteral("SLPRC")),
            C::number(QStringLiteral("打折比率"), QStringLiteral("ZKRAT")),
            C::number(QStringLiteral("销售数量"), QStringLiteral("QTY")),
            C::money(QStringLiteral("实销单价"), QStringLiteral("ABSPRC")),
            C::money(QStringLiteral("实销金额"), QStringLiteral("ABSAMT")),
            C::integer(QStringLiteral("序号"), QStringLiteral("SNO"))};
}

// The lines of the sale selected above.
void followSale(QueryPage *p, UiContext &ctx, const char *gridName, const char *dataSource)
{
    // The detail grid sits under the page's main grid; its rows follow the sale that is current in
    // that grid.
    DataGrid *lines = p->addDetail(QString::fromLatin1(gridName));
    lines->setDataSource(QString::fromLatin1(dataSource));
    lines->setColumns(saleLineColumns());
    // The detail query is rebuilt from the current sale's UID, turned into a string, each time the
    // page asks for the detail.
    p->setPagedDetailQuery(
        [](const DataGrid &sales) { return StatisticsService::saleLines(sales.currentValue(QStringLiteral("UID")).toString()); });
}

// The combined card has two more columns than the handover card (代用券 and 益收) and two different
// captions; both end with the top-up and payment columns. The width given to the card presentation
// also differs: 320 for combined, 260 for handover.
void fillTakingsCard(GridView *card, CardKind kind)
{
    const bool combined = kind == CardKind::Combined;
    QVector<GridColumn> columns = {C::date(QStringLiteral("开始日期"), QStringLiteral("BDAT")),
                                   C::date(QStringLiteral("结束日期"), QStringLiteral("EDAT")),
                                   C::text(QStringLiteral("操作员"), QStringLiteral("LRPSN")),
                                   C::money(QStringLiteral("储值卡消费"), QStringLiteral("VIPAMT")),
                                   C::money(QStringLiteral("现金消费"), QStringLiteral("XJAMT")),
                                   C::money(QStringLiteral("信用卡消费"), QStringLiteral("XYKAMT"))};
    if (combined)
        columns << C::money(QStringLiteral("代用券消费金额"), QStringLiteral("LQAMT"))
                << C::money(QStringLiteral("益收金额"), QStringLiteral("YSAMT"));
    columns << C::money(combined ? QStringLiteral("合计消费额") : QStringLiteral("合计消费金额"), QStringLiteral("TOLAMT"))
            << C::integer(QStringLiteral("计次卡消费次数"), QStringLiteral("NUM"))
            << C::integer(QStringLiteral("充值次数"), QStringLiteral("NUMCZ"))
            << C::money(QStringLiteral("充值金额"), QStringLiteral("AMTCZ"))
            << C::money(combined ? QStringLiteral("充值优惠金额") : QStringLiteral("优惠金额"), QStringLiteral("AMTYH"))
            << C::money(QStringLiteral("交款金额"), QStringLiteral("ALLAMT"));
    card->setColumns(columns);
    card->setPresentation(GridView::Presentation::Card, combined ? 320 : 260);
}

// The top-ups, the member sale lines and the card of a period: "综合统计" and the handover.
struct TakingsViews
{
    GridView *topUps;
    GridView *lines;
    GridView *card;
};

// The three views are added in the order top-ups, sale lines, card; the source names are passed in
// because the two tabs read different data sets.
TakingsViews addTakingsViews(DataGrid *grid, CardKind kind, const char *topUpSource, const char *lineSource,
                             const char *cardSource)
{
    TakingsViews v;
    v.topUps = grid->addView(QStringLiteral("会员充值记录"), QString::fromLatin1(topUpSource));
    v.topUps->setColumns({C::text(QStringLiteral("会员卡号"), QStringLiteral("VIPNO")),
                          C::text(QStringLiteral("会员名称"), QStringLiteral("VIPNAME")),
                          C::text(QStringLiteral("会员等级"), QStringLiteral("HYDJ")),
                          C::text(QStringLiteral("优惠方式"), QStringLiteral("YHFS")),
                          C::dateTime(QStringLiteral("交费日期"), QStringLiteral("DOCDAT")),
                          C::money(QStringLiteral("交费金额"), QStringLiteral("AMT")).sum(),
                          C::money(QStringLiteral("优惠金额"), QStringLiteral("YHAMT")).sum(),
                          C::text(QStringLiteral("录入人员"), QStringLiteral("LRPSN")),
                          C::text(QStringLiteral("备注"), QStringLiteral("DSC"))});
    v.lines = grid->addView(QStringLiteral("会员消费记录"), QString::fromLatin1(lineSource));
    v.lines->setColumns({C::dateTime(QStringLiteral("消费日期"), QStringLiteral("DOCDAT")),
                         C::text(QStringLiteral("所属类别"), QStringLiteral("DPTNAME")),
                         C::text(QStringLiteral("商品编码"), QStringLiteral("PLUNO")),
                         C::text(QStringLiteral("商品名称"), QStringLiteral("PLUNAME")),
                         C::money(QStringLiteral("单价"), QStringLiteral("SLPRC")),
                         C::number(QStringLiteral("打折率"), QStringLiteral("ZKRAT")),
                         C::money(QStringLiteral("折后价"), QStringLiteral("ABSPRC")),
                         C::number(QStringLiteral("数量"), QStringLiteral("QTY")).sum(),
                         C::money(QStringLiteral("折后金额"), QStringLiteral("ABSAMT")).sum(),
                         C::text(QStringLiteral("收银员"), QStringLiteral("CNO"))});
    v.card = grid->addView(QStringLiteral("综合统计报表"), QString::fromLatin1(cardSource));
    fillTakingsCard(v.card, kind);
    return v;
}

// The card first: the reader takes jobs in turn, and the card is what the operator waits for.
void loadCard(UiContext &ctx, GridView *card, CardKind kind, const TimeRange &range)
{
    // The user name is read on the UI thread when the load is queued and copied into the job, so
    // the background work never touches the session.
    const QString who = ctx.session.CurUserName;
    // The job fills `statement` with the card's query before reading its rows, so the view also
    // holds the statement it was loaded from.
    card->load(ctx.background(), [kind, range, who](Database &db, PagedQuery *statement, QString *error) {
        *statement = StatisticsService::takingsCard(kind, range, who);
        return StatisticsService::allRows(db, *statement, error);
    });
}

void queryTakingsLists(UiContext &ctx, const TakingsViews &v, const TimeRange &range)
{
    // Only the period filters the top-ups here; the card number and operator conditions are left
    // empty.
    v.topUps->setQuery(ctx.db, StatisticsService::topUps({range, {}, {}}), ctx.background());
    v.lines->setQuery(ctx.db, StatisticsService::memberSaleLines(range), ctx.background());
}

}

QueryPage *ranking(UiContext &ctx)
{
    // Unlike the paged tabs, ranking loads all its rows at once from an onQuery handler.
    QueryPage *p = page(ctx, "tab_vipxfphb", "cxGrid19", "ds_vipxfphb");
    QLineEdit *vipNo = p->addText(QStringLiteral("会员卡号"), QStringLiteral("cxTextEdit5"));
    LookupCombo *grade = p->addLookup(QStringLiteral("会员等级"), QStringLiteral("cx_phbhydj"), grades(ctx, QStringLiteral("会员等级")));
    QSpinBox *top = p->addNumber(QStringLiteral("前N名"), QStringLiteral("cx_phbtop"), 20);
    // The two labels override the defaults; the dates apply unless cxCheckBox1 is ticked.
    const Dates dates = addDates(p, {u"消费开始时间", u"消费结束时间", "cx_phbbdat", "cx_phbedat", "cxCheckBox1"});
    p->nextRow();
    QButtonGroup *sort = p->addChoice(QStringLiteral("排序方式"), QStringLiteral("cx_phbsort"),
                                      {QStringLiteral("累计消费金额"), QStringLiteral("累计消费次数"), QStringLiteral("累计产生积分"),
                                       QStringLiteral("累计次平均价"), QStringLiteral("区间消费次数"), QStringLiteral("区间消费金额")});
    // VIPID is kept as a hidden column so rows carry the member's id without showing it.
    p->grid()->setColumns({C::integer({}, QStringLiteral("VIPID")).hide(),
                           C::text(QStringLiteral("会员编码"), QStringLiteral("VIPNO")),
                           C::text(QStringLiteral("会员名称"), QStringLiteral("VIPNAME")),
                           C::text(QStringLiteral("性别"), QStringLiteral("SEX")),
                           C::text(QStringLiteral("会员等级"), QStringLiteral("HYDJ")),
                           C::text(QStringLiteral("优惠方式"), QStringLiteral("YHFS")),
                           C::money(QStringLiteral("账户余额"), QStringLiteral("KNAMT")),
                           C::number(QStringLiteral("会员积分"), QStringLiteral("HYJF")),
                           C::integer(QStringLiteral("消费次数"), QStringLiteral("LJNUM")),
                           C::money(QStringLiteral("累计消费额"), QStringLiteral("LJAMT")),
                           C::money(QStringLiteral("次平均价"), QStringLiteral("AVGPRC")),
                           C::integer(QStringLiteral("区间消费次数"), QStringLiteral("NUM")),
                           C::money(QStringLiteral("区间消费金额"), QStringLiteral("XFAMT"))});
    // The N-th value and the rows above it are worked out on the background reader: over the
    // whole history that is a pass over every sale.
    p->onQuery([=, &ctx] {
        // The conditions are read from the boxes on the UI thread and copied into the job, so the
        // background reader never touches widgets. The sort comes from the checked button's id
        // cast to RankingSort, which relies on the ids following the order of the six captions.
        RankingConditions c{text(vipNo), chosen(grade), top->value(), dates.range(), RankingSort(sort->checkedId())};
        p->grid()->currentView()->load(ctx.background(), [c](Database &db, PagedQuery *statement, QString *error) {
            // rankingRows both fills in the statement and returns the rows; its failure text comes
            // back through `error`.
            return StatisticsService(db).rankingRows(c, statement, error);
        });
    });
    return p;
}

QueryPage *memberFlow(UiContext &ctx)
{
    QueryPage *p = page(ctx, "tab_xfls", "cxGrid20", "ds_xfls");
    const Dates dates = addDates(p, {u"开始日期", u"结束日期", "cx_xflsbdat", "cx_xflsedat", "cxCheckBox2"});
    QLineEdit *vipNo = p->addText(QStringLiteral("会员卡号"), QStringLiteral("cxTextEdit6"));
    QButtonGroup *paid = p->addChoice(QStringLiteral("付款条件"), QStringLiteral("cx_xflsvalid"),
                                      {QStringLiteral("全部"), QStringLiteral("已付款"), QStringLiteral("挂单")});
    // The DOCDAT column's footer counts the sales while the money columns are summed.
    pagedList(p, ctx,
              {C::text(QStringLiteral("交易序号"), QStringLiteral("UID")), C::text(QStringLiteral("收银员"), QStringLiteral("CNO")),
               C::dateTime(QStringLiteral("交易时间"), QStringLiteral("DOCDAT")).count(),
               C::text(QStringLiteral("会员卡号"), QStringLiteral("VIPNO")),
               C::text(QStringLiteral("会员名称"), QStringLiteral("VIPNAME")),
               C::text(QStringLiteral("会员等级"), QStringLiteral("HYDJ")),
               C::integer(QStringLiteral("消费次数"), QStringLiteral("XFNUM")).sum(),
               C::money(QStringLiteral("现金"), QStringLiteral("XJAMT")).sum(),
               C::money(QStringLiteral("储值卡"), QStringLiteral("VIPAMT")).sum(),
               C::money(QStringLiteral("信用卡"), QStringLiteral("XYKAMT")).sum(),
               C::money(QStringLiteral("代用券"), QStringLiteral("LQAMT")).sum(),
               C::money(QStringLiteral("总计"), QStringLiteral("AMT")).sum(),
               C::money(QStringLiteral("益收"), QStringLiteral("YSAMT")).sum(),
               C::yesNo(QStringLiteral("付款"), QStringLiteral("VALID")), C::text(QStringLiteral("销售描述"), QStringLiteral("DSC"))},
              [=, &ctx] {
                  // The boxes are read each time the paged query is built, so a new query always
                  // uses what they show at that moment.
                  return StatisticsService(ctx.db).memberFlow({dates.range(), text(vipNo), PaidState(paid->checkedId())});
              });
    // Selecting a sale lists its lines below from ds_xflsdt.
    followSale(p, ctx, "cxGrid21", "ds_xflsdt");
    return p;
}

QueryPage *walkInFlow(UiContext &ctx)
{
    QueryPage *p = page(ctx, "tab_skxfls", "cxGrid29", "ds_skxfls");
    // The walk-in tab has only a period; its check box lets the dates be ignored.
    const Dates dates = addDates(p, {u"开始日期", u"结束日期", "cxDateEdit16", "cxDateEdit15", "cxCheckBox10"});
    pagedList(p, ctx,
              {C::text(QStringLiteral("交易序号"), QStringLiteral("UID")), C::text(QStringLiteral("收银员"), QStringLiteral("CNO")),
               C::dateTime(QStringLiteral("交易时间"), QStringLiteral("DOCDAT")).count(),
               C::money(QStringLiteral("现金"), QStringLiteral("XJAMT")).sum(),
               C::money(QStringLiteral("信用卡"), QStringLiteral("XYKAMT")).sum(),
               C::money(QStringLiteral("代用券"), QStringLiteral("LQAMT")).sum(),
               C::money(QStringLiteral("总计"), QStringLiteral("AMT")).sum(),
               C::money(QStringLiteral("益收金额"), QStringLiteral("YSAMT")),
               C::text(QStringLiteral("销售描述"), QStringLiteral("DSC"))},
              [=] { return StatisticsService::walkInFlow(dates.range()); });
    // The same sale-line detail as the member flow, on its own grid and data set.
    followSale(p, ctx, "cxGrid28", "ds_skxflsdt");
    return p;
}

QueryPage *recentConsumption(UiContext &ctx)
{
    QueryPage *p = page(ctx, "tab_vipzjxf", "cxGrid30", "ds_vipzjxf");
    // Members whose last visit lies at least this many days back are meant; the box starts at 10.
    QSpinBox *days = p->addNumber(QStringLiteral("最近消费日期距今天天数"), QStringLiteral("cx_zjxfday"), 10);
    QLineEdit *vipNo = p->addText(QStringLiteral("会员卡号"), QStringLiteral("cxTextEdit23"));
    LookupCombo *grade = p->addLookup(QStringLiteral("会员等级"), QStringLiteral("cx_zjxfhydj"), grades(ctx, QStringLiteral("会员等级")));
    pagedList(p, ctx,
              {C::integer({}, QStringLiteral("VIPID")).hide(), C::text(QStringLiteral("会员卡号"), QStringLiteral("VIPNO")),
               C::text(QStringLiteral("会员名称"), QStringLiteral("VIPNAME")), C::text(QStringLiteral("性别"), QStringLiteral("SEX")),
               C::text(QStringLiteral("会员等级"), QStringLiteral("HYDJ")), C::text(QStringLiteral("优惠方式"), QStringLiteral("YHFS")),
               C::date(QStringLiteral("入会日期"), QStringLiteral("RHDAY")),
               C::dateTime(QStringLiteral("最后消费日期"), QStringLiteral("LASTXFDAY")),
               C::integer(QStringLiteral("未销天数"), QStringLiteral("XFDAY")),
               C::number(QStringLiteral("会员积分"), QStringLiteral("HYJF")),
               C::money(QStringLiteral("累计消费额"), QStringLiteral("LJAMT")),
               C::money(QStringLiteral("账面金额"), QStringLiteral("KNAMT")),
               C::integer(QStringLiteral("消费次数"), QStringLiteral("LJNUM")),
               C::date(QStringLiteral("会员生日"), QStringLiteral("BIRDAY")), C::text(QStringLiteral("移动电话"), QStringLiteral("TEL")),
               C::text(QStringLiteral("固定电话"), QStringLiteral("GDTEL")), C::text(QStringLiteral("会员职业"), QStringLiteral("HYZY")),
               C::text(QStringLiteral("电子邮件"), QStringLiteral("EMAIN")), C::text(QStringLiteral("地址"), QStringLiteral("ADDR")),
               C::text(QStringLiteral("证件类型"), QStringLiteral("ZJLX")), C::text(QStringLiteral("证件编码"), QStringLiteral("ZJNO")),
               C::yesNo(QStringLiteral("挂失"), QStringLiteral("ISGS"))},
              [=] {
                  // Today's date goes in with the conditions, so the day count is measured from
                  // the moment of the query.
                  return StatisticsService::recentConsumption({days->value(), text(vipNo), chosen(grade), QDate::currentDate()});
              });
    return p;
}

QueryPage *members(UiContext &ctx)
{
    QueryPage *p = page(ctx, "tab_basviptj", "cxGrid16", "ds_basviptj");
    QLineEdit *vipNo = p->addText(QStringLiteral("会员卡号"), QStringLiteral("cx_tjvipno"));
    QLineEdit *name = p->addText(QStringLiteral("会员名称"), QStringLiteral("cx_tjvipname"));
    LookupCombo *scheme = p->addLookup(QStringLiteral("优惠方式"), QStringLiteral("cx_tjyhfs"), schemes(ctx));
    LookupCombo *grade = p->addLookup(QStringLiteral("会员等级"), QStringLiteral("cx_tjhydj"), grades(ctx, QStringLiteral("名称")));
    p->nextRow();
    // The trailing true starts cx_tjdatwx ticked, so join dates are ignored until it is unticked.
    const Dates dates = addDates(p, {u"入会开始时间", u"入会结束时间", "cx_tjbdat", "cx_tjedat", "cx_tjdatwx", true});
    // The member list's columns, without its footer.
    pagedList(p, ctx, withoutFooters(memberGridColumns()),
              [=] {
                  return StatisticsService::members({text(vipNo), text(name), chosen(scheme), chosen(grade), dates.range()});
              });
    return p;
}

QueryPage *topUps(UiContext &ctx)
{
    QueryPage *p = page(ctx, "tab_vipadd", "cxGrid17", "ds_vipadd");
    const Dates dates = addDates(p, {u"开始日期", u"结束日期", "cx_vipaddbdat", "cx_vipaddedat", "cx_vipadddatwx", true});
    QLineEdit *vipNo = p->addText(QStringLiteral("会员卡号"), QStringLiteral("cx_vipaddvipno"));
    QLineEdit *by = p->addText(QStringLiteral("操作人员"), QStringLiteral("cx_vipaddczy"));
    pagedList(p, ctx,
              {C::text(QStringLiteral("会员卡号"), QStringLiteral("VIPNO")), C::text(QStringLiteral("会员名称"), QStringLiteral("VIPNAME")),
               C::text(QStringLiteral("优惠方式"), QStringLiteral("YHFS")), C::text(QStringLiteral("会员等级"), QStringLiteral("HYDJ")),
               C::dateTime(QStringLiteral("缴费日期"), QStringLiteral("DOCDAT")),
               C::money(QStringLiteral("缴费金额"), QStringLiteral("AMT")), C::money(QStringLiteral("优惠金额"), QStringLiteral("YHAMT")),
               C::text(QStringLiteral("操作员"), QStringLiteral("LRPSN")), C::text(QStringLiteral("备注"), QStringLiteral("DSC"))},
              [=] { return StatisticsService::topUps({dates.range(), text(vipNo), text(by)}); });
    return p;
}

QueryPage *stock(UiContext &ctx)
{
    // Stock is filtered by code, name and category; empty boxes pass empty strings.
    QueryPage *p = page(ctx, "tab_kcquery", "cxGrid15", "ds_kcquery");
    QLineEdit *name = p->addText(QStringLiteral("商品名称"), QStringLiteral("cx_kcname"));
    LookupCombo *category = p->addLookup(QStringLiteral("商品类别"), QStringLiteral("cx_kcdept"), categories(ctx));
    QLineEdit *code = p->addText(QStringLiteral("商品编码"), QStringLiteral("cx_kcpluno"));
    pagedList(p, ctx,
              {C::integer({}, QStringLiteral("PLUID")).hide(), C::text(QStringLiteral("类别编码"), QStringLiteral("DPTNAME")),
               C::text(QStringLiteral("商品编码"), QStringLiteral("PLUNO")), C::text(QStringLiteral("商品名称"), QStringLiteral("PLUNAME")),
               C::money(QStringLiteral("零售单价"), QStringLiteral("SLPRC")), C::money(QStringLiteral("进货单价"), QStringLiteral("CSPRC")),
               C::number(QStringLiteral("库存数量"), QStringLiteral("KCQTY"), -1),
               C::money(QStringLiteral("库存金额"), QStringLiteral("CSAMT"))},
              [=] { return StatisticsService::stock({text(code), text(name), chosen(category)}); });
    return p;
}

QueryPage *memberSaleLines(UiContext &ctx)
{
    QueryPage *p = page(ctx, "tab_vipxftj", "cxGrid18", "ds_vipxftj");
    // A tab without check-box defaults: the dates apply unless datwx is ticked.
    const Dates dates = addDates(p, {u"开始日期", u"结束日期", "cx_vipxftjbdat", "cx_vipxftjedat", "datwx"});
    pagedList(p, ctx,
              {C::dateTime(QStringLiteral("消费日期"), QStringLiteral("DOCDAT")), C::text(QStringLiteral("会员卡号"), QStringLiteral("VIPNO")),
               C::text(QStringLiteral("会员名称"), QStringLiteral("VIPNAME")), C::text(QStringLiteral("会员等级"), QStringLiteral("HYDJ")),
               C::text(QStringLiteral("商品编码"), QStringLiteral("PLUNO")), C::text(QStringLiteral("商品名称"), QStringLiteral("PLUNAME")),
               C::money(QStringLiteral("零售单价"), QStringLiteral("SLPRC")), C::number(QStringLiteral("数量"), QStringLiteral("QTY"), -1),
               C::number(QStringLiteral("打折率"), QStringLiteral("ZKRAT")), C::money(QStringLiteral("折后价"), QStringLiteral("ABSPRC")),
               C::money(QStringLiteral("合计金额"), QStringLiteral("ABSAMT")), C::text(QStringLiteral("操作员"), QStringLiteral("CNO"))},
              [=] { return StatisticsService::memberSaleLines(dates.range()); });
    return p;
}

QueryPage *exchanges(UiContext &ctx)
{
    QueryPage *p = page(ctx, "tab_dhsp", "cxGrid22", "ds_dhsp");
    // Exchanges are filtered by period and, when given, by card number.
    const Dates dates = addDates(p, {u"开始日期", u"结束日期", "cx_dhbdat", "cx_dhedat", "cx_dhdatwx"});
    QLineEdit *vipNo = p->addText(QStringLiteral("会员卡号"), QStringLiteral("cx_dhvipno"));
    pagedList(p, ctx,
              {C::text(QStringLiteral("商品编码"), QStringLiteral("PLUNO")), C::text(QStringLiteral("商品名称"), QStringLiteral("PLUNAME")),
               C::dateTime(QStringLiteral("兑换日期"), QStringLiteral("DOCDAT")),
               C::number(QStringLiteral("兑换数量"), QStringLiteral("QTY"), -1),
               C::number(QStringLiteral("兑换积分"), QStringLiteral("DHJF")), C::number(QStringLiteral("剩余积分"), QStringLiteral("SYJF")),
               C::text(QStringLiteral("录入人员"), QStringLiteral("RECPSN")), C::text(QStringLiteral("会员卡号"), QStringLiteral("VIPNO")),
               C::text(QStringLiteral("会员名称"), QStringLiteral("VIPNAME"))},
              [=] { return StatisticsService::exchanges({dates.range(), text(vipNo)}); });
    return p;
}

QueryPage *combined(UiContext &ctx)
{
    // The grid's own data source is the same one the top-up view reads.
    QueryPage *p = page(ctx, "tab_tolrpt", "cxGrid25", "ds_tolvipcz");
    const Dates dates = addDates(p, {u"开始日期", u"结束日期", "cx_tolbdat", "cx_toledat"});
    // Adds the top-ups, sale lines and combined card as three views of this page's grid.
    const TakingsViews views = addTakingsViews(p->grid(), CardKind::Combined, "ds_tolvipcz", "ds_tolvipxf", "DS_TOLRPT");
    // Beyond the three views: the period's takings per day and way of paying.
    GridView *trend = p->grid()->addView(QStringLiteral("趋势图"), QStringLiteral("ds_tolqst"));
    trend->setColumns({C::date(QStringLiteral("日期"), QStringLiteral("DAY")), C::money(QStringLiteral("现金"), QStringLiteral("XJAMT")).sum(),
                       C::money(QStringLiteral("储值卡"), QStringLiteral("VIPAMT")).sum(),
                       C::money(QStringLiteral("信用卡"), QStringLiteral("XYKAMT")).sum(),
                       C::money(QStringLiteral("代用券"), QStringLiteral("LQAMT")).sum(),
                       C::money(QStringLiteral("益收"), QStringLiteral("YSAMT")).sum(),
                       C::integer(QStringLiteral("笔数"), QStringLiteral("N")).sum()});
    // The chart is the trend view's companion and is redrawn from that view's rows.
    auto *chart = new TrendChart;
    trend->setCompanion(chart);
    // Shared by the query handler and the chart's redraw: it holds the dates of the last query, so
    // the chart is drawn for the period that was asked for and not what the boxes say later.
    auto shown = std::make_shared<std::pair<QDate, QDate>>();
    QObject::connect(trend, &GridView::rowsChanged, chart, [trend, chart, shown] {
        // rowsChanged also fires while a load is under way; the chart is cleared then and drawn
        // once the rows are in.
        if (trend->loading())
            chart->clear();
        else
            chart->draw(trend->recordSet(), shown->first, shown->second);
    });
    p->onQuery([=, &ctx] {
        const TimeRange range = dates.range();
        // The card is queued first so the reader, which takes jobs in turn, delivers it before the
        // longer lists.
        loadCard(ctx, views.card, CardKind::Combined, range);
        *shown = {*dates.from->date(), *dates.to->date()};
        trend->load(ctx.background(), [range](Database &db, PagedQuery *statement, QString *error) {
            *statement = StatisticsService::dailyTakings(range);
            return StatisticsService::allRows(db, *statement, error);
        });
        // The two lists are queued last, after the card and the trend.
        queryTakingsLists(ctx, views, range);
    });
    return p;
}

QueryPage *commissions(UiContext &ctx)
{
    // The commission summary is a master list; its detail tabs show one staff member's lines.
    QueryPage *p = page(ctx, "tab_psntc", "cxGrid23", "DS_PSNTC");
    QLineEdit *staffNo = p->addText(QStringLiteral("员工编码"), QStringLiteral("cxTextEdit18"));
    const Dates dates = addDates(p, {u"开始日期", u"结束日期", "cx_tcbdat", "cx_tcedat"});
    p->grid()->setColumns({C::integer({}, QStringLiteral("UID")).hide(), C::text(QStringLiteral("员工编码"), QStringLiteral("PSNNO")),
                           C::text(QStringLiteral("员工名称"), QStringLiteral("PSNNAME")).count(),
                           C::text(QStringLiteral("员工职务"), QStringLiteral("PSNZW")),
                           C::money(QStringLiteral("基本工资"), QStringLiteral("JBGZ")).sum(),
                           C::money(QStringLiteral("提成金额"), QStringLiteral("TCAMT")).sum(),
                           C::money(QStringLiteral("合计"), QStringLiteral("TOLAMT")).sum(),
                           C::text(QStringLiteral("移动电话"), QStringLiteral("TEL")), C::text(QStringLiteral("地址"), QStringLiteral("ADDR")),
                           C::text(QStringLiteral("备注"), QStringLiteral("DSC"))});
    // Two detail views: commissions earned on member sales and on walk-in sales.
    DataGrid *details = p->addDetail(QStringLiteral("cxGrid24"));
    GridView *members = details->addView(QStringLiteral("会员消费员工提成明细"), QStringLiteral("ds_tcpsn1"));
    GridView *walkIns = details->addView(QStringLiteral("散客消费员工提成明细"), QStringLiteral("ds_psntc2"));
    QVector<GridColumn> lineColumns = {C::dateTime(QStringLiteral("消费日期"), QStringLiteral("DOCDAT")),
                                       C::text(QStringLiteral("商品编码"), QStringLiteral("PLUNO")),
                                       C::text(QStringLiteral("商品名称"), QStringLiteral("PLUNAME")).count(),
                                       C::text(QStringLiteral("会员编码"), QStringLiteral("VIPNO")),
                                       C::text(QStringLiteral("会员名称"), QStringLiteral("VIPNAME")),
                                       C::text(QStringLiteral("提成方式"), QStringLiteral("TCFS")),
                                       C::money(QStringLiteral("消费金额"), QStringLiteral("ABSAMT")).sum(),
                                       C::number(QStringLiteral("提成比例"), QStringLiteral("TCBL"), -1),
                                       C::money(QStringLiteral("提成金额"), QStringLiteral("TCAMT")).sum()};
    members->setColumns(lineColumns);
    // Drops the member number and name (indices 3 and 4) for walk-ins, who have no member; for
    // example VIPNO at index 3 and VIPNAME at 4 are removed, leaving TCFS at 3.
    lineColumns.remove(3, 2);
    // The walk-in view also shows no footers.
    walkIns->setColumns(withoutFooters(lineColumns));
    walkIns->setMultiSelection(true);

    // The details use the conditions of the last query, whatever the boxes say since.
    auto asked = std::make_shared<CommissionConditions>();
    p->onQuery([=, &ctx] {
        *asked = {text(staffNo), dates.range()};
        const CommissionConditions c = *asked;
        p->grid()->currentView()->load(ctx.background(), [c](Database &db, PagedQuery *statement, QString *error) {
            *statement = StatisticsService::commissionSummary(c);
            return StatisticsService::allRows(db, *statement, error);
        });
    });
    p->onDetail([=, &ctx](const DataGrid &staff) {
        // With no staff row current, both detail views are emptied instead of keeping the previous
        // person's lines.
        if (!staff.hasCurrent()) {
            members->setRecordSet({});
            walkIns->setRecordSet({});
            return;
        }
        // The staff UID, kept in a hidden column, picks whose lines are read together with the
        // last query's conditions.
        const qlonglong id = staff.currentValue(QStringLiteral("UID")).toLongLong();
        members->setQuery(ctx.db, StatisticsService::commissionLines(*asked, id, Buyers::Members), ctx.background());
        walkIns->setQuery(ctx.db, StatisticsService::commissionLines(*asked, id, Buyers::WalkIn));
    });
    return p;
}

QueryPage *handover(UiContext &ctx)
{
    QueryPage *p = page(ctx, "tab_jbtj", "cxGrid8", "ds_jbtj");
    DateTimeBox *from = p->addDateTime(QStringLiteral("开始时间"), QStringLiteral("cx_jbbdat"));
    DateTimeBox *to = p->addDateTime(QStringLiteral("结束时间"), QStringLiteral("cx_jbedat"));
    const TakingsViews views = addTakingsViews(p->grid(), CardKind::Handover, "ds_jbtj", "ds_jbtjxf", "ds_jbtjtol");
    p->onQuery([=, &ctx] {
        // The handover works to the second, not by whole days, and reads both boxes' date-times
        // directly.
        const TimeRange span = TimeRange::seconds(*from->dateTime(), *to->dateTime());
        // Like the combined tab, the card is queued before the two lists.
        loadCard(ctx, views.card, CardKind::Handover, span);
        queryTakingsLists(ctx, views, span);
    });
    return p;
}

}
