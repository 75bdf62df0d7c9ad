/*
 * Drives the report and export features end to end through the main window, and also checks the
 * page layout engine directly. Member or sale rows are written into a test database. A window is
 * then opened on a tab and queried, and the grid's context menu is walked by keyboard, so the
 * report list, designer, print, preview and export run as a user would run them. Printer and
 * preview are replaced by a capturing output installed in the fixture's context, so each laid-out
 * document can be read back by item style. Prompter answers and modal handlers are queued before
 * the action that needs them and are consumed in order.
 */
#include "ShopRows.h"
#include "UiTestKit.h"
#include "common/DataGrid.h"
#include "common/QueryPage.h"
#include "members/MemberFilterPanel.h"
#include "members/MembersTab.h"
#include "reports/ReportActions.h"
#include "reports/ReportDesigner.h"
#include "reports/ReportLayout.h"
#include "reports/ReportOutput.h"
#include "reports/ReportStore.h"
#include "shell/MainWindow.h"
#include "shell/Workspace.h"
#include "shell/WorkspaceTabs.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFile>
#include <QListWidget>
#include <QMenu>
#include <QPdfWriter>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

using ShopRows::yuan;

namespace {

// Takes the laid-out pages instead of the printer and the preview window.
struct CapturedOutput : ReportOutput
{
    // Each call appends a copy of the document, so the vectors hold documents in call order and
    // their sizes count the calls.
    std::vector<ReportDocument> printed, previewed;
    void print(QWidget *, const ReportDocument &doc) override { printed.push_back(doc); }
    void preview(QWidget *, const ReportDocument &doc) override { previewed.push_back(doc); }
};

// Members whose texts a careless writer turns into markup, a formula or a number.
void addMembers(TestDatabase &t)
{
    // The first member's number has a leading zero, its name is a formula and its last text holds
    // quotes and markup, so a writer that treats texts as numbers, formulas or HTML shows up in
    // the output. The balances 12.5, 0.1 and 300 sum to 312.60, the figure the report and export
    // tests look for.
    ShopRows::member(t, {QStringLiteral("007"), QStringLiteral("=1+1"), QStringLiteral("普通会员"), QStringLiteral("普通"),
                         yuan("12.5"), {}, 0, 0, false, QStringLiteral("2026-01-01 10:00:00.000"),
                         QStringLiteral("说\"好\" <b>&</b>")});
    ShopRows::member(t, {QStringLiteral("8001"), QStringLiteral("李丽"), QStringLiteral("普通会员"), QStringLiteral("普通"),
                         yuan("0.1")});
    ShopRows::member(t, {QStringLiteral("8002"), QStringLiteral("王芳"), QStringLiteral("普通会员"), QStringLiteral("普通"),
                         yuan("300")});
}

// The member list of a fresh main window, queried, its footers in.
struct MemberPage
{
    // Constructing it opens a new main window on the fixture's context, shows the members tab and
    // runs its query, returning once rows are in.
    explicit MemberPage(UiFixture &f) : window(f.ctx, f.keys)
    {
        ui::activate(&window);
        window.toolButton(1)->click();
        // The cast is unchecked: the content under WorkspaceTabId::Members is taken to be a
        // MembersTab.
        tab = static_cast<MembersTab *>(window.workspace()->tabContent(WorkspaceTabId::Members));
        tab->filters()->queryButton()->click();
        // Waits until the rows are in and the footer sums are no longer pending, because the
        // report tests compare totals with footerText.
        EXPECT_TRUE(ui::waitUntil([this] { return grid()->rowCount() > 0 && !grid()->footerPending(); }));
    }
    DataGrid *grid() const { return tab->grid(); }
    // Declared before tab, so the window exists when the constructor body looks the tab up; tab
    // points into this window and is only valid while it lives.
    MainWindow window;
    MembersTab *tab;
};

// Opens a grid's menu as the menu key does and walks it by keys: Down to the entry, Right into
// a submenu, Enter on the last.
void pick(DataGrid *grid, const QStringList &path)
{
    // A keyboard-reason context event at a point inside the viewport stands in for the menu key;
    // the menu itself is then taken from the grid, not from the event.
    QWidget *viewport = grid->view()->viewport();
    QContextMenuEvent open(QContextMenuEvent::Keyboard, QPoint(4, 4), viewport->mapToGlobal(QPoint(4, 4)));
    QApplication::sendEvent(viewport, &open);
    QMenu *menu = grid->popupMenu();
    ASSERT_TRUE(ui::waitUntil([&] { return menu->isVisible(); }, 2000));
    for (int i = 0; i < path.size(); ++i) {
        // Down is pressed until the wanted text is active, at most twelve times, so an entry the
        // menu lacks fails the assertions below instead of looping. A failed ASSERT here returns
        // only from pick, so the calling test carries on.
        for (int tries = 0; tries < 12 && (!menu->activeAction() || menu->activeAction()->text() != path[i]); ++tries)
            QTest::keyClick(menu, Qt::Key_Down);
        ASSERT_NE(menu->activeAction(), nullptr);
        ASSERT_EQ(menu->activeAction()->text(), path[i]);
        // Only the last entry is activated with Enter. Every earlier one must own a submenu, which
        // is entered with Right and becomes the menu searched for the next entry.
        if (i + 1 == path.size()) {
            QTest::keyClick(menu, Qt::Key_Return);
            break;
        }
        QMenu *sub = menu->activeAction()->menu();
        ASSERT_NE(sub, nullptr);
        QTest::keyClick(menu, Qt::Key_Right);
        ASSERT_TRUE(ui::waitUntil([&] { return sub->isVisible(); }, 2000));
        menu = sub;
    }
    ui::settle();
}

// Activates a child found by object name through focus and the Space key, so the button fires as
// it would from the keyboard rather than through click().
void press(QWidget *root, const QString &button)
{
    QWidget *b = ui::find<QWidget>(root, button);
    b->setFocus();
    ui::key(Qt::Key_Space);
}

// Every text of one style over all pages, in order.
QStringList texts(const ReportDocument &doc, ReportItem::Style style)
{
    // Pages are walked in order and each page's texts are appended, so a style that appears on
    // several pages, such as the header, is repeated once per page.
    QStringList out;
    for (const ReportPage &p : doc.pages)
        out << p.texts(style);
    return out;
}

}

// The owner's way: menu → 报表编辑器 → 新建 → designer → 保存; the next start's menu prints and
// previews it over the rows the grid shows, its sums those of the grid's footer.
TEST(ReportFlow, ANewTemplateIsSavedAndPrintsFromTheNextStart)
{
    UiFixture f;
    f.loginAsAdmin();
    addMembers(f.t);
    CapturedOutput out;
    // Installed before any window is built, so every print and preview in this test lands in out.
    f.ctx.reportOutput = &out;
    {
        // This first window lives only inside the braces and is destroyed before the second
        // MemberPage below is built; that second window's menu then reads the saved template.
        MemberPage p(f);
        // The name's surrounding spaces are trimmed before saving, as both the list item and the
        // stored row show.
        f.prompter.answerInput(QStringLiteral("  会员余额表 "));
        // The list handler is set up before the pick that opens the list, and the designer handler
        // before btn_rptnew, because each opening call returns only after its modal has closed.
        ui::onModal([&](QWidget *list) {
            EXPECT_EQ(list->objectName(), QStringLiteral("frm_report"));
            EXPECT_EQ(list->windowTitle(), QStringLiteral("报表设计器"));
            ui::onModal([&](QWidget *designer) {
                EXPECT_EQ(designer->objectName(), QStringLiteral("frm_rptdesign"));
                // A new template starts from the grid: its shown columns, ticked, in order.
                auto *columns = ui::find<QTableWidget>(designer, QStringLiteral("tv_columns"));
                // Column 0 holds the tick, column 1 the field name and column 2 its caption, and
                // the grid's first shown column is expected in row 0.
                ASSERT_GE(columns->rowCount(), 3);
                EXPECT_EQ(columns->item(0, 1)->text(), QStringLiteral("VIPNO"));
                EXPECT_EQ(columns->item(0, 2)->text(), QStringLiteral("会员卡号"));
                EXPECT_EQ(columns->item(0, 0)->checkState(), Qt::Checked);
                press(designer, QStringLiteral("btn_save"));
                press(designer, QStringLiteral("btn_close"));
            });
            press(list, QStringLiteral("btn_rptnew"));
            auto *names = ui::find<QListWidget>(list, QStringLiteral("lv_report"));
            EXPECT_EQ(names->count(), 1);
            EXPECT_EQ(names->currentItem()->text(), QStringLiteral("会员余额表"));
            press(list, QStringLiteral("btn_rptclose"));
        });
        pick(p.grid(), {QStringLiteral("报表编辑器")});
        EXPECT_EQ(f.prompter.texts(), QStringList{QStringLiteral("请输入报表的名称")});
        EXPECT_EQ(f.t.count(QStringLiteral("s00101")), 1);
        // The row's fields are joined with '|' in one statement, so the whole stored row is
        // compared at once.
        EXPECT_EQ(f.t.scalar(QStringLiteral("select guid||'|'||pguid||'|'||name||'|'||type||'|'||isdel||'|'||pkgid from s00101"))
                      .toString(),
                  QStringLiteral("cg_basvip|cg_basvip|会员余额表|1|1|33"));
        // The menus keep what was read when the window was first shown.
        EXPECT_FALSE(p.grid()->popupMenu()->findChild<QMenu *>(QStringLiteral("menu_print"))->menuAction()->isVisible());
    }
    MemberPage p(f);
    // The second window's menus list the saved template under both 打印预览 and 打印, and each entry
    // yields exactly one captured document.
    pick(p.grid(), {QStringLiteral("打印预览"), QStringLiteral("会员余额表")});
    ASSERT_EQ(out.previewed.size(), 1u);
    pick(p.grid(), {QStringLiteral("打印"), QStringLiteral("会员余额表")});
    ASSERT_EQ(out.printed.size(), 1u);
    // Preview and print must lay out the same pages, so both captured documents get the same
    // checks.
    for (const ReportDocument *doc : {&out.previewed[0], &out.printed[0]}) {
        ASSERT_EQ(doc->pages.size(), 1);
        EXPECT_EQ(texts(*doc, ReportItem::Style::Title), QStringList{QStringLiteral("会员管理")});
        const QStringList cells = texts(*doc, ReportItem::Style::Cell);
        // Values appear as the grid shows them: the leading zero is kept, =1+1 stays text, and
        // balances have two decimals.
        for (const char *shown : {"007", "=1+1", "8001", "王芳", "12.50", "300.00"})
            EXPECT_TRUE(cells.contains(QString::fromUtf8(shown))) << shown;
        const QStringList totals = texts(*doc, ReportItem::Style::Total);
        EXPECT_TRUE(totals.contains(p.grid()->footerText(QStringLiteral("KNAMT")))) << totals.join(u'|').toStdString();
        // The sum 12.5 + 0.1 + 300 = 312.60 is written out, so a wrong footer cannot hide a wrong
        // total.
        EXPECT_TRUE(totals.contains(QStringLiteral("312.60")));
        EXPECT_TRUE(totals.contains(p.grid()->footerText(QStringLiteral("VIPNO"))));
        EXPECT_EQ(texts(*doc, ReportItem::Style::PageFooter), QStringList{QStringLiteral("第1页 共1页")});
    }
}

// The refusals of a new name, and 删除 with its question: No keeps the template, Yes deletes
// it, and the list is read again either way.
TEST(ReportFlow, NewNamesAreCheckedAndDeletionAsksFirst)
{
    UiFixture f;
    f.loginAsAdmin();
    addMembers(f.t);
    ReportTemplate daily;
    daily.titles = {QStringLiteral("日报 [店铺]")};
    // Two templates exist before the window opens; the first has a title placeholder that is
    // filled from the shop heading set below.
    ASSERT_TRUE(ReportStore(f.t.db()).save(QStringLiteral("cg_basvip"), QStringLiteral("日报"), QStringLiteral("cg_basvip"),
                                           daily.toJson()));
    ASSERT_TRUE(ReportStore(f.t.db()).save(QStringLiteral("cg_basvip"), QStringLiteral("月报"), QStringLiteral("cg_basvip"),
                                           ReportTemplate().toJson()));
    // Set before MemberPage builds the window, so the preview title takes this heading.
    f.settings.shopHeading = QStringLiteral("丽人美发");
    CapturedOutput out;
    f.ctx.reportOutput = &out;
    MemberPage p(f);
    // The three btn_rptnew presses consume the input answers in order: blanks are refused as
    // empty, 日报 is refused as a duplicate, and the null string cancels. The two question answers
    // go to the two deletions, No first.
    f.prompter.answerInput(QStringLiteral("   "));
    f.prompter.answerInput(QStringLiteral("日报"));
    f.prompter.answerInput(QString());   // cancelled
    f.prompter.answerQuestion(false);
    f.prompter.answerQuestion(true);
    ui::onModal([&](QWidget *list) {
        auto *names = ui::find<QListWidget>(list, QStringLiteral("lv_report"));
        ASSERT_EQ(names->count(), 2);
        // Names are listed sorted, so 日报 comes before 月报, and row 1 is 月报 for both delete presses.
        EXPECT_EQ(names->item(0)->text(), QStringLiteral("日报"));   // by name, the first chosen
        EXPECT_EQ(names->currentRow(), 0);
        for (int i = 0; i < 3; ++i)
            press(list, QStringLiteral("btn_rptnew"));
        names->setCurrentRow(1);
        press(list, QStringLiteral("btn_rptdelete"));
        // After No the list is read again and still holds both names; after Yes it holds one, and
        // the current item moves to the remaining 日报.
        EXPECT_EQ(names->count(), 2);
        names->setCurrentRow(1);
        press(list, QStringLiteral("btn_rptdelete"));
        EXPECT_EQ(names->count(), 1);
        EXPECT_EQ(names->currentItem()->text(), QStringLiteral("日报"));
        // Lays the remaining template out over the rows the grid shows; the result is captured in
        // out.previewed.
        press(list, QStringLiteral("btn_rptpreview"));
        press(list, QStringLiteral("btn_rptclose"));
    });
    pick(p.grid(), {QStringLiteral("报表编辑器")});
    const QString asked = QStringLiteral("请输入报表的名称");
    // Each press asks for a name once, so three presses give three prompts, each followed by its
    // refusal except the cancelled third. Both deletions ask the same question.
    EXPECT_EQ(f.prompter.texts(), (QStringList{asked, QStringLiteral("报表名称不允许为空！"), asked,
                                               QStringLiteral("此报表名称已经存在，请重新录入。"), asked,
                                               QStringLiteral("确实要删除报表『月报』吗？"), QStringLiteral("确实要删除报表『月报』吗？")}));
    // group_concat over all rows gives only 日报, so the refused names added nothing and only 月报 was
    // removed.
    EXPECT_EQ(f.t.scalar(QStringLiteral("select group_concat(name) from s00101")).toString(), QStringLiteral("日报"));
    // 预览 lays the chosen template out over the rows on show.
    ASSERT_EQ(out.previewed.size(), 1u);
    EXPECT_EQ(texts(out.previewed[0], ReportItem::Style::Title), QStringList{QStringLiteral("日报 丽人美发")});
}

// A save that fails says why and keeps the designer open with the work in it; closing then asks
// to save, and No leaves without a row.
TEST(ReportFlow, AFailedSaveSaysWhyAndKeepsTheDesignerOpen)
{
    UiFixture f;
    f.loginAsAdmin();
    addMembers(f.t);
    MemberPage p(f);
    // The trigger aborts every insert into s00101 with its own message, so saving fails inside the
    // database and that message must reach the user.
    f.t.exec(QStringLiteral("create trigger refuse before insert on s00101 begin select raise(abort,'磁盘已满'); end"));
    f.prompter.answerInput(QStringLiteral("交班单"));
    // This No answers the save question asked when the unsaved designer is closed.
    f.prompter.answerQuestion(false);
    ui::onModal([&](QWidget *list) {
        ui::onModal([&](QWidget *designer) {
            press(designer, QStringLiteral("btn_save"));
            // The designer is still shown after the failed save, so the next press reaches its
            // close button.
            EXPECT_TRUE(designer->isVisible());
            press(designer, QStringLiteral("btn_close"));
        });
        press(list, QStringLiteral("btn_rptnew"));
        EXPECT_EQ(ui::find<QListWidget>(list, QStringLiteral("lv_report"))->count(), 0);
        press(list, QStringLiteral("btn_rptclose"));
    });
    pick(p.grid(), {QStringLiteral("报表编辑器")});
    // There are three prompts: the name, the failed save's reason carrying the trigger's message,
    // and the save question on close.
    ASSERT_EQ(f.prompter.texts().size(), 3);
    EXPECT_TRUE(f.prompter.texts()[1].startsWith(QStringLiteral("错误原因：")));
    EXPECT_TRUE(f.prompter.texts()[1].contains(QStringLiteral("磁盘已满")));
    EXPECT_EQ(f.prompter.texts()[2], QStringLiteral("报表“交班单”已修改，是否保存？"));
    EXPECT_EQ(f.t.count(QStringLiteral("s00101")), 0);
}

namespace {

// One parameter row: the file name given to the save dialog and the format expected to be written.
struct ExportCase
{
    const char *file;
    const char *kind;   // what is written; nullptr: refused
};

class ExportByExtension : public testing::TestWithParam<ExportCase>
{
};

}

// "数据导出" by the file's extension in upper case; the texts stay data in every format.
TEST_P(ExportByExtension, WritesTheKindItsExtensionNames)
{
    // Each case runs in a fresh fixture and window, so the prompter's shown list starts empty and
    // entry 0 is the save dialog.
    const ExportCase c = GetParam();
    UiFixture f;
    f.loginAsAdmin();
    addMembers(f.t);
    MemberPage p(f);
    const QString path = f.t.path(QString::fromUtf8(c.file));
    f.prompter.answerPath(path);
    pick(p.grid(), {QStringLiteral("数据导出")});
    ASSERT_FALSE(f.prompter.shown().empty());
    EXPECT_EQ(f.prompter.shown()[0].kind, QStringLiteral("saveFile"));
    EXPECT_EQ(f.prompter.shown()[0].text, QStringLiteral("数据导出为："));
    EXPECT_EQ(f.prompter.lastFilter(),
              QStringLiteral("Excel文件 (*.xlsx);;XML文件 (*.xml);;文本文件 (*.txt);;网页文件 (*.html)"));
    // A refused name shows the message and leaves no file, so an unknown extension never falls
    // back to some default format.
    if (!c.kind) {
        EXPECT_EQ(f.prompter.last(), QStringLiteral("不支持的导出格式"));
        EXPECT_FALSE(QFile::exists(path));
        return;
    }
    // A written export shows only the save dialog, so no error or notice followed it.
    EXPECT_EQ(f.prompter.shown().size(), 1u) << f.prompter.last().toStdString();
    const QString kind = QString::fromLatin1(c.kind);
    QByteArray body = readFile(path);
    if (kind == u"xlsx") {
        // unzip -tq tests the archive without extracting it, and a zero exit code means the xlsx
        // is a readable zip.
        QProcess test;
        test.start(QStringLiteral("unzip"), {QStringLiteral("-tq"), path});
        ASSERT_TRUE(test.waitForFinished(30000));
        EXPECT_EQ(test.exitCode(), 0) << test.readAllStandardOutput().toStdString();
        // The checks below then run on the first sheet's XML, not on the zip bytes. No formula
        // element may appear, and the footer sum must be stored as the number 312.6.
        body = unzipped(path, QStringLiteral("xl/worksheets/sheet1.xml"));
        EXPECT_FALSE(body.contains("<f>")) << "a text became a formula";
        EXPECT_TRUE(body.contains("<v>312.6</v>")) << "the footer sum is a number";
    }
    // Text export keeps values raw and tab-separated, so the leading-zero number is followed by a
    // tab and =1+1, and markup stays as typed. The other formats must escape that markup as
    // entities.
    const QByteArray expected[] = {
        kind == u"txt" ? "007\t=1+1" : "007",
        kind == u"txt" ? "\xe4\xbc\x9a\xe5\x91\x98\xe5\x8d\xa1\xe5\x8f\xb7\t" : "\xe4\xbc\x9a\xe5\x91\x98\xe5\x8d\xa1\xe5\x8f\xb7",   // 会员卡号
        kind == u"txt" ? "<b>&</b>" : "&lt;b&gt;&amp;&lt;/b&gt;",
        "=1+1",
        "\xe7\x8e\x8b\xe8\x8a\xb3",   // 王芳
    };
    for (const QByteArray &e : expected)
        EXPECT_TRUE(body.contains(e)) << e.toStdString();
    // For the markup formats the raw tag must not appear anywhere, even alongside its escaped
    // form.
    if (kind != u"txt")
        EXPECT_FALSE(body.contains("<b>")) << "markup in the data reached the file";
}

// Extensions are matched without regard to case: .XLS writes xlsx, .TXT and .HTML write their
// formats, and .htm, .csv and a name without an extension are refused.
INSTANTIATE_TEST_SUITE_P(Files, ExportByExtension,
                         testing::Values(ExportCase{"list.xlsx", "xlsx"}, ExportCase{"list.XLS", "xlsx"},
                                         ExportCase{"list.xml", "xml"}, ExportCase{"list.TXT", "txt"},
                                         ExportCase{"report.HTML", "html"}, ExportCase{"report.htm", nullptr},
                                         ExportCase{"list.csv", nullptr}, ExportCase{"list", nullptr}),
                         [](const testing::TestParamInfo<ExportCase> &i) {
                             std::string name = i.param.file;
                             // Parameter names may hold only letters, digits and underscores, so
                             // dots become underscores; list.xlsx gives list_xlsx.
                             std::replace(name.begin(), name.end(), '.', '_');
                             return name;
                         });

// The export runs the grid's statement again: every member, not only the page read so far, in
// the order on show, then the footer.
TEST(ReportExport, WritesEveryRowOfThePagedList)
{
    UiFixture f;
    f.loginAsAdmin();
    // Adds 450 members with five-digit numbers and 0.1 each, more than the grid reads at first, as
    // the assertion after the query checks.
    for (int i = 1; i <= 450; ++i)
        ShopRows::member(f.t, {QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0')), QStringLiteral("顾客%1").arg(i),
                               QStringLiteral("普通会员"), QStringLiteral("普通"), yuan("0.1")});
    MemberPage p(f);
    ASSERT_LT(p.grid()->rowCount(), 450);
    const QString path = f.t.path(QStringLiteral("members.txt"));
    f.prompter.answerPath(path);
    pick(p.grid(), {QStringLiteral("数据导出")});
    // Empty lines are dropped, so a trailing newline adds no element.
    const QStringList lines = QString::fromUtf8(readFile(path)).split(u'\n', Qt::SkipEmptyParts);
    // The 452 lines are the caption line, 450 member lines and the footer line, so lines[1] is the
    // first member and lines[450] the last.
    ASSERT_EQ(lines.size(), 452);
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("00001\t顾客1\t")));
    EXPECT_TRUE(lines[450].startsWith(QStringLiteral("00450\t")));
    // The footer line starts with the member count 450 and holds the balance sum 450 × 0.1 =
    // 45.00.
    EXPECT_TRUE(lines[451].startsWith(QStringLiteral("450\t"))) << lines[451].toStdString();
    EXPECT_TRUE(lines[451].contains(QStringLiteral("\t45.00\t"))) << lines[451].toStdString();
}

namespace {

// A fixed page: A5 upright, 10 mm margins, one table of 120 members at 0.10 each.
struct FixedPage
{
    // Fills the database, a Dataset, the template and the placeholder values; tests may change any
    // of them before calling run.
    FixedPage()
    {
        for (int i = 1; i <= 120; ++i)
            ShopRows::member(t, {QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0')), QStringLiteral("顾客%1").arg(i),
                                 QStringLiteral("普通会员"), QStringLiteral("普通"), yuan("0.1")});
        // Every member gets the same password, so the layout test can check that it never appears
        // among the cells.
        t.exec(QStringLiteral("update basvip set pwd='secret'"));
        data.name = QStringLiteral("frxcg_basvip");
        // Three fields are declared, with a count on VIPNO and a two-decimal money sum on KNAMT.
        // PWD is selected by the statement and listed in the band but has no field entry here.
        data.fields = {{QStringLiteral("VIPNO"), QStringLiteral("会员卡号"), {CellFormat::Kind::Text}, ReportTemplate::Total::Count},
                       {QStringLiteral("VIPNAME"), QStringLiteral("会员名称"), {CellFormat::Kind::Text}},
                       {QStringLiteral("KNAMT"), QStringLiteral("余额"), {CellFormat::Kind::Money, 2}, ReportTemplate::Total::Sum}};
        data.rows = RowSource(PagedQuery(QStringLiteral("select vipid as VIPID, vipno as VIPNO, vipname as VIPNAME, "
                                                        "knamt as KNAMT, pwd as PWD from basvip"),
                                         {{QStringLiteral("VIPNO")}}, QStringLiteral("VIPID")));
        tpl.paper = ReportTemplate::Paper::A5;
        tpl.margins = {10, 10, 10, 10};
        // Bracketed placeholders: shop, operator and date come from values, a dataset field
        // reference takes that field from the first row, and an unknown name is kept as written,
        // as the subtitle check shows.
        tpl.titles = {QStringLiteral("[店铺]余额表"), QStringLiteral("操作员：[操作员] [日期] [无此项] 首位：[frxcg_basvip.VIPNAME]")};
        ReportTemplate::Band band;
        band.dataset = data.name;
        band.columns = {{QStringLiteral("VIPNO"), QStringLiteral("卡号"), 30, ReportTemplate::Align::Left,
                         ReportTemplate::Format::Text, ReportTemplate::Total::Count},
                        {QStringLiteral("VIPNAME"), QStringLiteral("姓名"), 40},
                        {QStringLiteral("KNAMT"), QStringLiteral("余额"), 30, ReportTemplate::Align::Right,
                         ReportTemplate::Format::Money, ReportTemplate::Total::Sum},
                        {QStringLiteral("PWD"), QStringLiteral("密码"), 20}};
        tpl.bands = {band};
        tpl.footers = {QStringLiteral("第[页码]页 共[总页数]页")};
        // A fixed clock makes the [日期] text predictable; only its date part appears in the
        // subtitle.
        values.now = QDateTime(QDate(2026, 3, 9), QTime(18, 5, 7));
        values.operatorName = QStringLiteral("收银员");
        values.shop = QStringLiteral("丽人美发");
    }
    std::optional<ReportDocument> run(QString *error)
    {
        // A new layout is built on each call from the current tpl, data and values, so changes
        // made after construction take effect. error receives the reason when no document results.
        return ReportLayout(tpl, {{data.name, data}}, values).run(t.db(), nullptr, error);
    }

    TestDatabase t;
    Dataset data;
    ReportTemplate tpl;
    ReportPlaceholders::Values values;
};

}

// Rows per page from the paper, the header again on every page, exact sums, page numbers and
// placeholders; nothing is placed below the body but the page footer.
TEST(ReportLayoutPage, BreaksRepeatsTheHeaderSumsAndNumbersThePages)
{
    FixedPage page;
    QString error;
    const std::optional<ReportDocument> doc = page.run(&error);
    ASSERT_TRUE(doc) << error.toStdString();
    // 120 rows on A5 need at least three pages.
    ASSERT_GE(doc->pages.size(), 3);
    const int pages = int(doc->pages.size());
    // A5 is 148 × 210 mm, so with 10 mm margins every item must lie between x 10 and 138 and end
    // by y 200; the 0.01 allows for rounding.
    const double bodyEnd = 210.0 - 10.0;   // A5 height less the bottom margin
    int rows = 0;
    QVector<int> perPage;
    for (int i = 0; i < pages; ++i) {
        SCOPED_TRACE(i);
        const ReportPage &p = doc->pages[i];
        EXPECT_EQ(p.texts(ReportItem::Style::Header), (QStringList{QStringLiteral("卡号"), QStringLiteral("姓名"),
                                                                   QStringLiteral("余额"), QStringLiteral("密码")}));
        EXPECT_EQ(p.texts(ReportItem::Style::PageFooter), QStringList{QStringLiteral("第%1页 共%2页").arg(i + 1).arg(pages)});
        // Each printed row has three cells because the PWD column contributes none, so cells / 3
        // is the page's row count.
        const int here = int(p.texts(ReportItem::Style::Cell).size()) / 3;   // the password column prints nothing
        perPage << here;
        rows += here;
        for (const ReportItem &item : p.items) {
            EXPECT_LE(item.y + item.h, bodyEnd + 0.01) << item.text.toStdString();
            EXPECT_GE(item.x, 10.0 - 0.01);
            EXPECT_LE(item.x + item.w, 148.0 - 10.0 + 0.01) << item.text.toStdString();
        }
    }
    EXPECT_EQ(rows, 120);
    // Every full page holds as many rows as the next one; the first less by the titles.
    for (int i = 2; i < pages - 1; ++i)
        EXPECT_EQ(perPage[i], perPage[1]) << i;
    // Only the first page carries the two titles, so it holds fewer rows than page 1. Pages
    // between the second and the last equal page 1, and the last may be short.
    EXPECT_LT(perPage[0], perPage[1]);
    EXPECT_EQ(doc->pages[0].texts(ReportItem::Style::Title), QStringList{QStringLiteral("丽人美发余额表")});
    EXPECT_EQ(doc->pages[0].texts(ReportItem::Style::Subtitle),
              QStringList{QStringLiteral("操作员：收银员 2026-03-09 [无此项] 首位：顾客1")});
    // The totals are the count of 120 and the sum 120 × 0.10 = 12.00.
    EXPECT_EQ(doc->pages.last().texts(ReportItem::Style::Total), (QStringList{QStringLiteral("120"), QStringLiteral("12.00")}));
    // The password column exists in the statement but never prints.
    for (const ReportPage &p : doc->pages)
        for (const QString &cell : p.texts(ReportItem::Style::Cell))
            EXPECT_NE(cell, QStringLiteral("secret"));
}

// A long cell wraps within its column and its row grows; the next row starts below it.
TEST(ReportLayoutPage, ALongCellWrapsInItsColumn)
{
    FixedPage page;
    // Member 0001's name is made far longer than the 40 mm name column, so it must wrap.
    page.t.exec(QStringLiteral("update basvip set vipname='这是一个非常非常非常非常非常非常非常非常长的会员名称' where vipno='0001'"));
    // Index 2 is the KNAMT column; at 6 mm its money figures cannot fit, yet they must stay on one
    // line.
    page.tpl.bands[0].columns[2].width = 6;   // narrower than its figures
    QString error;
    const std::optional<ReportDocument> doc = page.run(&error);
    ASSERT_TRUE(doc) << error.toStdString();
    const ReportPage &first = doc->pages[0];
    const ReportItem *name = nullptr, *next = nullptr;
    // The long name cell and the next row's card number are found by style and text on the first
    // page.
    for (const ReportItem &i : first.items) {
        if (i.style == ReportItem::Style::Cell && i.text.startsWith(QStringLiteral("这是")))
            name = &i;
        if (i.style == ReportItem::Style::Cell && i.text == u"0002")
            next = &i;
    }
    ASSERT_NE(name, nullptr);
    ASSERT_NE(next, nullptr);
    EXPECT_GE(name->text.count(u'\n'), 1) << name->text.toStdString();
    EXPECT_LE(name->w, 40.0);
    // The next row starts at or below the bottom of the grown name cell.
    EXPECT_GE(next->y, name->y + name->h - 0.01);
    // Wrapping only inserts line breaks, so with them removed the full name is unchanged.
    EXPECT_EQ(QString(name->text).remove(u'\n'), QStringLiteral("这是一个非常非常非常非常非常非常非常非常长的会员名称"));
    // Figures are never broken over lines, however narrow their column.
    for (const ReportPage &p : doc->pages)
        for (const ReportItem &i : p.items)
            if (i.style == ReportItem::Style::Total || i.text.contains(u'.'))
                EXPECT_FALSE(i.text.contains(u'\n')) << i.text.toStdString();
    EXPECT_EQ(doc->pages.last().texts(ReportItem::Style::Total).last(), QStringLiteral("12.00"));
}

// 另存为… writes the template to a file that 打开… reads into another grid's designer; a file
// that is no template of ours is refused with the reason and changes nothing.
TEST(ReportFlow, ATemplateTravelsThroughAFile)
{
    UiFixture f;
    f.loginAsAdmin();
    addMembers(f.t);
    ReportTemplate t;
    t.paper = ReportTemplate::Paper::Roll80;
    t.titles = {QStringLiteral("交班单"), QStringLiteral("[店铺] [日期]")};
    // A text band with a signature line on 80 mm roll paper, so a round trip must keep the band
    // kind, the text and the paper.
    t.bands = {{ReportTemplate::Band::Kind::Text, {}, QStringLiteral("签字"), {}, QStringLiteral("收银员签字：______")}};
    ASSERT_TRUE(ReportStore(f.t.db()).save(QStringLiteral("cg_basvip"), QStringLiteral("交班单"), QStringLiteral("cg_basvip"),
                                           t.toJson()));
    const QString file = f.t.path(QStringLiteral("交班单.json"));
    const QString bad = f.t.path(QStringLiteral("bad.json"));
    QFile junk(bad);
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    // A file with the right format name but version 2, which must be refused as newer than the
    // program.
    junk.write("{\"format\":\"vippos-report\",\"version\":2}");
    junk.close();
    MemberPage p(f);
    // Paths are handed out in order: the first to 另存为, then the bad file and our file to the two
    // 打开 presses below.
    f.prompter.answerPath(file);   // 另存为
    f.prompter.answerPath(bad);    // 打开 a newer file
    f.prompter.answerPath(file);   // 打开 ours
    ui::onModal([&](QWidget *list) {
        ui::onModal([&](QWidget *designer) {
            press(designer, QStringLiteral("btn_saveas"));
            press(designer, QStringLiteral("btn_close"));
        });
        // Opens the designer on the selected, already stored 交班单, so 另存为 writes that template out.
        press(list, QStringLiteral("btn_rptdesign"));
        press(list, QStringLiteral("btn_rptclose"));
    });
    pick(p.grid(), {QStringLiteral("报表编辑器")});
    ASSERT_TRUE(QFile::exists(file));

    // Another grid's designer takes it in.
    ReportActions actions(f.ctx, &p.window);
    // A designer for another grid, cxGrid8, that starts from an empty template.
    ReportDesigner designer(f.ctx, actions, {QStringLiteral("cxGrid8"), QStringLiteral("交班单"), QStringLiteral("cxGrid8")},
                            ReportTemplate{}, &p.window);
    ui::activate(&designer);
    press(&designer, QStringLiteral("btn_open"));
    // The refused file leaves the designer's template unchanged and still empty.
    EXPECT_EQ(designer.current(), ReportTemplate{});
    press(&designer, QStringLiteral("btn_open"));
    EXPECT_EQ(designer.current(), t);
    // Saving stores the loaded template under cxGrid8, and its JSON equals the original's, so
    // nothing was lost through the file.
    EXPECT_TRUE(designer.save());
    EXPECT_EQ(ReportStore(f.t.db()).find(QStringLiteral("cxGrid8"), QStringLiteral("交班单"))->rep, t.toJson());
    EXPECT_TRUE(f.prompter.texts().contains(QStringLiteral("报表模板的版本（2）比本程序新，请先升级程序")))
        << f.prompter.texts().join(u'|').toStdString();
}

// The handover sheet an owner designs for "交班统计": the shift's figures as a card, the sales
// with their sums, a line to sign. What prints is what the grid's views show, to the cent.
TEST(ReportFlow, AHandoverSheetPrintsTheFiguresOfTheGrid)
{
    UiFixture f;
    f.loginAsAdmin();
    // One member sale of 100.1 has two lines, 50 and 50.1; a second sale of 45.5 is given -1
    // instead of the member id, and a top-up follows. Sales total 100.1 + 45.5 = 145.60, while the
    // member's lines sum to 100.10.
    const qlonglong li = ShopRows::member(f.t, {QStringLiteral("8001"), QStringLiteral("李丽")});
    const qlonglong cut = ShopRows::product(f.t, QStringLiteral("F01"), QStringLiteral("剪发"), QStringLiteral("服务类"), yuan("50"));
    ShopRows::sale(f.t, {QStringLiteral("202612010001"), QStringLiteral("2026-12-01 10:00:00.000"), li, yuan("100.1")});
    ShopRows::line(f.t, {QStringLiteral("202612010001"), cut, 1, yuan("50"), 1, 1, yuan("50"), yuan("50")});
    ShopRows::line(f.t, {QStringLiteral("202612010001"), cut, 2, yuan("50.1"), 1, 1, yuan("50.1"), yuan("50.1")});
    ShopRows::sale(f.t, {QStringLiteral("202612010002"), QStringLiteral("2026-12-01 11:00:00.000"), -1, yuan("45.5")});
    ShopRows::line(f.t, {QStringLiteral("202612010002"), cut, 1, yuan("45.5"), 1, 1, yuan("45.5"), yuan("45.5")});
    ShopRows::topUp(f.t, li, QStringLiteral("2026-12-01 09:00:00.000"), yuan("200"), yuan("20"), QStringLiteral("收银员"));

    using T = ReportTemplate;
    T sheet;
    sheet.paper = T::Paper::A5;
    sheet.titles = {QStringLiteral("交班单"), QStringLiteral("操作员：[操作员]")};
    // A card band of shift totals, a table band whose amounts are counted and summed, and a text
    // band. The band dataset names are the view names with a frx prefix, and the printed figures
    // are compared with those views.
    sheet.bands = {{T::Band::Kind::Card, QStringLiteral("frxds_jbtjtol"), QStringLiteral("本班合计"),
                    {{QStringLiteral("TOLAMT"), QStringLiteral("消费合计"), 30, T::Align::Right, T::Format::Money},
                     {QStringLiteral("ALLAMT"), QStringLiteral("收款合计"), 30, T::Align::Right, T::Format::Money}}},
                   {T::Band::Kind::Table, QStringLiteral("frxds_jbtjxf"), QStringLiteral("消费明细"),
                    {{QStringLiteral("PLUNAME"), QStringLiteral("商品"), 40, T::Align::Left, T::Format::Text, T::Total::Count},
                     {QStringLiteral("ABSAMT"), QStringLiteral("金额"), 30, T::Align::Right, T::Format::Money, T::Total::Sum}}},
                   {T::Band::Kind::Text, {}, {}, {}, QStringLiteral("收银员签字：______")}};
    ASSERT_TRUE(ReportStore(f.t.db()).save(QStringLiteral("cxGrid8"), QStringLiteral("交班单"), QStringLiteral("cxGrid8"),
                                           sheet.toJson()));
    CapturedOutput out;
    f.ctx.reportOutput = &out;
    // Built only after the template is saved and the output installed, so its menu lists 交班单 and
    // printing is captured.
    MainWindow window(f.ctx, f.keys);
    ui::activate(&window);
    window.toolButton(5)->click();
    auto *from = ui::find<QWidget>(window.workspace(), QStringLiteral("cx_jbbdat"));
    from->setFocus();
    // The range is typed as digit strings into the first date field and, after Tab, into the next;
    // it covers every sale above.
    ui::type(QStringLiteral("20261201080000"));
    ui::key(Qt::Key_Tab);
    ui::type(QStringLiteral("20261201200000"));
    auto *grid = ui::find<DataGrid>(window.workspace(), QStringLiteral("cxGrid8"));
    qobject_cast<QueryPage *>(window.workspace()->tabContent(WorkspaceTabId::Handover))->queryButton()->click();
    GridView *card = grid->viewFor(QStringLiteral("ds_jbtjtol"));
    GridView *lines = grid->viewFor(QStringLiteral("ds_jbtjxf"));
    // Every view must have finished loading and summing, and the card must hold its single total
    // row, before the print is compared with grid texts.
    ASSERT_TRUE(ui::waitUntil([&] {
        for (int i = 0; i < grid->viewCount(); ++i)
            if (grid->gridView(i)->loading() || grid->gridView(i)->footerPending())
                return false;
        return card->rowCount() == 1;
    }));
    // The menu is the grid's on whichever view shows.
    grid->setCurrentView(2);
    // The view at index 2 is current when the menu opens, and the grid's print menu is still the
    // one used.
    pick(grid, {QStringLiteral("打印"), QStringLiteral("交班单")});
    ASSERT_EQ(out.printed.size(), 1u);
    const ReportDocument &doc = out.printed[0];
    // [操作员] is filled from the logged-in admin, not from the operator named on the top-up.
    EXPECT_EQ(texts(doc, ReportItem::Style::Subtitle), QStringList{QStringLiteral("操作员：系统管理员")});
    EXPECT_EQ(texts(doc, ReportItem::Style::CardLabel), (QStringList{QStringLiteral("消费合计："), QStringLiteral("收款合计：")}));
    const QStringList cells = texts(doc, ReportItem::Style::Cell);
    ASSERT_GE(cells.size(), 2);
    // The card's two figures are the first cells, read from the card view's row 0, so the print
    // matches the grid to the cent.
    EXPECT_EQ(cells.mid(0, 2), (QStringList{card->cellText(0, QStringLiteral("TOLAMT")), card->cellText(0, QStringLiteral("ALLAMT"))}));
    EXPECT_EQ(cells[0], QStringLiteral("145.60"));
    // The member's two lines (walk-in sales are not in this view), counted and summed as the
    // grid's footer sums them.
    EXPECT_EQ(lines->rowCount(), 2);
    // The totals are the line count 2 and the ABSAMT sum 50 + 50.1 = 100.10, the same text as the
    // view's footer.
    EXPECT_EQ(texts(doc, ReportItem::Style::Total), (QStringList{QStringLiteral("2"), lines->footerText(QStringLiteral("ABSAMT"))}));
    EXPECT_EQ(lines->footerText(QStringLiteral("ABSAMT")), QStringLiteral("100.10"));
    EXPECT_EQ(texts(doc, ReportItem::Style::Text), QStringList{QStringLiteral("收银员签字：______")});
}

// The pages the preview shows go to a PDF file as they are: its paper and its page count.
TEST(ReportLayoutPage, ThePagesMakeAPdfOfTheirPaper)
{
    FixedPage page;
    QString error;
    const std::optional<ReportDocument> doc = page.run(&error);
    ASSERT_TRUE(doc) << error.toStdString();
    const QString path = page.t.path(QStringLiteral("余额表.pdf"));
    {
        // Scoped so that the writer is destroyed, and the file complete, before it is read back.
        QPdfWriter pdf(path);
        // The paper is set from the document before painting, so each page gets the document's
        // size.
        ReportPainter::preparePaper(pdf, *doc);
        ReportPainter::paint(pdf, *doc);
    }
    const QByteArray body = readFile(path);
    ASSERT_TRUE(body.startsWith("%PDF-"));
    // The page tree's /Count must equal the document's page count.
    EXPECT_TRUE(body.contains("/Count " + QByteArray::number(doc->pages.size()))) << doc->pages.size();
    // A5 upright, in whole points.
    EXPECT_TRUE(body.contains("/MediaBox [0 0 420.000000 595.000000]"));
}
