#pragma once

#include "AppSettings.h"
#include "Database.h"

#include <QString>
#include <QVariant>

// The data folder with its settings and its database: created first, lives to the end.
class DataModule
{
public:
    explicit DataModule(const QString &dataDir);

    QString dataDir() const { return m_dataDir; }
    QString iniPath() const;
    QString databasePath() const;
    QString filePath(const QString &name) const;

    const AppSettings &settings() const { return m_settings; }
    Database &db() { return m_db; }
    const Database &db() const { return m_db; }

    bool databaseExists() const;

private:
    QString m_dataDir;
    AppSettings m_settings;
    Database m_db;
};

// One value by key: `select <resultColumn> from <table> where <keyColumn> = value`. Table and
// column names are the program's own; the value is bound. Null when no row matches.
QVariant LookupId(const Database &db, const QString &value, const QString &table, const QString &resultColumn,
                  const QString &keyColumn);
