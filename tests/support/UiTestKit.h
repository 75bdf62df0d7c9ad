#pragma once

#include "ScriptedPrompter.h"
#include "TestDatabase.h"
#include "common/UiContext.h"
#include "data/AppSettings.h"
#include "security/Session.h"

#include <QApplication>
#include <QWidget>
#include <functional>
#include <stdexcept>
#include <gtest/gtest.h>

class KeyboardFilter;
class QTimer;

// What a UI test stands on: a fresh database, settings, a logged-in session, the scripted
// prompter and the program's keyboard filter.
class UiFixture
{
public:
    UiFixture();
    ~UiFixture();

    TestDatabase t;
    AppSettings settings;
    Session session;
    ScriptedPrompter prompter;
    UiContext ctx;
    KeyboardFilter *keys;

    // The file the receipt printer writes to (every port points into the test's folder, so no
    // test can print to a real device), and what it holds.
    QString printerFile() const { return settings.lpt1; }
    QByteArray printed() const;

    // Logs in as the system administrator (all rights).
    void loginAsAdmin();
    // A group holding the given rights and a user of it, logged in.
    void loginWithRights(const QStringList &rights, const QString &userName = QStringLiteral("收银员"));
};

namespace ui {

// Thrown by find() when a widget is missing: the test fails there instead of crashing later on a
// null pointer (GoogleTest reports an exception in a test body as a failure).
struct Missing : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

// The descendant with that objectName; fails the test when there is none.
template <class T = QWidget>
T *find(const QObject *root, const QString &name)
{
    T *w = root ? root->findChild<T *>(name) : nullptr;
    if (!w) {
        ADD_FAILURE() << "no widget named " << name.toStdString();
        throw Missing("no widget named " + name.toStdString());
    }
    return w;
}

// Shows a window and makes it the active one, so that keys reach its focus.
void activate(QWidget *window);
QWidget *focused();
// A key to whatever has the focus, as the keyboard would send it.
void key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier);
// Text typed key by key, each to whatever has the focus by then.
void type(const QString &text);
// Runs `fn` on the next modal dialog once it is open (for code that calls exec()). The test
// fails when no dialog opens within the time, or when the dialog is still open that long after
// `fn` returned (it is then closed, so the test ends instead of hanging).
void onModal(std::function<void(QWidget *)> fn, int milliseconds = 10000);
// The same for the modal dialog of that objectName, for dialogs that open one after another
// from one key (the first one's watcher would otherwise take the one beneath it back).
void onModal(const QString &objectName, std::function<void(QWidget *)> fn, int milliseconds = 10000);
void onModalWhere(std::function<bool(QWidget *)> wanted, std::function<void(QWidget *)> fn, int milliseconds = 10000);
// Stops every onModal still waiting; each one that never saw its dialog fails the test.
void endPendingModals();
// While it lives, a dialog of that name that opens fails the test and is closed at once: for a
// step that must not open it (a test waiting on such a dialog would otherwise hang).
class NoDialog
{
public:
    explicit NoDialog(const QString &objectName);
    ~NoDialog();
    NoDialog(const NoDialog &) = delete;
    NoDialog &operator=(const NoDialog &) = delete;

private:
    QTimer *m_timer;
};
void settle();
// Processes events until the condition holds; false when it did not within the time.
bool waitUntil(const std::function<bool()> &condition, int milliseconds = 10000);

}
