#pragma once

#include "RecordSet.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class Database;

// Statements that may take longer than a blink (totals over a year, exports, backups) run here,
// on a thread of their own with its own read-only connection to the file: the screen stays
// live, and WAL lets the reader work beside the writer. Jobs run one at a time in the order
// given. A job submitted on a channel replaces the older job of that channel: a waiting one is
// dropped, a running one is interrupted, and neither reports.
class BackgroundQueries : public QObject
{
    Q_OBJECT
public:
    explicit BackgroundQueries(const QString &databasePath, QObject *parent = nullptr);
    ~BackgroundQueries() override;

    using Job = std::function<RecordSet(Database &db, QString *error)>;
    using Done = std::function<void(const RecordSet &rows, const QString &error)>;

    // Runs `job` on the worker; `done` then runs on the receiver's thread, unless the receiver
    // is gone or a newer job of the channel replaced this one.
    void submit(QObject *receiver, const QString &channel, Job job, Done done);
    // Drops the channel's waiting job and interrupts its running one.
    void cancel(const QString &channel);
    // Waits until nothing is waiting or running (for the end of the program and for tests).
    void waitIdle();

private:
    struct Private;
    std::shared_ptr<Private> d;
};
