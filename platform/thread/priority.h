#pragma once
// Thread priorities in the classic form the framework speaks (six process classes, thread priorities from "lowest"
// to "time critical") and their Linux form: a nice value under SCHED_OTHER, or a SCHED_FIFO priority.

#include <sys/types.h>

#include <cstdint>
#include <optional>

namespace platform
{

enum class ThreadPriority : int32_t
{
    Lowest = -2,
    BelowNormal = -1,
    Normal = 0,
    AboveNormal = 1,
    Highest = 2,
    TimeCritical = 15,
};

// Process classes 0 idle, 1 below normal, 2 normal, 3 above normal, 4 high, 5 realtime; others count as normal.
enum ProcessClass : int32_t
{
    IdleClass = 0,
    BelowNormalClass = 1,
    NormalClass = 2,
    AboveNormalClass = 3,
    HighClass = 4,
    RealtimeClass = 5,
};

// The priority of thread level 0..5 under a process class (the framework's table); nullopt for another level.
std::optional<ThreadPriority> threadPriorityForLevel(int32_t processClass, int32_t level);

// What the kernel holds for one thread. Under SCHED_FIFO only the real-time priority counts (nice is 0 here).
struct KernelSchedule
{
    int32_t policy = 0;
    int32_t niceValue = 0;
    int32_t realtimePriority = 0;

    bool operator==(const KernelSchedule&) const = default;
};

// The realtime class, "highest" and "time critical" run under SCHED_FIFO at their place on the classic 1..31
// scale; everything else under SCHED_OTHER with the class's nice value moved by the thread priority.
KernelSchedule kernelScheduleFor(int32_t processClass, ThreadPriority priority);

// Applies a schedule to one kernel thread; false when the kernel refuses any part of it (real-time scheduling
// without RLIMIT_RTPRIO or CAP_SYS_NICE, a lower nice value than the limit allows).
bool applyKernelSchedule(pid_t tid, const KernelSchedule& schedule);
std::optional<KernelSchedule> readKernelSchedule(pid_t tid);

} // namespace platform
