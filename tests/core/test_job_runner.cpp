/*
 * Runs JobRunner jobs on real threads and pumps the Qt event loop from the test thread to collect
 * what the runner signals. Gate holds a job inside its body until the test releases it. Heard
 * records the progressed and finished signals in the order they arrive. waitFor spins the event
 * loop until a recorded list reaches a given size. The tests expect a nonzero id for each accepted
 * start, larger ids for later jobs, 0 for a start refused while a job runs, and a cancel flag the
 * running job can poll.
 */
#include "maintenance/JobRunner.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// A gate the test opens when it wants the job to end.
struct Gate
{
    std::mutex m;
    std::condition_variable cv;
    // Read and written only under m; the predicate in pass rechecks it, so a release that comes
    // before pass, or a spurious wakeup, still lets the caller through.
    bool open = false;
    void release()
    {
        {
            std::lock_guard l(m);
            open = true;
        }
        cv.notify_all();
    }
    void pass()
    {
        std::unique_lock l(m);
        cv.wait(l, [&] { return open; });
    }
};

// What the runner said, in order.
struct Heard
{
    explicit Heard(JobRunner &r)
    {
        // The lambdas capture this, so a Heard must outlive every signal the runner can still
        // send; the tests read the vectors only after waitFor has pumped the event loop.
        QObject::connect(&r, &JobRunner::progressed, [this](quint64 job, int p) { progress.push_back({job, p}); });
        QObject::connect(&r, &JobRunner::finished, [this](quint64 job, const OpResult &o) { results.push_back({job, o}); });
    }
    std::vector<std::pair<quint64, int>> progress;
    std::vector<std::pair<quint64, OpResult>> results;
};

template <class C>
bool waitFor(const C &list, size_t count)
{
    QElapsedTimer t;
    t.start();
    // Events are processed in slices of at most 20 ms so the size is checked often; the 10000 ms
    // cap stops a runner that never signals from hanging the test, and the return value tells
    // whether the count was reached.
    while (list.size() < count && t.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return list.size() >= count;
}

}

TEST(JobRunner, OneJobAtATimeWithItsProgressAndResult)
{
    JobRunner runner;
    Heard heard(runner);
    Gate gate;
    const quint64 first = runner.start([&](const JobRunner::Control &c) {
        c.progress(40);
        // The job blocks here after reporting 40, so the runner is still busy when the second
        // start is tried and no result exists yet.
        gate.pass();
        return OpResult::success(QStringLiteral("备份完毕"));
    });
    ASSERT_NE(first, 0u);
    EXPECT_TRUE(runner.busy());
    // A second job while the first runs does not start.
    bool secondRan = false;
    EXPECT_EQ(runner.start([&](const JobRunner::Control &) { secondRan = true; return OpResult::success(); }), 0u);
    ASSERT_TRUE(waitFor(heard.progress, 1));
    EXPECT_EQ(heard.progress[0], std::make_pair(first, 40));
    EXPECT_TRUE(heard.results.empty());
    gate.release();
    ASSERT_TRUE(waitFor(heard.results, 1));
    EXPECT_EQ(heard.results[0].first, first);
    EXPECT_EQ(heard.results[0].second.message, QStringLiteral("备份完毕"));
    EXPECT_FALSE(runner.busy());
    EXPECT_FALSE(secondRan);

    const quint64 next = runner.start([](const JobRunner::Control &) { return OpResult::failure(QStringLiteral("x")); });
    // A later job must get a larger id than the earlier one, even after the earlier job has ended.
    EXPECT_GT(next, first);
    ASSERT_TRUE(waitFor(heard.results, 2));
    EXPECT_EQ(heard.results[1].first, next);
}

TEST(JobRunner, CancelReachesTheRunningJob)
{
    JobRunner runner;
    std::atomic<bool> sawCancel{false};
    runner.start([&](const JobRunner::Control &c) {
        // Spins on the shared flag that runner.cancel() sets; the job only returns once it has
        // seen it.
        while (!c.cancel->load())
            std::this_thread::yield();
        sawCancel = true;
        return OpResult::failure(QStringLiteral("cancelled"));
    });
    runner.cancel();
    // wait() must block until the job has returned, so sawCancel and busy() can be checked without
    // pumping events.
    runner.wait();
    EXPECT_TRUE(sawCancel);
    EXPECT_FALSE(runner.busy());
}
