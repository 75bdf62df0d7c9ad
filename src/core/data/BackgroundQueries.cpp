#include "BackgroundQueries.h"

#include "Database.h"

#include <QHash>
#include <QPointer>
#include <QThread>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <sqlite3.h>

struct BackgroundQueries::Private
{
    struct Task
    {
        QPointer<QObject> receiver;
        QString channel;
        quint64 generation = 0;
        Job job;
        Done done;
    };

    QString path;
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable idle;
    std::deque<Task> queue;
    QHash<QString, quint64> generations;
    QString runningChannel;
    bool running = false;
    bool stopping = false;
    sqlite3 *handle = nullptr;   // the worker's connection, while it is open
    QThread *thread = nullptr;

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
        {
            std::lock_guard lock(mutex);
            handle = opened ? db.handle() : nullptr;
        }
        for (;;) {
            Task task;
            {
                std::unique_lock lock(mutex);
                wake.wait(lock, [&] { return stopping || !queue.empty(); });
                if (stopping)
                    break;
                task = std::move(queue.front());
                queue.pop_front();
                running = true;
                runningChannel = task.channel;
            }
            QString error;
            RecordSet rows;
            if (opened)
                rows = task.job(db, &error);
            else
                error = openError;
            {
                std::lock_guard lock(mutex);
                running = false;
                runningChannel.clear();
            }
            idle.notify_all();
            if (!current(task.channel, task.generation) || !task.receiver)
                continue;
            // The result may arrive after the worker is gone; it then reports nothing.
            QMetaObject::invokeMethod(
                task.receiver.data(),
                [self, task, rows, error] {
                    const std::shared_ptr<Private> p = self.lock();
                    if (p && p->current(task.channel, task.generation))
                        task.done(rows, error);
                },
                Qt::QueuedConnection);
        }
        {
            std::lock_guard lock(mutex);
            handle = nullptr;
        }
        db.close();
    }
};

BackgroundQueries::BackgroundQueries(const QString &databasePath, QObject *parent)
    : QObject(parent), d(std::make_shared<Private>())
{
    d->path = databasePath;
    d->thread = QThread::create([p = d.get(), self = std::weak_ptr<Private>(d)] { p->work(self); });
    d->thread->start();
}

BackgroundQueries::~BackgroundQueries()
{
    {
        std::lock_guard lock(d->mutex);
        d->stopping = true;
        d->queue.clear();
        if (d->handle && d->running)
            sqlite3_interrupt(d->handle);
    }
    d->wake.notify_all();
    d->thread->wait();
    delete d->thread;
}

void BackgroundQueries::submit(QObject *receiver, const QString &channel, Job job, Done done)
{
    {
        std::lock_guard lock(d->mutex);
        const quint64 generation = ++d->generations[channel];
        std::erase_if(d->queue, [&](const Private::Task &t) { return t.channel == channel; });
        if (d->running && d->runningChannel == channel && d->handle)
            sqlite3_interrupt(d->handle);
        d->queue.push_back({receiver, channel, generation, std::move(job), std::move(done)});
    }
    d->wake.notify_all();
}

void BackgroundQueries::cancel(const QString &channel)
{
    std::lock_guard lock(d->mutex);
    ++d->generations[channel];
    std::erase_if(d->queue, [&](const Private::Task &t) { return t.channel == channel; });
    if (d->running && d->runningChannel == channel && d->handle)
        sqlite3_interrupt(d->handle);
}

void BackgroundQueries::waitIdle()
{
    std::unique_lock lock(d->mutex);
    d->idle.wait(lock, [&] { return d->queue.empty() && !d->running; });
}
