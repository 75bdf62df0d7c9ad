#pragma once

#include <QString>

// Who is logged in: set once by the login, read for the rest of the run.
struct Session
{
    QString CurUserName;    // recorded as the operator everywhere one is recorded
    int CurGroupId = 0;     // passed to every rights check
    int CurUserId = 0;
};
