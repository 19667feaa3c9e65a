#include "platform/thread/topology.h"

#include "tests/support/cpu_topology_fixture.h"

#include <gtest/gtest.h>

namespace
{

using ardevorz::testing::makeCpuTopology;
using ardevorz::testing::TestEnvironment;

struct Expected
{
    int32_t index;
    bool primary;
    bool probed;
};

void expectProcessors(const std::vector<platform::ProcessorInfo>& actual, const std::vector<Expected>& expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ(actual[i].index, expected[i].index) << i;
        EXPECT_EQ(actual[i].primary, expected[i].primary) << i;
        EXPECT_EQ(actual[i].probed, expected[i].probed) << i;
    }
}

TEST(ProcessorTopology, SingleThreadedCoresAreAllPrimaryAndNoneProbed)
{
    const auto folder = makeCpuTopology("plain", "0-2", {{0, "0"}, {1, "1"}, {2, "2"}});
    expectProcessors(platform::readProcessorTopology(folder, *platform::CpuSet::parseList("0-2")),
                     {{0, true, false}, {1, true, false}, {2, true, false}});
}

TEST(ProcessorTopology, SecondThreadsOfACoreAreNotPrimary)
{
    // Two packages of two threads, numbered side by side and interleaved as kernels do both.
    const auto adjacent = makeCpuTopology("adjacent", "0-3", {{0, "0-1"}, {1, "0-1"}, {2, "2-3"}, {3, "2-3"}});
    const auto interleaved = makeCpuTopology("interleaved", "0-3", {{0, "0,2"}, {1, "1,3"}, {2, "0,2"}, {3, "1,3"}});
    const auto all = *platform::CpuSet::parseList("0-3");
    expectProcessors(platform::readProcessorTopology(adjacent, all),
                     {{0, true, true}, {1, false, true}, {2, true, true}, {3, false, true}});
    expectProcessors(platform::readProcessorTopology(interleaved, all),
                     {{0, true, true}, {1, true, true}, {2, false, true}, {3, false, true}});
    // Only processors the process may run on were examined.
    expectProcessors(platform::readProcessorTopology(adjacent, *platform::CpuSet::parseList("2-3")),
                     {{0, true, false}, {1, false, false}, {2, true, true}, {3, false, true}});
}

TEST(ProcessorTopology, ToleratesMissingAndOfflineEntries)
{
    // Processor 2 is offline; processor 3 has no topology folder.
    const auto folder = makeCpuTopology("gaps", "0-1,3", {{0, "0"}, {1, "1"}});
    expectProcessors(platform::readProcessorTopology(folder, *platform::CpuSet::parseList("0-3")),
                     {{0, true, false}, {1, true, false}, {3, true, false}});
    // Without "online" the affinity mask names the processors.
    const auto empty = TestEnvironment::makeFolder("empty");
    expectProcessors(platform::readProcessorTopology(empty, *platform::CpuSet::parseList("1")), {{1, true, false}});
}

TEST(ProcessorTopology, ReadsThisMachine)
{
    const auto affinity = platform::processAffinity();
    ASSERT_TRUE(affinity);
    const auto processors = platform::readProcessorTopology(platform::kCpuTopologyFolder, *affinity);
    EXPECT_GE(processors.size(), size_t(affinity->count()));
    EXPECT_TRUE(processors.front().primary);
}

} // namespace
