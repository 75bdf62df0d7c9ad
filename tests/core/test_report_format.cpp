/*
 * Tests the report template layer: a template built in code is serialised to JSON and parsed back,
 * parsing fills defaults for missing or invalid values and refuses input it cannot read with a
 * reason string, placeholders are expanded from supplied values, stored cell values are printed in
 * a chosen template format, and column totals are accumulated. The tests share no state, and each
 * one builds its own template, values or totals. handoverSheet supplies a template with a wide
 * spread of settings, which the round-trip test compares both through operator== and byte for byte
 * through toJson.
 */
#include "reports/Dataset.h"
#include "reports/ReportPlaceholders.h"
#include "reports/ReportTemplate.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

// Sets paper, orientation, margins, font and size away from their defaults and uses the three band
// kinds Card, Table and Text, with columns spread over many formats, totals, alignments and both
// shown values, so a round trip that drops any of them breaks the equality check.
ReportTemplate handoverSheet()
{
    using T = ReportTemplate;
    T t;
    t.paper = T::Paper::Roll80;
    t.orientation = T::Orientation::Landscape;
    t.margins = {5, 6, 3, 4};
    t.fontFamily = QStringLiteral("Noto Serif CJK SC");
    t.fontSize = 9.5;
    t.titles = {QStringLiteral("[店铺] 交班单"), QStringLiteral("交班时间：[日期] [时间]")};
    // The columns slot is left empty here and assigned on the next line.
    T::Band card{T::Band::Kind::Card, QStringLiteral("frxds_jbtjtol"), QStringLiteral("本班合计"), {}, {}};
    // Column aggregates run field, caption, width, align, format, total, shown; the trailing false
    // gives one hidden column that must survive the round trip.
    card.columns = {{QStringLiteral("VIPAMT"), QStringLiteral("储值卡消费"), 30, T::Align::Right, T::Format::Money, T::Total::None, true},
                    {QStringLiteral("NUM"), QStringLiteral("计次"), 12, T::Align::Centre, T::Format::Integer, T::Total::None, false}};
    T::Band table{T::Band::Kind::Table, QStringLiteral("frxds_jbtj"), {}, {}, {}};
    table.columns = {{QStringLiteral("VIPNO"), QStringLiteral("会员卡号"), 22, T::Align::Left, T::Format::Text, T::Total::Count, true},
                     {QStringLiteral("AMT"), QStringLiteral("交费金额"), 18.5, T::Align::Right, T::Format::Fixed2, T::Total::Sum, true},
                     {QStringLiteral("DOCDAT"), QStringLiteral("日期"), 20, T::Align::Left, T::Format::DateTime, T::Total::None, true},
                     {QStringLiteral("ISGS"), QStringLiteral("挂失"), 8, T::Align::Centre, T::Format::YesNo, T::Total::None, true},
                     {QStringLiteral("RHDAY"), QStringLiteral("入会"), 8, T::Align::Left, T::Format::Date, T::Total::None, true}};
    T::Band text{T::Band::Kind::Text, {}, {}, {}, QStringLiteral("收银员签字：______")};
    t.bands = {card, table, text};
    t.footers = {QStringLiteral("第[页码]页 共[总页数]页")};
    return t;
}

// Copies the literal bytes into a QByteArray unchanged, so each Refusal case holds its input
// exactly as written.
QByteArray withRoot(const char *json)
{
    return QByteArray(json);
}

}

TEST(ReportTemplate, ARoundTripKeepsEverything)
{
    const ReportTemplate t = handoverSheet();
    const QByteArray json = t.toJson();
    QString why;
    const std::optional<ReportTemplate> back = ReportTemplate::fromJson(json, &why);
    ASSERT_TRUE(back) << why.toStdString();
    EXPECT_EQ(*back, t);
    // Re-serialising the parsed template must give identical bytes, so toJson output is
    // deterministic, including values such as 9.5 and 18.5.
    EXPECT_EQ(back->toJson(), json);
    // The root carries the format tag and version 1, which fromJson checks before anything else,
    // as the refusal cases show.
    const QJsonObject root = QJsonDocument::fromJson(json).object();
    EXPECT_EQ(root.value(QStringLiteral("format")).toString(), QStringLiteral("vippos-report"));
    EXPECT_EQ(root.value(QStringLiteral("version")).toInt(), 1);
}

// Invalid values fall back to defaults instead of refusing the template: an unknown paper name, a
// negative top margin (all margins revert), width 0, the unknown format "percent", and the unknown
// band kind "chart", which becomes a Table band.
TEST(ReportTemplate, MissingValuesTakeTheirDefaults)
{
    QString why;
    const auto t = ReportTemplate::fromJson(
        R"({"format":"vippos-report","version":1,"page":{"paper":"Letter","margins":{"top":-3}},
            "bands":[{"kind":"table","dataset":"frxds_jbtj","columns":[{"field":"AMT","width":0,"format":"percent"}]},
                     {"kind":"chart"}]})",
        &why);
    ASSERT_TRUE(t) << why.toStdString();
    const ReportTemplate defaults;
    EXPECT_EQ(t->paper, defaults.paper);
    EXPECT_EQ(t->margins, defaults.margins);
    EXPECT_EQ(t->fontSize, defaults.fontSize);
    ASSERT_EQ(t->bands.size(), 2);
    EXPECT_EQ(t->bands[1].kind, ReportTemplate::Band::Kind::Table);
    ASSERT_EQ(t->bands[0].columns.size(), 1);
    const ReportTemplate::Column c = t->bands[0].columns[0];
    EXPECT_EQ(c.width, ReportTemplate::Column{}.width);
    EXPECT_EQ(c.format, ReportTemplate::Format::Text);
    // An absent shown flag reads as true and an absent caption stays empty.
    EXPECT_TRUE(c.shown);
    EXPECT_TRUE(c.caption.isEmpty());
}

// One unreadable input; what becomes the generated test name and why is the exact reason fromJson
// must report.
struct Refusal
{
    const char *what;
    QByteArray json;
    const char16_t *why;
};

class ReportTemplateRefuses : public testing::TestWithParam<Refusal>
{
};

TEST_P(ReportTemplateRefuses, SayingWhy)
{
    QString why;
    // fromJson returns an empty optional and writes the reason through the pointer.
    EXPECT_FALSE(ReportTemplate::fromJson(GetParam().json, &why));
    EXPECT_EQ(why, QString::fromUtf16(GetParam().why));
}

// XML, empty bytes and a top-level array share one message; an object with the wrong or no format
// tag gets the shorter message; version 2 is refused with the number in the text; no version has
// its own message; the last input is 1 MiB of 'x' plus its wrapper, just over the size limit.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReportTemplateRefuses,
    testing::Values(
        Refusal{"not json", withRoot("<?xml version=\"1.0\"?><TfrxReport/>"), u"不是本系统的报表模板（内容无法识别）"},
        Refusal{"empty", QByteArray(), u"不是本系统的报表模板（内容无法识别）"},
        Refusal{"an array", withRoot("[1,2]"), u"不是本系统的报表模板（内容无法识别）"},
        Refusal{"another format", withRoot(R"({"format":"other","version":1})"), u"不是本系统的报表模板"},
        Refusal{"no format", withRoot(R"({"version":1})"), u"不是本系统的报表模板"},
        Refusal{"newer", withRoot(R"({"format":"vippos-report","version":2})"), u"报表模板的版本（2）比本程序新，请先升级程序"},
        Refusal{"no version", withRoot(R"({"format":"vippos-report"})"), u"不是本系统的报表模板（没有版本号）"},
        Refusal{"over 1 MB",
                QByteArray(R"({"format":"vippos-report","version":1,"titles":[")") + QByteArray(1024 * 1024, 'x') + "\"]}",
                u"报表模板超过1MB，不能读取"}),
    [](const testing::TestParamInfo<Refusal> &info) {
        // gtest parameter names may hold only letters, digits and underscores, so "over 1 MB"
        // becomes "over_1_MB"; the cast keeps isalnum away from negative char values, which are
        // undefined for it.
        std::string n = info.param.what;
        for (char &c : n)
            if (!isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return n;
    });

TEST(ReportPlaceholders, KnownOnesAreFilledAndOthersPrintAsTyped)
{
    ReportPlaceholders::Values v;
    v.now = QDateTime(QDate(2026, 3, 9), QTime(18, 5, 7));
    v.operatorName = QStringLiteral("张三");
    v.shop = QStringLiteral("丽人美发");
    // Returning nullopt for an unknown dataset makes the placeholder print as typed, while a known
    // dataset with an unknown field returns an empty string, so "[frxds_jbtjtol.NOSUCH]" expands
    // to nothing.
    v.field = [](const QString &dataset, const QString &field) -> std::optional<QString> {
        if (dataset != u"frxds_jbtjtol")
            return std::nullopt;
        return field == u"ALLAMT" ? QStringLiteral("1234.50") : QString();
    };
    struct C { const char16_t *in, *out; };
    // Unknown names and empty brackets stay as typed, page placeholders are left for expandPages,
    // and "[[日期]]" replaces only the inner pair, keeping the outer brackets.
    for (const C c : {C{u"[店铺]交班单", u"丽人美发交班单"},
                      C{u"[日期] [时间] [操作员]", u"2026-03-09 18:05:07 张三"},
                      C{u"交款：[frxds_jbtjtol.ALLAMT]元", u"交款：1234.50元"},
                      C{u"[frxds_jbtjtol.NOSUCH]|", u"|"},
                      C{u"[frxnone.ALLAMT][未知][]", u"[frxnone.ALLAMT][未知][]"},
                      C{u"第[页码]页", u"第[页码]页"},
                      C{u"[[日期]]", u"[2026-03-09]"},
                      C{u"没有占位符", u"没有占位符"}}) {
        EXPECT_EQ(ReportPlaceholders::expand(QString::fromUtf16(c.in), v), QString::fromUtf16(c.out));
    }
    // expandPages fills the page number and page count, here 2 and 13.
    EXPECT_EQ(ReportPlaceholders::expandPages(QStringLiteral("第[页码]页 共[总页数]页"), 2, 13), QStringLiteral("第2页 共13页"));
}

// A raw stored value, how its source column stores it (kind and decimals), the template format to
// print it in, and the expected text.
struct ValueCase
{
    QVariant stored;
    CellFormat source;
    ReportTemplate::Format format;
    const char16_t *text;
};

TEST(ReportValue, PrintsAStoredValueInTheTemplatesFormat)
{
    using F = ReportTemplate::Format;
    using K = CellFormat::Kind;
    // Money is stored as an integer scaled by 10^4: 123456789 is 12345.6789, printed as 12,345.68
    // in Money (with separators), 12345.68 in Fixed2 or Text, and 12346 in Integer; 5000 is 0.50.
    // Non-numeric text passes through under Money, "007" keeps its zeros, milliseconds are
    // dropped, YesNo prints its words even under Text, and a null value prints empty.
    const ValueCase cases[] = {
        {qlonglong(123456789), {K::Money, 2}, F::Money, u"12,345.68"},
        {qlonglong(-123456789), {K::Money, 2}, F::Fixed2, u"-12345.68"},
        {qlonglong(123456789), {K::Money, 2}, F::Text, u"12345.68"},
        {qlonglong(123456789), {K::Money, 2}, F::Integer, u"12346"},
        {qlonglong(5000), {K::Money, 2}, F::Money, u"0.50"},
        {2.5, {K::Number, -1}, F::Fixed2, u"2.50"},
        {2.5, {K::Number, -1}, F::Text, u"2.5"},
        {QStringLiteral("007"), {K::Text, 2}, F::Text, u"007"},
        {QStringLiteral("abc"), {K::Text, 2}, F::Money, u"abc"},
        {QStringLiteral("2026-03-09 18:05:07.123"), {K::DateTime, 2}, F::Date, u"2026-03-09"},
        {QStringLiteral("2026-03-09 18:05:07.123"), {K::Date, 2}, F::DateTime, u"2026-03-09 18:05:07"},
        {1, {K::YesNo, 2}, F::YesNo, u"是"},
        {0, {K::YesNo, 2}, F::Text, u"否"},
        {QVariant(), {K::Money, 2}, F::Money, u""},
    };
    for (const ValueCase &c : cases)
        EXPECT_EQ(ReportValue::text(c.stored, c.source, c.format), QString::fromUtf16(c.text)) << c.stored.toString().toStdString();
}

TEST(ColumnTotal, SumsExactlyAndCounts)
{
    ColumnTotal money({CellFormat::Kind::Money, 2}, ReportTemplate::Total::Sum);
    ColumnTotal number({CellFormat::Kind::Number, 2}, ReportTemplate::Total::Sum);
    ColumnTotal count({CellFormat::Kind::Text, 2}, ReportTemplate::Total::Count);
    for (int i = 0; i < 1000; ++i) {
        // 1000 at the 10^4 money scale is 0.1; 1000 of them sum to the integer 1000000, which
        // prints as 100.00.
        money.add(qlonglong(1000));   // 0.1
        // Adding the double 0.1 a thousand times still prints 100.00, since the text is rounded to
        // two decimals.
        number.add(0.1);
        // Half of these adds are null, yet the expected count is 1000, so Count counts every added
        // value.
        count.add(i % 2 ? QVariant() : QVariant(QStringLiteral("x")));
    }
    // A null added to a money sum leaves it unchanged.
    money.add(QVariant());
    EXPECT_EQ(money.text(), QStringLiteral("100.00"));
    EXPECT_EQ(money.value().toLongLong(), 1000000);
    EXPECT_EQ(number.text(), QStringLiteral("100.00"));
    EXPECT_EQ(count.text(), QStringLiteral("1000"));
    ColumnTotal huge({CellFormat::Kind::Money, 2}, ReportTemplate::Total::Sum);
    // Adding 1 to the largest qlonglong sets overflowed, and text then prints a fixed marker
    // instead of a wrapped number.
    huge.add(std::numeric_limits<qlonglong>::max());
    huge.add(qlonglong(1));
    EXPECT_TRUE(huge.overflowed());
    EXPECT_EQ(huge.text(), QStringLiteral("溢出"));
}
