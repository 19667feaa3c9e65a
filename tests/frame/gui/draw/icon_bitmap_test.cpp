// Icon bitmaps: the system's alert icons from the icon theme rendered over the key colour, indexes without icon, a
// theme folder without pictures, drawing clipped to the device's clip, and icons that outlive the caller's.

#include "frame/gui/draw/icon_bitmap.h"
#include "platform/window/icon.h"
#include "tests/frame/gui/draw/draw_test_support.h"
#include "tests/support/test_environment.h"

#include <cstdlib>

using ardevorz::testing::Canvas;
using ardevorz::testing::expectRect;

namespace
{

class IconBitmapTest : public ardevorz::testing::WindowTest
{
protected:
    IconBitmapTest() { ardevorz::testing::ensureGuiApplication(); }

    // The pixel the key colour gives a screen-compatible bitmap.
    static uint32_t green()
    {
        UBitmap probe(UPoint(1, 1));
        probe.fill(UColor::named(UColor::kGreen));
        return probe.getHandle()->image.pixel(0, 0) & 0xFFFFFF;
    }
};

TEST_F(IconBitmapTest, AlertIconsAre32PixelsOverTheKeyColour)
{
    for (const int32_t index : {0, 1, 2})
    {
        UIconBitmap icon(index);
        ASSERT_EQ(icon.getWidth(), 32) << index;
        EXPECT_EQ(icon.getHeight(), 32);
        EXPECT_TRUE(icon.isClass("UBitmap"));
        ASSERT_TRUE(icon.hasTransparentColor());
        const QImage& pixels = icon.getHandle()->image;
        int keyed = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                keyed += (pixels.pixel(x, y) & 0xFFFFFF) == green();
        EXPECT_GT(keyed, 0) << index;
        EXPECT_LT(keyed, 32 * 32 - 100) << index;
    }
    for (const int32_t index : {3, -1})
    {
        UIconBitmap none(index);
        EXPECT_EQ(none.getWidth(), 0);
        EXPECT_EQ(none.getIcon(), nullptr);
    }
    const std::string empty = ardevorz::testing::TestEnvironment::makeFolder("no-icons");
    const char* saved = std::getenv("XDG_DATA_DIRS");
    const std::string previous = saved ? saved : "";
    setenv("XDG_DATA_DIRS", empty.c_str(), 1);
    UIconBitmap themeless(1);
    EXPECT_EQ(themeless.getWidth(), 0);
    if (saved)
        setenv("XDG_DATA_DIRS", previous.c_str(), 1);
    else
        unsetenv("XDG_DATA_DIRS");
}

TEST_F(IconBitmapTest, DrawsInsideTheClipOnlyAndAfterTheCallersIconIsGone)
{
    HICON callers = LoadIcon(nullptr, IDI_WARNING);
    ASSERT_NE(callers, nullptr);
    UIconBitmap icon(callers);
    DestroyIcon(callers);
    ASSERT_EQ(icon.getWidth(), 32);

    Canvas canvas(64, 64);
    canvas.device->setClipRect(URect(0, 0, 40, 40));
    canvas.device->drawBitmap(&icon, UPoint(20, 20), UBitmap::kCopy);
    URect clip;
    canvas.device->getClipRect(clip);
    expectRect(clip, URect(0, 0, 40, 40));
    bool inside = false;
    for (const auto& [x, y] : canvas.changed())
    {
        EXPECT_TRUE(x >= 20 && x < 40 && y >= 20 && y < 40) << x << "," << y;
        inside = true;
    }
    EXPECT_TRUE(inside);
    // The destination entirely outside the clip draws nothing.
    Canvas outside(64, 64);
    outside.device->setClipRect(URect(0, 0, 10, 10));
    outside.device->drawBitmap(&icon, UPoint(20, 20), UBitmap::kCopy);
    EXPECT_TRUE(outside.changed().empty());
}

} // namespace
