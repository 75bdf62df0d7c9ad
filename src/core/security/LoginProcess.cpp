/*
 * Carries the login dialog's state between calls: lookup stores the found user's session, stored
 * hash and trimmed number, and confirm reuses them. One m_failures counter is shared by both
 * paths. Three failed lookups end the program, and so does a fourth failure counted at confirm (an
 * empty number, an unknown number or a wrong password).
 */
#include "LoginProcess.h"

#include "PasswordHash.h"
#include "data/Database.h"
#include "data/Query.h"

LoginProcess::LoginProcess(Database &db) : m_db(db) {}

LoginProcess::Step LoginProcess::lookup(const QString &userNoText)
{
    const QString userNo = userNoText.trimmed();
    Query q(m_db, QStringLiteral("select userid,username,pwd,optid from S00202 where userno=:A"));
    q.bind(QStringLiteral(":A"), userNo);
    const bool found = q.execFirst();
    // A database error ends the login at once, without counting as a failed attempt.
    if (q.failed())
        return {Outcome::Terminate, Sql::reason(q.error()), Focus::None};
    if (found) {
        m_session.CurGroupId = q.value(3).toInt();
        m_session.CurUserName = q.value(1).toString();
        m_session.CurUserId = q.value(0).toInt();
        m_storedHash = q.value(2).toString();
        m_foundUserNo = userNo;
        m_found = true;
        return {};
    }
    m_found = false;
    ++m_failures;
    // Because the counter is shared, one unknown number followed by two wrong passwords leaves it
    // at 3, so confirm still continues while the next lookup would terminate.
    return {m_failures > 2 ? Outcome::Terminate : Outcome::Continue,
            QStringLiteral("您录入的用户编码不存在！请重新录入。"), Focus::UserNo};
}

LoginProcess::Step LoginProcess::confirm(const QString &userNoText, const QString &password)
{
    const QString userNo = userNoText.trimmed();
    if (userNo.isEmpty()) {
        ++m_failures;
        return {m_failures > 3 ? Outcome::Terminate : Outcome::Continue, QStringLiteral("用户编码不能为空"),
                Focus::UserNo};
    }
    // The password is checked against the user now in the box, never against an earlier lookup.
    if (!m_found || m_foundUserNo != userNo) {
        const Step s = lookup(userNo);
        // lookup has already counted the failure and chosen the message and focus, so its step is
        // returned unchanged.
        if (!m_found)
            return s;
    }
    // A stored value that is not an Argon2 hash never verifies, so such a user cannot log in.
    if (!PasswordHash::verify(m_storedHash, password)) {
        ++m_failures;
        return {m_failures > 3 ? Outcome::Terminate : Outcome::Continue,
                QStringLiteral("您录入的用户密码错误！请重新录入。"), Focus::Password};
    }
    return {Outcome::Accepted, {}, Focus::None};
}
