/*
 * Drives Qt widgets the way an operator would, for UI tests. UiFixture builds a context from a
 * fresh database, installs the keyboard filter on the whole application and sends printing to
 * files. key and type deliver events to whatever has the focus. The onModal family polls every 10
 * ms for a matching modal dialog and runs a script on it. Because exec() blocks, a watcher has to
 * be registered before the action that opens its dialog. Watchers still waiting are kept in a
 * process-wide list, which endPendingModals empties when the fixture ends. NoDialog does the
 * opposite: it fails the test when a named dialog opens.
 */
#include "UiTestKit.h"

#include "TestRows.h"
#include "data/Query.h"
#include "shell/KeyboardFilter.h"

#include <QDialog>
#include <QFile>
#include <QKeyEvent>
#include <QPointer>
#include <QTest>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>

// Members are built in declaration order (t, settings, session, prompter, ctx, keys), so the
// references ctx takes already point at constructed objects.
UiFixture::UiFixture()
    : ctx{t.db(), settings, t.dir(), session, prompter}, keys(new KeyboardFilter)
{
    // Installed on qApp so that every key event in every window passes through it, as it does in
    // the program.
    qApp->installEventFilter(keys);
    // The ports are redirected before any test builds a window from ctx.
    usePrinterFiles(settings, t.dir());
}

UiFixture::~UiFixture()
{
    // Teardown runs in this order: watchers that never fired fail while the test is still current,
    // unused scripted answers are checked, and the filter is removed from qApp before it is
    // deleted, so Qt never calls a deleted filter.
    ui::endPendingModals();
    prompter.expectAllUsed();
    qApp->removeEventFilter(keys);
    delete keys;
    // Windows a test left open are closed so the next test starts without them.
    for (QWidget *w : QApplication::topLevelWidgets())
        w->close();
}

QByteArray UiFixture::printed() const
{
    return readFile(printerFile());
}

void UiFixture::loginAsAdmin()
{
    session.CurUserName = QStringLiteral("系统管理员");
    // The group and user ids are read from the 'administrator' row; scalar requires each statement
    // to succeed.
    session.CurGroupId = t.scalar(QStringLiteral("select optid from s00202 where userno='administrator'")).toInt();
    session.CurUserId = t.scalar(QStringLiteral("select userid from s00202 where userno='administrator'")).toInt();
}

void UiFixture::loginWithRights(const QStringList &rights, const QString &userName)
{
    // The group is inserted and its zid is then read back through its zno 'T'.
    t.exec(QStringLiteral("insert into s00201(zno,zname) values('T','测试组')"));
    const int group = t.scalar(QStringLiteral("select zid from s00201 where zno='T'")).toInt();
    // Each right becomes one s00204 row of the group, with sno 0.
    for (const QString &r : rights) {
        Query q(t.db(), QStringLiteral("insert into s00204(zid,gn,sno) values(:A,:B,0)"));
        q.bind(QStringLiteral(":A"), group).bind(QStringLiteral(":B"), r);
        EXPECT_TRUE(q.exec()) << q.error().toStdString();
    }
    // User 't' is made a member of the new group, and its userid is read back below in the same
    // way.
    Query u(t.db(), QStringLiteral("insert into s00202(userno,username,optid) values('t',:A,:B)"));
    u.bind(QStringLiteral(":A"), userName).bind(QStringLiteral(":B"), group);
    EXPECT_TRUE(u.exec());
    session.CurUserName = userName;
    session.CurGroupId = group;
    session.CurUserId = t.scalar(QStringLiteral("select userid from s00202 where userno='t'")).toInt();
}

namespace ui {

void activate(QWidget *window)
{
    // show() alone does not make the window active; waiting for the window system lets keys reach
    // it. EXPECT lets the test go on even if activation fails.
    window->show();
    window->activateWindow();
    QApplication::setActiveWindow(window);
    EXPECT_TRUE(QTest::qWaitForWindowActive(window));
}

QWidget *focused()
{
    return QApplication::focusWidget();
}

void key(int k, Qt::KeyboardModifiers mods)
{
    // Falls back to the active window when nothing has the focus, such as a window with no
    // focusable child.
    QWidget *w = QApplication::focusWidget();
    if (!w)
        w = QApplication::activeWindow();
    // ASSERT_NE only returns from this void function; the calling test goes on.
    ASSERT_NE(w, nullptr) << "no widget has the focus";
    QTest::keyClick(w, Qt::Key(k), mods);
    // Settling lets the key's effects land before the caller checks them.
    settle();
}

void type(const QString &text)
{
    for (const QChar ch : text) {
        // Each key goes where the focus is by then, as a keyboard's would: a key can open an
        // editor that takes the next ones.
        QWidget *w = QApplication::focusWidget();
        ASSERT_NE(w, nullptr) << "no widget has the focus";
        // ASCII goes through keyClicks, which derives the key code from the character. Other
        // characters get a key event with key 0 carrying only the text. Unlike key(), nothing is
        // settled afterwards.
        if (ch.unicode() < 128) {
            QTest::keyClicks(w, QString(ch));
        } else {
            // What an input method delivers: a key event that only carries the text.
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(w, &press);
            QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(w, &release);
        }
    }
}

namespace {

// The onModal watchers still waiting for their dialog.
QList<QTimer *> &pendingModals()
{
    // A function-local static, so it lives for the whole test process, across tests.
    static QList<QTimer *> timers;
    return timers;
}

}

void onModal(std::function<void(QWidget *)> fn, int milliseconds)
{
    // The modal that is already open when this is called is excluded, so the watcher waits for a
    // new one, for example one opened from inside another dialog's script. If none is open, before
    // is null and any modal dialog matches.
    QWidget *before = QApplication::activeModalWidget();
    onModalWhere([before](QWidget *m) { return m != before; }, std::move(fn), milliseconds);
}

void onModal(const QString &objectName, std::function<void(QWidget *)> fn, int milliseconds)
{
    onModalWhere([objectName](QWidget *m) { return m->objectName() == objectName; }, std::move(fn), milliseconds);
}

void onModalWhere(std::function<bool(QWidget *)> wanted, std::function<void(QWidget *)> fn, int milliseconds)
{
    // The timer has no parent and is deleted with deleteLater. The elapsed clock is shared so that
    // every copy of the lambda sees one start time. The milliseconds value is used twice: as the
    // limit for the dialog to appear, and as the grace period after fn returns.
    auto *timer = new QTimer;
    timer->setInterval(10);
    pendingModals().append(timer);
    auto waited = std::make_shared<QElapsedTimer>();
    waited->start();
    QObject::connect(timer, &QTimer::timeout, [timer, wanted, fn, waited, milliseconds] {
        QWidget *m = QApplication::activeModalWidget();
        // Until the limit passes, a missing or unwanted modal just means polling again on the next
        // tick.
        if (!m || !wanted(m)) {
            if (waited->elapsed() > milliseconds) {
                pendingModals().removeOne(timer);
                timer->stop();
                timer->deleteLater();
                ADD_FAILURE() << "no dialog opened within " << milliseconds << " ms";
            }
            return;
        }
        // The timer stops before fn runs, because fn's keys process events and would otherwise
        // make this timer fire again and run fn a second time.
        pendingModals().removeOne(timer);
        timer->stop();
        timer->deleteLater();
        activate(m);
        // Catching here keeps an exception such as ui::Missing from unwinding through Qt's event
        // loop; it is recorded as a failure instead.
        try {
            fn(m);
        } catch (const std::exception &e) {
            ADD_FAILURE() << "while driving " << m->objectName().toStdString() << ": " << e.what();
        }
        // A dialog the script left open would keep exec() waiting for ever.
        QPointer<QWidget> dialog(m);
        // The QPointer becomes null if the dialog is deleted. The dialog is only failed and closed
        // if it is still the active modal milliseconds after fn returned. Rejecting it makes
        // exec() return.
        QTimer::singleShot(milliseconds, [dialog] {
            if (dialog && dialog->isVisible() && QApplication::activeModalWidget() == dialog) {
                ADD_FAILURE() << "dialog " << dialog->objectName().toStdString() << " stayed open";
                if (auto *d = qobject_cast<QDialog *>(dialog.data()))
                    d->reject();
                else
                    dialog->close();
            }
        });
    });
    timer->start();
}

void endPendingModals()
{
    // as_const stops the list from detaching while it is iterated. After the loop the list is
    // cleared, so the next test starts with no watchers.
    for (QTimer *timer : std::as_const(pendingModals())) {
        ADD_FAILURE() << "a dialog the test waited for never opened";
        timer->stop();
        timer->deleteLater();
    }
    pendingModals().clear();
}

NoDialog::NoDialog(const QString &objectName) : m_timer(new QTimer)
{
    // Polls every 10 ms for as long as the object lives; the destructor deletes the parentless
    // timer, which stops it.
    m_timer->setInterval(10);
    QObject::connect(m_timer, &QTimer::timeout, [objectName] {
        QWidget *m = QApplication::activeModalWidget();
        // Only a modal of exactly that objectName counts. Rejecting or closing it lets the code
        // that called exec() carry on instead of hanging.
        if (!m || m->objectName() != objectName)
            return;
        ADD_FAILURE() << "dialog " << objectName.toStdString() << " opened";
        if (auto *d = qobject_cast<QDialog *>(m))
            d->reject();
        else
            m->close();
    });
    m_timer->start();
}

NoDialog::~NoDialog()
{
    delete m_timer;
}

bool waitUntil(const std::function<bool()> &condition, int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    // The condition is checked before any waiting, so one that already holds returns true without
    // processing events. Each round processes events for up to 20 ms, then sleeps 1 ms, which lets
    // queued results from worker threads arrive.
    while (!condition()) {
        if (timer.elapsed() > milliseconds)
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(1);
    }
    return true;
}

void settle()
{
    // Three rounds, so that events posted while an earlier round was handled, such as deferred
    // focus changes, are delivered too; processEvents itself does not wait.
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

}
