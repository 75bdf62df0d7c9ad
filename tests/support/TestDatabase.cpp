#include "TestDatabase.h"

#include "data/Query.h"
#include "security/FirstStart.h"

#include <QDir>
#include <QFile>
#include <QSqlRecord>
#include <gtest/gtest.h>

namespace {

QString templatePath()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString p = QDir(dir.path()).filePath(QStringLiteral("VIP.mdb"));
        Database db;
        QString error;
        if (!FirstStart::createDatabase(db, p, TestAdminPassword, &error))
            qFatal("cannot create the template database: %s", qPrintable(error));
        db.close();
        return p;
    }();
    return path;
}

}

TestDatabase::TestDatabase()
{
    const QString target = databasePath();
    if (!QFile::copy(templatePath(), target))
        qFatal("cannot copy the template database");
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
    QString error;
    if (!m_db.open(target, &error))
        qFatal("cannot open the test database: %s", qPrintable(error));
}

TestDatabase::~TestDatabase()
{
    m_db.close();
}

QString TestDatabase::path(const QString &name) const
{
    return QDir(m_dir.path()).filePath(name);
}

QVariant TestDatabase::scalar(const QString &sql)
{
    Query q(m_db, sql);
    const bool row = q.execFirst();
    EXPECT_FALSE(q.failed()) << qPrintable(sql) << ": " << qPrintable(q.error());
    return row ? q.value(0) : QVariant();
}

void TestDatabase::exec(const QString &sql)
{
    Query q(m_db, sql);
    EXPECT_TRUE(q.exec()) << qPrintable(sql) << ": " << qPrintable(q.error());
}

QString TestDatabase::contents(const QStringList &tables)
{
    QStringList out;
    for (const QString &table : tables) {
        Query q(m_db, QStringLiteral("select * from %1 order by rowid").arg(table));
        EXPECT_TRUE(q.exec()) << qPrintable(table) << ": " << qPrintable(q.error());
        out << table + u':';
        while (q.next()) {
            QStringList row;
            for (int c = 0; c < q.raw().record().count(); ++c)
                row << (q.value(c).isNull() ? QStringLiteral("NULL") : q.value(c).toString());
            out << row.join(u'|');
        }
    }
    return out.join(u'\n');
}

int TestDatabase::count(const QString &table, const QString &where)
{
    return scalar(QStringLiteral("select count(*) from ") + table
                  + (where.isEmpty() ? QString() : QStringLiteral(" where ") + where))
        .toInt();
}
