#include "frame/gui/controls/value.h"

#include "frame/base/binary_archive.h"
#include "frame/base/string.h"
#include "frame/collect/attributes.h"
#include "frame/collect/dependencies.h"
#include "frame/collect/message.h"
#include "frame/gui/controls/int_value.h"
#include "frame/storage/memory_stream.h"
#include "tests/frame/gui/controls/value_recorder.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <limits>
#include <sstream>
#include <thread>
#include <vector>

namespace
{

using ardevorz::testing::ValueRecorder;

TEST(ValueTest, NewOnOffValue)
{
    UValue value;
    EXPECT_EQ(value.getFlags(), 0x201u);
    EXPECT_EQ(value.getKind(), UValue::kKindOnOff);
    EXPECT_EQ(value.getValue(), 0);
    EXPECT_EQ(value.getMin(), 0);
    EXPECT_EQ(value.getMax(), 1);
    EXPECT_EQ(value.getTag(), 0);
    EXPECT_EQ(value.getController(), nullptr);
    value.setKind(0x24);
    EXPECT_EQ(value.getFlags(), 0x204u) << "only the low four bits of the kind";

    UValue* made = static_cast<UValue*>(UValue::classRecord.createInstance());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->getFlags(), 0x201u);
    made->release();
}

// Changes reach dependents once per flush, at once, or not at all, as the flags ask.
TEST(ValueTest, DependentsHearChangesAsTheFlagsAsk)
{
    UValue value;
    ValueRecorder dependent;
    ASSERT_TRUE(value.addDependent(&dependent));

    value.setValue(1);
    value.setValue(1);
    EXPECT_TRUE(dependent.updates.empty()) << "deferred until the main loop flushes";
    FDependencies::instance()->flushDeferred(&value);
    EXPECT_EQ(dependent.updates, (std::vector<int32_t>{1})) << "the same value twice notifies once";

    value.setValue(7);
    EXPECT_EQ(value.getValue(), 1) << "7 is on";
    FDependencies::instance()->flushDeferred(&value);
    EXPECT_EQ(dependent.updates.size(), 1u);

    UIntValue number(0, 10);
    ValueRecorder watcher;
    number.addDependent(&watcher);
    number.setValue(3);
    number.setValue(4);
    number.setValue(5);
    FDependencies::instance()->flushDeferred(nullptr);
    EXPECT_EQ(watcher.updates, (std::vector<int32_t>{1})) << "three settings between two flushes, one update";

    value.enableSignals(false);
    value.setValue(0);
    EXPECT_EQ(value.getValue(), 0);
    value.enableSignals(true);
    FDependencies::instance()->flushDeferred(&value);
    EXPECT_EQ(dependent.updates.size(), 1u) << "nothing is delivered for a change made with signals off";

    value.setImmediateSignals(true);
    value.setEnabled(false);
    EXPECT_EQ(dependent.updates.size(), 2u) << "immediate signals arrive before the call returns";
    value.setEnabled(false);
    EXPECT_EQ(dependent.updates.size(), 2u);
    value.removeDependent(&dependent);
    number.removeDependent(&watcher);
}

// A value without dependents queues nothing, so a dependent added later hears nothing of earlier changes.
class HookedValue : public UIntValue
{
public:
    HookedValue() : UIntValue(0, 10) {}
    void changedHook() override { ++hooks; }
    int hooks = 0;
};

TEST(ValueTest, WithoutDependentsNothingIsQueued)
{
    HookedValue value;
    value.setValue(4);
    EXPECT_EQ(value.hooks, 1) << "the hook runs at once instead";
    ValueRecorder late;
    value.addDependent(&late);
    FDependencies::instance()->flushDeferred(&value);
    EXPECT_TRUE(late.updates.empty());
    value.removeDependent(&late);

    // Silent until watched: nothing at all, until a dependent is added.
    HookedValue silent;
    silent.setFlags(UValue::kSilentUntilWatched, true);
    silent.setValue(4);
    EXPECT_EQ(silent.hooks, 0);
    silent.addDependent(&late);
    EXPECT_EQ(silent.getFlags() & UValue::kSilentUntilWatched, 0u);
    silent.setValue(5);
    FDependencies::instance()->flushDeferred(&silent);
    EXPECT_EQ(late.updates.size(), 1u);
    silent.removeDependent(&late);
}

// A value set from another thread leaves delivery to the main thread's flush.
TEST(ValueTest, SettingFromAnotherThreadStaysDeferred)
{
    UIntValue value(0, 1000);
    ValueRecorder dependent;
    value.addDependent(&dependent);
    std::thread worker(
        [&value]
        {
            for (int32_t i = 1; i <= 1000; ++i)
                value.setValue(i);
        });
    int32_t seen = 0;
    while (seen < 1000)
        seen = std::max(seen, value.getValue());
    worker.join();
    EXPECT_TRUE(dependent.updates.empty());
    FDependencies::instance()->flushDeferred(&value);
    EXPECT_EQ(dependent.updates, (std::vector<int32_t>{1}));
    value.removeDependent(&dependent);
}

TEST(ValueTest, DestructionIsDeliveredBeforeTheMemoryGoes)
{
    auto* value = new UIntValue(0, 10);
    value->setController(nullptr, 77);
    ValueRecorder dependent;
    dependent.readTagOnDestruction = true;
    value->addDependent(&dependent);
    value->setValue(3); // queued
    CmObject* gone = value;
    value->release();
    EXPECT_EQ(dependent.updates, (std::vector<int32_t>{2}));
    EXPECT_EQ(dependent.tagAtDestruction, 77);
    FDependencies::instance()->flushDeferred(gone);
    EXPECT_EQ(dependent.updates.size(), 1u) << "the queued change went with the value";
}

TEST(ValueTest, EditBracketMessagesNeedTheFlagAndAController)
{
    struct Case
    {
        bool editMessages;
        bool controller;
        std::vector<std::string> messages;
    };
    const Case cases[] = {
        {true, true, {"BeginEdit", "EndEdit"}},
        {false, true, {}},
        {true, false, {}},
    };
    for (const Case& c : cases)
    {
        UIntValue value(0, 10);
        ValueRecorder controller;
        if (c.controller)
            value.setController(&controller, 5);
        if (c.editMessages)
            value.setFlags(UValue::kEditMessages, true);
        value.beginEdit();
        EXPECT_TRUE(value.isEditing());
        value.setValueUnlessEditing(5);
        EXPECT_EQ(value.getValue(), 0) << "a model's value waits while the user edits";
        value.endEdit();
        EXPECT_FALSE(value.isEditing());
        EXPECT_EQ(controller.messages, c.messages);
        for (const CmObject* target : controller.messageTargets)
            EXPECT_EQ(target, &value);
        EXPECT_TRUE(controller.updates.empty());
        value.setValueUnlessEditing(5);
        EXPECT_EQ(value.getValue(), 5);
        EXPECT_EQ(controller.updates.size(), c.controller ? 1u : 0u);
    }
}

TEST(ValueTest, EditsTellTheController)
{
    UValue onOff;
    ValueRecorder controller;
    onOff.setController(&controller, 1001);
    EXPECT_FALSE(onOff.resetToDefault()) << "the base class has no default";
    onOff.setValue(1);
    EXPECT_TRUE(controller.updates.empty()) << "a program change is no edit";
    onOff.increment();
    EXPECT_TRUE(controller.updates.empty()) << "at the maximum";
    onOff.decrement();
    EXPECT_EQ(onOff.getValue(), 0);
    onOff.decrement();
    EXPECT_EQ(controller.updates.size(), 1u) << "at the minimum";

    onOff.fromString("on");
    EXPECT_EQ(onOff.getValue(), 0) << "only the exact text of \"On\"";
    onOff.fromString("On");
    EXPECT_EQ(onOff.getValue(), 1);
    EXPECT_EQ(controller.updates.size(), 3u);
    EXPECT_EQ(controller.senders.back(), &onOff);

    UIntValue other(0, 10);
    other.setValue(0);
    onOff.assign(&other);
    EXPECT_EQ(onOff.getValue(), 0);
    EXPECT_EQ(controller.updates.size(), 4u);
}

TEST(ValueTest, ResetToDefaultFramesItsEditWhenAsked)
{
    for (const bool framed : {false, true})
    {
        UIntDefValue value(0, 10, 4);
        value.setValue(7);
        ValueRecorder controller;
        value.setController(&controller, 1);
        value.setFlags(UValue::kEditMessages, true);
        value.setEditFramed(framed);
        EXPECT_TRUE(value.resetToDefault());
        EXPECT_EQ(value.getValue(), 4);
        const std::vector<std::string> expected =
            framed ? std::vector<std::string>{"BeginEdit", "7", "4", "EndEdit", "4"} : std::vector<std::string>{"4"};
        EXPECT_EQ(controller.log, expected) << framed;
        controller.log.clear();
        EXPECT_TRUE(value.resetToDefault());
        EXPECT_TRUE(controller.log.empty()) << "already at the default";
    }
}

TEST(ValueTest, TextAtAnotherValueLeavesTheValueAlone)
{
    UValue value;
    value.setValue(1);
    ValueRecorder dependent;
    value.addDependent(&dependent);
    CmStringValue text;
    value.toStringAtValue(0, text);
    EXPECT_STREQ(text.text(), "Off");
    value.toStringAtNormalized(1.0f, text);
    EXPECT_STREQ(text.text(), "On");
    EXPECT_EQ(value.getValue(), 1);
    EXPECT_EQ(value.getFlags() & UValue::kSignalsOff, 0u);
    FDependencies::instance()->flushDeferred(&value);
    EXPECT_TRUE(dependent.updates.empty());

    value.enableSignals(false);
    value.toStringAtValue(0, text);
    EXPECT_NE(value.getFlags() & UValue::kSignalsOff, 0u) << "signals that were off stay off";
    value.removeDependent(&dependent);

    UIntValue number(0, 10);
    number.toStringAtValue(20, text);
    EXPECT_STREQ(text.text(), "10") << "the text of the bounded value";

    std::ostringstream printed;
    number.print(printed);
    EXPECT_EQ(printed.str(), "UIntValue Val:0 Min:0 Max:10\n");
}

TEST(ValueTest, NormalizedAccessOfTheBaseArithmetic)
{
    // The base truncates; a value of three steps has its middle at step 1.
    class ThreeSteps : public UValue
    {
    public:
        int32_t getMax() const override { return 3; }
        int32_t getValue() const override { return stored; }
        void setValue(int32_t value) override { stored = bound(value); }
        int32_t stored = 0;
    } value;
    value.setNormalized(0.5f);
    EXPECT_EQ(value.stored, 1);
    value.stored = 3;
    EXPECT_FLOAT_EQ(value.getNormalized(), 1.0f);
}

TEST(ValueTest, AttributesReadTheRangeBeforeTheValue)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<const char*, int64_t>> attributes;
        int32_t min, max, value;
    };
    const int64_t big = int64_t(1) << 40;
    const Case cases[] = {
        {"value alone keeps the range", {{"Value", 20}}, 0, 3, 3},
        {"Min, Max, then Value", {{"Value", 7}, {"Min", 5}, {"Max", 8}}, 5, 8, 7},
        {"beyond int32 saturates",
         {{"Max", big}, {"Value", big}},
         0,
         std::numeric_limits<int32_t>::max(),
         std::numeric_limits<int32_t>::max()},
        {"below int32 saturates", {{"Min", -big}}, std::numeric_limits<int32_t>::min(), 3, 0},
    };
    for (const Case& c : cases)
    {
        FAttributes attributes;
        for (const auto& [name, number] : c.attributes)
            attributes.setInt(name, number);
        UIntValue value(0, 3);
        ValueRecorder controller;
        value.setController(&controller, 1);
        EXPECT_TRUE(value.loadAttributes(attributes)) << c.name;
        EXPECT_EQ(value.getMin(), c.min) << c.name;
        EXPECT_EQ(value.getMax(), c.max) << c.name;
        EXPECT_EQ(value.getValue(), c.value) << c.name;
        EXPECT_TRUE(controller.updates.empty()) << "an integer restored from attributes does not tell its controller";
    }

    UIntValue stored(-5, 50);
    stored.setValue(12);
    FAttributes attributes;
    ASSERT_TRUE(stored.saveAttributes(attributes));
    int64_t number = 0;
    EXPECT_TRUE(attributes.getInt64("Value", number) && number == 12);
    EXPECT_TRUE(attributes.getInt64("Min", number) && number == -5);
    EXPECT_TRUE(attributes.getInt64("Max", number) && number == 50);
}

TEST(ValueTest, ObjectStreamHoldsOneInt32)
{
    UIntValue written(-100, 100);
    written.setValue(-42);
    FMemoryStream stream;
    {
        FBinaryArchive archive(stream, true);
        ASSERT_TRUE(written.store(archive));
    }
    ASSERT_EQ(stream.size(), 4);
    EXPECT_EQ(stream.data()[0], 0xD6);
    EXPECT_EQ(stream.data()[3], 0xFF);

    stream.rewind();
    UIntValue read(-100, 100);
    ValueRecorder controller;
    read.setController(&controller, 1);
    {
        FBinaryArchive archive(stream, false);
        ASSERT_TRUE(read.load(archive));
    }
    EXPECT_EQ(read.getValue(), -42);
    EXPECT_TRUE(controller.updates.empty());

    // A stream that ends early is a failure and changes nothing.
    uint8_t partial[2] = {1, 0};
    FMemoryStream shortStream(partial, 2);
    FBinaryArchive archive(shortStream, false);
    EXPECT_FALSE(read.load(archive));
    EXPECT_EQ(read.getValue(), -42);
}

} // namespace
