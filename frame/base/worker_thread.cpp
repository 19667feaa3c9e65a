#include "frame/base/worker_thread.h"

#include <mutex>

namespace
{

std::atomic<FWorkerThread*> theDefaultWorker{nullptr};

constexpr int32_t kExitCode = 19191;
constexpr int32_t kShutdownWaitMilliseconds = 1000;

} // namespace

FWorkerThread::FWorkerThread(const char* name) : name_(name ? name : "")
{
    FWorkerThread* none = nullptr;
    theDefaultWorker.compare_exchange_strong(none, this);
}

FWorkerThread::~FWorkerThread()
{
    FWorkerThread* self = this;
    theDefaultWorker.compare_exchange_strong(self, nullptr);
}

FWorkerThread* FWorkerThread::defaultWorker()
{
    return theDefaultWorker.load();
}

bool FWorkerThread::post(FJob* job, void* argument)
{
    return enqueue({job, argument}, false);
}

bool FWorkerThread::postFirst(FJob* job, void* argument)
{
    return enqueue({job, argument}, true);
}

bool FWorkerThread::enqueue(const Record& record, bool first)
{
    bool startNow = false;
    {
        std::lock_guard guard(queueLock_);
        if (first)
            queue_.push_front(record);
        else
            queue_.push_back(record);
        startNow = notYetStarted_;
        notYetStarted_ = false;
    }
    if (startNow)
    {
        if (!start(0, "Worker Thread"))
        {
            // Without a thread the job would wait for ever; hand it back and let a later post try again.
            std::lock_guard guard(queueLock_);
            std::erase_if(queue_,
                          [&](const Record& r) { return r.job == record.job && r.argument == record.argument; });
            notYetStarted_ = true;
            return false;
        }
        setPriority(0);
    }
    wakeUp_.signal();
    return true;
}

void FWorkerThread::pause()
{
    pauseAfterEachJob_ = true;
}

void FWorkerThread::resume()
{
    if (pauseAfterEachJob_.exchange(false))
        wakeUp_.signal();
}

int32_t FWorkerThread::run()
{
    for (;;)
    {
        bool haveJob = false;
        {
            std::lock_guard guard(queueLock_);
            if (stop_)
                break;
            if (!queue_.empty())
            {
                current_ = queue_.front();
                queue_.pop_front();
                haveJob = true;
            }
        }
        if (haveJob)
        {
            current_.job->execute(current_.argument);
            bool abandoned = false;
            {
                std::lock_guard guard(queueLock_);
                current_.job->release();
                current_ = {};
                abandoned = abandoned_;
            }
            if (abandoned)
            {
                // Shut-down gave up waiting and let this thread go: nobody else will free the worker.
                delete this;
                return kExitCode;
            }
            if (!pauseAfterEachJob_)
                continue;
        }
        wakeUp_.wait();
    }
    return kExitCode;
}

void FWorkerThread::shutdown()
{
    {
        std::lock_guard guard(queueLock_);
        stop_ = true;
        pauseAfterEachJob_ = false;
        if (current_.job)
            current_.job->cancel();
        for (const Record& record : queue_)
        {
            record.job->cancel();
            record.job->release();
        }
        queue_.clear();
    }
    wakeUp_.signal();
    if (!waitForExit(kShutdownWaitMilliseconds))
    {
        std::lock_guard guard(queueLock_);
        if (current_.job)
        {
            // The job ignores cancel. Let its thread go; it releases the job and frees this worker when execute
            // returns, so nothing here may touch the object after the lock is given back.
            abandoned_ = true;
            terminate();
            return;
        }
    }
    // The thread is past its last job and only leaving: let it end, then free the worker.
    waitForExit(-1);
    delete this;
}
