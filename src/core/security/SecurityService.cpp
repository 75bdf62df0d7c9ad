/*
 * Reads and changes users, groups and the rights table S00204 for the rights and user dialogs.
 * Rights are stored as rows of group id and right name. groupRights turns them into flags in the
 * order of Rights::all, and saveRights writes those flags back as the inserts and deletes needed
 * inside one transaction. User and group records are saved and deleted through RecordStore, keyed
 * by USERNO and ZNO.
 */
#include "SecurityService.h"

#include "PasswordHash.h"
#include "Rights.h"
#include "data/Database.h"
#include "data/Query.h"
#include "data/Transaction.h"

SecurityService::SecurityService(Database &db) : m_db(db) {}

bool SecurityService::HasRight(int groupId, const QString &right) const
{
    Query q(m_db, QStringLiteral("select 1 from s00204 where zid=:A and gn=:B"));
    q.bind(QStringLiteral(":A"), groupId).bind(QStringLiteral(":B"), right);
    // A right is held when any row pairs the group with that name.
    return q.execFirst();
}

RecordSet SecurityService::users() const
{
    // The inner join leaves out users whose OPTID matches no group.
    Query q(m_db, QStringLiteral("select a.userid,a.userno,a.username,a.optid,b.zname from s00202 a,s00201 b"
                                 " where a.optid=b.zid order by a.userid"));
    return q.fetch();
}

RecordSet SecurityService::groups() const
{
    Query q(m_db, QStringLiteral("select zid,zno,zname from s00201 order by zid"));
    return q.fetch();
}

OpResult SecurityService::deleteUser(const QVariant &userId, const QString &userNo)
{
    // Users for which isSystemUser holds are refused before the store is asked to delete.
    if (isSystemUser(userNo))
        return OpResult::refusal(QStringLiteral("该系统用户，不允许删除"));
    return userStore().deleteRecord(userId, userNo, QStringLiteral("系统用户"));
}

OpResult SecurityService::deleteGroup(int groupId, const QString &groupCode)
{
    // Passes a check statement bound to the group id along with the failure to report when it
    // finds a row, so a group still set as some user's OPTID is not deleted.
    return groupStore().deleteRecord(groupId, groupCode, QStringLiteral("系统用户组"),
                                     {{QStringLiteral("select 1 from s00202 where optid=:A"), groupId,
                                       OpResult::failure(QStringLiteral("该用户组正在被使用，删除失败"))}});
}

bool SecurityService::groupRights(int groupId, QVector<bool> &held, QString *error) const
{
    // held is reset to all false before the query, so it is fully sized even when the query fails.
    held = QVector<bool>(Rights::all().size(), false);
    Query q(m_db, QStringLiteral("select gn from s00204 where zid=:A"));
    q.bind(QStringLiteral(":A"), groupId);
    if (!q.exec()) {
        if (error)
            *error = q.error();
        return false;
    }
    while (q.next()) {
        // Stored names are trimmed and compared case-insensitively; names outside Rights::all set
        // nothing.
        const QString gn = q.value(0).toString().trimmed();
        for (int i = 0; i < Rights::all().size(); ++i)
            if (Rights::all()[i].compare(gn, Qt::CaseInsensitive) == 0)
                held[i] = true;
    }
    return true;
}

OpResult SecurityService::saveRights(int groupId, const QVector<bool> &checked, RightsChange *change)
{
    RightsChange done;
    Transaction tx(m_db);
    if (!tx.isActive())
        return OpResult::failure(Sql::reason(tx.error()));
    const QStringList &names = Rights::all();
    // Only the first min(list size, checked size) rights are compared; rows for later rights are
    // left as they are.
    for (int i = 0; i < names.size() && i < checked.size(); ++i) {
        Query exists(m_db, QStringLiteral("select 1 from S00204 where ZID=:A and GN=:C"));
        exists.bind(QStringLiteral(":A"), groupId).bind(QStringLiteral(":C"), names[i]);
        const bool present = exists.execFirst();
        // Any failure returns without reaching commit, and change stays unwritten.
        if (exists.failed())
            return OpResult::failure(Sql::reason(exists.error()));
        // Only differences are written: a checked right that is already present, or an unchecked
        // one that is absent, causes no statement.
        if (checked[i] && !present) {
            Query ins(m_db, QStringLiteral("insert into [S00204]([ZID],[GN],[SNO])VALUES(:A,:B,:C)"));
            ins.bind(QStringLiteral(":A"), groupId).bind(QStringLiteral(":B"), names[i]).bind(QStringLiteral(":C"), i);
            if (!ins.exec())
                return OpResult::failure(Sql::reason(ins.error()));
            ++done.inserted;
        } else if (!checked[i] && present) {
            Query del(m_db, QStringLiteral("delete from S00204 where ZID=:A and GN=:B"));
            del.bind(QStringLiteral(":A"), groupId).bind(QStringLiteral(":B"), names[i]);
            if (!del.exec())
                return OpResult::failure(Sql::reason(del.error()));
            ++done.deleted;
        }
    }
    if (!tx.commit())
        return OpResult::failure(Sql::reason(tx.error()));
    // change is filled only after a successful commit, with the counts of inserted and deleted
    // rows.
    if (change)
        *change = done;
    return OpResult::success();
}

RecordStore SecurityService::userStore() const
{
    return RecordStore(m_db, QStringLiteral("S00202"), QStringLiteral("USERNO"));
}

RecordStore SecurityService::groupStore() const
{
    return RecordStore(m_db, QStringLiteral("S00201"), QStringLiteral("ZNO"));
}

bool SecurityService::saveUser(Record &user, const QString &typedPassword, QString *error)
{
    // A new user's password is always hashed, even an empty one. For an existing user, an empty
    // box means the password stays unchanged.
    if (user.isNew() || !typedPassword.isEmpty()) {
        const QString h = PasswordHash::hash(typedPassword);
        if (h.isEmpty()) {
            if (error)
                *error = QStringLiteral("无法保存密码");
            return false;
        }
        user.setValue(QStringLiteral("PWD"), h);
    } else {
        // Never write back what was read: the stored hash stays as it is.
        Record copy;
        // The copy keeps the record id and every column except PWD.
        copy.id = user.id;
        for (const QString &c : user.columns())
            if (c != u"PWD")
                copy.setValue(c, user.value(c));
        return userStore().save(copy, error);
    }
    return userStore().save(user, error);
}
