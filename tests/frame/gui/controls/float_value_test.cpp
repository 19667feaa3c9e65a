#include "frame/gui/controls/float_value.h"
#include "frame/gui/controls/int_value.h"

#include "frame/base/binary_archive.h"
#include "frame/base/string.h"
#include "frame/collect/attributes.h"
#include "frame/collect/dependencies.h"
#include "frame/storage/memory_stream.h"
#include "tests/frame/gui/controls/value_recorder.h"

#include <bit>
#include <clocale>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <string>

namespace
{

using ardevorz::testing::ValueRecorder;

TEST(FloatValueTest, TextShowsTheDecimals)
{
    struct Case
    {
        int32_t decimals;
        float value;
        const char* text;
    };
    const Case cases[] = {
        {0, 1.25f, "1.25"},
        {0, 1.5f, "1.5"},
        {0, 2.0f, "2"},
        {0, -0.5f, "-0.5"},
        {0, 0.004f, "0"},
        {4, 2.0f, "2.0000"},
        {1, 2.25f, "2.2"},
        {2, -3.0f, "-3.00"},
        {0, 1e30f, "1000000015047466219876688855040"}, // every digit, no point to trim
    };
    for (const Case& c : cases)
    {
        UFloatValue value(-1e38f, 1e38f);
        value.setDecimals(c.decimals);
        value.setFloat(c.value);
        CmStringValue text;
        value.toString(text);
        EXPECT_STREQ(text.text(), c.text) << c.value << " with " << c.decimals;
    }
}

TEST(FloatValueTest, TypedTextWithAnOperatorAtTheEnd)
{
    struct Case
    {
        const char* text;
        float expected;
    };
    const Case cases[] = {
        {"1.5+", 6.5f}, {"1.5-", 3.5f}, {"2*", 10.0f}, {"2/", 2.5f},    {"0/", 5.0f},      {"12,7", 12.7f},
        {"-3", -3.0f},  {"", 0.0f},     {"nan", 0.0f}, {"inf", 100.0f}, {"-inf", -100.0f}, {"1e39", 100.0f},
    };
    for (const Case& c : cases)
    {
        UFloatValue value(-100.0f, 100.0f);
        value.setFloat(5.0f);
        ValueRecorder controller;
        value.setController(&controller, 1);
        value.fromString(c.text);
        EXPECT_FLOAT_EQ(value.getFloat(), c.expected) << '"' << c.text << '"';
        EXPECT_EQ(controller.updates.size(), 1u) << c.text;
    }
}

TEST(FloatValueTest, NumberTextIgnoresTheUsersLocale)
{
    const std::string before = std::setlocale(LC_NUMERIC, nullptr);
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8"))
        GTEST_SKIP() << "no German locale here";
    UFloatValue value(-100.0f, 100.0f);
    UIntValue whole(-100, 100);
    float read[2];
    int32_t readWhole[2];
    const char* texts[2] = {"12,7", "12.7"};
    for (int i = 0; i < 2; ++i)
    {
        value.fromString(texts[i]);
        whole.fromString(texts[i]);
        read[i] = value.getFloat();
        readWhole[i] = whole.getValue();
    }
    whole.setValue(-42);
    CmStringValue text, wholeText;
    value.toString(text);
    whole.toString(wholeText);
    std::setlocale(LC_NUMERIC, before.c_str());
    EXPECT_FLOAT_EQ(read[0], 12.7f);
    EXPECT_FLOAT_EQ(read[1], 12.7f);
    EXPECT_EQ(readWhole[0], 12);
    EXPECT_EQ(readWhole[1], 12);
    EXPECT_STREQ(text.text(), "12.7000");
    EXPECT_STREQ(wholeText.text(), "-42");
}

TEST(FloatValueTest, RangeAndNormalizedAccess)
{
    UFloatValue value(0.0f, 1.0f);
    ValueRecorder dependent;
    value.addDependent(&dependent);
    value.setImmediateSignals(true);

    value.setNormalized(1.5f);
    EXPECT_FLOAT_EQ(value.getFloat(), 1.5f) << "stored without bounding";
    EXPECT_EQ(dependent.updates.size(), 1u);
    value.setNormalized(1.5f);
    EXPECT_EQ(dependent.updates.size(), 2u) << "notifies even when nothing changed";
    value.setNormalized(std::nanf(""));
    EXPECT_FLOAT_EQ(value.getFloat(), 1.5f);
    EXPECT_FLOAT_EQ(value.getNormalized(), 1.5f);
    value.setNormalized(std::numeric_limits<float>::infinity());
    EXPECT_FLOAT_EQ(value.getFloat(), 1.0f) << "an infinite result is bounded";
    value.setNormalized(-std::numeric_limits<float>::infinity());
    EXPECT_FLOAT_EQ(value.getFloat(), 0.0f);

    value.setFloat(std::numeric_limits<float>::infinity());
    EXPECT_FLOAT_EQ(value.getFloat(), 1.0f) << "infinity is bounded";
    value.setFloatMin(0.25f);
    value.setFloatMin(2.0f);
    EXPECT_FLOAT_EQ(value.getFloatMax(), 2.0f);
    EXPECT_FLOAT_EQ(value.getFloat(), 2.0f);
    value.setFloatMax(-1.0f);
    EXPECT_FLOAT_EQ(value.getFloatMin(), 2.0f) << "the minimum is not touched";
    EXPECT_FLOAT_EQ(value.getFloat(), -1.0f);
    value.removeDependent(&dependent);

    UFloatValue wide(-3e9f, 3e9f);
    wide.setFloat(-2.9e9f);
    EXPECT_EQ(wide.getValue(), std::numeric_limits<int32_t>::min()) << "the integer view saturates";
    EXPECT_EQ(wide.getMax(), std::numeric_limits<int32_t>::max());
    wide.setValue(-7);
    EXPECT_FLOAT_EQ(wide.getFloat(), -7.0f);
    wide.setFloat(-7.9f);
    EXPECT_EQ(wide.getValue(), -7) << "truncated toward zero";

    UFloatValue flat(1.0f, 1.0f);
    EXPECT_EQ(flat.getNormalized(), 0.0f);
}

TEST(FloatValueTest, StepsAlwaysTellTheController)
{
    UFloatValue value(0.0f, 1.0f);
    value.setFloat(1.0f);
    ValueRecorder controller;
    value.setController(&controller, 1);
    value.increment();
    EXPECT_FLOAT_EQ(value.getFloat(), 1.0f);
    EXPECT_EQ(controller.updates.size(), 1u);
    value.decrement();
    EXPECT_FLOAT_EQ(value.getFloat(), 0.0f);
    EXPECT_EQ(controller.updates.size(), 2u);
}

// A fraction value as the float value sees one.
class RationalDouble : public UValue, public URationalParts
{
public:
    RationalDouble(int32_t numerator, int32_t denominator) : numerator_(numerator), denominator_(denominator) {}
    bool isKindOf(const char* name) const override
    {
        return FClass::sameName(name, "URationalValue") || UValue::isKindOf(name);
    }
    int32_t getNumerator() const override { return numerator_; }
    int32_t getDenominator() const override { return denominator_; }

private:
    int32_t numerator_;
    int32_t denominator_;
};

TEST(FloatValueTest, AssignTakesFloatsFractionsAndIntegers)
{
    UFloatValue value(0.0f, 1.0f);
    ValueRecorder controller;
    value.setController(&controller, 1);

    RationalDouble threeQuarters(3, 4);
    value.assign(&threeQuarters);
    EXPECT_FLOAT_EQ(value.getFloat(), 0.75f);
    RationalDouble byZero(3, 0);
    value.assign(&byZero);
    EXPECT_FLOAT_EQ(value.getFloat(), 1.0f) << "an infinite quotient is bounded";
    RationalDouble nothing(0, 0);
    value.assign(&nothing);
    EXPECT_FLOAT_EQ(value.getFloat(), 1.0f) << "NaN changes nothing";

    UFloatValue other(0.0f, 1.0f);
    other.setFloat(0.3f);
    value.assign(&other);
    EXPECT_FLOAT_EQ(value.getFloat(), 0.3f);
    UValue onOff;
    value.assign(&onOff);
    EXPECT_FLOAT_EQ(value.getFloat(), 0.0f);
    EXPECT_EQ(controller.updates.size(), 5u);
}

TEST(FloatValueTest, DefaultsAndTextAtAnotherValue)
{
    UFloatValue plain(0.0f, 1.0f);
    EXPECT_FALSE(plain.resetToDefault());
    float fallback = 0;
    EXPECT_FALSE(plain.getFloatDefault(fallback));

    UFloatDefValue value(0.0f, 10.0f, 2.5f);
    EXPECT_FLOAT_EQ(value.getFloat(), 0.0f);
    int32_t whole = 0;
    EXPECT_TRUE(value.getDefault(whole));
    EXPECT_EQ(whole, 2);
    value.setFloat(7.25f);
    ValueRecorder controller;
    value.setController(&controller, 1);
    value.setFlags(UValue::kEditMessages, true);
    value.setEditFramed(true);
    EXPECT_TRUE(value.resetToDefault());
    EXPECT_FLOAT_EQ(value.getFloat(), 2.5f);
    EXPECT_EQ(controller.log, (std::vector<std::string>{"BeginEdit", "7", "2", "EndEdit", "2"}));
    EXPECT_TRUE(value.setDefault(4));
    EXPECT_TRUE(value.getFloatDefault(fallback));
    EXPECT_FLOAT_EQ(fallback, 4.0f);

    value.setFloat(7.25f);
    CmStringValue text;
    value.toStringAtValue(3, text);
    EXPECT_STREQ(text.text(), "3.0000");
    value.toStringAtNormalized(0.5f, text);
    EXPECT_STREQ(text.text(), "5.0000");
    EXPECT_FLOAT_EQ(value.getFloat(), 7.25f) << "the float value comes back whole";
}

TEST(FloatValueTest, ObjectStreamHoldsTheFloatBits)
{
    UFloatValue written(-10.0f, 10.0f);
    written.setFloat(-1.5f);
    FMemoryStream stream;
    {
        FBinaryArchive archive(stream, true);
        ASSERT_TRUE(written.store(archive));
    }
    ASSERT_EQ(stream.size(), 4);
    uint32_t bits = 0;
    std::memcpy(&bits, stream.data(), 4);
    EXPECT_EQ(bits, std::bit_cast<uint32_t>(-1.5f));

    for (const float stored : {-1.5f, std::numeric_limits<float>::infinity(), std::nanf("")})
    {
        uint32_t raw = std::bit_cast<uint32_t>(stored);
        FMemoryStream reading(&raw, 4);
        FBinaryArchive archive(reading, false);
        UFloatValue read(-10.0f, 10.0f);
        read.setFloat(3.0f);
        ValueRecorder controller;
        read.setController(&controller, 1);
        const bool finite = std::isfinite(stored);
        EXPECT_EQ(read.load(archive), finite) << stored;
        EXPECT_FLOAT_EQ(read.getFloat(), finite ? stored : 3.0f);
        EXPECT_EQ(controller.updates.size(), finite ? 1u : 0u) << "reading tells the controller";
    }
}

TEST(FloatValueTest, AttributesTellTheController)
{
    UFloatValue stored(-5.0f, 5.0f);
    stored.setFloat(1.25f);
    FAttributes attributes;
    ASSERT_TRUE(stored.saveAttributes(attributes));
    double number = 0;
    EXPECT_TRUE(attributes.getFloat("Value", number) && number == 1.25);
    EXPECT_TRUE(attributes.getFloat("Min", number) && number == -5.0);

    attributes.setFloat("Max", 20.0);
    attributes.setFloat("Value", 12.0);
    UFloatValue restored(0.0f, 1.0f);
    ValueRecorder controller;
    restored.setController(&controller, 1);
    ASSERT_TRUE(restored.loadAttributes(attributes));
    EXPECT_FLOAT_EQ(restored.getFloatMin(), -5.0f);
    EXPECT_FLOAT_EQ(restored.getFloatMax(), 20.0f);
    EXPECT_FLOAT_EQ(restored.getFloat(), 12.0f) << "Value is read after the range";
    EXPECT_EQ(controller.updates.size(), 1u);

    FAttributes infinite;
    infinite.setFloat("Min", -std::numeric_limits<double>::infinity());
    infinite.setFloat("Max", 1e300);
    infinite.setFloat("Value", std::nan(""));
    ASSERT_TRUE(restored.loadAttributes(infinite));
    EXPECT_FLOAT_EQ(restored.getFloatMin(), -5.0f);
    EXPECT_FLOAT_EQ(restored.getFloatMax(), 20.0f);
    EXPECT_FLOAT_EQ(restored.getFloat(), 12.0f);
    EXPECT_EQ(controller.updates.size(), 1u);
}

} // namespace
