#pragma once

#include "DataChanges.h"
#include "Prompter.h"
#include "data/AppSettings.h"
#include "data/Database.h"
#include "security/Session.h"

#include <QDir>
#include <QString>

// What every screen needs, handed down from main: the connection, the settings as read at
// start, the data folder, the login, the prompter, and the notices of changed data.
struct UiContext
{
    Database &db;
    const AppSettings &settings;
    QString dataDir;
    Session &session;
    Prompter &prompter;
    DataChanges changes{};

    QString dataFile(const QString &name) const { return QDir(dataDir).filePath(name); }
    QString iniPath() const { return dataFile(QStringLiteral("Default.ini")); }
};
