#include "frame/gui/controls/value.h"

#include <gtest/gtest.h>
#include <vector>

namespace
{

// A controller that records what its values report.
class RecordingController : public CmObject
{
public:
    void update(CmObject* sender, int32_t code) override { reports.push_back({static_cast<UValue*>(sender), code}); }

    struct Report
    {
        UValue* value;
        int32_t code;
    };
    std::vector<Report> reports;
};

TEST(ValueTest, OnOffValueReportsEditsToItsControllerByTag)
{
    UValue value;
    EXPECT_EQ(value.getValue(), 0);
    EXPECT_TRUE(value.isEnabled());
    EXPECT_EQ(value.getFlags() & UValue::kKindMask, UValue::kOnOff);
    EXPECT_EQ(value.getTag(), 0);
    EXPECT_EQ(value.getController(), nullptr);

    value.setValue(7);
    EXPECT_EQ(value.getValue(), 1) << "bounded by the range";

    RecordingController controller;
    value.setController(&controller, 1001);
    value.setValue(0);
    EXPECT_TRUE(controller.reports.empty()) << "a program change is no edit";
    value.editValue(1);
    ASSERT_EQ(controller.reports.size(), 1u);
    EXPECT_EQ(controller.reports[0].value, &value);
    EXPECT_EQ(controller.reports[0].code, 1);
    EXPECT_EQ(controller.reports[0].value->getTag(), 1001);

    value.setEnabled(false);
    EXPECT_FALSE(value.isEnabled());
    EXPECT_EQ(value.getFlags() & UValue::kEnabled, 0u);
}

TEST(ValueTest, DependentsHearEveryChange)
{
    UValue value;
    RecordingController dependent;
    ASSERT_TRUE(value.addDependent(&dependent));
    value.setValue(1);
    value.setValue(1);
    value.setEnabled(false);
    value.removeDependent(&dependent);
    value.setValue(0);
    ASSERT_EQ(dependent.reports.size(), 2u) << "one change each for the value and the enabled state";
    EXPECT_EQ(dependent.reports[0].value, &value);
    EXPECT_EQ(dependent.reports[1].code, UValue::kChanged);
}

TEST(ValueTest, RangeSettersMoveTheValue)
{
    UValue value;
    value.setMax(10);
    value.setValue(8);
    value.setMax(5);
    EXPECT_EQ(value.getValue(), 5);
    value.setMin(7);
    EXPECT_EQ(value.getMin(), 7);
    EXPECT_EQ(value.getMax(), 7);
    EXPECT_EQ(value.getValue(), 7);
}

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
}

} // namespace
