/*
 * Creates the database file and fills it with its first content inside Database::create's
 * callback. Returning false from any step reports the statement's error through err.
 */
#include "FirstStart.h"

#include "PasswordHash.h"
#include "Rights.h"
#include "data/Database.h"
#include "data/Query.h"

namespace {

// Runs one statement and copies its error into error when one is given. Every insert below stops
// the callback at its first failure.
bool run(Query &q, QString *error)
{
    if (q.exec())
        return true;
    if (error)
        *error = q.error();
    return false;
}

}

namespace FirstStart {

bool createDatabase(Database &db, const QString &path, const QString &adminPassword, QString *error)
{
    // The password is hashed before create is called, so a hashing failure returns before any
    // database call.
    const QString hash = PasswordHash::hash(adminPassword);
    if (hash.isEmpty()) {
        if (error)
            *error = QStringLiteral("无法保存密码");
        return false;
    }
    return db.create(
        path,
        [&](Database &d, QString *err) {
            // The group goes first because its generated id is the OPTID of the administrator and
            // the ZID of every right row.
            Query group(d, QStringLiteral("insert into S00201(ZNO,ZNAME) values('01','系统管理员组')"));
            if (!run(group, err))
                return false;
            const qlonglong groupId = group.lastInsertId().toLongLong();
            Query user(d, QStringLiteral("insert into S00202(USERNO,USERNAME,PWD,OPTID) values(:A,:B,:C,:D)"));
            user.bind(QStringLiteral(":A"), QStringLiteral("administrator"))
                .bind(QStringLiteral(":B"), QStringLiteral("系统管理员"))
                .bind(QStringLiteral(":C"), hash)
                .bind(QStringLiteral(":D"), groupId);
            if (!run(user, err))
                return false;
            const QStringList &rights = Rights::all();
            // The group gets one row for each entry of Rights::all, with SNO set to the entry's
            // position in that list.
            for (int i = 0; i < rights.size(); ++i) {
                Query r(d, QStringLiteral("insert into S00204(ZID,GN,SNO) values(:A,:B,:C)"));
                r.bind(QStringLiteral(":A"), groupId).bind(QStringLiteral(":B"), rights[i]).bind(QStringLiteral(":C"), i);
                if (!run(r, err))
                    return false;
            }
            Query dept(d, QStringLiteral("insert into B03(DPTNO,DPTNAME) values('01','服务类')"));
            Query grade(d, QStringLiteral("insert into B01(DJNO,DJNAME,FWZK,SPZK) values('01','普通会员',1,1)"));
            Query scheme(d, QStringLiteral("insert into B02(YHNO,YHNAME,YHZL,CKBL) values('01','普通','存款优惠',1)"));
            // && stops at the first failing insert, and its error is the one reported.
            return run(dept, err) && run(grade, err) && run(scheme, err);
        },
        error);
}

}
