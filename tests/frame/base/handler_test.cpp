#include "frame/base/handler.h"

#include "frame/base/shared.h"

#include <gtest/gtest.h>

namespace
{

// A controller whose implementing object is reference-counted, answering every lookup with something.
class CountedController : public FShared, public CmHandlerBase
{
public:
    void retainHandler() override { retain(); }
    void releaseHandler() override { release(); }
    CmObject* owner() override { return this; }
    int32_t handleMessage(FMessage&) override { return 1; }
    UValue* findValue(const char*) override { return reinterpret_cast<UValue*>(&marker); }
    bool testCondition(const char* name) override { return name && *name; }
    CmHandlerBase* findHandler(const char*) override { return this; }
    UView* findView(UIViewDescriptor*, UIDescription*) override { return reinterpret_cast<UView*>(&marker); }
    UView* adjustView(UView*, UIViewDescriptor*) override { return reinterpret_cast<UView*>(&marker); }
    void viewCreated(UView* view, UIViewDescriptor*) override { created = view; }

    int marker = 0;
    UView* created = nullptr;
};

} // namespace

TEST(HandlerTest, WithoutTargetEveryRequestGetsTheBaseAnswer)
{
    CmForwardingHandler handler(nullptr);
    auto* view = reinterpret_cast<UView*>(&handler);
    handler.retainHandler();
    handler.releaseHandler();
    handler.viewCreated(view, nullptr);
    // Messages are not looked at without a target.
    auto& message = *reinterpret_cast<FMessage*>(&handler);
    EXPECT_EQ(handler.owner(), nullptr);
    EXPECT_EQ(handler.handleMessage(message), 0);
    EXPECT_EQ(handler.findValue("level"), nullptr);
    EXPECT_FALSE(handler.testCondition("HasPresetValue"));
    EXPECT_EQ(handler.findHandler("part"), nullptr);
    EXPECT_EQ(handler.findView(nullptr, nullptr), nullptr);
    EXPECT_EQ(handler.adjustView(view, nullptr), view);
}

TEST(HandlerTest, WithTargetEveryRequestIsPassedOn)
{
    auto* target = new CountedController;
    CmForwardingHandler handler(target);
    handler.retainHandler();
    EXPECT_EQ(target->refCount(), 2);
    handler.releaseHandler();
    EXPECT_EQ(target->refCount(), 1);

    auto* view = reinterpret_cast<UView*>(&handler);
    auto* answer = reinterpret_cast<UView*>(&target->marker);
    EXPECT_EQ(handler.owner(), target);
    EXPECT_EQ(handler.findValue("level"), reinterpret_cast<UValue*>(&target->marker));
    EXPECT_TRUE(handler.testCondition("HasPresetValue"));
    EXPECT_EQ(handler.findHandler("part"), target);
    EXPECT_EQ(handler.findView(nullptr, nullptr), answer);
    EXPECT_EQ(handler.adjustView(view, nullptr), answer);
    handler.viewCreated(view, nullptr);
    EXPECT_EQ(target->created, view);
    handler.releaseHandler();
}
