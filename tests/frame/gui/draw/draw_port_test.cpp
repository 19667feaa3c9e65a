// Transforms, the screen device, view off-screens and draw ports on windows of the memory host, with a window view
// of the test view tree.

#include "frame/gui/draw/draw_port.h"
#include "tests/frame/gui/draw/draw_test_support.h"

using ardevorz::testing::expectRect;
using ardevorz::testing::TestWindowView;

namespace
{

class DrawPortTest : public ardevorz::testing::WindowTest
{
protected:
    DrawPortTest()
    {
        ardevorz::testing::ensureGuiApplication();
        UOffscreen::recreateSharedBitmap();
        handle = createTop(RECT{0, 0, 300, 200}, WS_POPUP | WS_VISIBLE);
        window = new TestWindowView(handle, URect(0, 0, 300, 200));
        child = new UView(URect(100, 50, 200, 150));
        window->addView(child);
        // Paint white so that drawing shows.
        HDC dc = GetDC(handle);
        RECT all{0, 0, 300, 200};
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        ReleaseDC(handle, dc);
    }
    ~DrawPortTest() override
    {
        window->release();
        UOffscreen::deleteSharedBitmap();
    }

    uint32_t at(int x, int y) const { return pixel(handle, x, y); }

    HWND handle = nullptr;
    TestWindowView* window = nullptr;
    UView* child = nullptr;
};

TEST(TransformTest, MapsScalesAndTruncates)
{
    UTransform2D transform(UPoint(10, 20));
    URect rect(15, 25, 115, 125);
    transform.inverseMapRect(rect);
    expectRect(rect, URect(5, 5, 105, 105));
    transform.scale(UPoint(2, 3));
    transform.scale(UPoint(2, 3));
    EXPECT_EQ(transform.scaleX, 4);
    EXPECT_EQ(transform.scaleY, 9);
    transform.reset();
    EXPECT_EQ(transform.offsetX, 0);
    EXPECT_EQ(transform.scaleY, 1);
    UTransform identity;
    EXPECT_EQ(identity.transformFloat(2.9f), 2.0f);
    EXPECT_EQ(identity.transformFloat(-2.9f), -2.0f);
    EXPECT_EQ(identity.transform(-7), -7);
}

TEST_F(DrawPortTest, AScreenGivesBackOnlyTheContextItTook)
{
    const int32_t before = UScreen::openContexts();
    auto* screen = new UScreen(window, nullptr);
    EXPECT_EQ(UScreen::openContexts(), before + 1);
    EXPECT_EQ(window->getOwnDrawDevice(), screen);
    HDC taken = screen->getNativeContext();
    ASSERT_NE(taken, nullptr);
    screen->release();
    EXPECT_EQ(UScreen::openContexts(), before);
    EXPECT_FALSE(platform::isLiveContext(taken));
    EXPECT_EQ(window->getOwnDrawDevice(), nullptr);

    HDC callers = GetDC(handle);
    auto* borrowing = new UScreen(window, callers);
    EXPECT_EQ(UScreen::openContexts(), before);
    borrowing->release();
    EXPECT_TRUE(platform::isLiveContext(callers));
    ReleaseDC(handle, callers);

    // The desktop's display context is deleted.
    window->desktop = true;
    auto* display = new UScreen(UScreen::Display(), window);
    EXPECT_EQ(UScreen::openContexts(), before + 1);
    display->release();
    EXPECT_EQ(UScreen::openContexts(), before);
}

TEST_F(DrawPortTest, PortsConvertLocalCoordinates)
{
    auto* screen = new UScreen(window, nullptr);
    {
        UDrawPort port(child);
        port.setPen(UColor::kBlack);
        port.moveTo(UPoint(0, 0));
        port.move(UPoint(10, 10));
        port.lineTo(UPoint(10, 12));
        URect clip;
        port.getClipRect(clip);
        expectRect(clip, URect(0, 0, 100, 100));
        // Drawing stays within the view.
        port.setBrush(UColor::kRed);
        port.fillRect(URect(-50, -50, 5, 5));
    }
    EXPECT_EQ(at(110, 60), 0u);
    EXPECT_EQ(at(110, 62), 0u);
    EXPECT_EQ(at(100, 50), 0xFF0000u);
    EXPECT_EQ(at(99, 49), 0xFFFFFFu);
    URect restored;
    screen->getClipRect(restored);
    expectRect(restored, UPhysicalDrawDevice::initialClip());
    screen->release();
}

TEST_F(DrawPortTest, ScaledPortsScaleRectanglesFontsAndLines)
{
    auto* screen = new UScreen(window, nullptr);
    {
        UDrawPort port(window);
        port.scale(UPoint(2, 2));
        EXPECT_EQ(port.getScale().x, 2);
        port.setBrush(UColor::kBlue);
        port.fillRect(URect(1, 1, 3, 3));
        port.setFont(UFont(int16_t(0), "DejaVu Sans", 10));
        EXPECT_EQ(screen->getFont().getSize(), 20);
        int32_t lines[] = {10, 10, 20, 10};
        port.setPen(UColor::kBlack);
        port.drawLines(lines, 4);
        EXPECT_EQ(lines[0], 20);
        EXPECT_EQ(lines[2], 40);
        EXPECT_EQ(lines[3], 20);
    }
    EXPECT_EQ(at(2, 2), 0x0000FFu);
    EXPECT_EQ(at(5, 5), 0x0000FFu);
    EXPECT_EQ(at(6, 6), 0xFFFFFFu);
    EXPECT_EQ(at(1, 1), 0xFFFFFFu);
    EXPECT_EQ(at(30, 20), 0u);
    screen->release();
}

TEST_F(DrawPortTest, ContentModeSwitchesOnceEachWay)
{
    child->updateBounds();
    auto* screen = new UScreen(window, nullptr);
    UDrawPort port(child);
    const int32_t offsetX = port.getTransform().offsetX;
    port.begin();
    port.begin();
    port.end();
    EXPECT_EQ(port.getTransform().offsetX, offsetX);
    screen->release();
}

TEST_F(DrawPortTest, ViewOffscreensBufferOneAtATime)
{
    auto* screen = new UScreen(window, nullptr);
    auto* first = new UOffscreen(child, URect(0, 0, 100, 50));
    expectRect(first->getArea(), URect(100, 50, 200, 100));
    UView* other = new UView(URect(20, 30, 60, 60));
    window->addView(other);
    auto* inner = new UOffscreen(other, URect(0, 0, 100, 50));
    expectRect(inner->getArea(), URect(20, 30, 120, 80));
    inner->release();
    {
        UDrawPort buffered(child, first, nullptr, 0);
        ASSERT_TRUE(buffered.isBuffered());
        auto* second = new UOffscreen(other, URect(0, 0, 10, 10));
        {
            UDrawPort direct(other, second, nullptr, 0);
            EXPECT_FALSE(direct.isBuffered());
            direct.setBrush(UColor::kGreen);
            direct.fillRect(URect(0, 0, 100, 100));
        }
        // Drawn directly, clipped to the off-screen's area.
        EXPECT_NE(at(20, 30), 0xFFFFFFu);
        EXPECT_EQ(at(35, 45), 0xFFFFFFu);
        buffered.setBrush(UColor::kYellow);
        buffered.fillRect(URect(0, 0, 100, 50));
        buffered.setBrush(UColor::kRed);
        buffered.fillRect(URect(0, 0, 10, 10));
        // Nothing reaches the window before the port ends.
        EXPECT_EQ(at(100, 50), 0xFFFFFFu);
    }
    EXPECT_EQ(at(100, 50), 0xFF0000u);
    EXPECT_EQ(at(110, 60), UColor::named(UColor::kYellow).getRGB());
    EXPECT_EQ(at(150, 120), 0xFFFFFFu);
    EXPECT_EQ(UOffscreen::countViewOffscreens(), 0);
    screen->release();
}

TEST_F(DrawPortTest, CopyingInNotXorModeOverTheSamePictureTurnsWhite)
{
    auto* screen = new UScreen(window, nullptr);
    screen->setBrush(UColor::kDarkBlue);
    screen->fillRect(URect(100, 50, 200, 100));
    auto* offscreen = new UOffscreen(child, URect(0, 0, 100, 50));
    ASSERT_TRUE(offscreen->acquire());
    offscreen->setBrush(UColor::kDarkBlue);
    offscreen->fillRect(offscreen->getArea());
    EXPECT_TRUE(offscreen->copyTo(screen, nullptr, 2));
    EXPECT_EQ(at(150, 75), 0xFFFFFFu);
    EXPECT_FALSE(offscreen->copyTo(nullptr, nullptr, 2));
    offscreen->release();
    screen->release();
}

TEST_F(DrawPortTest, AnAreaBeyondTheSharedBitmapIsNotAcquired)
{
    const UPoint shared = UOffscreen::getSharedSize();
    auto* offscreen = new UOffscreen(child, URect(0, 0, shared.x, 10));
    EXPECT_FALSE(offscreen->acquire());
    offscreen->release();
    UOffscreen::deleteSharedBitmap();
    offscreen = new UOffscreen(child, URect(0, 0, 10, 10));
    EXPECT_FALSE(offscreen->acquire());
    offscreen->release();
}

TEST_F(DrawPortTest, APortWithoutDeviceDrawsNothing)
{
    UView lonely(URect(0, 0, 10, 10));
    UDrawPort port(&lonely);
    EXPECT_EQ(port.getDevice(), nullptr);
    port.fillRect(URect(0, 0, 10, 10));
    port.drawString("x", UPoint(1, 1));
    EXPECT_EQ(port.getStringWidth("x"), 0);
}

} // namespace
