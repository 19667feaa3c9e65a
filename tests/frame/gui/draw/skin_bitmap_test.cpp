// Skin bitmaps and collections follow the skin's description across skin changes; plain collections hold their
// bitmaps.

#include "frame/base/resource_loader.h"
#include "frame/gui/draw/dib.h"
#include "frame/gui/draw/skin_bitmap.h"
#include "frame/gui/skin/ui_description.h"
#include "platform/shell/resources.h"
#include "tests/frame/gui/draw/draw_test_support.h"

#include <gtest/gtest.h>

namespace
{

using ardevorz::testing::Canvas;

class SkinBitmapTest : public ardevorz::testing::WindowTest
{
protected:
    SkinBitmapTest() { ardevorz::testing::ensureGuiApplication(); }
    ~SkinBitmapTest() override { UIWizard::instance().setDescription(nullptr); }

    // A 24-bit picture of one colour.
    static UDIBitmap* picture(int32_t width, int32_t height, uint32_t rgb)
    {
        auto* bitmap = new UDIBitmap(UPoint(width, height), 24, nullptr);
        bitmap->fill(UColor::fromRGB(rgb));
        return bitmap;
    }

    // A new skin: a description with the named pictures and a collection "states" of "a" and "b".
    static UIDescription* skin(uint32_t rgb)
    {
        auto* description = new UIDescription;
        description->addBitmap("bmKnob", picture(4, 3, rgb));
        description->addBitmap("a", picture(2, 2, 0x00FF00));
        description->addBitmap("b", picture(3, 3, 0x0000FF));
        description->addBitmapCollection("states", {"a", "b", "missing"});
        return description;
    }
};

TEST_F(SkinBitmapTest, ASkinBitmapFollowsSkinChanges)
{
    auto* knob = new USkinBitmap("bmKnob");
    EXPECT_FALSE(knob->isValid());
    EXPECT_EQ(knob->getWidth(), 0);
    URect bounds(1, 1, 2, 2);
    EXPECT_TRUE(knob->getBounds(bounds).isEmpty());
    Canvas canvas(8, 8);
    EXPECT_FALSE(knob->draw(canvas.device, URect(0, 0, 4, 3), URect(0, 0, 4, 3), UBitmap::kCopy));
    EXPECT_TRUE(canvas.changed().empty());

    UIWizard::instance().setDescription(skin(0xFF0000));
    EXPECT_TRUE(knob->isValid());
    EXPECT_EQ(knob->getWidth(), 4);
    EXPECT_EQ(knob->getHeight(), 3);
    EXPECT_TRUE(knob->draw(canvas.device, URect(0, 0, 4, 3), URect(1, 1, 5, 4), UBitmap::kCopy));
    EXPECT_EQ(canvas.at(1, 1), 0xFF0000u);
    EXPECT_EQ(canvas.at(4, 3), 0xFF0000u);
    EXPECT_EQ(canvas.at(5, 4), 0xFFFFFFu);

    auto* copy = static_cast<USkinBitmap*>(knob->clone());
    EXPECT_EQ(copy->getSkinBitmap(), knob->getSkinBitmap());
    UIWizard::instance().setDescription(skin(0x00FFFF));
    EXPECT_EQ(copy->getSkinBitmap(), knob->getSkinBitmap());
    Canvas next(8, 8);
    EXPECT_TRUE(copy->draw(next.device, URect(0, 0, 4, 3), URect(0, 0, 4, 3), UBitmap::kCopy));
    EXPECT_EQ(next.at(0, 0), 0x00FFFFu);
    copy->release();
    knob->release();
}

TEST_F(SkinBitmapTest, BitmapsOfOneNameShareTheSkinsPicture)
{
    UIWizard::instance().setDescription(skin(0xFF0000));
    auto* first = new USkinBitmap("bmKnob");
    auto* second = new USkinBitmap("bmKnob");
    EXPECT_EQ(first->getSkinBitmap(), second->getSkinBitmap());
    EXPECT_FALSE(second->hasTransparentColor());
    first->setTransparentColor(UColor::fromRGB(0xFF0000));
    ASSERT_TRUE(second->hasTransparentColor());
    EXPECT_EQ(second->getTransparentColor()->getRGB(), 0xFF0000u);
    first->release();
    second->release();

    for (const char* name : {"", "unknown"})
    {
        auto* empty = new USkinBitmap(name);
        EXPECT_FALSE(empty->isValid()) << name;
        EXPECT_EQ(empty->getHeight(), 0) << name;
        empty->release();
    }
    auto* unnamed = new USkinBitmap(nullptr);
    EXPECT_FALSE(unnamed->isValid());
    unnamed->release();
    const int32_t listeners = UIWizard::instance().countSkinListeners();
    auto* leaving = new USkinBitmap("a");
    EXPECT_EQ(UIWizard::instance().countSkinListeners(), listeners + 1);
    leaving->release();
    EXPECT_EQ(UIWizard::instance().countSkinListeners(), listeners);
}

TEST_F(SkinBitmapTest, CollectionsHoldTheirBitmaps)
{
    auto* first = new UBitmap(UPoint(1, 1));
    auto* second = new UBitmap(UPoint(2, 2));
    second->retain(); // the test's own reference, to watch the count
    first->retain();
    auto* collection = new UBitmapCollection(first);
    collection->add(second);
    EXPECT_EQ(collection->count(), 2);
    EXPECT_EQ(collection->getCurrent(), first);
    EXPECT_TRUE(collection->select(1));
    EXPECT_EQ(collection->getCurrent(), second);
    EXPECT_TRUE(collection->select(2));
    EXPECT_EQ(collection->getCurrent(), nullptr);
    EXPECT_EQ(collection->at(2), nullptr);
    EXPECT_EQ(collection->at(-1), nullptr);
    collection->select(1);

    auto* copy = static_cast<UBitmapCollection*>(collection->clone());
    EXPECT_EQ(first->refCount(), 3);
    EXPECT_EQ(copy->getCurrent(), second);
    collection->release();
    EXPECT_EQ(first->refCount(), 2);
    EXPECT_EQ(copy->at(0), first);
    copy->release();
    EXPECT_EQ(first->refCount(), 1);
    EXPECT_EQ(second->refCount(), 1);
    first->release();
    second->release();

    UResLoader::defaultLoader().setModule(GetModuleHandle(nullptr));
    auto* resources = new UBitmapCollection;
    EXPECT_TRUE(resources->addResource(-19000, nullptr)); // built-in bitmap 1000
    EXPECT_TRUE(resources->addResource(5, nullptr));      // none
    EXPECT_EQ(resources->count(), 2);
    EXPECT_GT(resources->at(0)->getWidth(), 0);
    EXPECT_EQ(resources->at(1)->getWidth(), 0);
    resources->release();
}

TEST_F(SkinBitmapTest, ASkinCollectionFillsAtTheFirstChangeAfterIt)
{
    UIWizard::instance().setDescription(skin(0xFF0000));
    auto* states = new USkinBitmapCollection("states");
    EXPECT_FALSE(states->isValid());
    EXPECT_EQ(states->count(), 0);
    EXPECT_EQ(states->getCurrent(), nullptr);
    EXPECT_FALSE(states->select(0));
    auto* stray = new UBitmap(UPoint(1, 1));
    EXPECT_FALSE(states->add(stray)); // taken over and let go

    UIWizard::instance().setDescription(skin(0xFF0000));
    ASSERT_TRUE(states->isValid());
    EXPECT_EQ(states->count(), 2);
    ASSERT_NE(states->getCurrent(), nullptr);
    EXPECT_EQ(states->getCurrent()->getWidth(), 2);
    EXPECT_TRUE(states->select(1));
    auto* other = new USkinBitmapCollection("states");
    auto* copy = static_cast<USkinBitmapCollection*>(states->clone());
    EXPECT_EQ(copy->getCurrent()->getWidth(), 3);
    EXPECT_EQ(other->count(), 0);

    auto* unknown = new USkinBitmapCollection("nothing");
    UIWizard::instance().setDescription(skin(0xFF0000));
    EXPECT_FALSE(unknown->isValid());
    EXPECT_EQ(other->count(), 2);
    EXPECT_EQ(other->getCurrent()->getWidth(), 2);
    unknown->release();
    other->release();
    copy->release();
    states->release();
}

} // namespace
