#include "frame/gui/controls/string_value.h"

#include <gtest/gtest.h>

namespace
{

TEST(StringValueTest, TextAndListValues)
{
    UStringValue text("Name");
    EXPECT_STREQ(text.getString().value.text(), "Name");
    text.setString("Other");
    EXPECT_STREQ(text.getString().value.text(), "Other");
    EXPECT_TRUE(text.isKindOf("UValue"));
    EXPECT_STREQ(UStringValue().getString().value.text(), "");

    UStringListValue list;
    list.appendString("one");
    list.appendString("two");
    list.appendString("three");
    EXPECT_EQ(list.getMin(), 0);
    EXPECT_EQ(list.getMax(), 2);
    EXPECT_STREQ(list.getStringAt(2), "three");
    EXPECT_EQ(list.getStringAt(3), nullptr);
    list.setValue(2);
    const UStringListValue copy(list);
    EXPECT_EQ(copy.getStringCount(), 3);
    EXPECT_EQ(copy.getValue(), 2);
    EXPECT_STREQ(copy.getStringAt(1), "two");
    EXPECT_EQ(copy.getKind(), UValue::kKindList);
}

} // namespace
