#include "frame/base/worker_thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <vector>

namespace
{

// The order in which jobs ran, with the number of posts made by the test when each began.
struct Log
{
    std::mutex mutex;
    std::vector<int32_t> order;
    std::vector<int32_t> postsAtStart;
    std::atomic<int32_t> posts{0};
    FCondition ran;
};

class TestJob : public FJob
{
public:
    TestJob(int32_t id, Log& log) : id(id), log(log) {}

    void execute(void* argument) override
    {
        EXPECT_EQ(argument, this);
        ++executed;
        {
            std::lock_guard guard(log.mutex);
            log.order.push_back(id);
            log.postsAtStart.push_back(log.posts);
        }
        started.signal();
        if (gated)
            gate.wait();
        log.ran.signal();
    }
    void release() override { ++released; }
    void cancel() override
    {
        ++cancelled;
        if (opensOnCancel)
            gate.signal();
    }

    const int32_t id;
    Log& log;
    bool gated = false;
    bool opensOnCancel = true;
    FCondition started, gate;
    std::atomic<int32_t> executed{0}, released{0}, cancelled{0};
};

// What a test learns about a worker that may free itself.
struct WorkerProbe
{
    FCondition deleted, exited;
    std::atomic<bool> deletedWithThread{false};
    std::atomic<int32_t> exitCode{-1};
    TestJob* mustHaveReturned = nullptr;
    std::atomic<bool> deletedAfterJobReturned{false};
};

class ProbeWorker : public FWorkerThread
{
public:
    explicit ProbeWorker(WorkerProbe& probe, const char* name = nullptr) : FWorkerThread(name), probe_(probe) {}
    ~ProbeWorker() override
    {
        probe_.deletedWithThread = isStarted();
        if (probe_.mustHaveReturned)
            probe_.deletedAfterJobReturned = probe_.mustHaveReturned->released == 1;
        probe_.deleted.signal();
    }
    int32_t run() override
    {
        WorkerProbe& probe = probe_; // the worker may be gone when the loop returns
        const int32_t code = FWorkerThread::run();
        probe.exitCode = code;
        probe.exited.signal();
        return code;
    }

private:
    WorkerProbe& probe_;
};

void post(FWorkerThread& worker, TestJob& job, Log& log, bool first = false)
{
    ++log.posts;
    EXPECT_TRUE(first ? worker.postFirst(&job, &job) : worker.post(&job, &job));
}

TEST(FWorkerThread, PostFirstJumpsTheQueue)
{
    Log log;
    WorkerProbe probe;
    auto* worker = new ProbeWorker(probe);
    TestJob blocker(0, log), a(1, log), b(2, log), c(3, log), urgent(4, log);
    blocker.gated = true;
    post(*worker, blocker, log);
    ASSERT_TRUE(blocker.started.waitFor(10000));
    for (TestJob* job : {&a, &b, &c})
        post(*worker, *job, log);
    post(*worker, urgent, log, true);
    blocker.gate.signal();
    ASSERT_TRUE(c.started.waitFor(10000));
    worker->shutdown();
    ASSERT_TRUE(probe.deleted.waitFor(10000));
    EXPECT_EQ(log.order, (std::vector<int32_t>{0, 4, 1, 2, 3}));
    EXPECT_EQ(probe.exitCode, 19191);
    for (TestJob* job : {&blocker, &a, &b, &c, &urgent})
        EXPECT_EQ(job->released, 1) << job->id;
}

TEST(FWorkerThread, PausedWorkerRunsOneJobPerPost)
{
    Log log;
    WorkerProbe probe;
    auto* worker = new ProbeWorker(probe);
    TestJob blocker(0, log), j1(1, log), j2(2, log), j3(3, log), j4(4, log), j5(5, log);
    blocker.gated = true;
    post(*worker, blocker, log);
    ASSERT_TRUE(blocker.started.waitFor(10000));
    worker->pause();
    // The posts while the blocker runs leave one wake-up, so exactly one of them follows it.
    for (TestJob* job : {&j1, &j2, &j3})
        post(*worker, *job, log);
    blocker.gate.signal();
    ASSERT_TRUE(j1.started.waitFor(10000));
    post(*worker, j4, log);
    ASSERT_TRUE(j2.started.waitFor(10000));
    post(*worker, j5, log);
    ASSERT_TRUE(j3.started.waitFor(10000));
    worker->resume();
    ASSERT_TRUE(j5.started.waitFor(10000));

    worker->shutdown();
    ASSERT_TRUE(probe.deleted.waitFor(10000));
    EXPECT_EQ(log.order, (std::vector<int32_t>{0, 1, 2, 3, 4, 5}));
    // Job 2 waited for the fifth post and job 3 for the sixth.
    EXPECT_GE(log.postsAtStart[2], 5);
    EXPECT_GE(log.postsAtStart[3], 6);
}

TEST(FWorkerThread, ShutdownWithoutJobsNeedsNoThread)
{
    WorkerProbe probe;
    auto* worker = new ProbeWorker(probe, "Spare");
    EXPECT_STREQ(worker->name(), "Spare");
    worker->pause();
    worker->resume();
    worker->shutdown();
    ASSERT_TRUE(probe.deleted.waitFor(0)) << "shutdown did not delete the worker";
    EXPECT_FALSE(probe.deletedWithThread);

    FWorkerThread* unnamed = new FWorkerThread;
    EXPECT_STREQ(unnamed->name(), "");
    unnamed->shutdown();
}

TEST(FWorkerThread, ShutdownCancelsAndReleasesQueuedJobsWithoutRunningThem)
{
    Log log;
    WorkerProbe probe;
    auto* worker = new ProbeWorker(probe);
    TestJob running(0, log), q1(1, log), q2(2, log), q3(3, log);
    running.gated = true; // ends early when cancelled
    post(*worker, running, log);
    ASSERT_TRUE(running.started.waitFor(10000));
    for (TestJob* job : {&q1, &q2, &q3})
        post(*worker, *job, log);
    worker->shutdown();
    EXPECT_TRUE(probe.deleted.waitFor(0)) << "the worker is deleted once its thread ended";
    EXPECT_TRUE(probe.deletedWithThread);
    EXPECT_EQ(running.executed, 1);
    EXPECT_EQ(running.cancelled, 1);
    EXPECT_EQ(running.released, 1);
    for (TestJob* job : {&q1, &q2, &q3})
    {
        EXPECT_EQ(job->executed, 0) << job->id;
        EXPECT_EQ(job->cancelled, 1) << job->id;
        EXPECT_EQ(job->released, 1) << job->id;
    }
}

// A job that ignores cancel is abandoned after a second: its thread releases it and then frees the worker.
TEST(FWorkerThread, ShutdownLetsAStubbornJobFinishOnItsOwn)
{
    Log log;
    WorkerProbe probe;
    auto* worker = new ProbeWorker(probe);
    TestJob stubborn(0, log);
    stubborn.gated = true;
    stubborn.opensOnCancel = false;
    probe.mustHaveReturned = &stubborn;
    post(*worker, stubborn, log);
    ASSERT_TRUE(stubborn.started.waitFor(10000));

    const auto begin = std::chrono::steady_clock::now();
    worker->shutdown();
    EXPECT_GE(std::chrono::steady_clock::now() - begin, std::chrono::milliseconds(1000));
    EXPECT_FALSE(probe.deleted.waitFor(0)) << "the worker was freed while its job still ran";
    EXPECT_EQ(stubborn.cancelled, 1);
    EXPECT_EQ(stubborn.released, 0);

    stubborn.gate.signal();
    ASSERT_TRUE(probe.deleted.waitFor(10000));
    ASSERT_TRUE(probe.exited.waitFor(10000));
    EXPECT_TRUE(probe.deletedAfterJobReturned);
    EXPECT_EQ(stubborn.released, 1);
}

TEST(FWorkerThread, FirstWorkerIsTheDefault)
{
    ASSERT_EQ(FWorkerThread::defaultWorker(), nullptr);
    auto* first = new FWorkerThread("first");
    auto* second = new FWorkerThread("second");
    EXPECT_EQ(FWorkerThread::defaultWorker(), first);
    second->shutdown();
    EXPECT_EQ(FWorkerThread::defaultWorker(), first);
    first->shutdown();
    EXPECT_EQ(FWorkerThread::defaultWorker(), nullptr);
}

TEST(FWorkerThread, JobsMayPostFurtherJobs)
{
    Log log;
    WorkerProbe probe;
    auto* worker = new ProbeWorker(probe);
    TestJob follower(1, log);
    class Poster : public FJob
    {
    public:
        Poster(FWorkerThread& worker, TestJob& next) : worker(worker), next(next) {}
        void execute(void*) override { worker.post(&next, &next); }
        void release() override {}
        void cancel() override {}
        FWorkerThread& worker;
        TestJob& next;
    } poster(*worker, follower);
    worker->post(&poster, nullptr);
    ASSERT_TRUE(follower.started.waitFor(10000));
    worker->shutdown();
    EXPECT_TRUE(probe.deleted.waitFor(10000));
    EXPECT_EQ(follower.released, 1);
}

} // namespace
