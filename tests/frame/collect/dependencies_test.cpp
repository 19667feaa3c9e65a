#include "frame/collect/dependencies.h"

#include "tests/frame/collect/counting_allocator.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <thread>
#include <vector>

namespace
{

using Log = std::vector<std::string>;

// Writes "name<-sender:code" for every update and "name!" for every hook into a shared log.
class Watcher : public CmObject
{
public:
    Watcher(const char* name, Log& log) : name(name), log_(&log) {}

    void update(CmObject* sender, int32_t code) override
    {
        log_->push_back(name + "<-" + static_cast<Watcher*>(sender)->name + ":" + std::to_string(code));
        if (onUpdate)
            onUpdate(sender, code);
    }
    void changedHook() override { log_->push_back(name + "!"); }

    std::string name;
    std::function<void(CmObject*, int32_t)> onUpdate;

private:
    Log* log_;
};

struct DependenciesTest : ::testing::Test
{
    // Nothing of a failed test may stay in the process-wide table.
    void TearDown() override
    {
        for (CmObject* object : {&a, &b, &d1, &d2})
        {
            FDependencies::instance()->removeDependent(object, nullptr);
            FDependencies::instance()->removeDependent(nullptr, object);
        }
    }

    FDependencies table;
    Log log;
    Watcher a{"a", log}, b{"b", log}, d1{"d1", log}, d2{"d2", log};
};

TEST_F(DependenciesTest, NullArgumentsAreRefused)
{
    EXPECT_FALSE(table.addDependent(nullptr, &d1));
    EXPECT_FALSE(table.addDependent(&a, nullptr));
    EXPECT_FALSE(table.removeDependent(nullptr, nullptr));
    EXPECT_FALSE(table.changed(nullptr, 1));
    table.deferChanged(nullptr, 1);
    table.purgeDeferred(nullptr);
    table.flushDeferred(nullptr);
    EXPECT_TRUE(log.empty());
}

TEST_F(DependenciesTest, ChangedReachesDependentsInAddingOrderOncePerPair)
{
    EXPECT_FALSE(table.changed(&a, 1));
    ASSERT_TRUE(table.addDependent(&a, &d1));
    ASSERT_TRUE(table.addDependent(&a, &d2));
    ASSERT_TRUE(table.addDependent(&a, &d1));
    ASSERT_TRUE(table.addDependent(&b, &d2));
    EXPECT_TRUE(table.changed(&a, 3));
    EXPECT_EQ(log, (Log{"d1<-a:3", "d2<-a:3", "d1<-a:3"}));

    // One removal takes both pairs; the table itself never calls the hook.
    log.clear();
    EXPECT_TRUE(table.removeDependent(&a, &d1));
    EXPECT_TRUE(table.changed(&a, 1));
    EXPECT_EQ(log, (Log{"d2<-a:1"}));
}

TEST_F(DependenciesTest, AnObjectWithoutDependentsStillRunsItsHookThroughCmObject)
{
    Watcher object("o", log);
    object.changed(1);
    EXPECT_EQ(log, (Log{"o!"}));

    log.clear();
    object.deferChanged(1);
    EXPECT_EQ(log, (Log{"o!"})); // at once, nothing queued
    log.clear();
    FDependencies::instance()->flushDeferred(nullptr);
    EXPECT_TRUE(log.empty());
}

TEST_F(DependenciesTest, CmObjectOperationsReachTheProcessWideTable)
{
    ASSERT_NE(FDependencies::instance(), nullptr);
    EXPECT_TRUE(a.addDependent(&d1));
    a.changed(4);
    EXPECT_EQ(log, (Log{"d1<-a:4", "a!"}));
    log.clear();
    a.deferChanged(5);
    EXPECT_TRUE(log.empty());
    FDependencies::instance()->flushDeferred(&a);
    EXPECT_EQ(log, (Log{"d1<-a:5", "a!"}));
    EXPECT_TRUE(a.removeDependent(&d1));
}

TEST_F(DependenciesTest, ADeferredObjectIsQueuedOnceWithItsFirstCode)
{
    table.addDependent(&a, &d1);
    table.deferChanged(&a, 1);
    table.deferChanged(&a, 5);
    EXPECT_TRUE(log.empty());
    table.flushDeferred(nullptr);
    EXPECT_EQ(log, (Log{"d1<-a:1", "a!"}));
    log.clear();
    table.flushDeferred(nullptr);
    EXPECT_TRUE(log.empty());
}

TEST_F(DependenciesTest, FlushDeliversInQueueOrderWithChangesDeferredDuringTheFlush)
{
    table.addDependent(&a, &d1);
    table.addDependent(&b, &d2);
    int updates = 0;
    d1.onUpdate = [&](CmObject* sender, int32_t)
    {
        // The lock is free during updates: defer again, and change the table.
        if (++updates == 1)
        {
            table.deferChanged(sender, 7);
            table.addDependent(&b, &d1);
        }
    };
    table.deferChanged(&a, 1);
    table.deferChanged(&b, 2);
    table.flushDeferred(nullptr);
    EXPECT_EQ(log, (Log{"d1<-a:1", "a!", "d2<-b:2", "d1<-b:2", "b!", "d1<-a:7", "a!"}));
}

TEST_F(DependenciesTest, FlushOfOneObjectLeavesTheOthersQueued)
{
    table.addDependent(&a, &d1);
    table.addDependent(&b, &d1);
    table.deferChanged(&a, 1);
    table.deferChanged(&b, 2);
    table.flushDeferred(&b);
    EXPECT_EQ(log, (Log{"d1<-b:2", "b!"}));
    log.clear();
    table.flushDeferred(nullptr);
    EXPECT_EQ(log, (Log{"d1<-a:1", "a!"}));
}

TEST_F(DependenciesTest, RemovalsPurgeDeferredEntriesOnlyWhenTheObjectIsLeftWithoutPairs)
{
    struct Case
    {
        const char* name;
        std::function<void(FDependencies&, CmObject* object, CmObject* dependent, CmObject* other)> remove;
        bool stillQueued;
    };
    const Case cases[] = {
        {"object and dependent, last pair", [](auto& t, auto* o, auto* d, auto*) { t.removeDependent(o, d); }, false},
        {"object and dependent, another left",
         [](auto& t, auto* o, auto* d, auto* other)
         {
             t.addDependent(o, other);
             t.removeDependent(o, d);
             t.removeDependent(nullptr, other);
         },
         true},
        {"object alone", [](auto& t, auto* o, auto*, auto*) { t.removeDependent(o, nullptr); }, false},
        {"dependent alone", [](auto& t, auto*, auto* d, auto*) { t.removeDependent(nullptr, d); }, true},
        {"purge", [](auto& t, auto* o, auto*, auto*) { t.purgeDeferred(o); }, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        FDependencies fresh;
        log.clear();
        fresh.addDependent(&a, &d1);
        fresh.deferChanged(&a, 1);
        c.remove(fresh, &a, &d1, &d2);
        // A kept entry shows once the object has a dependent again.
        fresh.addDependent(&a, &d1);
        fresh.flushDeferred(nullptr);
        EXPECT_EQ(log, c.stillQueued ? (Log{"d1<-a:1", "a!"}) : Log{});
    }
}

TEST_F(DependenciesTest, AnEntryWhoseDependentsWereRemovedReachesNobody)
{
    table.addDependent(&a, &d1);
    table.deferChanged(&a, 1);
    table.removeDependent(nullptr, &d1);
    table.flushDeferred(nullptr);
    EXPECT_TRUE(log.empty());
}

TEST_F(DependenciesTest, OnlyTheFirstFiveHundredDependentsAreNotified)
{
    std::vector<std::unique_ptr<Watcher>> dependents;
    for (int i = 0; i <= FDependencies::kMaxNotified; ++i)
    {
        dependents.push_back(std::make_unique<Watcher>(std::to_string(i).c_str(), log));
        table.addDependent(&a, dependents.back().get());
    }
    EXPECT_TRUE(table.changed(&a, 1));
    ASSERT_EQ(log.size(), size_t(FDependencies::kMaxNotified));
    EXPECT_EQ(log.front(), "0<-a:1");
    EXPECT_EQ(log.back(), "499<-a:1");
}

TEST_F(DependenciesTest, ObjectsOnePageBitApartBeyondBit19ShareABucketAndStayApart)
{
    // Two objects 1 MB apart in one aligned block: same address bits 12 to 19.
    constexpr size_t kMegabyte = size_t(1) << 20;
    void* block = std::aligned_alloc(kMegabyte, 2 * kMegabyte);
    ASSERT_NE(block, nullptr);
    auto* low = new (block) Watcher("low", log);
    auto* high = new (static_cast<char*>(block) + kMegabyte) Watcher("high", log);
    EXPECT_EQ(FDependencies::bucketOf(low), FDependencies::bucketOf(high));

    table.addDependent(high, &d2);
    table.addDependent(low, &d1);
    table.addDependent(high, &d1);
    table.changed(low, 1);
    table.changed(high, 2);
    EXPECT_EQ(log, (Log{"d1<-low:1", "d2<-high:2", "d1<-high:2"}));
    table.removeDependent(low, nullptr);
    log.clear();
    table.changed(high, 3);
    EXPECT_EQ(log, (Log{"d2<-high:3", "d1<-high:3"}));

    high->~Watcher();
    low->~Watcher();
    std::free(block);
}

TEST_F(DependenciesTest, ChangedAllocatesNothing)
{
    CmObject quiet[100];
    for (CmObject& dependent : quiet)
        table.addDependent(&a, &dependent);
    ardevorz::testing::AllocationCounter counter;
    EXPECT_TRUE(table.changed(&a, 1));
    EXPECT_FALSE(table.changed(&b, 1));
    EXPECT_EQ(counter.count(), 0);
}

TEST_F(DependenciesTest, DeferredChangesFromAnotherThreadAreDeliveredOnTheFlushingThread)
{
    std::thread::id updatedOn;
    d1.onUpdate = [&](CmObject*, int32_t) { updatedOn = std::this_thread::get_id(); };
    table.addDependent(&a, &d1);
    std::thread worker([&] { table.deferChanged(&a, 1); });
    worker.join();
    EXPECT_TRUE(log.empty());
    table.flushDeferred(nullptr);
    EXPECT_EQ(log, (Log{"d1<-a:1", "a!"}));
    EXPECT_EQ(updatedOn, std::this_thread::get_id());
}

} // namespace
