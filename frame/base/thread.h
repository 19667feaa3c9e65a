#pragma once
// FThread: a background thread whose body is the subclass's run, with one of six priority levels that follow the
// process's priority class, and optional binding to processors. No thread is ever killed: terminate asks the
// thread to stop and lets it go.

#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>

class FThread
{
public:
    FThread();
    // Does not stop the thread: a thread still running is let go, and it must not touch this object any more.
    virtual ~FThread();
    FThread(const FThread&) = delete;
    FThread& operator=(const FThread&) = delete;

    // The thread's body; its result is the thread's exit code.
    virtual int32_t run() { return 0; }
    virtual const char* name() { return nullptr; }

    // Starts the thread once and applies the stored priority level before run begins. The arguments do not
    // influence the thread (callers pass 0 and a name for the reader). False when already started or when the
    // thread could not be created.
    bool start(int32_t reserved = 0, const char* name = nullptr);

    // Level 0 (lowest) to 5 (time critical), 2 at construction. Before start the level is stored and applied at
    // start (true); on a running thread the answer is whether the kernel accepted it. Another level answers false.
    bool setPriority(int32_t level);
    // Process class 0 idle, 1 below normal, 2 normal, 3 above normal, 4 high, 5 realtime: the base for every
    // thread's level; applies the class to the main thread and the levels of all threads again.
    static bool setProcessPriority(int32_t processClass);
    static int32_t processPriority();
    // Binds the running thread to one processor of the process, or to all of them with -1; false before start,
    // for a processor outside the process's affinity mask, or when the kernel refuses.
    bool setProcessor(int32_t processor);
    // True at once for a thread without a handle (never started, or let go); a negative time waits without limit;
    // false on time-out.
    bool waitForExit(int32_t milliseconds);
    // Asks the thread to stop (see stopRequested) and lets it go: the handle is cleared, the thread runs on.
    void terminate();

    int32_t priority() const { return priority_; }
    int32_t processor() const { return processor_; }
    bool isStarted() const { return started_; }
    // The kernel's id of the thread; 0 before start.
    pid_t threadId() const;

protected:
    bool stopRequested() const;

private:
    struct Shared;
    static void entry(std::shared_ptr<Shared> shared, FThread* thread);
    bool applyPriority();

    // Read by setProcessPriority from any thread; the other fields belong to the owning thread.
    std::atomic<int32_t> priority_{2};
    bool started_ = false;
    int32_t processor_ = -1;
    std::thread handle_;
    bool hasHandle_ = false;
    // The kernel id and the end of the thread, also reached by the thread itself: it keeps them alive when the
    // object is gone.
    const std::shared_ptr<Shared> shared_;
};
