/*
 * Drives the reminder and appointment screens with keys, clicks and typed text, as an operator
 * would, and checks both the widgets and the rows in the fixture's database. A UiFixture supplies
 * the database, settings, rights and a prompter that records every message. ReminderPage opens the
 * main window on the reminder and appointment tabs, and NewReminder opens a blank reminder dialog.
 * Dialogs opened by a key are driven through handlers registered with ui::onModal before the key
 * is pressed, and the handler runs while the dialog is open. The last group covers the reminder
 * window shown at start, and a table of typed time forms that TimeBox::parse accepts or refuses.
 */
#include "UiTestKit.h"
#include "common/DataGrid.h"
#include "common/LookupCombo.h"
#include "common/MemberBox.h"
#include "common/TimeBox.h"
#include "data/DbTime.h"
#include "data/Query.h"
#include "reminders/AppointmentDialog.h"
#include "reminders/AppointmentsTab.h"
#include "reminders/AutoReminderWindow.h"
#include "reminders/ReminderDialog.h"
#include "reminders/RemindersTab.h"
#include "shell/MainWindow.h"
#include "shell/Workspace.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

// Inserts a member row straight into basvip with fixed level and discount values and a zero
// balance, skipping the member dialog.
void addMember(UiFixture &f, const char *card, const char16_t *name)
{
    Query q(f.t.db(), QStringLiteral("insert into basvip(vipno,vipname,hydj,yhfs,knamt) values(:A,:B,'普通会员','普通',0)"));
    q.bind(QStringLiteral(":A"), QString::fromLatin1(card)).bind(QStringLiteral(":B"), QString::fromUtf16(name));
    // ASSERT inside a void helper returns only from the helper, so a failed insert is reported but
    // the calling test keeps running.
    ASSERT_TRUE(q.exec()) << q.error().toStdString();
}

// Whether `act` opened a dialog (which is then closed again).
bool opensDialog(const std::function<void()> &act)
{
    // A 20 ms timer polls for an active modal QDialog and rejects it. It also fires inside the
    // nested event loop of a dialog that act() opens, so act() can return.
    bool opened = false;
    QTimer watch;
    watch.setInterval(20);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
            opened = true;
            d->reject();
        }
    });
    watch.start();
    act();
    // Gives a dialog opened after act() returns 100 ms to appear; without this wait a late dialog
    // would go unseen and the helper would report false.
    QTest::qWait(100);
    return opened;
}

// The reminder page with its keys live, as the toolbar's "提醒预约" leaves it.
struct ReminderPage
{
    // The window is built from the fixture's context and key map, so the fixture must outlive this
    // page.
    explicit ReminderPage(UiFixture &f) : window(f.ctx, f.keys)
    {
        ui::activate(&window);
        // Clicking the toolbar button creates the reminder and appointment tabs; the casts that
        // follow assume the workspace holds those types under these ids.
        window.toolButton(2)->click();
        reminders = static_cast<RemindersTab *>(window.workspace()->tabContent(WorkspaceTabId::Reminders));
        appointments = static_cast<AppointmentsTab *>(window.workspace()->tabContent(WorkspaceTabId::Appointments));
    }
    void press(int key)
    {
        // A dialog that closed leaves no active window behind on the offscreen platform.
        if (QApplication::activeWindow() != &window)
            ui::activate(&window);
        // Keys go to the focused widget, so focusing the workspace makes the F-keys reach the
        // workspace's handling rather than a field on a tab.
        window.workspace()->setFocus();
        ui::key(key);
    }
    bool pressOpens(int key)
    {
        return opensDialog([&] { press(key); });
    }
    // Reads one named column as displayed text, top row first, so a test can compare both order
    // and content at once.
    QStringList column(DataGrid *grid, const char *field)
    {
        QStringList out;
        for (int r = 0; r < grid->rowCount(); ++r)
            out << grid->cellText(r, QString::fromLatin1(field));
        return out;
    }
    MainWindow window;
    RemindersTab *reminders;
    AppointmentsTab *appointments;
};

// Forward declaration, needed because focusAndType calls it before its definition below.
QWidget *focusOn(QWidget *within, const char *name);

void focusAndType(QWidget *within, const char *name, const QString &text)
{
    focusOn(within, name);
    ui::type(text);
}

// Activates the window of `within` when a closed dialog left none active, and focuses the field.
QWidget *focusOn(QWidget *within, const char *name)
{
    if (QApplication::activeWindow() != within->window())
        ui::activate(within->window());
    // ui::find is given an object name; every caller passes a name that the screen under test is
    // expected to have.
    QWidget *w = ui::find(within, QString::fromLatin1(name));
    w->setFocus();
    return w;
}

// A double click is a click followed by a second press.
void doubleClickFirstRow(DataGrid *grid)
{
    QTableView *view = grid->view();
    // Aims at the centre of row 0, column 1 in viewport coordinates, the space that the QTest
    // mouse calls expect.
    const QPoint cell = view->visualRect(view->model()->index(0, 1)).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cell);
    // Lets the events queued by the double click be handled before the caller checks the grid.
    ui::settle();
}

// A card typed into the member box, its offers put away.
void typeCard(ReminderDialog &d, const QString &card)
{
    d.memberBox()->setFocus();
    ui::type(card);
    QAbstractItemView *offers = d.memberBox()->completer()->popup();
    // The completer may or may not pop up within 300 ms. When it does, Escape closes it and the
    // dialog is reactivated, because the closed popup leaves no active window on the offscreen
    // platform.
    if (ui::waitUntil([&] { return offers->isVisible(); }, 300)) {
        QTest::keyClick(offers, Qt::Key_Escape);
        ui::activate(&d);
    }
}

// The dialog in mode "新增" on 8 March 2024, in a shop with the member 1001.
struct NewReminder
{
    // f is declared before d, so it is built first and d can take f.ctx. Swapping the two members
    // would hand the dialog a context from an unconstructed fixture.
    NewReminder() : d(f.ctx)
    {
        f.loginAsAdmin();
        addMember(f, "1001", u"张三");
        // Fixes the dialog's date to 8 March 2024, so the one-off date field starts as 2024-03-08.
        d.prepareNew(QDate(2024, 3, 8));
        ui::activate(&d);
    }
    UiFixture f;
    ReminderDialog d;
};

void pressButton(QWidget *within, const char *name)
{
    focusOn(within, name);
    // Return on a focused button presses it, as the operator does, instead of calling click().
    ui::key(Qt::Key_Return);
}

}

TEST(ReminderPage, WeeklyReminderByKeysThenContactedThenDeleted)
{
    UiFixture f;
    f.loginAsAdmin();
    addMember(f, "1001", u"张三");
    addMember(f, "1002", u"李四");
    // today also sets the day of the other reminder: day 2 when today is the 1st, day 1 otherwise,
    // so that reminder is never due today.
    const QDate today = QDate::currentDate();
    // A monthly reminder that is not due today, to be left out of the due list.
    f.t.exec(QStringLiteral("insert into sjtx(vipno,vipname,txfs,txtim,txzt) values('1002','李四','每月提醒','%1日','未联系')")
                 .arg(today.day() == 1 ? 2 : 1));
    ReminderPage p(f);

    // Registered before F2 is pressed; the handler runs while the F2 dialog is open, and p.press
    // returns only after the dialog has closed.
    ui::onModal([&](QWidget *d) {
        EXPECT_EQ(d->objectName(), QStringLiteral("frm_sjtx"));
        EXPECT_EQ(d->windowTitle(), QStringLiteral("事件提醒"));
        EXPECT_EQ(ui::focused(), ui::find(d, QStringLiteral("cx_vipno")));
        EXPECT_FALSE(ui::find(d, QStringLiteral("ed_txzt"))->isVisible());
        EXPECT_FALSE(ui::find(d, QStringLiteral("ed_lxjg"))->isVisible());
        // Typed into cx_vipno, which the check above showed has the focus when the dialog opens.
        ui::type(QStringLiteral("1001"));
        // The one member offered, taken from the offers with Down and Enter.
        QAbstractItemView *offers = static_cast<ReminderDialog *>(d)->memberBox()->completer()->popup();
        ASSERT_TRUE(ui::waitUntil([&] { return offers->isVisible(); }, 2000));
        QTest::keyClick(offers, Qt::Key_Down);
        QTest::keyClick(offers, Qt::Key_Return);
        // The offscreen platform leaves the window's focus behind with the closed offers; the
        // focus is put back as the window system would.
        ui::activate(d);
        d->setFocus();
        static_cast<ReminderDialog *>(d)->memberBox()->setFocus();
        ui::settle();
        // Return in the member box is expected to fill the name from the card and move on to the
        // content field.
        ui::key(Qt::Key_Return);
        EXPECT_EQ(ui::find<QLineEdit>(d, QStringLiteral("ed_vipname"))->text(), QStringLiteral("张三"));
        EXPECT_EQ(ui::focused(), ui::find(d, QStringLiteral("ed_txnr")));
        ui::type(QStringLiteral("回访护理效果"));
        ui::key(Qt::Key_Tab);
        EXPECT_EQ(ui::focused(), ui::find(d, QStringLiteral("txfs")));
        // Typing into the focused txfs combo selects the matching mode. The group box title and
        // the visible fields then switch to the weekly layout.
        ui::type(QStringLiteral("每周"));
        EXPECT_EQ(ui::find<QGroupBox>(d, QStringLiteral("gb_txtim"))->title(), QStringLiteral("每周提醒"));
        EXPECT_FALSE(ui::find(d, QStringLiteral("cx_time"))->isVisible());
        EXPECT_TRUE(ui::find(d, QStringLiteral("cx_mztx"))->isVisible());
        // Return moves the focus to the first weekday box. Each Down then moves one box on, and
        // after the seventh box it lands on the save button.
        ui::key(Qt::Key_Return);
        // Tick today's weekday and Sunday, walking the boxes with Down.
        for (int day = 1; day <= 7; ++day) {
            EXPECT_EQ(ui::focused(), ui::find(d, QStringLiteral("cx_mztx%1").arg(day)));
            if (day == today.dayOfWeek() || day == 7)
                ui::key(Qt::Key_Space);
            ui::key(Qt::Key_Down);
        }
        EXPECT_EQ(ui::focused(), ui::find(d, QStringLiteral("btn_save")));
        ui::key(Qt::Key_Return);
        // A successful save shows no message; on failure, the last prompt is printed with the test
        // output.
        EXPECT_TRUE(f.prompter.texts().isEmpty()) << f.prompter.last().toStdString();
        // Ready for the next reminder; Enter now closes the dialog.
        EXPECT_EQ(d->windowTitle(), QStringLiteral("事件提醒"));
        EXPECT_TRUE(ui::find<QLineEdit>(d, QStringLiteral("cx_vipno"))->text().isEmpty());
        EXPECT_EQ(ui::find<QComboBox>(d, QStringLiteral("txfs"))->currentText(), QStringLiteral("一次性提醒"));
        EXPECT_EQ(ui::focused(), ui::find(d, QStringLiteral("btn_cancel")));
        ui::key(Qt::Key_Return);
    });
    p.press(Qt::Key_F2);
    // Two rows: the monthly reminder for 1002 inserted above and the weekly one just saved.
    EXPECT_EQ(f.t.count(QStringLiteral("sjtx")), 2);
    // Sunday is both today's weekday and the fixed tick, so only one day is stored; on any other
    // weekday both are stored. Example: on a Wednesday (dayOfWeek 3) the expected text is
    // weekdayChar(3) followed by "日".
    const QString expectedDays = today.dayOfWeek() == 7 ? QStringLiteral("日")
                                                        : ReminderTime::weekdayChar(today.dayOfWeek()) + QStringLiteral("日");
    EXPECT_EQ(f.t.scalar(QStringLiteral("select txtim from sjtx where vipno='1001'")).toString(), expectedDays);
    // Closing the dialog ran the query, with the new reminder in it.
    DataGrid *grid = p.reminders->grid();
    EXPECT_EQ(p.column(grid, "VIPNO"), (QStringList{QStringLiteral("1002"), QStringLiteral("1001")}));

    // F3 on the new reminder: contacted, with the result.
    ASSERT_TRUE(grid->setCurrentRow(grid->findRow(QStringLiteral("VIPNO"), QStringLiteral("1001"))));
    ui::onModal([&](QWidget *d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("事件提醒【编辑】"));
        EXPECT_FALSE(ui::find(d, QStringLiteral("cx_vipno"))->isEnabled());
        EXPECT_TRUE(ui::find<QCheckBox>(d, QStringLiteral("cx_mztx7"))->isChecked());
        auto *state = ui::find<QComboBox>(d, QStringLiteral("ed_txzt"));
        EXPECT_TRUE(state->isVisible());
        EXPECT_EQ(state->currentText(), QStringLiteral("未联系"));
        // Typing "已" into the status combo selects "已联系" by typed search.
        focusAndType(d, "ed_txzt", QStringLiteral("已"));
        EXPECT_EQ(state->currentText(), QStringLiteral("已联系"));
        ui::key(Qt::Key_Return);
        EXPECT_EQ(ui::focused(), ui::find(d, QStringLiteral("ed_lxjg")));
        ui::type(QStringLiteral("已约周六到店"));
        ui::key(Qt::Key_Return);
        ui::key(Qt::Key_Return);   // 保   存
        EXPECT_EQ(d->windowTitle(), QStringLiteral("事件提醒"));
        ui::key(Qt::Key_Return);   // 取   消
    });
    // The F3 handler must already be registered, for the same reason as the F2 handler above.
    p.press(Qt::Key_F3);
    EXPECT_EQ(f.t.scalar(QStringLiteral("select txzt from sjtx where vipno='1001'")).toString(), QStringLiteral("已联系"));
    EXPECT_EQ(f.t.scalar(QStringLiteral("select lxjg from sjtx where vipno='1001'")).toString(), QStringLiteral("已约周六到店"));
    // After the edit, the grid is expected to keep 1001 as the current row and show its new
    // status.
    EXPECT_EQ(grid->currentValue(QStringLiteral("VIPNO")).toString(), QStringLiteral("1001"));
    EXPECT_EQ(grid->currentValue(QStringLiteral("TXZT")).toString(), QStringLiteral("已联系"));

    // Only today's: the weekly reminder, contacted or not.
    focusOn(p.reminders, "cx_day");
    // Space toggles the focused cx_day box. After that the query lists only reminders due today,
    // so the monthly 1002 reminder drops out.
    ui::key(Qt::Key_Space);
    pressButton(p.reminders, "btn_query");
    EXPECT_EQ(p.column(grid, "VIPNO"), QStringList{QStringLiteral("1001")});
    // With a card that has none due, nothing.
    focusAndType(p.reminders, "CX_VIPNO", QStringLiteral("1002"));
    pressButton(p.reminders, "btn_query");
    EXPECT_EQ(grid->rowCount(), 0);

    // F4 deletes the current reminder without a question.
    ui::find<QLineEdit>(p.reminders, QStringLiteral("CX_VIPNO"))->clear();
    pressButton(p.reminders, "btn_query");
    ASSERT_EQ(grid->rowCount(), 1);
    // The uid is read before the delete, because the success message quotes it and the row is gone
    // afterwards.
    const QString uid = grid->currentValue(QStringLiteral("UID")).toString();
    p.press(Qt::Key_F4);
    EXPECT_EQ(f.prompter.last(), QStringLiteral("提醒编码为【%1】删除成功！").arg(uid));
    EXPECT_EQ(grid->rowCount(), 0);
    // The monthly reminder of 1002 stays; only the current row was deleted.
    EXPECT_EQ(f.t.count(QStringLiteral("sjtx")), 1);
}

TEST(ReminderDialog, RefusedSavesKeepWhatWasTyped)
{
    NewReminder r;
    UiFixture &f = r.f;
    ReminderDialog &d = r.d;
    auto *content = ui::find<QPlainTextEdit>(&d, QStringLiteral("ed_txnr"));
    // The content is typed first, so each refused save below can be checked for keeping it.
    content->setFocus();
    ui::type(QStringLiteral("提醒续卡"));

    // No card: the focus goes to the card box, never to "取   消".
    pressButton(&d, "btn_save");
    EXPECT_EQ(f.prompter.last(), QStringLiteral("会员卡号不能为空!"));
    EXPECT_EQ(ui::focused(), d.memberBox());
    EXPECT_EQ(content->toPlainText(), QStringLiteral("提醒续卡"));

    // Typed into the member box, which the refused save focused.
    ui::type(QStringLiteral("9999"));
    pressButton(&d, "btn_save");
    EXPECT_EQ(f.prompter.last(), QStringLiteral("卡号不存在"));
    EXPECT_EQ(ui::focused(), d.memberBox());
    EXPECT_EQ(d.memberBox()->text(), QStringLiteral("9999"));

    d.memberBox()->clear();
    typeCard(d, QStringLiteral("1001"));
    // A temporary trigger aborts every insert into sjtx with this text. The dialog is expected to
    // show the text after "错误原因：" and keep all the fields.
    f.t.exec(QStringLiteral("create temp trigger full before insert on sjtx begin select raise(abort,'磁盘已满'); end"));
    pressButton(&d, "btn_save");
    EXPECT_EQ(f.prompter.last(), QStringLiteral("错误原因：磁盘已满"));
    EXPECT_EQ(content->toPlainText(), QStringLiteral("提醒续卡"));
    EXPECT_EQ(d.memberBox()->text(), QStringLiteral("1001"));
    EXPECT_EQ(f.t.count(QStringLiteral("sjtx")), 0);
    // Three prompts so far: empty card, unknown card and the aborted insert.
    EXPECT_EQ(f.prompter.texts().size(), 3);

    // With the trigger dropped, the next save fails only if the fields are wrong.
    f.t.exec(QStringLiteral("drop trigger temp.full"));
    // A one-off date that is no date is refused where it was typed.
    auto *date = ui::find<QLineEdit>(&d, QStringLiteral("cx_time"));
    EXPECT_EQ(date->text(), QStringLiteral("2024-03-08"));
    date->clear();
    pressButton(&d, "btn_save");
    EXPECT_EQ(f.prompter.last(), QStringLiteral("请录入正确的日期，例：1990-05-20"));
    EXPECT_EQ(ui::focused(), date);
    // Typed into the date field, which the refusal focused; the dotted form without zeros is
    // stored as 2024-03-09.
    ui::type(QStringLiteral("2024.3.9"));
    pressButton(&d, "btn_save");
    // A fourth prompt, the date refusal. The successful save adds none.
    EXPECT_EQ(f.prompter.texts().size(), 4);
    EXPECT_EQ(f.t.scalar(QStringLiteral("select txtim from sjtx")).toString(), QStringLiteral("2024-03-09"));
    EXPECT_EQ(f.t.scalar(QStringLiteral("select vipname from sjtx")).toString(), QStringLiteral("张三"));
}

TEST(ReminderDialog, YearlyOffersOnlyTheDaysOfItsMonth)
{
    NewReminder r;
    UiFixture &f = r.f;
    ReminderDialog &d = r.d;
    auto *month = ui::find<QComboBox>(&d, QStringLiteral("cx_month"));
    auto *day = ui::find<QComboBox>(&d, QStringLiteral("cx_day"));
    focusAndType(&d, "txfs", QStringLiteral("每年"));
    EXPECT_TRUE(month->isVisible());
    EXPECT_TRUE(day->isVisible());
    struct Step
    {
        const char *month;
        // day marks whether the step types a day. With nullptr the shown day is what the month
        // change left.
        const char *day;   // typed into the day box; nullptr: none
        int days;
        const char *shown;
    } steps[] = {{"1", "31", 31, "31"}, {"2", nullptr, 29, "29"}, {"4", nullptr, 30, "29"}, {"12", "31", 31, "31"}};
    // The drop-downs' typed search starts afresh after a pause; a short one keeps the test quick.
    const int interval = QApplication::keyboardInputInterval();
    // The interval is restored after the loop; only EXPECTs come between, so the restore is always
    // reached.
    QApplication::setKeyboardInputInterval(100);
    for (const Step &s : steps) {
        SCOPED_TRACE(s.month);
        focusAndType(&d, "cx_month", QString::fromLatin1(s.month));
        // A 150 ms pause is longer than the 100 ms interval, so the next typed text starts a new
        // search instead of extending "1" to "12".
        QTest::qWait(150);
        if (s.day) {
            focusAndType(&d, "cx_day", QString::fromLatin1(s.day));
            QTest::qWait(150);
        }
        EXPECT_EQ(day->count(), s.days);
        EXPECT_EQ(day->currentText(), QString::fromLatin1(s.shown));
    }
    QApplication::setKeyboardInputInterval(interval);
    // Monthly keeps every day.
    focusAndType(&d, "txfs", QStringLiteral("每月"));
    EXPECT_FALSE(month->isVisible());
    // The monthly mode offers all 31 days, and the day stays 31 from the last step; the save below
    // stores "31日".
    EXPECT_EQ(day->count(), 31);
    typeCard(d, QStringLiteral("1001"));
    // Calls save() directly instead of pressing the button; true means the row was written.
    EXPECT_TRUE(d.save());
    EXPECT_EQ(f.t.scalar(QStringLiteral("select txtim from sjtx")).toString(), QStringLiteral("31日"));
}

TEST(ReminderPage, KeysAndDoubleClicksAreDeadWithoutTheirRights)
{
    UiFixture f;
    // Logs in with only these two rights; the test expects every add, edit and delete path on both
    // tabs to do nothing.
    f.loginWithRights({QStringLiteral("提醒管理"), QStringLiteral("预约管理")});
    // The appointment is dated today with DbTime::toText, so the default appointment query finds
    // it.
    f.t.exec(QStringLiteral("insert into basyy(docdat,time,yykh) values('%1','1899-12-30 10:00:00.000','王女士')")
                 .arg(DbTime::toText(QDate::currentDate())));
    f.t.exec(QStringLiteral("insert into sjtx(vipno,vipname,txfs,txtim,txzt) values('1001','张三','每月提醒','8日','未联系')"));
    ReminderPage p(f);
    for (const char *b : {"btn_addtx", "btn_edittx", "btn_deletetx"})
        EXPECT_FALSE(ui::find<QPushButton>(p.reminders, QString::fromLatin1(b))->isEnabled()) << b;
    // F2, F3, F5 and F6 are each checked with the polling watcher; a dialog that did open would be
    // rejected and reported.
    for (int key : {Qt::Key_F2, Qt::Key_F3, Qt::Key_F5, Qt::Key_F6})
        EXPECT_FALSE(p.pressOpens(key)) << key;
    pressButton(p.appointments, "btn_query");
    ASSERT_EQ(p.appointments->grid()->rowCount(), 1);
    EXPECT_FALSE(opensDialog([&] { doubleClickFirstRow(p.appointments->grid()); }));
    // F7 with an appointment current must not delete it; the count stays 1.
    p.press(Qt::Key_F7);
    EXPECT_EQ(f.t.count(QStringLiteral("basyy")), 1);
    pressButton(p.reminders, "btn_query");
    ASSERT_EQ(p.reminders->grid()->rowCount(), 1);
    EXPECT_FALSE(p.pressOpens(Qt::Key_F3));
    // F4 on the current reminder deletes nothing, and the empty prompter below shows that no
    // message was given either.
    p.press(Qt::Key_F4);
    EXPECT_EQ(f.t.count(QStringLiteral("sjtx")), 1);
    EXPECT_TRUE(f.prompter.texts().isEmpty());
}

TEST(AppointmentPage, BookChangeByDoubleClickAndDelete)
{
    UiFixture f;
    f.loginAsAdmin();
    // Two staff members; the first is deleted later to check that the staff condition forgets it.
    f.t.exec(QStringLiteral("insert into b07(psnno,psnname) values('01','小美')"));
    f.t.exec(QStringLiteral("insert into b07(psnno,psnname) values('02','阿强')"));
    ReminderPage p(f);
    // Shows the appointments tab, so F5 below acts on appointments.
    p.window.workspace()->showTab(WorkspaceTabId::Appointments);
    const QDate today = QDate::currentDate();

    ui::onModal([&](QWidget *d) {
        EXPECT_EQ(d->objectName(), QStringLiteral("frm_basyy"));
        EXPECT_EQ(d->windowTitle(), QStringLiteral("预约管理【新增】"));
        EXPECT_EQ(ui::focused(), ui::find(d, QStringLiteral("ed_docdat")));
        // Saving with no date is refused and the focus stays on the date field; the steps below
        // try each refusal in turn.
        pressButton(d, "btn_save");
        EXPECT_EQ(f.prompter.last(), QStringLiteral("预约日期不能为空!"));
        EXPECT_EQ(ui::focused(), ui::find(d, QStringLiteral("ed_docdat")));
        ui::type(QStringLiteral("2024-02-30"));
        pressButton(d, "btn_save");
        EXPECT_EQ(f.prompter.last(), QStringLiteral("请录入正确的日期，例：1990-05-20"));
        EXPECT_EQ(ui::focused(), ui::find(d, QStringLiteral("ed_docdat")));
        ui::find<QLineEdit>(d, QStringLiteral("ed_docdat"))->clear();
        // An eight-digit date without separators is accepted, and Return rewrites it in ISO form.
        ui::type(today.toString(QStringLiteral("yyyyMMdd")));
        ui::key(Qt::Key_Return);
        EXPECT_EQ(ui::find<QLineEdit>(d, QStringLiteral("ed_docdat"))->text(), today.toString(Qt::ISODate));
        pressButton(d, "btn_save");
        EXPECT_EQ(f.prompter.last(), QStringLiteral("预约时间不能为空!"));
        EXPECT_EQ(ui::focused(), ui::find(d, QStringLiteral("ed_time")));
        ui::type(QStringLiteral("25:00"));
        pressButton(d, "btn_save");
        EXPECT_EQ(f.prompter.last(), QStringLiteral("请录入正确的时间，例：14:30"));
        EXPECT_EQ(ui::focused(), ui::find(d, QStringLiteral("ed_time")));
        ui::find<QLineEdit>(d, QStringLiteral("ed_time"))->clear();
        // Four digits without a colon are read as 14:30, and Return moves on to the staff combo.
        ui::type(QStringLiteral("1430"));
        ui::key(Qt::Key_Return);
        EXPECT_EQ(ui::find<TimeBox>(d, QStringLiteral("ed_time"))->text(), QStringLiteral("14:30"));
        EXPECT_EQ(ui::focused(), ui::find(d, QStringLiteral("ed_yypsn")));
        // "小" selects 小美 by typed search, and Return moves to the customer field.
        ui::type(QStringLiteral("小"));
        ui::key(Qt::Key_Return);
        ui::type(QStringLiteral("王女士"));
        ui::key(Qt::Key_Return);
        ui::type(QStringLiteral("烫发"));
        ui::key(Qt::Key_Tab);
        EXPECT_EQ(ui::focused(), ui::find(d, QStringLiteral("btn_save")));
        ui::key(Qt::Key_Return);
        // Four refusals so far (empty date, bad date, empty time, bad time); the successful save
        // adds no prompt.
        EXPECT_EQ(f.prompter.texts().size(), 4);
        // Cleared for the next one, the customer kept.
        EXPECT_TRUE(ui::find<QLineEdit>(d, QStringLiteral("ed_docdat"))->text().isEmpty());
        EXPECT_EQ(d->windowTitle(), QStringLiteral("预约管理"));
        EXPECT_TRUE(ui::find<TimeBox>(d, QStringLiteral("ed_time"))->text().isEmpty());
        EXPECT_TRUE(ui::find<QPlainTextEdit>(d, QStringLiteral("ed_yydsc"))->toPlainText().isEmpty());
        EXPECT_TRUE(ui::find<LookupCombo>(d, QStringLiteral("ed_yypsn"))->value().isNull());
        EXPECT_EQ(ui::find<QLineEdit>(d, QStringLiteral("ed_yykh"))->text(), QStringLiteral("王女士"));
        pressButton(d, "btn_cancel");
    });
    // F5 opens the new appointment dialog that the handler above drives.
    p.press(Qt::Key_F5);
    // The staff member is stored by name, not by psnno.
    EXPECT_EQ(f.t.scalar(QStringLiteral("select yypsn from basyy")).toString(), QStringLiteral("小美"));
    DataGrid *grid = p.appointments->grid();
    ASSERT_EQ(grid->rowCount(), 1);
    EXPECT_EQ(grid->cellText(0, QStringLiteral("TIME")), QStringLiteral("14:30"));
    EXPECT_EQ(grid->cellText(0, QStringLiteral("DOCDAT")), today.toString(Qt::ISODate));
    EXPECT_EQ(grid->cellText(0, QStringLiteral("YYDSC")), QStringLiteral("烫发"));

    // A double click opens it for changing, as F6 does.
    ui::onModal([&](QWidget *d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("预约管理【编辑】"));
        EXPECT_EQ(ui::find<LookupCombo>(d, QStringLiteral("ed_yypsn"))->value().toString(), QStringLiteral("小美"));
        auto *time = ui::find<TimeBox>(d, QStringLiteral("ed_time"));
        EXPECT_EQ(time->text(), QStringLiteral("14:30"));
        time->setFocus();
        time->selectAll();
        // "9.05" replaces the selected time and is stored as 09:05, as the grid check below shows.
        ui::type(QStringLiteral("9.05"));
        pressButton(d, "btn_save");
        pressButton(d, "btn_cancel");
    });
    // The double click opens the editing dialog, which the handler above drives.
    doubleClickFirstRow(grid);
    EXPECT_EQ(grid->cellText(0, QStringLiteral("TIME")), QStringLiteral("09:05"));
    EXPECT_EQ(f.t.count(QStringLiteral("basyy")), 1);

    // The staff condition: by the name chosen; a staff member deleted since is no longer offered.
    auto *staff = ui::find<LookupCombo>(p.appointments, QStringLiteral("cx_yypsn"));
    focusAndType(p.appointments, "cx_yypsn", QStringLiteral("阿"));
    // Only 阿强 is chosen and the one appointment belongs to 小美, so no rows.
    pressButton(p.appointments, "btn_query");
    EXPECT_EQ(grid->rowCount(), 0);
    // The keyboard interval is the default again here, hence the longer wait before typing "小".
    QTest::qWait(1100);   // the drop-down's typed search starts afresh
    focusAndType(p.appointments, "cx_yypsn", QStringLiteral("小"));
    pressButton(p.appointments, "btn_query");
    EXPECT_EQ(grid->rowCount(), 1);
    f.t.exec(QStringLiteral("delete from b07 where psnno='01'"));
    // Clicking away and back to the reminder tabs reloads the offers from b07. 小美 is no longer
    // offered, the chosen value is cleared, and 阿强 stays.
    p.window.toolButton(0)->click();
    p.window.toolButton(2)->click();
    EXPECT_EQ(staff->findText(QStringLiteral("小美")), -1);
    EXPECT_TRUE(staff->value().isNull());
    EXPECT_NE(staff->findText(QStringLiteral("阿强")), -1);

    // F7 deletes, worded as for reminders.
    pressButton(p.appointments, "btn_query");
    ASSERT_EQ(grid->rowCount(), 1);
    const QString uid = grid->currentValue(QStringLiteral("UID")).toString();
    p.press(Qt::Key_F7);
    EXPECT_EQ(f.prompter.last(), QStringLiteral("提醒编码为【%1】删除成功！").arg(uid));
    EXPECT_EQ(grid->rowCount(), 0);
}

TEST(AppointmentDialog, AnAppointmentOfADeletedStaffMemberKeepsItsName)
{
    UiFixture f;
    f.loginAsAdmin();
    f.t.exec(QStringLiteral("insert into b07(psnno,psnname) values('02','阿强')"));
    // The appointment names a staff member who is not in b07, so the combo cannot find the name
    // among its offers.
    f.t.exec(QStringLiteral("insert into basyy(docdat,time,yykh,yypsn) values('2024-03-05 00:00:00.000','1899-12-30 10:00:00.000','王女士','离职员工')"));
    const qlonglong uid = f.t.scalar(QStringLiteral("select uid from basyy")).toLongLong();
    AppointmentDialog d(f.ctx);
    // prepareEdit returns false if the uid is not found; ASSERT stops the test before it edits
    // nothing.
    ASSERT_TRUE(d.prepareEdit(uid));
    ui::activate(&d);
    EXPECT_EQ(ui::find<LookupCombo>(&d, QStringLiteral("ed_yypsn"))->value().toString(), QStringLiteral("离职员工"));
    // Saving unchanged must write the same name back, not an empty value.
    EXPECT_TRUE(d.save());
    EXPECT_EQ(f.t.scalar(QStringLiteral("select yypsn from basyy")).toString(), QStringLiteral("离职员工"));
    // A new appointment offers only the staff there are.
    d.prepareNew();
    EXPECT_EQ(ui::find<LookupCombo>(&d, QStringLiteral("ed_yypsn"))->findText(QStringLiteral("离职员工")), -1);
}

// ---------------------------------------------------------------------------------------------
// The reminder window at start

namespace {

// Today's five kinds of attention, one row of each (and a second dormant member).
void fillAttention(UiFixture &f, const QDate &today)
{
    // Year 2000 is a leap year, so tomorrow can be 29 February too. Only month and day match
    // today's birthdays, so 1001 is due and 1002 and 1003, with null birthdays, are not.
    const QString tomorrow = DbTime::toText(QDate(2000, today.addDays(1).month(), today.addDays(1).day()));
    f.t.exec(QStringLiteral("insert into basvip(vipno,vipname,sex,birday,knamt,hyjf,tel) values"
                            "('1001','张三','女','%1',50000,1.5,'13800000001'),"
                            "('1002','李四','男',null,20000,-2,'13800000002'),"
                            "('1003','王五','男',null,0,0,'13800000003')")
                 .arg(tomorrow));
    // A monthly reminder due today; it is already marked as contacted and still appears in the
    // list.
    f.t.exec(QStringLiteral("insert into sjtx(vipno,vipname,txfs,txtim,txnr,txzt) values('1001','张三','每月提醒','%1日','续卡','已联系')")
                 .arg(today.day()));
    // An order of member 1003 with valid 0. Its two detail rows below sum to 123456 + 1 = 123457,
    // the value that the pending list is expected to hold.
    f.t.exec(QStringLiteral("insert into posbf(uid,cno,docdat,vipid,valid) values('202401010001','收银员','2024-01-01 10:00:00.000',"
                            "(select vipid from basvip where vipno='1003'),0)"));
    f.t.exec(QStringLiteral("insert into posdt(uid,pluid,sno,qty,absamt) values('202401010001',1,1,1,123456),('202401010001',1,2,1,1)"));
    // P1 has 2 in stock against a limit of 5 and is expected in the low-stock list; the service
    // row with 0 and 0 is not.
    f.t.exec(QStringLiteral("insert into b05(pluno,pluname,dptname,kcqty,kctx,csprc,slprc,spec,unit) values"
                            "('P1','洗发水','日用',2,5,100000,200000,'500ml','瓶'),('S1','洗剪吹','服务类',0,0,0,300000,'','')"));
}

int changes(UiFixture &f)
{
    // SQLite's total_changes() counts every row changed on this connection, so two equal readings
    // mean nothing was written between them.
    return f.t.scalar(QStringLiteral("select total_changes()")).toInt();
}

}

TEST(AutoReminderWindow, FiveListsBuiltOnceThatOnlyList)
{
    UiFixture f;
    f.loginAsAdmin();
    const QDateTime now = QDateTime::currentDateTime();
    fillAttention(f, now.date());
    const int before = changes(f);
    // The window is given the time of the fill, so its lists are built for the same day as the
    // data.
    AutoReminderWindow w(f.ctx, now);
    ui::activate(&w);
    // Building the five lists wrote nothing to the database.
    EXPECT_EQ(changes(f), before);
    EXPECT_EQ(w.objectName(), QStringLiteral("frm_auto"));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("自动提醒"));
    EXPECT_TRUE(w.isModal());
    QStringList captions;
    for (int i = 0; i < w.tabs()->count(); ++i)
        captions << w.tabs()->tabText(i);
    EXPECT_EQ(captions, (QStringList{QStringLiteral("生日提醒"), QStringLiteral("事件提醒"), QStringLiteral("欠款提醒"),
                                     QStringLiteral("库存提醒"), QStringLiteral("最近未消费会员提醒")}));
    EXPECT_EQ(w.tabs()->currentIndex(), 0);

    DataGrid *birthdays = w.grid(AutoReminderWindow::Birthdays);
    ASSERT_EQ(birthdays->rowCount(), 1);
    EXPECT_EQ(birthdays->cellText(0, QStringLiteral("VIPNO")), QStringLiteral("1001"));
    DataGrid *reminders = w.grid(AutoReminderWindow::Reminders);
    ASSERT_EQ(reminders->rowCount(), 1);
    EXPECT_EQ(reminders->cellText(0, QStringLiteral("TXNR")), QStringLiteral("续卡"));
    DataGrid *pending = w.grid(AutoReminderWindow::PendingOrders);
    ASSERT_EQ(pending->rowCount(), 1);
    // The sum 123457 is shown as 12.35, i.e. divided by 10000 and rounded to two places. The raw
    // value keeps all the digits.
    EXPECT_EQ(pending->cellText(0, QStringLiteral("ABSAMT")), QStringLiteral("12.35"));
    EXPECT_EQ(pending->value(0, QStringLiteral("ABSAMT")).toLongLong(), 123457);
    DataGrid *stock = w.grid(AutoReminderWindow::LowStock);
    ASSERT_EQ(stock->rowCount(), 1);
    // 2 in stock at a cost of 100000 matches the shown 20.00 under the same scaling.
    EXPECT_EQ(stock->cellText(0, QStringLiteral("CSAMT")), QStringLiteral("20.00"));
    EXPECT_EQ(stock->cellText(0, QStringLiteral("UNIT")), QStringLiteral("瓶"));
    DataGrid *dormant = w.grid(AutoReminderWindow::DormantMembers);
    // 1001 and 1002 are listed; 1003 has an order and is not.
    ASSERT_EQ(dormant->rowCount(), 2);
    EXPECT_EQ(dormant->cellText(0, QStringLiteral("HYJF")), QStringLiteral("1.50"));
    EXPECT_EQ(dormant->cellText(1, QStringLiteral("HYJF")), QStringLiteral("-2.00"));
    // 1001 has no orders at all, and the test expects 999 days for it.
    EXPECT_EQ(dormant->cellText(0, QStringLiteral("XFDAY")), QStringLiteral("999"));
    QStringList dormantCaptions;
    for (const GridColumn &c : dormant->columns())
        if (!c.hidden)
            dormantCaptions << c.caption;
    // 21 visible columns, and none of them is captioned 密码.
    EXPECT_EQ(dormantCaptions.size(), 21);
    EXPECT_FALSE(dormantCaptions.contains(QStringLiteral("密码")));
    const QAbstractItemModel *model = dormant->view()->model();
    for (int c = 0; c < model->columnCount(); ++c) {
        // Columns are found by header text, so the check holds whatever position the sex column
        // has.
        if (model->headerData(c, Qt::Horizontal).toString() == u"性别") {
            EXPECT_EQ(model->index(0, c).data().toString(), QStringLiteral("女"));
            EXPECT_TRUE(Qt::Alignment(model->index(0, c).data(Qt::TextAlignmentRole).toInt()) & Qt::AlignHCenter);
        }
    }
    // The dormant-member list allows a single selected row; the other four allow extended
    // selection.
    for (int t = 0; t < AutoReminderWindow::TabCount; ++t)
        EXPECT_EQ(w.grid(AutoReminderWindow::Tab(t))->view()->selectionMode(),
                  t == AutoReminderWindow::DormantMembers ? QAbstractItemView::SingleSelection
                                                          : QAbstractItemView::ExtendedSelection)
            << t;
    for (int t = 0; t < AutoReminderWindow::TabCount; ++t)
        EXPECT_TRUE(w.failure(AutoReminderWindow::Tab(t)).isEmpty()) << t;
    // Ctrl+Tab walks the tabs; Escape closes the window.
    w.tabs()->setFocus();
    // Ctrl+Tab on the tab bar moves to the second tab.
    ui::key(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(w.tabs()->currentIndex(), 1);
    ui::key(Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(changes(f), before);
}

TEST(AutoReminderWindow, AListThatFailsSaysSoAndTheOthersAreShown)
{
    UiFixture f;
    f.loginAsAdmin();
    const QDateTime now = QDateTime::currentDateTime();
    fillAttention(f, now.date());
    // Dropping b05 makes only the low-stock query fail; the other lists must still load.
    f.t.exec(QStringLiteral("drop table b05"));
    AutoReminderWindow w(f.ctx, now);
    ui::activate(&w);
    // The failure is kept in the window, with the database's error text after the prefix, and no
    // prompt is shown, as the empty prompter below confirms.
    EXPECT_TRUE(w.failure(AutoReminderWindow::LowStock).startsWith(QStringLiteral("此列表未能读取。错误原因：")))
        << w.failure(AutoReminderWindow::LowStock).toStdString();
    EXPECT_TRUE(w.failure(AutoReminderWindow::LowStock).contains(QStringLiteral("b05")));
    EXPECT_EQ(w.grid(AutoReminderWindow::LowStock)->rowCount(), 0);
    EXPECT_EQ(w.grid(AutoReminderWindow::Birthdays)->rowCount(), 1);
    EXPECT_EQ(w.grid(AutoReminderWindow::DormantMembers)->rowCount(), 2);
    EXPECT_TRUE(f.prompter.texts().isEmpty());
}

TEST(AutoReminderWindow, OpensOnceAfterTheFirstPaintWhenTheSettingIsOne)
{
    UiFixture f;
    f.loginAsAdmin();
    // With the setting at 1, the main window opens the reminder window once it is shown.
    f.settings.autoRemind = 1;
    fillAttention(f, QDate::currentDate());
    int opened = 0;
    ui::onModal([&](QWidget *w) {
        ++opened;
        EXPECT_EQ(w->objectName(), QStringLiteral("frm_auto"));
        // Centred on the screen.
        const QPoint centre = w->screen()->availableGeometry().center();
        // Within 40 px (Manhattan distance) of the available screen's centre, allowing for frame
        // sizes.
        EXPECT_LE((w->frameGeometry().center() - centre).manhattanLength(), 40);
        EXPECT_EQ(static_cast<AutoReminderWindow *>(w)->grid(AutoReminderWindow::Birthdays)->rowCount(), 1);
        static_cast<QDialog *>(w)->accept();
    });
    MainWindow window(f.ctx, f.keys);
    window.show();
    // Waits until the handler has run once and the modal window has closed again.
    ASSERT_TRUE(ui::waitUntil([&] { return opened == 1 && !QApplication::activeModalWidget(); }));
    Workspace *ws = window.workspace();
    // The workspace keeps the reminder window after it has closed.
    ASSERT_NE(ws->autoReminderWindow(), nullptr);
    // Covering and uncovering the workspace paints it again, and nothing opens.
    window.hide();
    ui::settle();
    window.show();
    // Forces a fresh paint; the window was shown once already, so nothing may open now.
    ws->repaint();
    ui::settle();
    QTest::qWait(200);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_FALSE(ws->autoReminderWindow()->isVisible());
    EXPECT_EQ(opened, 1);
}

TEST(AutoReminderWindow, NeverOpensWhenTheSettingIsZero)
{
    UiFixture f;
    f.loginAsAdmin();
    f.settings.autoRemind = 0;
    fillAttention(f, QDate::currentDate());
    MainWindow window(f.ctx, f.keys);
    ui::activate(&window);
    window.workspace()->repaint();
    ui::settle();
    QTest::qWait(200);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // With the setting at 0, no reminder window is built at all.
    EXPECT_EQ(window.workspace()->autoReminderWindow(), nullptr);
}

struct TimeForm
{
    const char16_t *typed;
    // With -1, parse must return no time and minute is not checked.
    int hour;   // -1: no time
    int minute;
};

// Lets GoogleTest print each case by its typed text.
void PrintTo(const TimeForm &c, std::ostream *os)
{
    *os << QString::fromUtf16(c.typed).toStdString();
}

class TimeForms : public ::testing::TestWithParam<TimeForm> {};

TEST_P(TimeForms, AreReadAsAShopWritesThem)
{
    const TimeForm &c = GetParam();
    // Parsing is static, so no widget or fixture is needed.
    const std::optional<QTime> t = TimeBox::parse(QString::fromUtf16(c.typed));
    ASSERT_EQ(t.has_value(), c.hour >= 0);
    if (t)
        EXPECT_EQ(*t, QTime(c.hour, c.minute));
}

// Accepted forms include a colon, no separator, a dot, a full-width colon, a bare hour and zero.
// Refused are 24:00, 12:60, a single-digit minute after a colon, empty text, and a time with
// seconds.
INSTANTIATE_TEST_SUITE_P(Forms, TimeForms,
                         ::testing::Values(TimeForm{u"14:30", 14, 30}, TimeForm{u"1430", 14, 30}, TimeForm{u"930", 9, 30},
                                           TimeForm{u"9.30", 9, 30}, TimeForm{u"9：30", 9, 30}, TimeForm{u"9", 9, 0},
                                           TimeForm{u"09:05", 9, 5}, TimeForm{u"0", 0, 0}, TimeForm{u"23:59", 23, 59},
                                           TimeForm{u"24:00", -1, 0}, TimeForm{u"12:60", -1, 0}, TimeForm{u"1:5", -1, 0},
                                           TimeForm{u"", -1, 0}, TimeForm{u"12:30:00", -1, 0}));
