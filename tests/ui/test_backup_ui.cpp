/*
 * UI tests of backup and restore, driven through the main window: tool button 6 opens the dialog,
 * exiting asks about a backup, and Timer1 makes timed copies. BackupShop logs in as administrator
 * and sets a relative backup path, which the tests expect to end up in the test's own folder.
 * Dialog scripts run through ui::onModal while the program sits in exec(). Results are checked
 * through the scripted prompter's texts, the .mdb files in the backup folder, and row counts read
 * from those files with SqliteFile. Jobs placed on the backup runner stand in for a copy that is
 * still running.
 */
#include "UiTestKit.h"
#include "catalogue/StaffTab.h"
#include "checkout/CounterTab.h"
#include "common/DataGrid.h"
#include "data/Query.h"
#include "maintenance/BackupController.h"
#include "maintenance/SqliteFile.h"
#include "members/MembersTab.h"
#include "shell/MainWindow.h"
#include "shell/Workspace.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTimer>
#include <QToolButton>
#include <atomic>
#include <thread>

namespace {

// A logged-in shop whose backups go to a folder of the test, named as an operator would.
struct BackupShop
{
    explicit BackupShop(UiFixture &f) : f(f)
    {
        // The administrator has all rights, so the dialog and the exit question are reachable.
        f.loginAsAdmin();
        f.settings.backupPath = QStringLiteral("备份");
        folder = QDir(f.t.dir()).filePath(QStringLiteral("备份"));
    }
    QStringList backups() const
    {
        // Only *.mdb files, sorted by name; with names of 14 digits, name order is the order the
        // backups were made, so last() is the newest.
        return QDir(folder).entryList({QStringLiteral("*.mdb")}, QDir::Files, QDir::Name);
    }
    QString backupPath(const QString &name) const { return QDir(folder).filePath(name); }
    // Opens "备份还原" and runs `steps` in the dialog, which is then closed with Escape.
    void inDialog(MainWindow &window, const std::function<void(QWidget *)> &steps)
    {
        // click() returns only after the dialog's exec() ends, so ran shows whether the script
        // really ran. The watcher is registered before the click because exec() blocks.
        bool ran = false;
        ui::onModal([&](QWidget *d) {
            EXPECT_EQ(d->objectName(), QStringLiteral("frm_backup"));
            EXPECT_EQ(d->windowTitle(), QStringLiteral("数据库备份与还原"));
            steps(d);
            ran = true;
            ui::key(Qt::Key_Escape);
            EXPECT_FALSE(d->isVisible());
        });
        window.toolButton(6)->click();
        EXPECT_TRUE(ran);
    }
    UiFixture &f;
    QString folder;
};

// Returns -1 when the file cannot be opened or gives no value, so a missing backup never passes as
// a count of 0.
int rowsIn(const QString &path, const char *sql)
{
    SqliteFile file;
    if (!file.openUntouched(path, nullptr))
        return -1;
    return int(file.integer(sql, nullptr).value_or(-1));
}

// The whole name must be exactly 14 digits followed by ".mdb", for example "20260301100000.mdb".
const QRegularExpression BackupName(QStringLiteral("^\\d{14}\\.mdb$"));

}

TEST(BackupUi, BacksUpByKeysIntoTheBackupFolder)
{
    UiFixture f;
    BackupShop shop(f);
    // One sale row, so the backup's count of 1 shows the content was copied.
    f.t.exec(QStringLiteral("insert into posbf(uid,docdat,vipid,valid) values('202603010001','2026-03-01 10:00:00.000',-1,1)"));
    MainWindow window(f.ctx, f.keys);
    ui::activate(&window);
    shop.inDialog(window, [&](QWidget *d) {
        auto *path = ui::find<QLineEdit>(d, QStringLiteral("cxButtonEdit1"));
        EXPECT_EQ(ui::find<QLabel>(d, QStringLiteral("cxLabel1"))->text(), QStringLiteral("备份路径："));
        EXPECT_EQ(ui::find<QLabel>(d, QStringLiteral("cxLabel2"))->text(), QStringLiteral("备份进度："));
        EXPECT_EQ(path->text(), shop.folder);
        EXPECT_FALSE(path->isEnabled());
        EXPECT_TRUE(ui::find<QRadioButton>(d, QStringLiteral("rb_backup"))->isChecked());
        auto *start = ui::find<QPushButton>(d, QStringLiteral("cxButton1"));
        EXPECT_EQ(start->text(), QStringLiteral("开始备份"));
        // The dialog opens with the focus on rb_backup; one Tab reaches the start button.
        EXPECT_EQ(ui::focused(), ui::find(d, QStringLiteral("rb_backup")));
        ui::key(Qt::Key_Tab);
        EXPECT_EQ(ui::focused(), start);
        ui::key(Qt::Key_Return);
        EXPECT_EQ(f.prompter.texts(), QStringList{QStringLiteral("备份完毕")});
        // After a successful backup the bar is back at 0 and the button is usable again.
        EXPECT_EQ(ui::find<QProgressBar>(d, QStringLiteral("cxProgressBar1"))->value(), 0);
        EXPECT_TRUE(start->isEnabled());
    });
    ASSERT_EQ(shop.backups().size(), 1);
    EXPECT_TRUE(BackupName.match(shop.backups().first()).hasMatch()) << qPrintable(shop.backups().first());
    EXPECT_EQ(rowsIn(shop.backupPath(shop.backups().first()), "select count(*) from posbf"), 1);

    // The live file gone: nothing is copied.
    f.prompter.clear();
    const QString aside = f.t.path(QStringLiteral("aside"));
    // The live file is moved aside only for this run and moved back before the checks, so the
    // fixture ends with its database in place.
    ASSERT_TRUE(QFile::rename(f.t.databasePath(), aside));
    shop.inDialog(window, [&](QWidget *d) {
        ui::find(d, QStringLiteral("cxButton1"))->setFocus();
        ui::key(Qt::Key_Return);
    });
    ASSERT_TRUE(QFile::rename(aside, f.t.databasePath()));
    EXPECT_EQ(f.prompter.texts(), QStringList{QStringLiteral("源文件不存在")});
    EXPECT_EQ(shop.backups().size(), 1);
}

TEST(BackupUi, AFolderThatCannotBeMadeGivesTheReason)
{
    UiFixture f;
    BackupShop shop(f);
    // A plain file takes the folder's path, so the folder cannot be made; the message ends with
    // that path.
    writeFile(shop.folder, "a file where the folder should be");
    MainWindow window(f.ctx, f.keys);
    ui::activate(&window);
    shop.inDialog(window, [&](QWidget *d) {
        ui::find(d, QStringLiteral("cxButton1"))->setFocus();
        ui::key(Qt::Key_Return);
    });
    EXPECT_EQ(f.prompter.texts(), QStringList{QStringLiteral("错误原因：无法创建备份文件夹 ") + shop.folder});
}

// The counter had a member the backup does not know: after the restore the counter is empty, the
// lists show the restored data and the replaced data is the newest backup.
TEST(BackupUi, RestoreBringsTheBackupBackClearsTheCounterAndKeepsTheReplacedData)
{
    UiFixture f;
    BackupShop shop(f);
    MainWindow window(f.ctx, f.keys);
    ui::activate(&window);
    shop.inDialog(window, [&](QWidget *d) {
        ui::find(d, QStringLiteral("cxButton1"))->setFocus();
        ui::key(Qt::Key_Return);
    });
    ASSERT_EQ(shop.backups().size(), 1);
    const QString backup = shop.backupPath(shop.backups().first());
    // Named a second later, so the kept copy gets a name of its own.
    QFile::rename(backup, shop.backupPath(QStringLiteral("20200101000000.mdb")));
    const QString chosen = shop.backupPath(QStringLiteral("20200101000000.mdb"));

    // These rows are added after the backup, so the chosen backup has neither member 8001, staff
    // 07 nor the sale.
    f.t.exec(QStringLiteral("insert into basvip(vipno,vipname,hydj,yhfs,knamt) values('8001','李四','普通会员','普通',1000000)"));
    f.t.exec(QStringLiteral("insert into b07(psnno,psnname) values('07','王师傅')"));
    f.t.exec(QStringLiteral("insert into posbf(uid,docdat,vipid,valid) values('202603010001','2026-03-01 10:00:00.000',1,1)"));
    Workspace *ws = window.workspace();
    auto *counter = static_cast<CounterTab *>(ws->tabContent(WorkspaceTabId::Counter));
    auto *members = static_cast<MembersTab *>(ws->tabContent(WorkspaceTabId::Members));
    auto *staff = static_cast<StaffTab *>(ws->tabContent(WorkspaceTabId::Staff));
    // The lists are loaded now so that it can be seen whether the restore reloads them.
    members->query();
    staff->reload();
    ui::activate(&window);
    // The counter is given member 8001 and one grid row, so clearing it can be checked after the
    // restore.
    counter->searchBox()->setFocus();
    ui::type(QStringLiteral("8001"));
    ui::key(Qt::Key_Return);
    ASSERT_EQ(ui::find<QLineEdit>(counter, QStringLiteral("ed_vipname"))->text(), QStringLiteral("李四"));
    ASSERT_EQ(counter->salesGrid()->rowCount(), 1);
    ASSERT_GE(members->grid()->findRow(QStringLiteral("VIPNO"), QStringLiteral("8001")), 0);
    ASSERT_GE(staff->grid()->findRow(QStringLiteral("PSNNO"), QStringLiteral("07")), 0);

    f.prompter.clear();
    // The path answers the open-file prompt that F4 raises.
    f.prompter.answerPath(chosen);
    shop.inDialog(window, [&](QWidget *d) {
        // Right moves the radio choice from backup to restore, which enables the path box and
        // relabels the dialog.
        ui::key(Qt::Key_Right);
        ASSERT_TRUE(ui::find<QRadioButton>(d, QStringLiteral("rb_restore"))->isChecked());
        EXPECT_EQ(ui::find<QLabel>(d, QStringLiteral("cxLabel1"))->text(), QStringLiteral("还原路径"));
        EXPECT_EQ(ui::find<QLabel>(d, QStringLiteral("cxLabel2"))->text(), QStringLiteral("还原进度"));
        EXPECT_EQ(ui::find<QPushButton>(d, QStringLiteral("cxButton1"))->text(), QStringLiteral("开始还原"));
        auto *path = ui::find<QLineEdit>(d, QStringLiteral("cxButtonEdit1"));
        EXPECT_TRUE(path->isEnabled());
        EXPECT_TRUE(path->text().isEmpty());
        ui::key(Qt::Key_Tab);
        EXPECT_EQ(ui::focused(), path);
        ui::key(Qt::Key_F4);
        EXPECT_EQ(path->text(), chosen);
        ui::key(Qt::Key_Tab);
        ui::key(Qt::Key_Tab);
        EXPECT_EQ(ui::focused(), ui::find(d, QStringLiteral("cxButton1")));
        ui::key(Qt::Key_Return);
    });
    // Exactly two prompts: the file dialog, opened at the backup folder with the *.mdb filter, and
    // the completion message.
    ASSERT_EQ(f.prompter.shown().size(), 2u);
    EXPECT_EQ(f.prompter.shown()[0].kind, QStringLiteral("openFile"));
    EXPECT_EQ(f.prompter.shown()[0].text, shop.folder);
    EXPECT_EQ(f.prompter.lastFilter(), QStringLiteral("Access文件 (*.mdb)"));
    EXPECT_EQ(f.prompter.last(), QStringLiteral("还原完毕"));

    // The empty tables show that the restored file replaced the live data.
    EXPECT_EQ(f.t.count(QStringLiteral("basvip")), 0);
    EXPECT_EQ(f.t.count(QStringLiteral("posbf")), 0);
    EXPECT_TRUE(ui::find<QLineEdit>(counter, QStringLiteral("ed_vipname"))->text().isEmpty());
    EXPECT_EQ(counter->CurVipId(), 0);
    EXPECT_EQ(counter->salesGrid()->rowCount(), 0);
    EXPECT_LT(members->grid()->findRow(QStringLiteral("VIPNO"), QStringLiteral("8001")), 0);
    EXPECT_LT(staff->grid()->findRow(QStringLiteral("PSNNO"), QStringLiteral("07")), 0);

    // The data the restore replaced is the newest backup, with the member and the sale.
    const QStringList after = shop.backups();
    // The chosen backup was renamed to an early name, so the copy of the replaced data sorts last.
    ASSERT_EQ(after.size(), 2);
    EXPECT_EQ(rowsIn(shop.backupPath(after.last()), "select count(*) from basvip where vipno='8001'"), 1);
    EXPECT_EQ(rowsIn(shop.backupPath(after.last()), "select count(*) from posbf"), 1);

    // The dialog kept its mode and path; a sale on the restored data works as before.
    f.prompter.clear();
    // Reopening the dialog shows the restore mode and path were kept, with the focus on
    // rb_restore.
    shop.inDialog(window, [&](QWidget *d) {
        EXPECT_TRUE(ui::find<QRadioButton>(d, QStringLiteral("rb_restore"))->isChecked());
        EXPECT_EQ(ui::focused(), ui::find(d, QStringLiteral("rb_restore")));
        EXPECT_EQ(ui::find<QLineEdit>(d, QStringLiteral("cxButtonEdit1"))->text(), chosen);
    });
    f.t.exec(QStringLiteral("insert into posbf(uid,docdat,vipid,valid) values('202603010002','2026-03-01 11:00:00.000',-1,1)"));
    EXPECT_EQ(f.t.count(QStringLiteral("posbf")), 1);
}

TEST(BackupUi, ARefusedFileChangesNothing)
{
    struct Case
    {
        const char *name;
        QByteArray content;   // empty: the box is left empty
        QString message;
    };
    // For "empty box" no path is queued, so the box stays empty. For the text file, the path is
    // chosen through the edit's button with Space.
    const Case cases[] = {
        {"empty box", {}, QStringLiteral("备份文件不存在")},
        {"text named .mdb", "not a database", QStringLiteral("错误原因：该文件不是本系统的数据库")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        UiFixture f;
        BackupShop shop(f);
        f.t.exec(QStringLiteral("insert into basvip(vipno) values('8001')"));
        const QString chosen = f.t.path(QStringLiteral("chosen.mdb"));
        if (!c.content.isEmpty()) {
            writeFile(chosen, c.content);
            f.prompter.answerPath(chosen);
        }
        MainWindow window(f.ctx, f.keys);
        ui::activate(&window);
        shop.inDialog(window, [&](QWidget *d) {
            ui::key(Qt::Key_Right);
            if (!c.content.isEmpty()) {
                ui::find(d, QStringLiteral("cxButtonEdit1_button"))->setFocus();
                ui::key(Qt::Key_Space);
            }
            ui::find(d, QStringLiteral("cxButton1"))->setFocus();
            ui::key(Qt::Key_Return);
        });
        EXPECT_EQ(f.prompter.last(), c.message);
        // The member row is still there and no backup was written, so a refused file is turned
        // down before anything is replaced or saved.
        EXPECT_EQ(f.t.count(QStringLiteral("basvip")), 1);
        EXPECT_TRUE(shop.backups().isEmpty());
    }
}

TEST(BackupUi, ExitAsksAndBacksUpOnYes)
{
    for (const bool yes : {true, false}) {
        SCOPED_TRACE(yes ? "是" : "否");
        UiFixture f;
        BackupShop shop(f);
        MainWindow window(f.ctx, f.keys);
        ui::activate(&window);
        f.prompter.answerQuestion(yes);
        // Each run is queued a single answer for the exit question.
        window.toolButton(7)->click();   // 退出系统
        EXPECT_FALSE(window.isVisible());
        ASSERT_GE(f.prompter.shown().size(), 1u);
        EXPECT_EQ(f.prompter.shown()[0].kind, QStringLiteral("question"));
        EXPECT_EQ(f.prompter.shown()[0].text, QStringLiteral("您现在想要备份数据库吗？"));
        if (yes) {
            EXPECT_EQ(f.prompter.last(), QStringLiteral("备份完毕"));
            ASSERT_EQ(shop.backups().size(), 1);
            // On yes, the backup's s00202 count is checked against 1.
            EXPECT_EQ(rowsIn(shop.backupPath(shop.backups().first()), "select count(*) from s00202"), 1);
        } else {
            // On no, the question is the only prompt, and no file is written.
            EXPECT_EQ(f.prompter.shown().size(), 1u);
            EXPECT_TRUE(shop.backups().isEmpty());
        }
    }
}

TEST(BackupUi, ExitWithTheLiveFileGoneSaysSo)
{
    UiFixture f;
    BackupShop shop(f);
    MainWindow window(f.ctx, f.keys);
    ui::activate(&window);
    const QString aside = f.t.path(QStringLiteral("aside"));
    // With the live file gone, yes to the question ends in "源文件不存在", and the window still closes.
    ASSERT_TRUE(QFile::rename(f.t.databasePath(), aside));
    f.prompter.answerQuestion(true);
    window.close();
    ASSERT_TRUE(QFile::rename(aside, f.t.databasePath()));
    EXPECT_EQ(f.prompter.last(), QStringLiteral("源文件不存在"));
    EXPECT_FALSE(window.isVisible());
}

// Timer1 runs as the settings say; a tick copies on the worker without a word, then deletes the
// backups past their days when that is switched on.
TEST(BackupUi, ATimerTickMakesABackupSilently)
{
    UiFixture f;
    BackupShop shop(f);
    // Switched on with flag 1, a 15-minute interval (15 × 60000 = 900000 ms), and deletion of
    // backups older than 4 days.
    f.settings.timedBackup = 1;
    f.settings.backupInterval = 15;
    f.settings.autoDeleteBackups = 1;
    f.settings.deleteBackupsDays = 4;
    ASSERT_TRUE(QDir().mkpath(shop.folder));
    const QString old = shop.backupPath(QStringLiteral("20200101000000.mdb"));
    writeFile(old, "old");
    {
        QFile file(old);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // The file's time is set 6 days back, past the 4-day limit, so the tick must delete it.
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addDays(-6), QFileDevice::FileModificationTime));
    }
    MainWindow window(f.ctx, f.keys);
    EXPECT_EQ(window.backupTimer()->objectName(), QStringLiteral("Timer1"));
    EXPECT_TRUE(window.backupTimer()->isActive());
    EXPECT_EQ(window.backupTimer()->interval(), 15 * 60000);

    // The tick is raised directly instead of waiting 15 minutes. The test waits until the runner
    // is idle, then settles so the completion is delivered.
    emit window.timedBackupDue();
    EXPECT_TRUE(ui::waitUntil([&] { return !window.backups()->runner().busy(); }));
    ui::settle();
    ASSERT_EQ(shop.backups().size(), 1);
    EXPECT_TRUE(BackupName.match(shop.backups().first()).hasMatch());
    EXPECT_FALSE(QFile::exists(old));
    EXPECT_TRUE(f.prompter.texts().isEmpty());
}

TEST(BackupUi, TheTimerIsOffUnlessSwitchedOnExactly)
{
    // Both 0 and 2 leave Timer1 off; only a flag of exactly 1 starts it.
    for (const int flag : {0, 2}) {
        UiFixture f;
        f.loginAsAdmin();
        f.settings.timedBackup = flag;
        MainWindow window(f.ctx, f.keys);
        EXPECT_FALSE(window.backupTimer()->isActive()) << flag;
    }
}

// A timer's copy still running (here a job that waits to be let go): another tick is skipped, the
// dialog's backup waits for it with a moving bar, then makes its own.
TEST(BackupUi, OneCopyAtATime)
{
    UiFixture f;
    BackupShop shop(f);
    MainWindow window(f.ctx, f.keys);
    ui::activate(&window);
    std::atomic<bool> letGo{false};
    JobRunner &runner = window.backups()->runner();
    // The job spins until letGo is set, keeping the runner busy; start is expected to give a
    // nonzero result for an accepted job.
    ASSERT_NE(runner.start([&](const JobRunner::Control &) {
                  while (!letGo)
                      std::this_thread::yield();
                  return OpResult::success();
              }),
              0u);
    // While the job runs, a timed backup is not started, and the tick leaves the folder empty.
    EXPECT_FALSE(window.backups()->timedBackup());
    emit window.timedBackupDue();
    EXPECT_TRUE(shop.backups().isEmpty());

    bool waited = false;
    shop.inDialog(window, [&](QWidget *d) {
        auto *bar = ui::find<QProgressBar>(d, QStringLiteral("cxProgressBar1"));
        // Runs once the dialog's backup is waiting in its own event loop.
        QTimer::singleShot(0, d, [&, bar] {
            waited = bar->maximum() == 0 && shop.backups().isEmpty();
            letGo = true;
        });
        ui::find(d, QStringLiteral("cxButton1"))->setFocus();
        ui::key(Qt::Key_Return);
    });
    EXPECT_TRUE(waited);
    EXPECT_EQ(f.prompter.texts(), QStringList{QStringLiteral("备份完毕")});
    EXPECT_EQ(shop.backups().size(), 1);
}

TEST(BackupUi, NoAtExitStopsARunningTimedCopy)
{
    UiFixture f;
    BackupShop shop(f);
    MainWindow window(f.ctx, f.keys);
    ui::activate(&window);
    std::atomic<bool> stopped{false};
    // The job loops until its cancel flag is set. Answering No at close must set the flag and
    // wait, so the job has finished and the runner is idle once close() returns.
    window.backups()->runner().start([&](const JobRunner::Control &c) {
        while (!c.cancel->load())
            std::this_thread::yield();
        stopped = true;
        return OpResult::failure(QStringLiteral("cancelled"));
    });
    f.prompter.answerQuestion(false);
    window.close();
    EXPECT_TRUE(stopped);
    EXPECT_FALSE(window.backups()->runner().busy());
    // Only the exit question was shown; the cancelled job's failure text is not prompted.
    EXPECT_EQ(f.prompter.texts(), QStringList{QStringLiteral("您现在想要备份数据库吗？")});
}
