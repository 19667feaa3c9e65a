#include "platform/thread/priority.h"

#include <gtest/gtest.h>

#include <sched.h>
#include <unistd.h>

#include <thread>

namespace
{

using platform::ThreadPriority;
using P = ThreadPriority;

TEST(ThreadPriority, FollowsTheLevelTableOfEachProcessClass)
{
    const ThreadPriority common[6] = {P::Lowest, P::BelowNormal, P::Normal, P::Normal, P::Highest, P::TimeCritical};
    const ThreadPriority aboveNormal[6] = {P::Lowest, P::Lowest,  P::BelowNormal,
                                           P::Normal, P::Highest, P::TimeCritical};
    const ThreadPriority high[6] = {P::Lowest, P::Lowest, P::BelowNormal, P::Normal, P::AboveNormal, P::TimeCritical};
    struct Row
    {
        int32_t processClass;
        const ThreadPriority* levels;
    } rows[] = {{0, common}, {1, common}, {2, common}, {3, aboveNormal},
                {4, high},   {5, common}, {9, common}, {-1, common}};
    for (const auto& row : rows)
        for (int32_t level = 0; level < 6; ++level)
            EXPECT_EQ(platform::threadPriorityForLevel(row.processClass, level), row.levels[level])
                << "class " << row.processClass << " level " << level;
    EXPECT_FALSE(platform::threadPriorityForLevel(2, -1));
    EXPECT_FALSE(platform::threadPriorityForLevel(2, 6));
}

TEST(ThreadPriority, MapsToNiceValuesOrFifo)
{
    struct Case
    {
        int32_t processClass;
        ThreadPriority priority;
        platform::KernelSchedule expected;
    } cases[] = {
        {2, P::Normal, {SCHED_OTHER, 0, 0}},        {2, P::Lowest, {SCHED_OTHER, 4, 0}},
        {2, P::AboveNormal, {SCHED_OTHER, -2, 0}},  {0, P::Lowest, {SCHED_OTHER, 19, 0}},
        {4, P::AboveNormal, {SCHED_OTHER, -12, 0}}, {2, P::Highest, {SCHED_FIFO, 0, 10}},
        {4, P::Highest, {SCHED_FIFO, 0, 15}},       {2, P::TimeCritical, {SCHED_FIFO, 0, 15}},
        {5, P::Lowest, {SCHED_FIFO, 0, 22}},        {5, P::TimeCritical, {SCHED_FIFO, 0, 31}},
        {7, P::Normal, {SCHED_OTHER, 0, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::kernelScheduleFor(c.processClass, c.priority), c.expected)
            << "class " << c.processClass << " priority " << int(c.priority);
}

// The kernel may refuse real-time scheduling or a lower nice value; the answer must say what happened.
TEST(ThreadPriority, AnswersWhatTheKernelApplied)
{
    std::thread worker(
        []
        {
            const pid_t self = gettid();
            for (ThreadPriority priority : {P::Lowest, P::Normal, P::TimeCritical, P::BelowNormal})
            {
                const auto wanted = platform::kernelScheduleFor(2, priority);
                const bool applied = platform::applyKernelSchedule(self, wanted);
                const auto actual = platform::readKernelSchedule(self);
                ASSERT_TRUE(actual);
                EXPECT_EQ(applied, *actual == wanted) << int(priority);
            }
        });
    worker.join();
    EXPECT_FALSE(platform::readKernelSchedule(-5));
}

} // namespace
