#include "frame/base/thread.h"

#include "frame/base/lock.h"
#include "platform/crash/crash_reporter.h"
#include "platform/thread/cpu_set.h"
#include "platform/thread/priority.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <vector>

struct FThread::Shared
{
    std::mutex mutex;
    std::condition_variable changed;
    pid_t tid = 0;
    bool released = false; // the starter applied the level; run may begin
    bool finished = false; // run returned; the kernel id is no longer used
    std::atomic<bool> stop{false};
};

namespace
{

// Every existing thread object, for setProcessPriority. The lock is a leaf: nothing else is locked inside it
// except each thread's own small state.
struct ThreadList
{
    FLock lock{"FThread list"};
    std::vector<FThread*> threads;
};

ThreadList& threadList()
{
    static ThreadList list;
    return list;
}

std::atomic<int32_t> currentProcessClass{platform::NormalClass};

} // namespace

FThread::FThread() : shared_(std::make_shared<Shared>())
{
    ThreadList& list = threadList();
    std::lock_guard guard(list.lock);
    list.threads.push_back(this);
}

FThread::~FThread()
{
    {
        ThreadList& list = threadList();
        std::lock_guard guard(list.lock);
        list.threads.erase(std::find(list.threads.begin(), list.threads.end(), this));
    }
    if (!handle_.joinable())
        return;
    bool finished = false;
    {
        std::lock_guard guard(shared_->mutex);
        finished = shared_->finished;
    }
    if (finished)
    {
        handle_.join();
        return;
    }
    shared_->stop = true;
    handle_.detach();
}

void FThread::entry(std::shared_ptr<Shared> shared, FThread* thread)
{
    {
        std::unique_lock guard(shared->mutex);
        shared->tid = gettid();
        shared->changed.notify_all();
        shared->changed.wait(guard, [&] { return shared->released; });
    }
    // A stack overflow in run can still be reported on a stack of its own.
    platform::CrashReporter::installAlternateStack();
    // The object may be gone once run returns (a worker let go at shut-down frees itself): only shared is used.
    thread->run();
    platform::CrashReporter::releaseAlternateStack();
    std::lock_guard guard(shared->mutex);
    shared->finished = true;
    shared->changed.notify_all();
}

bool FThread::start(int32_t reserved, const char* name)
{
    (void)reserved;
    (void)name;
    if (started_)
        return false;
    started_ = true;
    try
    {
        handle_ = std::thread(&FThread::entry, shared_, this);
    }
    catch (const std::system_error&)
    {
        return false;
    }
    hasHandle_ = true;
    {
        // The new thread waits until its level is applied, as if it had been created suspended.
        std::unique_lock guard(shared_->mutex);
        shared_->changed.wait(guard, [this] { return shared_->tid != 0; });
    }
    applyPriority();
    std::lock_guard guard(shared_->mutex);
    shared_->released = true;
    shared_->changed.notify_all();
    return true;
}

bool FThread::applyPriority()
{
    const int32_t processClass = currentProcessClass.load();
    const auto level = platform::threadPriorityForLevel(processClass, priority_.load());
    if (!level)
        return false;
    std::lock_guard guard(shared_->mutex);
    // A finished thread's id may already belong to another thread.
    if (shared_->tid == 0 || shared_->finished)
        return false;
    return platform::applyKernelSchedule(shared_->tid, platform::kernelScheduleFor(processClass, *level));
}

bool FThread::setPriority(int32_t level)
{
    if (level < 0 || level > 5)
        return false;
    priority_ = level;
    if (!hasHandle_)
        return true;
    return applyPriority();
}

bool FThread::setProcessPriority(int32_t processClass)
{
    currentProcessClass = processClass;
    // The main thread carries the process's own priority; new threads start from it.
    platform::applyKernelSchedule(getpid(),
                                  platform::kernelScheduleFor(processClass, platform::ThreadPriority::Normal));
    ThreadList& list = threadList();
    std::lock_guard guard(list.lock);
    for (FThread* thread : list.threads)
        thread->applyPriority();
    return true;
}

int32_t FThread::processPriority()
{
    return currentProcessClass.load();
}

bool FThread::setProcessor(int32_t processor)
{
    processor_ = processor;
    if (!hasHandle_)
        return false;
    const auto process = platform::processAffinity();
    if (!process)
        return false;
    platform::CpuSet wanted;
    if (processor == -1)
        wanted = *process;
    else if (process->contains(processor))
        wanted.add(processor);
    else
        return false;
    std::lock_guard guard(shared_->mutex);
    if (shared_->tid == 0 || shared_->finished)
        return false;
    return platform::setThreadAffinity(shared_->tid, wanted);
}

bool FThread::waitForExit(int32_t milliseconds)
{
    if (!hasHandle_)
        return true;
    {
        std::unique_lock guard(shared_->mutex);
        auto finished = [this] { return shared_->finished; };
        if (milliseconds < 0)
            shared_->changed.wait(guard, finished);
        else if (!shared_->changed.wait_for(guard, std::chrono::milliseconds(milliseconds), finished))
            return false;
    }
    if (handle_.joinable())
        handle_.join();
    return true;
}

void FThread::terminate()
{
    if (!hasHandle_)
        return;
    shared_->stop = true;
    if (handle_.joinable())
        handle_.detach();
    hasHandle_ = false;
}

pid_t FThread::threadId() const
{
    std::lock_guard guard(shared_->mutex);
    return shared_->tid;
}

bool FThread::stopRequested() const
{
    return shared_->stop.load();
}
