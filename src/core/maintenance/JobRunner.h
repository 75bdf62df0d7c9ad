#pragma once

#include "data/OpResult.h"

#include <QObject>
#include <atomic>
#include <functional>
#include <memory>

// Long maintenance work (a copy of the database, a restore, a clearing) on a thread of its own,
// one job at a time, so that the screen stays live. Progress and the result come back on the
// runner's own thread as signals carrying the job's number.
class JobRunner : public QObject
{
    Q_OBJECT
public:
    struct Control
    {
        std::function<void(int percent)> progress;   // safe from the job's thread
        const std::atomic<bool> *cancel = nullptr;   // set when the job should stop
    };
    using Job = std::function<OpResult(const Control &control)>;

    explicit JobRunner(QObject *parent = nullptr);
    // Asks a running job to stop and waits for it.
    ~JobRunner() override;

    // Starts the job and returns its number; 0 when another job is still running (nothing
    // starts then).
    quint64 start(Job job);
    bool busy() const;
    void cancel();
    // Blocks until no job runs; its signals are posted by then and arrive through the event loop.
    void wait();

signals:
    void progressed(quint64 job, int percent);
    void finished(quint64 job, const OpResult &result);

private:
    struct State;
    std::shared_ptr<State> d;
};
