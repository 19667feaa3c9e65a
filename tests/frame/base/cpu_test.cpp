#include "frame/base/cpu.h"

#include "platform/thread/cpu_set.h"
#include "tests/support/cpu_topology_fixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

using ardevorz::testing::makeCpuTopology;

TEST(FCpuCollection, SingleThreadedMachineHasOnlyPrimaryUnprobedProcessors)
{
    FCpuCollection cpus(makeCpuTopology("plain", "0-3", {{0, "0"}, {1, "1"}, {2, "2"}, {3, "3"}}));
    ASSERT_EQ(cpus.count(), 4);
    for (int32_t i = 0; i < 4; ++i)
    {
        ASSERT_NE(cpus.at(i), nullptr);
        EXPECT_EQ(cpus.at(i)->index(), i);
        EXPECT_TRUE(cpus.at(i)->isPrimary()) << i;
        EXPECT_FALSE(cpus.at(i)->wasProbed()) << i;
    }
}

TEST(FCpuCollection, SecondThreadOfEachPackageIsNotPrimary)
{
    FCpuCollection cpus(makeCpuTopology("packages", "0-3", {{0, "0-1"}, {1, "0-1"}, {2, "2-3"}, {3, "2-3"}}));
    ASSERT_EQ(cpus.count(), 4);
    const auto affinity = platform::processAffinity();
    ASSERT_TRUE(affinity);
    const bool primary[] = {true, false, true, false};
    for (int32_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(cpus.at(i)->isPrimary(), primary[i]) << i;
        EXPECT_EQ(cpus.at(i)->wasProbed(), affinity->contains(i)) << i;
    }

    // A copy carries its own processors.
    std::unique_ptr<CmObject> copy(cpus.clone());
    auto* copied = dynamic_cast<FCpuCollection*>(copy.get());
    ASSERT_NE(copied, nullptr);
    ASSERT_EQ(copied->count(), 4);
    EXPECT_NE(copied->at(1), cpus.at(1));
    EXPECT_FALSE(copied->at(1)->isPrimary());
}

TEST(FCpuCollection, AnswersNullOutsideItsRange)
{
    FCpuCollection cpus(makeCpuTopology("two", "0-1", {{0, "0"}, {1, "1"}}));
    // Detection also happens on the first at.
    EXPECT_NE(cpus.at(1), nullptr);
    EXPECT_EQ(cpus.at(-1), nullptr);
    EXPECT_EQ(cpus.at(cpus.count()), nullptr);
}

TEST(FCpuCollection, DetectsThisMachineWithoutMovingTheProcess)
{
    const auto before = platform::processAffinity();
    FCpuCollection cpus;
    EXPECT_GE(cpus.count(), 1);
    EXPECT_EQ(platform::processAffinity(), before);
    EXPECT_TRUE(cpus.at(0)->isPrimary());
}

TEST(FCpuCollection, IsCreatedByClassName)
{
    std::unique_ptr<CmObject> collection(FCpuCollection::classRecord.createInstance());
    ASSERT_NE(collection, nullptr);
    EXPECT_TRUE(collection->isClass("FCpuCollection"));
    EXPECT_TRUE(collection->isKindOf("CmObject"));
    std::unique_ptr<CmObject> cpu(FCpu::classRecord.createInstance());
    ASSERT_NE(cpu, nullptr);
    EXPECT_STREQ(cpu->className(), "FCpu");
    EXPECT_EQ(FCpu::classRecord.version(), 0);
}

} // namespace
