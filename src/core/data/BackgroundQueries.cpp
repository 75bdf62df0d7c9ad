/*
 * Runs database jobs one at a time on a single worker thread that has its own read-only
 * connection, and posts each result back to the thread of the owning object. submit and cancel
 * work under the mutex: they raise the channel's generation number, drop the channel's waiting
 * tasks and set the cancel flag if that channel's job is running. The worker checks the generation
 * before it posts a result, and the posted lambda checks it again on the owner's thread, so a
 * replaced job never reports. The destructor stops the loop, interrupts the running job and joins
 * the thread.
 */
#include "BackgroundQueries.h"

#include "Database.h"

#include <QHash>
#include <QPointer>
#include <QThread>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <sqlite3.h>

// Held by shared_ptr so that a posted result can tell through its weak_ptr whether this state
// still exists. path, owner and thread are set before the thread starts. Every other field except
// the atomic flag is touched only under mutex.
struct BackgroundQueries::Private
{
    // One submitted job, with the generation its channel had at submit time. It is stale as soon
    // as the channel's current generation moves past that number.
    struct Task
    {
        QPointer<QObject> receiver;
        QString channel;
        quint64 generation = 0;
        Job job;
        Done done;
    };

    QString path;
    QObject *owner = nullptr;
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable idle;
    std::deque<Task> queue;
    // The latest generation of each channel. A channel never submitted reads 0 from value(), and
    // its first submit makes it 1.
    QHash<QString, quint64> generations;
    QString runningChannel;
    bool running = false;
    // Set to stop the running job: the connection's progress handler turns it into an
    // interruption of whatever statement runs, even one that starts after it was set.
    std::atomic<bool> cancelRunning{false};
    bool stopping = false;
    QThread *thread = nullptr;

    // True while no submit or cancel on the channel has come since this generation was handed out.
    bool current(const QString &channel, quint64 generation)
    {
        std::lock_guard lock(mutex);
        return generations.value(channel) == generation;
    }

    void work(const std::weak_ptr<Private> &self)
    {
        Database db;
        QString openError;
        const bool opened = db.openReadOnly(path, &openError);
        // If the open failed, the worker still takes each job and answers it with the open error,
        // so no caller waits forever. SQLite calls the handler about every 1000 virtual-machine
        // steps, and a nonzero return aborts the statement. Setting cancelRunning therefore stops
        // a job without another thread touching the connection.
        if (opened)
            sqlite3_progress_handler(
                db.handle(), 1000, [](void *flag) { return static_cast<std::atomic<bool> *>(flag)->load() ? 1 : 0; },
                &cancelRunning);
        for (;;) {
            Task task;
            {
                std::unique_lock lock(mutex);
                // stopping is tested first, so a non-empty queue cannot keep the loop going after
                // the destructor asks it to end.
                wake.wait(lock, [&] { return stopping || !queue.empty(); });
                if (stopping)
                    break;
                task = std::move(queue.front());
                queue.pop_front();
                running = true;
                runningChannel = task.channel;
                // The flag is reset for each task under the lock, so a cancel aimed at the
                // previous job cannot stop this one.
                cancelRunning = false;
            }
            QString error;
            RecordSet rows;
            if (opened)
                rows = task.job(db, &error);
            else
                error = openError;
            // The result goes to the owner's thread (the owner outlives this thread), where the
            // receiver is checked: only that thread may ask whether it still exists. It is posted
            // before the worker counts as idle, so that whoever waits for that finds it.
            if (current(task.channel, task.generation))
                QMetaObject::invokeMethod(
                    owner,
                    [self, task, rows, error] {
                        const std::shared_ptr<Private> p = self.lock();
                        // Checked again here because a submit or cancel can arrive after the post
                        // but before this lambda runs.
                        if (p && task.receiver && p->current(task.channel, task.generation))
                            task.done(rows, error);
                    },
                    Qt::QueuedConnection);
            {
                std::lock_guard lock(mutex);
                running = false;
                runningChannel.clear();
            }
            idle.notify_all();
        }
        db.close();
    }
};

BackgroundQueries::BackgroundQueries(const QString &databasePath, QObject *parent)
    : QObject(parent), d(std::make_shared<Private>())
{
    d->path = databasePath;
    d->owner = this;
    // The thread holds a raw pointer for work(). The destructor joins the thread before d can be
    // released, so that pointer stays valid for the thread's whole life.
    d->thread = QThread::create([p = d.get(), self = std::weak_ptr<Private>(d)] { p->work(self); });
    d->thread->start();
}

BackgroundQueries::~BackgroundQueries()
{
    {
        std::lock_guard lock(d->mutex);
        d->stopping = true;
        // Waiting jobs are dropped unrun, and a running one is interrupted, so that the wait below
        // returns soon.
        d->queue.clear();
        if (d->running)
            d->cancelRunning = true;
    }
    d->wake.notify_all();
    d->thread->wait();
    delete d->thread;
}

void BackgroundQueries::submit(QObject *receiver, const QString &channel, Job job, Done done)
{
    {
        std::lock_guard lock(d->mutex);
        // Example: the third submit on a channel gets generation 3. Tasks carrying 1 or 2 then
        // fail current(), even one whose statement already finished.
        const quint64 generation = ++d->generations[channel];
        std::erase_if(d->queue, [&](const Private::Task &t) { return t.channel == channel; });
        if (d->running && d->runningChannel == channel)
            d->cancelRunning = true;
        d->queue.push_back({receiver, channel, generation, std::move(job), std::move(done)});
    }
    d->wake.notify_all();
}

void BackgroundQueries::cancel(const QString &channel)
{
    std::lock_guard lock(d->mutex);
    // Raising the generation with nothing queued also silences a result that is already posted but
    // not yet delivered.
    ++d->generations[channel];
    std::erase_if(d->queue, [&](const Private::Task &t) { return t.channel == channel; });
    if (d->running && d->runningChannel == channel)
        d->cancelRunning = true;
}

void BackgroundQueries::waitIdle()
{
    std::unique_lock lock(d->mutex);
    // Only the worker notifies idle, once after each task. A task that has been popped but is not
    // finished still counts, because running stays true until then.
    d->idle.wait(lock, [&] { return d->queue.empty() && !d->running; });
}
