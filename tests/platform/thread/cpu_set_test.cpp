#include "platform/thread/cpu_set.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace
{

using platform::CpuSet;

TEST(CpuSet, ParsesTheKernelListForm)
{
    struct Case
    {
        const char* text;
        bool valid;
        std::vector<int32_t> members;
    } cases[] = {
        {"0-3,8,10-11\n", true, {0, 1, 2, 3, 8, 10, 11}},
        {"5", true, {5}},
        {"", true, {}},
        {"70-71,1", true, {1, 70, 71}},
        {"3-1", false, {}},
        {"1,", false, {}},
        {"a", false, {}},
        {"-1", false, {}},
        {"0-99999999", false, {}},
        {"1;2", false, {}},
    };
    for (const auto& c : cases)
    {
        auto set = CpuSet::parseList(c.text);
        ASSERT_EQ(set.has_value(), c.valid) << c.text;
        if (set)
        {
            EXPECT_EQ(set->members(), c.members) << c.text;
        }
    }
}

TEST(CpuSet, ComparesAsSets)
{
    CpuSet small = *CpuSet::parseList("1,65");
    CpuSet large = *CpuSet::parseList("0-70");
    EXPECT_TRUE(small.isSubsetOf(large));
    EXPECT_FALSE(large.isSubsetOf(small));
    EXPECT_EQ(small.count(), 2);
    EXPECT_FALSE(small.contains(64));
    EXPECT_FALSE(small.contains(-1));
    // Sets built in another order or with trailing empty words are equal.
    CpuSet again;
    again.add(65);
    again.add(1);
    EXPECT_EQ(small, again);
    EXPECT_EQ(CpuSet(), *CpuSet::parseList(""));
}

TEST(CpuSet, BindsTheCallingThreadWithinTheProcessMask)
{
    auto process = platform::processAffinity();
    ASSERT_TRUE(process);
    ASSERT_FALSE(process->empty());
    const pid_t self = gettid();
    CpuSet one;
    one.add(process->members().back());
    ASSERT_TRUE(platform::setThreadAffinity(self, one));
    EXPECT_EQ(*platform::threadAffinity(self), one);
    EXPECT_FALSE(platform::setThreadAffinity(self, CpuSet()));
    ASSERT_TRUE(platform::setThreadAffinity(self, *process));
    EXPECT_EQ(*platform::threadAffinity(self), *process);
}

} // namespace
