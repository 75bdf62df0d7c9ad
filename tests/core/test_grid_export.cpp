/*
 * Tests GridExport writing a member dataset to text, HTML, XML and xlsx files. members() describes
 * the columns with captions, cell formats and footer totals over a query that also selects a
 * password column. addMembers inserts formula-like, markup-like, tabbed, multi-line and
 * leading-zero texts. Outputs are compared with fixture files, a workbook part by part. Each write
 * must leave only its target file behind, and on failure or cancel an older file must stay whole.
 */
#include "TestDatabase.h"
#include "data/PagedQuery.h"
#include "reports/GridExport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

using K = CellFormat::Kind;
using T = ReportTemplate::Total;

// Two members whose texts are data that a careless writer would turn into markup, a formula or
// a number, and a password that must never leave the database.
void addMembers(TestDatabase &t)
{
    // The second row also has a null join date and a negative balance, which exercise empty date
    // cells and signed money.
    t.exec(QStringLiteral("insert into basvip(vipno,vipname,knamt,hyjf,rhday,isgs,pwd,dsc) values"
                          "('007','=1+1',125000,1.5,'2025-01-02 00:00:00.000',0,'secret-hash','说 \"好\" <b>&amp;</b>'),"
                          "('0123456789012345678','王五\t李',-100,2,null,1,'secret-hash','第一行\n第二行')"));
}

Dataset members()
{
    Dataset d;
    d.name = QStringLiteral("frxds_vip");
    d.caption = QStringLiteral("会员/资料[1]");
    // Each field gives its column, caption, cell format and footer total. PWD is selected by the
    // query but has no field here.
    d.fields = {{QStringLiteral("VIPNO"), QStringLiteral("会员卡号"), {K::Text}, T::Count},
                {QStringLiteral("VIPNAME"), QStringLiteral("会员名称"), {K::Text}, T::None},
                {QStringLiteral("KNAMT"), QStringLiteral("余额"), {K::Money, 2}, T::Sum},
                {QStringLiteral("HYJF"), QStringLiteral("积分"), {K::Number, -1}, T::Sum},
                {QStringLiteral("RHDAY"), QStringLiteral("入会日期"), {K::Date}, T::None},
                {QStringLiteral("ISGS"), QStringLiteral("挂失"), {K::YesNo}, T::None},
                {QStringLiteral("DSC"), QStringLiteral("描述"), {K::Text}, T::None}};
    d.rows = RowSource(PagedQuery(QStringLiteral("select vipid as VIPID,vipno as VIPNO,vipname as VIPNAME,knamt as KNAMT,"
                                                 "hyjf as HYJF,rhday as RHDAY,isgs as ISGS,pwd as PWD,dsc as DSC from basvip"),
                                  {{QStringLiteral("VIPNO")}}, QStringLiteral("VIPID")));
    return d;
}

QByteArray fixture(const QString &name)
{
    // VIPPOS_FIXTURES is a compile-time path to the fixture folder. A missing file marks the test
    // failed and yields empty data.
    QFile f(QStringLiteral(VIPPOS_FIXTURES "/export/") + name);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
    return f.readAll();
}

// One export case: the file written, its format, the fixture it must equal and, for xlsx, the zip
// member compared.
struct FormatCase
{
    const char *file;
    GridExport::Format format;
    const char *expected;      // beside the fixtures
    const char *xlsxMember;    // for a workbook: the part compared
};

class ExportFormat : public testing::TestWithParam<FormatCase>
{
};

}

TEST_P(ExportFormat, WritesTheRowsAndFooterAsExpected)
{
    const FormatCase c = GetParam();
    TestDatabase t;
    addMembers(t);
    const QString path = t.path(QString::fromLatin1(c.file));
    const OpResult r = GridExport::write(t.db(), members(), c.format, path);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    // An xlsx file is a zip, so only the named member is extracted. The other formats are compared
    // whole as UTF-8.
    const QByteArray written = c.xlsxMember ? unzipped(path, QString::fromLatin1(c.xlsxMember)) : readFile(path);
    EXPECT_EQ(QString::fromUtf8(written), QString::fromUtf8(fixture(QString::fromLatin1(c.expected))));
    // Only the file itself is left in the folder.
    const QStringList files = QDir(t.dir()).entryList(QDir::Files | QDir::Hidden);
    // No temporary file with an .XXX name pattern may remain, and exactly one file carries the
    // target name.
    EXPECT_FALSE(files.join(u' ').contains(u".XXX")) << files.join(u' ').toStdString();
    EXPECT_EQ(files.filter(QString::fromLatin1(c.file)).size(), 1) << files.join(u' ').toStdString();
}

// The three xlsx cases write the same workbook and compare a different part each.
INSTANTIATE_TEST_SUITE_P(Files, ExportFormat,
                         testing::Values(FormatCase{"list.txt", GridExport::Format::Text, "list.txt", nullptr},
                                         FormatCase{"list.html", GridExport::Format::Html, "list.html", nullptr},
                                         FormatCase{"list.xml", GridExport::Format::Xml, "list.xml", nullptr},
                                         FormatCase{"list.xlsx", GridExport::Format::Xlsx, "sheet1.xml", "xl/worksheets/sheet1.xml"},
                                         FormatCase{"list.xlsx", GridExport::Format::Xlsx, "workbook.xml", "xl/workbook.xml"},
                                         FormatCase{"list.xlsx", GridExport::Format::Xlsx, "styles.xml", "xl/styles.xml"}),
                         [](const testing::TestParamInfo<FormatCase> &info) {
                             // gtest accepts only letters, digits and underscores in parameter
                             // names, so sheet1.xml becomes sheet1_xml. The fixture name keeps the
                             // three xlsx cases distinct.
                             std::string n = std::string(info.param.expected);
                             for (char &ch : n)
                                 if (!isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return n;
                         });

TEST(GridExport, TheFormatFollowsTheExtensionInUpperCase)
{
    using F = GridExport::Format;
    struct C { const char *path; std::optional<F> format; };
    // The extension is matched regardless of case, and .xls also gives xlsx. Only the last suffix
    // of the file name counts, so .htm, .csv, .bak, no suffix or a dotted folder give no format.
    for (const C c : {C{"a.xlsx", F::Xlsx}, C{"a.XLS", F::Xlsx}, C{"a.Xls", F::Xlsx}, C{"a.xml", F::Xml}, C{"报表.TXT", F::Text},
                      C{"report.HTML", F::Html}, C{"report.html", F::Html}, C{"report.htm", std::nullopt},
                      C{"report.csv", std::nullopt}, C{"report", std::nullopt}, C{"report.xlsx.bak", std::nullopt},
                      C{"dir.xls/report", std::nullopt}}) {
        EXPECT_EQ(GridExport::formatFor(QString::fromUtf8(c.path)), c.format) << c.path;
    }
}

TEST(GridExport, APasswordNeverLeavesTheDatabase)
{
    TestDatabase t;
    addMembers(t);
    Dataset d = members();
    // Even a listed field named pwd has its caption written but never the stored hash.
    d.fields.push_back({QStringLiteral("pwd"), QStringLiteral("密码"), {K::Text}, T::None});
    const QString path = t.path(QStringLiteral("a.txt"));
    ASSERT_TRUE(GridExport::write(t.db(), d, GridExport::Format::Text, path).ok);
    const QByteArray text = readFile(path);
    EXPECT_TRUE(text.contains("密码"));
    EXPECT_FALSE(text.contains("secret")) << text.toStdString();
}

// A failure halfway, or a cancel, leaves no file behind and an older file as it was.
TEST(GridExport, AFailureOrCancelKeepsTheOlderFile)
{
    TestDatabase t;
    // 3000 members, so the failure at row 1000 comes after many rows have already been written.
    t.exec(QStringLiteral("with recursive c(x) as (select 1 union all select x+1 from c where x<3000)"
                          " insert into basvip(vipno) select printf('%05d', x) from c"));
    const QString path = t.path(QStringLiteral("list.xlsx"));
    {
        // An existing file that every failed or cancelled write must leave as it was.
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("older");
    }
    const auto listOf = [](const QString &sql) {
        Dataset d = members();
        d.rows = RowSource(PagedQuery(sql, {}, QStringLiteral("VIPID")));
        return d;
    };
    // The thousandth row cannot be read: the engine stops there with its reason.
    const Dataset failing = listOf(QStringLiteral("select vipid as VIPID,vipno as VIPNO,"
                                                  "case when vipid=1000 then abs(-9223372036854775807-1) end as KNAMT from basvip"));
    for (const GridExport::Format f : {GridExport::Format::Xlsx, GridExport::Format::Text, GridExport::Format::Xml}) {
        GridExport::Progress progress;
        const OpResult failed = GridExport::write(t.db(), failing, f, path, &progress);
        EXPECT_FALSE(failed.ok);
        EXPECT_EQ(failed.message, QStringLiteral("错误原因：integer overflow"));
        EXPECT_EQ(progress.rows, 999);
    }
    const OpResult missing = GridExport::write(t.db(), listOf(QStringLiteral("select * from no_such_table")),
                                               GridExport::Format::Html, path);
    EXPECT_EQ(missing.message, QStringLiteral("错误原因：no such table: no_such_table"));

    GridExport::Progress cancelled;
    cancelled.cancelled = true;
    const OpResult stopped = GridExport::write(t.db(), members(), GridExport::Format::Text, path, &cancelled);
    EXPECT_FALSE(stopped.ok);
    // A cancel set before the write stops it with an empty message, which tells it apart from an
    // error.
    EXPECT_TRUE(stopped.message.isEmpty());

    EXPECT_EQ(readFile(path), QByteArray("older"));
    // No hidden temporary file named from the target with a leading dot is left behind.
    EXPECT_EQ(QDir(t.dir()).entryList({QStringLiteral(".list*")}, QDir::Files | QDir::Hidden), QStringList());

    // A missing folder fails with the reason prefix.
    const OpResult unwritable = GridExport::write(t.db(), members(), GridExport::Format::Html, t.path(QStringLiteral("none/a.html")));
    EXPECT_FALSE(unwritable.ok);
    EXPECT_TRUE(unwritable.message.startsWith(QStringLiteral("错误原因："))) << unwritable.message.toStdString();
}

// Past a sheet's last row the rows go on in a next sheet under the same captions; the footer
// follows the last row.
TEST(GridExport, RowsBeyondASheetGoOnInTheNext)
{
    TestDatabase t;
    t.exec(QStringLiteral("with recursive c(x) as (select 1 union all select x+1 from c where x<5)"
                          " insert into basvip(vipno,knamt) select printf('%03d', x), x*10000 from c"));
    Dataset d = members();
    d.caption = QStringLiteral("一个很长很长很长很长很长很长很长很长很长很长很长很长的标签");
    const QString path = t.path(QStringLiteral("a.xls"));
    // The last argument limits each sheet to 3 rows including the caption row. 5 members therefore
    // fill three sheets with 2, 2 and 1 rows, the last also holding the footer.
    ASSERT_TRUE(GridExport::write(t.db(), d, GridExport::Format::Xlsx, path, nullptr, 3).ok);
    const QString book = QString::fromUtf8(unzipped(path, QStringLiteral("xl/workbook.xml")));
    // The first sheet takes up to 31 characters of the caption. Later ones take 24 and add " (n)",
    // staying within 31.
    const QString base = d.caption.left(24);
    for (const QString &sheet : {d.caption.left(31), base + QStringLiteral(" (2)"), base + QStringLiteral(" (3)")})
        EXPECT_TRUE(book.contains(QStringLiteral("name=\"%1\"").arg(sheet))) << book.toStdString();
    struct S { const char *member; QStringList cells; };
    // Balances of 10000 to 50000 units total 150000, which the footer writes as 15.
    for (const S &s : {S{"xl/worksheets/sheet1.xml", {QStringLiteral("会员卡号"), QStringLiteral("001"), QStringLiteral("002")}},
                       S{"xl/worksheets/sheet2.xml", {QStringLiteral("会员卡号"), QStringLiteral("003"), QStringLiteral("004")}},
                       S{"xl/worksheets/sheet3.xml", {QStringLiteral("会员卡号"), QStringLiteral("005"), QStringLiteral("<v>15</v>")}}}) {
        const QString sheet = QString::fromUtf8(unzipped(path, QString::fromLatin1(s.member)));
        for (const QString &cell : s.cells)
            EXPECT_TRUE(sheet.contains(cell)) << s.member << ": " << cell.toStdString();
        EXPECT_EQ(sheet.count(QStringLiteral("<row ")), 3) << s.member;
    }
}
