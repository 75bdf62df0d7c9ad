#pragma once

#include <QString>

// What an operation reports to the screen that called it: whether it worked, and the text the
// operator is shown (empty when nothing is to be shown).
struct OpResult
{
    bool ok = false;
    QString message;
    bool notice = false;   // a refusal shown in the "系统提示" box rather than a plain message

    static OpResult success(const QString &message = {}) { return {true, message}; }
    static OpResult failure(const QString &message) { return {false, message}; }
    static OpResult refusal(const QString &message) { return {false, message, true}; }
    explicit operator bool() const { return ok; }
};
