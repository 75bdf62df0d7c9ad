#pragma once

#include "DataChanges.h"
#include "Prompter.h"
#include "data/AppSettings.h"
#include "data/BackgroundQueries.h"
#include "data/Database.h"
#include "security/Session.h"

#include <QDateTime>
#include <QDir>
#include <QString>
#include <functional>
#include <memory>

class ReportOutput;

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
    // A missing printer device has been told this run (see printSavedReceipt).
    bool printerMissingTold = false;

    // Where printed and previewed reports go; none: the printer and Qt's preview.
    ReportOutput *reportOutput = nullptr;

    // The reader beside the connection for long totals and lists; started on first use.
    std::shared_ptr<BackgroundQueries> worker = {};
    // The time a sale is taken and printed at.
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };

    QString dataFile(const QString &name) const { return QDir(dataDir).filePath(name); }
    QString iniPath() const { return dataFile(QStringLiteral("Default.ini")); }
    BackgroundQueries *background()
    {
        if (!worker)
            worker = std::make_shared<BackgroundQueries>(db.path());
        return worker.get();
    }
};
