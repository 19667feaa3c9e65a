// The seconds value and the colour value: integer values with a text of their own.

#include "frame/base/string.h"
#include "frame/gui/controls/color_value.h"
#include "frame/gui/controls/seconds_value.h"
#include "frame/gui/draw/color.h"
#include "tests/frame/gui/controls/value_recorder.h"

#include <gtest/gtest.h>
#include <limits>

namespace
{

using ardevorz::testing::ValueRecorder;

TEST(SecondsValueTest, TextByDisplayMode)
{
    struct Case
    {
        int32_t mode, seconds;
        const char* text;
    };
    const Case cases[] = {
        {1, 59, "00:59"},
        {1, 3600, "01:00:00"},
        {2, 3661, "61:01"},
        {0, 59, "00:00:59"},
        {0, 3723, "01:02:03"},
        {2, 59, "00:59"},
        {1, 2147483647, "596523:14:07"},
    };
    for (const Case& c : cases)
    {
        USecondsValue value(c.mode);
        value.setValue(c.seconds);
        CmStringValue text;
        value.toString(text);
        EXPECT_STREQ(text.text(), c.text) << c.mode << ' ' << c.seconds;
    }
}

TEST(SecondsValueTest, TypedTimes)
{
    struct Case
    {
        const char* text;
        int32_t seconds;
    };
    const Case cases[] = {
        {"90", 90},
        {"5:30", 330},
        {"1:02:03", 3723},
        {"", 0},
        {"abc", 0},
        {" 2: 3", 123},
        {"1:2:3:4", 3723},
        {"5:", 5},
        {"999999:00:00", std::numeric_limits<int32_t>::max()},
        {"99999999999999999999", std::numeric_limits<int32_t>::max()},
        {"-5", 0},
    };
    for (const Case& c : cases)
    {
        USecondsValue value(1);
        value.setValue(77);
        ValueRecorder controller;
        value.setController(&controller, 1);
        value.fromString(c.text);
        EXPECT_EQ(value.getValue(), c.seconds) << '"' << c.text << '"';
        EXPECT_EQ(controller.updates.size(), 1u);
    }
    USecondsValue value;
    EXPECT_EQ(value.getMax(), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(value.getDisplayMode(), 0);
}

TEST(ColorValueTest, TypedColours)
{
    struct Case
    {
        const char* text;
        int32_t expected; // -2: unchanged
    };
    const Case cases[] = {
        {"#FF8000", 16744448},
        {"#ff8000", 16744448},
        {"255", 255},
        {"-1", -2},
        {"#FFFFFFFF", -2},
        {"abc", -2},
        {"", -2},
        {"#", -2},
        {"#1FFFFFFFF", -2},
        {"4294967296", -2},
        {"#7FFFFFFF", 0x7FFFFFFF},
        {"-5", 0},
    };
    for (const Case& c : cases)
    {
        UColorValue value;
        value.setValue(1234);
        ValueRecorder controller;
        value.setController(&controller, 1);
        value.fromString(c.text);
        const bool unchanged = c.expected == -2;
        EXPECT_EQ(value.getValue(), unchanged ? 1234 : c.expected) << '"' << c.text << '"';
        EXPECT_EQ(controller.updates.size(), unchanged ? 0u : 1u) << c.text;
    }
    UColorValue value;
    value.fromString(nullptr);
    EXPECT_EQ(value.getValue(), 0);
}

TEST(ColorValueTest, TextAndColour)
{
    UColorValue value;
    value.fromString("#FF8000");
    CmStringValue text;
    value.toString(text);
    EXPECT_STREQ(text.text(), "#FF8000");
    value.setValue(0x12);
    value.toString(text);
    EXPECT_STREQ(text.text(), "#000012");

    value.setColor(UColor(0x12FF, 0x3400, 0x5680));
    EXPECT_EQ(value.getValue(), 0x123456);
    UColor colour;
    EXPECT_TRUE(value.getColor(colour));
    EXPECT_EQ(colour.red(), 0x1200);
    EXPECT_EQ(colour.green(), 0x3400);
    EXPECT_EQ(colour.blue(), 0x5600);
    EXPECT_EQ(value.getFlags(), 0x202u);
}

} // namespace
