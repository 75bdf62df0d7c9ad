/*
 * Resolves the data folder to an absolute path once, loads the settings file from it at
 * construction, and builds the paths of files inside it. LookupId runs a query for one value on a
 * given connection.
 */
#include "DataModule.h"

#include "Query.h"

#include <QDir>
#include <QFileInfo>

DataModule::DataModule(const QString &dataDir)
    : m_dataDir(QDir(dataDir).absolutePath())
{
    // Read only here, so later edits to the file take effect only when a new DataModule is made.
    m_settings = AppSettings::load(iniPath());
}

QString DataModule::iniPath() const
{
    return filePath(QStringLiteral("Default.ini"));
}

QString DataModule::databasePath() const
{
    return filePath(QStringLiteral("VIP.mdb"));
}

QString DataModule::filePath(const QString &name) const
{
    return QDir(m_dataDir).filePath(name);
}

bool DataModule::databaseExists() const
{
    return QFileInfo::exists(databasePath());
}

QVariant LookupId(const Database &db, const QString &value, const QString &table, const QString &resultColumn,
                  const QString &keyColumn)
{
    Query q(db, QStringLiteral("select %1 as ID from %2 where %3 = :A").arg(resultColumn, table, keyColumn));
    q.bind(QStringLiteral(":A"), value);
    // False covers both a failed statement and no matching row, and both give a null QVariant.
    if (!q.execFirst())
        return {};
    return q.value(0);
}
