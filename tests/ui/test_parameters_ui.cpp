/*
 * Drives the main window's parameters page by keys: loading from AppSettings, saving through its
 * save button into the ini file, and clearing sales history by date. Page builds the window, shows
 * the tab and finds boxes by object name, and its helpers focus a widget before sending keys
 * because key events go to the focused widget. Saving writes the file but leaves f.settings, the
 * values read at start, as they were, so tests reload the file with AppSettings::load to see what
 * was saved. Prompts go to the fixture's prompter, and the tests read the texts it records.
 */
#include "UiTestKit.h"
#include "common/DateBox.h"
#include "common/NumberEdit.h"
#include "data/IniFile.h"
#include "data/Query.h"
#include "maintenance/ParameterFile.h"
#include "maintenance/ParametersTab.h"
#include "shell/MainWindow.h"
#include "shell/Workspace.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>

namespace {

// The page as the workspace makes it, shown and ready for keys.
struct Page
{
    explicit Page(UiFixture &f) : window(f.ctx, f.keys)
    {
        ui::activate(&window);
        window.workspace()->showTab(WorkspaceTabId::Parameters);
        tab = static_cast<ParametersTab *>(window.workspace()->tabContent(WorkspaceTabId::Parameters));
    }
    template <class T = QWidget>
    T *w(const char *name)
    {
        // T chooses the widget type returned for the child with that object name.
        return ui::find<T>(tab, QString::fromLatin1(name));
    }
    void press(const char *button)
    {
        // Return on a focused button presses it.
        w(button)->setFocus();
        ui::key(Qt::Key_Return);
    }
    // Focus on a box, its text replaced by typing.
    void retype(const char *name, const QString &text)
    {
        w(name)->setFocus();
        // Ctrl+A selects the whole text so that the typing replaces it.
        ui::key(Qt::Key_A, Qt::ControlModifier);
        ui::type(text);
    }
    void tick(const char *name)
    {
        w(name)->setFocus();
        // Space toggles the focused check box.
        ui::key(Qt::Key_Space);
    }
    MainWindow window;
    ParametersTab *tab = nullptr;
};

QString handEdited()
{
    // Includes sections and keys beyond the page's own, which saving must carry over unchanged.
    return QStringLiteral("[PRINT]\n标题左边空格数=6\n店铺名称=美丽沙龙\nLPT1=/dev/usb/lp3\n小票标题一=欢迎光临\n"
                          "[SYS]\n自定义=保留\n[POS]\n交易序号=17\n");
}

}

TEST(ParametersUi, FilledFromTheSettingsReadAtStartWithDependentBoxesFollowing)
{
    UiFixture f;
    f.loginAsAdmin();
    f.settings.printerPort = 2;
    f.settings.receiptCopies = 3;
    f.settings.title1 = QStringLiteral("欢迎光临");
    f.settings.footer2 = QStringLiteral("电话 8888");
    f.settings.birthdayRemind = 1;
    f.settings.birthdayDaysAhead = 0;
    f.settings.lowBalanceLimit = *Money::parse(QStringLiteral("12.5"));
    f.settings.backupInterval = 30;
    Page p(f);
    EXPECT_TRUE(p.window.workspace()->tabShown(Workspace::SettingsPage, QStringLiteral("参数设置")));
    // A printerPort of 2 is shown as LPT3.
    EXPECT_EQ(p.w<QComboBox>("cxComboBox1")->currentText(), QStringLiteral("LPT3"));
    EXPECT_EQ(p.w<QSpinBox>("cxSpinEdit2")->value(), 3);
    EXPECT_TRUE(p.w<QCheckBox>("cxCheckBox4")->isChecked());
    EXPECT_EQ(p.w<QLineEdit>("cxTextEdit19")->text(), QStringLiteral("欢迎光临"));
    EXPECT_EQ(p.w<QLineEdit>("cxTextEdit21")->text(), QStringLiteral("电话 8888"));
    EXPECT_TRUE(p.w<QLineEdit>("cxTextEdit22")->text().isEmpty());
    // 12.5 is shown with two decimals.
    EXPECT_EQ(p.w<NumberEdit>("cxCurrencyEdit5")->text(), QStringLiteral("12.50"));
    EXPECT_EQ(p.w<QComboBox>("cxShellComboBox1")->currentText(), QStringLiteral("backup"));
    // The relative backup folder appears in the label resolved against the data folder.
    EXPECT_EQ(p.w<QLabel>("lbl_backupFolder")->text(), QStringLiteral("备份到：") + QDir(f.t.dir()).filePath(QStringLiteral("backup")));

    struct Dependent
    {
        const char *box;
        const char *dependent;
        bool enabled;
    };
    const Dependent pairs[] = {{"cxCheckBox5", "cxSpinEdit3", true},   {"cxCheckBox6", "cxCurrencyEdit5", false},
                               {"cxCheckBox16", "cxSpinEdit7", false}, {"cxCheckBox17", "cxSpinEdit8", false},
                               {"cxCheckBox12", "cxDateEdit17", false}, {"cxCheckBox12", "cxDateEdit18", false},
                               {"cxCheckBox13", "cxDateEdit19", false}, {"cxCheckBox14", "cxDateEdit22", false}};
    // Each check box is ticked twice so the next pair starts from the loaded state; cxCheckBox12
    // governs two date boxes and is checked once for each pair.
    for (const Dependent &d : pairs) {
        SCOPED_TRACE(d.dependent);
        EXPECT_EQ(p.w(d.dependent)->isEnabled(), d.enabled);
        p.tick(d.box);
        EXPECT_EQ(p.w(d.dependent)->isEnabled(), !d.enabled);
        p.tick(d.box);
    }
    for (const char *date : {"cxDateEdit17", "cxDateEdit20", "cxDateEdit21"})
        EXPECT_EQ(p.w<DateBox>(date)->date(), QDate::currentDate()) << date;
}

// Changed by keys, saved, and read back at the next start: the page's keys in the file, every
// other key as the file had it.
TEST(ParametersUi, SavedValuesSurviveARestartAndHandEditsStay)
{
    UiFixture f;
    f.loginAsAdmin();
    writeFile(f.ctx.iniPath(), handEdited().toUtf8());
    // Reloaded so the page starts from the hand-edited file, just as at program start.
    f.settings = AppSettings::load(f.ctx.iniPath());
    {
        // Scoped so the first window is destroyed before the file is read back.
        Page p(f);
        p.w("cxComboBox1")->setFocus();
        // Alt+Down opens the port list, and Down then Return pick the next entry, which loads back
        // as printerPort 1.
        ui::key(Qt::Key_Down, Qt::AltModifier);
        ui::key(Qt::Key_Down);
        ui::key(Qt::Key_Return);
        p.retype("cxSpinEdit2", QStringLiteral("2"));
        p.retype("cxSpinEdit5", QStringLiteral("4"));
        p.tick("cxCheckBox11");
        // Leading and trailing spaces are kept on save, as the check on title2 below shows.
        p.retype("cxTextEdit20", QStringLiteral("  美丽沙龙  "));
        p.retype("cxTextEdit22", QStringLiteral("谢谢惠顾"));
        p.retype("cxTextEdit21", QStringLiteral("预约电话 8888"));
        p.tick("cxCheckBox6");
        p.retype("cxCurrencyEdit5", QStringLiteral("12.5"));
        p.retype("cxSpinEdit6", QStringLiteral("90"));
        p.tick("cxCheckBox15");
        p.tick("cxCheckBox19");
        p.retype("cxShellComboBox1", QStringLiteral("/srv/备份"));
        p.tick("cxCheckBox16");
        p.retype("cxSpinEdit7", QStringLiteral("30"));
        p.tick("cxCheckBox17");
        p.retype("cxSpinEdit8", QStringLiteral("7"));
        // cxButton65 saves, and exactly one prompt appears.
        p.press("cxButton65");
        EXPECT_EQ(f.prompter.texts(), QStringList{QStringLiteral("修改成功")});
        // The program keeps what it read at start.
        EXPECT_EQ(f.settings.receiptCopies, 1);
    }

    const AppSettings s = AppSettings::load(f.ctx.iniPath());
    EXPECT_EQ(s.printerPort, 1);
    EXPECT_EQ(s.receiptCopies, 2);
    EXPECT_EQ(s.feedLines, 4);
    EXPECT_EQ(s.openDrawer, 1);
    EXPECT_EQ(s.title1, QStringLiteral("欢迎光临"));
    EXPECT_EQ(s.title2, QStringLiteral("  美丽沙龙  "));
    EXPECT_EQ(s.footer1, QStringLiteral("谢谢惠顾"));
    EXPECT_EQ(s.footer2, QStringLiteral("预约电话 8888"));
    EXPECT_EQ(s.lowBalanceWarning, 1);
    EXPECT_EQ(s.lowBalanceLimit, *Money::parse(QStringLiteral("12.5")));
    EXPECT_EQ(s.dormantDays, 90);
    EXPECT_EQ(s.decimalPoints, 1);
    EXPECT_EQ(s.commissions, 0);
    EXPECT_EQ(s.backupPath, QStringLiteral("/srv/备份"));
    EXPECT_EQ(s.timedBackup, 1);
    EXPECT_EQ(s.backupInterval, 30);
    EXPECT_EQ(s.autoDeleteBackups, 1);
    EXPECT_EQ(s.deleteBackupsDays, 7);
    // Keys from the hand-edited file survive the save unchanged, including sections the page never
    // reads.
    EXPECT_EQ(s.titleIndent, 6);
    EXPECT_EQ(s.shopHeading, QStringLiteral("美丽沙龙"));
    EXPECT_EQ(s.lpt1, QStringLiteral("/dev/usb/lp3"));
    EXPECT_EQ(IniFile::load(f.ctx.iniPath()).value(QStringLiteral("SYS"), QStringLiteral("自定义")), QStringLiteral("保留"));
    EXPECT_EQ(IniFile::load(f.ctx.iniPath()).value(QStringLiteral("POS"), QStringLiteral("交易序号")), QStringLiteral("17"));

    // The next start shows what was saved.
    f.settings = s;
    // With f.settings set to what was saved, a new page must show those same values.
    Page again(f);
    EXPECT_EQ(again.tab->values(), ParameterFile::fromSettings(s));
    EXPECT_EQ(again.w<QLineEdit>("cxTextEdit20")->text(), QStringLiteral("  美丽沙龙  "));
    EXPECT_EQ(again.w<NumberEdit>("cxCurrencyEdit5")->text(), QStringLiteral("12.50"));
    EXPECT_TRUE(again.w("cxSpinEdit7")->isEnabled());
}

// Values no box can show as they are (out of range, unknown port, more decimals) are written
// back as the file had them when their box was not touched.
TEST(ParametersUi, SavingAnUntouchedPageChangesNoValue)
{
    UiFixture f;
    f.loginAsAdmin();
    // Every value here is one a box cannot show as it is: port 5, zero copies, 50 feed lines,
    // drawer flag 7, a limit with three decimals and a relative backup path.
    writeFile(f.ctx.iniPath(), QStringLiteral("[PRINT]\n打印机端口=5\n小票打印份数=0\n打印结束走纸行数=50\n是否打开钱箱=7\n"
                                              "[SYS]\n余额提醒下限金额=12.345\n定时备份时间间隔=1\n删除N天前备份=0\n备份路径=备份\n")
                                   .toUtf8());
    f.settings = AppSettings::load(f.ctx.iniPath());
    const ParameterFile::Values before = ParameterFile::fromSettings(f.settings);
    Page p(f);
    p.press("cxButton65");
    EXPECT_EQ(f.prompter.last(), QStringLiteral("修改成功"));
    // Compares every value as ParameterFile reads it, before and after the save.
    EXPECT_EQ(ParameterFile::fromSettings(AppSettings::load(f.ctx.iniPath())), before);

    // A box changed and changed back writes what it shows.
    p.retype("cxSpinEdit2", QStringLiteral("3"));
    p.press("cxButton65");
    // Typing 3 marks the box as touched, so its shown value replaces the 0 the file held.
    EXPECT_EQ(AppSettings::load(f.ctx.iniPath()).receiptCopies, 3);
}

TEST(ParametersUi, AFileThatCannotBeWrittenIsLeftAlone)
{
    UiFixture f;
    f.loginAsAdmin();
    // A folder created at the ini path makes the file impossible to open, so saving must fail with
    // a prompt and leave the folder in place.
    ASSERT_TRUE(QDir().mkpath(f.ctx.iniPath()));
    Page p(f);
    p.press("cxButton65");
    EXPECT_TRUE(f.prompter.last().startsWith(QStringLiteral("错误原因：无法读取设置文件"))) << qPrintable(f.prompter.last());
    EXPECT_TRUE(QFileInfo(f.ctx.iniPath()).isDir());
}

TEST(ParametersUi, TheBackupFolderIsChosenFromADialog)
{
    UiFixture f;
    f.loginAsAdmin();
    Page p(f);
    const QString chosen = f.t.path(QStringLiteral("外接硬盘"));
    // Queues the path the prompter will give as the answer to the next folder dialog.
    f.prompter.answerPath(chosen);
    p.press("btn_backupFolder");
    ASSERT_EQ(f.prompter.shown().size(), 1u);
    EXPECT_EQ(f.prompter.shown()[0].kind, QStringLiteral("folder"));
    // The dialog starts at the current backup folder, given as an absolute path.
    EXPECT_EQ(f.prompter.shown()[0].text, QDir(f.t.dir()).filePath(QStringLiteral("backup")));
    EXPECT_EQ(p.w<QComboBox>("cxShellComboBox1")->currentText(), chosen);
    EXPECT_EQ(p.w<QLabel>("lbl_backupFolder")->text(), QStringLiteral("备份到：") + chosen);
}

namespace {

void addSale(UiFixture &f, const QString &uid, const QDateTime &when)
{
    // vipid -1 and valid 1 are the same for every sale, and each sale gets one posdt line with the
    // same uid.
    Query q(f.t.db(), QStringLiteral("insert into posbf(uid,docdat,vipid,valid) values(:A,:B,-1,1)"));
    q.bind(QStringLiteral(":A"), uid).bind(QStringLiteral(":B"), when);
    // An ASSERT inside a void helper returns only from the helper; the calling test continues but
    // is marked failed.
    ASSERT_TRUE(q.exec());
    Query line(f.t.db(), QStringLiteral("insert into posdt(uid,pluid,sno,qty) values(:A,1,1,1)"));
    line.bind(QStringLiteral(":A"), uid);
    ASSERT_TRUE(line.exec());
}

}

TEST(ParametersUi, ClearsTheTickedHistoryByKeys)
{
    UiFixture f;
    f.loginAsAdmin();
    const QDate today = QDate::currentDate();
    // Sale A is late in the day, which shows that the end date covers the whole of today.
    addSale(f, QStringLiteral("A"), QDateTime(today, QTime(23, 59, 30)));
    addSale(f, QStringLiteral("B"), QDateTime(today.addDays(-1), QTime(10, 0)));
    addSale(f, QStringLiteral("C"), QDateTime(today.addDays(-9), QTime(10, 0)));
    Page p(f);

    // Nothing ticked: nothing goes, and it says so as the clearing always does.
    p.press("cxButton68");
    EXPECT_EQ(f.prompter.last(), QStringLiteral("删除数据成功"));
    EXPECT_EQ(f.t.count(QStringLiteral("posbf")), 3);

    p.tick("cxCheckBox12");
    // Typed as yyyyMMdd; Tab then moves to the end date, which is left at today.
    p.retype("cxDateEdit17", today.addDays(-1).toString(QStringLiteral("yyyyMMdd")));
    ui::key(Qt::Key_Tab);
    EXPECT_EQ(ui::focused(), p.w("cxDateEdit18"));
    p.press("cxButton68");
    EXPECT_EQ(f.prompter.last(), QStringLiteral("删除数据成功"));
    // A and B fall between yesterday and today and are deleted along with their posdt lines; C,
    // nine days old, stays.
    EXPECT_EQ(f.t.count(QStringLiteral("posbf")), 1);
    EXPECT_EQ(f.t.count(QStringLiteral("posdt")), 1);
    EXPECT_EQ(f.t.scalar(QStringLiteral("select uid from posbf")).toString(), QStringLiteral("C"));
}

TEST(ParametersUi, AWrongDateOrAFailingStepDeletesNothing)
{
    UiFixture f;
    f.loginAsAdmin();
    addSale(f, QStringLiteral("A"), QDateTime::currentDateTime());
    Page p(f);
    p.tick("cxCheckBox12");
    // An impossible day is refused by DateBox with its own prompt, and focus returns to that box
    // before anything is deleted.
    p.retype("cxDateEdit18", QStringLiteral("2026-02-30"));
    p.press("cxButton68");
    EXPECT_EQ(f.prompter.last(), DateBox::refusal());
    EXPECT_EQ(ui::focused(), p.w("cxDateEdit18"));
    EXPECT_EQ(f.t.count(QStringLiteral("posbf")), 1);

    p.retype("cxDateEdit18", QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    // A trigger that aborts any delete from posbf makes the clearing fail partway through.
    f.t.exec(QStringLiteral("create trigger refuse before delete on posbf begin select raise(abort, 'refused'); end"));
    p.press("cxButton68");
    EXPECT_EQ(f.prompter.last(), QStringLiteral("删除付款表错误"));
    EXPECT_EQ(f.t.count(QStringLiteral("posbf")), 1);
    // The posdt line also stays, so no part of the clearing is left done when one step fails.
    EXPECT_EQ(f.t.count(QStringLiteral("posdt")), 1);
}
