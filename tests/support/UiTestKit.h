#pragma once

#include "ScriptedPrompter.h"
#include "TestDatabase.h"
#include "common/UiContext.h"
#include "data/AppSettings.h"
#include "security/Session.h"

#include <QApplication>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>

class KeyboardFilter;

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

    // Logs in as the system administrator (all rights).
    void loginAsAdmin();
    // A group holding the given rights and a user of it, logged in.
    void loginWithRights(const QStringList &rights, const QString &userName = QStringLiteral("收银员"));
};

namespace ui {

// The descendant with that objectName; fails the test when there is none.
template <class T = QWidget>
T *find(const QObject *root, const QString &name)
{
    T *w = root->findChild<T *>(name);
    EXPECT_NE(w, nullptr) << "no widget named " << name.toStdString();
    return w;
}

// Shows a window and makes it the active one, so that keys reach its focus.
void activate(QWidget *window);
QWidget *focused();
// A key to whatever has the focus, as the keyboard would send it.
void key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier);
void type(const QString &text);
// Runs `fn` on the next modal dialog once it is open (for code that calls exec()).
void onModal(std::function<void(QWidget *)> fn);
void settle();
// Processes events until the condition holds; false when it did not within the time.
bool waitUntil(const std::function<bool()> &condition, int milliseconds = 10000);

}
