#pragma once

#include "Session.h"

#include <QString>

class Database;

// The rules of the login dialog without the dialog: the user lookup when the password box is
// entered, the check at "确    定", and the one counter of failed attempts that ends the program
// (> 2 at a lookup, > 3 at a confirmation).
class LoginProcess
{
public:
    explicit LoginProcess(Database &db);

    enum class Outcome { Continue, Accepted, Terminate };
    enum class Focus { None, UserNo, Password };
    struct Step
    {
        Outcome outcome = Outcome::Continue;
        QString message;          // shown before anything else happens; empty for none
        Focus focus = Focus::None;
    };

    // The password box got the focus: look the user number up (trimmed).
    Step lookup(const QString &userNoText);
    // "确    定" was pressed.
    Step confirm(const QString &userNoText, const QString &password);

    int failures() const { return m_failures; }
    // The user found by the last lookup; valid after an Accepted step.
    const Session &session() const { return m_session; }

private:
    Database &m_db;
    int m_failures = 0;
    Session m_session;
    QString m_storedHash;
    QString m_foundUserNo;    // the trimmed number of the last successful lookup
    bool m_found = false;
};
