/*
 * Checks the security service against a fresh test database: rights lookups by group, user
 * deletion, the user list, saving a group's rights as a diff, and storing user passwords as
 * hashes. Each test builds its own TestDatabase and a SecurityService over it, so no state passes
 * between tests. The two helpers give the group ids the tests pass to the service: the group of
 * the user 'administrator', or a newly added group with no rights.
 */
#include "TestDatabase.h"
#include "data/Query.h"
#include "security/PasswordHash.h"
#include "security/Rights.h"
#include "security/SecurityService.h"

#include <gtest/gtest.h>

namespace {

// Reads the optid of the user 'administrator', the group the tests expect to hold rights.
int adminGroup(TestDatabase &t)
{
    return t.scalar(QStringLiteral("select optid from s00202 where userno='administrator'")).toInt();
}

// Inserts a group with the given code in zno and a name built from it, then reads back its zid;
// the group starts with no rows in s00204.
int addGroup(TestDatabase &t, const QString &code)
{
    t.exec(QStringLiteral("insert into s00201(zno,zname) values('%1','组%1')").arg(code));
    return t.scalar(QStringLiteral("select zid from s00201 where zno='%1'").arg(code)).toInt();
}

}

TEST(Security, HasRightAnswersForTheGroupAndExactRightName)
{
    TestDatabase t;
    SecurityService s(t.db());
    const int admin = adminGroup(t);
    const int empty = addGroup(t, QStringLiteral("02"));
    EXPECT_TRUE(s.HasRight(admin, QStringLiteral("会员消费")));
    EXPECT_TRUE(s.HasRight(admin, QStringLiteral("交班统计")));
    EXPECT_FALSE(s.HasRight(admin, QStringLiteral("会员多级查询")));
    // A trailing space makes a different name, so the right name is matched exactly, not trimmed.
    EXPECT_FALSE(s.HasRight(admin, QStringLiteral("会员消费 ")));
    EXPECT_FALSE(s.HasRight(empty, QStringLiteral("会员消费")));
    // 9999 is a group id the test database does not hold; an unknown group gets no right.
    EXPECT_FALSE(s.HasRight(9999, QStringLiteral("会员消费")));
}

TEST(Security, UserDeletion)
{
    TestDatabase t;
    SecurityService s(t.db());
    const int g = adminGroup(t);
    // Adds a second user whose code differs from the existing one only in case, so deletion must
    // tell the two apart.
    t.exec(QStringLiteral("insert into s00202(userno,username,optid) values('Administrator','另一个',%1)").arg(g));

    // collate binary compares case-sensitively, so each lookup finds exactly one of the two users.
    const auto id = [&t](const char *no) {
        return t.scalar(QStringLiteral("select userid from s00202 where userno='%1' collate binary").arg(QString::fromLatin1(no)));
    };
    const OpResult refused = s.deleteUser(id("administrator"), QStringLiteral("administrator"));
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.message, QStringLiteral("该系统用户，不允许删除"));

    // The same letters in another case are an ordinary user and can be deleted.
    const OpResult other = s.deleteUser(id("Administrator"), QStringLiteral("Administrator"));
    EXPECT_TRUE(other.ok);
    EXPECT_EQ(other.message, QStringLiteral("系统用户编码为【Administrator】删除成功！"));
    // Only that user went; the system user is still there.
    EXPECT_EQ(t.count(QStringLiteral("s00202")), 1);
    EXPECT_EQ(t.scalar(QStringLiteral("select userno from s00202")).toString(), QStringLiteral("administrator"));
}

TEST(Security, UserListShowsOnlyUsersWhoseGroupExistsAndNoPasswords)
{
    TestDatabase t;
    SecurityService s(t.db());
    // optid 777 matches no group, so this user must not appear in the list.
    t.exec(QStringLiteral("insert into s00202(userno,username,optid,pwd) values('9','孤儿',777,'x')"));
    const RecordSet users = s.users();
    ASSERT_EQ(users.rowCount(), 1);
    EXPECT_EQ(users.value(0, QStringLiteral("USERNO")).toString(), QStringLiteral("administrator"));
    EXPECT_EQ(users.value(0, QStringLiteral("ZNAME")).toString(), QStringLiteral("系统管理员组"));
    // column() gives -1 for a name the record set lacks, so PWD is not selected at all.
    EXPECT_EQ(users.column(QStringLiteral("PWD")), -1);
}

TEST(Security, SavingRightsChangesOnlyWhatChanged)
{
    TestDatabase t;
    SecurityService s(t.db());
    const int g = addGroup(t, QStringLiteral("02"));

    SecurityService::RightsChange change;
    // One flag per entry of Rights::all(); with no rights held before, all 60 are inserted.
    ASSERT_TRUE(s.saveRights(g, QVector<bool>(60, true), &change).ok);
    EXPECT_EQ(change.inserted, 60);
    EXPECT_EQ(change.deleted, 0);
    // Each stored row carries the right's name in gn and its index in Rights::all() in sno.
    Query rows(t.db(), QStringLiteral("select gn,sno from s00204 where zid=:A order by sno"));
    rows.bind(QStringLiteral(":A"), g);
    ASSERT_TRUE(rows.exec());
    for (int i = 0; i < 60; ++i) {
        ASSERT_TRUE(rows.next());
        EXPECT_EQ(rows.value(0).toString(), Rights::all()[i]);
        EXPECT_EQ(rows.value(1).toInt(), i);
    }

    // Saving the same flags again must neither insert nor delete.
    ASSERT_TRUE(s.saveRights(g, QVector<bool>(60, true), &change).ok);
    EXPECT_EQ(change.inserted + change.deleted, 0);

    QVector<bool> some(60, true);
    // Clearing the first and last flags deletes just those two rows.
    some[0] = some[59] = false;
    ASSERT_TRUE(s.saveRights(g, some, &change).ok);
    EXPECT_EQ(change.inserted, 0);
    EXPECT_EQ(change.deleted, 2);
    QVector<bool> held;
    // groupRights turns the stored rows back into flags, which must equal what was saved.
    ASSERT_TRUE(s.groupRights(g, held, nullptr));
    EXPECT_EQ(held, some);
}

TEST(Security, UsersAreStoredWithPasswordHashes)
{
    TestDatabase t;
    SecurityService s(t.db());
    RecordStore users = s.userStore();
    Record u = users.newRecord();
    // The code has spaces at both ends; it is kept as typed.
    u.setValue(QStringLiteral("USERNO"), QStringLiteral(" 007 "));
    u.setValue(QStringLiteral("USERNAME"), QStringLiteral("收银员"));
    u.setValue(QStringLiteral("OPTID"), adminGroup(t));
    QString error;
    ASSERT_TRUE(s.saveUser(u, QStringLiteral("s3cret"), &error)) << qPrintable(error);

    // Looked up trimmed, stored as typed.
    EXPECT_FALSE(users.findByCode(QStringLiteral("007")).record.has_value());
    auto found = users.findByCode(QStringLiteral(" 007 "));
    ASSERT_TRUE(found.record.has_value());
    // PWD holds a hash that PasswordHash::verify accepts for the typed password.
    const QString hash = found.record->text(QStringLiteral("PWD"));
    EXPECT_TRUE(PasswordHash::verify(hash, QStringLiteral("s3cret")));

    // Editing without typing a password keeps it.
    Record edit = *found.record;
    edit.setValue(QStringLiteral("USERNAME"), QStringLiteral("店长"));
    // A plain value put into PWD is not stored: with an empty password argument the old hash
    // stays.
    edit.setValue(QStringLiteral("PWD"), QStringLiteral("plain"));
    ASSERT_TRUE(s.saveUser(edit, QString(), &error));
    EXPECT_EQ(t.scalar(QStringLiteral("select pwd from s00202 where username='店长'")).toString(), hash);

    // A non-empty password replaces the hash with one for the new text.
    ASSERT_TRUE(s.saveUser(edit, QStringLiteral("new"), &error));
    EXPECT_TRUE(PasswordHash::verify(t.scalar(QStringLiteral("select pwd from s00202 where username='店长'")).toString(),
                                     QStringLiteral("new")));
}
