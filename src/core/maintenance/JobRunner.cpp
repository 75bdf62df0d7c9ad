/*
 * Runs one job at a time on a std::thread while the screen's thread goes on. The runner and the
 * thread share State through a shared_ptr: start() marks it running and numbers the job, the
 * thread clears running and wakes wait(), then posts the result as a queued call that emits
 * finished only while the runner still exists; progress takes the same route.
 */
#include "JobRunner.h"

#include <QPointer>
#include <condition_variable>
#include <mutex>
#include <thread>

struct JobRunner::State
{
    std::mutex mutex;
    std::condition_variable idle;
    bool running = false;
    quint64 last = 0;
    std::atomic<bool> cancel{false};
    std::thread thread;
};

JobRunner::JobRunner(QObject *parent) : QObject(parent), d(std::make_shared<State>())
{
    // Registered so that OpResult can be carried by queued signal connections.
    qRegisterMetaType<OpResult>("OpResult");
}

JobRunner::~JobRunner()
{
    cancel();
    wait();
}

quint64 JobRunner::start(Job job)
{
    std::lock_guard lock(d->mutex);
    if (d->running)
        return 0;
    // The previous job's thread has ended its work but may still be joinable; assigning over a
    // joinable std::thread would terminate the program.
    if (d->thread.joinable())
        d->thread.join();
    // Numbers start at 1, which leaves 0 free to mean a refused start.
    const quint64 id = ++d->last;
    d->running = true;
    d->cancel = false;
    QPointer<JobRunner> self(this);
    Control control;
    control.cancel = &d->cancel;
    control.progress = [self, id](int percent) {
        QMetaObject::invokeMethod(
            self.data(), [self, id, percent] { if (self) emit self->progressed(id, percent); }, Qt::QueuedConnection);
    };
    d->thread = std::thread([state = d, self, id, job = std::move(job), control] {
        const OpResult result = job(control);
        // Idle before the result is posted: whoever hears of the end can start the next job.
        {
            std::lock_guard lock(state->mutex);
            state->running = false;
        }
        state->idle.notify_all();
        QMetaObject::invokeMethod(
            self.data(), [self, id, result] { if (self) emit self->finished(id, result); }, Qt::QueuedConnection);
    });
    return id;
}

bool JobRunner::busy() const
{
    std::lock_guard lock(d->mutex);
    return d->running;
}

void JobRunner::cancel()
{
    d->cancel = true;
}

void JobRunner::wait()
{
    std::unique_lock lock(d->mutex);
    d->idle.wait(lock, [&] { return !d->running; });
    // Joined, the job's result is posted by now.
    if (d->thread.joinable())
        d->thread.join();
}
