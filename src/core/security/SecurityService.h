#pragma once

#include "data/OpResult.h"
#include "data/RecordSet.h"
#include "data/RecordStore.h"

#include <QVector>

class Database;

// Users, groups and the rights of groups.
class SecurityService
{
public:
    explicit SecurityService(Database &db);

    // True when the group holds the right (exact right name).
    bool HasRight(int groupId, const QString &right) const;

    // Users whose group exists: USERID, USERNO, USERNAME, OPTID, ZNAME. Never the password.
    RecordSet users() const;
    RecordSet groups() const;   // ZID, ZNO, ZNAME

    // The user that can never be deleted: exactly "administrator".
    static bool isSystemUser(const QString &userNo) { return userNo == u"administrator"; }
    // Deletes the user with that id without asking; the system user is refused.
    OpResult deleteUser(const QVariant &userId, const QString &userNo);
    // Refused while a user belongs to the group; the group's rights rows stay.
    OpResult deleteGroup(int groupId, const QString &groupCode);

    // Which of the sixty rights (in list order) the group holds; false when the query fails.
    bool groupRights(int groupId, QVector<bool> &held, QString *error) const;

    struct RightsChange
    {
        int inserted = 0;
        int deleted = 0;
    };
    // Inserts the rights newly checked and deletes those unchecked; leaves the others alone. All
    // or nothing.
    OpResult saveRights(int groupId, const QVector<bool> &checked, RightsChange *change = nullptr);

    RecordStore userStore() const;    // S00202 keyed by USERNO
    RecordStore groupStore() const;   // S00201 keyed by ZNO

    // Stores a user. A new user always gets a password hash (of the empty text when none was
    // typed); an existing one keeps its password unless a new one was typed.
    bool saveUser(Record &user, const QString &typedPassword, QString *error);

private:
    Database &m_db;
};
