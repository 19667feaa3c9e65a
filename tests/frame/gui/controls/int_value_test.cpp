#include "frame/gui/controls/int_value.h"

#include "frame/base/string.h"
#include "frame/collect/dependencies.h"
#include "tests/frame/gui/controls/value_recorder.h"

#include <gtest/gtest.h>
#include <limits>

namespace
{

using ardevorz::testing::ValueRecorder;

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

TEST(IntValueTest, TypedTextWithAnOperatorAtTheEnd)
{
    struct Case
    {
        const char* text;
        int32_t min, max, start, expected;
    };
    const Case cases[] = {
        {"3+", 0, 10, 5, 8},
        {"3-", 0, 10, 5, 2},
        {"2*", 0, 10, 5, 10},
        {"2/", 0, 10, 5, 2},
        {"0/", 0, 10, 5, 5},
        {"12,7", 0, 10, 5, 10},
        {"-3", 0, 10, 5, 0},
        {"", 0, 10, 5, 0},
        {"7", 0, 10, 5, 7},
        {"-10", -20, 20, 5, -10},
        {"2.9", -20, 20, 5, 2},
        {"-2.9", -20, 20, 5, -2},
        {"x", -20, 20, 5, 0},
        {"nan", -20, 20, 5, 0},
        {"nan+", -20, 20, 5, 5},
        // Results beyond 32 bits saturate before the range bounds them.
        {"1e30", kMin, kMax, 5, kMax},
        {"-1e30", kMin, kMax, 5, kMin},
        {"2147483647+", kMin, kMax, 5, kMax},
        {"1e30-", kMin, kMax, 5, kMin},
        {"1e30*", kMin, kMax, 5, kMax},
        {"inf", kMin, kMax, 5, kMax},
        {"1e-30/", kMin, kMax, 5, kMax},
        {"1e30", 0, 10, 5, 10},
    };
    for (const Case& c : cases)
    {
        UIntValue value(c.min, c.max);
        value.setValue(c.start);
        ValueRecorder controller;
        value.setController(&controller, 1);
        value.fromString(c.text);
        EXPECT_EQ(value.getValue(), c.expected) << '"' << c.text << '"';
        EXPECT_EQ(controller.updates.size(), 1u) << "the controller hears every typed text: " << c.text;
    }
    UIntValue value(0, 10);
    value.fromString(nullptr);
    EXPECT_EQ(value.getValue(), 0);
}

TEST(IntValueTest, RangeSettersMoveTheValue)
{
    UIntValue value(0, 10);
    value.setValue(2);
    ValueRecorder dependent;
    value.addDependent(&dependent);

    value.setMin(5);
    EXPECT_EQ(value.getValue(), 5);
    FDependencies::instance()->flushDeferred(&value);
    EXPECT_EQ(dependent.updates.size(), 1u);
    value.setImmediateSignals(true);
    value.setMin(5);
    EXPECT_EQ(dependent.updates.size(), 1u) << "the same minimum changes nothing";
    value.setMin(3);
    EXPECT_EQ(dependent.updates.size(), 2u) << "a range change notifies although the value stays";
    EXPECT_EQ(value.getValue(), 5);
    value.setMin(20);
    EXPECT_EQ(value.getMin(), 20);
    EXPECT_EQ(value.getMax(), 20);
    EXPECT_EQ(value.getValue(), 20);
    EXPECT_EQ(dependent.updates.size(), 3u) << "one notification for the move";
    value.removeDependent(&dependent);

    UIntValue other(5, 10);
    other.setValue(7);
    other.setMax(3);
    EXPECT_EQ(other.getMin(), 5) << "a maximum below the minimum is kept as it is";
    EXPECT_EQ(other.getMax(), 3);
    EXPECT_EQ(other.getValue(), 3);
    other.setValue(8);
    EXPECT_EQ(other.getValue(), 3) << "bounding ends at the maximum";
}

TEST(IntValueTest, NormalizedAccessRoundsToTheNearestStep)
{
    UIntValue value(0, 3);
    value.setNormalized(0.5f);
    EXPECT_EQ(value.getValue(), 2);
    EXPECT_FLOAT_EQ(value.getNormalized(), 2.0f / 3.0f);
    value.setNormalized(0.1f);
    EXPECT_EQ(value.getValue(), 0);
    value.setNormalized(1e30f);
    EXPECT_EQ(value.getValue(), 3);

    UIntValue wide(kMin, kMax);
    wide.setNormalized(1.0f);
    EXPECT_EQ(wide.getValue(), kMax) << "the full int32 span neither overflows nor wraps";
    EXPECT_FLOAT_EQ(wide.getNormalized(), 1.0f);

    UIntValue flat(4, 4);
    EXPECT_EQ(flat.getNormalized(), 0.0f);
}

TEST(IntValueTest, StepsStopAtTheEnds)
{
    UIntValue value(0, 2);
    ValueRecorder controller;
    value.setController(&controller, 1);
    value.decrement();
    EXPECT_TRUE(controller.updates.empty());
    value.increment();
    value.increment();
    value.increment();
    EXPECT_EQ(value.getValue(), 2);
    EXPECT_EQ(controller.updates.size(), 2u);

    UIntValue top(kMin, kMax);
    top.setValue(kMax);
    top.increment();
    EXPECT_EQ(top.getValue(), kMax);
}

TEST(IntValueTest, DefaultsAndClones)
{
    UIntDefValue value(0, 10, 6);
    EXPECT_EQ(value.getValue(), 0) << "the default is not applied at construction";
    int32_t fallback = 0;
    EXPECT_TRUE(value.getDefault(fallback));
    EXPECT_EQ(fallback, 6);
    EXPECT_TRUE(value.setDefault(9));
    EXPECT_TRUE(value.resetToDefault());
    EXPECT_EQ(value.getValue(), 9);
    EXPECT_EQ(value.getFlags(), 0x202u);

    ValueRecorder controller;
    value.setController(&controller, 33);
    value.setWheelStepped(true);
    auto* copy = static_cast<UIntDefValue*>(value.clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getValue(), 9);
    EXPECT_EQ(copy->getController(), &controller);
    EXPECT_EQ(copy->getTag(), 33);
    EXPECT_TRUE(copy->isWheelStepped());
    EXPECT_EQ(copy->refCount(), 1);
    ASSERT_TRUE(copy->getDefault(fallback));
    EXPECT_EQ(fallback, 9);
    copy->release();

    auto* made = static_cast<UIntDefValue*>(UIntDefValue::classRecord.createInstance());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->getMin(), 0);
    EXPECT_EQ(made->getMax(), 1);
    EXPECT_TRUE(made->isKindOf("UIntValue") && made->isKindOf("UValue"));
    made->release();
}

} // namespace
