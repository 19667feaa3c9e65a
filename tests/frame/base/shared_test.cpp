#include "frame/base/shared.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace
{

template <class Base>
class Counted : public Base
{
public:
    explicit Counted(int* destroyed) : destroyed_(destroyed) {}
    Counted(const Counted& other) = default;
    ~Counted() override { ++*destroyed_; }
    CmObject* clone() const override { return new Counted(*this); }

private:
    int* destroyed_;
};

template <class T>
class SharedCounts : public ::testing::Test
{
};
using SharedKinds = ::testing::Types<FShared, FThreadShared>;
TYPED_TEST_SUITE(SharedCounts, SharedKinds);

TYPED_TEST(SharedCounts, LastReleaseDestroys)
{
    int destroyed = 0;
    auto* object = new Counted<TypeParam>(&destroyed);
    EXPECT_EQ(object->refCount(), 1);
    object->retain();
    EXPECT_EQ(object->refCount(), 2);
    object->release();
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(object->refCount(), 1);
    object->release();
    EXPECT_EQ(destroyed, 1);
}

TYPED_TEST(SharedCounts, CopiesStartWithOneReference)
{
    int destroyed = 0;
    auto* object = new Counted<TypeParam>(&destroyed);
    for (int i = 0; i < 4; ++i)
        object->retain();
    ASSERT_EQ(object->refCount(), 5);
    CmObject* copy = object->clone();
    EXPECT_EQ(copy->refCount(), 1);
    copy->release();
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(object->refCount(), 5);
    for (int i = 0; i < 5; ++i)
        object->release();
    EXPECT_EQ(destroyed, 2);

    TypeParam plain;
    plain.retain();
    CmObject* plainCopy = plain.clone();
    EXPECT_TRUE(plainCopy->isClass(plain.className()));
    EXPECT_EQ(plainCopy->refCount(), 1);
    plainCopy->release();
    // Assignment keeps the target's own count.
    TypeParam assigned;
    assigned = plain;
    EXPECT_EQ(assigned.refCount(), 1);
}

TEST(FThreadShared, ConcurrentPairsNeverDestroyEarly)
{
    int destroyed = 0;
    auto* object = new Counted<FThreadShared>(&destroyed);
    std::vector<std::thread> threads;
    for (int t = 0; t < 16; ++t)
    {
        threads.emplace_back(
            [object]
            {
                for (int i = 0; i < 100000; ++i)
                {
                    object->retain();
                    object->release();
                }
            });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(object->refCount(), 1);
    object->release();
    EXPECT_EQ(destroyed, 1);
}

} // namespace
