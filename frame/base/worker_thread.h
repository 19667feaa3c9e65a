#pragma once
// FWorkerThread runs posted jobs one after the other on a background thread named "Worker Thread", started by the
// first job. The first worker created is the default one, which any code reaches through defaultWorker.

#include "frame/base/condition.h"
#include "frame/base/lock.h"
#include "frame/base/thread.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <string>

// A job: executed once on the worker thread, then released; cancel asks a running job to end early and tells a
// queued one that it will not run (release follows). Cancel may come from another thread while execute runs.
class FJob
{
public:
    virtual void execute(void* argument) = 0;
    virtual void release() = 0;
    virtual void cancel() = 0;

protected:
    ~FJob() = default;
};

class FJobQueue
{
public:
    // Appends the job; false only when the worker thread could not be started (the job is then not kept).
    virtual bool post(FJob* job, void* argument) = 0;
    // Cancels the running job and every queued one, waits up to one second for the thread and deletes the queue's
    // object. A job that does not end in time keeps running: its thread releases it and then frees the object.
    virtual void shutdown() = 0;
    // After pause the worker runs one job per wake-up (each post is one); resume lets it run the rest.
    virtual void pause() = 0;
    virtual void resume() = 0;

protected:
    ~FJobQueue() = default;
};

class FWorkerThread : public FThread, public FJobQueue
{
public:
    explicit FWorkerThread(const char* name = nullptr);
    ~FWorkerThread() override;

    // The loop over the queue; answers 19191 when stopped.
    int32_t run() override;
    const char* name() override { return name_.c_str(); }
    // Like post, but the job runs next.
    virtual bool postFirst(FJob* job, void* argument);

    bool post(FJob* job, void* argument) override;
    void shutdown() override;
    void pause() override;
    void resume() override;

    // The first worker created, until it is deleted; null when there is none.
    static FWorkerThread* defaultWorker();

private:
    struct Record
    {
        FJob* job = nullptr;
        void* argument = nullptr;
    };

    bool enqueue(const Record& record, bool first);

    FCondition wakeUp_{"Worker wake-up"};
    FLock queueLock_{"Worker queue"};
    // Guarded by the queue lock.
    std::deque<Record> queue_;
    bool notYetStarted_ = true;
    bool stop_ = false;
    bool abandoned_ = false;
    Record current_;
    std::atomic<bool> pauseAfterEachJob_{false};
    std::string name_;
};
