#pragma once

#include <QString>

// What an operation reports to the screen that called it: whether it worked, and the text the
// operator is shown (empty when nothing is to be shown).
struct OpResult
{
    bool ok = false;
    QString message;

    static OpResult success(const QString &message = {}) { return {true, message}; }
    static OpResult failure(const QString &message) { return {false, message}; }
    explicit operator bool() const { return ok; }
};
