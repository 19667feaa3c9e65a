#include "platform/thread/priority.h"

#include <sched.h>
#include <sys/resource.h>

#include <algorithm>
#include <cerrno>

namespace platform
{

namespace
{

using P = ThreadPriority;

// Rows: the table's three distinct rows; columns: levels 0..5.
constexpr ThreadPriority kLevelTable[3][6] = {
    {P::Lowest, P::BelowNormal, P::Normal, P::Normal, P::Highest, P::TimeCritical},
    {P::Lowest, P::Lowest, P::BelowNormal, P::Normal, P::Highest, P::TimeCritical},
    {P::Lowest, P::Lowest, P::BelowNormal, P::Normal, P::AboveNormal, P::TimeCritical},
};

int32_t normalizedClass(int32_t processClass)
{
    return processClass >= IdleClass && processClass <= RealtimeClass ? processClass : NormalClass;
}

// Base priority of each class on the classic 1..31 scale, and the nice value standing for it.
constexpr int32_t kClassBase[6] = {4, 6, 8, 10, 13, 24};
constexpr int32_t kClassNice[6] = {15, 5, 0, -5, -10, 0};

} // namespace

std::optional<ThreadPriority> threadPriorityForLevel(int32_t processClass, int32_t level)
{
    if (level < 0 || level > 5)
        return std::nullopt;
    switch (normalizedClass(processClass))
    {
        case AboveNormalClass:
            return kLevelTable[1][level];
        case HighClass:
            return kLevelTable[2][level];
        default:
            return kLevelTable[0][level];
    }
}

KernelSchedule kernelScheduleFor(int32_t processClass, ThreadPriority priority)
{
    const int32_t cls = normalizedClass(processClass);
    const int32_t offset = int32_t(priority);
    if (cls == RealtimeClass || priority == P::Highest || priority == P::TimeCritical)
    {
        int32_t level = kClassBase[cls] + offset;
        if (priority == P::TimeCritical)
            level = cls == RealtimeClass ? 31 : 15;
        return {SCHED_FIFO, 0, level};
    }
    // One step of thread priority is two nice steps, roughly the weight of one classic step.
    return {SCHED_OTHER, std::clamp(kClassNice[cls] - 2 * offset, -20, 19), 0};
}

bool applyKernelSchedule(pid_t tid, const KernelSchedule& schedule)
{
    sched_param param{};
    param.sched_priority = schedule.policy == SCHED_FIFO ? schedule.realtimePriority : 0;
    if (sched_setscheduler(tid, schedule.policy, &param) != 0)
        return false;
    if (schedule.policy == SCHED_FIFO)
        return true;
    return setpriority(PRIO_PROCESS, id_t(tid), schedule.niceValue) == 0;
}

std::optional<KernelSchedule> readKernelSchedule(pid_t tid)
{
    const int policy = sched_getscheduler(tid);
    if (policy < 0)
        return std::nullopt;
    KernelSchedule result;
    result.policy = policy & ~SCHED_RESET_ON_FORK;
    if (result.policy == SCHED_FIFO || result.policy == SCHED_RR)
    {
        sched_param param{};
        if (sched_getparam(tid, &param) != 0)
            return std::nullopt;
        result.realtimePriority = param.sched_priority;
        return result;
    }
    errno = 0;
    const int nice = getpriority(PRIO_PROCESS, id_t(tid));
    if (nice == -1 && errno != 0)
        return std::nullopt;
    result.niceValue = nice;
    return result;
}

} // namespace platform
