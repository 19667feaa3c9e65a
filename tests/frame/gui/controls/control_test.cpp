// The view and control pieces that option views and schemes assemble.

#include "frame/graphed/commands/option_menu.h"
#include "frame/gui/controls/control.h"

#include <gtest/gtest.h>

namespace
{

class RecordingController : public CmObject
{
public:
    void update(CmObject* sender, int32_t code) override
    {
        lastSender = sender;
        lastCode = code;
    }
    CmObject* lastSender = nullptr;
    int32_t lastCode = 0;
};

TEST(ViewTest, ChildrenAreHeldAndSizeTheirParent)
{
    auto* root = new UView(URect(10, 10, 50, 50), "root");
    EXPECT_EQ(root->getWidth(), 40);
    EXPECT_TRUE(root->getBounds().equals(URect(0, 0, 40, 40)));
    auto* first = new UTextEdit(URect(0, 0, 350, 20), 0, nullptr, "Name");
    auto* second = new ULabel(URect(5, 20, 105, 40), "All");
    EXPECT_TRUE(root->addView(first));
    EXPECT_TRUE(root->addView(second));
    EXPECT_FALSE(root->addView(nullptr));
    EXPECT_FALSE(root->addView(second)) << "a view has one parent";
    EXPECT_EQ(second->getParent(), root);
    EXPECT_EQ(root->countViews(), 2);
    EXPECT_EQ(root->getView(1), second);
    EXPECT_EQ(root->getView(2), nullptr);

    root->sizeToChildren(0, 5);
    EXPECT_TRUE(root->getSize().equals(URect(10, 10, 360, 55)));
    root->sizeToChildren(-1, 0);
    EXPECT_TRUE(root->getSize().equals(URect(10, 10, 360, 50))) << "a negative margin keeps the width";

    second->setName("/data");
    EXPECT_STREQ(second->getName(), "/data");

    UValue* value = first->getValue();
    value->retain();
    root->release();
    EXPECT_EQ(value->refCount(), 1) << "destroying the parent released the child and the child its value";
    value->release();
}

TEST(ControlTest, ControlsBindTheirValueOrMakeOne)
{
    auto* shared = new UValue;
    {
        UCheckBox box(URect(0, 0, 100, 20), shared, "Case Sensitive");
        EXPECT_EQ(box.getValue(), shared);
        EXPECT_STREQ(box.getName(), "Case Sensitive");
        RecordingController controller;
        box.setController(&controller, 1001);
        EXPECT_EQ(shared->getTag(), 1001);
        shared->editValue(1);
        EXPECT_EQ(controller.lastSender, shared);
        box.setEnabled(false);
        EXPECT_FALSE(shared->isEnabled());
        EXPECT_FALSE(box.isEnabled());
        shared->retain();
    }
    EXPECT_EQ(shared->refCount(), 1);
    shared->release();

    const UTextEdit field(URect(0, 0, 100, 20), UTextEdit::kDisabled, nullptr, "Name");
    ASSERT_NE(field.getValue(), nullptr);
    EXPECT_TRUE(field.getValue()->isKindOf("UStringValue"));
    EXPECT_FALSE(field.getValue()->isEnabled()) << "style 0x400 starts disabled";

    const UTextButton button(URect(0, 0, 80, 20), 42, nullptr, "Search Folder");
    EXPECT_EQ(button.getCommand(), 42);
    EXPECT_TRUE(button.getValue()->isClass("UValue"));
    EXPECT_EQ(USlider(URect(), 3, nullptr).getStyle(), 3);
    EXPECT_EQ(UScrollBar(URect(), 1, nullptr).getStyle(), 1);
    EXPECT_TRUE(URadioButton(URect(), nullptr, "A").isKindOf("UControl"));

    const UOptionMenu menu(URect(0, 0, 120, 20), 32, new UStringListValue, "Font", 7);
    EXPECT_TRUE(menu.isKindOf("UTextDisplay"));
    EXPECT_TRUE(menu.getValue()->isKindOf("UStringListValue"));
    EXPECT_EQ(menu.getFlags(), 32);
    EXPECT_EQ(menu.getId(), 7);
}

} // namespace
