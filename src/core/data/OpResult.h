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
    // What a list says after deleting a record: "<kind>编码为【<code>】删除成功！" or "…删除失败".
    static OpResult deletion(const QString &kind, const QString &code, bool ok)
    {
        return {ok, kind + QStringLiteral("编码为【") + code + (ok ? QStringLiteral("】删除成功！") : QStringLiteral("】删除失败"))};
    }
    explicit operator bool() const { return ok; }
};
